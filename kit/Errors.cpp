/*
 * Turns a failure's code and detail into text for the user. The caller passes in the lookup from
 * key to text, so nothing here depends on a translation system. localizationKeys() lists the keys
 * that message() can ask for.
 */
#include "kit/Errors.h"

#include <QStringList>

namespace kit {

namespace {

const QString keyPrefix = QStringLiteral("error.ipc.");
const QString unknownKey = QStringLiteral("error.ipc.unknown");
const QString withDetailKey = QStringLiteral("error.ipc.withDetail");

// Codes with a text of their own; any other code gets the generic text.
const QStringList& knownCodes()
{
    // A code added here is looked up under its own key at once, so it needs a text too.
    static const QStringList codes = {
        IPCFailure::invalidAddressCode,       IPCFailure::notConnectedCode,    IPCFailure::unexpectedCode,
        IPCFailure::approvalDeniedCode,       IPCFailure::approvalUnavailableCode,
        QStringLiteral("invalid_listen_address"), QStringLiteral("bad_request"), QStringLiteral("not_member"),
        QStringLiteral("no_such_request"),    QStringLiteral("not_in_group"),  QStringLiteral("already_in_group"),
        QStringLiteral("expired"),            QStringLiteral("busy"),          QStringLiteral("internal"),
        QStringLiteral("join_pending"),       QStringLiteral("not_ready"),     QStringLiteral("not_removable"),
        QStringLiteral("settings_unavailable"), QStringLiteral("config_unavailable"), QStringLiteral("unknown_command"),
    };
    return codes;
}

}  // namespace

QString IPCFailure::message(const std::function<QString(const QString&)>& localize) const
{
    // "expired" looks up "error.ipc.expired"; an unlisted code never becomes part of a key.
    const QString text = knownCodes().contains(code) ? localize(keyPrefix + code) : localize(unknownKey);
    if (detail.isEmpty())
        return text;
    // One pass over the format: a "%1" inside either argument is never substituted again.
    return localize(withDetailKey).arg(text, detail);
}

QStringList IPCFailure::localizationKeys()
{
    QStringList keys;
    // Builds keys the same way as message(); the two must change together.
    for (const QString& code : knownCodes())
        keys << keyPrefix + code;
    keys << unknownKey << withDetailKey;
    return keys;
}

}  // namespace kit
