#pragma once

#include <QAccessible>
#include <QLatin1String>
#include <QObject>
#include <QString>

namespace ui {

namespace detail {

template <typename Widget, typename Interface>
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    // Asked once for each class of the object in turn: only the widget's own class matches, so a
    // subclass registers its own interface or falls back to its base's.
    if (className == QLatin1String(Widget::staticMetaObject.className()) && object && object->isWidgetType())
        return new Interface(static_cast<Widget*>(object));
    return nullptr;
}

}  // namespace detail

// Gives every `Widget` (a painted widget) the accessibility interface `Interface`, built from the
// widget. Installs the factory on the first call; call it from the widget's constructor.
template <typename Widget, typename Interface>
void registerAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(&detail::accessibleFactory<Widget, Interface>);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace ui
