#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace ui {

// One row of an options card (Settings, Feedback): the title with an optional caption under it
// on the left, the row's control on the right. Every row is as wide as its card.
class OptionRow : public QWidget {
    Q_OBJECT

public:
    // `control` may be null (a row without a control yet); the row takes ownership.
    OptionRow(const QString& title, QWidget* control, QWidget* parent = nullptr);

    // The caption under the title; an empty text shows none.
    void setCaption(const QString& text);
    QString caption() const;
    QString title() const;
    QLabel* titleLabel() const { return title_; }
    QLabel* captionLabel() const { return caption_; }
    // Puts `control` at the row's end, replacing any control there before.
    void setControl(QWidget* control);
    QWidget* control() const { return control_; }

private:
    QHBoxLayout* layout_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* caption_ = nullptr;
    QWidget* control_ = nullptr;
};

}  // namespace ui
