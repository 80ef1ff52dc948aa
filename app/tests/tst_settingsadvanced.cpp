// The listen address and the uninstall of the Settings page, against the simulated node.
#include "AppTestRig.h"
#include "L10n.h"
#include "ScenarioBuilder.h"
#include "SessionLock/SessionLockViews.h"
#include "ui/StatusLine.h"
#include "ui/OptionRow.h"
#include "Settings/SettingsTab.h"
#include "TaskProbe.h"
#include "kit/Link/Protocol.h"
#include "ui/Spinner.h"

#include <QAccessible>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kit;
using namespace std::chrono_literals;
using namespace apptest;

namespace {

// A registered service that unregistering removes, or that refuses to go.
class RemovableService : public CountingService {
public:
    // The call is counted before the refusal can throw, so a refused attempt still reads as 1 in
    // unregistered while registered stays true. The "unregister fails" row of uninstallFailures
    // relies on that order.
    void unregisterService() override
    {
        ++unregistered;
        if (!refusal.isEmpty())
            throw RegistrationError(refusal);
        registered = false;
    }
    // The answer follows registered, so the service reports running until an unregistration
    // succeeds. A refused one leaves the status as it was.
    ServiceState status() override
    {
        ++asked;
        return registered ? ServiceState::running : ServiceState::notRegistered;
    }
    // The counter and the flag are atomic, so a test may read them while another thread changes
    // them. The refusal text has no such protection, which is why uninstallFailures assigns it
    // before open() hands the service to the rig.
    std::atomic<int> unregistered{0};
    std::atomic<bool> registered{true};
    QString refusal;  // set before the test starts
};

// Builds the demo scenario with the session lock set as asked and with per-command behaviour,
// keyed by command name. The optional edit receives the state and the whole root, so a test can
// change slices or add root entries such as a timeline.
QByteArray scenario(const QJsonObject& behaviour = {}, bool locked = false,
                    const std::function<void(QJsonObject& state, QJsonObject& root)>& edit = {})
{
    ScenarioBuilder builder = ScenarioBuilder::demo();
    builder.state(QStringLiteral("sessionLocked"), locked).requests(behaviour);
    if (edit) {
        // Qt's JSON objects are values: root and state are copies, and changing them does not
        // touch the builder. That is why the builder is made anew from root afterwards.
        QJsonObject root = builder.object();
        QJsonObject state = root.value(QStringLiteral("state")).toObject();
        edit(state, root);
        // The edited state is put back after the callback has run. A callback must therefore
        // change the state through its first argument, because a "state" entry it writes into root
        // itself is overwritten here.
        root.insert(QStringLiteral("state"), state);
        builder = ScenarioBuilder(root);
    }
    return builder.json();
}

}  // namespace

// Drives a real SettingsTab with mouse and keyboard events and checks three things: the widgets,
// the commands the simulated node received, and the calls made to the fake service. Each test
// starts its own rig and page through open(), and cleanup() takes them down again, so no test sees
// what another left behind.
class SettingsAdvancedTest : public QObject {
    Q_OBJECT

private:
    // Starts the rig and the simulated node, then shows the page. Anything a test wants to
    // replace, gated_ or the refusal in service_, has to be set before this call, because the rig
    // is given them here. The tests that wait for onboarding to appear pass a grace of 0ms; the
    // others keep 60 seconds. False means the scenario was not served or the window never showed,
    // so callers wrap it in QVERIFY.
    bool open(const QByteArray& scenarioJson, std::chrono::milliseconds grace = 60s)
    {
        rig_ = std::make_unique<AppRig>(grace);
        // Without a gate the rig keeps its own approval object, whose counter
        // applyFollowsTheTextWhileUnlocked reads to prove that nobody was asked.
        if (gated_)
            rig_->approval = gated_;
        rig_->service = service_;
        if (!rig_->serve(scenarioJson)) {
            qWarning("%s", rig_->simErrors().constData());
            return false;
        }
        // The page is built only after the node is being served, so tests can look at its contents
        // as soon as open() returns.
        page_ = std::make_unique<SettingsTab>(rig_->env);
        page_->resize(720, 900);
        page_->show();
        return QTest::qWaitForWindowExposed(page_.get());
    }

