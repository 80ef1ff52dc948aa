// The Settings page's frame and its seven switches, as real widgets against the simulated
// node, which records what each change sent.
#include "AppTestRig.h"
#include "Screenshots.h"
#include "ui/StatusLine.h"
#include "Appearance.h"
#include "L10n.h"
#include "ScenarioBuilder.h"
#include "ui/OptionRow.h"
#include "Settings/SettingsTab.h"
#include "StatusCard/StatusColors.h"
#include "TaskProbe.h"
#include "kit/Link/Protocol.h"
#include "ui/Switch.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kit;
using namespace std::chrono_literals;
using namespace apptest;

namespace {

// A row's switch is named after the row's title key: "settings.moving.cornerDrift" gives
// "settings.moving.cornerDrift.switch".
QString sw(const char* titleKey) { return QString::fromLatin1(titleKey) + QStringLiteral(".switch"); }

// Returns null when the page has no such switch. A test that walks a table of rows can check for
// that and name the row in its message.
ui::Switch* switchOf(const QWidget* page, const char* titleKey)
{
    return page->findChild<ui::Switch*>(sw(titleKey));
}

// Takes the object by value and returns the changed copy, so calls can be nested and the caller's
// own object stays as it was. An existing key is overwritten.
QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object.insert(key, value);
    return object;
}

// The demo with some of its slices edited and some request behaviours.
QByteArray scenario(const std::function<void(QJsonObject& slices)>& editSlices,
                    const QJsonObject& behaviour = {}, bool locked = false)
{
    // Builds on the demo so that a test states only what differs from it: edited slices, the
    // locked session, or how the node treats particular commands.
    return ScenarioBuilder::demo()
        .editState([&](QJsonObject& state) {
            // QJsonObject hands out copies, so the edited slices have to be put back into the
            // state below; without that the edit would be lost.
            QJsonObject slices = state.value(QStringLiteral("slices")).toObject();
            // Tests that change only behaviours pass an empty function, and calling one would
            // throw.
            if (editSlices)
                editSlices(slices);
            state.insert(QStringLiteral("slices"), slices);
        })
        .state(QStringLiteral("sessionLocked"), locked)
        .requests(behaviour)
        .json();
}

// Limits a behaviour to the first n requests; later ones are answered in the normal way. A failing
// behaviour with n = 1 refuses the first change and lets the second through.
QJsonObject times(QJsonObject behaviour, int n)
{
    return with(std::move(behaviour), QStringLiteral("times"), n);
}

}  // namespace

// Clicks the page's switches and follows each change from the click to the simulated node and back
// through the store. The rule behind most tests is that a switch shows what the node last
// reported, not what was clicked, so a refused, late or lost change leaves it where it was. Tests
// of protected switches set gated_ before open(), which hands it to the rig; the unlock then waits
// until the test opens the gate. cleanup() undoes all of this, even after a failed check.
class SettingsTabTest : public QObject {
    Q_OBJECT

private:
    // The page against a node serving `scenarioJson`, shown.
    bool open(const QByteArray& scenarioJson)
    {
        rig_ = std::make_unique<AppRig>();
        // Replaced before the node is served and the page is made, so the first unlock already
        // goes through the gate. Without gated_ the rig keeps its own approval.
        if (gated_)
            rig_->approval = gated_;
        if (!rig_->serve(scenarioJson)) {
            qWarning("%s", rig_->simErrors().constData());
            return false;
        }
        page_ = std::make_unique<SettingsTab>(rig_->env);
        page_->resize(720, 900);
        page_->show();
        return QTest::qWaitForWindowExposed(page_.get());
    }

    // The arguments of each such request the simulator received, oldest first and from whichever
    // client sent it.
    QList<QJsonObject> sent(const QString& command) const { return rig_->sim->argsOf(command); }

    // The application's palette as it was at the start, put back after each test because showing
    // the dark appearance changes it for the whole process.
    QPalette palette_;
    // Shared with the rig so that a test can count the questions and open the gate while the rig
    // is using it. Null in tests that need no unlock.
    std::shared_ptr<GatedApproval> gated_;
    std::unique_ptr<AppRig> rig_;
    std::unique_ptr<SettingsTab> page_;

private Q_SLOTS:
    void initTestCase()
    {
        L10n::install(*QCoreApplication::instance());
        palette_ = QApplication::palette();
    }

