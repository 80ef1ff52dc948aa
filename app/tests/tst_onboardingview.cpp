// The onboarding page as a real widget: each step's control by its case, the move card, the
// failure line, Return, the refresh on activation, accessibility, and tasks that outlive it.
#include "AppTestRig.h"
#include "Screenshots.h"
#include "L10n.h"
#include "StatusCard/StatusColors.h"
#include "Launch/ApplicationIdentity.h"
#include "Onboarding/DoneMark.h"
#include "Onboarding/OnboardingRow.h"
#include "Onboarding/OnboardingView.h"
#include "ui/Switch.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace apptest;
using namespace std::chrono_literals;
using kit::AccessibilityRow;
using kit::CrashDataRow;
using kit::OnboardingChecklist;
using kit::OnboardingFailure;
using kit::ServiceRow;

// These let the types be used as columns of the data tables, which store their values by metatype.
Q_DECLARE_METATYPE(ServiceRow)
Q_DECLARE_METATYPE(AccessibilityRow)
Q_DECLARE_METATYPE(CrashDataRow)
Q_DECLARE_METATYPE(OnboardingFailure)
Q_DECLARE_METATYPE(kit::AppLocation)

namespace {

// Catches the quit that the Quit button asks for.
class QuitWatcher : public QObject {
public:
    bool quitRequested = false;

protected:
    // Only takes note and lets the event go on, so the quit really ends the running event loop.
    // The move card test depends on that to get out of exec().
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Quit)
            quitRequested = true;
        return QObject::eventFilter(watched, event);
    }
};

// The page in a window of the main window's size, on an idle rig whose model the test sets.
struct Page {
    // Leaves the page shown and the model quiet. The rig has to be built first and outlive the
    // page, since both the page and this struct keep using it.
    explicit Page(AppRig& rig) : rig(rig)
    {
        // The model's first look at the unit is over before the test sets its values.
        QTRY_VERIFY(rig.service->asked.load() >= 1);
        // The counter only shows that the question was put. The answer comes back from a worker a
        // little later and would overwrite a checklist set too early.
        QTest::qWait(50);
        window.resize(911, 660);
        // The window is the parent and deletes the view with itself. A test may also delete the
        // view earlier, which takes it out of the window's children; view must not be used after
        // that.
        view = new OnboardingView(rig.env, &window);
        view->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Writes straight into the model's property, past the logic that normally works it out. The
    // page follows at once, so tests read it right after the call. Actions that make the model
    // recompute its checklist can replace the value again.
    void set(const OnboardingChecklist& checklist)
    {
        rig.onboarding->bindableChecklist().setValue(checklist);
    }
    // Looked up on every call, because a new checklist can put a different control into a row.
    template <typename T>
    T* child(const char* name) const
    {
        return namedChild<T>(view, name);
    }
    // The control at the end of a row, by its object name.
    QString trailingOf(const char* row) const
    {
        // The row itself has to exist, as it is not checked; a row without a control gives an
        // empty string.
        QWidget* trailing = child<OnboardingRow>(row)->trailing();
        return trailing ? trailing->objectName() : QString();
    }
    QPushButton* continueButton() const { return child<QPushButton>("continueButton"); }

    AppRig& rig;
    QWidget window;
    OnboardingView* view = nullptr;
};

// The first value says that no move is needed. Crash data is still at choosing: the choice is
// open, and that already counts as ready for Continue.
OnboardingChecklist allDone()
{
    return OnboardingChecklist{false, ServiceRow::done, AccessibilityRow::granted, CrashDataRow::choosing};
}

// Qt keeps and owns the returned interface, so callers do not delete it.
QAccessibleInterface* accessible(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

// A computer being set up: input access as given, no consent stored.
ScenarioBuilder settingUp(const QString& access)
{
    // The demo scenario with two values replaced. A null consent means the user has not chosen
    // yet, which is different from a stored refusal.
    ScenarioBuilder builder = ScenarioBuilder::demo();
    builder.state(QStringLiteral("inputAccess"), access)
        .state(QStringLiteral("crashReportingConsent"), QJsonValue::Null);
    return builder;
}

}  // namespace

class OnboardingViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The tests compare the page's texts with L10n::text and L10n::format, so the texts have
        // to be installed before any page is built.
        L10n::install(*QCoreApplication::instance());
        QApplication::setWindowIcon(Main::applicationIcon());
    }

    void checklist_data();
    void checklist();
    void moveCardBlocksTheSteps();
    void moveHint_data();
    void moveHint();
    void failureLine_data();
    void failureLine();
    void rowActions();
    void returnActsAsContinue_data();
    void returnActsAsContinue();
    void refreshOnEachActivation();
    void accessibilityTree();
    void pageGoesWhileTasksRun();
    void screenshots_data();
    void screenshots();
};

