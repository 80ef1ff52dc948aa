// The keyboard row: the layout-toggle picker and the chord recorder, driven by real key
// events against the simulated node.
#include "AppTestRig.h"
#include "L10n.h"
#include "Shell/MainView.h"
#include "ScenarioBuilder.h"
#include "Settings/LayoutToggleControl.h"
#include "ui/OptionRow.h"
#include "Settings/SettingsTab.h"
#include "kit/Settings/ChordKeys.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace kit;
using namespace std::chrono_literals;
using namespace apptest;

namespace {

// XKB keycodes are the kernel's evdev codes plus 8. The tables below use evdev numbers, so K,
// evdev 37, is delivered as 45.
constexpr quint32 xkbOffset = 8;

// A key press and release as the desktop delivers them: with the key's XKB keycode.
void press(QWidget* target, quint32 evdev, int qtKey, Qt::KeyboardModifiers modifiers)
{
    // An evdev of 0 stands for a synthesised event: the native code stays 0 instead of becoming 8,
    // and only the Qt key tells which key was meant. The event is sent directly and handled before
    // sendEvent returns, so tests can check the recorder's state right after press().
    QKeyEvent down(QEvent::KeyPress, qtKey, modifiers, evdev ? evdev + xkbOffset : 0, 0, 0);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, qtKey, modifiers, evdev ? evdev + xkbOffset : 0, 0, 0);
    QApplication::sendEvent(target, &up);
}

// The modifiers used by most chords here. Qt's Alt corresponds to option in the node's chords, and
// Meta to command.
const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

// The arguments of setLayoutToggle as the node receives them. The inner object is also the form in
// which the configuration stores a chord, which customChord makes use of.
QJsonObject chordJson(int keyCode, std::uint32_t modifiers)
{
    // The modifiers go through qint64 because JSON values have no unsigned constructor, and a
    // 32-bit int could turn a high bit into a negative number.
    return QJsonObject{
        {QStringLiteral("chord"), QJsonObject{{QStringLiteral("keyCode"), keyCode},
                                              {QStringLiteral("modifiers"), qint64(modifiers)}}}};
}

// Builds the demo scenario with its slices edited and with per-command behaviour. An empty
// function leaves the slices alone, which refusedChangeShowsInTheFailureLine uses to change the
// behaviour only.
QByteArray scenario(const std::function<void(QJsonObject& slices)>& editSlices,
                    const QJsonObject& behaviour = {})
{
    return ScenarioBuilder::demo()
        .editState([&](QJsonObject& state) {
            QJsonObject slices = state.value(QStringLiteral("slices")).toObject();
            if (editSlices)
                editSlices(slices);
            // The slices are a copy taken out of the state, so without putting them back the edit
            // would have no effect.
            state.insert(QStringLiteral("slices"), slices);
        })
        .requests(behaviour)
        .json();
}

// The demo with a custom chord, Ctrl+Alt+K, in force.
void customChord(QJsonObject& slices)
{
    // The chord sits two levels down. Each object on the way is a copy, so the changed config has
    // to be written back into the slices. Key code 40 is K, the same number that the recording
    // table expects for it.
    QJsonObject config = slices.value(QStringLiteral("config")).toObject();
    config.insert(
        QStringLiteral("layoutToggle"),
        chordJson(40, ChordModifiers::control | ChordModifiers::option).value(QStringLiteral("chord")));
    slices.insert(QStringLiteral("config"), config);
}

}  // namespace

// Runs the settings page against a simulated node and feeds it key events. A test usually starts
// the recorder, presses keys, and then compares the recorder's state, the setLayoutToggle commands
// that arrived, and what the picker shows once the node has answered.
class SettingsKeyboardTest : public QObject {
    Q_OBJECT

private:
    // Serves the scenario and shows a page on top of it. Widgets found before a second call belong
    // to the earlier page and must be looked up again.
    bool open(const QByteArray& scenarioJson)
    {
        rig_ = std::make_unique<AppRig>();
        if (!rig_->serve(scenarioJson)) {
            qWarning("%s", rig_->simErrors().constData());
            return false;
        }
        page_ = std::make_unique<SettingsTab>(rig_->env);
        page_->resize(720, 900);
        page_->show();
        return QTest::qWaitForWindowExposed(page_.get());
    }

