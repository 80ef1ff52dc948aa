#pragma once

#include <QAbstractButton>

namespace ui {

// A text button in the link look: the palette's link colour, a dotted ring when focused.
class LinkButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
