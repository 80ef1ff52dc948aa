#pragma once

#include "kit/Onboarding/OnboardingSystem.h"
#include "kit/Link/RemoveNodeCommand.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <string_view>

class SingleInstance;

// The program entry: the command-line removal mode and the start of the application.
namespace Main {

// True when any argument, the program path included, is the removal switch as a whole string.
bool selectsRemovalMode(int argc, const char* const* argv);

// Runs the removal command for this computer on a thread of its own and blocks until it is
// over. Needs no event loop; a QCoreApplication is made only if none exists (for the strings).
kit::RemoveNodeCommand::ExitCode removeNode();

// Runs `command` on a thread of its own while the caller waits on a semaphore; the code comes
// back through a locked cell. 4 when the command produced none.
kit::RemoveNodeCommand::ExitCode runOnOwnThread(std::function<kit::RemoveNodeCommand::ExitCode()> command);

// Writes `line` and a line feed as UTF-8 to `fd` in one write (retried on EINTR and short writes).
void writeReportLine(int fd, const QString& line);

// The report sink the removal command is given: one line to standard error.
void reportLine(const QString& line);

// The application's icon (also installed as the hicolor theme icon "trevalo").
QIcon applicationIcon();

// This computer's onboarding hooks.
kit::OnboardingSystem thisMac();
// The same, with the help page found by `helpPage` (an empty or missing path opens nothing).
kit::OnboardingSystem thisMac(std::function<QString()> helpPage);

// The help page on input access: the installed copy next to the executable
// (<dir>/../share/trevalo/help/), else the copy in `sourceHelpDir`; empty when neither exists.
QString findHelpPage(const QString& executableDir, const QString& sourceHelpDir);
// findHelpPage for the running executable and this build's source tree.
QString installedHelpPage();

// The copy's single instance: a relaunch lets go of its name first, so the new copy does not
// hand over to this one and leave.
void setRunningInstance(SingleInstance* instance);

// Gives the application object its name and this build's version (feedback messages and crash
// reports carry it). The entry calls it first thing in application mode.
void identifyApplication();

// The whole entry: command mode or the application. Returns the process status.
int run(int argc, char** argv);

}  // namespace Main
