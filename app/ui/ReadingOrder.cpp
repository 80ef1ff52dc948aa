#include "ui/ReadingOrder.h"

#include <QApplication>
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

bool takesFocusNow(const QWidget* widget, const QWidget* window)
{
    return widget->isEnabled() && widget->isVisibleTo(window);
}

// Whether Tab has anywhere to go in `window` outside `root`.
bool stopsOutside(const QWidget* root, QWidget* window)
{
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if (w != root && !root->isAncestorOf(w) && isTabStop(w) && takesFocusNow(w, window))
            return true;
    return false;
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

bool moveFocusInReadingOrder(QWidget* root, bool next)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !(focused == root || root->isAncestorOf(focused)))
        return false;
    QWidget* window = root->window();
    QList<QWidget*> stops = readingOrder(root);
    stops.removeIf([window](const QWidget* w) { return !takesFocusNow(w, window); });
    const qsizetype at = stops.indexOf(focused);
    if (at < 0)
        return false;
    qsizetype to = at + (next ? 1 : -1);
    if (to < 0 || to >= stops.size()) {
        if (stopsOutside(root, window))
            return false;
        to = next ? 0 : stops.size() - 1;
    }
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace ui
