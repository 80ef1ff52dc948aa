// The Group page's protected actions through a lock whose approval the test holds, refuses or
// grants, against a stand-in node that records every request exactly.

#include "Group/GroupTab.h"
#include "NodeTextCases.h"
#include "Group/JoinFailureCard.h"
#include "Group/MemberRow.h"
#include "Group/MembersSection.h"
#include "Group/NearbyRow.h"
#include "Group/RequestCard.h"
#include "GroupPageRig.h"
#include "L10n.h"
#include "SessionLock/SessionLockViews.h"
#include "ScenarioBuilder.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace apptest;
using Mode = ApprovalDouble::Mode;

namespace {

// Returns a changed copy and leaves the argument as it was. Tests that start from it expect
// "unlockSession {}" ahead of any protected command.
QJsonObject locked(const QJsonObject& scenario)
{
    return ScenarioBuilder(scenario).state(QStringLiteral("sessionLocked"), true).object();
}

// Returns null while no card has this id, so it can be polled in QTRY_VERIFY until the card
// appears. Callers use the result unchecked afterwards and must wait first. They look the card up
// anew instead of keeping a pointer across page updates.
RequestCard* cardOf(GroupTab* page, quint64 id)
{
    for (RequestCard* card : page->findChildren<RequestCard*>())
        if (card->request().id == id)
            return card;
    return nullptr;
}

// Null also tells that a member's row has gone, which is how the tests notice that a pushed list
// has reached the page.
MemberRow* memberRow(GroupTab* page, const char* id)
{
    for (MemberRow* row : page->findChildren<MemberRow*>())
        if (row->member().id.text == QLatin1String(id))
            return row;
    return nullptr;
}

// Same contract as memberRow: null before the row appears and again after the computer has
// vanished.
NearbyRow* nearbyRow(GroupTab* page, const char* id)
{
    for (NearbyRow* row : page->findChildren<NearbyRow*>())
        if (row->node().id.text == QLatin1String(id))
            return row;
    return nullptr;
}

// Finds a descendant at any depth by object name and type. The result is null if either differs,
// and the parent itself must not be null.
template <typename T>
T* child(const QObject* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// Reads state, slices, members from the scenario and keeps the order of the remaining entries. An
// absent key on the way gives an empty object or array, so the result is then empty and no error
// is raised.
QJsonArray membersWithout(const QJsonObject& scenario, const char* id)
{
    QJsonArray kept;
    const QJsonArray members = scenario.value(QStringLiteral("state"))
                                   .toObject()
                                   .value(QStringLiteral("slices"))
                                   .toObject()
                                   .value(QStringLiteral("members"))
                                   .toArray();
    for (const QJsonValue& m : members)
        if (m.toObject().value(QStringLiteral("id")).toString() != QLatin1String(id))
            kept.append(m);
    return kept;
}

// Wraps one slice as {"slices": {name: value}}, the shape that node.push is given here. The value
// stands for the whole slice: to remove one member, push the full list without it.
QJsonObject slicesPush(const char* slice, const QJsonValue& value)
{
    return QJsonObject{{QStringLiteral("slices"), QJsonObject{{QString::fromLatin1(slice), value}}}};
}

}  // namespace

// Each test builds its own node, models and page in that order: the node must listen before the
// models connect, and the page is built from the models' environment. Commands are compared as a
// complete ordered list, so an extra or early request fails as surely as one that never came. What
// must happen is polled with QTRY; what must not happen gets a fixed wait and a second comparison.
class GroupProtectedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The alert rows below take their titles from L10n, so it has to be installed before their
    // data function runs.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    // Approve asks for the unlock first; a refused unlock sends nothing at all.
    void approveGoesThroughTheLock_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("commands");
        // A recorded command reads as its name, a blank and its arguments as JSON. The order
        // counts: the unlock has to reach the node before the approval.
        QTest::newRow("approved") << int(Mode::approve)
                                  << QStringList{"unlockSession {}", "approveJoin {\"requestID\":1}"};
        QTest::newRow("refused") << int(Mode::refuse) << QStringList{};
    }

    // Clicks Approve on request 1 of a locked session and compares what the node received with the
    // row's list.
    void approveGoesThroughTheLock()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, commands);
        RecordingNode node(locked(ScenarioBuilder::shipped(QStringLiteral("demo.json")).object()));
        QVERIFY(node.listen());
        PageModels models(node.socketPath(), Mode(mode));
        QVERIFY(models.connect());
        ShownPage shown(models.env);
        QTRY_VERIFY(cardOf(shown.page, 1));
        child<QPushButton>(cardOf(shown.page, 1), "approveButton")->click();
        // The lock asks exactly once for one click, also when the answer is a refusal.
        QTRY_COMPARE(models.approval->asked(), 1);
        // An empty list would match at once, before anything could have been sent, so polling is
        // used only where commands are expected.
        if (!commands.isEmpty())
            QTRY_COMPARE(node.commands(), commands);
        // Polling stops at the first match. The extra time lets a late or repeated command arrive
        // before the final comparison.
        QTest::qWait(200);
        QCOMPARE(node.commands(), commands);
        // Nothing shows on the page either way: a refused unlock shows at the lock button.
        QVERIFY(!shown.page->actionFailure());
    }

    // The deadline is checked again after the unlock, not only when the button is clicked. The
    // request is valid at the click and expired by the time the approval is granted.
    void requestExpiringDuringTheUnlockIsNotApproved()
    {
        RecordingNode node(locked(ScenarioBuilder::shipped(QStringLiteral("demo.json")).object()));
        QVERIFY(node.listen());
        PageModels models(node.socketPath(), Mode::hold);
        QVERIFY(models.connect());
        ShownPage shown(models.env);
        QTRY_VERIFY(cardOf(shown.page, 1));
        kit::Instant now = kit::MonotonicClock::now();
        // The lambda holds now by reference, so adding to the local variable moves the page's time
        // forward without waiting.
        shown.page->setClock([&now] { return now; });

        child<QPushButton>(cardOf(shown.page, 1), "approveButton")->click();
        QTRY_VERIFY(models.approval->isAsking());
        // The ten minutes run out while the user types the password.
        now += std::chrono::minutes(11);
        // Only now does the held unlock go through, with the page's clock already past the
        // deadline.
        models.approval->answer(true);
        // The unlock itself is still sent, since it was granted; only the approveJoin that would
        // follow is dropped.
        QTRY_COMPARE(node.commands(), QStringList{"unlockSession {}"});
        QTest::qWait(200);
        QCOMPARE(node.commands(), QStringList{"unlockSession {}"});
        // The card is still there after the unlock, but its button has followed the clock and is
        // disabled.
        QVERIFY(!child<QPushButton>(cardOf(shown.page, 1), "approveButton")->isEnabled());
    }

    // Remove asks for the unlock before it opens its alert. If the member has left by then, there
    // is nobody to confirm about, so neither an alert nor a removeMember may follow.
    void memberLeavingDuringTheUnlockGetsNoAlert()
    {
        // Kept in a variable because the pushed member list is derived from the same scenario the
        // node started with.
        const QJsonObject scenario = locked(ScenarioBuilder::shipped(QStringLiteral("demo.json")).object());
        RecordingNode node(scenario);
        QVERIFY(node.listen());
        PageModels models(node.socketPath(), Mode::hold);
        QVERIFY(models.connect());
        ShownPage shown(models.env);
        QTRY_VERIFY(memberRow(shown.page, "node-kitchen"));
        AccessibleRow(memberRow(shown.page, "node-kitchen")).click(L10n::text(u"group.members.remove"));
        QTRY_VERIFY(models.approval->isAsking());
        node.push(slicesPush("members", membersWithout(scenario, "node-kitchen")));
        // The row must be gone before the unlock is granted. Otherwise the answer could overtake
        // the push, and the page would rightly open the alert for a member it still lists.
        QTRY_VERIFY(!memberRow(shown.page, "node-kitchen"));
        models.approval->answer(true);
        QTRY_COMPARE(node.commands(), QStringList{"unlockSession {}"});
        QTest::qWait(200);
        QVERIFY(!shown.page->confirmation());
        QCOMPARE(node.commands(), QStringList{"unlockSession {}"});
    }

    // The nearby list is looked at again after the unlock: a computer that disappeared while the
    // password was asked for gets no joinNode.
    void vanishedNearbyComputerIsNotJoined()
    {
        RecordingNode node(locked(ScenarioBuilder::shipped(QStringLiteral("alone.json")).object()));
        QVERIFY(node.listen());
        PageModels models(node.socketPath(), Mode::hold);
        QVERIFY(models.connect());
        ShownPage shown(models.env);
        QTRY_VERIFY(nearbyRow(shown.page, "node-den"));
        // Locked: the field cannot be edited, but the Join buttons still ask for the unlock.
        QVERIFY(!child<QLineEdit>(shown.page, "addressField")->isEnabled());
        QVERIFY(child<QPushButton>(nearbyRow(shown.page, "node-den"), "nearbyJoinButton")->isEnabled());
        child<QPushButton>(nearbyRow(shown.page, "node-den"), "nearbyJoinButton")->click();
        QTRY_VERIFY(models.approval->isAsking());
        // An empty array says that no computer is nearby any more. Waiting for the row to go makes
        // sure the page knows this before the unlock is granted.
        node.push(slicesPush("discovered", QJsonArray{}));
        QTRY_VERIFY(!nearbyRow(shown.page, "node-den"));
        models.approval->answer(true);
        QTRY_COMPARE(node.commands(), QStringList{"unlockSession {}"});
        QTest::qWait(200);
        QCOMPARE(node.commands(), QStringList{"unlockSession {}"});
        // The dropped join must not leave the page busy, since no answer will come to end that
        // state.
        QVERIFY(!shown.page->isBusy());
    }

    // Leave and Remove pass the lock to open the alert and again when it is confirmed.
    void confirmedInTheAlert_data()
    {
        QTest::addColumn<bool>("isLocked");
        QTest::addColumn<QString>("action");
        // Three ways to press the same Remove button; the leave rows use the click only.
        QTest::addColumn<QString>("how");  // click, keyboard (Tab to it, Space), accessibility
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("commands");

        const QString removeTitle = L10n::format(u"group.confirm.remove.title",
                                                 {apptest::isolated(QStringLiteral("Kitchen Laptop"))});
        const QString leaveTitle = L10n::text(u"group.confirm.leave.title");
        const QStringList removed{"removeMember {\"node\":\"node-kitchen\"}"};
        QTest::newRow("remove") << false << "remove"
                                << "click" << true << removeTitle << removed;
        QTest::newRow("remove by keyboard") << false << "remove"
                                            << "keyboard" << true << removeTitle << removed;
        QTest::newRow("remove through the accessibility tree")
            << false << "remove"
            << "accessibility" << true << removeTitle << removed;
        QTest::newRow("remove cancelled") << false << "remove"
                                          << "click" << false << removeTitle << QStringList{};
        // Confirming passes the lock a second time, but the session is open by then, so just one
        // unlockSession is expected before the removal.
        QTest::newRow("remove while locked")
            << true << "remove"
            << "click" << true << removeTitle << (QStringList{"unlockSession {}"} + removed);
        QTest::newRow("leave") << false << "leave"
                               << "click" << true << leaveTitle << QStringList{"leaveGroup {}"};
        QTest::newRow("leave cancelled") << false << "leave"
                                         << "click" << false << leaveTitle << QStringList{};
    }

    // Opens the alert by the row's route, checks its title and the role of its confirming button,
    // presses one of the two buttons and compares the commands. A cancelled alert must send
    // nothing.
    void confirmedInTheAlert()
    {
        QFETCH(bool, isLocked);
        QFETCH(QString, action);
        QFETCH(QString, how);
        QFETCH(bool, confirm);
        QFETCH(QString, title);
        QFETCH(QStringList, commands);
        QJsonObject scenario = ScenarioBuilder::shipped(QStringLiteral("demo.json")).object();
        RecordingNode node(isLocked ? locked(scenario) : scenario);
        QVERIFY(node.listen());
        // No mode is given here. The row that starts locked relies on the default granting the
        // unlock.
        PageModels models(node.socketPath());
        QVERIFY(models.connect());
        ShownPage shown(models.env);
        QTRY_VERIFY(memberRow(shown.page, "node-kitchen"));

        const QString remove = L10n::text(u"group.members.remove");
        // Reaches the row's buttons by their text through the accessibility tree, so all three
        // ways of pressing Remove start from the same object.
        const AccessibleRow kitchen(memberRow(shown.page, "node-kitchen"));
        if (action == QLatin1String("remove") && how == QLatin1String("click")) {
            kitchen.click(remove);
        } else if (action == QLatin1String("remove") && how == QLatin1String("keyboard")) {
            // Tab reaches the row's Remove button, which shows that it has the focus.
            for (int i = 0; i < 40 && !kitchen.button(remove)->state().focused; ++i)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown.page.data(),
                                Qt::Key_Tab);
            // The loop also ends after 40 Tabs without success, so the focus has to be confirmed
            // before Space is pressed.
            QVERIFY(kitchen.button(remove)->state().focused);
            // The key goes to the row widget, because the button is known here only through its
            // accessible interface.
            QTest::keyClick(kitchen.row, Qt::Key_Space);
        } else if (action == QLatin1String("remove")) {
            // Calls the press action directly, as a screen reader would, without any mouse or key
            // event.
            kitchen.button(remove)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else
            child<QPushButton>(shown.page, "leaveButton")->click();
        QTRY_VERIFY(shown.page->confirmation());
        QMessageBox* alert = shown.page->confirmation();
        // The page can already hold the alert while it is not yet on screen, so existence and
        // visibility are awaited separately.
        QTRY_VERIFY(alert->isVisible());
        QCOMPARE(alert->text(), title);
        // Found by object name, so the choice does not depend on the language of the button texts.
        auto* button = child<QPushButton>(alert, confirm ? "confirmButton" : "cancelButton");
        // Checked in the cancelled rows too: the confirming button is marked as destructive
        // whichever button is pressed.
        QCOMPARE(alert->buttonRole(child<QPushButton>(alert, "confirmButton")), QMessageBox::DestructiveRole);
        button->click();
        // Either button ends the confirmation, and the page must let go of the alert before the
        // commands are judged.
        QTRY_VERIFY(!shown.page->confirmation());
        if (!commands.isEmpty())
            QTRY_COMPARE(node.commands(), commands);
        QTest::qWait(200);
        QCOMPARE(node.commands(), commands);
    }

    // The lock glyph beside Remove unlocks the session, from the pointer and from the tree.
    void rowLockGlyphUnlocks_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("click") << true;
        QTest::newRow("accessibility") << false;
    }

    // Presses the lock glyph in a member's row and expects an unlock and nothing else, although
    // Remove sits right beside it.
    void rowLockGlyphUnlocks()
    {
        QFETCH(bool, click);
        RecordingNode node(locked(ScenarioBuilder::shipped(QStringLiteral("demo.json")).object()));
        QVERIFY(node.listen());
        PageModels models(node.socketPath());
        QVERIFY(models.connect());
        ShownPage shown(models.env);
        QTRY_VERIFY(memberRow(shown.page, "node-kitchen"));
        const AccessibleRow kitchen(memberRow(shown.page, "node-kitchen"));
        // From here on this name hides the locked() function used a few statements earlier. The
        // glyph has no fixed name, so it is found by the text it carries for a locked session.
        const QString locked = LockPresentation::of(true).text();
        // The first half guards the second: button() is tested for null before its state is read.
        // A disabled glyph would ignore the press, so the test waits for it to be usable.
        QTRY_VERIFY(kitchen.button(locked) && !kitchen.button(locked)->state().disabled);
        if (click)
            kitchen.click(locked);
        else
            kitchen.button(locked)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(node.commands(), QStringList{"unlockSession {}"});
        // The same row must now offer a button with the text for the open lock, which shows that
        // the unlock came back to the row.
        QTRY_VERIFY(kitchen.button(LockPresentation::of(false).text()));
        // A press on the glyph must not count as a press on Remove, so no alert may be open.
        QVERIFY(!shown.page->confirmation());
    }

    // Confirming does not rely on what was true when the alert opened: once the group has shrunk
    // to this computer, there is nothing to leave and no leaveGroup is sent.
    void leaveConfirmedOnceAloneSendsNothing()
    {
        const QJsonObject scenario = ScenarioBuilder::shipped(QStringLiteral("demo.json")).object();
        RecordingNode node(scenario);
        QVERIFY(node.listen());
        PageModels models(node.socketPath());
        QVERIFY(models.connect());
        ShownPage shown(models.env);
        QTRY_VERIFY(child<QPushButton>(shown.page, "leaveButton"));
        child<QPushButton>(shown.page, "leaveButton")->click();
        QTRY_VERIFY(shown.page->confirmation());
        // The others leave while the alert is open.
        QJsonArray onlyThis;
        // Taking just the first entry leaves a list of one, however many other members the
        // scenario has.
        onlyThis.append(membersWithout(scenario, "node-kitchen").first());
        node.push(slicesPush("members", onlyThis));
        // The section hides once no other member is left, so this tells that the page has taken in
        // the new list before the alert is confirmed.
        QTRY_VERIFY(!child<QWidget>(shown.page, "membersSection")->isVisible());
        child<QPushButton>(shown.page->confirmation(), "confirmButton")->click();
        // No command is expected, so there is nothing to poll for: a comparison with an empty list
        // would succeed at once and prove nothing.
        QTest::qWait(300);
        QCOMPARE(node.commands(), QStringList{});
    }

    // Removal is refused for any member flagged as this computer, not just for the first one
    // found, both in the rows shown and in isRemovable.
    void thisComputerIsNeverOfferedForRemoval()
    {
        // A node that flags two members as this computer: the second is not among the others.
        QJsonObject scenario = ScenarioBuilder::demo()
                                   .editState([](QJsonObject& state) {
                                       // QJsonObject and QJsonArray hand out copies, so an edit at
                                       // the bottom changes nothing by itself. The member goes
                                       // back into the array, the array into the slices and the
                                       // slices into the state.
                                       QJsonObject slices = state.value(QStringLiteral("slices")).toObject();
                                       QJsonArray members = slices.value(QStringLiteral("members")).toArray();
                                       // The second entry is expected to be node-kitchen, the
                                       // member whose row must not appear below.
                                       QJsonObject twin = members.at(1).toObject();
                                       twin.insert(QStringLiteral("isThisMac"), true);
                                       members.replace(1, twin);
                                       slices.insert(QStringLiteral("members"), members);
                                       state.insert(QStringLiteral("slices"), slices);
                                   })
                                   .object();
        RecordingNode node(scenario);
        QVERIFY(node.listen());
        PageModels models(node.socketPath());
        QVERIFY(models.connect());
        ShownPage shown(models.env);
        // Waiting for another member's row shows that the list has arrived. Without it, the
        // absence of the kitchen row could just mean that nothing is loaded yet.
        QTRY_VERIFY(memberRow(shown.page, "node-attic"));
        QVERIFY(!memberRow(shown.page, "node-kitchen"));
        QVERIFY(!shown.page->isRemovable(kit::NodeID{QStringLiteral("node-kitchen")}));
        QVERIFY(!shown.page->isRemovable(kit::NodeID{QStringLiteral("node-studio")}));
        // An ordinary member stays removable, so the two refusals above are not simply the answer
        // for everyone.
        QVERIFY(shown.page->isRemovable(kit::NodeID{QStringLiteral("node-attic")}));
    }

    // The failed target is the id of a computer that is still nearby, so Retry has to send
    // joinNode with that id and not treat it as an address.
    void retryOfAFailedJoinToANearbyComputerSendsANodeJoin()
    {
        RecordingNode node(ScenarioBuilder::shipped(QStringLiteral("join-failed.json")).object());
        QVERIFY(node.listen());
        PageModels models(node.socketPath());
        QVERIFY(models.connect());
        ShownPage shown(models.env);
        QTRY_VERIFY(child<JoinFailureCard>(shown.page, "joinFailureCard"));
        auto* retry = child<QPushButton>(shown.page, "retryButton");
        // click() on a disabled button does nothing, so the test would fail later for the wrong
        // reason without this wait.
        QTRY_VERIFY(retry->isEnabled());
        retry->click();
        QTRY_COMPARE(node.commands(), QStringList{"joinNode {\"node\":\"node-office\"}"});
    }

    // Checked trimmed, sent exactly as typed; Return and the button do the same.
    void joinByAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("useReturn");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("commands");

        // The blanks around the address come back in the JSON unchanged; trimming only decides
        // whether there is something to send.
        QTest::newRow("with blanks, button")
            << "  studio.local:24817 " << false << true
            << QStringList{"joinByAddress {\"address\":\"  studio.local:24817 \"}"};
        QTest::newRow("with blanks, Return") << " studio.local" << true << true
                                             << QStringList{"joinByAddress {\"address\":\" studio.local\"}"};
        // Return goes to the field and does not pass through the disabled button, so the field
        // needs the same check of its own.
        QTest::newRow("only blanks, Return") << "   " << true << false << QStringList{};
        QTest::newRow("empty, Return") << "" << true << false << QStringList{};
    }

    // Types into the field key by key, submits by Return or by the button, and checks the button's
    // state, the commands and the remaining text.
    void joinByAddress()
    {
        QFETCH(QString, typed);
        QFETCH(bool, useReturn);
        QFETCH(bool, enabled);
        QFETCH(QStringList, commands);
        RecordingNode node(ScenarioBuilder::shipped(QStringLiteral("alone.json")).object());
        QVERIFY(node.listen());
        PageModels models(node.socketPath());
        QVERIFY(models.connect());
        ShownPage shown(models.env);
        auto* field = child<QLineEdit>(shown.page, "addressField");
        // Asks whether the field would show if the window does, so the result does not depend on
        // the window's own visibility.
        QTRY_VERIFY(field->isVisibleTo(&shown.window));
        field->setFocus();
        QTest::keyClicks(field, typed);
        auto* join = child<QPushButton>(shown.page, "addressJoinButton");
        // Compared without waiting: the button has to follow the text as soon as a key is handled.
        QCOMPARE(join->isEnabled(), enabled);
        if (useReturn)
            QTest::keyClick(field, Qt::Key_Return);
        else
            join->click();
        if (!commands.isEmpty())
            QTRY_COMPARE(node.commands(), commands);
        QTest::qWait(200);
        QCOMPARE(node.commands(), commands);
        // The typed text stays, whatever came of it.
        QCOMPARE(field->text(), typed);
    }

    // The unlock belongs to the models and outlives the page, while the approval waiting behind it
    // belongs to the page and must end with it.
    void pageDestroyedDuringTheUnlock()
    {
        RecordingNode node(locked(ScenarioBuilder::shipped(QStringLiteral("demo.json")).object()));
        QVERIFY(node.listen());
        PageModels models(node.socketPath(), Mode::hold);
        QVERIFY(models.connect());
        // Held by pointer so that the page can be destroyed in mid-test, while the node and the
        // models stay alive.
        auto shown = std::make_unique<ShownPage>(models.env);
        QTRY_VERIFY(cardOf(shown->page, 1));
        child<QPushButton>(cardOf(shown->page, 1), "approveButton")->click();
        QTRY_VERIFY(models.approval->isAsking());
        // Destroys the page while the unlock is still being asked for, so the answer below arrives
        // with no page to act on it.
        shown.reset();
        models.approval->answer(true);
        // The unlock still reaches the node, which shows that the answer was handled; an
        // approveJoin after it would mean that the action survived its page.
        QTRY_COMPARE(node.commands(), QStringList{"unlockSession {}"});
        QTest::qWait(200);
        // The page is gone, so is its action.
        QCOMPARE(node.commands(), QStringList{"unlockSession {}"});
    }
};

// Widgets need a full QApplication, which this macro creates when Qt Widgets is in use.
QTEST_MAIN(GroupProtectedTest)
#include "tst_groupprotected.moc"
