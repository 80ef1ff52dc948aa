#include "Group/GroupTab.h"

#include "L10n.h"

GroupTab::GroupTab(const AppEnvironment&, QWidget* parent)
    : PlaceholderPage(QStringLiteral("groupTab"), L10n::text(u"tabs.group"), parent)
{
}
