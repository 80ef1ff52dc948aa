/*
 * Tests the buttons and the glyph that show and toggle the session lock. The views of a test share
 * one SessionLock, which holds the locked state, whether it can be toggled and the last failure; a
 * click goes to the lock, and the views follow its changes. Most tests start a simulated node
 * first and wait until the lock can be toggled, while two set the failure directly without a node.
 * The views refer to the lock, so a rig is declared before its views and outlives them. Many
 * checks wait with a time limit because changes arrive through the event loop.
 */
#include "AppTestRig.h"
#include "Screenshots.h"
#include "L10n.h"
#include "SessionLock/SessionLockViews.h"
#include "StatusCard/StatusColors.h"
#include "Symbol.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace kit;
using namespace apptest;

namespace {

// The demo state with the lock set as asked and, optionally, the node refusing lock changes.
QByteArray scenario(bool locked, const std::optional<IPCFailure>& refuse)
{
    ScenarioBuilder builder = ScenarioBuilder::demo();
    builder.state(QStringLiteral("sessionLocked"), locked);
    // Both requests are refused, so the scenario fails a click whether the lock starts open or
    // closed.
    if (refuse)
        builder.fail(QStringLiteral("lockSession"), *refuse).fail(QStringLiteral("unlockSession"), *refuse);
    return builder.json();
}

// The simulated node serving a scenario, with the lock ready to toggle.
struct LockRig : AppRig {
    bool start(const QByteArray& json)
    {
        // Waiting for canToggle() matters because the views are disabled until then and a click on
        // them would do nothing. The result is false if the scenario is not served or the lock is
        // not ready within 15 seconds.
        return serve(json) && QTest::qWaitFor([this] { return lock->canToggle(); }, 15000);
    }
};

// Two lock buttons and a glyph side by side, as a page with the card and the toolbar would have.
struct Views {
    // Parent of the three views, which it deletes with itself; the pointers below do not own
    // anything.
    QWidget host;
    SessionLockButton* first;
    SessionLockButton* second;
    LockGlyph* glyph;

    explicit Views(SessionLock& lock)
    {
        auto* row = new QHBoxLayout(&host);
        first = new SessionLockButton(lock, &host);
        second = new SessionLockButton(lock, &host);
        // The two buttons differ in their look only, and viewsShowTheState expects the same symbol
        // and texts from both.
        second->setCardLook(false);
        glyph = new LockGlyph(lock, &host);
        row->addWidget(first);
        row->addWidget(second);
        row->addWidget(glyph);
        host.show();
    }
};

}  // namespace

class SessionLockViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before the tests because they look up their expected texts through L10n.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }
    void presentation_data();
    void presentation();
    void viewsShowTheState_data();
    void viewsShowTheState();
    void disabledWhileTheLinkIsDown();
    void pressTogglesTheLock_data();
    void pressTogglesTheLock();
    void failureOpensPopoverAndClosingDismissesOnce();
    void glyphFailureShowsAtTheButton();
    void failureBeforeAnyButtonIsShown();
    void newerFailureReplacesTheText();
    void failureIconKeepsItsColourWhileDisabled_data();
    void failureIconKeepsItsColourWhileDisabled();
    void buttonGoneWhileToggling();
};

void SessionLockViewsTest::presentation_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("symbol");
    // The text names what a press will do and the symbol shows the present state, so a locked
    // session pairs "lock.unlock" with "lock.fill".
    QTest::newRow("locked") << true << QStringLiteral("lock.unlock") << QStringLiteral("lock.fill");
    QTest::newRow("unlocked") << false << QStringLiteral("lock.lock") << QStringLiteral("lock.open.fill");
}

void SessionLockViewsTest::presentation()
{
    QFETCH(bool, locked);
    QFETCH(QString, key);
    QFETCH(QString, symbol);
    const LockPresentation look = LockPresentation::of(locked);
    QCOMPARE(look.textKey, key);
    QCOMPARE(look.symbol, symbol);
    QCOMPARE(look.text(), L10n::text(key));
    // A matching name is not enough: the symbol must also exist to be drawn.
    QVERIFY(Symbol::exists(symbol));
}

void SessionLockViewsTest::viewsShowTheState_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("locked") << true;
    QTest::newRow("unlocked") << false;
}

