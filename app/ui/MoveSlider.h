#pragma once

#include <QSlider>

namespace ui {

// A slider that tells the user's moves from the page's. A drag of the handle, a click on the
// groove, a keyboard step and a value set through assistive technology each give moved() for
// every new position and one released() when the move is over (at once for a step or a set
// value). setValue() from the page reports nothing. The wheel never moves it: it scrolls
// whatever holds the slider.
class MoveSlider : public QSlider {
    Q_OBJECT

public:
    explicit MoveSlider(QWidget* parent = nullptr);

    // Room above and below the handle for its focus ring.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A position chosen outside the slider's own input (assistive technology): one whole move.
    void moveTo(int position);
    // The value as the page shows it beside the slider; assistive technology reads it as the
    // slider's value. Empty: the position.
    void setValueText(const QString& text);
    QString valueText() const { return valueText_; }

Q_SIGNALS:
    void moved(int position);
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onAction(int action);
    void finishMove();

    bool pressed_ = false;  // a mouse button is down on the slider
    bool moving_ = false;   // a move reported moved() and awaits its released()
    QString valueText_;
};

}  // namespace ui
