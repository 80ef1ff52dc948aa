#include "Arrangement/ArrangementTab.h"

#include "L10n.h"

ArrangementTab::ArrangementTab(const AppEnvironment&, QWidget* parent)
    : PlaceholderPage(QStringLiteral("arrangementTab"), L10n::text(u"tabs.arrangement"), parent)
{
}
