#include "ui/Heading.h"

#include "ui/AccessibleRole.h"
#include "ui/MeasuredLabel.h"

#include <QLabel>

namespace ui {

QLabel* heading(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new MeasuredLabel(parent);
    // Before any text: the first change caches what the label reads as.
    setAccessibleRole(label, QAccessible::Heading);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    return label;
}

}  // namespace ui
