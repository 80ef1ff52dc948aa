/*
 * Presents a painted row to assistive technology as a list item with one child for each part shown
 * at that moment. The row interface asks the MemberRow for its shown parts and hands out a child
 * kept per part; the child stores no text or geometry and reads them from the row on each call.
 * Presses travel the other way, from the child's action to the row's pressPart. A child may
 * outlast the row, so it holds the row through a guarded pointer and tests it before use.
 */
#include "Group/MemberRowAccessible.h"

#include "Group/MemberRow.h"
#include "ui/AccessibleParts.h"
#include "ui/RegisterAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace {

using Part = MemberRow::Part;

bool isButton(Part part) { return part == Part::remove || part == Part::lock; }

class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PartAccessible(MemberRow* row, Part part) : row_(row), part_(part) {}

    // The shown parts change with the member, so a child handed out earlier turns invalid once its
    // part is no longer shown.
    bool isValid() const override { return row_ && row_->shownParts().contains(part_); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return row_ ? row_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return row_ ? QAccessible::queryAccessibleInterface(row_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override
    {
        return isButton(part_) ? QAccessible::Button : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!row_)
            return {};
        if (t == QAccessible::Name)
            return row_->partText(part_);
        if (t == QAccessible::Description)
            return row_->partToolTip(part_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!row_)
            return {};
        // The row gives the rectangle in its own coordinates, while accessibility clients expect
        // screen coordinates.
        const QRect local = row_->partRect(part_);
        return QRect(row_->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        st.invisible = !row_ || !row_->isVisible();
        if (!row_)
            return st;
        st.disabled = !row_->partEnabled(part_);
        if (part_ == Part::remove) {
            st.focusable = row_->focusPolicy() != Qt::NoFocus;
            st.focused = row_->hasFocus();
        }
        return st;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the action interface sits at a different address
        // from the object's start, and a void pointer can't be adjusted later. Text parts answer
        // null and so offer no press.
        return type == QAccessible::ActionInterface && isButton(part_)
                   ? static_cast<QAccessibleActionInterface*>(this)
                   : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && row_)
            row_->pressPart(part_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<MemberRow> row_;
    Part part_;
};

class RowAccessible : public QAccessibleWidget {
public:
    explicit RowAccessible(MemberRow* row) : QAccessibleWidget(row, QAccessible::ListItem) {}

    int childCount() const override { return int(row()->shownParts().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<Part> parts = row()->shownParts();
        // A client may still hold an index from before the parts changed; out of range answers
        // null.
        if (index < 0 || index >= parts.size())
            return nullptr;
        const Part part = parts[index];
        return parts_.get(part, [this, part] { return new PartAccessible(row(), part); });
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return ui::AccessibleParts<Part>::indexOf(this, child);
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        return ui::AccessibleParts<Part>::childAt(this, x, y);
    }

    // The row's focus is its Remove button's.
    QAccessibleInterface* focusChild() const override
    {
        // With Remove not shown, indexOf gives -1, which child() answers with null.
        return row()->hasFocus() ? child(int(row()->shownParts().indexOf(Part::remove))) : nullptr;
    }

private:
    // The cast holds because the constructor accepts nothing but a MemberRow.
    MemberRow* row() const { return static_cast<MemberRow*>(widget()); }
    mutable ui::AccessibleParts<Part> parts_;
};

}  // namespace

void installMemberRowAccessibility() { ui::registerAccessible<MemberRow, RowAccessible>(); }
