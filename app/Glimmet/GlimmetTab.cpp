#include "Glimmet/GlimmetTab.h"

#include "L10n.h"

GlimmetTab::GlimmetTab(const AppEnvironment&, QWidget* parent)
    : PlaceholderPage(QStringLiteral("glimmetTab"), L10n::text(u"tabs.glimmet"), parent)
{
}
