#pragma once

#include <QAbstractButton>

namespace ui {

// The on/off switch of settings-like rows. It shows only the value it is given and, when the
// user clicks it, presses Space or uses its accessibility action, asks for the other value
// through toggleRequested(); it never changes its own value, so what it shows is always what
// the model reports. Accessible as a check box named by its accessible name or text.
class Switch : public QAbstractButton {
    Q_OBJECT

public:
    explicit Switch(QWidget* parent = nullptr);

    bool value() const { return value_; }
    void setValue(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void toggleRequested(bool wanted);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool value_ = false;
};

}  // namespace ui