    void cleanup()
    {
        QApplication::setPalette(palette_);
        // A test that failed midway may leave an unlock waiting at the gate. Opening it generously
        // lets the waiter finish before the page and the rig are taken down.
        if (gated_)
            gated_->gate.release(100);
        page_.reset();
        rig_.reset();
        gated_.reset();
    }

    // Checks the page's outline in reading order: section titles, the scope caption of each
    // section, and the vertical order of the rows. The lists are compared in order, so swapping
    // two sections fails as surely as losing one.
    void sectionsAndCaptions()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        QStringList titles;
        for (const QLabel* label : page_->findChildren<QLabel*>(QStringLiteral("sectionTitle")))
            titles << label->text();
        QCOMPARE(titles, (QStringList{
                             L10n::text(u"settings.moving.title"), L10n::text(u"settings.experimental.title"),
                             L10n::text(u"settings.clipboard.title"), L10n::text(u"settings.keyboard.title"),
                             L10n::text(u"settings.advanced.title")}));
        QStringList scopes;
        for (const QLabel* label : page_->findChildren<QLabel*>(QStringLiteral("scopeCaption")))
            scopes << label->text();
        const QString group = L10n::text(u"settings.scope.group");
        const QString thisComputer = L10n::text(u"settings.scope.thisMac");
        // One caption for each of the five sections: the first three apply to the whole group,
        // keyboard and advanced to this computer alone.
        QCOMPARE(scopes, (QStringList{group, group, group, thisComputer, thisComputer}));

        // Each row's caption is its hint; the title is a heading for assistive technology.
        auto* drift = namedChild<ui::OptionRow>(page_.get(), "settings.moving.cornerDrift");
        QCOMPARE(drift->title(), L10n::text(u"settings.moving.cornerDrift"));
        QCOMPARE(drift->caption(), L10n::text(u"settings.moving.cornerDrift.hint"));
        QAccessibleInterface* title =
            QAccessible::queryAccessibleInterface(namedChild<QLabel>(page_.get(), "settingsTitle"));
        QCOMPARE(title->role(), QAccessible::Heading);
        QCOMPARE(title->text(QAccessible::Name), L10n::text(u"tabs.settings"));

