#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace ui {

// A title that screen readers announce as a heading, named by its text; plain text, never markup.
QLabel* heading(const QString& text, const QFont& font, QWidget* parent);

}  // namespace ui
