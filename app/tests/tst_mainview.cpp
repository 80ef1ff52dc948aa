/*
 * Drives a real main window against a test rig and checks what a user would see: sidebar rows and
 * badge, tab pages, toolbar, banner, onboarding layout and feedback sheet. A test usually builds a
 * rig, makes the view on the rig's environment, then changes state through the rig's store or
 * onboarding model, or by clicks, and compares the widgets. Some tests serve a scenario from a
 * simulated node instead, and then have to wait for its state to arrive. A plain QCOMPARE after a
 * change demands an immediate effect, while the QTRY macros allow for timers, deferred deletion
 * and layout passes.
 */
#include "AppTestRig.h"
#include "Shell/FadeCover.h"
#include "Style.h"
#include "Arrangement/ArrangementTab.h"
#include "Aurora/AuroraWordmark.h"
#include "Aurora/CurtainWidth.h"
#include "Feedback/FeedbackTab.h"
#include "Glimmet/GlimmetTab.h"
#include "Group/GroupTab.h"
#include "L10n.h"
#include "Shell/MainView.h"
#include "Onboarding/OnboardingView.h"
#include "ScenarioBuilder.h"
#include "ScopedEnvironment.h"
#include "SessionLock/SessionLockViews.h"
#include "Settings/SettingsTab.h"
#include "Shell/Sidebar.h"
#include "StatusCard/StatusCard.h"
#include "Shell/TitlebarStatus.h"
#include "Shell/UnreachableBanner.h"
#include "UpdateCheck/UpdateIndicator.h"
#include "kit/Link/NodeStore.h"
#include "kit/Onboarding/OnboardingModel.h"
#include "kit/Link/SessionLock.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace kit;
using namespace std::chrono_literals;
using namespace apptest;

// These declarations let the two types travel through QVariant, which is how QTest hands table
// columns from a _data function to QFETCH.
Q_DECLARE_METATYPE(MainTab)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// The view is built on the rig's environment, so the rig has to outlive it. Tests declare the rig
// first and the view after it; locals are destroyed in reverse order, so the view goes first.
std::unique_ptr<MainView> makeView(AppRig& rig) { return std::make_unique<MainView>(rig.env); }

// Looks the list up by object name, so renaming the widget makes this return null and breaks the
// helpers below that dereference it.
QListWidget* sidebarList(MainView& view)
{
    return view.findChild<QListWidget*>(QStringLiteral("sidebarList"));
}

// Translates a tab into its list item by position. This holds only while the sidebar lists its
// rows in the order of MainTabs::all(), which rowsInOrder checks.
QListWidgetItem* rowOf(MainView& view, MainTab tab)
{
    return sidebarList(view)->item(MainTabs::all().indexOf(tab));
}

// Selects a tab the way a user does, through a mouse click, so the list's own selection handling
// runs instead of a direct setTab call.
void clickRow(MainView& view, MainTab tab)
{
    QListWidget* list = sidebarList(view);
    // visualItemRect answers in viewport coordinates, so the click below is sent to the viewport;
    // sent to the list itself, the point would be off by the frame.
    const QRect r = list->visualItemRect(rowOf(view, tab));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Builds a request whose texts derive from its id, so different ids never give equal requests: id
// 2 becomes node-2, Requester 2 and code ABC2. It carries no deadline; tests put that into
// JoinDeadlines under the same id.
JoinRequestStatus request(quint64 id)
{
    JoinRequestStatus r;
    r.id = id;
    r.requesterID = QStringLiteral("node-%1").arg(id);
    r.requesterName = QStringLiteral("Requester %1").arg(id);
    r.code = QStringLiteral("ABC%1").arg(id);
    return r;
}

// Two links made with different ids differ only in the id, which is enough for the second to count
// as another request.
QUrl joinLink(int id)
{
    return QUrl(QStringLiteral("trevalo://join-request?id=%1&requester=node-porch&caption=porch&code=K7Q2MX")
                    .arg(id));
}

}  // namespace

// QTest runs the private slots in declaration order and pairs a slot with the _data slot of the
// same name, running it once per table row. Tests share no fixture: those that need a window make
// their own rig and view, so any one of them can be run alone.
class MainViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. The strings have to be installed on the application before
    // any view is made, since tests compare widget texts with looked-up or literal English ones.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void rowsInOrder();
    void groupBadge_data();
    void groupBadge();
    void badgeTicksOnlyWhileItsRowIsShown();
    void badgeFromTheNode();
    void pagesBuiltAfresh_data();
    void pagesBuiltAfresh();
    void pagesBuiltAheadAreLaidOut_data();
    void pagesBuiltAheadAreLaidOut();
    void settingsEditorsComeWhenItsPageIsShown();
    void pageStateStartsOverWhenSelectedAgain_data();
    void pageStateStartsOverWhenSelectedAgain();
    void noSelectionShowsGroup();
    void openedJoinRequestSelectsGroup();
    void openedJoinRequestAtFirstShow();
    void curtainWidthTable_data();
    void curtainWidthTable();
    void curtainFollowsWindow();
    void wordmarkFollowsTheOverview_data();
    void wordmarkFollowsTheOverview();
    void updateIndicatorInToolbar();
    void bannerKeepsThePage();
    void bannerWhenTheNodeGoes();
    void hidingTheSidebar();
    void sidebarMenuAction();
    void lostNodeShowsUnavailable();
    void onboardingLayout();
    void onboardingFeedbackSheet();
    void configChangesUpdateOnboarding();
    void layoutFadeFollowsReduceMotion_data();
    void layoutFadeFollowsReduceMotion();
};

// Pins down the order that rowOf relies on, along with the titles, icons and the initial
// selection. The tab list is compared with a literal one, so a reordering of MainTabs::all() fails
// here first.
void MainViewTest::rowsInOrder()
{
    AppRig rig;
    auto view = makeView(rig);
    QListWidget* list = sidebarList(*view);
    QVERIFY(list);
    const QList<MainTab> tabs = MainTabs::all();
    QCOMPARE(tabs, (QList<MainTab>{MainTab::group, MainTab::arrangement, MainTab::glimmet, MainTab::settings,
                                   MainTab::feedback}));
    QCOMPARE(list->count(), 5);
    // The keys stand in the same order as the tabs above. Titles are compared through the string
    // lookup, so rewording a title does not fail the test but mixing up two rows does.
    const char* keys[] = {"tabs.group", "tabs.arrangement", "tabs.glimmet", "tabs.settings", "tabs.feedback"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(list->item(i)->text(), L10n::text(QString::fromLatin1(keys[i])));
        QVERIFY(!list->item(i)->icon().isNull());
    }
    // The sidebar is 190 wide with the status card at its foot.
    auto* sidebar = view->findChild<QWidget*>(QStringLiteral("sidebar"));
    QCOMPARE(sidebar->width(), 190);
    QCOMPARE(view->findChild<StatusCard*>()->parentWidget(), sidebar);
    // Group is selected at first.
    QCOMPARE(view->tab(), std::optional<MainTab>(MainTab::group));
    QVERIFY(list->item(0)->isSelected());
}

