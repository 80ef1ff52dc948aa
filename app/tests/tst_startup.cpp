/*
 * Starts the real application against a simulated node, or against a socket path that nobody
 * serves, and checks what start-up builds, in which order and with which arguments. A recording
 * assembly writes a text entry for each step and then calls the real implementation, so the tests
 * compare strings while the real objects do the work. TREVALO_NODE_SOCKET has to be set before the
 * application is constructed, and the log has to outlive it, because the assembly keeps a
 * reference to the list. Later tests use the same log to follow consent changes, join links and
 * the store's start.
 */
#include "Shell/TrevaloApp.h"

#include "CrashReporting/CrashReportBackend.h"
#include "L10n.h"
#include "Launch/ApplicationIdentity.h"
#include "Shell/MainView.h"
#include "NodeSimProcess.h"
#include "ScopedEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Keeps "no answer known yet" apart from a refusal: an empty optional gives "absent", while a
// value other than allowed gives "declined".
QString consentText(std::optional<kit::CrashReportingConsent> consent)
{
    if (!consent)
        return QStringLiteral("absent");
    return *consent == kit::CrashReportingConsent::allowed ? QStringLiteral("allowed")
                                                           : QStringLiteral("declined");
}

// The real application, with every build step and every call into the models written down.
class RecordingAssembly : public TrevaloApp::Assembly {
public:
    // The list stays with the test, because the assembly itself is moved into the application and
    // the test has no other way to read what was recorded. It must be declared before the
    // application.
    explicit RecordingAssembly(QStringList& log) : log_(log) {}

