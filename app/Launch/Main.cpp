#include "Launch/Main.h"

#include "Glimmet/Preview/PreviewGPU.h"
#include "L10n.h"
#include "Launch/SingleInstance.h"
#include "Shell/TrevaloApp.h"

#include "kit/Platform/AdministratorApproval.h"
#include "kit/Platform/ApplicationsMover.h"
#include "kit/Link/NodeEndpoint.h"
#include "kit/Platform/ServiceRegistration.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>

#include <unistd.h>

namespace {

using ExitCode = kit::RemoveNodeCommand::ExitCode;

// The code passes from the command's thread to the entry only through this cell.
class ExitCodeCell {
public:
    void set(ExitCode code)
    {
        std::lock_guard lock(mutex_);
        code_ = code;
    }
    std::optional<ExitCode> get()
    {
        std::lock_guard lock(mutex_);
        return code_;
    }

private:
    std::mutex mutex_;
    std::optional<ExitCode> code_;
};

constexpr ExitCode missingCode = 4;

// The single instance of this process, closed before a relaunch so the new copy takes over.
QPointer<SingleInstance> runningInstance;

}  // namespace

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

void writeReportLine(int fd, const QString& line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    const char* data = bytes.constData();
    auto left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;  // nowhere left to report to
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
}

void reportLine(const QString& line) { writeReportLine(STDERR_FILENO, line); }

ExitCode removeNode()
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

ExitCode runOnOwnThread(std::function<ExitCode()> command)
{
    auto cell = std::make_shared<ExitCodeCell>();
    auto done = std::make_shared<std::binary_semaphore>(0);
    std::thread worker([cell, done, command = std::move(command)] {
        try {
            cell->set(command());
        } catch (...) {
            // The command never throws; should it, the cell stays empty and the entry exits 4.
        }
        done->release();
    });
    done->acquire();
    worker.join();  // only its clean-up is left; nothing of it must outlive the entry
    return cell->get().value_or(missingCode);
}

QString findHelpPage(const QString& executableDir, const QString& sourceHelpDir)
{
    static const QString page = QStringLiteral("input-access.html");
    const QStringList candidates{
        QDir(executableDir).filePath(QStringLiteral("../share/trevalo/help/") + page),
        sourceHelpDir.isEmpty() ? QString() : QDir(sourceHelpDir).filePath(page),
    };
    for (const QString& candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

QString installedHelpPage()
{
#ifdef TREVALO_HELP_SOURCE_DIR
    const QString sourceDir = QStringLiteral(TREVALO_HELP_SOURCE_DIR);
#else
    const QString sourceDir;
#endif
    return findHelpPage(QCoreApplication::applicationDirPath(), sourceDir);
}

QIcon applicationIcon() { return QIcon(QStringLiteral(":/icons/trevalo.svg")); }

kit::OnboardingSystem thisMac() { return thisMac(&installedHelpPage); }

kit::OnboardingSystem thisMac(std::function<QString()> helpPage)
{
    kit::OnboardingSystem system;
    system.bundleURL = [] { return QUrl::fromLocalFile(QCoreApplication::applicationFilePath()); };
    system.registration = std::make_shared<kit::SystemdUserServiceRegistration>();
    system.mover = std::make_shared<kit::FileApplicationsMover>(kit::AppLocation::applicationsFolder());
    system.openAccessibilitySettings = [helpPage] {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr)
            return;
        QMetaObject::invokeMethod(
            app,
            [helpPage] {
                const QString path = helpPage ? helpPage() : QString();
                if (path.isEmpty() || !QFileInfo(path).isFile())
                    return;
                QDesktopServices::openUrl(QUrl::fromLocalFile(path));
            },
            Qt::QueuedConnection);
    };
    system.relaunch = [](const QUrl& url) {
        const QString program = url.isLocalFile() ? url.toLocalFile() : QString();
        if (program.isEmpty() || QCoreApplication::instance() == nullptr)
            return false;
        // The new copy must find no running instance, or it would hand over to us and leave.
        const bool wasListening = runningInstance && runningInstance->isListening();
        if (wasListening)
            runningInstance->close();
        if (!QProcess::startDetached(program, {})) {
            if (wasListening && runningInstance)
                runningInstance->listen();
            return false;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        return true;
    };
    return system;
}

void setRunningInstance(SingleInstance* instance) { runningInstance = instance; }

void identifyApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("trevalo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TREVALO_VERSION));
}

int run(int argc, char** argv)
{
    if (selectsRemovalMode(argc, argv))
        return removeNode();

    PreviewGPU::prepareApplication();
    QApplication qapp(argc, argv);
    identifyApplication();
    L10n::install(qapp);
    // The task bar and the window manager match the window to the installed desktop file.
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("trevalo"));

    const QStringList links = SingleInstance::linksIn(QCoreApplication::arguments());
    QString problem;
    SingleInstance instance(SingleInstance::defaultName(&problem));
    if (instance.name().isEmpty()) {
        // Without a private place for the socket a running copy cannot be found safely.
        if (!links.isEmpty()) {
            reportLine(
                QStringLiteral("trevalo: the links were not opened: no private folder to reach a running "
                               "copy through (%1).")
                    .arg(problem));
            return 1;
        }
        reportLine(
            QStringLiteral("trevalo: no private folder for finding a running copy (%1); this copy runs on "
                           "its own.")
                .arg(problem));
    }
    // Twice: another copy may take the name between our look and our listen.
    for (int attempt = 0; attempt < 2 && !instance.name().isEmpty(); ++attempt) {
        switch (instance.handOff(links)) {
        case SingleInstance::HandOff::delivered:
            return 0;
        case SingleInstance::HandOff::unanswered:
            reportLine(QStringLiteral("trevalo: another instance is running but did not answer; try again."));
            return 1;
        case SingleInstance::HandOff::noInstance:
            break;
        }
        if (instance.listen())
            break;
    }
    // Should listening fail for good, this copy still runs; later launches then open their own.
    setRunningInstance(&instance);

    TrevaloApp app;
    QObject::connect(&instance, &SingleInstance::linkReceived, &app, &TrevaloApp::openURL);
    QObject::connect(&instance, &SingleInstance::activated, &app, &TrevaloApp::activateWindow);
    for (const QString& link : links)
        app.openURL(QUrl(link));

    qapp.exec();
    return 0;
}

}  // namespace Main
