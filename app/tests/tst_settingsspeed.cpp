// The crossing-speed row and the crash-reporting row: the two rows driven by models the page
// makes itself, against the simulated node.
#include "AppTestRig.h"
#include "L10n.h"
#include "ScenarioBuilder.h"
#include "ui/OptionRow.h"
#include "Settings/SettingsTab.h"
#include "ui/MoveSlider.h"
#include "kit/Settings/CrashReportingSwitch.h"
#include "kit/Settings/CrossingSpeedEditor.h"
#include "kit/Link/Protocol.h"
#include "ui/Switch.h"

#include <QAccessible>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

using namespace kit;
using namespace std::chrono_literals;
using namespace apptest;

namespace {

// The demo scenario with the node's handling of some requests replaced. The keys are command
// names: an entry for setZarpSettings with failingWith makes that command fail and leaves the rest
// of the demo as it was.
QByteArray demoWith(const QJsonObject& behaviour)
{
    return ScenarioBuilder::demo().requests(behaviour).json();
}

// Positive steps scroll down and negative ones up: one step is an angle delta of -120, a single
// notch towards the user. Delivery is synchronous, so a caller can check the scroll bar right
// after the call.
void wheel(QWidget* target, int steps)
{
    const QPointF at = QRectF(target->rect()).center();
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // As from the mouse: only such a wheel event goes on to the parents the target leaves it to
    // (sendEvent would mark it synthesised).
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(target, &event);
}

}  // namespace

// Drives the speed slider and the crash-reporting switch with real input and checks three places:
// what the widget shows, what the simulated node was sent, and what the store holds afterwards. A
// test calls open() first, which builds the rig and then the page on top of it; cleanup() takes
// them down in the opposite order. Waits use the QTRY macros because replies come back through the
// event loop, while a check that nothing was sent first waits a fixed time.
class SettingsSpeedTest : public QObject {
    Q_OBJECT

private:
    // Serves the scenario before the page is made, so the page starts with a node to talk to. On a
    // scenario the simulator rejects, it prints the simulator's errors and returns false, which
    // the caller's QVERIFY turns into a failure. The page is shown here, and that is what creates
    // its editors, so speedEditor() and slider() are usable once this returns true.
    bool open(const QByteArray& scenarioJson, QSize size = {720, 900})
    {
        rig_ = std::make_unique<AppRig>();
        if (!rig_->serve(scenarioJson)) {
            qWarning("%s", rig_->simErrors().constData());
            return false;
        }
        page_ = std::make_unique<SettingsTab>(rig_->env);
        page_->resize(size);
        page_->show();
        return QTest::qWaitForWindowExposed(page_.get());
    }

    ui::MoveSlider* slider() const { return namedChild<ui::MoveSlider>(page_.get(), "speedSlider"); }
    // The arguments of each setZarpSettings request the simulator has received, oldest first. A
    // request counts on arrival, even if its answer is late or never comes.
    QList<QJsonObject> speedsSent() const { return rig_->sim->argsOf(protocol::commands::setZarpSettings); }

    std::unique_ptr<AppRig> rig_;
    std::unique_ptr<SettingsTab> page_;

private Q_SLOTS:
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void cleanup()
    {
        // The page was built from the rig's environment, so it has to go before the rig.
        page_.reset();
        rig_.reset();
    }

    void editorsComeWithTheFirstShow()
    {
        // Uses a rig of its own instead of open(), which would show the page and so hide the state
        // before the first show.
        AppRig rig;
        QVERIFY2(rig.serve(ScenarioBuilder::demo().json()), rig.simErrors().constData());
        SettingsTab page(rig.env);
        QVERIFY(!page.speedEditor());
        QVERIFY(!page.crashSwitch());
        // Until then the speed row has its title and hint but no slider, and there is no
        // crash-reporting row at all.
        auto* speedRow = namedChild<ui::OptionRow>(&page, "settings.moving.speed");
        QVERIFY(!speedRow->control());
        QCOMPARE(speedRow->caption(), L10n::text(u"settings.moving.speed.hint"));
        QVERIFY(!namedChild<QWidget>(&page, "crashReportingRows")->isVisibleTo(&page));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        kit::CrossingSpeedEditor* editor = page.speedEditor();
        QVERIFY(editor);
        QVERIFY(page.crashSwitch());
        // The row object stays the same; showing the page only gives it its control.
        QCOMPARE(speedRow->control(), namedChild<QWidget>(&page, "speedControl"));
        QVERIFY(namedChild<QWidget>(&page, "crashReportingRows")->isVisibleTo(&page));
        // Shown again, it keeps the editors it has.
        page.hide();
        page.show();
        // The same pointer, not just an equal editor: a second one would lose a drag or a commit
        // in progress.
        QCOMPARE(page.speedEditor(), editor);
    }

