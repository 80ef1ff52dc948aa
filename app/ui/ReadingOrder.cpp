#include "ui/ReadingOrder.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QSet>
#include <QWidget>
#include <algorithm>

namespace ui {

namespace {

bool isTabStop(const QWidget* widget)
{
    // A compound widget hands its focus on; the part that takes it is the stop.
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
}

// The items of a layout in the order they are shown.
QList<QLayoutItem*> itemsInPlace(QLayout* layout)
{
    struct Placed {
        int row;
        int column;
        QLayoutItem* item;
    };
    QList<Placed> placed;
    for (int i = 0; i < layout->count(); ++i) {
        int row = i;
        int column = 0;
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            QFormLayout::ItemRole role{};
            form->getItemPosition(i, &row, &role);
            column = int(role);
        }
        placed.append({row, column, layout->itemAt(i)});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.row, a.column) < std::tie(b.row, b.column);
    });
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop))
        std::reverse(placed.begin(), placed.end());
    QList<QLayoutItem*> items;
    for (const Placed& p : std::as_const(placed))
        items.append(p.item);
    return items;
}

class Walk {
public:
    explicit Walk(QWidget* root) : root_(root) { visit(root); }

    QList<QWidget*> stops;

private:
    void visit(QWidget* widget)
    {
        if (seen_.contains(widget) || (widget != root_ && widget->isWindow()))
            return;
        seen_.insert(widget);
        if (isTabStop(widget))
            stops.append(widget);
        if (widget->layout())
            visit(widget->layout());
        for (QObject* child : widget->children())
            if (child->isWidgetType())
                visit(static_cast<QWidget*>(child));
    }

    void visit(QLayout* layout)
    {
        for (QLayoutItem* item : itemsInPlace(layout)) {
            if (QWidget* widget = item->widget())
                visit(widget);
            else if (QLayout* inner = item->layout())
                visit(inner);
        }
    }

    QWidget* root_;
    QSet<QWidget*> seen_;
};

}  // namespace

QList<QWidget*> readingOrder(QWidget* root) { return Walk(root).stops; }

void followReadingOrder(QWidget* root)
{
    const QList<QWidget*> stops = readingOrder(root);
    if (stops.isEmpty())
        return;
    // The stops go right after the last stop before the root's own place in the window's chain,
    // however late they were made. (Qt chains stops only: the root itself may take no focus.)
    QWidget* previous = root->previousInFocusChain();
    while (previous != root
           && (root->isAncestorOf(previous) || (previous->focusPolicy() & Qt::TabFocus) != Qt::TabFocus))
        previous = previous->previousInFocusChain();
    for (QWidget* stop : stops) {
        if (previous != root && previous != stop)
            QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

}  // namespace ui
