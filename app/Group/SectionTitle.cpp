#include "Group/SectionTitle.h"

#include "Group/AccessibleRole.h"
#include "L10n.h"
#include "Style.h"

#include <QLabel>

namespace group {

QLabel* sectionTitle(QStringView key, QWidget* parent)
{
    auto* title = plainLabel(parent);
    title->setText(L10n::text(key));
    title->setFont(style::group.headline());
    setAccessibleRole(title, QAccessible::Heading);
    return title;
}

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace group
