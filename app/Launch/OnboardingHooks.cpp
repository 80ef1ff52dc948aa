/*
 * Builds the hooks through which onboarding acts on this computer, among them opening the help
 * page and starting a new copy in place of this one. Opening the page and quitting are queued to
 * the application object, so those hooks return first and the work waits for the event loop. The
 * relaunch hook uses the pointer that setRunningInstance() stores.
 */
#include "Launch/OnboardingHooks.h"

#include "Launch/HelpPage.h"
#include "Launch/SingleInstance.h"
#include "kit/Platform/ApplicationsMover.h"
#include "kit/Platform/ServiceRegistration.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QUrl>

#include <memory>

namespace {

// The single instance of this process, closed before a relaunch so the new copy takes over.
QPointer<SingleInstance> runningInstance;

}  // namespace

namespace Main {

kit::OnboardingSystem onboardingHooks() { return onboardingHooks(&installedHelpPage); }

kit::OnboardingSystem onboardingHooks(std::function<QString()> helpPage)
{
    kit::OnboardingSystem system;
    system.bundleURL = [] { return QUrl::fromLocalFile(QCoreApplication::applicationFilePath()); };
    system.registration = std::make_shared<kit::SystemdUserServiceRegistration>();
    system.mover = std::make_shared<kit::FileApplicationsMover>(kit::AppLocation::applicationsFolder());
    system.openAccessibilitySettings = [helpPage] {
        QCoreApplication* app = QCoreApplication::instance();
        const QString path = helpPage ? helpPage() : QString();
        if (app == nullptr || path.isEmpty() || !QFileInfo(path).isFile())
            return false;
        const QUrl page = QUrl::fromLocalFile(path);
        QMetaObject::invokeMethod(
            app, [page] { QDesktopServices::openUrl(page); }, Qt::QueuedConnection);
        // True means the request was queued, not that the desktop managed to show the page.
        return true;
    };
    system.relaunch = [](const QUrl& url) {
        // A URL that is not a local file leaves the program empty, and the relaunch is refused.
        const QString program = url.isLocalFile() ? url.toLocalFile() : QString();
        if (program.isEmpty() || QCoreApplication::instance() == nullptr)
            return false;
        // The new copy must find no running instance, or it would hand over to us and leave.
        const bool wasListening = runningInstance && runningInstance->isListening();
        if (wasListening)
            runningInstance->close();
        if (!QProcess::startDetached(program, {})) {
            // If the start fails, this copy stays, so it tries to listen again, but only if it did
            // before.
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

// The QPointer becomes null when the instance is destroyed, so a later relaunch does not touch a
// dead object.
void setRunningInstance(SingleInstance* instance) { runningInstance = instance; }

}  // namespace Main
