/*
 * Turns a status chip into words and colours: its full text, the card's form of that text, an
 * optional note, and the colours of the card's text and dot. The functions keep no state and
 * choose by the chip's kind; counts are read just for the sharing text. Both colour functions ask
 * one helper first and decide for themselves only where text and dot differ.
 */
#include "StatusCard/StatusChipPresentation.h"

#include "Appearance.h"
#include "L10n.h"
#include "StatusCard/StatusColors.h"

namespace StatusChipPresentation {

using Kind = kit::StatusChip::Kind;

QString text(const kit::StatusChip& chip)
{
    switch (chip.kind) {
    case Kind::hidden:
        return QString();
    case Kind::unavailable:
        return L10n::text(u"status.chip.unavailable");
    case Kind::couldNotStart:
        return L10n::text(u"status.chip.couldNotStart");
    case Kind::paused:
        return L10n::text(u"status.chip.paused");
    case Kind::waitingForApproval:
        return L10n::text(u"status.chip.waitingForApproval");
    case Kind::inputUnavailable:
        return L10n::text(u"status.chip.inputUnavailable");
    case Kind::controlOnly:
        return L10n::text(u"status.chip.controlOnly");
    case Kind::onlyThisMac:
        return L10n::text(u"status.chip.onlyThisMac");
    case Kind::sharing:
        // The counts are read only when the chip has them; online 2 and total 3 go into the format
        // in that order.
        if (chip.uncounted)
            return L10n::text(u"status.chip.sharingUncounted");
        return L10n::format(u"status.chip.sharing", {chip.online, chip.total});
    }
    // Reached when no case matches. The switch has no default, so a compiler can warn about a kind
    // left out.
    return QString();
}

QString cardStatusText(const kit::StatusChip& chip)
{
    // Must come before text(), which would put the counts into the row.
    if (chip.kind == Kind::sharing)
        return L10n::text(u"status.chip.sharingUncounted");
    return text(chip);
}

std::optional<QString> cardNote(const kit::StatusChip& chip)
{
    switch (chip.kind) {
    case Kind::unavailable:
        return L10n::text(u"status.card.unavailable");
    case Kind::waitingForApproval:
        return L10n::text(u"status.card.waitingForApproval");
    default:
        return std::nullopt;
    }
}

namespace {
// The colour both members share for the chips whose text and dot agree.
std::optional<QColor> stateColor(const kit::StatusChip& chip, const QWidget* w)
{
    // An empty result hands the choice back to the caller.
    switch (chip.kind) {
    case Kind::unavailable:
    case Kind::couldNotStart:
        return StatusColors::error().resolve(w);
    case Kind::paused:
    case Kind::inputUnavailable:
    case Kind::controlOnly:
        return StatusColors::warning().resolve(w);
    case Kind::waitingForApproval:
        return StatusColors::info().resolve(w);
    default:
        return std::nullopt;
    }
}
}  // namespace

QColor cardTextColor(const kit::StatusChip& chip, const QWidget* drawnIn)
{
    if (auto c = stateColor(chip, drawnIn))
        return *c;
    // Only hidden, onlyThisMac and sharing get this far; hidden falls to the transparent default.
    switch (chip.kind) {
    case Kind::onlyThisMac:
        return Appearance::secondary(drawnIn);
    case Kind::sharing:
        return Appearance::primary(drawnIn);
    default:
        return QColor(Qt::transparent);
    }
}

QColor dotColor(const kit::StatusChip& chip, const QWidget* drawnIn)
{
    if (auto c = stateColor(chip, drawnIn))
        return *c;
    // Here the dot parts from the text: sharing has a success dot beside primary text, onlyThisMac
    // a gray dot beside secondary text.
    switch (chip.kind) {
    case Kind::onlyThisMac:
        return Appearance::gray();
    case Kind::sharing:
        return StatusColors::success().resolve(drawnIn);
    default:
        return QColor(Qt::transparent);
    }
}

}  // namespace StatusChipPresentation
