#pragma once

#include <QLabel>

namespace ui {

// A one-line label for a name: shown as plain text, cut with an ellipsis when it does not fit, and
// then shown whole in its tooltip. Its ideal width is the whole name's.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return text(); }
    bool isElided() const;
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshTooltip();
};

}  // namespace ui
