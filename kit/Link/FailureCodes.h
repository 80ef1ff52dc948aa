/*
 * Names the failure codes as string constants, so that code which sends or compares one need not
 * spell its text. The constant is in camel case and the wire text has the same words in snake
 * case: noSuchRequest is "no_such_request". That text is also the tail of the string-table key, so
 * changing it affects both the protocol and the translations, while renaming the constant affects
 * neither. A new code also needs an entry in the known list of Errors.cpp, or its message falls
 * back to the generic text.
 */
#pragma once

#include <QString>

// The codes of the failures the node reports (IPCFailure::code). The node sends them and the
// kit and the app give them meaning; each has a text of its own in the app's string table.
namespace kit::codes {

// Inline lets the header define the constant and still gives one object for the whole program.
inline const QString invalidAddress = QStringLiteral("invalid_address");
inline const QString notConnected = QStringLiteral("not_connected");
inline const QString unexpected = QStringLiteral("unexpected");
inline const QString approvalDenied = QStringLiteral("approval_denied");
inline const QString approvalUnavailable = QStringLiteral("approval_unavailable");
inline const QString invalidListenAddress = QStringLiteral("invalid_listen_address");
inline const QString badRequest = QStringLiteral("bad_request");
inline const QString notMember = QStringLiteral("not_member");
inline const QString noSuchRequest = QStringLiteral("no_such_request");
inline const QString notInGroup = QStringLiteral("not_in_group");
inline const QString alreadyInGroup = QStringLiteral("already_in_group");
inline const QString expired = QStringLiteral("expired");
inline const QString busy = QStringLiteral("busy");
inline const QString internal = QStringLiteral("internal");
inline const QString joinPending = QStringLiteral("join_pending");
inline const QString notReady = QStringLiteral("not_ready");
inline const QString notRemovable = QStringLiteral("not_removable");
inline const QString settingsUnavailable = QStringLiteral("settings_unavailable");
inline const QString configUnavailable = QStringLiteral("config_unavailable");
inline const QString unknownCommand = QStringLiteral("unknown_command");

// Arrangement edits.
inline const QString arrangementUnavailable = QStringLiteral("arrangement_unavailable");
inline const QString noSuchScreen = QStringLiteral("no_such_screen");
inline const QString overlappingScreens = QStringLiteral("overlapping_screens");
inline const QString screenConnected = QStringLiteral("screen_connected");
inline const QString sizeNotManual = QStringLiteral("size_not_manual");

// Glimmet customisation.
inline const QString noSuchPalette = QStringLiteral("no_such_palette");
inline const QString paletteNameTaken = QStringLiteral("palette_name_taken");
inline const QString paletteNotEditable = QStringLiteral("palette_not_editable");
inline const QString lastInRotation = QStringLiteral("last_in_rotation");

}  // namespace kit::codes
