#pragma once

#include <QWidget>

class QPainter;

// The device tile of this computer, nearby computers and members: a desktop symbol on a faint
// rounded square. Decoration only; screen readers skip it.
class DeviceIcon : public QWidget {
    Q_OBJECT

public:
    explicit DeviceIcon(QWidget* parent = nullptr);

    // Offline members show their tile at half opacity.
    void setDimmed(bool dimmed);
    bool isDimmed() const { return dimmed_; }

    // Draws the tile into `area` with `colours`' palette, for rows that paint their own parts.
    static void paint(QPainter& painter, const QRectF& area, bool dimmed, const QWidget* colours);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool dimmed_ = false;
};
