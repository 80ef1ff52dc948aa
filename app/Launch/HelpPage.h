#pragma once

#include <QString>

namespace Main {

// The help page on input access: the installed copy next to the executable
// (<dir>/../share/trevalo/help/), else the copy in `sourceHelpDir`; empty when neither exists.
QString findHelpPage(const QString& executableDir, const QString& sourceHelpDir);
// findHelpPage for the running executable and this build's source tree.
QString installedHelpPage();

}  // namespace Main