    LayoutToggleControl* control() const
    {
        return namedChild<LayoutToggleControl>(page_.get(), "layoutToggle");
    }
    QComboBox* picker() const { return namedChild<QComboBox>(page_.get(), "layoutTogglePicker"); }
    // Present while recording, when it also serves the tests as the widget that key presses are
    // sent to.
    QPushButton* cancel() const { return namedChild<QPushButton>(page_.get(), "layoutToggleCancel"); }
    // Each entry is the arguments of one setLayoutToggle command, in the form made by chordJson,
    // or an empty object when the detected chord was chosen.
    QList<QJsonObject> sent() const { return rig_->sim->argsOf(QStringLiteral("setLayoutToggle")); }

    void startRecording()
    {
        // The signal is emitted by hand because QComboBox sends activated only for a choice made
        // by the user, not when the index is set from code. Index 1 is the custom entry, and
        // choosing it starts the recorder without sending anything.
        Q_EMIT picker()->activated(1);
        QVERIFY(control()->isRecording());
        QVERIFY(shownInWindow(namedChild<QLabel>(page_.get(), "layoutTogglePrompt")));
        QVERIFY(!shownInWindow(picker()));
    }

    std::unique_ptr<AppRig> rig_;
    std::unique_ptr<SettingsTab> page_;

private Q_SLOTS:
    // The data functions look up their expected texts through L10n, so it has to be installed
    // before they run.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void cleanup()
    {
        // The page is destroyed before the rig it was built on. Tests that already dropped the
        // page are fine, since resetting an empty pointer does nothing.
        page_.reset();
        rig_.reset();
    }

    // A configurator that detected nothing and a missing configurator are different states of the
    // node, but both must lead to the same caption.
    void caption_data()
    {
        QTest::addColumn<QString>("configurator");  // "detected", "none", "absent"
        QTest::addColumn<QString>("caption");
        QTest::newRow("detected") << "detected"
                                  << L10n::format(u"settings.keyboard.detected",
                                                  {QStringLiteral("Ctrl+Shift+Space")});
        QTest::newRow("none detected") << "none" << L10n::text(u"settings.keyboard.notDetected");
        QTest::newRow("no configurator") << "absent" << L10n::text(u"settings.keyboard.notDetected");
    }

    void caption()
    {
        QFETCH(QString, configurator);
        QFETCH(QString, caption);
        QVERIFY(open(scenario([&](QJsonObject& slices) {
            if (configurator == QLatin1String("absent")) {
                slices.remove(QStringLiteral("configurator"));
            } else if (configurator == QLatin1String("none")) {
                QJsonObject c = slices.value(QStringLiteral("configurator")).toObject();
                c.remove(QStringLiteral("detectedLayoutToggle"));
                slices.insert(QStringLiteral("configurator"), c);
            }
        })));
        QCOMPARE(namedChild<ui::OptionRow>(page_.get(), "settings.keyboard.layoutToggle")->caption(),
                 caption);
    }

    void pickerShowsWhatIsInForce()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        auto* change = namedChild<QPushButton>(page_.get(), "layoutToggleChange");
        QCOMPARE(picker()->currentIndex(), 0);
        QCOMPARE(picker()->itemText(0), L10n::text(u"settings.keyboard.useDetected"));
        QCOMPARE(picker()->itemText(1), L10n::text(u"settings.keyboard.custom"));
        QVERIFY(!shownInWindow(change));

