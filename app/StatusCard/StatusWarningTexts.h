#pragma once

#include "kit/Link/StatusOverview.h"

#include <QString>

// The texts of the node's status warnings, as the status card and the title-bar status show them.
namespace StatusWarningTexts {

// The whole warning (tooltips, accessibility, the title-bar status).
QString full(const kit::StatusWarning& warning);
// The card's short form; a start failure shows its reason alone.
QString brief(const kit::StatusWarning& warning);

}  // namespace StatusWarningTexts