    // The widgets are looked up by object name on every call instead of being kept, so there is no
    // pointer to go stale when a test destroys the page. They need a live page_; sent() needs only
    // the rig and still works after page_.reset().
    QLineEdit* field() const { return namedChild<QLineEdit>(page_.get(), "listenAddress"); }
    QPushButton* apply() const { return namedChild<QPushButton>(page_.get(), "listenApply"); }
    QPushButton* uninstallButton() const { return namedChild<QPushButton>(page_.get(), "uninstallButton"); }
    // Returns the arguments of each received command of that name, so the size of the list is the
    // number of times it was sent.
    QList<QJsonObject> sent(const QString& command) const { return rig_->sim->argsOf(command); }

    // Opens the confirmation and presses one of its buttons.
    void answerAlert(const char* button)
    {
        // Polled rather than read once, because with a locked session the alert opens only after
        // the unlock has been granted.
        QTRY_VERIFY(page_->uninstallAlert());
        QMessageBox* alert = page_->uninstallAlert();
        QCOMPARE(alert->text(), L10n::text(u"settings.uninstall.confirm.title"));
        QCOMPARE(alert->informativeText(), L10n::text(u"settings.uninstall.confirm.message"));
        // The alert can exist before it is on screen, and a simulated click needs a visible button
        // to land on.
        QTRY_VERIFY(alert->isVisible());
        QTest::mouseClick(alert->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    // Null for tests that need no control over the unlock. When set, each request for approval
    // waits at the gate until the test releases it, which allows checks to be made while the
    // question is still open.
    std::shared_ptr<GatedApproval> gated_;
    // Shared with the rig, so the counters can still be read here after the page is gone.
    std::shared_ptr<RemovableService> service_ = std::make_shared<RemovableService>();
    // Declared before page_, and members are destroyed in reverse order, so the page goes before
    // the rig it was built on.
    std::unique_ptr<AppRig> rig_;
    std::unique_ptr<SettingsTab> page_;

private Q_SLOTS:
    // Runs before any data function, which matters because the expected texts in the _data tables
    // are themselves looked up through L10n.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void cleanup()
    {
        // A test that failed halfway may have left an approval waiting at the gate. Releasing far
        // more permits than a test uses lets it through before the rig is taken down.
        if (gated_)
            gated_->gate.release(100);
        page_.reset();
        rig_.reset();
        gated_.reset();
        // A fresh service puts the counter back to 0, registers it again and drops the refusal for
        // the next test or data row.
        service_ = std::make_shared<RemovableService>();
    }

    // The address appears in the caption only when the configurator reports one. A configurator
    // without the address and a missing configurator must both fall back to the same hint.
    void listenCaption_data()
    {
        QTest::addColumn<QString>("configurator");
        QTest::addColumn<QString>("caption");
        QTest::newRow("listening") << "listening"
                                   << L10n::format(u"settings.listen.current",
                                                   {QStringLiteral("0.0.0.0:24817")});
        QTest::newRow("not listening") << "quiet" << L10n::text(u"settings.listen.hint");
        QTest::newRow("no configurator") << "absent" << L10n::text(u"settings.listen.hint");
    }

    void listenCaption()
    {
        QFETCH(QString, configurator);
        QFETCH(QString, caption);
        QVERIFY(open(scenario({}, false, [&](QJsonObject& state, QJsonObject&) {
            QJsonObject slices = state.value(QStringLiteral("slices")).toObject();
            QJsonObject c = slices.value(QStringLiteral("configurator")).toObject();
            // This changes only the copy c. It reaches the scenario in the "quiet" row alone; the
            // "listening" row leaves the slices as they are, address included.
            c.remove(QStringLiteral("listeningAddress"));
            if (configurator == QLatin1String("absent"))
                slices.remove(QStringLiteral("configurator"));
            else if (configurator == QLatin1String("quiet"))
                slices.insert(QStringLiteral("configurator"), c);
            state.insert(QStringLiteral("slices"), slices);
        })));
        QCOMPARE(namedChild<ui::OptionRow>(page_.get(), "settings.listen.title")->caption(), caption);
    }

    void applyFollowsTheTextWhileUnlocked()
    {
        QVERIFY(open(scenario()));
        QCOMPARE(field()->text(), QStringLiteral("0.0.0.0:24817"));
        QCOMPARE(field()->placeholderText(), L10n::text(u"settings.listen.placeholder"));
        QVERIFY(field()->isEnabled());
        // The button is disabled because the text equals the configured address, so there is
        // nothing to apply.
        QVERIFY(!apply()->isEnabled());
        QTest::keyClick(field(), Qt::Key_Backspace);
        QVERIFY(apply()->isEnabled());
        QTest::keyClicks(field(), QStringLiteral("7"));
        QVERIFY(!apply()->isEnabled());
        field()->setText(QStringLiteral("127.0.0.1:5000"));
        QTest::mouseClick(apply(), Qt::LeftButton);
        QTRY_COMPARE(sent(protocol::commands::setListenAddress).size(), 1);
        QCOMPARE(sent(protocol::commands::setListenAddress).constFirst(),
                 (QJsonObject{{QStringLiteral("address"), QStringLiteral("127.0.0.1:5000")}}));
        // The node takes it: the caption follows, and the text equals the configuration again.
        QTRY_COMPARE(namedChild<ui::OptionRow>(page_.get(), "settings.listen.title")->caption(),
                     L10n::format(u"settings.listen.current", {QStringLiteral("127.0.0.1:5000")}));
        QVERIFY(!apply()->isEnabled());
        // The session was unlocked throughout, so applying must not have asked for approval.
        QCOMPARE(rig_->approval->asked.load(), 0);
    }

    void lockedSessionAsksBeforeSending()
    {
        gated_ = std::make_shared<GatedApproval>();
        QVERIFY(open(scenario({}, true)));
        QVERIFY(!field()->isEnabled());
        // Enabled although the text equals the configured address: the unlock comes first.
        QVERIFY(apply()->isEnabled());
        QTest::mouseClick(apply(), Qt::LeftButton);
        QTRY_COMPARE(gated_->asked.load(), 1);
        // Time for a command sent too early to arrive. Without the wait, the count of 0 below
        // could pass simply because the node had not seen it yet.
        QTest::qWait(100);
        QCOMPARE(sent(protocol::commands::setListenAddress).size(), 0);
        gated_->gate.release();
        QTRY_COMPARE(sent(protocol::commands::setListenAddress).size(), 1);
        // The field could not be edited while locked, so what goes out after the unlock is the
        // configured address itself.
        QCOMPARE(sent(protocol::commands::setListenAddress).constFirst(),
                 (QJsonObject{{QStringLiteral("address"), QStringLiteral("0.0.0.0:24817")}}));
        QTRY_VERIFY(field()->isEnabled());
        QVERIFY(!apply()->isEnabled());
    }

    void returnAppliesAnUnchangedText()
    {
        QVERIFY(open(scenario()));
        QVERIFY(!apply()->isEnabled());
        // Return in the field sends even though the Apply button is disabled for the same text, so
        // the two ways of applying do not share that condition.
        QTest::keyClick(field(), Qt::Key_Return);
        QTRY_COMPARE(sent(protocol::commands::setListenAddress).size(), 1);
        QVERIFY(!page_->failure());
    }

    void textIsSentAsTypedAndRefusedAsInvalid()
    {
        QVERIFY(open(scenario()));
        // The spaces around the address matter: they must reach the node untrimmed. The node then
        // refuses the address, and the configuration keeps the old one.
        const QString typed = QStringLiteral(" 10.0.0.9:5000 ");
        field()->setText(typed);
        QTest::mouseClick(apply(), Qt::LeftButton);
        QTRY_VERIFY(page_->failure());
        QCOMPARE(*page_->failure(), L10n::text(u"settings.listen.invalid"));
        QCOMPARE(sent(protocol::commands::setListenAddress).constFirst(),
                 (QJsonObject{{QStringLiteral("address"), typed}}));
        // Nothing the user typed is lost.
        QCOMPARE(field()->text(), typed);
        QCOMPARE(rig_->store->slices().config->listenAddress, QStringLiteral("0.0.0.0:24817"));
    }

    // Applied at the bottom of a page scrolled down: the failure shows where the user looks,
    // and what they pointed at stays where it was.
    void failureAtTheBottomIsInView()
    {
        QVERIFY(open(scenario()));
        // The lower height makes the content taller than the viewport. Without a scroll range the
        // failure would be in view anyway and the test would prove nothing.
        page_->resize(720, 520);
        auto* scroll = namedChild<QScrollArea>(page_.get(), "settingsScroll");
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTRY_VERIFY(field()->isEnabled());
        field()->setText(QStringLiteral(" 10.0.0.9:5000 "));
        // Pending layout work is done now, so that the position measured next is the settled one
        // and a later difference can only come from the failure line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Measured relative to the page, not to the scrolled content. The line may push the
        // content down as long as the scroll position makes up for it and the button stays put on
        // screen.
        const QPoint applyAt = apply()->mapTo(page_.get(), QPoint());
        QTest::mouseClick(apply(), Qt::LeftButton);
        QTRY_VERIFY(page_->failure());
        auto* line = namedChild<ui::StatusLine>(page_.get(), "settingsFailure");
        QTRY_VERIFY(line->isVisible());
        QCOMPARE(line->text(), L10n::text(u"settings.listen.invalid"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The line's rectangle in viewport coordinates. It must lie wholly inside the visible
        // area, so a line that is cut off at an edge fails too.
        const QRect inViewport(line->mapTo(scroll->viewport(), QPoint()), line->size());
        QVERIFY2(scroll->viewport()->rect().contains(inViewport),
                 qPrintable(QStringLiteral("line at %1,%2").arg(inViewport.y()).arg(inViewport.bottom())));
        QCOMPARE(apply()->mapTo(page_.get(), QPoint()), applyAt);
        // Under the row it belongs to.
        auto* row = namedChild<ui::OptionRow>(page_.get(), "settings.listen.title");
        QVERIFY(line->mapTo(page_.get(), QPoint()).y()
                >= row->mapTo(page_.get(), QPoint(0, row->height())).y());
        QVERIFY(page_->grab().save(
            QStringLiteral(TREVALO_BINARY_DIR "/screenshots/settings-failure-in-view.png")));

        // Applying again clears the line before sending; the button stays under the pointer.
        QTest::mouseClick(apply(), Qt::LeftButton);
        QCOMPARE(apply()->mapTo(page_.get(), QPoint()), applyAt);
    }

    void typingSurvivesPushesButNotANewAddress()
    {
        QVERIFY(open(scenario()));
        field()->setText(QStringLiteral("10.0.0.9:1"));
        // A second store acts as another client of the same simulated node. Its changes reach the
        // page as pushes, not as answers to commands the page sent itself.
        NodeStore other(ReconnectPolicy::standard());
        other.start();
        QTRY_COMPARE(other.link(), NodeLink::connected);
        // A push that changes the configuration but not its address keeps what was typed.
        auto discovery = probe(other.perform(IPCRequest::setDiscovery(false)));
        QTRY_VERIFY(discovery->done);
        // Waits for the push to reach the page's own store. The other client having its answer
        // does not yet mean that this page has seen the change.
        QTRY_VERIFY(!rig_->store->slices().config->discovery);
        QCOMPARE(field()->text(), QStringLiteral("10.0.0.9:1"));
        auto zarp = probe(other.setZarpSettings(
            ZarpSettingsChange{std::nullopt, false, std::nullopt, std::nullopt, std::nullopt}));
        QTRY_VERIFY(zarp->done);
        QCOMPARE(field()->text(), QStringLiteral("10.0.0.9:1"));
        // A new configured address replaces it.
        auto address = probe(other.setListenAddress(QStringLiteral(":6000")));
        QTRY_VERIFY(address->done);
        QTRY_COMPARE(field()->text(), QStringLiteral(":6000"));
        QVERIFY(!apply()->isEnabled());
    }

    void configGoingAndComing()
    {
        QVERIFY(open(scenario({}, false, [](QJsonObject& state, QJsonObject& root) {
            const QJsonObject config =
                state.value(QStringLiteral("slices")).toObject().value(QStringLiteral("config")).toObject();
            const auto step = [](int at, const QJsonValue& config) {
                return QJsonObject{{QStringLiteral("atMs"), at},
                                   {QStringLiteral("state"),
                                    QJsonObject{{QStringLiteral("slices"),
                                                 QJsonObject{{QStringLiteral("config"), config}}}}}};
            };
            root.insert(QStringLiteral("timeline"),
                        QJsonArray{step(400, QJsonValue::Null), step(900, config)});
        })));
        field()->setText(QStringLiteral("typed"));
        QTRY_VERIFY(!rig_->store->slices().config);
        QCOMPARE(field()->text(), QString());
        QVERIFY(!namedChild<QWidget>(page_.get(), "listenControl")->isEnabled());
        QTest::keyClicks(field(), QStringLiteral("again"));
        QTRY_VERIFY(rig_->store->slices().config);
        QCOMPARE(field()->text(), QStringLiteral("0.0.0.0:24817"));
    }

    void disconnectedDisablesTheRow()
    {
        QVERIFY(open(scenario()));
        rig_->sim->kill();
        QTRY_VERIFY(rig_->store->link() != NodeLink::connected);
        QVERIFY(!field()->isEnabled());
        QVERIFY(!apply()->isEnabled());
        // The lock glyph is checked on its own, since it is part of the control and must be greyed
        // out along with the field and the button.
        QVERIFY(!namedChild<QWidget>(page_.get(), "listenControl")->findChild<LockGlyph*>()->isEnabled());
        QVERIFY(!uninstallButton()->isEnabled());
    }

    void nodeDyingMidApply()
    {
        // The answer is held back for 3 seconds, so the node can be killed after it received the
        // command but before it replied. The page must report that as a failure and keep the typed
        // address for another attempt.
        QVERIFY(
            open(scenario({{protocol::commands::setListenAddress, ScenarioBuilder::answeredAfter(3000)}})));
        field()->setText(QStringLiteral("127.0.0.1:7000"));
        QTest::mouseClick(apply(), Qt::LeftButton);
        QTRY_COMPARE(sent(protocol::commands::setListenAddress).size(), 1);
        rig_->sim->kill();
        QTRY_VERIFY(page_->failure());
        QCOMPARE(*page_->failure(), L10n::text(u"error.command.unexpected"));
        QCOMPARE(field()->text(), QStringLiteral("127.0.0.1:7000"));
    }

    void pageDestroyedDuringAnApply()
    {
        QVERIFY(
            open(scenario({{protocol::commands::setListenAddress, ScenarioBuilder::answeredAfter(300)}})));
        field()->setText(QStringLiteral("127.0.0.1:7000"));
        QTest::mouseClick(apply(), Qt::LeftButton);
        QTRY_COMPARE(sent(protocol::commands::setListenAddress).size(), 1);
        // The page goes away while the answer is still 300 ms off. The store belongs to the rig,
        // so it must still take in the new address without the page.
        page_.reset();
        QTRY_COMPARE(rig_->store->slices().config->listenAddress, QStringLiteral("127.0.0.1:7000"));
    }

    void uninstallRemovesAndBringsOnboardingBack()
    {
        QVERIFY(open(scenario({{protocol::commands::removeNode, ScenarioBuilder::answeredAfter(300)}}), 0ms));
        QVERIFY(!rig_->onboarding->presented());
        QCOMPARE(uninstallButton()->text(), L10n::text(u"settings.uninstall.button"));
        QTest::mouseClick(uninstallButton(), Qt::LeftButton);
        answerAlert("confirmButton");
        // With an unlocked session the removal begins within the click, so this needs no polling.
        // The delayed answer keeps the state in place long enough to see the spinner standing
        // where the button was.
        QVERIFY(page_->isUninstalling());
        QVERIFY(shownInWindow(namedChild<ui::Spinner>(page_.get(), "uninstallSpinner")));
        QVERIFY(!shownInWindow(uninstallButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!page_->isUninstalling(), 10000);
        QCOMPARE(sent(protocol::commands::removeNode).size(), 1);
        QCOMPARE(service_->unregistered.load(), 1);
        QVERIFY(!page_->failure());
        QTRY_VERIFY_WITH_TIMEOUT(rig_->onboarding->presented(), 10000);
        QVERIFY(shownInWindow(uninstallButton()));
    }

    void uninstallFailures_data()
    {
        QTest::addColumn<QJsonObject>("removal");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("text");
        // Tells how far the uninstall got. The node is asked first and the service is unregistered
        // only after it agreed, so a refusing or dying node leaves 0, while a service that refuses
        // was called once and gives 1.
        QTest::addColumn<int>("unregistered");
        const IPCFailure busy{QStringLiteral("busy"), QStringLiteral("sharing is running")};
        QTest::newRow("node refuses") << ScenarioBuilder::failingWith(busy) << QString()
                                      << L10n::removalFailure(NodeRemovalError::ipc(busy)) << 0;
        QTest::newRow("unregister fails")
            << QJsonObject() << QStringLiteral("Unit trevalo-node.service is masked.")
            << L10n::format(u"settings.uninstall.error.unregister",
                            {QStringLiteral("Unit trevalo-node.service is masked.")})
            << 1;
        QTest::newRow("node dies") << ScenarioBuilder::dropping() << QString()
                                   << L10n::text(u"error.command.unexpected") << 0;
    }

    void uninstallFailures()
    {
        QFETCH(QJsonObject, removal);
        QFETCH(QString, refusal);
        QFETCH(QString, text);
        QFETCH(int, unregistered);
        service_->refusal = refusal;
        // An empty removal object means the node answers in its usual way, so no entry is made for
        // the command at all.
        QVERIFY(open(scenario(removal.isEmpty() ? QJsonObject()
                                                : QJsonObject{{protocol::commands::removeNode, removal}})));
        QTest::mouseClick(uninstallButton(), Qt::LeftButton);
        answerAlert("confirmButton");
        QTRY_VERIFY_WITH_TIMEOUT(page_->failure(), 10000);
        QCOMPARE(*page_->failure(), text);
        QVERIFY(!page_->isUninstalling());
        QVERIFY(shownInWindow(uninstallButton()));
        QVERIFY(!shownInWindow(namedChild<ui::Spinner>(page_.get(), "uninstallSpinner")));
        QCOMPARE(service_->unregistered.load(), unregistered);
    }

    void cancellingTheAlertSendsNothing()
    {
        QVERIFY(open(scenario()));
        QTest::mouseClick(uninstallButton(), Qt::LeftButton);
        answerAlert("cancelButton");
        QTRY_VERIFY(!page_->uninstallAlert());
        // Gives a removal that was wrongly started time to reach the node before the count is
        // taken.
        QTest::qWait(100);
        QCOMPARE(sent(protocol::commands::removeNode).size(), 0);
        QVERIFY(!page_->isUninstalling());
    }

    void aSecondConfirmationDuringTheRemovalDoesNothing()
    {
        gated_ = std::make_shared<GatedApproval>();
        // The session starts locked, and the removal is answered only after 1.5 seconds, so that
        // it is still running when the second confirmation is pressed.
        QVERIFY(
            open(scenario({{protocol::commands::removeNode, ScenarioBuilder::answeredAfter(1500)}}, true)));
        QTest::mouseClick(uninstallButton(), Qt::LeftButton);
        QTRY_COMPARE(gated_->asked.load(), 1);
        gated_->gate.release();
        QTRY_VERIFY(page_->uninstallAlert() && page_->uninstallAlert()->isVisible());
        // The session is locked again before the confirmation goes through the lock.
        auto relock = probe(rig_->store->lockSession());
        QTRY_VERIFY(relock->done);
        QTRY_VERIFY(rig_->lock->isLocked());
        answerAlert("confirmButton");
        QTRY_COMPARE(gated_->asked.load(), 2);
        // Meanwhile Uninstall is pressed again; it waits for the same unlock.
        QVERIFY(!page_->isUninstalling());
        QTest::mouseClick(uninstallButton(), Qt::LeftButton);
        // One permit serves both the confirmed removal and the second press, as they wait for the
        // same unlock. The count of approvals therefore still stands at 2 at the end.
        gated_->gate.release();
        QTRY_VERIFY(page_->isUninstalling());
        // The second press opened the confirmation again; confirming it now does nothing.
        answerAlert("confirmButton");
        QTRY_VERIFY_WITH_TIMEOUT(!page_->isUninstalling(), 10000);
        // A second removal would show up only after the first has ended, so the counts are taken a
        // little later.
        QTest::qWait(200);
        QCOMPARE(sent(protocol::commands::removeNode).size(), 1);
        QCOMPARE(service_->unregistered.load(), 1);
        QCOMPARE(gated_->asked.load(), 2);
    }

    void pageDestroyedDuringTheUninstall()
    {
        QVERIFY(open(scenario({{protocol::commands::removeNode, ScenarioBuilder::answeredAfter(300)}}), 0ms));
        QTest::mouseClick(uninstallButton(), Qt::LeftButton);
        answerAlert("confirmButton");
        QVERIFY(page_->isUninstalling());
        page_.reset();
        // The removal goes on to its end, and onboarding still learns of it.
        QTRY_COMPARE_WITH_TIMEOUT(service_->unregistered.load(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(rig_->onboarding->presented(), 10000);
    }

    void uninstallInTheAccessibilityTree()
    {
        QVERIFY(open(scenario()));
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(uninstallButton());
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), L10n::text(u"settings.uninstall.button"));
        // Pressed through the accessibility interface, as a screen reader would do it, the button
        // must open the same alert as a mouse click.
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(page_->uninstallAlert());
        // The local variable hides the method of the same name, hence the explicit this. The field
        // has no label of its own text, so its accessible name has to be the title of the row.
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(this->field());
        QCOMPARE(field->role(), QAccessible::EditableText);
        QCOMPARE(field->text(QAccessible::Name), L10n::text(u"settings.listen.title"));
        QCOMPARE(QAccessible::queryAccessibleInterface(apply())->text(QAccessible::Name),
                 L10n::text(u"settings.listen.apply"));
    }
};

QTEST_MAIN(SettingsAdvancedTest)
#include "tst_settingsadvanced.moc"