// The rows separate the number of requests from the number still pending: three requests whose
// deadlines passed five seconds ago must count as 0, not 3.
void MainViewTest::groupBadge_data()
{
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("pending");
    QTest::addColumn<int>("secondsLeft");
    QTest::newRow("none") << 0 << 0 << 60;
    QTest::newRow("three pending") << 3 << 3 << 60;
    QTest::newRow("three expired") << 3 << 0 << -5;
}

// Feeds requests and deadlines straight into the store, without a node, and checks that the badge
// count, the row's badge data and its accessible name agree.
void MainViewTest::groupBadge()
{
    QFETCH(int, requests);
    QFETCH(int, pending);
    QFETCH(int, secondsLeft);
    AppRig rig;
    auto view = makeView(rig);
    // One instant serves as the base for the deadlines and for the later refresh, so the time
    // spent in between cannot shift the expected result.
    const Instant now = MonotonicClock::now();
    NodeSlices slices;
    JoinDeadlines deadlines;
    QList<JoinRequestStatus> list;
    for (int i = 1; i <= requests; ++i) {
        list << request(quint64(i));
        // The deadline is filed under the request's own id; that id is the only link between the
        // two structures.
        deadlines.incoming.insert(quint64(i), now + std::chrono::seconds(secondsLeft));
    }
    slices.requests = list;
    // The deadlines go in before the requests, so a count triggered by the new requests already
    // finds when they expire.
    rig.store->bindableJoinDeadlines().setValue(deadlines);
    rig.store->bindableSlices().setValue(slices);

    QListWidgetItem* row = rowOf(*view, MainTab::group);
    QTRY_COMPARE(view->groupBadgeCount(), pending);
    QCOMPARE(row->data(Sidebar::BadgeRole).toInt(), pending);
    // Below one pending request the accessible name falls back to the plain title instead of
    // announcing a zero; with three it is the counted phrase for 3.
    const QString expected =
        pending < 1 ? L10n::text(u"tabs.group") : L10n::counted(u"tabs.group.requests", pending);
    QCOMPARE(row->data(Qt::AccessibleTextRole).toString(), expected);
    // The row keeps its plain title; only the badge and the accessible name carry the count.
    QCOMPARE(row->text(), L10n::text(u"tabs.group"));

    // The count follows the clock: once the deadlines pass, the badge goes.
    view->refreshGroupBadge(now + std::chrono::seconds(secondsLeft) + 1s);
    QCOMPARE(view->groupBadgeCount(), 0);
    QCOMPARE(row->data(Qt::AccessibleTextRole).toString(), L10n::text(u"tabs.group"));
}