    void installDelegate() override
    {
        log_ << QStringLiteral("delegate");
        Assembly::installDelegate();
    }
    std::unique_ptr<kit::NodeStore> makeStore(kit::ReconnectPolicy policy) override
    {
        // All three fields have to match the standard policy. The result is a bool, which arg()
        // prints as 1 or 0, so one differing delay turns the entry into "store standard=0".
        log_ << QStringLiteral("store standard=%1")
                    .arg(policy.initialDelay == kit::ReconnectPolicy::standard().initialDelay
                         && policy.maxDelay == kit::ReconnectPolicy::standard().maxDelay
                         && policy.factor == kit::ReconnectPolicy::standard().factor);
        auto store = Assembly::makeStore(policy);
        // Only the address is kept, while ownership goes to the caller. Later steps compare
        // against it to show that they were handed this very store.
        store_ = store.get();
        return store;
    }
    kit::OnboardingSystem makeOnboardingHooks() override
    {
        log_ << QStringLiteral("thisMac");
        // A copy stays here so that makeOnboarding() can tell whether the hooks it receives are
        // the ones made in this step.
        system_ = Assembly::makeOnboardingHooks();
        return system_;
    }
    std::shared_ptr<kit::AdministratorApproval> makeApproval(const QString& prompt) override
    {
        log_ << QStringLiteral("approval prompt=%1").arg(prompt);
        // Shared with the caller, so makeLock() can compare pointers and notice a second approval
        // object.
        approval_ = Assembly::makeApproval(prompt);
        return approval_;
    }
    std::shared_ptr<kit::FeedbackSending> makeFeedbackSender() override
    {
        log_ << QStringLiteral("feedbackSender");
        return Assembly::makeFeedbackSender();
    }
    std::unique_ptr<kit::ArrangementEditor> makeEditor(kit::NodeStore& store,
                                                       std::chrono::milliseconds settle) override
    {
        log_ << QStringLiteral("editor %1 settle=%2ms").arg(sameStore(store)).arg(settle.count());
        return Assembly::makeEditor(store, settle);
    }
    std::unique_ptr<kit::CrossingPreviewPublisher>
    makeCrossingPreview(kit::NodeStore& store, std::chrono::milliseconds throttle,
                        std::chrono::milliseconds renewal) override
    {
        log_ << QStringLiteral("crossingPreview %1 throttle=%2ms renewal=%3ms")
                    .arg(sameStore(store))
                    .arg(throttle.count())
                    .arg(renewal.count());
        return Assembly::makeCrossingPreview(store, throttle, renewal);
    }
    std::unique_ptr<kit::OnboardingModel> makeOnboarding(kit::NodeStore& store, kit::OnboardingSystem system,
                                                         std::chrono::milliseconds grace) override
    {
        // Has to be worked out before the hooks are moved into the real call below. Both
        // registration and mover must match for the entry to say thisMac=1.
        const bool sameHooks = system.registration == system_.registration && system.mover == system_.mover;
        log_ << QStringLiteral("onboarding %1 thisMac=%2 grace=%3ms")
                    .arg(sameStore(store))
                    .arg(sameHooks)
                    .arg(grace.count());
        return Assembly::makeOnboarding(store, std::move(system), grace);
    }
    std::unique_ptr<kit::SessionLock> makeLock(kit::NodeStore& store,
                                               std::shared_ptr<kit::AdministratorApproval> approval) override
    {
        // The comparison with approval_ comes before the move, since a moved-from shared_ptr is
        // null and would no longer match.
        log_ << QStringLiteral("lock %1 approval=%2").arg(sameStore(store)).arg(approval == approval_);
        return Assembly::makeLock(store, std::move(approval));
    }
    std::unique_ptr<kit::CrashReportingBackend> makeCrashBackend() override
    {
        log_ << QStringLiteral("crashBackend");
        return Assembly::makeCrashBackend();
    }
    std::unique_ptr<kit::CrashReporter> makeCrashReporter(std::unique_ptr<kit::CrashReportingBackend> backend,
                                                          bool isRelease) override
    {
        log_ << QStringLiteral("crashReporter release=%1").arg(isRelease);
        return Assembly::makeCrashReporter(std::move(backend), isRelease);
    }
    std::unique_ptr<QWidget> makeWindow(const AppEnvironment& env) override
    {
        // Folds the whole environment into one digit: 1 only when the store is the recorded one
        // and the editor, crossing preview, onboarding, lock and feedback are all set. One missing
        // model gives "window 0".
        log_ << QStringLiteral("window %1")
                    .arg(env.store == store_ && env.editor && env.crossingPreview && env.onboarding
                         && env.lock && env.feedback);
        return Assembly::makeWindow(env);
    }
    void startStore(kit::NodeStore& store) override
    {
        // Written before the real call, like the other entries, so whatever that call sets off is
        // logged after its cause.
        log_ << QStringLiteral("start %1").arg(sameStore(store));
        Assembly::startStore(store);
    }
    void updateCrashReporter(kit::CrashReporter& reporter, std::optional<kit::CrashReportingConsent> consent,
                             bool connected) override
    {
        log_
            << QStringLiteral("crashUpdate consent=%1 connected=%2").arg(consentText(consent)).arg(connected);
        Assembly::updateCrashReporter(reporter, consent, connected);
    }
    void handleJoinURL(kit::NodeStore& store, const QUrl& url) override
    {
        log_ << QStringLiteral("join %1 %2").arg(sameStore(store)).arg(url.toString());
        Assembly::handleJoinURL(store, url);
    }

private:
    QString sameStore(const kit::NodeStore& store) const
    {
        // Compares addresses, not contents. Before makeStore() has run store_ is null, which no
        // reference can match, so a step that comes too early is logged as OTHER.
        return &store == store_ ? QStringLiteral("store=same") : QStringLiteral("store=OTHER");
    }

    QStringList& log_;
    kit::NodeStore* store_ = nullptr;
    kit::OnboardingSystem system_;
    std::shared_ptr<kit::AdministratorApproval> approval_;
};