        QVERIFY(open(scenario(customChord)));
        // The second open() built a new page, so the button has to be found again.
        change = namedChild<QPushButton>(page_.get(), "layoutToggleChange");
        QCOMPARE(picker()->currentIndex(), 1);
        // With a custom chord in force, the second entry carries the chord's own name in place of
        // the general text for a custom one.
        QCOMPARE(picker()->itemText(1), QStringLiteral("Ctrl+Alt+K"));
        QVERIFY(shownInWindow(change));
        // Change is the way to record a new chord while a custom one is already selected. Like the
        // picker, it only starts the recorder, and the node hears nothing until a chord has been
        // pressed.
        QTest::mouseClick(change, Qt::LeftButton);
        QVERIFY(control()->isRecording());
        QCOMPARE(sent().size(), 0);
    }

    void recordingSendsTheChord_data()
    {
        // The key's evdev number is what the keyboard delivers, and keyCode is what the node is
        // sent. The two are separate numberings that overlap: evdev 37 is K and becomes 40, while
        // evdev 38 is L and becomes 37.
        QTest::addColumn<quint32>("evdev");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<uint>("chordModifiers");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Ctrl+Alt+K") << 37u << int(Qt::Key_K) << int(ctrlAlt) << 40
                                    << uint(ChordModifiers::control | ChordModifiers::option) << "Ctrl+Alt+K";
        // Shows the mapping of the Super key: Qt's Meta modifier is sent as command, and the space
        // bar goes from evdev 57 to key code 49.
        QTest::newRow("Super+Space") << 57u << int(Qt::Key_Space) << int(Qt::MetaModifier) << 49
                                     << uint(ChordModifiers::command) << "Super+Space";
        // By position: the key right of Tab is Q on a US keyboard, whatever the layout says.
        QTest::newRow("AZERTY A is Q") << 16u << int(Qt::Key_A) << int(Qt::ControlModifier) << 12
                                       << uint(ChordModifiers::control) << "Ctrl+Q";
        // Shift alone is enough for a function key, since F5 types no character. Shift with a
        // letter is not a chord, as pressesThatGiveNoChord checks.
        QTest::newRow("Shift+F5") << 63u << int(Qt::Key_F5) << int(Qt::ShiftModifier) << 96
                                  << uint(ChordModifiers::shift) << "Shift+F5";
        // With no native code to go by, the key is found from the Qt key. Ctrl+Shift+1 arrives as
        // an exclamation mark, and it must be traced back to the 1 key, code 18, and be shown as
        // such.
        QTest::newRow("synthesised, by Qt key")
            << 0u << int(Qt::Key_Exclam) << int(Qt::ControlModifier | Qt::ShiftModifier) << 18
            << uint(ChordModifiers::control | ChordModifiers::shift) << "Ctrl+Shift+1";
    }

    void recordingSendsTheChord()
    {
        QFETCH(quint32, evdev);
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        QFETCH(int, keyCode);
        QFETCH(uint, chordModifiers);
        QFETCH(QString, shown);
        QVERIFY(open(ScenarioBuilder::demo().json()));
        startRecording();
        // Leaves time for a command to arrive, so the check that merely starting the recorder
        // sends nothing means something.
        QTest::qWait(50);
        QCOMPARE(sent().size(), 0);
        // The press is aimed at the Cancel button and must still be recorded, so the recorder gets
        // the key before the focused widget does.
        press(cancel(), evdev, qtKey, Qt::KeyboardModifiers(modifiers));
        // Recording ends with the press itself and does not wait for the node's answer.
        QVERIFY(!control()->isRecording());
        QTRY_COMPARE(sent().size(), 1);
        QCOMPARE(sent().constFirst(), chordJson(keyCode, chordModifiers));
        // The picker shows the chord once the node has it.
        QTRY_COMPARE(picker()->currentIndex(), 1);
        QCOMPARE(picker()->itemText(1), shown);
        QVERIFY(shownInWindow(picker()));
    }

    void escapeCancels_data()
    {
        QTest::addColumn<quint32>("evdev");
        QTest::addColumn<int>("modifiers");
        // Escape cancels with no modifier and with every combination listed here, so none of these
        // can be recorded as a chord. The last row has no native code and must be recognised by
        // its Qt key.
        QTest::newRow("Escape") << 1u << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Escape") << 1u << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Alt+Shift+Super+Escape")
            << 1u << int(ctrlAlt | Qt::ShiftModifier | Qt::MetaModifier);
        QTest::newRow("synthesised Escape") << 0u << int(Qt::AltModifier);
    }

    void escapeCancels()
    {
        QFETCH(quint32, evdev);
        QFETCH(int, modifiers);
        QVERIFY(open(ScenarioBuilder::demo().json()));
        startRecording();
        press(cancel(), evdev, Qt::Key_Escape, Qt::KeyboardModifiers(modifiers));
        QVERIFY(!control()->isRecording());
        QVERIFY(shownInWindow(picker()));
        // Time for a command to arrive if cancelling had wrongly sent one.
        QTest::qWait(100);
        QCOMPARE(sent().size(), 0);
    }

    void pressesThatGiveNoChord()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        startRecording();
        // A text field is used as the target because a press that slipped past the recorder would
        // show up as changed text.
        auto* field = namedChild<QLineEdit>(page_.get(), "listenAddress");
        const QString text = field->text();
        press(field, 42, Qt::Key_Shift, Qt::ShiftModifier);      // Shift alone
        press(field, 29, Qt::Key_Control, Qt::ControlModifier);  // Ctrl alone
        press(field, 30, Qt::Key_A, Qt::ShiftModifier);          // Shift+A types a capital
        press(field, 30, Qt::Key_A, Qt::NoModifier);             // a plain key
        press(field, 58, Qt::Key_CapsLock, Qt::NoModifier);      // no chord key
        press(field, 0, Qt::Key_VolumeUp, Qt::ControlModifier);  // no chord key
        // Each was swallowed, and the prompt stays.
        QVERIFY(control()->isRecording());
        QCOMPARE(field->text(), text);
        QTest::qWait(100);
        QCOMPARE(sent().size(), 0);
    }

    void anAppShortcutIsRecordedNotRun()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        // Only the page inside the main window should be there for this test, so the one made by
        // open() is dropped. The rig and its node stay in use.
        page_.reset();
        MainView view(rig_->env);
        view.resize(911, 660);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.setTab(MainTab::settings);
        auto* page = qobject_cast<SettingsTab*>(view.currentPage());
        QVERIFY(page);
        // Counts how often the sidebar's shortcut really fires: not at all while recording, and
        // once afterwards.
        QSignalSpy toggled(view.sidebarAction(), &QAction::triggered);
        Q_EMIT namedChild<QComboBox>(page, "layoutTogglePicker")->activated(1);
        QVERIFY(namedChild<LayoutToggleControl>(page, "layoutToggle")->isRecording());
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        // The sidebar's own shortcut, typed as a person would, through the shortcut machinery.
        QTest::keyClick(&view, Qt::Key_S, ctrlAlt);
        QCOMPARE(toggled.count(), 0);
        QVERIFY(view.sidebarShown());
        QTRY_COMPARE(sent().size(), 1);
        // Key code 1 is the S key. QTest's event carries no native code, so this one was found by
        // its Qt key as well.
        QCOMPARE(sent().constFirst(), chordJson(1, ChordModifiers::control | ChordModifiers::option));
        // Once recorded, the shortcut works again (in the active window, which another test's
        // window on the same display may have taken meanwhile).
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QTest::keyClick(&view, Qt::Key_S, ctrlAlt);
        QCOMPARE(toggled.count(), 1);
    }

    void aPressInAnotherWindowIsConsumed()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        QWidget other;
        auto* field = new QLineEdit(&other);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        startRecording();
        // A plain key does not end the recording, but it must not reach the other window's field
        // either: the recorder listens to the whole application, not just to its own page.
        press(field, 30, Qt::Key_A, Qt::NoModifier);
        QCOMPARE(field->text(), QString());
        // Super+L is a valid chord, so it ends the recording even though the settings page never
        // had the key. Evdev 38 is sent as key code 37.
        press(field, 38, Qt::Key_L, Qt::MetaModifier);
        QVERIFY(!control()->isRecording());
        QTRY_COMPARE(sent().size(), 1);
        QCOMPARE(sent().constFirst(), chordJson(37, ChordModifiers::command));
        QCOMPARE(field->text(), QString());
    }

    void twoFastPressesSendOneChord()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        auto* field = namedChild<QLineEdit>(page_.get(), "listenAddress");
        // Emptied so that the text at the end shows exactly what got through after the recording.
        field->clear();
        startRecording();
        press(field, 37, Qt::Key_K, ctrlAlt);
        press(field, 38, Qt::Key_L, ctrlAlt);
        // The first ended the recording; what follows goes where it was typed.
        QTest::keyClicks(field, QStringLiteral("x"));
        QCOMPARE(field->text(), QStringLiteral("x"));
        QTRY_COMPARE(sent().size(), 1);
        // Gives a second command time to arrive before the list is compared as a whole.
        QTest::qWait(200);
        QCOMPARE(sent(),
                 (QList<QJsonObject>{chordJson(40, ChordModifiers::control | ChordModifiers::option)}));
    }

    void cancelWorksWhileDisconnected()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        startRecording();
        rig_->sim->kill();
        QTRY_VERIFY(rig_->store->link() != NodeLink::connected);
        // Losing the node does not stop the recorder. Cancel therefore has to stay enabled while
        // the picker is disabled, or the user would be stuck at the prompt.
        QVERIFY(control()->isRecording());
        QVERIFY(!picker()->isEnabled());
        QVERIFY(cancel()->isEnabled());
        QTest::mouseClick(cancel(), Qt::LeftButton);
        QVERIFY(!control()->isRecording());
        QVERIFY(!picker()->isEnabled());
    }

    void chordRecordedWhileDisconnectedFailsWithItsText()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        startRecording();
        rig_->sim->kill();
        QTRY_VERIFY(rig_->store->link() != NodeLink::connected);
        // The chord is accepted and the recording ends as usual; it is the sending that fails. The
        // page must say so instead of dropping the chord silently.
        press(cancel(), 37, Qt::Key_K, ctrlAlt);
        QVERIFY(!control()->isRecording());
        QTRY_VERIFY(page_->failure());
        QCOMPARE(*page_->failure(), L10n::text(u"error.command.notConnected"));
    }

    void pickingTheDetectedChord()
    {
        // Already in use: nothing to send.
        QVERIFY(open(ScenarioBuilder::demo().json()));
        Q_EMIT picker()->activated(0);
        QVERIFY(!control()->isRecording());
        QTest::qWait(100);
        QCOMPARE(sent().size(), 0);

        // The answer is delayed by 300 ms to leave a moment in which the command has been sent but
        // the old chord is still in force.
        QVERIFY(open(scenario(customChord,
                              {{QStringLiteral("setLayoutToggle"), ScenarioBuilder::answeredAfter(300)}})));
        Q_EMIT picker()->activated(0);
        QVERIFY(!control()->isRecording());
        QTRY_COMPARE(sent().size(), 1);
        // An empty object, with no chord in it, is how the node is told to use the detected one.
        QCOMPARE(sent().constFirst(), QJsonObject());
        // Until the node reports the change, the custom chord is what shows.
        QCOMPARE(picker()->currentIndex(), 1);
        QTRY_COMPARE(picker()->currentIndex(), 0);
    }

    void refusedChangeShowsInTheFailureLine()
    {
        QVERIFY(open(scenario({}, {{QStringLiteral("setLayoutToggle"),
                                    ScenarioBuilder::failingWith({QStringLiteral("busy"), {}})}})));
        startRecording();
        press(cancel(), 37, Qt::Key_K, ctrlAlt);
        QTRY_VERIFY(page_->failure());
        QCOMPARE(*page_->failure(), L10n::ipcFailure({QStringLiteral("busy"), {}}));
        // The node refused, so the detected chord remains in force and the picker must not show
        // the recorded one.
        QCOMPARE(picker()->currentIndex(), 0);
    }

    void unusableWithoutConfig()
    {
        // Without a configuration there is nothing to show or change, so the picker is disabled
        // and rests on its first entry.
        QVERIFY(open(scenario([](QJsonObject& slices) { slices.remove(QStringLiteral("config")); })));
        QVERIFY(!picker()->isEnabled());
        QCOMPARE(picker()->currentIndex(), 0);
    }

    void controlsInTheAccessibilityTree()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        QAccessibleInterface* pickerAccess = QAccessible::queryAccessibleInterface(picker());
        QCOMPARE(pickerAccess->role(), QAccessible::ComboBox);
        // Named by what it shows, described by the row's title.
        QCOMPARE(pickerAccess->text(QAccessible::Name), L10n::text(u"settings.keyboard.useDetected"));
        QCOMPARE(pickerAccess->text(QAccessible::Description), L10n::text(u"settings.keyboard.layoutToggle"));
        startRecording();
        QAccessibleInterface* cancelAccess = QAccessible::queryAccessibleInterface(cancel());
        QCOMPARE(cancelAccess->role(), QAccessible::Button);
        QCOMPARE(cancelAccess->text(QAccessible::Name), L10n::text(u"app.cancel"));
        // Pressing Cancel through the accessibility interface must end the recording just as a
        // mouse click does.
        cancelAccess->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!control()->isRecording());
    }

    void pageDestroyedWhileRecording()
    {
        QVERIFY(open(ScenarioBuilder::demo().json()));
        QWidget other;
        // The field is in a window of its own, so it outlives the page and can show whether keys
        // are still being caught.
        auto* field = new QLineEdit(&other);
        other.show();
        startRecording();
        page_.reset();
        // The recorder went with the page: typing reaches the field again.
        QTest::keyClicks(field, QStringLiteral("ok"));
        QCOMPARE(field->text(), QStringLiteral("ok"));
    }
};

QTEST_MAIN(SettingsKeyboardTest)
#include "tst_settingskeyboard.moc"
