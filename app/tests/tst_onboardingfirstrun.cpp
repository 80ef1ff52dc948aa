// A first run end to end: the real application object and window, this computer's hooks, and
// the simulated node, which comes up only once the service is installed.
#include "L10n.h"
#include "Launch/OnboardingHooks.h"
#include "Shell/MainView.h"
#include "NodeSimProcess.h"
#include "Onboarding/OnboardingRow.h"
#include "Onboarding/OnboardingView.h"
#include "ScopedEnvironment.h"
#include "Shell/TrevaloApp.h"
#include "ui/Switch.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <atomic>

using namespace std::chrono_literals;

namespace {

// The service unit as systemd would keep it: registering starts the node.
class StartingRegistration : public kit::ServiceRegistration {
public:
    // The node is held by reference only, so it has to outlive this object; the tests declare it
    // first, and it is therefore destroyed last.
    explicit StartingRegistration(NodeSimProcess& node) : node_(node) {}

    // Has to be called off the main thread. The start is queued to the main thread and the caller
    // blocks until it has run, so a call from the main thread itself would deadlock.
    void registerService() override
    {
        ++registered;
        state_ = kit::ServiceState::registered;
        // The simulator is a child of the main thread's objects; start it there.
        QMetaObject::invokeMethod(
            qApp, [this] { started = node_.start(); }, Qt::BlockingQueuedConnection);
        // Reached once start() has returned, whatever it returned: the state says running even
        // after a failed start, and only started carries the result. Tests check that flag before
        // they wait for the row.
        state_ = kit::ServiceState::running;
    }
    void unregisterService() override { state_ = kit::ServiceState::notRegistered; }
    kit::ServiceState status() override { return state_; }
    void openLoginItems() override {}

    // Atomic because the registering thread and the main thread both touch these while the test
    // polls them.
    std::atomic<int> registered{0};
    std::atomic<bool> started{false};

private:
    NodeSimProcess& node_;
    std::atomic<kit::ServiceState> state_{kit::ServiceState::notRegistered};
};

// The application as it is built, except for the service unit, a quicker reconnect and a
// shorter start-up grace.
class FirstRunAssembly : public TrevaloApp::Assembly {
public:
    explicit FirstRunAssembly(std::shared_ptr<kit::ServiceRegistration> registration,
                              std::chrono::milliseconds grace = 3s)
        : registration_(std::move(registration)), grace_(grace)
    {
    }
    // The policy passed in is ignored. The base still builds the store, so it is the application's
    // real one and only its reconnect timing differs.
    std::unique_ptr<kit::NodeStore> makeStore(kit::ReconnectPolicy) override
    {
        return Assembly::makeStore(kit::ReconnectPolicy{50ms, 1.0, 100ms});
    }
    // Starts from the real hooks and swaps one member, so opening the help page runs the
    // application's own code. The test keeps a second shared pointer to the same registration and
    // reads its counters through that.
    kit::OnboardingSystem makeOnboardingHooks() override
    {
        kit::OnboardingSystem system = Assembly::makeOnboardingHooks();
        system.registration = registration_;
        return system;
    }
    // The grace the application asks for is dropped in favour of grace_; the store and the hooks
    // pass through untouched.
    std::unique_ptr<kit::OnboardingModel> makeOnboarding(kit::NodeStore& store, kit::OnboardingSystem system,
                                                         std::chrono::milliseconds) override
    {
        return Assembly::makeOnboarding(store, std::move(system), grace_);
    }

private:
    std::shared_ptr<kit::ServiceRegistration> registration_;
    std::chrono::milliseconds grace_;
};

// Receives what the application opens with the desktop (file URLs).
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    // Nothing clears this between tests. firstRun counts on finding it empty and on its one click
    // adding exactly one entry.
    QList<QUrl> opened;

public Q_SLOTS:
    // Has to stay a slot named open that takes one QUrl, because setUrlHandler finds it by that
    // name at run time.
    void open(const QUrl& url) { opened.append(url); }
};