// One table over the checklist: each row's control and whether Continue may be pressed.
void OnboardingViewTest::checklist_data()
{
    // The first three columns are what the model says, the next three the object names of the
    // controls expected at the row ends, and the last two what may be used. For "access 2 granted"
    // the input is done, granted and choosing, and the page has to show serviceDone,
    // accessibilityDone and an enabled switch, with Continue enabled.
    QTest::addColumn<ServiceRow>("service");
    QTest::addColumn<AccessibilityRow>("access");
    QTest::addColumn<CrashDataRow>("crash");
    QTest::addColumn<QString>("serviceControl");
    QTest::addColumn<QString>("accessControl");
    QTest::addColumn<QString>("crashControl");
    QTest::addColumn<bool>("switchEnabled");
    QTest::addColumn<bool>("continueEnabled");

    using S = ServiceRow;
    using A = AccessibilityRow;
    using C = CrashDataRow;
    // Shown while input access is pending and the service is not done yet. Once the service is
    // done, the same pending value shows accessibilityChecking.
    const QString after = QStringLiteral("accessibilityAfterService");
    // The switch is there both for locked and for choosing, and differs only in being enabled.
    // Only a crash-data step that is done replaces it.
    const QString sw = QStringLiteral("crashDataSwitch");
    // The service's five cases, the rest waiting for it.
    QTest::newRow("service 0 not installed")
        << S::notInstalled << A::pending << C::locked << "installButton" << after << sw << false << false;
    QTest::newRow("service 1 needs approval") << S::needsApproval << A::pending << C::locked
                                              << "allowInLoginItems" << after << sw << false << false;
    QTest::newRow("service 2 starting")
        << S::starting << A::pending << C::locked << "serviceStarting" << after << sw << false << false;
    QTest::newRow("service 3 done") << S::done << A::pending << C::locked << "serviceDone"
                                    << "accessibilityChecking" << sw << false << false;
    // Done on the legacy socket looks the same as done, here and in the crash-data rows below.
    QTest::newRow("service 4 done, legacy socket")
        << S::doneLegacySocket << A::pending << C::locked << "serviceDone"
        << "accessibilityChecking" << sw << false << false;
    // Input access with the service done...
    QTest::newRow("access 0 checking") << S::done << A::pending << C::locked << "serviceDone"
                                       << "accessibilityChecking" << sw << false << false;
    QTest::newRow("access 1 paused") << S::done << A::paused << C::locked << "serviceDone"
                                     << "accessibilityPaused" << sw << false << false;
    QTest::newRow("access 2 granted") << S::done << A::granted << C::choosing << "serviceDone"
                                      << "accessibilityDone" << sw << true << true;
    QTest::newRow("access 3 missing") << S::done << A::missing << C::locked << "serviceDone"
                                      << "openAccessibilityButton" << sw << false << false;
    // ...and without it.
    QTest::newRow("access 0, service not done")
        << S::starting << A::pending << C::locked << "serviceStarting" << after << sw << false << false;
    // Only the pending case depends on the service. Paused, granted and missing show their own
    // control even while the service is still starting or not installed.
    QTest::newRow("access 1, service not done") << S::starting << A::paused << C::locked << "serviceStarting"
                                                << "accessibilityPaused" << sw << false << false;
    QTest::newRow("access 2, service not done")
        << S::notInstalled << A::granted << C::locked << "installButton"
        << "accessibilityDone" << sw << false << false;
    QTest::newRow("access 3, service not done")
        << S::notInstalled << A::missing << C::locked << "installButton"
        << "openAccessibilityButton" << sw << false << false;
    // Crash data.
    QTest::newRow("crash data done") << S::done << A::granted << C::done << "serviceDone"
                                     << "accessibilityDone"
                                     << "crashDataDone" << false << true;
    QTest::newRow("crash data done on the legacy socket")
        << S::doneLegacySocket << A::granted << C::done << "serviceDone"
        << "accessibilityDone"
        << "crashDataDone" << false << true;
    // Both other steps are done here, yet Continue stays disabled: a locked crash-data step is
    // enough to hold it back.
    QTest::newRow("crash data locked, the rest done") << S::done << A::granted << C::locked << "serviceDone"
                                                      << "accessibilityDone" << sw << false << false;
    // Crash data says choosing, but the service is not done, so neither the switch nor Continue
    // may be used. The page has to look at all steps and not at the last one alone.
    QTest::newRow("starting, the rest done") << S::starting << A::granted << C::choosing << "serviceStarting"
                                             << "accessibilityDone" << sw << false << false;
}

