/*
 * Turns a node failure into a finished, localised message. The code selects a string-table key: a
 * known code has its own, any other shares the generic one, and a detail is then added through a
 * format that is itself localised. localizationKeys() is built from the same known codes and fixed
 * keys, so what message() asks for and what the string table must hold stay in step.
 */
#include "kit/Link/Errors.h"

#include <QStringList>

namespace kit {

namespace {

const QString keyPrefix = QStringLiteral("error.ipc.");
const QString unknownKey = QStringLiteral("error.ipc.unknown");
const QString withDetailKey = QStringLiteral("error.ipc.withDetail");

// Codes with a text of their own; any other code gets the generic text.
const QStringList& knownCodes()
{
    // A code that is not listed here still gives a message, but the generic one; listing it also
    // adds its key to localizationKeys().
    static const QStringList known = {
        codes::invalidAddress,
        codes::notConnected,
        codes::unexpected,
        codes::approvalDenied,
        codes::approvalUnavailable,
        codes::invalidListenAddress,
        codes::badRequest,
        codes::notMember,
        codes::noSuchRequest,
        codes::notInGroup,
        codes::alreadyInGroup,
        codes::expired,
        codes::busy,
        codes::internal,
        codes::joinPending,
        codes::notReady,
        codes::notRemovable,
        codes::settingsUnavailable,
        codes::configUnavailable,
        codes::unknownCommand,
        // Arrangement edits.
        codes::arrangementUnavailable,
        codes::noSuchScreen,
        codes::overlappingScreens,
        codes::screenConnected,
        codes::sizeNotManual,
        // Glimmet customisation.
        codes::noSuchPalette,
        codes::paletteNameTaken,
        codes::paletteNotEditable,
        codes::lastInRotation,
    };
    return known;
}

}  // namespace

QString IPCFailure::message(const std::function<QString(const QString&)>& localize) const
{
    // The code "busy" asks for the key "error.ipc.busy". An unlisted code does not appear in the
    // message itself.
    const QString text = knownCodes().contains(code) ? localize(keyPrefix + code) : localize(unknownKey);
    if (detail.isEmpty())
        return text;
    // One pass over the format: a "%1" inside either argument is never substituted again.
    return localize(withDetailKey).arg(text, detail);
}

QStringList IPCFailure::localizationKeys()
{
    QStringList keys;
    for (const QString& code : knownCodes())
        keys << keyPrefix + code;
    keys << unknownKey << withDetailKey;
    return keys;
}

}  // namespace kit
