#pragma once

#include "ui/Divider.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHash>
#include <QList>
#include <QSet>
#include <functional>

// Rows of a panel kept by identity: a push that changes a row's values updates that same row
// in place, rows come and go with the list, and dividers (when asked for) stand between rows only.
//
// New rows are shown with the layout held and laid out once at the end: a row shown into a live
// layout lays out every row again, which made a long list quadratic.
template <typename Key, typename Row>
class KeyedRows {
public:
    // The rows go into `layout` from position `first` on.
    explicit KeyedRows(QBoxLayout* layout, int first = 0, bool dividers = true)
        : layout_(layout), first_(first), withDividers_(dividers)
    {
    }

    // Makes the rows stand for `keys` in that order. `make` builds a missing row; `render`
    // fills every row of the list, new or kept, with the index of its key.
    void sync(const QList<Key>& keys, const std::function<Row*()>& make,
              const std::function<void(Row*, int)>& render)
    {
        QHash<Key, Row*> kept;
        kept.reserve(keys.size());
        QList<Row*> ordered;
        ordered.reserve(keys.size());
        QList<QWidget*> made;  // rows and dividers new in this list
        for (int i = 0; i < keys.size(); ++i) {
            // A key listed twice is shown once: two rows cannot both be that member.
            if (kept.contains(keys[i]))
                continue;
            Row* row = rows_.take(keys[i]);
            if (!row) {
                row = make();
                made.append(row);
            }
            kept.insert(keys[i], row);
            ordered.append(row);
            render(row, i);
        }
        QList<QWidget*> gone(rows_.cbegin(), rows_.cend());
        rows_ = kept;
        const qsizetype wanted = withDividers_ ? std::max<qsizetype>(0, ordered.size() - 1) : 0;
        while (dividers_.size() > wanted)
            gone.append(dividers_.takeLast());
        while (dividers_.size() < wanted) {
            auto* divider = new ui::Divider(layout_->parentWidget());
            dividers_.append(divider);
            made.append(divider);
        }
        if (ordered != order_ || !made.isEmpty() || !gone.isEmpty())
            place(ordered, gone);
        order_ = ordered;
        showAll(made);
    }

    Row* row(const Key& key) const { return rows_.value(key); }
    const QList<Row*>& rows() const { return order_; }

private:
    // Shown at once with the layout held, rather than each on its own later. A held layout
    // also ignores widgets that go away, so nothing is deleted meanwhile. The host is painted
    // once afterwards instead of each widget on its own, and while nothing in it has the focus
    // it is hidden meanwhile: each widget shown into a shown host asks the display where the
    // pointer is.
    void showAll(const QList<QWidget*>& widgets)
    {
        if (widgets.isEmpty())
            return;
        QWidget* host = layout_->parentWidget();
        QLayout* hostLayout = host->layout();
        const bool wasEnabled = hostLayout->isEnabled();
        hostLayout->setEnabled(false);
        const bool paintsLater = host->updatesEnabled();
        host->setUpdatesEnabled(false);
        QWidget* focused = QApplication::focusWidget();
        const bool hide = host->isVisible() && !(focused && host->isAncestorOf(focused));
        if (hide)
            host->hide();
        for (QWidget* widget : widgets)
            widget->show();
        if (hide)
            host->show();
        hostLayout->setEnabled(wasEnabled);
        hostLayout->activate();
        if (paintsLater)
            host->setUpdatesEnabled(true);
    }

    // Row, divider, row ...: the rows' stretch of the layout is taken out and put back in the
    // new order in one pass, since moving or removing one widget scans the whole layout.
    void place(const QList<Row*>& ordered, const QList<QWidget*>& gone)
    {
        QList<QLayoutItem*> after;  // what follows the rows in the layout
        while (layout_->count() > first_) {
            QLayoutItem* item = layout_->takeAt(layout_->count() - 1);
            if (placed_.contains(item->widget()))
                delete item;
            else
                after.prepend(item);
        }
        qDeleteAll(gone);
        placed_.clear();
        for (int i = 0; i < ordered.size(); ++i) {
            if (i > 0 && withDividers_)
                add(dividers_[i - 1]);
            add(ordered[i]);
        }
        for (QLayoutItem* item : std::as_const(after))
            layout_->addItem(item);
    }

    void add(QWidget* widget)
    {
        layout_->addWidget(widget);
        placed_.insert(widget);
    }

    QBoxLayout* layout_;
    int first_;
    bool withDividers_;
    QHash<Key, Row*> rows_;
    QList<Row*> order_;
    QList<ui::Divider*> dividers_;
    QSet<QWidget*> placed_;  // the rows and dividers in the layout
};