// Sets one row of the table on a live page and compares every control with it, then checks the
// texts and buttons that belong to single cases.
void OnboardingViewTest::checklist()
{
    QFETCH(ServiceRow, service);
    QFETCH(AccessibilityRow, access);
    QFETCH(CrashDataRow, crash);
    QFETCH(QString, serviceControl);
    QFETCH(QString, accessControl);
    QFETCH(QString, crashControl);
    QFETCH(bool, switchEnabled);
    QFETCH(bool, continueEnabled);

    AppRig rig;
    Page page(rig);
    // From another state first, so the page is seen to follow a change.
    page.set(OnboardingChecklist{true, ServiceRow::starting, AccessibilityRow::missing, CrashDataRow::done});
    // The first value goes from true to false and the crash-data step from done to the row's
    // value, so the move card has to disappear and the switch may have to come back.
    page.set(OnboardingChecklist{false, service, access, crash});

    QCOMPARE(page.trailingOf("serviceRow"), serviceControl);
    QCOMPARE(page.trailingOf("accessibilityRow"), accessControl);
    QCOMPARE(page.trailingOf("crashDataRow"), crashControl);
    QVERIFY(!shownInWindow(page.child<QWidget>("moveToApplicationsCard")));
    QVERIFY(page.child<QWidget>("checklistCard")->isEnabled());
    // With crash data done there is no switch to find, and its enabled column is not looked at.
    if (auto* control = page.child<ui::Switch>("crashDataSwitch")) {
        QCOMPARE(control->isEnabled(), switchEnabled);
        QVERIFY(shownInWindow(control));
    }
    QCOMPARE(page.continueButton()->isEnabled(), continueEnabled);

    // The pending case's text and buttons.
    if (accessControl == QLatin1String("accessibilityChecking"))
        QVERIFY(page.child<QPushButton>("openAccessibilityButton"));
    // The lookup finds hidden children as well, so the button must not exist at all in this case,
    // not merely be out of sight.
    if (accessControl == QLatin1String("accessibilityAfterService"))
        QVERIFY(!page.child<QPushButton>("openAccessibilityButton"));
    if (serviceControl == QLatin1String("allowInLoginItems"))
        QVERIFY(shownInWindow(page.child<QPushButton>("openLoginItemsButton")));
    if (accessControl == QLatin1String("accessibilityPaused"))
        QVERIFY(shownInWindow(page.child<QPushButton>("resumeButton")));
    // A done row says so to assistive technology.
    auto* serviceRow = page.child<OnboardingRow>("serviceRow");
    // True for both done cases, as they share one control. In the three others the description
    // stays the hint.
    const bool serviceDone = serviceControl == QLatin1String("serviceDone");
    QCOMPARE(accessible(serviceRow)->text(QAccessible::Description),
             serviceDone ? L10n::text(u"onboarding.service.done") : L10n::text(u"onboarding.service.hint"));
}

// Takes the page through the whole life of the move card: it blocks the steps below it, leaves
// Quit usable, reports a failed move and goes once the model no longer asks for it.
void OnboardingViewTest::moveCardBlocksTheSteps()
{
    AppRig rig;
    Page page(rig);
    rig.onboarding->bindableLocation().setValue(
        kit::AppLocation{kit::AppLocation::Kind::removable, "/media/stick"});
    page.set(
        OnboardingChecklist{true, ServiceRow::notInstalled, AccessibilityRow::missing, CrashDataRow::locked});

    auto* card = page.child<QWidget>("moveToApplicationsCard");
    auto* checklistCard = page.child<QWidget>("checklistCard");
    QVERIFY(shownInWindow(card));
    QVERIFY(card->geometry().bottom() < checklistCard->geometry().top());
    // Disabling the card disables everything in it, which is why the buttons inside need no checks
    // of their own.
    QVERIFY(!checklistCard->isEnabled());
    QVERIFY(!page.continueButton()->isEnabled());

    // Clicks on the steps do nothing.
    QTest::mouseClick(page.child<QPushButton>("installButton"), Qt::LeftButton);
    QTest::mouseClick(page.child<QPushButton>("openAccessibilityButton"), Qt::LeftButton);
    // An install runs on a worker, so a click that got through would show in the counter only
    // after a moment.
    QTest::qWait(50);
    QCOMPARE(rig.service->registered.load(), 0);
    QCOMPARE(rig.accessibilityOpened, 0);

    // Quit still works, at once.
    QuitWatcher watcher;
    qApp->installEventFilter(&watcher);
    // The click has to happen inside exec(), since a quit asked for while no event loop runs has
    // no effect.
    QTimer::singleShot(0, page.child<QPushButton>("quitButton"),
                       [&page] { QTest::mouseClick(page.child<QPushButton>("quitButton"), Qt::LeftButton); });
    // A way out if Quit does nothing: the loop ends after two seconds and the check below fails,
    // where the test would otherwise hang.
    QTimer::singleShot(2000, qApp, [] { QCoreApplication::exit(1); });
    QCoreApplication::exec();
    qApp->removeEventFilter(&watcher);
    QVERIFY(watcher.quitRequested);

    // Move asks the model: without a mover behind it that is a move failure.
    QTest::mouseClick(page.child<QPushButton>("moveButton"), Qt::LeftButton);
    // Polled, because the model carries out the move as a task and reports its failure later.
    QTRY_VERIFY(rig.onboarding->failure());
    QCOMPARE(rig.onboarding->failure()->kind, OnboardingFailure::Kind::move);
    QTRY_VERIFY(shownInWindow(page.child<QLabel>("onboardingFailure")));
    // The card stays until the model says the move is done.
    QVERIFY(shownInWindow(card));

    page.set(allDone());
    QVERIFY(!shownInWindow(card));
    QVERIFY(checklistCard->isEnabled());
}

