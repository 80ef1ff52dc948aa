#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace ui {

struct DestructiveStep {
    QString title;    // e.g. "Leave the group?"; may hold nodeText() pieces
    QString message;  // what the step does and what it cannot undo
    QString confirm;  // the destructive button's title, e.g. "Leave"
};

// Asks before a step that removes or gives something up: a window-modal alert over `parent`
// with plain texts, a destructive button ("confirmButton") and Cancel ("cancelButton"), which
// is the default and the escape, at a width that fits its message. `confirmed` runs when the
// destructive button is pressed, never after `parent` is gone. The alert deletes itself when
// closed.
QMessageBox* confirmDestructive(QWidget* parent, const QString& objectName, const DestructiveStep& step,
                                std::function<void()> confirmed);

}  // namespace ui