// The badge timer must rest while the sidebar is hidden, yet the count may not be stale when the
// row comes back. Only the immediate recount on showing can satisfy the last comparison, because
// it does not retry.
void MainViewTest::badgeTicksOnlyWhileItsRowIsShown()
{
    AppRig rig;
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // The timer is found by name and kept as a raw pointer, so the test also relies on the same
    // timer being stopped and started again, not replaced.
    auto* timer = view->findChild<QTimer*>(QStringLiteral("groupBadgeTimer"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());

    // One request that expires while the sidebar is hidden.
    NodeSlices slices;
    slices.requests = QList<JoinRequestStatus>{request(1)};
    JoinDeadlines deadlines;
    // One second is long enough for the count of 1 to be seen first and short enough to run out
    // during the wait below.
    deadlines.incoming.insert(1, MonotonicClock::now() + 1s);
    rig.store->bindableJoinDeadlines().setValue(deadlines);
    rig.store->bindableSlices().setValue(slices);
    QTRY_COMPARE(view->groupBadgeCount(), 1);

    view->setSidebarShown(false);
    QVERIFY(!timer->isActive());
    // The wait of 1300 ms outlasts the one-second deadline by at least 300 ms, with the timer
    // stopped for all of it.
    QTest::qWait(1300);
    // Back in sight, the row shows the count of now at once, then ticks again.
    view->setSidebarShown(true);
    QCOMPARE(view->groupBadgeCount(), 0);
    QVERIFY(timer->isActive());
}

// The same badge, this time fed by a served scenario, so the request and its deadline come over
// the link instead of being set in the store.
void MainViewTest::badgeFromTheNode()
{
    AppRig rig(60s);
    QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json")), rig.simErrors().constData());
    auto view = makeView(rig);
    // The demo has one request with ten minutes left; the one-second refresh picks it up.
    QTRY_COMPARE_WITH_TIMEOUT(view->groupBadgeCount(), 1, 5000);
    // The literal English text checks the singular form, which a lookup with the same count would
    // not catch if it were wrong in the strings.
    QCOMPARE(rowOf(*view, MainTab::group)->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Group, 1 join request waiting"));
}

// Lists the five tabs with the object names of their pages. The names must end in "Tab", since the
// count of visible pages at the end of the test goes by that suffix.
void MainViewTest::pagesBuiltAfresh_data()
{
    QTest::addColumn<MainTab>("tab");
    QTest::addColumn<QString>("pageName");
    QTest::newRow("group") << MainTab::group << QStringLiteral("groupTab");
    QTest::newRow("arrangement") << MainTab::arrangement << QStringLiteral("arrangementTab");
    QTest::newRow("glimmet") << MainTab::glimmet << QStringLiteral("glimmetTab");
    QTest::newRow("settings") << MainTab::settings << QStringLiteral("settingsTab");
    QTest::newRow("feedback") << MainTab::feedback << QStringLiteral("feedbackTab");
}

// Follows one page through its life: shown by a click, hidden on leaving, deleted a little later,
// and replaced by a new page that was built while hidden.
void MainViewTest::pagesBuiltAfresh()
{
    QFETCH(MainTab, tab);
    QFETCH(QString, pageName);
    AppRig rig;
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // The other tab has to differ from the one under test, or the clicks would never leave it.
    // Settings serves for every tab except Settings itself, which uses Glimmet.
    const MainTab other = tab == MainTab::settings ? MainTab::glimmet : MainTab::settings;
    clickRow(*view, other);
    clickRow(*view, tab);
    QCOMPARE(view->tab(), std::optional<MainTab>(tab));
    // The view deletes this page later on, so it is held in a QPointer, which turns null at that
    // moment; a raw pointer would dangle.
    QPointer<QWidget> first = view->currentPage();
    QVERIFY(first);
    QCOMPARE(first->objectName(), pageName);
    QVERIFY(first->isVisible());
    // The Feedback page must work on the rig's form instead of one of its own; otherwise what was
    // typed would go with the page, which is rebuilt on each visit.
    if (tab == MainTab::feedback)
        QCOMPARE(&qobject_cast<FeedbackTab*>(first.data())->form(), rig.feedback.get());

    // Leaving the tab hides its page at once and lets it go soon after; coming back shows a
    // page of its own, built ahead and never shown before.
    QTRY_VERIFY(view->preparedAhead());
    clickRow(*view, other);
    // The page may already be deleted by now, and that is as good as hidden. The test for null
    // comes first so that a deleted page is not asked for its visibility.
    QVERIFY(!first || !first->isVisible());
    QTRY_VERIFY(first.isNull());
    // Waiting again gives the replacement time to be built before the click, so the page that
    // appears is one made ahead and not one made on demand.
    QTRY_VERIFY(view->preparedAhead());
    clickRow(*view, tab);
    QVERIFY(view->currentPage());
    QCOMPARE(view->currentPage()->objectName(), pageName);
    QVERIFY(view->currentPage()->isVisible());
    // Exactly one page shown in the detail column: those built ahead stay hidden.
    auto* detail = view->findChild<QWidget*>(QStringLiteral("detailColumn"));
    int shown = 0;
    // Only direct children count, so widgets inside a page are not taken for pages, and the suffix
    // leaves out the column's other children, such as the banner's holder.
    for (QWidget* page : detail->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        shown += page->objectName().endsWith(QLatin1String("Tab")) && page->isVisible();
    QCOMPARE(shown, 1);
}

// Covers a page that fits and one that must scroll, because the scroll bar narrows the viewport
// and so changes the width the column is laid out at.
void MainViewTest::pagesBuiltAheadAreLaidOut_data()
{
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<MainTab>("tab");
    QTest::addColumn<QByteArray>("scenario");
    const QByteArray demo = ScenarioBuilder::demo().json();
    // Enough members that the page scrolls: its scroll bar comes only once its rows are laid out.
    QJsonArray members;
    // Ids run from node-0 to node-59 so that no two members collide, and only the first is marked
    // as this computer.
    for (int i = 0; i < 60; ++i)
        members.append(QJsonObject{{"id", QStringLiteral("node-%1").arg(i)},
                                   {"name", QStringLiteral("Computer %1").arg(i)},
                                   {"detail", QStringLiteral("10.0.0.%1:24817").arg(i)},
                                   {"online", true},
                                   {"inputAvailable", true},
                                   {"isThisMac", i == 0},
                                   {"model", "Laptop"},
                                   {"os", "Fedora 39"}});
    QTest::newRow("group") << QStringLiteral("groupTab") << MainTab::group << demo;
    QTest::newRow("group, scrolling")
        << QStringLiteral("groupTab") << MainTab::group
        << ScenarioBuilder::demo().slice(QStringLiteral("members"), members).json();
    QTest::newRow("settings") << QStringLiteral("settingsTab") << MainTab::settings << demo;
    QTest::newRow("feedback") << QStringLiteral("feedbackTab") << MainTab::feedback << demo;
}

// A page waiting hidden is already laid out at the page's size, down to the column inside its
// scroll area and the scroll area's bars, so that a click on its tab only has to show and paint it.
void MainViewTest::pagesBuiltAheadAreLaidOut()
{
    QFETCH(QString, pageName);
    QFETCH(MainTab, tab);
    QFETCH(QByteArray, scenario);
    AppRig rig;
    QVERIFY2(rig.serve(scenario), rig.simErrors().constData());
    // The node's state in before the pages are built: a push read later changes what they show.
    QTRY_VERIFY(rig.store->slices().members.has_value());
    auto view = makeView(rig);
    view->resize(1100, 800);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Arrangement is not among the table's tabs, so whichever page is under test is left waiting
    // hidden.
    clickRow(*view, MainTab::arrangement);
    QTRY_VERIFY(view->preparedAhead());
    auto* detail = view->findChild<QWidget*>(QStringLiteral("detailColumn"));
    // The search is limited to the column's direct children, where the waiting pages sit next to
    // the visible one.
    auto* page = detail->findChild<QWidget*>(pageName, Qt::FindDirectChildrenOnly);
    QVERIFY(page);
    QVERIFY(!page->isVisible());
    // The pages take turns in the same place, so the hidden one must already have the size of the
    // one on screen.
    QCOMPARE(page->size(), view->currentPage()->size());
    auto* scroll = page->findChild<QScrollArea*>();
    QVERIFY(scroll);
    // A viewport that was never laid out keeps a small default width; more than half the page's
    // width shows that a layout pass has reached the inside of the page.
    QVERIFY(scroll->viewport()->width() > page->width() / 2);
    // A push read meanwhile can bring the scroll bar, and the column follows it a turn later.
    QTRY_COMPARE(scroll->widget()->width(), scroll->viewport()->width());
    // Whether a bar is expected follows from the heights, so the same check serves the short and
    // the long member list.
    const bool scrolls = scroll->widget()->height() > scroll->viewport()->height();
    // isVisible is false for anything inside a hidden page; isVisibleTo asks whether the bar would
    // show if the page did.
    QCOMPARE(scroll->verticalScrollBar()->isVisibleTo(page), scrolls);

    // Shown, the viewport keeps the size it was laid out at.
    struct Watch : QObject {
        explicit Watch(QWidget* page, QWidget* viewport) : page(page), viewport(viewport) {}
        // Installed on the application, the filter sees events for every object in the main
        // thread, so it has to pick out its own. It returns false to let them through; returning
        // true would swallow them and the page would never paint.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Resizes are counted for the viewport alone, since other widgets may change size
            // without the page being laid out anew.
            resized += watched == viewport && event->type() == QEvent::Resize;
            // The widget check comes before the cast because events for plain objects and windows
            // pass here too. Any widget inside the page counts as painted, but not the page
            // itself, which is no ancestor of its own.
            painted |= event->type() == QEvent::Paint && watched->isWidgetType()
                       && page->isAncestorOf(static_cast<QWidget*>(watched));
            return false;
        }
        QWidget* page;
        QWidget* viewport;
        int resized = 0;
        bool painted = false;
    } watch(page, scroll->viewport());
    const QSize laidOut = scroll->viewport()->size();
    qApp->installEventFilter(&watch);
    clickRow(*view, tab);
    QCOMPARE(view->currentPage(), page);
    QTRY_VERIFY(watch.painted);
    // Delivers layout requests still queued after the first paint, so a late resize is counted
    // before the filter is removed.
    QCoreApplication::sendPostedEvents();
    qApp->removeEventFilter(&watch);
    QCOMPARE(scroll->viewport()->size(), laidOut);
    // An unchanged final size is not enough: the viewport could shrink and grow back, which would
    // show as a flicker. No resize at all may happen.
    QCOMPARE(watch.resized, 0);
}

// The Settings page built ahead waits without its crossing-speed editor and crash-reporting
// switch: they are made when the page is shown, and anew each time its tab is selected again.
void MainViewTest::settingsEditorsComeWhenItsPageIsShown()
{
    AppRig rig;
    QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json")), rig.simErrors().constData());
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    clickRow(*view, MainTab::feedback);
    QTRY_VERIFY(view->preparedAhead());
    auto* detail = view->findChild<QWidget*>(QStringLiteral("detailColumn"));
    // The page is found by type while hidden, and the pointer is kept to prove later that the
    // click shows this very page.
    auto* waiting = detail->findChild<SettingsTab*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(waiting && !waiting->isVisible());
    QVERIFY(!waiting->speedEditor() && !waiting->crashSwitch());

    clickRow(*view, MainTab::settings);
    QPointer<SettingsTab> first = qobject_cast<SettingsTab*>(view->currentPage());
    // Equal pointers mean the waiting page was put on screen, so the editors checked next were
    // added to it and did not come with a different page.
    QCOMPARE(first.data(), waiting);
    QVERIFY(first->speedEditor() && first->crashSwitch());
    QVERIFY(namedChild<QWidget>(first.data(), "crashReportingRows")->isVisible());

    // Both waits matter: one before leaving and one after, so that a fresh Settings page is ready
    // when its tab is clicked again.
    QTRY_VERIFY(view->preparedAhead());
    clickRow(*view, MainTab::feedback);
    QTRY_VERIFY(view->preparedAhead());
    clickRow(*view, MainTab::settings);
    auto* again = qobject_cast<SettingsTab*>(view->currentPage());
    // The old page may be deleted by now and its address reused. The QPointer is null in that
    // case, so the comparison cannot mistake the new page for the old one.
    QVERIFY(again && again != first.data());
    QVERIFY(again->speedEditor() && again->crashSwitch());
    QVERIFY(namedChild<QWidget>(again, "crashReportingRows")->isVisible());
}

// What a page's user typed is gone when its tab is selected again: the page starts as a page
// built then would.
void MainViewTest::pageStateStartsOverWhenSelectedAgain_data()
{
    QTest::addColumn<MainTab>("tab");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("field");
    QTest::newRow("group, alone") << MainTab::group << QStringLiteral("alone.json")
                                  << QStringLiteral("addressField");
    QTest::newRow("settings") << MainTab::settings << QStringLiteral("demo.json")
                              << QStringLiteral("listenAddress");
}

// Types into a field, leaves the tab and returns, then compares the field with one on a page made
// directly from the same environment.
void MainViewTest::pageStateStartsOverWhenSelectedAgain()
{
    QFETCH(MainTab, tab);
    QFETCH(QString, scenario);
    QFETCH(QString, field);
    AppRig rig;
    QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/") + scenario),
             rig.simErrors().constData());
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    const MainTab other = MainTab::feedback;
    clickRow(*view, other);
    clickRow(*view, tab);
    QPointer<QLineEdit> typed = view->currentPage()->findChild<QLineEdit*>(field);
    QVERIFY(typed);
    // Key events do nothing in a disabled field, and it may start out disabled until the node's
    // state arrives, so typing has to wait for it.
    QTRY_VERIFY(typed->isEnabled());
    typed->setFocus();
    QTest::keyClicks(typed, QStringLiteral("typed before leaving"));
    // Only the end of the text is checked because the field may already hold a value, such as an
    // address from the scenario.
    QCOMPARE(typed->text().endsWith(QLatin1String("typed before leaving")), true);

    QTRY_VERIFY(view->preparedAhead());
    clickRow(*view, other);
    QTRY_VERIFY(view->preparedAhead());
    clickRow(*view, tab);
    auto* again = view->currentPage()->findChild<QLineEdit*>(field);
    QVERIFY(again);
    QVERIFY(!again->text().contains(QLatin1String("typed before leaving")));
    // A page without a parent, made now from the same environment, supplies the expected text.
    // Nothing else owns it, hence the unique_ptr.
    const std::unique_ptr<QWidget> fresh(MainTabs::makePage(tab, rig.env, nullptr));
    QCOMPARE(again->text(), fresh->findChild<QLineEdit*>(field)->text());
}

// With nothing selected the tab is empty while the page falls back to Group. The fallback must not
// select the Group row, so the view cannot read its page from the selection alone.
void MainViewTest::noSelectionShowsGroup()
{
    AppRig rig;
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    clickRow(*view, MainTab::arrangement);
    sidebarList(*view)->clearSelection();
    QCOMPARE(view->tab(), std::nullopt);
    QVERIFY(qobject_cast<GroupTab*>(view->currentPage()));
    QVERIFY(sidebarList(*view)->selectedItems().isEmpty());
}

// Opening a request from a link moves the selection to Group at once, from whichever tab is
// current, but a request that goes away must not move it.
void MainViewTest::openedJoinRequestSelectsGroup()
{
    AppRig rig;
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    clickRow(*view, MainTab::arrangement);
    QCOMPARE(view->tab(), std::optional<MainTab>(MainTab::arrangement));

    rig.store->handleJoinURL(joinLink(7));
    QVERIFY(rig.store->openedJoinRequest());
    QCOMPARE(view->tab(), std::optional<MainTab>(MainTab::group));
    QVERIFY(qobject_cast<GroupTab*>(view->currentPage()));
    QVERIFY(rowOf(*view, MainTab::group)->isSelected());

    // Another request: Group again.
    clickRow(*view, MainTab::settings);
    rig.store->handleJoinURL(joinLink(8));
    QCOMPARE(view->tab(), std::optional<MainTab>(MainTab::group));

    // The request goes away: the selection stays where the user puts it.
    clickRow(*view, MainTab::glimmet);
    rig.store->bindableOpenedJoinRequest().setValue(std::nullopt);
    QCOMPARE(view->tab(), std::optional<MainTab>(MainTab::glimmet));
    QVERIFY(qobject_cast<GlimmetTab*>(view->currentPage()));
}

// A request may be opened before the window is on screen. The view has to look at the store when
// it is first shown, because the change itself may have gone unnoticed.
void MainViewTest::openedJoinRequestAtFirstShow()
{
    AppRig rig;
    auto view = makeView(rig);
    view->setTab(MainTab::settings);
    // Keeps the store's signals from reaching the view, as the unchanged Settings tab below
    // confirms. It stays in force during the show, so only a look at the store's current state can
    // switch to Group.
    const QSignalBlocker quiet(rig.store.get());
    rig.store->handleJoinURL(joinLink(3));
    QCOMPARE(view->tab(), std::optional<MainTab>(MainTab::settings));
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QCOMPARE(view->tab(), std::optional<MainTab>(MainTab::group));
}

// With the sidebar shown, the unclamped values fit half the detail width less 73: 720 gives 287
// and 400 gives 127. A notice takes off another 40, turning 287 into 247 and 71 into 31. Results
// stay between 50 and 280.
void MainViewTest::curtainWidthTable_data()
{
    QTest::addColumn<double>("detailWidth");
    QTest::addColumn<bool>("sidebar");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<double>("expected");
    QTest::newRow("720, sidebar: 287 clamped") << 720.0 << true << false << 280.0;
    QTest::newRow("720, sidebar, notice") << 720.0 << true << true << 247.0;
    QTest::newRow("720, no sidebar") << 720.0 << false << false << 71.0;
    QTest::newRow("720, no sidebar, notice: 31 raised") << 720.0 << false << true << 50.0;
    QTest::newRow("narrow, sidebar") << 400.0 << true << false << 127.0;
    // With no width at all the sum would be negative, and the lower bound still gives 50.
    QTest::newRow("very narrow") << 0.0 << true << true << 50.0;
}

// Checks the calculation alone, without a window; curtainFollowsWindow checks that the view feeds
// it the right arguments.
void MainViewTest::curtainWidthTable()
{
    QFETCH(double, detailWidth);
    QFETCH(bool, sidebar);
    QFETCH(bool, notice);
    QFETCH(double, expected);
    QCOMPARE(curtainWidth(detailWidth, sidebar, notice), expected);
}

// First checks the width while the window has not been laid out, then again with real sizes, up to
// the wordmark that uses it.
void MainViewTest::curtainFollowsWindow()
{
    AppRig rig;
    auto view = makeView(rig);
    // Not measured yet.
    QCOMPARE(view->detailWidth(), 720.0);
    QCOMPARE(view->currentCurtainWidth(), 280.0);
    rig.store->bindableUpdateNotice().setValue(UpdateNotice{QStringLiteral("2.0"), {}, std::nullopt});
    QCOMPARE(view->currentCurtainWidth(), 247.0);
    view->setSidebarShown(false);
    QCOMPARE(view->currentCurtainWidth(), 50.0);

    view->setSidebarShown(true);
    view->resize(1000, 600);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    auto* detail = view->findChild<QWidget*>(QStringLiteral("detailColumn"));
    // The measured width follows the layout and may lag behind it, so it is awaited; the
    // comparisons after it rely on the two being equal.
    QTRY_COMPARE(view->detailWidth(), double(detail->width()));
    QCOMPARE(view->currentCurtainWidth(), curtainWidth(detail->width(), true, true));
    // The detail column takes everything beside the 190-wide sidebar, with no gap.
    auto* sidebar = view->findChild<QWidget*>(QStringLiteral("sidebar"));
    QCOMPARE(detail->mapTo(view.get(), QPoint(0, 0)).x(), sidebar->mapTo(view.get(), QPoint(190, 0)).x());
    // A window 1000 wide leaves 810 for the detail column. Any spacing or splitter handle between
    // the two would make it less.
    QCOMPARE(detail->width(), view->width() - 190);
    // The wordmark in the centre of the toolbar gets that width.
    QCOMPARE(view->wordmark()->curtainWidth(), view->currentCurtainWidth());
    view->resize(1300, 600);
    // The wordmark has to follow a resize of the shown window too, not just take its width once at
    // the first show.
    QTRY_COMPARE(view->detailWidth(), double(detail->width()));
    QCOMPARE(view->wordmark()->curtainWidth(), curtainWidth(detail->width(), true, true));
}

// The running state has three values in the overview but two in the wordmark: a state that was not
// reported counts as not running.
void MainViewTest::wordmarkFollowsTheOverview_data()
{
    QTest::addColumn<StatusChip>("chip");
    QTest::addColumn<std::optional<bool>>("running");
    QTest::addColumn<bool>("expectedRunning");
    QTest::newRow("sharing") << StatusChip::sharing(2, 3, false) << std::optional<bool>(true) << true;
    QTest::newRow("paused") << StatusChip::of(StatusChip::Kind::paused) << std::optional<bool>(false)
                            << false;
    QTest::newRow("not reported") << StatusChip::of(StatusChip::Kind::unavailable) << std::optional<bool>()
                                  << false;
}

// The overview is set before the window is shown and compared without waiting, so the wordmark
// must take it over immediately even while hidden.
void MainViewTest::wordmarkFollowsTheOverview()
{
    QFETCH(StatusChip, chip);
    QFETCH(std::optional<bool>, running);
    QFETCH(bool, expectedRunning);
    AppRig rig;
    auto view = makeView(rig);
    StatusOverview o;
    o.chip = chip;
    o.running = running;
    rig.store->bindableOverview().setValue(o);
    AuroraWordmark* wordmark = view->wordmark();
    QVERIFY(wordmark);
    QCOMPARE(wordmark->chip(), chip);
    QCOMPARE(wordmark->running(), expectedRunning);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QVERIFY(shownInWindow(wordmark));
    // Not part of the onboarding layout.
    rig.onboarding->bindablePresented().setValue(true);
    // The check for visibility in the window, not for existence, fits here because the wordmark
    // may live on while the onboarding layout is up.
    QVERIFY(!shownInWindow(wordmark));
}

// The indicator shows only with a notice and only in the main layout. Its place is checked by
// comparing positions in the window, both with and without the sidebar.
void MainViewTest::updateIndicatorInToolbar()
{
    AppRig rig;
    StatusOverview o;
    o.chip = StatusChip::of(StatusChip::Kind::paused);
    rig.store->bindableOverview().setValue(o);
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    UpdateIndicator* indicator = view->updateIndicator();
    QVERIFY(indicator);
    QVERIFY(!shownInWindow(indicator));
    rig.store->bindableUpdateNotice().setValue(
        UpdateNotice{QStringLiteral("2.0"), QStringLiteral("Notes"), std::nullopt});
    QTRY_VERIFY(shownInWindow(indicator));
    // At the trailing end: right of the wordmark; with the sidebar hidden, before the compact status.
    const auto x = [&](QWidget* w) { return w->mapTo(view.get(), QPoint(0, 0)).x(); };
    QVERIFY(x(indicator) > x(view->wordmark()));
    view->setSidebarShown(false);
    auto* status = view->findChild<TitlebarStatus*>();
    auto* lock = view->findChild<SessionLockButton*>(QStringLiteral("toolbarLockButton"));
    // Hiding the sidebar brings in the compact status and the lock button, and the order is right
    // only after the toolbar has been laid out again, so all parts are retried together:
    // indicator, status, lock.
    QTRY_VERIFY(shownInWindow(status) && x(indicator) < x(status) && x(status) < x(lock));
    // Not part of the onboarding layout.
    rig.onboarding->bindablePresented().setValue(true);
    QVERIFY(!shownInWindow(indicator));
}

// The banner must appear and go without the page being rebuilt. Both the pointer and a property
// set on the page are checked before and after.
void MainViewTest::bannerKeepsThePage()
{
    AppRig rig;
    auto view = makeView(rig);
    view->resize(900, 600);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    clickRow(*view, MainTab::arrangement);
    QPointer<QWidget> page = view->currentPage();
    QVERIFY(qobject_cast<ArrangementTab*>(page.data()));
    page->setProperty("marker", 42);  // page state that a rebuild would lose

    auto* detail = view->findChild<QWidget*>(QStringLiteral("detailColumn"));
    // The search starts at the detail column because the onboarding layout has a banner of its
    // own, which a search from the view might return instead.
    auto* banner = detail->findChild<UnreachableBanner*>();
    QVERIFY(banner);
    QVERIFY(!shownInWindow(banner));
    rig.onboarding->bindableShowsUnreachableBanner().setValue(true);
    QTRY_VERIFY(shownInWindow(banner));
    // The banner sits in a holder whose height may still be growing; the two heights are equal
    // once the banner is in full view.
    QTRY_COMPARE(banner->parentWidget()->height(), banner->height());
    QCOMPARE(banner->findChild<QLabel*>(QStringLiteral("unreachableText"))->text(),
             L10n::text(u"banner.unreachable"));
    // Above the page, and the page is the same object with its state.
    QCOMPARE(view->currentPage(), page.data());
    QCOMPARE(page->property("marker").toInt(), 42);
    // The banner's lower edge and the page's top are compared in window coordinates. It is retried
    // because the page moves down only when the column is laid out again.
    QTRY_VERIFY(banner->mapTo(view.get(), QPoint(0, banner->height())).y()
                <= page->mapTo(view.get(), QPoint(0, 0)).y());

    rig.onboarding->bindableShowsUnreachableBanner().setValue(false);
    // Here the holder is checked, not the banner, so that no empty strip stays behind above the
    // page.
    QTRY_VERIFY(!shownInWindow(banner->parentWidget()));
    QCOMPARE(view->currentPage(), page.data());
}

// Runs the banner from a real loss of the link instead of setting the model's property. Noticing
// the loss and connecting again can take longer than the five seconds QTRY allows by default,
// hence the longer limits.
void MainViewTest::bannerWhenTheNodeGoes()
{
    AppRig rig(0ms);
    QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json")), rig.simErrors().constData());
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    auto* banner = view->findChild<QWidget*>(QStringLiteral("detailColumn"))->findChild<UnreachableBanner*>();
    QVERIFY(!shownInWindow(banner));
    rig.sim->kill();
    QTRY_VERIFY_WITH_TIMEOUT(shownInWindow(banner), 10000);
    QVERIFY(rig.sim->restart());
    QTRY_VERIFY_WITH_TIMEOUT(!shownInWindow(banner), 15000);
}

// The compact status and the toolbar lock button stand in for the sidebar, so they must show
// exactly while it is hidden. The sidebar is hidden by a call and brought back by a click on the
// status.
void MainViewTest::hidingTheSidebar()
{
    AppRig rig;
    StatusOverview o;
    o.chip = StatusChip::sharing(1, 2, false);
    o.online = 1;
    o.total = 2;
    rig.store->bindableOverview().setValue(o);
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    auto* sidebar = view->findChild<QWidget*>(QStringLiteral("sidebar"));
    auto* status = view->findChild<TitlebarStatus*>();
    auto* toolbarLock = view->findChild<SessionLockButton*>(QStringLiteral("toolbarLockButton"));
    QVERIFY(status && toolbarLock);
    // The minimum width goes with the sidebar: 851 with it and 660 without, a difference of 191,
    // just over the sidebar's 190. The height stays at 520.
    QCOMPARE(view->minimumSize(), QSize(851, 520));
    QVERIFY(!shownInWindow(status));
    QVERIFY(!shownInWindow(toolbarLock));

    view->setSidebarShown(false);
    QVERIFY(!shownInWindow(sidebar));
    QCOMPARE(view->minimumSize(), QSize(660, 520));
    QVERIFY(shownInWindow(status));
    QVERIFY(shownInWindow(toolbarLock));
    // The text comes from the chip's own numbers, 1 and 2, as set in the overview above.
    QCOMPARE(status->text(), QStringLiteral("%1").arg(L10n::format(u"status.chip.sharing", {1, 2})));

    // The compact status brings the sidebar back and goes itself.
    QTest::mouseClick(status, Qt::LeftButton);
    QVERIFY(view->sidebarShown());
    QVERIFY(shownInWindow(sidebar));
    QCOMPARE(view->minimumSize(), QSize(851, 520));
    QVERIFY(!shownInWindow(status));
    QVERIFY(!shownInWindow(toolbarLock));
}

// While the node cannot be reached the window shows no stale sharing: the wordmark's bands
// stop, the compact status and the card say unavailable, pause and resume go; the node's state
// returns with it.
void MainViewTest::lostNodeShowsUnavailable()
{
    // The variable is set before the view exists and stays set for the whole test. With reduced
    // motion taken over from the surrounding environment the wordmark would never animate and the
    // test would wait in vain.
    ScopedEnvironment motion("TREVALO_REDUCE_MOTION", "0");
    AppRig rig(60s);
    QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json")), rig.simErrors().constData());
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->setSidebarShown(false);
    auto* status = view->findChild<TitlebarStatus*>();
    auto* pause = namedChild<QWidget>(view.get(), "pauseButton");
    QVERIFY(status && pause);
    // Animation starts only once the node's sharing state has reached the window, so the status
    // text saved next is the connected one. It is compared again after the restart.
    QTRY_VERIFY(view->wordmark()->isAnimated());
    const QString sharing = status->text();
    QCOMPARE(view->wordmark()->chip().kind, StatusChip::Kind::sharing);

    rig.sim->kill();
    // Once the store reports the link as gone, the view must already show it: the comparisons that
    // follow do not retry.
    QTRY_VERIFY_WITH_TIMEOUT(rig.store->link() != NodeLink::connected, 10000);
    QCOMPARE(view->wordmark()->chip().kind, StatusChip::Kind::unavailable);
    QVERIFY(!view->wordmark()->isAnimated());
    QCOMPARE(status->text(), L10n::text(u"status.chip.unavailable"));
    // The sidebar has to be back for the next check, since with it hidden the pause button would
    // be out of sight for that reason alone.
    view->setSidebarShown(true);
    QVERIFY(!shownInWindow(pause));

    QVERIFY(rig.sim->restart());
    QTRY_COMPARE_WITH_TIMEOUT(rig.store->link(), NodeLink::connected, 10000);
    QTRY_VERIFY(view->wordmark()->isAnimated());
    QVERIFY(shownInWindow(pause));
    view->setSidebarShown(false);
    // The text must be exactly the one from before the loss, which shows that the node's state was
    // read again and not just the link restored.
    QCOMPARE(status->text(), sharing);
}

// The action's text names what the next trigger does, so it has to change with each toggle.
void MainViewTest::sidebarMenuAction()
{
    AppRig rig;
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QAction* action = view->sidebarAction();
    QVERIFY(!action->shortcut().isEmpty());
    bool inViewMenu = false;
    // Having the shortcut on the view alone is not enough; the action must also be reachable from
    // a menu in the menu bar.
    for (QAction* menu : view->menuBar()->actions())
        if (menu->menu() && menu->menu()->actions().contains(action))
            inViewMenu = true;
    QVERIFY(inViewMenu);
    QCOMPARE(action->text(), QStringLiteral("Hide Sidebar"));
    action->trigger();
    QVERIFY(!view->sidebarShown());
    QCOMPARE(action->text(), QStringLiteral("Show Sidebar"));
    action->trigger();
    QVERIFY(view->sidebarShown());
    // The keyboard shortcut does the same.
    view->activateWindow();
    // Shortcuts are delivered only to an active window, so without this wait the key sequence
    // could be lost.
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    QTest::keySequence(view.get(), action->shortcut());
    QVERIFY(!view->sidebarShown());
    // After three toggles the sidebar is hidden, so the smaller minimum size applies, as it does
    // when it is hidden by a call.
    QCOMPARE(view->minimumSize(), QSize(660, 520));
}

// Switches to the onboarding layout and back, checking that what belongs to the main layout goes
// and returns. The minimum width drops to 660 because the sidebar is not part of onboarding.
void MainViewTest::onboardingLayout()
{
    AppRig rig;
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    auto* feedbackButton = view->findChild<QToolButton*>(QStringLiteral("onboardingFeedbackButton"));
    QVERIFY(!shownInWindow(feedbackButton));

    rig.onboarding->bindablePresented().setValue(true);
    QVERIFY(view->onboardingLayoutShown());
    QVERIFY(view->findChild<OnboardingView*>());
    QVERIFY(shownInWindow(view->findChild<OnboardingView*>()));
    QVERIFY(!shownInWindow(view->findChild<QWidget*>(QStringLiteral("sidebar"))));
    QVERIFY(!shownInWindow(view->findChild<TitlebarStatus*>()));
    QVERIFY(!view->sidebarAction()->isVisible());
    // Its only item hidden, the View menu goes from the menu bar too.
    auto* viewMenu = view->findChild<QMenu*>(QStringLiteral("viewMenu"));
    QVERIFY(viewMenu);
    QVERIFY(!viewMenu->menuAction()->isVisible());
    QCOMPARE(view->minimumSize(), QSize(660, 520));
    QVERIFY(shownInWindow(feedbackButton));
    QCOMPARE(feedbackButton->text(), L10n::text(u"tabs.feedback"));
    // The banner shows above the flow too.
    rig.onboarding->bindableShowsUnreachableBanner().setValue(true);
    // The banner is looked up inside the onboarding layout, because the detail column holds
    // another one that stays out of sight now.
    auto* onboardingColumn = view->findChild<QWidget*>(QStringLiteral("onboardingLayout"));
    QTRY_VERIFY(shownInWindow(onboardingColumn->findChild<UnreachableBanner*>()));

    rig.onboarding->bindablePresented().setValue(false);
    QVERIFY(!view->onboardingLayoutShown());
    // The onboarding view is deleted when the flow ends, not just hidden, and that may happen a
    // turn later, so its absence is awaited.
    QTRY_VERIFY(!view->findChild<OnboardingView*>());
    QVERIFY(!shownInWindow(feedbackButton));
    QCOMPARE(view->minimumSize(), QSize(851, 520));
    QVERIFY(view->sidebarAction()->isVisible());
    QVERIFY(viewMenu->menuAction()->isVisible());
}

// During onboarding there is no Feedback tab, so a button opens the same form in a dialog. The
// dialog is made anew each time, while the form belongs to the rig and outlives it.
void MainViewTest::onboardingFeedbackSheet()
{
    AppRig rig;
    // Set before the view is made, so this also covers a window that starts out in the onboarding
    // layout.
    rig.onboarding->bindablePresented().setValue(true);
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    auto* feedbackButton = view->findChild<QToolButton*>(QStringLiteral("onboardingFeedbackButton"));
    QTest::mouseClick(feedbackButton, Qt::LeftButton);
    // Closing may delete the dialog, so it is held in a QPointer, and the check after Escape
    // accepts either a deleted or a hidden one.
    QPointer<QDialog> sheet = view->onboardingFeedbackSheet();
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->isVisible());
    QVERIFY(sheet->isModal() || sheet->windowModality() != Qt::NonModal);
    QCOMPARE(sheet->size(), QSize(620, 560));
    auto* tab = sheet->findChild<FeedbackTab*>();
    QVERIFY(tab);
    QCOMPARE(&tab->form(), rig.feedback.get());
    auto* done = sheet->findChild<QPushButton*>(QStringLiteral("feedbackDoneButton"));
    QCOMPARE(done->text(), L10n::text(u"feedback.done"));

    // Escape closes it.
    QTest::keyClick(sheet.data(), Qt::Key_Escape);
    QTRY_VERIFY(sheet.isNull() || !sheet->isVisible());
    // The view must forget the closed sheet; otherwise the next click on the button could find the
    // old one instead of opening another.
    QTRY_VERIFY(!view->onboardingFeedbackSheet());

    // So does Done; the next opening builds it anew with the same form.
    QTest::mouseClick(feedbackButton, Qt::LeftButton);
    sheet = view->onboardingFeedbackSheet();
    QVERIFY(sheet);
    QCOMPARE(&sheet->findChild<FeedbackTab*>()->form(), rig.feedback.get());
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("feedbackDoneButton")), Qt::LeftButton);
    QTRY_VERIFY(!view->onboardingFeedbackSheet());
}