        // Rows in the order of their sections, the way a person reads down the page.
        const auto top = [this](const char* name) {
            const QWidget* row = page_->findChild<QWidget*>(QString::fromLatin1(name));
            return row->mapTo(page_.get(), QPoint()).y();
        };
        const char* order[] = {"settings.moving.speed",
                               "settings.moving.systemTransitions",
                               "settings.moving.cornerDrift",
                               "settings.experimental.cornerTilt",
                               "settings.experimental.physicalGlimmetSize",
                               "settings.clipboard.share",
                               "settings.clipboard.concealed",
                               "settings.keyboard.layoutToggle",
                               "settings.advanced.discovery",
                               "settings.crashReporting.title",
                               "settings.listen.title",
                               "settings.uninstall.title"};
        // Starts at 1 because each row is compared with the one before it; on failure the message
        // names the row that should have been lower.
        for (std::size_t i = 1; i < std::size(order); ++i)
            QVERIFY2(top(order[i - 1]) < top(order[i]), order[i]);
    }

    // The widths lie above, at and below the point where the column reaches its full 660: 660 plus
    // two margins of 24 is 708, and a scroll bar of 16 makes 724.
    void columnStaysCentred_data()
    {
        QTest::addColumn<int>("pageWidth");
        QTest::newRow("wide") << 1200;
        QTest::newRow("exactly enough") << 724;  // 660, the margins and the scroll bar
        QTest::newRow("narrow") << 600;
    }

    void columnStaysCentred()
    {
        QFETCH(int, pageWidth);
        QVERIFY(open(ScenarioBuilder::demo().json()));
        page_->resize(pageWidth, 700);
        const QWidget* column = namedChild<QWidget>(page_.get(), "settingsColumn");
        const QWidget* viewport = namedChild<QScrollArea>(page_.get(), "settingsScroll")->viewport();
        // What the column may use once a margin of 24 is kept on both sides. The viewport already
        // excludes the scroll bar.
        const int room = viewport->width() - 2 * 24;
        // The column fills the room up to 660 and then stops growing. The layout follows the
        // resize through the event loop, hence the wait.
        QTRY_COMPARE(column->width(), std::min(660, room));
        const int left = column->mapTo(viewport, QPoint()).x();
        const int right = viewport->width() - left - column->width();
        // An odd number of spare pixels cannot be split evenly, so a small difference between the
        // sides is allowed.
        QVERIFY2(std::abs(left - right) <= 2, qPrintable(QStringLiteral("%1 / %2").arg(left).arg(right)));
    }

    // Colours set on labels must change with the appearance, not stay as they were when the page
    // was made. The page opens before the switch to dark so that existing widgets have to be
    // updated.
    void textsFollowTheAppearance()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        apptest::showAppearance(true);
        // The change reaches the widgets through the event loop.
        QTRY_VERIFY(Appearance::isDark(page_.get()));
        // The label has the error colour even though nothing has failed, so a failure appearing
        // later is readable at once.
        QTRY_COMPARE(namedChild<QLabel>(page_.get(), "speedFailure")->palette().color(QPalette::WindowText),
                     StatusColors::error().dark);
        const QColor secondary = Appearance::secondary(page_.get());
        QCOMPARE(namedChild<QLabel>(page_.get(), "scopeCaption")->palette().color(QPalette::WindowText),
                 secondary);
        QCOMPARE(namedChild<QLabel>(page_.get(), "speedSlow")->palette().color(QPalette::WindowText),
                 secondary);
        QCOMPARE(namedChild<ui::OptionRow>(page_.get(), "settings.moving.cornerDrift")
                     ->captionLabel()
                     ->palette()
                     .color(QPalette::WindowText),
                 secondary);
    }

    // Sharing is turned off and the concealed choice on in the served settings, which separates a
    // switch's value from whether it can be used: the concealed switch is on and disabled at the
    // same time.
    void switchesShowTheReportedValues()
    {
        QVERIFY(open(scenario([](QJsonObject& slices) {
            QJsonObject settings = slices.value(QStringLiteral("settings")).toObject();
            settings.insert(QStringLiteral("relay"), false);
            settings.insert(QStringLiteral("relayConcealed"), true);
            slices.insert(QStringLiteral("settings"), settings);
        })));
        const struct {
            const char* row;
            bool on;
            bool enabled;
        } expected[] = {
            {"settings.moving.systemTransitions", true, true},
            {"settings.moving.cornerDrift", true, true},
            {"settings.experimental.cornerTilt", false, true},
            {"settings.experimental.physicalGlimmetSize", false, true},
            {"settings.clipboard.share", false, true},
            // Sharing is off: the stored concealed choice shows, but cannot be changed.
            {"settings.clipboard.concealed", true, false},
            {"settings.advanced.discovery", true, true},
        };
        // The row's name goes into the message only when the switch is missing, which also guards
        // the two comparisons that follow.
        for (const auto& row : expected) {
            ui::Switch* toggle = switchOf(page_.get(), row.row);
            QVERIFY2(toggle, row.row);
            QCOMPARE(toggle->value(), row.on);
            QCOMPARE(toggle->isEnabled(), row.enabled);
        }
    }

    // Without the settings slice the switches that depend on it show off and are disabled, rather
    // than showing a guess. Discovery does not depend on it, and the click proves that it still
    // works all the way to the node and back.
    void absentSettingsBlock()
    {
        QVERIFY(open(scenario([](QJsonObject& slices) { slices.remove(QStringLiteral("settings")); })));
        for (const char* row :
             {"settings.moving.systemTransitions", "settings.moving.cornerDrift",
              "settings.experimental.cornerTilt", "settings.experimental.physicalGlimmetSize",
              "settings.clipboard.share", "settings.clipboard.concealed"}) {
            QVERIFY2(!switchOf(page_.get(), row)->value(), row);
            QVERIFY2(!switchOf(page_.get(), row)->isEnabled(), row);
        }
        QVERIFY(!namedChild<QWidget>(page_.get(), "speedControl")->isEnabled());
        // Discovery belongs to the node's configuration, which is there.
        ui::Switch* discovery = switchOf(page_.get(), "settings.advanced.discovery");
        QVERIFY(discovery->value());
        QVERIFY(discovery->isEnabled());
        QTest::mouseClick(discovery, Qt::LeftButton);
        QTRY_VERIFY(!discovery->value());
        QCOMPARE(sent(protocol::commands::setZarpSettings).size(), 0);
    }

    // The reverse case: with the configuration gone, discovery and crash reporting are disabled,
    // while a switch fed by the settings slice stays usable. The crash-reporting row remains
    // visible, so the page does not change shape.
    void absentConfig()
    {
        QVERIFY(open(scenario([](QJsonObject& slices) { slices.remove(QStringLiteral("config")); })));
        ui::Switch* discovery = switchOf(page_.get(), "settings.advanced.discovery");
        QVERIFY(!discovery->value());
        QVERIFY(!discovery->isEnabled());
        QVERIFY(switchOf(page_.get(), "settings.crashReporting.title")->isVisibleTo(page_.get()));
        QVERIFY(!switchOf(page_.get(), "settings.crashReporting.title")->isEnabled());
        QVERIFY(switchOf(page_.get(), "settings.moving.cornerDrift")->isEnabled());
    }

    // Losing the link differs from a slice being absent: the switches are disabled but still on,
    // as the node last reported them. The three rows are all on in the demo, so falling back to
    // off would be noticed.
    void disconnectedKeepsTheLastValues()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        rig_->sim->kill();
        QTRY_VERIFY(rig_->store->link() != NodeLink::connected);
        for (const char* row :
             {"settings.moving.cornerDrift", "settings.clipboard.share", "settings.advanced.discovery"}) {
            QVERIFY2(!switchOf(page_.get(), row)->isEnabled(), row);
            QVERIFY2(switchOf(page_.get(), row)->value(), row);
        }
    }

    // One row for each of the seven switches. The value is the opposite of what the demo has,
    // since a click asks for the other state: cornerDrift is on and sends false, cornerTilt is off
    // and sends true.
    void aFlipSendsOneField_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QJsonObject>("args");
        // The title key serves as the row's tag and as its first column; the arguments are an
        // object with the single field the switch is for.
        const auto row = [](const char* title, const QString& command, const char* field, bool value) {
            QTest::newRow(title) << QString::fromLatin1(title) << command
                                 << QJsonObject{{QString::fromLatin1(field), value}};
        };
        row("settings.moving.systemTransitions", protocol::commands::setZarpSettings, "systemTransitions",
            false);
        row("settings.moving.cornerDrift", protocol::commands::setZarpSettings, "cornerDrift", false);
        row("settings.experimental.cornerTilt", protocol::commands::setZarpSettings, "cornerTilt", true);
        row("settings.experimental.physicalGlimmetSize", protocol::commands::setZarpSettings,
            "physicalGlimmetSize", true);
        row("settings.clipboard.share", protocol::commands::setClipboardSharing, "relay", false);
        row("settings.clipboard.concealed", protocol::commands::setClipboardSharing, "relayConcealed", true);
        row("settings.advanced.discovery", QStringLiteral("setDiscovery"), "enabled", false);
    }

    // A click sends exactly one request with exactly one field. Sending the other settings along
    // would overwrite a change made elsewhere in the meantime.
    void aFlipSendsOneField()
    {
        QFETCH(QString, row);
        QFETCH(QString, command);
        QFETCH(QJsonObject, args);
        // The reply comes late, so the switch is seen waiting for the node.
        QVERIFY(open(scenario({}, {{command, times(ScenarioBuilder::answeredAfter(300), 1)}})));
        ui::Switch* toggle = page_->findChild<ui::Switch*>(row + QStringLiteral(".switch"));
        // Read from the switch instead of the table, so the same checks work for switches that
        // start on and those that start off.
        const bool before = toggle->value();
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_COMPARE(sent(command).size(), 1);
        QCOMPARE(sent(command).constFirst(), args);
        // It moves only once the node reports the new value.
        QCOMPARE(toggle->value(), before);
        QTRY_COMPARE(toggle->value(), !before);
        QVERIFY(!page_->failure());
    }

    // The expected texts can be built here because QtTest runs initTestCase, which installs the
    // translations, before it asks for a test's data.
    void refusedChangeKeepsTheSwitch_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("node failure") << "busy" << L10n::ipcFailure({QStringLiteral("busy"), {}});
        QTest::newRow("settings gone")
            << "settings_unavailable" << L10n::ipcFailure({QStringLiteral("settings_unavailable"), {}});
    }

    // A refusal leaves the switch on, as the node still has it, and writes the translated reason
    // to the page's failure line. The value from failure() and the visible label are checked
    // separately, since one could be right without the other.
    void refusedChangeKeepsTheSwitch()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QVERIFY(open(
            scenario({}, {{protocol::commands::setZarpSettings, ScenarioBuilder::failingWith({code, {}})}})));
        ui::Switch* drift = switchOf(page_.get(), "settings.moving.cornerDrift");
        QTest::mouseClick(drift, Qt::LeftButton);
        QTRY_VERIFY(page_->failure());
        QCOMPARE(*page_->failure(), text);
        QVERIFY(drift->value());
        auto* line = namedChild<ui::StatusLine>(page_.get(), "settingsFailure");
        QVERIFY(shownInWindow(line));
        QCOMPARE(line->text(), text);
        // The next change clears the line before it is sent.
        QTest::mouseClick(switchOf(page_.get(), "settings.advanced.discovery"), Qt::LeftButton);
        // Checked without waiting: the line has to be gone by the time the click returns, not when
        // the answer arrives.
        QVERIFY(!page_->failure());
        QVERIFY(!shownInWindow(line));
    }

    // The node goes away while a change is waiting for its answer. The change must end with the
    // general failure text instead of hanging, and the switch keeps its last reported value but is
    // disabled with the link gone.
    void nodeDyingMidChange()
    {
        QVERIFY(open(
            scenario({}, {{protocol::commands::setZarpSettings, ScenarioBuilder::answeredAfter(2000)}})));
        ui::Switch* drift = switchOf(page_.get(), "settings.moving.cornerDrift");
        QTest::mouseClick(drift, Qt::LeftButton);
        // The request must have reached the node first. The answer is due after 2000 ms, which
        // leaves time to kill the node before it is given.
        QTRY_COMPARE(sent(protocol::commands::setZarpSettings).size(), 1);
        rig_->sim->kill();
        QTRY_VERIFY(page_->failure());
        QCOMPARE(*page_->failure(), L10n::text(u"error.command.unexpected"));
        QVERIFY(drift->value());
        QVERIFY(!drift->isEnabled());
    }

    void aChangePastItsDeadlineFails_data()
    {
        QTest::addColumn<QJsonObject>("behaviour");
        QTest::addColumn<bool>("nextGoesThrough");
        // The node answers one client in order: behind a change it never answers, the next one
        // is not answered either and fails at its own deadline.
        QTest::newRow("never answers") << times(ScenarioBuilder::answeredAfter(600000), 1) << false;
        // 900 ms is past the 300 ms deadline, so the change fails for the page although the node
        // still carries it out; after that the node is free for the next one.
        QTest::newRow("answers late") << times(ScenarioBuilder::answeredAfter(900), 1) << true;
        QTest::newRow("drops the link") << times(ScenarioBuilder::dropping(), 1) << true;
    }

    // A change the node does not answer in time fails with the page's text, and a change given
    // after it is carried out once the link is back, or fails at its own deadline: never lost.
    void aChangePastItsDeadlineFails()
    {
        QFETCH(QJsonObject, behaviour);
        QFETCH(bool, nextGoesThrough);
        QVERIFY(open(scenario({}, {{protocol::commands::setZarpSettings, behaviour}})));
        // Shortened after opening, so it governs the changes below and not the page's start.
        rig_->store->setCommandDeadline(300ms);
        const QString unexpected =
            L10n::settingsFailure(std::make_exception_ptr(NodeCommandError::unexpected()));
        auto* line = namedChild<ui::StatusLine>(page_.get(), "settingsFailure");
        ui::Switch* drift = switchOf(page_.get(), "settings.moving.cornerDrift");
        QTest::mouseClick(drift, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(page_->failure(), 5000);
        QCOMPARE(*page_->failure(), unexpected);
        QVERIFY(shownInWindow(line));
        QCOMPARE(line->text(), unexpected);
        // Comparing with a QByteArray compares the text of the tag; two plain C strings would be
        // compared by address.
        if (QTest::currentDataTag() == QByteArrayLiteral("answers late")) {
            // The node carries it out late: the switch shows what it reports, the failure stays.
            QTRY_VERIFY_WITH_TIMEOUT(!drift->value(), 5000);
            QCOMPARE(*page_->failure(), unexpected);
        }
        // Passes at once if the link is up. After a dropped link it waits for the store to
        // reconnect, which can take longer than the usual wait, hence the 15 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(rig_->store->link(), NodeLink::connected, 15000);

        ui::Switch* tilt = switchOf(page_.get(), "settings.experimental.cornerTilt");
        // The switch must be usable again before it is clicked: a click on a disabled switch would
        // send nothing and the rest would fail for the wrong reason.
        QTRY_VERIFY(tilt->isEnabled());
        QVERIFY(!tilt->value());
        QTest::mouseClick(tilt, Qt::LeftButton);
        // The new change has cleared the first failure, so a failure seen further down can only
        // belong to the second one.
        QVERIFY(!page_->failure());
        if (nextGoesThrough) {
            QTRY_VERIFY_WITH_TIMEOUT(tilt->value(), 5000);
            // The store and the switch must agree that the node accepted the change.
            QVERIFY(rig_->store->slices().settings->cornerTilt);
            QVERIFY(!page_->failure());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(page_->failure(), 5000);
            QCOMPARE(*page_->failure(), unexpected);
            QVERIFY(!tilt->value());
        }
    }

    // Two changes given back to back are two requests, not one merged or one dropped. Only the
    // first is refused, 200 ms late, because the behaviour is limited to one use.
    void twoQuickFlipsSendTwoRequests()
    {
        // The first fails late and the second succeeds; the failure written last is the one shown.
        QVERIFY(open(scenario({}, {{protocol::commands::setZarpSettings,
                                    times(with(ScenarioBuilder::failingWith({QStringLiteral("busy"), {}}),
                                               QStringLiteral("delayMs"), 200),
                                          1)}})));
        ui::Switch* drift = switchOf(page_.get(), "settings.moving.cornerDrift");
        ui::Switch* tilt = switchOf(page_.get(), "settings.experimental.cornerTilt");
        QTest::mouseClick(drift, Qt::LeftButton);
        QTest::mouseClick(tilt, Qt::LeftButton);
        QTRY_COMPARE(sent(protocol::commands::setZarpSettings).size(), 2);
        QTRY_VERIFY(tilt->value());
        QTRY_VERIFY(page_->failure());
        // The second click cleared the line before this failure arrived, and the second change's
        // success must not wipe it out: the person still has to learn that the first one was
        // refused.
        QCOMPARE(*page_->failure(), L10n::ipcFailure({QStringLiteral("busy"), {}}));
        QVERIFY(drift->value());
    }

    // With the session locked, changing clipboard sharing first asks for an unlock and sends its
    // request only after approval. The gate holds that moment open long enough to look at it.
    void protectedSwitchAsksForTheUnlockFirst()
    {
        gated_ = std::make_shared<GatedApproval>();
        QVERIFY(open(scenario({}, {}, true)));
        QVERIFY(rig_->lock->isLocked());
        QTest::mouseClick(switchOf(page_.get(), "settings.clipboard.share"), Qt::LeftButton);
        QTRY_COMPARE(gated_->asked.load(), 1);
        // Time for a request that did not wait for the unlock to show up at the node.
        QTest::qWait(100);
        QCOMPARE(sent(protocol::commands::setClipboardSharing).size(), 0);
        gated_->gate.release();
        QTRY_COMPARE(sent(protocol::commands::setClipboardSharing).size(), 1);
        QCOMPARE(sent(protocol::commands::setClipboardSharing).constFirst(),
                 (QJsonObject{{QStringLiteral("relay"), false}}));
        QTRY_VERIFY(!switchOf(page_.get(), "settings.clipboard.share")->value());
        // The other switches never ask.
        QTest::mouseClick(switchOf(page_.get(), "settings.moving.cornerDrift"), Qt::LeftButton);
        QTRY_COMPARE(sent(protocol::commands::setZarpSettings).size(), 1);
        // Still the one question from the sharing switch; the corner drift change went out without
        // another.
        QCOMPARE(gated_->asked.load(), 1);
    }

    // A change held back by the unlock must be judged again when the unlock is granted. Here
    // sharing is turned off in between, which makes the concealed choice unchangeable, so the
    // approved change is dropped instead of sent.
    void concealedChangeIsNotSentOnceSharingStopped()
    {
        gated_ = std::make_shared<GatedApproval>();
        QVERIFY(open(scenario({}, {}, true)));
        QTest::mouseClick(switchOf(page_.get(), "settings.clipboard.concealed"), Qt::LeftButton);
        QTRY_COMPARE(gated_->asked.load(), 1);
        // Someone turns sharing off while the unlock is being asked for.
        NodeStore other(ReconnectPolicy::standard());
        other.start();
        QTRY_COMPARE(other.link(), NodeLink::connected);
        ClipboardSharingChange off;
        off.relay = false;
        auto stopped = probe(other.setClipboardSharing(off));
        QTRY_VERIFY(stopped->done);
        // The page must have seen sharing stop before the gate opens; otherwise the held change
        // would still be allowed and would rightly be sent.
        QTRY_VERIFY(!switchOf(page_.get(), "settings.clipboard.share")->value());
        gated_->gate.release();
        // The unlock itself succeeds, so a missing request is the page's decision and not the
        // result of a refusal.
        QTRY_VERIFY(!rig_->lock->isLocked());
        QTest::qWait(200);
        // The simulator records requests from both clients, so the single entry is the other
        // client's. One from the page would add a second with relayConcealed.
        QCOMPARE(sent(protocol::commands::setClipboardSharing),
                 (QList<QJsonObject>{{{QStringLiteral("relay"), false}}}));
        QVERIFY(!switchOf(page_.get(), "settings.clipboard.concealed")->value());
    }

    // Refusing the unlock is not a failed change: nothing is sent, the switch stays, and the
    // page's failure line is left as it was.
    void refusedUnlockSendsNothing()
    {
        gated_ = std::make_shared<GatedApproval>();
        // The gate still has to be opened; this decides that the answer is then no.
        gated_->approve = false;
        QVERIFY(open(scenario({},
                              {{protocol::commands::setZarpSettings,
                                ScenarioBuilder::failingWith({QStringLiteral("busy"), {}})}},
                              true)));
        // A failure from before stays: the refused unlock shows on the lock button instead.
        QTest::mouseClick(switchOf(page_.get(), "settings.moving.cornerDrift"), Qt::LeftButton);
        QTRY_VERIFY(page_->failure());
        const QString before = *page_->failure();
        QTest::mouseClick(switchOf(page_.get(), "settings.advanced.discovery"), Qt::LeftButton);
        QTRY_COMPARE(gated_->asked.load(), 1);
        gated_->gate.release();
        QTRY_VERIFY(rig_->lock->failure());
        QTest::qWait(100);
        QCOMPARE(sent(QStringLiteral("setDiscovery")).size(), 0);
        // The earlier failure is cleared for a change that goes out, not for the click alone, so a
        // click stopped at the lock leaves it in place.
        QCOMPARE(page_->failure(), std::optional(before));
        QVERIFY(switchOf(page_.get(), "settings.advanced.discovery")->value());
    }

    // A switch appears as a check box with its row's title as its name. Toggling it through the
    // accessible action takes the same path as a click: one request, and the checked state follows
    // once the node reports the change.
    void switchesInTheAccessibilityTree()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        ui::Switch* drift = switchOf(page_.get(), "settings.moving.cornerDrift");
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(drift);
        QVERIFY(access);
        QCOMPARE(access->role(), QAccessible::CheckBox);
        QCOMPARE(access->text(QAccessible::Name), L10n::text(u"settings.moving.cornerDrift"));
        QVERIFY(access->state().checkable);
        QVERIFY(access->state().checked);
        QAccessibleActionInterface* actions = access->actionInterface();
        QVERIFY(actions);
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QTRY_COMPARE(sent(protocol::commands::setZarpSettings).size(), 1);
        QTRY_VERIFY(!access->state().checked);
        QCOMPARE(QAccessible::queryAccessibleInterface(switchOf(page_.get(), "settings.crashReporting.title"))
                     ->text(QAccessible::Name),
                 L10n::text(u"settings.crashReporting.title"));
    }

    // The page is destroyed with two changes open, one about to be refused and one answered after
    // 200 ms. Neither may touch the dead page: the refusal has no line left to write to, and the
    // sharing change must still reach the node and come back to the store.
    void pageDestroyedWhileAChangeIsUnderWay()
    {
        QVERIFY(open(
            scenario({}, {{protocol::commands::setZarpSettings,
                           ScenarioBuilder::failingWith({QStringLiteral("busy"), {}})},
                          {protocol::commands::setClipboardSharing, ScenarioBuilder::answeredAfter(200)}})));
        QTest::mouseClick(switchOf(page_.get(), "settings.moving.cornerDrift"), Qt::LeftButton);
        QTest::mouseClick(switchOf(page_.get(), "settings.clipboard.share"), Qt::LeftButton);
        page_.reset();
        QTRY_COMPARE(sent(protocol::commands::setClipboardSharing).size(), 1);
        QTRY_VERIFY(!rig_->store->slices().settings->relay);
    }
};

QTEST_MAIN(SettingsTabTest)
#include "tst_settingstab.moc"
