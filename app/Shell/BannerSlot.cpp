/*
 * Opens and closes the banner's space by driving one number, progress_, between 0 and 1.
 * setShown() picks the target and either jumps there or animates towards it, while setProgress()
 * turns each value into the slot's height, the banner's opacity and its offset.
 */
#include "Shell/BannerSlot.h"

#include "Style.h"
#include "Shell/UnreachableBanner.h"

#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QVariantAnimation>

BannerSlot::BannerSlot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bannerSlot"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    banner_ = new UnreachableBanner(this);
    opacity_ = new QGraphicsOpacityEffect(banner_);
    banner_->setGraphicsEffect(opacity_);
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(style::animationMs);
    animation_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setProgress(v.toDouble()); });
    // Runs after sliding either way; shown_ keeps an opened slot visible and hides a closed one.
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        if (!shown_)
            hide();
    });
    setProgress(0);
    hide();
}

void BannerSlot::setShown(bool shown, bool animated)
{
    if (shown == shown_
        && (animation_->state() == QAbstractAnimation::Running || progress_ == (shown ? 1.0 : 0.0)))
        return;
    shown_ = shown;
    animation_->stop();
    const double target = shown ? 1.0 : 0.0;
    if (shown)
        show();
    if (!animated) {
        setProgress(target);
        if (!shown)
            hide();
        return;
    }
    // Starts from the current progress, so reversing a half-finished slide doesn't jump.
    animation_->setStartValue(progress_);
    animation_->setEndValue(target);
    animation_->start();
}

QSize BannerSlot::sizeHint() const { return QSize(banner_->sizeHint().width(), currentHeight()); }

QSize BannerSlot::minimumSizeHint() const { return QSize(0, currentHeight()); }

void BannerSlot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

int BannerSlot::fullHeight() const
{
    const int forWidth = banner_->heightForWidth(std::max(1, width()));
    // heightForWidth() gives -1 for a widget whose height doesn't depend on its width; the size
    // hint then serves.
    return forWidth > 0 ? forWidth : banner_->sizeHint().height();
}

int BannerSlot::currentHeight() const { return qRound(fullHeight() * progress_); }

void BannerSlot::setProgress(double progress)
{
    progress_ = progress;
    opacity_->setOpacity(progress);
    setFixedHeight(currentHeight());
    place();
}

void BannerSlot::place()
{
    const int h = fullHeight();
    // Keeps the banner's bottom edge on the slot's: with a full height of 40 and progress 0.25,
    // the slot is 10 high and the banner sits at y = -30.
    banner_->setGeometry(0, currentHeight() - h, width(), h);
}