// A hint belongs to every location with a path; an empty path has nothing to show.
void OnboardingViewTest::moveHint_data()
{
    QTest::addColumn<kit::AppLocation>("location");
    QTest::addColumn<bool>("hintShown");
    using K = kit::AppLocation::Kind;
    QTest::newRow("a path") << kit::AppLocation{K::temporary, "/tmp/x"} << true;
    QTest::newRow("no path") << kit::AppLocation{K::unknown, {}} << false;
    // The path is put into a text that has a placeholder itself. The "%1" in the path must not be
    // taken for another one.
    QTest::newRow("a path with a placeholder in it")
        << kit::AppLocation{K::removable, "/media/%1 stick"} << true;
    // 19 + 30 + 1 + 40 + 4 = 94 characters, the only path here above the 60 at which the test
    // starts to check wrapping.
    QTest::newRow("a long path") << kit::AppLocation{K::removable, "/run/media/someone/" + QString(30, u'x')
                                                                       + "/" + QString(40, u'y') + "/bin"}
                                 << true;
}

void OnboardingViewTest::moveHint()
{
    QFETCH(kit::AppLocation, location);
    QFETCH(bool, hintShown);
    AppRig rig;
    Page page(rig);
    page.set(
        OnboardingChecklist{true, ServiceRow::notInstalled, AccessibilityRow::pending, CrashDataRow::locked});
    auto* card = page.child<QWidget>("moveToApplicationsCard");
    // Taken before the location is set, as the height to compare with once the long hint has made
    // the card grow.
    const int heightWithoutHint = card->height();
    rig.onboarding->bindableLocation().setValue(location);
    // Runs the layout work that the new text has queued, so the sizes read below are up to date.
    QApplication::processEvents();

    auto* hint = namedChild<QLabel>(card, "moveHint");
    QCOMPARE(shownInWindow(hint), hintShown);
    if (!hintShown)
        return;
    QCOMPARE(hint->text(), L10n::format(u"onboarding.move.hint", {location.path}));
    QVERIFY(hint->text().contains(location.path));  // "%1" in the path shows as it is
    // The long path has no spaces, so the label has to break inside it to stay within the 540
    // pixels and needs more than two lines to show it.
    if (location.path.size() > 60) {
        QTRY_VERIFY(hint->height() > 2 * hint->fontMetrics().height());  // wraps, the card grows
        QVERIFY(card->height() > heightWithoutHint);
        QVERIFY(card->width() <= 540);
    }
}

// An empty text means that the exact wording is not compared; the test then checks that the detail
// is in the line and that the line wraps.
void OnboardingViewTest::failureLine_data()
{
    QTest::addColumn<OnboardingFailure>("failure");
    QTest::addColumn<QString>("text");
    using E = kit::MoveToApplicationsError;
    QTest::newRow("occupied") << OnboardingFailure::move(E(E::Kind::occupied, "/home/a/Applications/trevalo"))
                              << L10n::format(u"onboarding.error.moveOccupied",
                                              {"/home/a/Applications/trevalo"});
    QTest::newRow("move failed") << OnboardingFailure::move(E(E::Kind::failed, "disk full"))
                                 << L10n::format(u"onboarding.error.move", {"disk full"});
    QTest::newRow("install") << OnboardingFailure::install("systemd is not available")
                             << L10n::format(u"onboarding.error.install", {"systemd is not available"});
    QTest::newRow("crash data") << OnboardingFailure::crashData("busy")
                                << L10n::format(u"onboarding.error.crashData", {"busy"});
    // The detail comes from outside and may hold percent signs and placeholders; it has to appear
    // exactly as it is.
    QTest::newRow("detail with a placeholder") << OnboardingFailure::install("100% %1 %2")
                                               << L10n::format(u"onboarding.error.install", {"100% %1 %2"});
    // Each of the 300 letters becomes "word ", which makes 1500 characters with plenty of places
    // to break.
    QTest::newRow("long detail") << OnboardingFailure::install(
        QString(300, u'w').replace(u'w', QStringLiteral("word ")))
                                 << QString();
}

