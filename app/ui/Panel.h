#pragma once

#include <QFrame>

class QVBoxLayout;

namespace ui {

// The rounded panel that pages group their sections in: a faint fill and border in the
// primary foreground colour, so it follows light and dark. Content goes into body(), a
// column with the panel's padding and spacing.
class Panel : public QFrame {
    Q_OBJECT

public:
    explicit Panel(QWidget* parent = nullptr);

    QVBoxLayout* body() const { return body_; }
    // A border in another colour (an opened or highlighted item); an invalid colour restores
    // the faint one.
    void setBorderColor(const QColor& color);
    QColor borderColor() const { return borderColor_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* body_ = nullptr;
    QColor borderColor_;
};

}  // namespace ui
