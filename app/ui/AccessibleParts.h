#pragma once

#include <QAccessible>
#include <QHash>

#include <functional>

namespace ui {

// The accessibility interfaces of the parts a widget paints itself (a screen on a canvas, a
// button in a row): each made on its first request, registered, and kept until the widget's
// own interface goes.
template <typename Key>
class AccessibleParts {
public:
    AccessibleParts() = default;
    AccessibleParts(const AccessibleParts&) = delete;
    AccessibleParts& operator=(const AccessibleParts&) = delete;
    ~AccessibleParts()
    {
        for (QAccessible::Id id : std::as_const(ids_))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface* get(const Key& key, const std::function<QAccessibleInterface*()>& make)
    {
        auto it = ids_.constFind(key);
        if (it == ids_.cend())
            it = ids_.insert(key, QAccessible::registerAccessibleInterface(make()));
        return QAccessible::accessibleInterface(*it);
    }

    // Where `child` stands among `parent`'s children, or -1.
    static int indexOf(const QAccessibleInterface* parent, const QAccessibleInterface* child)
    {
        for (int i = 0; child && i < parent->childCount(); ++i)
            if (child == parent->child(i))
                return i;
        return -1;
    }

    // The child of `parent` drawn at the screen point, or none.
    static QAccessibleInterface* childAt(const QAccessibleInterface* parent, int x, int y)
    {
        for (int i = 0; i < parent->childCount(); ++i)
            if (QAccessibleInterface* c = parent->child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }

private:
    QHash<Key, QAccessible::Id> ids_;
};

}  // namespace ui
