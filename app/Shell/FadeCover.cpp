/*
 * Fades a widget in by laying a sheet of the window colour over it and lowering the sheet's
 * opacity from 1 to 0. The cover is a child of its target, follows it through an event filter and
 * deletes itself when the animation finishes, so the pointer from fadeIn() is good only until
 * then.
 */
#include "Shell/FadeCover.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

FadeCover::FadeCover(QWidget* target) : QWidget(target)
{
    setObjectName(QStringLiteral("fadeCover"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    target->installEventFilter(this);
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(1.0);
    animation_->setEndValue(0.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        coverage_ = value.toDouble();
        update();
    });
    connect(animation_, &QVariantAnimation::finished, this, &QObject::deleteLater);
}

FadeCover* FadeCover::fadeIn(QWidget* target, int durationMs)
{
    // Removes a cover left from an unfinished fade so that two don't stack; deleting null does
    // nothing.
    delete target->findChild<FadeCover*>(QString(), Qt::FindDirectChildrenOnly);
    auto* cover = new FadeCover(target);
    cover->animation_->setDuration(durationMs);
    cover->raise();
    cover->show();
    cover->animation_->start();
    return cover;
}

void FadeCover::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor colour = palette().color(QPalette::Window);
    colour.setAlphaF(float(coverage_));
    p.fillRect(rect(), colour);
}

bool FadeCover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        // No layout sizes the cover, so it copies the target's new size itself.
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded)
            raise();  // stays above what the target adds while it fades
    }
    return QWidget::eventFilter(watched, event);
}
