/*
 * Words a node warning at two lengths, full() for the whole text and brief() for the card. Only a
 * start failure uses the warning's reason, and it passes through ui::nodeText() in both.
 */
#include "StatusCard/StatusWarningTexts.h"

#include "L10n.h"
#include "ui/NodeText.h"

namespace StatusWarningTexts {

QString full(const kit::StatusWarning& warning)
{
    switch (warning.kind) {
    case kit::StatusWarning::Kind::accessibilityMissing:
        return L10n::text(u"status.warning.accessibilityMissing");
    case kit::StatusWarning::Kind::controlOnly:
        return L10n::text(u"status.warning.controlOnly");
    case kit::StatusWarning::Kind::couldNotStart:
        return L10n::format(u"status.warning.couldNotStart", {ui::nodeText(warning.reason)});
    }
    // A kind that matches no case reads as missing accessibility, as it does in brief(), so the
    // caller does not get an empty string.
    return L10n::text(u"status.warning.accessibilityMissing");
}

QString brief(const kit::StatusWarning& warning)
{
    switch (warning.kind) {
    case kit::StatusWarning::Kind::accessibilityMissing:
        return L10n::text(u"status.warning.accessibilityMissing.short");
    case kit::StatusWarning::Kind::controlOnly:
        return L10n::text(u"status.warning.controlOnly.short");
    case kit::StatusWarning::Kind::couldNotStart:
        return ui::nodeText(warning.reason);
    }
    return L10n::text(u"status.warning.accessibilityMissing.short");
}

}  // namespace StatusWarningTexts
