#pragma once

// Names from other computers that try to format themselves, reorder what stands around them
// or draw what is not text; every place that shows node text is tested with each.

#include <QList>
#include <QString>

namespace apptest {

struct HostileName {
    const char* tag;
    QString sent;     // as the node sends it
    QString visible;  // the characters a reader sees, in their logical order
};

// A name as shown: isolated in its own direction between U+2068 and U+2069.
QString isolated(const QString& name);

// Markup, entities, overrides, embeddings, isolates, control characters, combining marks and a
// long name.
QList<HostileName> hostileNames();

// Empty when `shown` (a label's, message box's or tooltip's text, as the widget would render it)
// reads as `visible`, isolated in its own direction with no control of its own; otherwise what
// is wrong.
QString misreading(const QString& shown, bool richText, const QString& visible);

// What a widget with this text and format shows: rich text is rendered as Qt renders it.
QString renderedText(const QString& text, bool richText);
// A tooltip's text as QToolTip shows it (it guesses at rich text).
QString renderedToolTip(const QString& tip);

}  // namespace apptest
