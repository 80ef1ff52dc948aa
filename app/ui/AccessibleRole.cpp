/*
 * Marks widgets with dynamic properties, which an accessibility factory reads when Qt asks for a
 * widget's interface. Qt keeps the interface it gets, so a mark set after that first request has
 * no effect. Widgets without a mark are left to Qt's other factories.
 */
#include "ui/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

namespace ui {

namespace {

const char* const roleProperty = "trevaloAccessibleRole";
const char* const hiddenProperty = "trevaloAccessibleHidden";

class RoleInterface : public QAccessibleWidget {
public:
    RoleInterface(QWidget* widget, QAccessible::Role role, bool hidden)
        : QAccessibleWidget(widget, role), hidden_(hidden)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // The plain widget base does not know a label's text, so it is supplied here; a set
        // accessible name still wins.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (const auto* label = qobject_cast<const QLabel*>(widget()))
                return label->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (hidden_)
            s.invisible = true;
        return s;
    }

private:
    bool hidden_;
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // Checked first, so a widget that is both hidden and given a role stays hidden.
    if (widget->property(hiddenProperty).toBool())
        return new RoleInterface(widget, QAccessible::NoRole, true);
    const QVariant role = widget->property(roleProperty);
    // Validity tells an unset role from NoRole, whose value is 0.
    if (role.isValid())
        return new RoleInterface(widget, QAccessible::Role(role.toInt()), false);
    return nullptr;
}

void installOnce()
{
    // The static's initialiser runs on the first call only, so many marked widgets share one
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace

void hideFromAccessibility(QWidget* widget)
{
    installOnce();
    widget->setProperty(hiddenProperty, true);
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    installOnce();
    widget->setProperty(roleProperty, int(role));
}

}  // namespace ui
