#include "ui/ReadingOrder.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <functional>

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

// Every widget under a root in reading order; `watch` is called with each one met.
class Walk {
public:
    Walk(QWidget* root, const std::function<void(QWidget*)>& watch) : root_(root), watch_(watch)
    {
        visit(root);
    }

    QList<QWidget*> widgets;

private:
    void visit(QWidget* widget)
    {
        if (seen_.contains(widget) || (widget != root_ && widget->isWindow()))
            return;
        seen_.insert(widget);
        widgets.append(widget);
        if (watch_)
            watch_(widget);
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
    const std::function<void(QWidget*)>& watch_;
    QSet<QWidget*> seen_;
};

// The widgets under a root in reading order, kept until a widget comes, goes or moves under it
// or one of its layouts changes: working the order out walks every widget and layout, which
// on a page of thousands of rows took longer than a frame for each Tab. Whether a widget is a
// stop and takes the focus is asked when Tab is pressed, since it changes without either.
class OrderCache : public QObject {
public:
    explicit OrderCache(QWidget* root) : QObject(root), root_(root) {}

    static OrderCache* of(QWidget* root)
    {
        for (QObject* child : root->children())
            if (auto* cache = dynamic_cast<OrderCache*>(child))
                return cache;
        return new OrderCache(root);
    }

    const QList<QPointer<QWidget>>& widgets()
    {
        if (stale_) {
            order_.clear();
            for (QWidget* widget : Walk(root_, [this](QWidget* w) { w->installEventFilter(this); }).widgets)
                order_.append(widget);
            stale_ = false;
        }
        return order_;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
        case QEvent::ParentChange:
        case QEvent::LayoutRequest:
        case QEvent::LayoutDirectionChange:
            stale_ = true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* root_;
    QList<QPointer<QWidget>> order_;
    bool stale_ = true;
};

}  // namespace

QList<QWidget*> readingOrder(QWidget* root)
{
    QList<QWidget*> stops = Walk(root, {}).widgets;
    stops.removeIf([](const QWidget* w) { return !isTabStop(w); });
    return stops;
}

bool moveFocusInReadingOrder(QWidget* root, bool next)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !(focused == root || root->isAncestorOf(focused)))
        return false;
    QWidget* window = root->window();
    const QList<QPointer<QWidget>>& widgets = OrderCache::of(root)->widgets();
    const auto isStop = [window](const QWidget* w) { return w && isTabStop(w) && takesFocusNow(w, window); };
    const qsizetype at = widgets.indexOf(focused);
    if (at < 0 || !isStop(focused))
        return false;
    const qsizetype step = next ? 1 : -1;
    const qsizetype count = widgets.size();
    for (qsizetype i = at + step; i >= 0 && i < count; i += step)
        if (isStop(widgets.at(i))) {
            widgets.at(i)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    if (stopsOutside(root, window))
        return false;
    // Round from the other end, as far as the focused widget.
    for (qsizetype i = next ? 0 : count - 1; i != at; i += step)
        if (isStop(widgets.at(i))) {
            widgets.at(i)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    return true;
}

}  // namespace ui
