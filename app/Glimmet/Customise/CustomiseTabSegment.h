#pragma once

#include <QAbstractButton>

// One segment of the popover's tab switch: a checkable button drawn raised while checked.
class CustomiseTabSegment : public QAbstractButton {
    Q_OBJECT

public:
    CustomiseTabSegment(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool keyboardFocus_ = false;
};
