/*
 * Looks up a key's text and passes it with the headline font to ui::heading.
 */
#include "Group/SectionTitle.h"

#include "L10n.h"
#include "Style.h"
#include "ui/Heading.h"

#include <QLabel>

namespace group {

QLabel* sectionTitle(QStringView key, QWidget* parent)
{
    return ui::heading(L10n::text(key), style::group.headline(), parent);
}

}  // namespace group
