#include "ui/Popover.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {
constexpr int gapBelowAnchor = 4;
}

Popover::Popover(QWidget* anchor) : QFrame(anchor, Qt::Popup), anchor_(anchor)
{
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void Popover::setContent(QWidget* content)
{
    if (content_ == content)
        return;
    if (content_) {
        layout()->removeWidget(content_);
        delete content_.data();
    }
    content_ = content;
    if (content) {
        content->setParent(this);
        layout()->addWidget(content);
    }
}

QPoint Popover::placement(const QRect& anchorGlobal, QSize size, const QRect& screenArea)
{
    int x = anchorGlobal.x() + (anchorGlobal.width() - size.width()) / 2;
    int y = anchorGlobal.bottom() + 1 + gapBelowAnchor;
    if (screenArea.isValid()) {
        // No room below: open above the anchor instead.
        if (y + size.height() > screenArea.bottom() + 1) {
            const int above = anchorGlobal.top() - gapBelowAnchor - size.height();
            y = above >= screenArea.top()
                    ? above
                    : std::max(screenArea.top(), screenArea.bottom() + 1 - size.height());
        }
        x = std::clamp(x, screenArea.left(),
                       std::max(screenArea.left(), screenArea.right() + 1 - size.width()));
    }
    return {x, y};
}

void Popover::showBelowAnchor()
{
    adjustSize();
    QRect anchorRect;
    QRect area;
    if (anchor_) {
        anchorRect = QRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
        QScreen* screen = anchor_->screen();
        if (!screen)
            screen = QGuiApplication::screenAt(anchorRect.center());
        if (screen)
            area = screen->availableGeometry();
    }
    setAttribute(Qt::WA_NoMouseReplay, false);
    move(placement(anchorRect, size(), area));
    show();
    raise();
}

void Popover::closeEvent(QCloseEvent* event)
{
    QFrame::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT dismissed();
}

void Popover::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void Popover::mousePressEvent(QMouseEvent* event)
{
    // A press on the anchor closes the popover without reaching the anchor, so a toggle button
    // does not open it again at once.
    if (anchor_ && !rect().contains(event->position().toPoint())) {
        const QRect anchorRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
        if (anchorRect.contains(event->globalPosition().toPoint()))
            setAttribute(Qt::WA_NoMouseReplay);
    }
    QFrame::mousePressEvent(event);
}

}  // namespace ui