    void sliderRangeAndCaptions()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        QCOMPARE(slider()->minimum(), 0);
        QCOMPARE(slider()->maximum(), 3000);
        // The demo's speed, exactly halfway along the range; the other tests count their steps
        // from it.
        QCOMPARE(slider()->value(), 1500);
        const auto* slow = namedChild<QLabel>(page_.get(), "speedSlow");
        const auto* fast = namedChild<QLabel>(page_.get(), "speedFast");
        QCOMPARE(slow->text(), L10n::text(u"settings.moving.speed.slow"));
        QCOMPARE(fast->text(), L10n::text(u"settings.moving.speed.fast"));
        QVERIFY(slow->x() < slider()->x() && slider()->x() < fast->x());
    }

    // A drag changes the editor's value many times but sends one request, on release. The test
    // counts both sides: valueChanged from the editor while moving, and released from the slider
    // at the end.
    void mouseDragCommitsOnce()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        ui::MoveSlider* s = slider();
        QSignalSpy drags(page_->speedEditor(), &kit::CrossingSpeedEditor::valueChanged);
        QSignalSpy releases(s, &ui::MoveSlider::released);
        const int y = s->height() / 2;
        // The handle sits in the middle at 1500.
        QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, QPoint(s->width() / 2, y));
        // Moves in steps of 10 pixels from just past the middle to three quarters of the width. On
        // a slider 400 pixels wide that is x = 210 to 300, ten moves, so at least three value
        // changes is an easy bound.
        for (int x = s->width() / 2 + 10; x <= s->width() * 3 / 4; x += 10)
            QTest::mouseMove(s, QPoint(x, y));
        QVERIFY(drags.count() >= 3);
        const double dragged = page_->speedEditor()->value();
        // Three quarters of 0 to 3000 is about 2250. The bound of 1800 leaves room for the
        // handle's width and for rounding while still showing a real move from 1500.
        QVERIFY(dragged > 1800);
        // Nothing is sent while dragging.
        QTest::qWait(100);
        QCOMPARE(speedsSent().size(), 0);
        QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(s->width() * 3 / 4, y));
        QCOMPARE(releases.count(), 1);
        QTRY_COMPARE(speedsSent().size(), 1);
        // The request carries the value reached by the last move; letting go does not pick a new
        // one.
        QCOMPARE(speedsSent().constFirst(), (QJsonObject{{QStringLiteral("zarpSpeed"), dragged}}));
        QTRY_COMPARE(rig_->store->slices().settings->zarpSpeed, dragged);
        // The editor keeps a double and the slider a whole number, hence the cast.
        QCOMPARE(s->value(), int(dragged));
    }

    // Each key press is a complete change and commits by itself, without a release. Right adds one
    // step of 50, so 1500 becomes 1550; End jumps to the maximum, 3000.
    void keyboardStepCommits()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        slider()->setFocus();
        QTest::keyClick(slider(), Qt::Key_Right);
        QTRY_COMPARE(speedsSent().size(), 1);
        QCOMPARE(speedsSent().constFirst(), (QJsonObject{{QStringLiteral("zarpSpeed"), 1550}}));
        QTest::keyClick(slider(), Qt::Key_End);
        QTRY_COMPARE(speedsSent().size(), 2);
        QCOMPARE(speedsSent().constLast(), (QJsonObject{{QStringLiteral("zarpSpeed"), 3000}}));
        QTRY_COMPARE(slider()->value(), 3000);
    }

    // Turning the wheel over a control must scroll the page and leave the control's value alone,
    // or scrolling past the slider would change the speed for the whole group. The page is only
    // 400 high here so that its content overflows and the scroll bar has a range.
    void wheelScrollsThePage()
    {
        QVERIFY(open(ScenarioBuilder::demo().json(), {720, 400}));
        QScrollBar* bar = namedChild<QScrollArea>(page_.get(), "settingsScroll")->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        wheel(slider(), 1);
        QVERIFY(bar->value() > 0);
        QCOMPARE(slider()->value(), 1500);
        QCOMPARE(page_->speedEditor()->value(), 1500.0);
        // Nor does the keyboard picker turn under the wheel.
        auto* picker = namedChild<QComboBox>(page_.get(), "layoutTogglePicker");
        const int scrolled = bar->value();
        // Turns the wheel the other way, so the page must move back up from where the slider's
        // turn left it.
        wheel(picker, -1);
        QCOMPARE(picker->currentIndex(), 0);
        QVERIFY(bar->value() < scrolled);
        // Time for a stray request to reach the node before the counts are taken.
        QTest::qWait(100);
        QCOMPARE(speedsSent().size(), 0);
        QCOMPARE(rig_->sim->argsOf(QStringLiteral("setLayoutToggle")).size(), 0);
    }

    // A refused speed change has its own line under the row, and the slider goes back to the value
    // the node still has. Page Up moves the slider away from 1500 first, so the return to 1500 is
    // a real change.
    void failedCommitShowsUnderTheRow()
    {
        QVERIFY(open(demoWith({{protocol::commands::setZarpSettings,
                                ScenarioBuilder::failingWith({QStringLiteral("busy"), {}})}})));
        slider()->setFocus();
        QTest::keyClick(slider(), Qt::Key_PageUp);
        auto* line = namedChild<QLabel>(page_.get(), "speedFailure");
        QTRY_VERIFY(shownInWindow(line));
        QCOMPARE(line->text(), L10n::ipcFailure({QStringLiteral("busy"), {}}));
        // The page's own failure line is for the other rows.
        QVERIFY(!page_->failure());
        QTRY_COMPARE(slider()->value(), 1500);
    }

    // The two rows name the command to hold up and the label that must report it. The label's name
    // is a QByteArray because namedChild takes a plain C string.
    void aCommitTheNodeNeverAnswersFailsAtItsDeadline_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("failureLine");
        QTest::newRow("speed") << protocol::commands::setZarpSettings << QByteArray("speedFailure");
        QTest::newRow("crash reporting")
            << protocol::commands::setCrashReportingConsent << QByteArray("crashReportingFailure");
    }
    // Each row's own failure line tells of it; a second try waits behind the unanswered one at
    // the node and fails at its own deadline in turn.
    void aCommitTheNodeNeverAnswersFailsAtItsDeadline()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, failureLine);
        // The answer would come after ten minutes, far beyond the test's life, so only the store's
        // deadline can end the command.
        QVERIFY(open(demoWith({{command, ScenarioBuilder::answeredAfter(600000)}})));
        // Set once the page is open, so the shortened deadline applies to the commands this test
        // gives and not to opening the page.
        rig_->store->setCommandDeadline(300ms);
        // The expected text is made from the same error the deadline raises, put through the same
        // translation the page uses.
        const QString unexpected =
            L10n::settingsFailure(std::make_exception_ptr(NodeCommandError::unexpected()));
        auto* line = namedChild<QLabel>(page_.get(), failureLine.constData());
        auto* toggle = namedChild<ui::Switch>(page_.get(), "settings.crashReporting.title.switch");
        const bool crashChoice = command == protocol::commands::setCrashReportingConsent;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (crashChoice) {
                QTest::mouseClick(toggle, Qt::LeftButton);
            } else {
                slider()->setFocus();
                QTest::keyClick(slider(), Qt::Key_PageUp);
            }
            // The simulator records a request when it arrives, so the second one is counted
            // although the first is still unanswered.
            QTRY_COMPARE(rig_->sim->argsOf(command).size(), attempt + 1);
            QTRY_VERIFY_WITH_TIMEOUT(shownInWindow(line), 5000);
            QCOMPARE(line->text(), unexpected);
            // What the node has stays shown.
            if (crashChoice)
                QVERIFY(toggle->value());
            else
                QTRY_COMPARE(slider()->value(), 1500);
            QVERIFY(!page_->failure());
        }
    }

    // With no settings from the node there is no speed to show or change, so the slider and both
    // of its captions are disabled together.
    void disabledWithoutTheSettings()
    {
        QVERIFY(open(ScenarioBuilder::demo().slice(QStringLiteral("settings"), QJsonValue::Null).json()));
        QVERIFY(!slider()->isEnabled());
        QVERIFY(!namedChild<QLabel>(page_.get(), "speedSlow")->isEnabled());
        QVERIFY(!namedChild<QLabel>(page_.get(), "speedFast")->isEnabled());
    }

    // Assistive technology must be able to read and change the speed. Setting the value through
    // the accessible interface commits it as a key press does: one request, with no release
    // needed.
    void sliderInTheAccessibilityTree()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(slider());
        QVERIFY(access);
        QCOMPARE(access->role(), QAccessible::Slider);
        QCOMPARE(access->text(QAccessible::Name), L10n::text(u"settings.moving.speed"));
        QAccessibleValueInterface* value = access->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 1500);
        QCOMPARE(value->maximumValue().toInt(), 3000);
        value->setCurrentValue(2400);
        QTRY_COMPARE(speedsSent().size(), 1);
        QCOMPARE(speedsSent().constFirst(), (QJsonObject{{QStringLiteral("zarpSpeed"), 2400}}));
    }

    // The page is destroyed after its request has reached the node but before the answer, 300 ms
    // later. The commit must not depend on the page being alive: the store still takes the new
    // value, 1500 less one step of 50.
    void pageDestroyedDuringACommit()
    {
        QVERIFY(open(demoWith({{protocol::commands::setZarpSettings, ScenarioBuilder::answeredAfter(300)}})));
        slider()->setFocus();
        QTest::keyClick(slider(), Qt::Key_Left);
        QTRY_COMPARE(speedsSent().size(), 1);
        page_.reset();
        QTRY_COMPARE(rig_->store->slices().settings->zarpSpeed, 1450.0);
    }

    // The restart note shows while the node's choice differs from the one the process started
    // with. Turning reporting off brings the note up; turning it on again matches the start and
    // removes it, although two changes were made.
    void crashReportingChoiceGoesToTheNode()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        auto* toggle = namedChild<ui::Switch>(page_.get(), "settings.crashReporting.title.switch");
        auto* note = namedChild<QLabel>(page_.get(), "crashReportingRestart");
        QVERIFY(toggle->value());
        QVERIFY(!shownInWindow(note));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_VERIFY(!toggle->value());
        QCOMPARE(rig_->sim->argsOf(protocol::commands::setCrashReportingConsent),
                 (QList<QJsonObject>{{{QStringLiteral("consent"), QStringLiteral("declined")}}}));
        // The process started with reporting on.
        QVERIFY(shownInWindow(note));
        QCOMPARE(note->text(), L10n::text(u"settings.crashReporting.restart"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_VERIFY(toggle->value());
        QVERIFY(!shownInWindow(note));
    }

    void crashReportingFailureShowsUnderItsRow()
    {
        // The process starts with reporting off; then it is turned on elsewhere.
        QVERIFY(open(ScenarioBuilder::demo()
                         .state(QStringLiteral("crashReportingConsent"), QStringLiteral("declined"))
                         .editRoot([](QJsonObject& root) {
                             // The simulator's timeline changes the consent 100 ms in, with no
                             // request from this page, so the change arrives as news from the
                             // node.
                             const QJsonObject allowed{
                                 {QStringLiteral("crashReportingConsent"), QStringLiteral("allowed")}};
                             root.insert(QStringLiteral("timeline"),
                                         QJsonArray{QJsonObject{{QStringLiteral("atMs"), 100},
                                                                {QStringLiteral("state"), allowed}}});
                         })
                         .fail(protocol::commands::setCrashReportingConsent, {QStringLiteral("internal"), {}})
                         .json()));
        auto* toggle = namedChild<ui::Switch>(page_.get(), "settings.crashReporting.title.switch");
        auto* note = namedChild<QLabel>(page_.get(), "crashReportingRestart");
        auto* failure = namedChild<QLabel>(page_.get(), "crashReportingFailure");
        // Waits for the timeline's change. Clicking earlier would ask to allow reporting instead
        // of declining it.
        QTRY_VERIFY(toggle->value());
        QVERIFY(shownInWindow(note));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_VERIFY(shownInWindow(failure));
        QCOMPARE(failure->text(), L10n::ipcFailure({QStringLiteral("internal"), {}}));
        // The switch stays where the node has it; the page's own failure line is for other rows.
        QVERIFY(toggle->value());
        QVERIFY(!page_->failure());
        // Both lines at once, the note first.
        QVERIFY(shownInWindow(note));
        // Both labels are compared by their position within their parent, so the smaller y is the
        // upper one.
        QVERIFY(note->y() < failure->y());
    }
};

QTEST_MAIN(SettingsSpeedTest)
#include "tst_settingsspeed.moc"