void SessionLockViewsTest::viewsShowTheState()
{
    QFETCH(bool, locked);
    LockRig rig;
    QVERIFY2(rig.start(scenario(locked, std::nullopt)), rig.simErrors().constData());
    // The state is awaited before the views are built, so what they show is read at construction
    // and not brought by a later change.
    QTRY_COMPARE(rig.lock->isLocked(), locked);
    Views views(*rig.lock);
    const LockPresentation look = LockPresentation::of(locked);
    for (SessionLockButton* b : {views.first, views.second}) {
        QCOMPARE(b->symbol(), look.symbol);
        QCOMPARE(b->toolTip(), look.text());
        QCOMPARE(b->accessibleName(), look.text());
        QVERIFY(b->isEnabled());
    }
    QCOMPARE(views.glyph->symbol(), look.symbol);
    QCOMPARE(views.glyph->toolTip(), look.text());
    QCOMPARE(views.glyph->accessibleName(), look.text());
    QCOMPARE(views.glyph->width(), 14);
    QVERIFY(views.glyph->isEnabled());
}

void SessionLockViewsTest::disabledWhileTheLinkIsDown()
{
    LockRig rig;
    QVERIFY(rig.start(scenario(true, std::nullopt)));
    Views views(*rig.lock);
    QVERIFY(views.first->isEnabled());
    // Ends the simulated node for good; the lock may take up to 10 seconds to notice.
    rig.sim->kill();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.lock->canToggle(), 10000);
    // Disabled, but still telling the state.
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(views.first), static_cast<QAbstractButton*>(views.second),
          static_cast<QAbstractButton*>(views.glyph)}) {
        QVERIFY(!b->isEnabled());
        // The last known state was locked, so the views go on offering the unlock text although
        // they cannot be pressed.
        QCOMPARE(b->toolTip(), L10n::text(u"lock.unlock"));
    }
    QCOMPARE(views.first->symbol(), QStringLiteral("lock.fill"));
    // A press on a disabled view starts nothing.
    QTest::mouseClick(views.first, Qt::LeftButton);
    QTest::mouseClick(views.glyph, Qt::LeftButton);
    // The session is locked, so a press that got through would be an unlock, and an unlock asks
    // for approval. A count of 0 therefore shows that neither click had an effect.
    QCOMPARE(rig.approval->asked.load(), 0);
}

void SessionLockViewsTest::pressTogglesTheLock_data()
{
    QTest::addColumn<bool>("useGlyph");
    QTest::addColumn<bool>("startLocked");
    QTest::newRow("button unlocks") << false << true;
    QTest::newRow("button locks") << false << false;
    QTest::newRow("glyph unlocks") << true << true;
}

void SessionLockViewsTest::pressTogglesTheLock()
{
    QFETCH(bool, useGlyph);
    QFETCH(bool, startLocked);
    LockRig rig;
    QVERIFY(rig.start(scenario(startLocked, std::nullopt)));
    Views views(*rig.lock);
    // The starting state must have arrived before the click, or its late arrival could be taken
    // for the toggle.
    QTRY_COMPARE(rig.lock->isLocked(), startLocked);
    // Both branches need a common type, hence the cast to the shared base class.
    QAbstractButton* target = useGlyph ? static_cast<QAbstractButton*>(views.glyph) : views.first;
    QTest::mouseClick(target, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rig.lock->isLocked() != startLocked, 10000);
    QTRY_COMPARE(views.first->symbol(), LockPresentation::of(!startLocked).symbol);
    QCOMPARE(views.glyph->symbol(), LockPresentation::of(!startLocked).symbol);
    // Only an unlock asks for approval.
    QCOMPARE(rig.approval->asked.load(), startLocked ? 1 : 0);
    QVERIFY(!rig.lock->failure());
}

