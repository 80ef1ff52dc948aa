#pragma once

#include <QString>

namespace Main {

// The help page on input access beside the executable in `executableDir`:
// <dir>/../share/trevalo/help/, where an install puts it and a build tree has its copy (the
// build's share/ beside app/); empty when there is none. No path of the building machine is
// compiled in.
QString findHelpPage(const QString& executableDir);
// findHelpPage for the running executable.
QString installedHelpPage();

}  // namespace Main
