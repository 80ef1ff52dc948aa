#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class UnreachableBanner;

// Holds the unreachable banner above a layout's content: slides it in from the top while fading
// it in, and back out, without touching the content below.
class BannerSlot : public QWidget {
    Q_OBJECT

public:
    explicit BannerSlot(QWidget* parent = nullptr);

    UnreachableBanner* banner() const { return banner_; }
    bool isShownState() const { return shown_; }
    void setShown(bool shown, bool animated);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int fullHeight() const;
    int currentHeight() const;
    void setProgress(double progress);
    void place();

    UnreachableBanner* banner_ = nullptr;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    QVariantAnimation* animation_ = nullptr;
    double progress_ = 0;
    bool shown_ = false;
};