void SessionLockViewsTest::failureOpensPopoverAndClosingDismissesOnce()
{
    // The detail is long on purpose, so that the popover has to wrap it.
    const IPCFailure refusal{
        QStringLiteral("lock_refused"),
        QStringLiteral("The session lock is held by another administrator session and cannot be "
                       "changed from here right now; try again once that session has ended.")};
    LockRig rig;
    QVERIFY(rig.start(scenario(false, refusal)));
    Views views(*rig.lock);
    // The popover's place is compared in screen coordinates below, which needs a window that is
    // really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&views.host));
    QVERIFY(!views.first->failurePopover());

    QTest::mouseClick(views.first, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rig.lock->failure().has_value(), 10000);
    QTRY_VERIFY(views.first->failurePopover() && views.first->failurePopover()->isVisible());
    ui::Popover* popover = views.first->failurePopover();
    auto* text = popover->findChild<QLabel*>(QStringLiteral("lockFailureText"));
    QVERIFY(text);
    QCOMPARE(text->text(), L10n::ipcFailure(refusal));
    // Below the button, the long text wrapped within 300.
    QVERIFY(popover->geometry().top() >= views.first->mapToGlobal(QPoint(0, views.first->height())).y() - 1);
    // The text may take 300 and the popover up to 336 in all. A label taller than one line spacing
    // then proves that the text was wrapped rather than cut to one line.
    QVERIFY(popover->width() <= 300 + 28 + 8);
    QVERIFY(text->height() > text->fontMetrics().lineSpacing());
    // For a person to look at.
    QDir().mkpath(QStringLiteral(TREVALO_BINARY_DIR "/screenshots"));
    popover->grab().save(QStringLiteral(TREVALO_BINARY_DIR "/screenshots/lock-failure-popover.png"));

    // The user closes one popover: the failure goes, once, and every popover with it.
    QSignalSpy failureChanges(rig.lock.get(), &SessionLock::failureChanged);
    popover->close();
    QTRY_VERIFY(!rig.lock->failure().has_value());
    // The spy was created after the failure had appeared, so the single change it counts is the
    // clearing. A second dismissal that changed the failure again would raise the count.
    QCOMPARE(failureChanges.count(), 1);
    // The button is asked again instead of using the popover pointer, which may be stale once the
    // popover has closed.
    QTRY_VERIFY(!views.first->failurePopover());
    QVERIFY(!views.second->failurePopover());
}

void SessionLockViewsTest::glyphFailureShowsAtTheButton()
{
    LockRig rig;
    QVERIFY(rig.start(scenario(false, IPCFailure{QStringLiteral("nope"), QStringLiteral("Refused")})));
    QWidget host;
    auto* row = new QHBoxLayout(&host);
    auto* button = new SessionLockButton(*rig.lock, &host);
    auto* glyph = new LockGlyph(*rig.lock, &host);
    row->addWidget(button);
    row->addWidget(glyph);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTest::mouseClick(glyph, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rig.lock->failure().has_value(), 10000);
    QTRY_VERIFY(button->failurePopover());
    // The glyph was clicked, yet the popover hangs on the button: the failure lives in the shared
    // lock, and the glyph opens no popover of its own.
    QCOMPARE(button->failurePopover()->anchor(), button);
    QVERIFY(!glyph->findChild<ui::Popover*>());
}

void SessionLockViewsTest::failureBeforeAnyButtonIsShown()
{
    LockRig rig;
    QVERIFY(rig.start(scenario(false, IPCFailure{QStringLiteral("nope"), QStringLiteral("Refused")})));
    QWidget host;
    auto* glyph = new LockGlyph(*rig.lock, &host);
    host.show();
    QTest::mouseClick(glyph, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rig.lock->failure().has_value(), 10000);
    // A button that comes on screen later shows the failure at once.
    SessionLockButton later(*rig.lock);
    // Creating the button is not enough to open the popover; it has to be shown, even though the
    // failure is already there.
    QVERIFY(!later.failurePopover());
    later.show();
    QTRY_VERIFY(later.failurePopover() && later.failurePopover()->isVisible());
    // Code that closes the popover (the button going away) is no dismissal.
    later.hide();
    QTRY_VERIFY(!later.failurePopover());
    // Hiding the button closes its popover but keeps the failure, unlike the user closing it,
    // which clears the failure for all views.
    QVERIFY(rig.lock->failure().has_value());
}