void OnboardingViewTest::failureLine()
{
    QFETCH(OnboardingFailure, failure);
    QFETCH(QString, text);
    AppRig rig;
    Page page(rig);
    page.set(allDone());
    auto* line = page.child<QLabel>("onboardingFailure");
    auto* buttons = page.continueButton();
    QVERIFY(!shownInWindow(line));  // no failure: no space
    // The height of the buttons without a failure line. The line must take no room while it is
    // hidden and push them down when it shows.
    const int buttonsAt = buttons->mapTo(page.view, QPoint()).y();

    rig.onboarding->bindableFailure().setValue(failure);
    QVERIFY(shownInWindow(line));
    if (!text.isEmpty())
        QCOMPARE(line->text(), text);
    // A move failure keeps its detail in the nested error and the other kinds keep it directly, so
    // the right one has to be picked by kind.
    QVERIFY(line->text().contains(failure.kind == OnboardingFailure::Kind::move ? failure.moveError.detail
                                                                                : failure.detail));
    auto* card = page.child<QWidget>("checklistCard");
    // The right-hand side is the last pixel row of the card. A card at 100 with a height of 200
    // ends at 299, so the line has to start at 300 or lower. Polled, since the layout settles only
    // when events are processed.
    QTRY_VERIFY(line->mapTo(page.view, QPoint()).y()
                > card->mapTo(page.view, QPoint()).y() + card->height() - 1);
    QTRY_VERIFY(buttons->mapTo(page.view, QPoint()).y() > buttonsAt);
    QVERIFY(line->width() <= 540);
    if (text.isEmpty())
        QTRY_VERIFY(line->height() > 3 * line->fontMetrics().height());  // wraps, never cut

    // An empty optional is how the model says that there is no failure any more.
    rig.onboarding->bindableFailure().setValue(std::nullopt);
    QVERIFY(!shownInWindow(line));
}

