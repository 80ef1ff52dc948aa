#include "Launch/RemovalMode.h"

#include "L10n.h"
#include "Launch/ReportLine.h"
#include "Launch/RunOnOwnThread.h"
#include "kit/Link/NodeEndpoint.h"
#include "kit/Platform/AdministratorApproval.h"
#include "kit/Platform/ServiceRegistration.h"

#include <QCoreApplication>

#include <cstring>
#include <memory>

namespace Main {

bool selectsRemovalMode(int argc, const char* const* argv)
{
    const QByteArray wanted = kit::RemoveNodeCommand::argument.toUtf8();
    for (int i = 0; i < argc; ++i) {
        if (argv[i] != nullptr && std::strcmp(argv[i], wanted.constData()) == 0)
            return true;
    }
    return false;
}

kit::RemoveNodeCommand::ExitCode removeNode()
{
    // The strings need an application object; this one opens nothing and runs no loop.
    static int appArgc = 1;
    static char appName[] = "trevalo";
    static char* appArgv[] = {appName, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (QCoreApplication::instance() == nullptr) {
        app = std::make_unique<QCoreApplication>(appArgc, appArgv);
        L10n::install(*app);
    }

    return runOnOwnThread([] {
        kit::PolkitApproval approval(L10n::text(u"removal.prompt"));
        kit::SystemdUserServiceRegistration registration;
        // The variable lets the tests and the demo point the command at their own node.
        const QString endpoint = kit::NodeEndpoint::storeSocketPath();
        return kit::RemoveNodeCommand::run(endpoint, registration, approval, &reportLine);
    });
}

}  // namespace Main
