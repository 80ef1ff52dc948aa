#include "Group/SectionTitle.h"

#include "Group/AccessibleRole.h"
#include "L10n.h"
#include "Style.h"

#include <QLabel>

namespace group {

QLabel* sectionTitle(QStringView key, QWidget* parent)
{
    auto* title = new QLabel(parent);
    // Before any text: the first change caches what the label reads as.
    setAccessibleRole(title, QAccessible::Heading);
    title->setTextFormat(Qt::PlainText);
    title->setText(L10n::text(key));
    title->setFont(style::group.headline());
    return title;
}

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace group