// Every control reaches its model call; Resume goes to the store and a failure shows nothing.
void OnboardingViewTest::rowActions()
{
    AppRig rig;
    Page page(rig);
    page.set(OnboardingChecklist{false, ServiceRow::notInstalled, AccessibilityRow::missing,
                                 CrashDataRow::locked});
    QTest::mouseClick(page.child<QPushButton>("openAccessibilityButton"), Qt::LeftButton);
    QTest::mouseClick(page.child<QPushButton>("openAccessibilityButton"), Qt::LeftButton);
    // Read straight after the clicks: the hook runs inside the click, and the button stays usable
    // for a second one.
    QCOMPARE(rig.accessibilityOpened, 2);
    auto* accessibility = page.child<OnboardingRow>("accessibilityRow");
    QVERIFY(!shownInWindow(accessibility->findChild<QLabel*>(QStringLiteral("rowFailure"))));

    // A help page that cannot be opened is said on the row, in the error colour; a later open
    // that works, or the step moving on, takes the line away.
    rig.helpOpens = false;
    QTest::mouseClick(page.child<QPushButton>("openAccessibilityButton"), Qt::LeftButton);
    // This label belongs to the row and not to the control at its end, so the pointer stays good
    // while the steps below change the checklist.
    auto* failed = accessibility->findChild<QLabel*>(QStringLiteral("rowFailure"));
    QVERIFY(shownInWindow(failed));
    QCOMPARE(failed->text(), L10n::text(u"onboarding.accessibility.helpFailed"));
    // Compared with the colour as resolved for this very label, not with a fixed value, because it
    // can depend on the widget.
    QCOMPARE(failed->palette().color(QPalette::WindowText), StatusColors::error().resolve(failed));
    rig.helpOpens = true;
    QTest::mouseClick(page.child<QPushButton>("openAccessibilityButton"), Qt::LeftButton);
    QVERIFY(!shownInWindow(failed));
    rig.helpOpens = false;
    QTest::mouseClick(page.child<QPushButton>("openAccessibilityButton"), Qt::LeftButton);
    QVERIFY(shownInWindow(failed));
    // Input access becomes granted without a successful open in between, so it is the step moving
    // on that clears the line.
    page.set(OnboardingChecklist{false, ServiceRow::done, AccessibilityRow::granted, CrashDataRow::locked});
    QVERIFY(!shownInWindow(failed));
    rig.helpOpens = true;
    page.set(OnboardingChecklist{false, ServiceRow::notInstalled, AccessibilityRow::missing,
                                 CrashDataRow::locked});

    page.set(OnboardingChecklist{false, ServiceRow::needsApproval, AccessibilityRow::pending,
                                 CrashDataRow::locked});
    QTest::mouseClick(page.child<QPushButton>("openLoginItemsButton"), Qt::LeftButton);
    QCOMPARE(rig.service->loginItemsOpened.load(), 1);

    // Resume against a node that cannot be reached: nothing shows, the row stays.
    page.set(OnboardingChecklist{false, ServiceRow::done, AccessibilityRow::paused, CrashDataRow::locked});
    // The QPointer turns null if the row throws its control away, so the comparison below also
    // notices a control that was rebuilt to look the same.
    const QPointer<QWidget> paused = page.child<OnboardingRow>("accessibilityRow")->trailing();
    QTest::mouseClick(page.child<QPushButton>("resumeButton"), Qt::LeftButton);
    // Nothing visible is expected, so there is nothing to poll for; the pause gives the failed
    // request time to come back.
    QTest::qWait(100);
    QVERIFY(!shownInWindow(page.child<QLabel>("onboardingFailure")));
    QVERIFY(paused && page.child<OnboardingRow>("accessibilityRow")->trailing() == paused.data());

    // The switch asks for the other value and never flips itself.
    page.set(allDone());
    auto* control = page.child<ui::Switch>("crashDataSwitch");
    QVERIFY(!control->value());
    QTest::mouseClick(control, Qt::LeftButton);
    // The switch shows what is stored. Here the request fails, so it has to stay off after the
    // click.
    QVERIFY(!control->value());
    // The idle store cannot take it: the crash-data failure.
    QTRY_VERIFY(rig.onboarding->failure());
    QCOMPARE(rig.onboarding->failure()->kind, OnboardingFailure::Kind::crashData);

    // Install last: from here the model shows its own progress.
    page.set(OnboardingChecklist{false, ServiceRow::notInstalled, AccessibilityRow::pending,
                                 CrashDataRow::locked});
    QTest::mouseClick(page.child<QPushButton>("installButton"), Qt::LeftButton);
    // Polled, because the registration runs on a worker thread.
    QTRY_COMPARE(rig.service->registered.load(), 1);
    QVERIFY(!rig.onboarding->failure());  // a new action clears the last failure
}

void OnboardingViewTest::returnActsAsContinue_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<bool>("leaves");
    QTest::newRow("ready") << QStringLiteral("granted") << true;
    QTest::newRow("not ready") << QStringLiteral("missing") << false;
}

// Runs against a served simulator, so the model works out its own checklist and Continue has a
// real node to store the answer in.
void OnboardingViewTest::returnActsAsContinue()
{
    QFETCH(QString, access);
    QFETCH(bool, leaves);
    AppRig rig;
    QVERIFY2(rig.serve(settingUp(access).json()), rig.simErrors().constData());
    Page page(rig);
    // Without this wait the later check that onboarding is no longer presented could pass before
    // it ever was.
    QTRY_VERIFY(rig.onboarding->presented());
    QCOMPARE(page.continueButton()->isEnabled(), leaves);
    // Return in the active window, with the focus on another control.
    page.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    // With the focus on Quit, leaving through Continue shows that Return is not tied to the
    // focused button.
    page.child<QPushButton>("quitButton")->setFocus();
    QTest::keyClick(&page.window, Qt::Key_Return);
    if (leaves) {
        QTRY_VERIFY(!rig.onboarding->presented());
        // The switch was not touched and the scenario has no consent, so leaving stores declined.
        // An open question does not stay open after Continue.
        QCOMPARE(rig.store->crashReportingConsent(), std::optional(kit::CrashReportingConsent::declined));
    } else {
        // Nothing should happen in this case, so the pause gives a Return that was wrongly
        // accepted time to reach the node before the three checks.
        QTest::qWait(300);
        QVERIFY(rig.onboarding->presented());
        QVERIFY(!rig.store->crashReportingConsent());
        QVERIFY(rig.sim->argsOf(QStringLiteral("setCrashReportingConsent")).isEmpty());
    }
}

