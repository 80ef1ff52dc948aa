#include "Settings/SettingsTab.h"

#include "L10n.h"

SettingsTab::SettingsTab(const AppEnvironment&, QWidget* parent)
    : PlaceholderPage(QStringLiteral("settingsTab"), L10n::text(u"tabs.settings"), parent)
{
}