void SessionLockViewsTest::newerFailureReplacesTheText()
{
    // No node is started. The failure is written straight into the lock's bindable property, so
    // the test decides exactly when it changes.
    AppRig rig;
    SessionLockButton button(*rig.lock);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    const IPCFailure first{QStringLiteral("lock_refused"), QStringLiteral("The first refusal")};
    const IPCFailure second{QStringLiteral("lock_refused"),
                            QStringLiteral("A later refusal with other words")};
    // If both failures had the same text, the comparison after the swap would pass without any
    // update.
    QVERIFY(L10n::ipcFailure(first) != L10n::ipcFailure(second));
    // Gives an empty string when there is no popover, when it is hidden or when it has no label.
    // It looks everything up on each call, so waiting on it also works if the popover is replaced
    // by a new one.
    const auto shownText = [&] {
        ui::Popover* popover = button.failurePopover();
        auto* label = popover ? popover->findChild<QLabel*>(QStringLiteral("lockFailureText")) : nullptr;
        return popover && popover->isVisible() && label ? label->text() : QString();
    };
    // Counts visible popovers among all top-level windows, which catches an old one left open
    // beside the new one; shownText cannot see that.
    const auto visiblePopovers = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<ui::Popover*>(w) && w->isVisible() ? 1 : 0;
        return n;
    };

    rig.lock->bindableFailure().setValue(first);
    QTRY_COMPARE(shownText(), L10n::ipcFailure(first));
    // The failure changes while its popover is open: the popover tells the new one.
    rig.lock->bindableFailure().setValue(second);
    QTRY_COMPARE(shownText(), L10n::ipcFailure(second));
    QCOMPARE(visiblePopovers(), 1);
    // Swapping the text is no dismissal.
    QCOMPARE(rig.lock->failure(), std::optional<IPCFailure>(second));

    // Clearing the failure from code has to close the popover as well.
    rig.lock->bindableFailure().setValue(std::nullopt);
    QTRY_VERIFY(!button.failurePopover());
    QCOMPARE(visiblePopovers(), 0);
}

void SessionLockViewsTest::failureIconKeepsItsColourWhileDisabled_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void SessionLockViewsTest::failureIconKeepsItsColourWhileDisabled()
{
    QFETCH(bool, dark);
    apptest::showAppearance(dark);
    // Without a node the lock cannot toggle, as while a toggle runs: the button is disabled.
    AppRig rig;
    SessionLockButton button(*rig.lock);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // Makes sure that the button really is disabled, since otherwise the icon's colour would prove
    // nothing.
    QVERIFY(!button.isEnabled());
    rig.lock->bindableFailure().setValue(
        IPCFailure{QStringLiteral("lock_refused"), QStringLiteral("Refused")});
    QTRY_VERIFY(button.failurePopover() && button.failurePopover()->isVisible());
    auto* icon = button.failurePopover()->findChild<QWidget*>(QStringLiteral("lockFailureIcon"));
    QVERIFY(icon);

    // Thin strokes blend with the background, so the test is the hue: the warning colour's, not
    // the grey of a disabled picture.
    const QColor expected = StatusColors::warning().resolve(dark);
    const QImage image = icon->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int inColour = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Hue is an angle from 0 to 359, so the shorter way round counts: 355 and 10 differ by
            // 345 directly but by 15 across zero, which is within the limit of 20. Grey pixels
            // have no hue and are left out by the saturation test.
            const int hueGap = std::abs(c.hsvHue() - expected.hsvHue());
            inColour += c.hsvSaturationF() > 0.4 && std::min(hueGap, 360 - hueGap) < 20;
        }
    }
    // A few pixels are enough because the strokes are thin, while a purely grey icon would give 0.
    QVERIFY2(inColour >= 4, qPrintable(QString::number(inColour)));
    QDir().mkpath(QStringLiteral(TREVALO_BINARY_DIR "/screenshots"));
    button.failurePopover()->grab().save(
        QStringLiteral(TREVALO_BINARY_DIR "/screenshots/lock-failure-disabled-%1.png")
            .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
    // Goes back to the light appearance for the tests that follow.
    apptest::showAppearance(false);
}

void SessionLockViewsTest::buttonGoneWhileToggling()
{
    LockRig rig;
    QVERIFY(rig.start(scenario(true, std::nullopt)));
    // Created on the heap without a parent, so that it can be deleted in the middle of the toggle
    // while the rig and its lock live on.
    auto* button = new SessionLockButton(*rig.lock);
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button));
    QTest::mouseClick(button, Qt::LeftButton);
    // Deleted straight after the click. The unlock still has to complete, so whatever finishes it
    // must not depend on the button being there.
    delete button;
    // The toggle runs on without the view.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.lock->isLocked(), 10000);
}

QTEST_MAIN(SessionLockViewsTest)
#include "tst_sessionlockviews.moc"