// Counts the questions put to the rig's service to see which changes in the slices make the
// onboarding model evaluate again. One local copy is edited and set whole each time, so successive
// states differ in one field.
void MainViewTest::configChangesUpdateOnboarding()
{
    AppRig rig;
    NodeSlices slices;
    slices.config = NodeConfig{QStringLiteral("0.0.0.0:24817"), true, std::nullopt};
    slices.configurator = ConfiguratorStatus{};
    slices.configurator->ready = true;
    rig.store->bindableSlices().setValue(slices);
    QTRY_VERIFY(rig.service->asked.load() >= 1);  // the model's own first question
    // Gives further questions raised at the start time to arrive, so they are not counted against
    // the view shown next.
    QTest::qWait(100);
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QTest::qWait(100);
    // Being shown asks nothing further.
    const int atStart = rig.service->asked.load();

    // A change elsewhere in the slices does not re-evaluate.
    slices.members = QList<MemberStatus>{};
    rig.store->bindableSlices().setValue(slices);
    // That something does not happen can only be shown by waiting a while; the count must be the
    // same after 200 ms.
    QTest::qWait(200);
    QCOMPARE(rig.service->asked.load(), atStart);

    slices.config->discovery = false;
    rig.store->bindableSlices().setValue(slices);
    QTRY_VERIFY(rig.service->asked.load() > atStart);
    // Lets the questions caused by the config change run out before the new base count is taken,
    // or a late one could pass for an answer to the next change.
    QTest::qWait(200);
    const int afterConfig = rig.service->asked.load();

    // The configurator's state counts as well as the config, so this change alone must lead to a
    // new question.
    slices.configurator->searching = true;
    rig.store->bindableSlices().setValue(slices);
    QTRY_VERIFY(rig.service->asked.load() > afterConfig);
}

