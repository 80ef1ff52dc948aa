#pragma once

#include <QWidget>

class QTimer;

namespace ui {

// A small indeterminate progress wheel. It turns only while shown, and stands still when the
// desktop asks for no animations.
class Spinner : public QWidget {
    Q_OBJECT

public:
    explicit Spinner(QWidget* parent = nullptr, int diameter = 14);

    QSize sizeHint() const override { return QSize(diameter_, diameter_); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int diameter_;
    int step_ = 0;
    QTimer* timer_ = nullptr;
};

}  // namespace ui