// Counts how often the service unit is asked for its state. Each return to active adds exactly
// one: a count of 1 before goes to 2 and then to 3, and stays there once the page is deleted.
void OnboardingViewTest::refreshOnEachActivation()
{
    AppRig rig;
    Page page(rig);
    QTest::qWait(100);
    const auto asked = [&rig] {
        // Waits before reading, so a question that is still on its way is counted as well and an
        // unwanted one cannot hide.
        QTest::qWait(100);  // the unit is asked on a worker
        return rig.service->asked.load();
    };
    // The page and the model have already asked by now, so only differences from this count mean
    // anything.
    const int before = asked();
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    // Leaving alone asks nothing; only the way back does.
    QCOMPARE(asked(), before);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    QTRY_COMPARE(rig.service->asked.load(), before + 1);
    // Staying active refreshes nothing.
    QCOMPARE(asked(), before + 1);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    QTRY_COMPARE(rig.service->asked.load(), before + 2);
    QCOMPARE(asked(), before + 2);

    // Gone with the page.
    delete page.view;
    // The same pair of signals as before. A handler that was not tied to the page's lifetime would
    // ask again here or touch the deleted view.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(asked(), before + 2);
}

void OnboardingViewTest::accessibilityTree()
{
    AppRig rig;
    Page page(rig);
    page.set(OnboardingChecklist{false, ServiceRow::notInstalled, AccessibilityRow::missing,
                                 CrashDataRow::locked});

    // Goes the way a screen reader does: checks role, name and the offered press action, then
    // performs it with no mouse event involved.
    const auto press = [](QWidget* widget, const QString& name) {
        QAccessibleInterface* iface = accessible(widget);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QVERIFY(iface->actionInterface());
        QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    // A pressed button clicks a moment later (it shows itself pressed first).
    press(page.child<QPushButton>("openAccessibilityButton"), L10n::text(u"onboarding.accessibility.open"));
    QTRY_COMPARE(rig.accessibilityOpened, 1);

    page.set(OnboardingChecklist{false, ServiceRow::needsApproval, AccessibilityRow::paused,
                                 CrashDataRow::locked});
    press(page.child<QPushButton>("openLoginItemsButton"), L10n::text(u"onboarding.service.openLoginItems"));
    QTRY_COMPARE(rig.service->loginItemsOpened.load(), 1);
    // Only the button's role, name and action matter here; the idle store has no node to resume.
    press(page.child<QPushButton>("resumeButton"), L10n::text(u"status.popover.resume"));

    // The switch: a check box named by its row, disabled until the rest is done.
    auto* control = page.child<ui::Switch>("crashDataSwitch");
    // Fetched once and read again after each change: the interface reports the widget's present
    // state, not the one at the time of the call.
    QAccessibleInterface* sw = accessible(control);
    QCOMPARE(sw->role(), QAccessible::CheckBox);
    QCOMPARE(sw->text(QAccessible::Name), L10n::text(u"onboarding.crashData.title"));
    QVERIFY(sw->state().checkable);
    // Locked by the checklist set above, in which the service is not done.
    QVERIFY(sw->state().disabled);
    page.set(allDone());
    QVERIFY(!sw->state().disabled);
    QVERIFY(!sw->state().checked);
    // The toggle action has to take the same way as a click, and it ends in the same failure
    // because no node is there to store the choice.
    sw->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_VERIFY(rig.onboarding->failure());  // the choice went to the (idle) store
    page.set(allDone());

    // Quit and Continue, by their texts; a done row says so in its description.
    QAccessibleInterface* quit = accessible(page.child<QPushButton>("quitButton"));
    QCOMPARE(quit->text(QAccessible::Name), L10n::text(u"onboarding.quit"));
    QAccessibleInterface* cont = accessible(page.continueButton());
    QCOMPARE(cont->text(QAccessible::Name), L10n::text(u"onboarding.continue"));
    QVERIFY(!cont->state().disabled);
    QCOMPARE(accessible(page.child<OnboardingRow>("accessibilityRow"))->text(QAccessible::Description),
             L10n::text(u"onboarding.accessibility.done"));
    QCOMPARE(accessible(page.child<OnboardingRow>("crashDataRow"))->text(QAccessible::Name),
             L10n::text(u"onboarding.crashData.title"));
    // The same steps with crash data locked again. The interface kept from before has to report
    // the change on Continue.
    page.set(OnboardingChecklist{false, ServiceRow::done, AccessibilityRow::granted, CrashDataRow::locked});
    QVERIFY(cont->state().disabled);

    // Install last: from here the model shows its own progress.
    page.set(OnboardingChecklist{false, ServiceRow::notInstalled, AccessibilityRow::pending,
                                 CrashDataRow::locked});
    press(page.child<QPushButton>("installButton"), L10n::text(u"onboarding.service.install"));
    QTRY_COMPARE(rig.service->registered.load(), 1);
}

// The page replaced while its Continue and Resume tasks still wait for the node.
void OnboardingViewTest::pageGoesWhileTasksRun()
{
    AppRig rig;
    // The 400 ms delays keep both answers outstanding while the page is deleted. Access is
    // granted, so the model itself enables Continue.
    const QByteArray slow = settingUp(QStringLiteral("granted"))
                                .answerAfter(QStringLiteral("setCrashReportingConsent"), 400)
                                .answerAfter(QStringLiteral("resumeSharing"), 400)
                                .json();
    QVERIFY2(rig.serve(slow), rig.simErrors().constData());
    {
        Page page(rig);
        QTRY_VERIFY(page.continueButton()->isEnabled());
        QTest::mouseClick(page.continueButton(), Qt::LeftButton);
        QTest::mouseClick(page.continueButton(), Qt::LeftButton);  // a second press: the model ignores it
        // Puts Resume on the page while the consent request is still waiting, so that two tasks of
        // different kinds outlive the page.
        page.set(
            OnboardingChecklist{false, ServiceRow::done, AccessibilityRow::paused, CrashDataRow::locked});
        QTest::mouseClick(page.child<QPushButton>("resumeButton"), Qt::LeftButton);
        delete page.view;
    }
    // The model finishes Continue by itself: onboarding ends although the page that asked for it
    // no longer exists.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.onboarding->presented(), 5000);
    QTRY_COMPARE(rig.sim->argsOf(QStringLiteral("resumeSharing")).size(), 1);
    // Two presses of Continue, yet only one request reached the node.
    QCOMPARE(rig.sim->argsOf(QStringLiteral("setCrashReportingConsent")).size(), 1);
    // Longer than the 400 ms delay, so the last answer arrives within the test. Code that still
    // used the deleted page would fail here and not in some later test.
    QTest::qWait(500);
}

void OnboardingViewTest::screenshots_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    // Three states in two appearances, six rows in all, with names such as "failure dark".
    for (const char* name : {"first-run-move", "all-done", "failure"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 light").arg(QLatin1String(name))))
            << QString::fromLatin1(name) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 dark").arg(QLatin1String(name))))
            << QString::fromLatin1(name) << true;
    }
}

// Builds one state, takes a picture of the window and saves it. The picture is not compared with
// anything; the test fails only if it cannot be written.
void OnboardingViewTest::screenshots()
{
    QFETCH(QString, name);
    QFETCH(bool, dark);
    // Set before the rig and the page exist, so the widgets are created in the appearance they are
    // pictured in.
    apptest::showAppearance(dark);

    AppRig rig;
    Page page(rig);
    if (name == QLatin1String("first-run-move")) {
        rig.onboarding->bindableLocation().setValue(kit::AppLocation{
            kit::AppLocation::Kind::removable, "/run/media/sam/TREVALO/trevalo-linux-x86_64"});
        page.set(OnboardingChecklist{true, ServiceRow::notInstalled, AccessibilityRow::pending,
                                     CrashDataRow::locked});
    } else if (name == QLatin1String("all-done")) {
        page.set(
            OnboardingChecklist{false, ServiceRow::done, AccessibilityRow::granted, CrashDataRow::choosing});
    } else {
        // The failure picture also uses the paused state, so that Resume and the failure line are
        // seen together.
        page.set(
            OnboardingChecklist{false, ServiceRow::done, AccessibilityRow::paused, CrashDataRow::locked});
        rig.onboarding->bindableFailure().setValue(OnboardingFailure::install(
            "Failed to enable unit: Unit file /etc/systemd/user/trevalo-node.service is masked."));
    }
    // Lets the layout settle and the window repaint after the last change.
    QTest::qWait(100);
    const QImage image = page.window.grab().toImage();
    // The appearance applies to the whole application, so it is put back as soon as the picture is
    // taken. The checks below may leave the function early and would otherwise pass a dark
    // appearance on to the next row.
    apptest::showAppearance(false);
    const QDir out(QStringLiteral(TREVALO_BINARY_DIR "/screenshots"));
    // mkpath(".") creates the folder itself and also succeeds when it is already there; saving an
    // image would not create it.
    QVERIFY(out.mkpath(QStringLiteral(".")));
    // Gives names such as onboarding-all-done-dark.png, one for each row, so that no picture
    // overwrites another.
    const QString file =
        out.filePath(QStringLiteral("onboarding-%1-%2.png").arg(name, dark ? "dark" : "light"));
    QVERIFY(image.save(file));
}

QTEST_MAIN(OnboardingViewTest)
#include "tst_onboardingview.moc"
