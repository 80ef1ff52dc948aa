/*
 * Shows one replaceable content widget in a popup window next to an anchor. showBelowAnchor()
 * settles the size, collects the anchor's and the screen's rectangles and leaves the choice of
 * position to placement(), which works on its arguments alone. Closing runs through closeEvent(),
 * which announces it with dismissed().
 */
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
constexpr int gapFromAnchor = 4;
}

Popover::Popover(QWidget* anchor) : QFrame(anchor, Qt::Popup), anchor_(anchor)
{
    setFrameShape(QFrame::StyledPanel);
    // Closing only hides the popover, so it can be shown again with the same content.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void Popover::setContent(QWidget* content)
{
    if (content_ == content)
        return;
    // The popover owns its content: the replaced widget is deleted here, and callers must not use
    // it afterwards.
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
    const int centredX = anchorGlobal.x() + (anchorGlobal.width() - size.width()) / 2;
    // QRect::bottom() is the last row inside, hence the + 1: an anchor at y 100 with height 30
    // ends at 129, and the popover starts at 134.
    const int below = anchorGlobal.bottom() + 1 + gapFromAnchor;
    if (!screenArea.isValid())
        return {centredX, below};
    const auto clampX = [&](int x) {
        // std::clamp needs its upper bound no lower than its lower one. For a popover 1000 wide on
        // a screen from 0 to 799 the bound would be -200; std::max lifts it to 0, so the left edge
        // stays visible.
        return std::clamp(x, screenArea.left(),
                          std::max(screenArea.left(), screenArea.right() + 1 - size.width()));
    };
    const auto clampY = [&](int y) {
        return std::clamp(y, screenArea.top(),
                          std::max(screenArea.top(), screenArea.bottom() + 1 - size.height()));
    };
    // Below, else above, else beside: moved inside the screen, it must never cover its anchor.
    if (below + size.height() <= screenArea.bottom() + 1)
        return {clampX(centredX), below};
    const int above = anchorGlobal.top() - gapFromAnchor - size.height();
    if (above >= screenArea.top())
        return {clampX(centredX), above};
    const int besideY = clampY(anchorGlobal.center().y() - size.height() / 2);
    const int right = anchorGlobal.right() + 1 + gapFromAnchor;
    if (right + size.width() <= screenArea.right() + 1)
        return {right, besideY};
    const int left = anchorGlobal.left() - gapFromAnchor - size.width();
    if (left >= screenArea.left())
        return {left, besideY};
    // It fits nowhere beside the anchor either: as much of it on the screen as can be.
    return {clampX(centredX), clampY(below)};
}

void Popover::showBelowAnchor()
{
    // Comes first, because placement() needs the final size.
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
    // Clears what a press on the anchor set during an earlier showing; left on, it would also
    // withhold later presses elsewhere from the widgets under them.
    setAttribute(Qt::WA_NoMouseReplay, false);
    // With no anchor or no screen found, the area is still invalid and placement() returns the
    // spot below unclamped.
    move(placement(anchorRect, size(), area));
    show();
    raise();
}

void Popover::closeEvent(QCloseEvent* event)
{
    QFrame::closeEvent(event);
    // A refused close leaves the popover open, so nothing is announced.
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
    // The base handler closes a popup on a press outside it, so the replay attribute must be set
    // before this call.
    QFrame::mousePressEvent(event);
}

}  // namespace ui
