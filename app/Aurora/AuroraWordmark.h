#pragma once

#include "Aurora/AuroraCurtain.h"
#include "kit/Link/StatusOverview.h"

#include <QColor>
#include <QImage>
#include <QWidget>

// The application name between two aurora bands whose hems face it; its colours follow the
// status chip. The widget is 98 + 2 × curtainWidth wide and 34 high: the name sits in the
// central 98 × 34 frame, one band of curtainWidth × 34 on each side. Purely decorative: it
// takes no mouse events and is one accessible element named after the application.
class AuroraWordmark : public QWidget {
    Q_OBJECT
public:
    explicit AuroraWordmark(QWidget* parent = nullptr);

    void setChip(const kit::StatusChip& chip);
    void setRunning(bool running);
    // Negative or non-finite widths count as 0.
    void setCurtainWidth(double width);

    kit::StatusChip chip() const { return m_chip; }
    bool running() const { return m_running; }
    double curtainWidth() const { return m_curtainWidth; }
    // running and no reduced motion; the reduce-motion setting is read only while running.
    bool isAnimated() const;
    bool isDark() const;

    AuroraCurtain* leftBand() const { return m_left; }
    AuroraCurtain* rightBand() const { return m_right; }
    QRect nameFrame() const;

    static constexpr int nameFrameWidth = 98;
    static constexpr int frameHeight = 34;
    static constexpr float leftSeed = 0.31f;
    static constexpr float rightSeed = 0.67f;

    static AuroraColors palette(const kit::StatusChip& chip, bool dark);
    static QColor ink(bool dark);
    // The middle stop of the name's gradient.
    static QColor gradientMiddle(const AuroraColors& palette, bool dark);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeBands();
    QImage renderName(qreal dpr) const;

    kit::StatusChip m_chip;
    bool m_running = false;
    double m_curtainWidth = 0;
    AuroraCurtain* m_left = nullptr;
    AuroraCurtain* m_right = nullptr;
    mutable QImage m_nameCache;
    mutable QString m_nameCacheKey;
    bool m_followsReduceMotion = false;
};
