#include "Shell/LayOutAhead.h"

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

}  // namespace

void layOutAhead(QWidget* page)
{
    page->ensurePolished();
    sendPendingResizes(page);
}