// Keeps the order and any duplicates, so the size of the result tells how often a step ran. The
// prefix must be long enough to be distinct: "crash" alone would mix crashBackend, crashReporter
// and crashUpdate.
QStringList matching(const QStringList& log, const QString& prefix)
{
    QStringList out;
    for (const QString& entry : log)
        if (entry.startsWith(prefix))
            out << entry;
    return out;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase() first. The
// test that ends the event loop relies on this to come last.
class TestStartup : public QObject {
    Q_OBJECT

private:
    // Shared by all tests of the class and removed with it. No test creates nobody.sock in here,
    // so an application pointed at that path finds no node.
    QTemporaryDir dir_;

    // Takes the "alone" scenario and changes nothing but the consent. QJsonObject hands out
    // copies, so the edited state has to be inserted into the root again. Gives an empty array
    // when the scenario cannot be opened.
    QByteArray aloneWithConsent(const QString& consent)
    {
        QFile file(QStringLiteral(TREVALO_SCENARIOS_DIR "/alone.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        QJsonObject state = root.value(QStringLiteral("state")).toObject();
        state.insert(QStringLiteral("crashReportingConsent"), consent);
        root.insert(QStringLiteral("state"), state);
        return QJsonDocument(root).toJson();
    }
    // Opening with WriteOnly truncates, so a second call for the same path replaces the scenario.
    // The file is closed on return, which puts the data on disk before a node is started with it.
    bool writeFile(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        L10n::install(*qApp);
    }

    void buildsEachModelOnceInOrder()
    {
        // The node comes first because its socket path has to be in the environment when the
        // application is built. Locals are destroyed in reverse, so the application goes before
        // the log and the node.
        NodeSimProcess node(QStringLiteral(TREVALO_SCENARIOS_DIR "/alone.json"));
        QVERIFY2(node.start(), node.errorOutput().constData());
        ScopedEnvironment endpoint("TREVALO_NODE_SOCKET", node.socketPath().toUtf8());

        QStringList log;
        TrevaloApp app(std::make_unique<RecordingAssembly>(log));
        // The order carries dependencies: the store precedes the models that take it, the approval
        // precedes the lock, the crash backend precedes its reporter, and the window comes after
        // everything it shows.
        const QStringList built{
            QStringLiteral("delegate"),
            QStringLiteral("store standard=1"),
            QStringLiteral("thisMac"),
            QStringLiteral("approval prompt=%1").arg(L10n::text(u"lock.prompt")),
            QStringLiteral("feedbackSender"),
            QStringLiteral("editor store=same settle=1000ms"),
            QStringLiteral("crossingPreview store=same throttle=50ms renewal=500ms"),
            QStringLiteral("onboarding store=same thisMac=1 grace=10000ms"),
            QStringLiteral("lock store=same approval=1"),
            QStringLiteral("crashBackend"),
            QStringLiteral("crashReporter release=1"),
            QStringLiteral("window 1"),
        };
        // Compares the first twelve entries only, since updates of the crash reporter may follow.
        // If a step were missing, the slice would be shifted or shorter and the comparison would
        // fail.
        QCOMPARE(log.mid(0, built.size()), built);
        QVERIFY(QApplication::quitOnLastWindowClosed());

        // Shown at once; the store is started afterwards, from the event loop.
        QVERIFY(app.window()->isVisible());
        // Control has not gone back to the event loop since the constructor, so a start entry here
        // would mean that the store was started during construction.
        QCOMPARE(matching(log, QStringLiteral("start")).size(), 0);
        QCOMPARE(app.store().link(), kit::NodeLink::idle);
        QTRY_COMPARE_WITH_TIMEOUT(matching(log, QStringLiteral("start")), QStringList{"start store=same"},
                                  10000);
        QTRY_COMPARE_WITH_TIMEOUT(app.store().link(), kit::NodeLink::connected, 20000);

        // Nothing is built a second time later on.
        QTest::qWait(200);
        // count() matches whole entries, arguments included. The wait before it gives delayed work
        // the chance to show up in the log.
        for (const QString& step : built)
            QCOMPARE(log.count(step), 1);
        QCOMPARE(matching(log, QStringLiteral("start")).size(), 1);
    }

    void feedbackFormCarriesTheVersion_data()
    {
        QTest::addColumn<QString>("applicationVersion");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << QStringLiteral("1.4.2") << QStringLiteral("1.4.2");
        // No made-up version: the form refuses to send without one.
        QTest::newRow("empty") << QString() << QString();
    }

    void feedbackFormCarriesTheVersion()
    {
        QFETCH(QString, applicationVersion);
        QFETCH(QString, expected);
        ScopedEnvironment endpoint("TREVALO_NODE_SOCKET",
                                   dir_.filePath(QStringLiteral("nobody.sock")).toUtf8());
        // The version is global to the process. It is restored before the comparison, because a
        // failing QCOMPARE returns at once and would leave the changed value to later tests. It
        // also means the form must have taken the version while the application was being built.
        const QString previous = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(applicationVersion);
        QStringList log;
        TrevaloApp app(std::make_unique<RecordingAssembly>(log));
        QCoreApplication::setApplicationVersion(previous);
        QCOMPARE(app.environment().feedback->appVersion(), expected);
    }

    // Identified as the entry does it, the application's feedback and crash reports carry this
    // build's version.
    void startUpGivesTheBuildsVersion()
    {
        ScopedEnvironment endpoint("TREVALO_NODE_SOCKET",
                                   dir_.filePath(QStringLiteral("nobody.sock")).toUtf8());
        const QString previous = QCoreApplication::applicationVersion();
        // Cleared first, so the version read below can only come from identifyApplication().
        QCoreApplication::setApplicationVersion(QString());
        Main::identifyApplication();
        const QString version = QCoreApplication::applicationVersion();
        TrevaloApp app;
        // The crash report options are read while the build's version is still set; after the
        // restore below they could pick up the earlier one.
        const std::optional<QString> release = CrashReportBackend().options().release;
        QCoreApplication::setApplicationVersion(previous);
        QCOMPARE(version, QStringLiteral(TREVALO_VERSION));
        QCOMPARE(app.environment().feedback->appVersion(), version);
        // Both sides are optionals, so a release that was never set fails instead of being read as
        // an empty string.
        QCOMPARE(release, std::optional(version));
    }

    void windowIsTheMainWindow()
    {
        ScopedEnvironment endpoint("TREVALO_NODE_SOCKET",
                                   dir_.filePath(QStringLiteral("nobody.sock")).toUtf8());
        QStringList log;
        TrevaloApp app(std::make_unique<RecordingAssembly>(log));
        QWidget* window = app.window();
        QVERIFY(qobject_cast<MainView*>(window) != nullptr);
        QCOMPARE(window->objectName(), QStringLiteral("main"));
        QCOMPARE(window->windowTitle(), L10n::text(u"app.name"));
        // If the text lookup returned nothing, both sides of the title comparison would be empty
        // and agree; this check rules that out.
        QVERIFY(!window->windowTitle().isEmpty());
        QCOMPARE(window->size(), QSize(911, 660));
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow());
    }

    // Once at start, then only when the consent itself changes.
    void crashReporterFollowsConsentOnly()
    {
        // The path stays the same throughout the test while the contents are rewritten later, so a
        // restarted node comes up with the new consent.
        const QString scenario = dir_.filePath(QStringLiteral("consent.json"));
        QVERIFY(writeFile(scenario, aloneWithConsent(QStringLiteral("allowed"))));
        NodeSimProcess node(scenario);
        QVERIFY2(node.start(), node.errorOutput().constData());
        ScopedEnvironment endpoint("TREVALO_NODE_SOCKET", node.socketPath().toUtf8());

        QStringList log;
        TrevaloApp app(std::make_unique<RecordingAssembly>(log));
        const QString updates = QStringLiteral("crashUpdate");
        // At first show: nothing known yet and not connected.
        QCOMPARE(matching(log, updates), QStringList{"crashUpdate consent=absent connected=0"});
        QTRY_COMPARE_WITH_TIMEOUT(matching(log, updates).size(), 2, 20000);
        // The prefix ends before the connected flag, so the test does not depend on whether the
        // consent or the link is reported first.
        QVERIFY2(matching(log, updates).at(1).startsWith(QStringLiteral("crashUpdate consent=allowed ")),
                 qPrintable(matching(log, updates).at(1)));
        QCOMPARE(app.crashReporter().running(), true);

        // The link drops and comes back with the same consent: no call.
        node.kill();
        // The loss has to be seen before the restart. Otherwise the wait for a connected link
        // could succeed on the old link and prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(app.store().link() != kit::NodeLink::connected, 20000);
        QVERIFY2(node.restart(), node.errorOutput().constData());
        QTRY_COMPARE_WITH_TIMEOUT(app.store().link(), kit::NodeLink::connected, 30000);
        // Gives an unwanted update time to arrive; without the pause the count of 2 could be
        // checked too early.
        QTest::qWait(300);
        QCOMPARE(matching(log, updates).size(), 2);

        // The node comes back with another consent: one call with it.
        QVERIFY(writeFile(scenario, aloneWithConsent(QStringLiteral("declined"))));
        node.kill();
        QTRY_VERIFY_WITH_TIMEOUT(app.store().link() != kit::NodeLink::connected, 20000);
        QVERIFY2(node.restart(), node.errorOutput().constData());
        QTRY_COMPARE_WITH_TIMEOUT(matching(log, updates).size(), 3, 30000);
        QVERIFY2(matching(log, updates).at(2).startsWith(QStringLiteral("crashUpdate consent=declined")),
                 qPrintable(matching(log, updates).at(2)));
        // The reporter ran after "allowed", so this shows that a later refusal stops it while the
        // application keeps running.
        QCOMPARE(app.crashReporter().running(), false);
        QTest::qWait(300);
        QCOMPARE(matching(log, updates).size(), 3);
    }

    void joinLinksGoToTheStoreInOrder()
    {
        ScopedEnvironment endpoint("TREVALO_NODE_SOCKET",
                                   dir_.filePath(QStringLiteral("nobody.sock")).toUtf8());
        QStringList log;
        TrevaloApp app(std::make_unique<RecordingAssembly>(log));
        const QUrl first(
            QStringLiteral("trevalo://join-request?id=1&requester=node-a&caption=Den&code=111111"));
        const QUrl second(
            QStringLiteral("trevalo://join-request?id=2&requester=node-b&caption=Hall&code=222222"));
        app.openURL(first);
        app.openURL(second);
        // The extra parentheses around the list keep the macro from taking the comma between the
        // two entries as an argument separator.
        QCOMPARE(
            matching(log, QStringLiteral("join")),
            (QStringList{"join store=same " + first.toString(), "join store=same " + second.toString()}));
        // Handed on unchanged: the store opened the later one.
        QVERIFY(app.store().openedJoinRequest().has_value());
        QCOMPARE(app.store().openedJoinRequest()->id, quint64(2));
        QCOMPARE(app.store().openedJoinRequest()->code, QStringLiteral("222222"));
    }

    // Last: the event loop ends when the window closes.
    void closingTheWindowQuits()
    {
        ScopedEnvironment endpoint("TREVALO_NODE_SOCKET",
                                   dir_.filePath(QStringLiteral("nobody.sock")).toUtf8());
        QStringList log;
        TrevaloApp app(std::make_unique<RecordingAssembly>(log));
        QWidget* window = app.window();
        // A zero timer fires only once exec() runs, so the close happens inside the event loop
        // that it is meant to end.
        QTimer::singleShot(0, window, [window] { window->close(); });
        // Ends a loop that never quits after 30 seconds. Its exit code 3 differs from the expected
        // 0, so the test fails instead of hanging.
        QTimer fallback;
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(3); });
        fallback.start(30000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }
};

// Supplies main() with an application object. The moc output is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
