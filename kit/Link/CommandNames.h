/*
 * Keeps one list of command names and expands it twice, so the string constants and the list of
 * all of them cannot drift apart. An entry becomes a QString constant whose C++ name and wire text
 * are the same word, and all() gathers those constants in list order. The list takes the macro to
 * apply as its argument X, so other code can expand it in a way of its own. Renaming an entry
 * changes the text on the wire as well as the identifier.
 */
#pragma once

// The registry of command names: the app, the kit and the simulated node read every command's
// name here (their args are in PROTOCOL.md). Adding a command is one line in the list below.

#include <QString>
#include <QStringList>

// X(name): the command called `name` on the wire, in the order of PROTOCOL.md's table.
#define TREVALO_NODE_COMMANDS(X)                                                                             \
    X(pauseSharing)                                                                                          \
    X(resumeSharing)                                                                                         \
    X(cancelJoin)                                                                                            \
    X(leaveGroup)                                                                                            \
    X(joinNode)                                                                                              \
    X(removeMember)                                                                                          \
    X(joinByAddress)                                                                                         \
    X(approveJoin)                                                                                           \
    X(rejectJoin)                                                                                            \
    X(setDiscovery)                                                                                          \
    X(setLayoutToggle)                                                                                       \
    X(setZarpSettings)                                                                                       \
    X(setClipboardSharing)                                                                                   \
    X(setListenAddress)                                                                                      \
    X(setCrashReportingConsent)                                                                              \
    X(removeNode)                                                                                            \
    X(lockSession)                                                                                           \
    X(unlockSession)                                                                                         \
    X(arrangeScreens)                                                                                        \
    X(setScreenSize)                                                                                         \
    X(resetScreenSize)                                                                                       \
    X(forgetScreen)                                                                                          \
    X(showCrossingPreview)                                                                                   \
    X(clearCrossingPreview)                                                                                  \
    X(chooseGlimmet)                                                                                         \
    X(setGlimmetFavourite)                                                                                   \
    X(setGlimmetMode)                                                                                        \
    X(reloadGlimmets)                                                                                        \
    X(setGlimmetStyle)                                                                                       \
    X(resetGlimmetStyle)                                                                                     \
    X(setGlimmetPaletteColors)                                                                               \
    X(editGlimmetPalette)

namespace kit::protocol::commands {

// The # operator turns the entry into its own text: X(joinNode) becomes a constant joinNode
// holding "joinNode". Being inline, a constant is one object across all translation units, so a
// table elsewhere can hold its address.
#define TREVALO_COMMAND_NAME(name) inline const QString name = QStringLiteral(#name);
// Expanded at namespace scope, so an entry must be a valid C++ identifier and may be listed once;
// a duplicate fails to compile as a redefinition.
TREVALO_NODE_COMMANDS(TREVALO_COMMAND_NAME)
#undef TREVALO_COMMAND_NAME

// Every command, in the list's order.
inline const QStringList& all()
{
// Here an entry expands to the constant's name and a comma, not to a quoted text, so the list is
// built from the constants above. The comma after the last entry is allowed in a braced
// initialiser.
#define TREVALO_COMMAND_ENTRY(name) name,
    // Built on the first call and kept until the process ends, so callers may hold on to the
    // returned reference.
    static const QStringList names{TREVALO_NODE_COMMANDS(TREVALO_COMMAND_ENTRY)};
#undef TREVALO_COMMAND_ENTRY
    return names;
}

}  // namespace kit::protocol::commands
