/*
 * Maps the application's focus widget to one of the bound targets and emits changed() only when
 * the result differs. Controls must be bound first; set() on an unbound or destroyed one does
 * nothing.
 */
#include "Glimmet/PickerFocus.h"

#include <QApplication>
#include <QWidget>

PickerFocus::PickerFocus(QObject* parent) : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

void PickerFocus::set(Target target)
{
    if (QWidget* w = widgets_.value(int(target)))
        w->setFocus(Qt::ShortcutFocusReason);
}

void PickerFocus::bind(Target target, QWidget* widget) { widgets_.insert(int(target), widget); }

void PickerFocus::follow(QWidget* now)
{
    std::optional<Target> found;
    for (auto it = widgets_.cbegin(); it != widgets_.cend() && now; ++it) {
        // Focus inside a bound control counts as that control's. A null `now` skips the loop, so
        // the value becomes empty.
        if (it.value() && (it.value() == now || it.value()->isAncestorOf(now)))
            found = Target(it.key());
    }
    if (found == value_)
        return;
    value_ = found;
    Q_EMIT changed();
}
