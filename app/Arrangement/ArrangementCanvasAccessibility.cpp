#include "Arrangement/ArrangementCanvasAccessibility.h"

#include "Arrangement/ArrangementCanvasState.h"
#include "Arrangement/ArrangementCanvasView.h"
#include "Arrangement/ArrangementTexts.h"
#include "L10n.h"
#include "kit/Arrangement/ArrangementEditor.h"
#include "ui/RegisterAccessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QLocale>
#include <QPointer>

using namespace kit;

namespace {

class ScreenAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ScreenAccessible(ArrangementCanvasView* view, ScreenID id) : view_(view), id_(std::move(id)) {}

    bool isValid() const override { return view_ && view_->accessibleScreens().contains(id_); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        const auto layout = view_ ? view_->editor().layout() : std::nullopt;
        const ArrangedScreen* s = layout ? layout->screen(id_) : nullptr;
        if (!s)
            return {};
        if (t == QAccessible::Name)
            return ArrangementTexts::screenTitle(*s, layout->device(s->screen.deviceID));
        if (t == QAccessible::Description) {
            const ArrangedDevice* d = layout->device(s->screen.deviceID);
            QStringList parts;
            if (d)
                parts << ArrangementTexts::deviceName(*d);
            if (const auto badge = ArrangementTexts::badge(*s))
                parts << *badge;
            parts << s->screen.sizeSummary(ArrangementTexts::resolution(s->screen), QLocale());
            return parts.join(QStringLiteral(" \u00B7 "));
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!view_)
            return {};
        const QRect local = view_->screenRect(id_).toAlignedRect();
        return QRect(view_->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        st.selectable = true;
        const auto selection = view_ ? view_->state().picking().selection : std::nullopt;
        st.selected = selection && selection->isScreen(id_);
        st.invisible = !view_ || !view_->isVisible();
        return st;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && view_)
            view_->selectScreen(id_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<ArrangementCanvasView> view_;
    ScreenID id_;
};

class CanvasAccessible : public QAccessibleWidget {
public:
    explicit CanvasAccessible(ArrangementCanvasView* view) : QAccessibleWidget(view, QAccessible::Canvas) {}

    ~CanvasAccessible() override
    {
        for (QAccessible::Id id : std::as_const(children_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(view()->accessibleScreens().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<ScreenID> screens = view()->accessibleScreens();
        if (index < 0 || index >= screens.size())
            return nullptr;
        const ScreenID& id = screens[index];
        auto it = children_.constFind(id.text);
        if (it == children_.cend()) {
            auto* child = new ScreenAccessible(view(), id);
            it = children_.insert(id.text, QAccessible::registerAccessibleInterface(child));
        }
        return QAccessible::accessibleInterface(*it);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const QList<ScreenID> screens = view()->accessibleScreens();
        for (int i = 0; i < screens.size(); ++i)
            if (child && child == this->child(i))
                return i;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }

private:
    ArrangementCanvasView* view() const { return static_cast<ArrangementCanvasView*>(widget()); }
    mutable QHash<QString, QAccessible::Id> children_;
};

}  // namespace

void installArrangementCanvasAccessibility()
{
    ui::registerAccessible<ArrangementCanvasView, CanvasAccessible>();
}