// The values are those of the environment variable: 0 keeps animations on, 1 turns them off.
void MainViewTest::layoutFadeFollowsReduceMotion_data()
{
    QTest::addColumn<QByteArray>("reduce");
    QTest::addColumn<bool>("fades");
    QTest::newRow("animations on") << QByteArray("0") << true;
    QTest::newRow("reduce motion") << QByteArray("1") << false;
}

// The new layout fades in by way of a cover laid over it. With reduced motion no cover is made at
// all, so the layout stands there complete from the start.
void MainViewTest::layoutFadeFollowsReduceMotion()
{
    QFETCH(QByteArray, reduce);
    QFETCH(bool, fades);
    ScopedEnvironment motion("TREVALO_REDUCE_MOTION", reduce);
    AppRig rig;
    auto view = makeView(rig);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    rig.onboarding->bindablePresented().setValue(true);
    auto* incoming = view->findChild<QWidget*>(QStringLiteral("onboardingLayout"));
    QPointer<FadeCover> cover = incoming->findChild<FadeCover*>();
    // Checked straight after the switch with no waiting, so the cover must be created together
    // with the layout and not on a later turn of the event loop.
    QCOMPARE(cover != nullptr, fades);
    if (fades) {
        QVERIFY(cover->isVisible());
        // The cover has to span the whole incoming layout, and it lets mouse events through so
        // that the controls below can be used while it fades.
        QCOMPARE(cover->geometry(), incoming->rect());
        QVERIFY(cover->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Half the animation time lands in the middle of the fade, where the coverage is strictly
        // between its ends; 0 or 1 here would mean that nothing is being animated.
        QTest::qWait(style::animationMs / 2);
        QVERIFY(cover->coverage() > 0.0 && cover->coverage() < 1.0);
    }
    // One fade: no graphics effect sits inside another while it runs (nested ones paint the
    // inner widget displaced and ghosted).
    for (QWidget* widget : view->findChildren<QWidget*>()) {
        if (!widget->graphicsEffect())
            continue;
        for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
            QVERIFY2(!up->graphicsEffect(),
                     qPrintable(widget->objectName() + QStringLiteral(" inside ") + up->objectName()));
    }
    // Either way the fade ends with the layout fully shown.
    QTRY_VERIFY(cover.isNull());
}

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(MainViewTest)
#include "tst_mainview.moc"
