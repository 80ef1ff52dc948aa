/*
 * Presents the arrangement canvas to assistive technology as one canvas element with a list item
 * for each screen the view reports. The canvas interface asks the view for its current screens
 * whenever children are counted or fetched, and creates the child objects on demand. A child holds
 * no more than a guarded view pointer and a screen ID; its name, place and selection are looked up
 * in the view at each query, so answers follow the current layout. The press action goes back the
 * other way, into the view's own selection.
 */
#include "Arrangement/ArrangementCanvasAccessibility.h"

#include "Arrangement/ArrangementCanvasState.h"
#include "Arrangement/ArrangementCanvasView.h"
#include "Arrangement/ArrangementTexts.h"
#include "L10n.h"
#include "kit/Arrangement/ArrangementEditor.h"
#include "ui/AccessibleParts.h"
#include "ui/RegisterAccessible.h"

#include <QAccessibleWidget>
#include <QLocale>
#include <QPointer>

using namespace kit;

namespace {

// A leaf item for a screen that is painted rather than being a widget, which is why object() is
// null and the window and parent are reached through the view.
class ScreenAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ScreenAccessible(ArrangementCanvasView* view, ScreenID id) : view_(view), id_(std::move(id)) {}

    // Becomes false once the view is destroyed or the screen leaves its list, since a client may
    // still hold this object then.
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
        // A lost view, a missing layout or an unknown screen ends in an empty string.
        const auto layout = view_ ? view_->editor().layout() : std::nullopt;
        const ArrangedScreen* s = layout ? layout->screen(id_) : nullptr;
        if (!s)
            return {};
        if (t == QAccessible::Name)
            return ArrangementTexts::screenTitle(*s, layout->device(s->screen.deviceID));
        if (t == QAccessible::Description) {
            const ArrangedDevice* d = layout->device(s->screen.deviceID);
            // Device name, badge and size in that order; a missing device or badge is left out
            // together with its separator.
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
        // Rounded outwards, so fractional edges stay covered: 10.4 to 20.6 becomes 10 to 21.
        // Accessibility rectangles are in global coordinates, hence the mapping.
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
        // The cast matters because the result is a void pointer: the action interface is the
        // second base class and lies at a different address from this object's start.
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

    int childCount() const override { return int(view()->accessibleScreens().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<ScreenID> screens = view()->accessibleScreens();
        if (index < 0 || index >= screens.size())
            return nullptr;
        const ScreenID& id = screens[index];
        // Keyed by the ID's text and not by the index, so a screen keeps its key when its place in
        // the list changes.
        return screens_.get(id.text, [this, id] { return new ScreenAccessible(view(), id); });
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return ui::AccessibleParts<QString>::indexOf(this, child);
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        return ui::AccessibleParts<QString>::childAt(this, x, y);
    }

private:
    // The cast holds because the constructor accepts nothing but an ArrangementCanvasView.
    ArrangementCanvasView* view() const { return static_cast<ArrangementCanvasView*>(widget()); }
    // Mutable because child() is const, yet fills it on demand.
    mutable ui::AccessibleParts<QString> screens_;
};

}  // namespace

void installArrangementCanvasAccessibility()
{
    ui::registerAccessible<ArrangementCanvasView, CanvasAccessible>();
}
