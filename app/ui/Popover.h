#pragma once

#include <QFrame>
#include <QPointer>

namespace ui {

// A small popup frame shown against the bottom edge of its anchor. It closes on a click outside
// or Escape; code closes it with hide(), which does not count as a dismissal.
class Popover : public QFrame {
    Q_OBJECT
public:
    explicit Popover(QWidget* anchor);

    // Takes ownership; replaces any earlier content.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    QWidget* anchor() const { return anchor_; }

    // Centred under the anchor; above it, or else beside it, where the screen has no room below.
    void showBelowAnchor();
    // Where showBelowAnchor() puts a popover of this size (global coordinates).
    static QPoint placement(const QRect& anchorGlobal, QSize popoverSize, const QRect& screenArea);

Q_SIGNALS:
    // Closed by the user or the system (a click outside, Escape), not by the code.
    void dismissed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> anchor_;
    QPointer<QWidget> content_;
};

}  // namespace ui