// Takes the shared first-run scenario and replaces its input access and its timeline, leaving the
// rest as the file has it. If the file cannot be opened the result is an empty array.
QByteArray scenario(const QString& access, const QJsonArray& timeline)
{
    QFile file(QStringLiteral(TREVALO_SCENARIOS_DIR "/first-run.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QJsonObject state = root.value(QStringLiteral("state")).toObject();
    state.insert(QStringLiteral("inputAccess"), access);
    // value() returned a copy, so the edited state has to be put back into the root or the new
    // input access would be lost.
    root.insert(QStringLiteral("state"), state);
    root.insert(QStringLiteral("timeline"), timeline);
    return QJsonDocument(root).toJson();
}

// One timeline entry that changes input access: step(2500, "granted") gives {"atMs": 2500,
// "state": {"inputAccess": "granted"}}.
QJsonObject step(int atMs, const QString& access)
{
    return QJsonObject{{QStringLiteral("atMs"), atMs},
                       {QStringLiteral("state"), QJsonObject{{QStringLiteral("inputAccess"), access}}}};
}

// Null while the window holds no onboarding page. firstRun relies on that at its end to see that
// the page is really gone and not just hidden.
OnboardingView* page(TrevaloApp& app) { return app.window()->findChild<OnboardingView*>(); }

// Names the control now at the end of a row. A missing page, row or control gives an empty string,
// so a test can poll this before the page exists. Everything is looked up afresh on each call,
// since a row changes its control as its step moves on.
QString trailingOf(TrevaloApp& app, const char* row)
{
    OnboardingView* view = page(app);
    auto* r = view ? view->findChild<OnboardingRow*>(QString::fromLatin1(row)) : nullptr;
    return r && r->trailing() ? r->trailing()->objectName() : QString();
}

// Null without a page or without a control of that name and type. Callers use the result
// unchecked, so they first wait for the row to show that control.
template <typename T>
T* control(TrevaloApp& app, const char* name)
{
    OnboardingView* view = page(app);
    return view ? view->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

}  // namespace

// Each test declares node, endpoint, registration and application in that order. Destruction runs
// backwards, so the application goes while its socket path and the node are still there.
class OnboardingFirstRunTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        L10n::install(*QCoreApplication::instance());
        // From here on a file URL opened through QDesktopServices lands in urls_ and no browser
        // starts.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls_, "open");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void firstRun()
    {
        NodeSimProcess node(QString{});
        // Access missing at first; granted a while after the first connection.
        node.setScenario(
            node.writeScenario(scenario(QStringLiteral("missing"), {step(2500, QStringLiteral("granted"))})));
        // Has to be set before the application is built, so that its store looks for the node at
        // the simulator's socket.
        ScopedEnvironment endpoint("TREVALO_NODE_SOCKET", node.socketPath().toUtf8());
        auto registration = std::make_shared<StartingRegistration>(node);
        TrevaloApp app(std::make_unique<FirstRunAssembly>(registration));
        auto* window = qobject_cast<MainView*>(app.window());
        QVERIFY(window);

        // Nothing installed, nobody answers: after the grace, the flow with Install.
        QTRY_VERIFY_WITH_TIMEOUT(window->onboardingLayoutShown(), 15000);
        QTRY_COMPARE(trailingOf(app, "serviceRow"), QStringLiteral("installButton"));
        QCOMPARE(trailingOf(app, "accessibilityRow"), QStringLiteral("accessibilityAfterService"));
        QVERIFY(!control<QPushButton>(app, "continueButton")->isEnabled());

        QTest::mouseClick(control<QPushButton>(app, "installButton"), Qt::LeftButton);
        // Checked without waiting: the click itself has to move the row to starting. The node
        // cannot be up yet, because its start is queued to this thread and no events have been
        // processed since.
        QCOMPARE(trailingOf(app, "serviceRow"), QStringLiteral("serviceStarting"));
        QTRY_VERIFY_WITH_TIMEOUT(registration->started.load(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(trailingOf(app, "serviceRow"), QStringLiteral("serviceDone"), 15000);
        QCOMPARE(registration->registered.load(), 1);

        // Input access missing: Open hands the installed help page to the desktop.
        QTRY_COMPARE(trailingOf(app, "accessibilityRow"), QStringLiteral("openAccessibilityButton"));
        QTest::mouseClick(control<QPushButton>(app, "openAccessibilityButton"), Qt::LeftButton);
        QTRY_COMPARE(urls_.opened.size(), 1);
        QVERIFY(urls_.opened.first().isLocalFile());
        QVERIFY2(urls_.opened.first().toLocalFile().endsWith(QStringLiteral("/input-access.html")),
                 qPrintable(urls_.opened.first().toString()));
        // The real lookup produced this path, so the ending alone is not enough; the file has to
        // be there.
        QVERIFY(QFile::exists(urls_.opened.first().toLocalFile()));

        // The user grants it elsewhere and comes back.
        QTRY_COMPARE_WITH_TIMEOUT(app.store().inputAccess(), std::optional(kit::InputAccess::granted), 15000);
        // The page refreshes when the application becomes active again, so both signals are needed
        // to imitate leaving and returning.
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(trailingOf(app, "accessibilityRow"), QStringLiteral("accessibilityDone"));

        // The switch stores the consent in the node.
        auto* consent = control<ui::Switch>(app, "crashDataSwitch");
        QTRY_VERIFY(consent->isEnabled());
        // Off at the start, so the single click below asks for "allowed".
        QVERIFY(!consent->value());
        QTest::mouseClick(consent, Qt::LeftButton);
        QTRY_COMPARE(node.argsOf(QStringLiteral("setCrashReportingConsent")).size(), 1);
        QCOMPARE(
            node.argsOf(QStringLiteral("setCrashReportingConsent")).first().value(QStringLiteral("consent")),
            QJsonValue(QStringLiteral("allowed")));
        // The switch follows the stored consent, not the click, so it turns on only after the node
        // has taken the value.
        QTRY_VERIFY(consent->value());
        QVERIFY(!control<QLabel>(app, "onboardingFailure")->isVisible());

        // Continue: the tabs.
        auto* cont = control<QPushButton>(app, "continueButton");
        QVERIFY(cont->isEnabled());
        QTest::mouseClick(cont, Qt::LeftButton);
        QTRY_VERIFY(!window->onboardingLayoutShown());
        QTRY_VERIFY(!page(app));
        // The consent the user chose stays; Continue stored nothing else.
        QCOMPARE(node.argsOf(QStringLiteral("setCrashReportingConsent")).size(), 1);
    }

    // With no service registered there is nothing to wait for: the checklist shows at once
    // (well within the start-up grace the app is built with), with no banner above it, and
    // nothing in it moves while the service is installed.
    void checklistAtOnceWithoutAService()
    {
        NodeSimProcess node(QString{});
        node.setScenario(node.writeScenario(scenario(QStringLiteral("granted"), {})));
        ScopedEnvironment endpoint("TREVALO_NODE_SOCKET", node.socketPath().toUtf8());
        auto registration = std::make_shared<StartingRegistration>(node);
        // The 10 s grace is far longer than the 2 s wait below. A checklist that waited for the
        // grace to run out would not be there yet when it is checked.
        TrevaloApp app(std::make_unique<FirstRunAssembly>(registration, 10s));
        auto* window = qobject_cast<MainView*>(app.window());
        QVERIFY(window);
        window->resize(911, 660);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // A fixed wait on purpose: polling would also accept a page that appears late, and the
        // picture is meant to show the window after two seconds.
        QTest::qWait(2000);
        QVERIFY(window->onboardingLayoutShown());
        QCOMPARE(trailingOf(app, "serviceRow"), QStringLiteral("installButton"));
        const auto bannerShown = [window] {
            const QList<QWidget*> banners = window->findChildren<QWidget*>(QStringLiteral("bannerSlot"));
            return std::any_of(banners.cbegin(), banners.cend(),
                               [](const QWidget* w) { return w->isVisible(); });
        };
        QVERIFY(!bannerShown());
        QVERIFY(window->grab().save(
            QStringLiteral(TREVALO_BINARY_DIR "/screenshots/onboarding-first-start-2s.png")));

        auto* card = page(app)->findChild<QWidget*>(QStringLiteral("checklistCard"));
        QVERIFY(card);
        // Measured in window coordinates before the install and compared after it, so anything
        // that appears above the card and pushes it down is noticed.
        const QPoint cardAt = card->mapTo(window, QPoint());
        QTest::mouseClick(control<QPushButton>(app, "installButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(trailingOf(app, "serviceRow"), QStringLiteral("serviceDone"), 15000);
        QVERIFY(!bannerShown());
        QCOMPARE(card->mapTo(window, QPoint()), cardAt);
    }

    void resumeAfterAccessCameBack()
    {
        NodeSimProcess node(QString{});
        node.setScenario(node.writeScenario(scenario(QStringLiteral("paused"), {})));
        // The node runs before the application starts, without going through the registration. The
        // service row still has to become done, although status() keeps reporting notRegistered: a
        // node that answers is enough.
        QVERIFY2(node.start(), node.errorOutput().constData());
        ScopedEnvironment endpoint("TREVALO_NODE_SOCKET", node.socketPath().toUtf8());
        auto registration = std::make_shared<StartingRegistration>(node);
        TrevaloApp app(std::make_unique<FirstRunAssembly>(registration));
        auto* window = qobject_cast<MainView*>(app.window());

        QTRY_VERIFY_WITH_TIMEOUT(window->onboardingLayoutShown(), 15000);
        QTRY_COMPARE(trailingOf(app, "serviceRow"), QStringLiteral("serviceDone"));
        QTRY_COMPARE(trailingOf(app, "accessibilityRow"), QStringLiteral("accessibilityPaused"));
        QTest::mouseClick(control<QPushButton>(app, "resumeButton"), Qt::LeftButton);
        QTRY_COMPARE(node.argsOf(QStringLiteral("resumeSharing")).size(), 1);
        QTRY_COMPARE(trailingOf(app, "accessibilityRow"), QStringLiteral("accessibilityDone"));
        QCOMPARE(app.store().overview().running, std::optional(true));
        QCOMPARE(registration->registered.load(), 0);
    }

private:
    OpenedUrls urls_;
};

QTEST_MAIN(OnboardingFirstRunTest)
#include "tst_onboardingfirstrun.moc"
