#pragma once

#include <QString>

class QLabel;
class QWidget;

// Names, captions, codes and addresses come from the node and from other computers. They are
// shown through these helpers only, so that no such text can format itself or pose as another.
namespace ui {

// The text as it is safe to show: isolated in its own direction (first-strong isolate), with
// every embedding, override and isolate control of its own removed (so it cannot reorder what
// stands around it), and each control character (NUL, ESC, line breaks, ...) replaced by U+FFFD.
QString nodeText(const QString& text);
// A tooltip that shows `text` verbatim: a tooltip that looks like markup is otherwise rendered
// as rich text.
QString plainToolTip(const QString& text);
// Shows `text` as it stands, never as markup. `text` is already safe (fixed, or made of
// nodeText() pieces).
void setPlainText(QLabel* label, const QString& text);
// A label that shows its text as plain text.
QLabel* plainLabel(QWidget* parent);

}  // namespace ui
