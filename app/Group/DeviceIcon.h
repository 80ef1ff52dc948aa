#pragma once

#include <QWidget>

// The device tile of this computer, nearby computers and members: a desktop symbol on a faint
// rounded square. Decoration only; screen readers skip it.
class DeviceIcon : public QWidget {
    Q_OBJECT

public:
    explicit DeviceIcon(QWidget* parent = nullptr);

    // Offline members show their tile at half opacity.
    void setDimmed(bool dimmed);
    bool isDimmed() const { return dimmed_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool dimmed_ = false;
};
