#include "Shell/LayOutAhead.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QWidget>

namespace {

void sendPendingResizes(QWidget* widget)
{
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resized(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resized);
    }
    // Its layout places the children first, so that each is resized to where it ends up.
    if (QLayout* layout = widget->layout())
        layout->activate();
    const QList<QWidget*> children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        if (!child->isWindow() && !child->isHidden())
            sendPendingResizes(child);
}

bool resizePending(const QWidget* page)
{
    if (page->testAttribute(Qt::WA_PendingResizeEvent))
        return true;
    const QList<QWidget*> children = page->findChildren<QWidget*>();
    return std::any_of(children.cbegin(), children.cend(), [page](const QWidget* child) {
        return child->isVisibleTo(page) && child->testAttribute(Qt::WA_PendingResizeEvent);
    });
}

}  // namespace

void layOutAhead(QWidget* page)
{
    page->ensurePolished();
    // A scroll area shows or hides its scroll bars in a queued call once its content's size is
    // known, and that narrows its viewport again; done here, the show does not redo the layout.
    for (int pass = 0; pass < 4 && resizePending(page); ++pass) {
        sendPendingResizes(page);
        for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>())
            QCoreApplication::sendPostedEvents(area, QEvent::MetaCall);
    }
}
