// The Arrangement page on hand-driven models: its capsule, actions, inspector, zoom controls
// and the crossing preview it publishes.

#include "AppTestRig.h"
#include "NodeTextCases.h"
#include "Arrangement/ArrangementCanvasState.h"
#include "Arrangement/ArrangementCanvasView.h"
#include "Arrangement/ArrangementInspector.h"
#include "Arrangement/ArrangementTab.h"
#include "Arrangement/FailureCapsule.h"
#include "ui/ElidedLabel.h"
#include "Appearance.h"
#include "ArrangementPageRig.h"
#include "Arrangement/ArrangementTexts.h"
#include "L10n.h"
#include "kit/Link/Protocol.h"

#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QApplication>

using namespace kit;
using namespace apptest;
using namespace std::chrono_literals;

namespace {

// A shown page over the rig, with shortcuts for selecting, finding widgets and failing commands.
// The rig is declared before the tab because members are destroyed in reverse order: the tab is
// built from rig.env and has to go first. Tests that call tab.reset() rely on the same split, as
// the editor and the node live on in the rig.
struct Page {
    ArrangementPageRig rig;
    std::unique_ptr<ArrangementTab> tab;

    // The default is the sample arrangement, ArrangementState{} is an arrangement without screens,
    // and std::nullopt is no arrangement at all; emptyText() tells the last two apart.
    explicit Page(std::optional<ArrangementState> state = pageArrangement()) : rig(std::move(state))
    {
        tab = std::make_unique<ArrangementTab>(rig.env);
        tab->resize(900, 600);
        tab->show();
        // QVERIFY returns from this constructor alone, so a window that is not exposed is recorded
        // as a failure while the calling test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(tab.get()));
    }
    void select(const QString& screen) { tab->canvas()->selectScreen(ScreenID{screen}); }
    void selectDevice(const QString& device)
    {
        // press() works on the current layout, and the dereference needs a page that holds an
        // arrangement.
        const auto layout = *rig.editor->layout();
        tab->canvasState().changePicking(
            [&](CanvasSelection& p) { p.press(ArrangementHit::device(NodeID{device}), layout); });
    }
    FailureCapsule* capsule() const { return namedChild<FailureCapsule>(tab.get(), "failureCapsule"); }
    bool shows(const char* name) const { return shownInWindow(namedChild<QWidget>(tab.get(), name)); }
    // A drag of "tv" far to the right, answered by the node with `failure`.
    void failADrag(const IPCFailure& failure)
    {
        // The gesture has to be begun and moved before end() is started, as end() is what sends
        // the command that gets the answer.
        rig.editor->begin(DragSubject::screen(ScreenID{QStringLiteral("tv")}));
        rig.editor->move(Point{3000, 0}, std::nullopt, 1);
        runCommand([this] { return rig.editor->end(); }, failure);
    }
    // A resize of "tv" to a larger size, answered by the node with `failure`.
    void failAResize(const IPCFailure& failure)
    {
        const ScreenID tv{QStringLiteral("tv")};
        // Copied before the gesture starts. The target lies 100 beyond the right and bottom edges,
        // so the size grows both ways whatever the sample's numbers are.
        const QRectF start = rig.editor->layout()->screen(tv)->screen.frame;
        rig.editor->beginResize(tv, ResizeCorner::bottomRight);
        rig.editor->resize(Point{start.right() + 100, start.bottom() + 100}, 1);
        runCommand([this] { return rig.editor->end(); }, failure);
    }
    // Starts a command and at once answers the newest entry in node->sent. That is the right entry
    // because a QCoro task runs up to its first suspension when called, so the command is in the
    // list when start() returns. start must send something: on an empty list the index would be
    // -1. The task is kept in a local until the answer is in, but not awaited.
    void runCommand(const std::function<QCoro::Task<void>()>& start, const IPCFailure& failure)
    {
        auto task = start();
        Q_UNUSED(task);
        rig.node->answer(rig.node->sent.size() - 1, failure);
    }
};

// The message is empty, so tests build their expected text from this same value instead of
// spelling it out.
const IPCFailure busy{codes::busy, QString()};

}  // namespace

// Qt Test runs the private slots as tests and feeds a test the rows of its _data twin. Each test
// that needs a page builds its own, so no selection, zoom or sent command carries over between
// tests or rows.
class TestArrangementTab : public QObject {
    Q_OBJECT

private slots:
    // Has to run before the _data slots, and does: inspectorTexts_data() already calls
    // L10n::text() and L10n::format() while it builds its rows.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void capsuleKeyPerFailedAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("key");
        QTest::newRow("arrange") << "arrange"
                                 << "arrangement.failure";
        QTest::newRow("resize") << "resize"
                                << "arrangement.resizeFailure";
        QTest::newRow("forget") << "forget"
                                << "arrangement.forgetFailure";
        QTest::newRow("reset size") << "resetSize"
                                    << "arrangement.resetSizeFailure";
    }

    // Each row gets the same busy answer, so a difference in text can come only from which command
    // failed. Drag and resize run a whole gesture; forget and reset size call the editor directly,
    // without the page's buttons.
    void capsuleKeyPerFailedAction()
    {
        QFETCH(QString, action);
        QFETCH(QString, key);
        Page page;
        QVERIFY(!page.capsule()->isVisible());
        // The last branch takes whatever is not matched before it, so a new action in the table
        // needs a branch of its own or it would run as a size reset.
        if (action == QLatin1String("arrange"))
            page.failADrag(busy);
        else if (action == QLatin1String("resize"))
            page.failAResize(busy);
        else if (action == QLatin1String("forget"))
            page.runCommand([&] { return page.rig.editor->forget(ScreenID{QStringLiteral("old")}); }, busy);
        else
            page.runCommand([&] { return page.rig.editor->resetSize(ScreenID{QStringLiteral("side")}); },
                            busy);
        QVERIFY(page.capsule()->isVisible());
        // The text under the action's key takes the failure's own text as its argument. Both are
        // looked up here, so rewording either does not break the test.
        QCOMPARE(
            page.capsule()->text(),
            L10n::format(key, {L10n::commandFailure(std::make_exception_ptr(NodeCommandError::ipc(busy)))}));
        // The mouse passes through to what lies beneath, so a capsule on show does not block work
        // on the page.
        QVERIFY(page.capsule()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void capsuleShowsEachFailureForFourSeconds()
    {
        Page page;
        page.failADrag(busy);
        QVERIFY(page.capsule()->isVisible());
        // Real time. Still up after 3.5 s and gone within another 1.5 s places the hiding between
        // about 3.5 and 5 s, which leaves room around the four for a slow machine.
        QTest::qWait(3500);
        QVERIFY(page.capsule()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!page.capsule()->isVisible(), 1500);
        // The same failure again is shown again, for its own four seconds.
        page.failADrag(busy);
        // busy is unchanged, so a capsule that reacted only to a different failure would stay
        // hidden here.
        QVERIFY(page.capsule()->isVisible());
        // A new command clears it at once.
        page.rig.editor->begin(DragSubject::screen(ScreenID{QStringLiteral("tv")}));
        page.rig.editor->move(Point{3000, 0}, std::nullopt, 1);
        // Left unanswered, so the command is still in flight at the next check: its start hides
        // the capsule, not its result.
        auto task = page.rig.editor->end();
        QVERIFY(!page.capsule()->isVisible());
    }

    // Resetting is expected just for the size set by hand, and forgetting just for the
    // disconnected screen. The empty name stands for no selection.
    void actionsForTheSelection_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("resetSize");
        QTest::addColumn<bool>("forget");
        QTest::newRow("manual size") << "side" << true << false;
        QTest::newRow("reported size") << "main" << false << false;
        QTest::newRow("assumed size") << "tv" << false << false;
        QTest::newRow("disconnected") << "old" << false << true;
        QTest::newRow("nothing") << "" << false << false;
    }

    void actionsForTheSelection()
    {
        QFETCH(QString, screen);
        QFETCH(bool, resetSize);
        QFETCH(bool, forget);
        Page page;
        if (!screen.isEmpty())
            page.select(screen);
        QCOMPARE(page.shows("resetSize"), resetSize);
        QCOMPARE(page.shows("forgetScreen"), forget);
        // These act on the view and not on a screen, so they are expected in every row, with or
        // without a selection.
        QVERIFY(page.shows("resetView"));
        QVERIFY(page.shows("zoomIn"));
    }

    // "old" stays in the list of screens and can be selected. The same screen offers the button in
    // actionsForTheSelection(), where its member is present, so the missing member alone makes the
    // difference.
    void forgetNeedsTheMemberInTheLayout()
    {
        ArrangementState state = pageArrangement();
        state.members.removeLast();  // the disconnected screen's member is gone
        Page page(state);
        page.select(QStringLiteral("old"));
        QVERIFY(!page.shows("forgetScreen"));
    }

    void resetSizeAndForgetSendTheirCommands()
    {
        Page page;
        // The node answers by itself here, so a click can run its command to the end without an
        // answer() call.
        page.rig.node->answerAtOnce = true;
        page.select(QStringLiteral("side"));
        QTest::mouseClick(namedChild<QPushButton>(page.tab.get(), "resetSize"), Qt::LeftButton);
        QCOMPARE(page.rig.node->sent.last()->command, protocol::commands::resetScreenSize);
        QCOMPARE(page.rig.node->sent.last()->args.value(QStringLiteral("screen")).toString(),
                 QStringLiteral("side"));

        page.select(QStringLiteral("old"));
        // Counted after the size reset above, so the comparison at the end measures what
        // forgetting sends.
        const qsizetype before = page.rig.node->sent.size();
        // Cancel comes first, then confirm, and both rounds together may add one command. If one
        // was sent before, the count must end at 2; 3 would mean that cancelling had sent one too.
        // Confirm has to be last, as the cancelled round needs "old" to be there still.
        for (const char* button : {"cancelButton", "confirmButton"}) {
            QTest::mouseClick(namedChild<QPushButton>(page.tab.get(), "forgetScreen"), Qt::LeftButton);
            // The click returns with the box still open, so the confirmation does not block in an
            // event loop of its own and its buttons can be pressed from here.
            QMessageBox* box = page.tab->forgetConfirmation();
            QVERIFY(box);
            QCOMPARE(box->text(), L10n::format(u"arrangement.forget.title",
                                               {isolated(QStringLiteral("old")) + QStringLiteral(" \u00B7 ")
                                                + isolated(QStringLiteral("Garage"))}));
            QCOMPARE(box->informativeText(), L10n::text(u"arrangement.forget.message"));
            auto* confirm = box->findChild<QPushButton*>(QStringLiteral("confirmButton"));
            // QMessageBox places buttons by role, so the role decides where this one sits beside
            // cancel.
            QCOMPARE(box->buttonRole(confirm), QMessageBox::DestructiveRole);
            QCOMPARE(confirm->text(), L10n::text(u"arrangement.forget.confirm"));
            QCOMPARE(box->findChild<QPushButton*>(QStringLiteral("cancelButton"))->text(),
                     L10n::text(u"app.cancel"));
            QTest::mouseClick(box->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
            // The next round must get a new box, so wait until the tab no longer hands out the one
            // just closed.
            QTRY_VERIFY(!page.tab->forgetConfirmation());
        }
        QCOMPARE(page.rig.node->sent.size(), before + 1);
        QCOMPARE(page.rig.node->sent.last()->command, protocol::commands::forgetScreen);
        QCOMPARE(page.rig.node->sent.last()->args.value(QStringLiteral("screen")).toString(),
                 QStringLiteral("old"));
    }

    // Names that would come out changed if the box read its text as HTML, which QMessageBox can do
    // by default when it sees tags, or cut it short. The long one has 12 * 9 + 3 = 111 characters.
    void forgetShowsNamesAsTheyAre_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("markup") << "<b>Attic</b> Tower";
        QTest::newRow("entity") << "Tom &amp; Jerry&#39;s";
        QTest::newRow("long") << QStringLiteral("Workshop ").repeated(12) + QStringLiteral("end");
    }

    void forgetShowsNamesAsTheyAre()
    {
        QFETCH(QString, name);
        ArrangementState state = pageArrangement();
        // "old" belongs to garage, so the new name ends up in the title of the confirmation.
        for (ArrangementMember& m : state.members)
            if (m.id.text == QLatin1String("garage"))
                m.name = name;
        Page page(state);
        page.select(QStringLiteral("old"));
        QTest::mouseClick(namedChild<QPushButton>(page.tab.get(), "forgetScreen"), Qt::LeftButton);
        QMessageBox* box = page.tab->forgetConfirmation();
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // What the title reads out is what it shows: every character of the name, tags included.
        auto* title = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // Qt gives the text label inside QMessageBox this object name, and there is no public
        // accessor for it. The check turns a changed name into a failure instead of a crash.
        QVERIFY(title);
        const QString expected =
            L10n::format(u"arrangement.forget.title",
                         {isolated(QStringLiteral("old")) + QStringLiteral(" \u00B7 ") + isolated(name)});
        // A label with rich text reads out without its tags, so equality here shows that they were
        // taken as plain characters.
        QCOMPARE(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Name), expected);
        QCOMPARE(title->textFormat(), Qt::PlainText);
        box->reject();
    }

    // A row names a screen or a device, or neither, but not both. The inches are the diagonal of
    // the size in millimetres: for 600 x 300 it is 670.8 mm, and 670.8 / 25.4 gives 26.4. In the
    // same way 300 x 200 gives 14.2 and 400 x 200 gives 17.6.
    void inspectorTexts_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("titleDetail");
        QTest::addColumn<QString>("detail");
        const QString dot = QStringLiteral(" \u00B7 ");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << L10n::text(u"arrangement.inspector.hint") << "";
        // An id that the layout lacks reads like no selection, not like a screen without details.
        QTest::newRow("gone screen") << "nope"
                                     << ""
                                     << "" << L10n::text(u"arrangement.inspector.hint") << "";
        // The neighbours are listed right edge first, then below, joined by "; ". Each entry names
        // the screen, its member and the edge.
        QTest::newRow("screen with crossings")
            << "main"
            << "" << isolated(QStringLiteral("main"))
            << isolated(QStringLiteral("Desk")) + dot
                   + QStringLiteral("26.4\u2033 \u00B7 600 \u00D7 300 mm \u00B7 2400 \u00D7 1200")
            << L10n::format(u"arrangement.inspector.crossesTo",
                            {L10n::format(u"arrangement.inspector.crossing",
                                          {isolated(QStringLiteral("side")), isolated(QStringLiteral("Desk")),
                                           ArrangementTexts::edge(ScreenEdge::right)})
                             + QStringLiteral("; ")
                             + L10n::format(u"arrangement.inspector.crossing",
                                            {isolated(QStringLiteral("tv")), isolated(QStringLiteral("Wall")),
                                             ArrangementTexts::edge(ScreenEdge::below)})});
        // The badge stands before the member's name. The detail gives two facts in a fixed order:
        // the screen's own state, then that of its offline member.
        QTest::newRow("disconnected on an offline member")
            << "old"
            << "" << isolated(QStringLiteral("old"))
            << L10n::text(u"arrangement.badge.disconnected") + dot + isolated(QStringLiteral("Garage")) + dot
                   + QStringLiteral("14.2\u2033 \u00B7 300 \u00D7 200 mm \u00B7 1200 \u00D7 800")
            << L10n::text(u"arrangement.inspector.disconnected") + dot
                   + L10n::text(u"arrangement.inspector.offlineScreensMoveTogether");
        // A member's list includes the disconnected "old" beside g1.
        QTest::newRow("member")
            << ""
            << "garage" << isolated(QStringLiteral("Garage")) << L10n::text(u"arrangement.badge.offline")
            << L10n::format(
                   u"arrangement.inspector.displays",
                   {isolated(QStringLiteral("g1"))
                    + QStringLiteral(" (17.6\u2033 \u00B7 400 \u00D7 200 mm \u00B7 1600 \u00D7 800)") + dot
                    + isolated(QStringLiteral("old"))
                    + QStringLiteral(" (14.2\u2033 \u00B7 300 \u00D7 200 mm \u00B7 1200 \u00D7 800)")});
    }

    void inspectorTexts()
    {
        QFETCH(QString, screen);
        QFETCH(QString, device);
        QFETCH(QString, title);
        QFETCH(QString, titleDetail);
        QFETCH(QString, detail);
        Page page;
        auto* inspector = namedChild<ArrangementInspector>(page.tab.get(), "arrangementInspector");
        // Taken with nothing selected and compared at the end: the panel must keep its height
        // whatever it says, or the page would shift with the selection.
        const int height = inspector->height();
        // Written straight into the picking state, so the "nope" row does not depend on how the
        // canvas treats an id it cannot find.
        if (!screen.isEmpty())
            page.tab->canvasState().changePicking(
                [&](CanvasSelection& p) { p.selection = ArrangementSelection::screen(ScreenID{screen}); });
        if (!device.isEmpty())
            page.selectDevice(device);
        const auto shown = inspector->texts();
        QCOMPARE(shown.title, title);
        QCOMPARE(shown.titleDetail, titleDetail);
        QCOMPARE(shown.detail, detail);
        QCOMPARE(inspector->height(), height);
    }

    void inspectorEdgeCases()
    {
        // Calls the static textsFor() on a layout made from the given state, with no page or
        // window involved.
        const auto texts = [](const ArrangementState& state, const ArrangementSelection& selection) {
            return ArrangementInspector::textsFor(ArrangementLayout(state), selection);
        };
        // A member whose listed screens are all gone still shows its name and an empty list.
        ArrangementState state = pageArrangement();
        ArrangementLayout layout(state);
        // The sample has a "main", but without a layout to look it up in, the hint is shown.
        QCOMPARE(ArrangementInspector::textsFor(
                     std::nullopt, ArrangementSelection::screen(ScreenID{QStringLiteral("main")}))
                     .titleDetail,
                 L10n::text(u"arrangement.inspector.hint"));
        // Keeps the first three screens. Index 3 is g1, as the lone state below shows, so both of
        // garage's screens go.
        state.screens.erase(state.screens.begin() + 3, state.screens.end());
        QCOMPARE(texts(state, ArrangementSelection::device(NodeID{QStringLiteral("garage")})).detail,
                 L10n::format(u"arrangement.inspector.displays", {QString()}));
        // Alone: every edge is a wall.
        ArrangementState lone = pageArrangement();
        // The braces copy the fourth screen before the assignment replaces the list it is read
        // from.
        lone.screens = {lone.screens[3]};
        // The third member is garage, which starts offline. Made available, it adds no offline
        // state to the case being checked.
        lone.members[2].availability = DeviceAvailability::available;
        QCOMPARE(texts(lone, ArrangementSelection::screen(ScreenID{QStringLiteral("g1")})).detail,
                 L10n::text(u"arrangement.inspector.noCrossings"));
    }

    void zoomControls()
    {
        Page page;
        auto* percent = namedChild<QLabel>(page.tab.get(), "zoomPercent");
        // The expected text uses the digits and percent sign of the current locale, so the test
        // holds in any language.
        QTRY_COMPARE(percent->text(), QLocale().toString(100) + QLocale().percent());
        auto* in = namedChild<QToolButton>(page.tab.get(), "zoomIn");
        auto* out = namedChild<QToolButton>(page.tab.get(), "zoomOut");
        QCOMPARE(in->accessibleName(), L10n::text(u"arrangement.zoom.in"));
        QCOMPARE(out->accessibleName(), L10n::text(u"arrangement.zoom.out"));
        // The values in this test fit a step of 1.25. Seven clicks from 100% would give 477%, so
        // eight are enough to run into the 400% limit.
        for (int i = 0; i < 8; ++i)
            QTest::mouseClick(in, Qt::LeftButton);
        QCOMPARE(percent->text(), QLocale().toString(400) + QLocale().percent());
        // 400 / 1.25 / 1.25 / 1.25 = 204.8, shown as 205. The count starts at the limit itself, so
        // clicks made beyond it leave nothing to undo.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(out, Qt::LeftButton);
        QCOMPARE(percent->text(), QLocale().toString(205) + QLocale().percent());
        QTest::mouseClick(namedChild<QPushButton>(page.tab.get(), "resetView"), Qt::LeftButton);
        QCOMPARE(percent->text(), QLocale().toString(100) + QLocale().percent());
        // Through the accessibility tree as well.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(out);
        QCOMPARE(a->text(QAccessible::Name), L10n::text(u"arrangement.zoom.out"));
        // Takes the same step as a mouse click: 100 / 1.25 = 80.
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(percent->text(), QLocale().toString(80) + QLocale().percent());
        QAccessibleInterface* reset =
            QAccessible::queryAccessibleInterface(namedChild<QPushButton>(page.tab.get(), "resetView"));
        QCOMPARE(reset->text(QAccessible::Name), L10n::text(u"arrangement.reset"));
    }

    void zoomPercentKeepsItsWidth()
    {
        Page page;
        auto* percent = namedChild<QLabel>(page.tab.get(), "zoomPercent");
        auto* in = namedChild<QToolButton>(page.tab.get(), "zoomIn");
        auto* out = namedChild<QToolButton>(page.tab.get(), "zoomOut");
        // A large font, where "20%" and "400%" differ by far more than any minimum width.
        QFont big = percent->font();
        big.setPixelSize(30);
        // Set on the parent, so the label gets the font by inheritance and has to work out its
        // width again when the font changes, not just when it is built.
        percent->parentWidget()->setFont(big);
        QTRY_COMPARE(percent->text(), L10n::format(u"arrangement.zoom.percent", {qint64(100)}));
        const int width = percent->width();
        // The label shows 100% but must already have room for 400%; otherwise it would grow while
        // zooming and push its neighbours aside.
        QVERIFY(width >= QFontMetrics(big).horizontalAdvance(
                    L10n::format(u"arrangement.zoom.percent", {qint64(400)})));
        for (int i = 0; i < 8; ++i)
            QTest::mouseClick(in, Qt::LeftButton);
        QCOMPARE(percent->text(), L10n::format(u"arrangement.zoom.percent", {qint64(400)}));
        QCOMPARE(percent->width(), width);
        // From 400%, thirteen steps of 1.25 lead to 22% and the fourteenth would give 17.6%, so it
        // stops at the 20% limit.
        for (int i = 0; i < 14; ++i)
            QTest::mouseClick(out, Qt::LeftButton);
        QCOMPARE(percent->text(), L10n::format(u"arrangement.zoom.percent", {qint64(20)}));
        QCOMPARE(percent->width(), width);
    }

    void inspectorLinesCutShortShowTheWholeText()
    {
        ArrangementState state = pageArrangement();
        // 40 * 5 + 10 = 210 characters, too long for one line on a page 900 wide.
        state.members[0].name = QStringLiteral("Desk ").repeated(40) + QStringLiteral("<b>end</b>");
        Page page(state);
        page.select(QStringLiteral("main"));
        auto* line = namedChild<ui::ElidedLabel>(page.tab.get(), "inspectorTitleDetail");
        QTRY_VERIFY(line->isElided());
        // Qt shows a tooltip that looks like HTML as rich text, so the tags must be escaped to
        // appear as typed.
        QVERIFY(line->toolTip().contains(QStringLiteral("&lt;b&gt;end&lt;/b&gt;")));
        state.members[0].name = QStringLiteral("Desk");
        // The short name arrives as a new arrangement from the node while "main" stays selected.
        // The tooltip must go along with the cut, or it would keep showing the old name.
        page.rig.node->setArrangement(state);
        QTRY_VERIFY(!line->isElided());
        QVERIFY(line->toolTip().isEmpty());
    }

    void emptyText()
    {
        Page empty(ArrangementState{});
        QVERIFY(empty.shows("arrangementEmpty"));
        QCOMPARE(namedChild<QLabel>(empty.tab.get(), "arrangementEmpty")->text(),
                 L10n::text(u"arrangement.empty"));
        // In the secondary colour, over the dot grid.
        auto* text = namedChild<QLabel>(empty.tab.get(), "arrangementEmpty");
        QCOMPARE(text->palette().color(QPalette::WindowText), Appearance::secondary(empty.tab.get()));
        const CanvasPalette::Resolved colors = CanvasPalette::resolve(empty.tab->canvas());
        // Counts the pixels that differ from the background colour. rgb() leaves the alpha out on
        // both sides, so only the colour itself is compared.
        const auto dots = [&](QWidget* canvas) {
            const QImage image = canvas->grab().toImage();
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += image.pixelColor(x, y).rgb() != colors.background.rgb();
            return n;
        };
        QVERIFY(dots(empty.tab->canvas()) > 100);
        // No arrangement differs from an empty one: the message stays hidden, while the inspector
        // and the grid are there.
        Page none(std::nullopt);
        QVERIFY(!none.shows("arrangementEmpty"));
        QVERIFY(none.shows("arrangementInspector"));
        QVERIFY(dots(none.tab->canvas()) > 100);
        Page some;
        QVERIFY(!some.shows("arrangementEmpty"));
    }

    void previewFollowsTheSelectedScreen()
    {
        Page page;
        // Lets out whatever the page publishes on opening, so that start marks a quiet point. The
        // clock is moved by hand, and each step gives a pending preview time to be sent.
        page.rig.clock.advance(100ms);
        const qsizetype start = page.rig.previewsSent().size();
        page.select(QStringLiteral("main"));
        page.rig.clock.advance(100ms);
        // Compares the whole tail, not just the last entry: one selection sends one preview.
        QCOMPARE(page.rig.previewsSent().mid(start), QStringList{QStringLiteral("main")});
        page.selectDevice(QStringLiteral("desk"));
        page.rig.clock.advance(100ms);
        // The rig lists a withdrawn preview as "-". A selected device has no single screen to
        // preview.
        QCOMPARE(page.rig.previewsSent().last(), QStringLiteral("-"));
        page.select(QStringLiteral("tv"));
        page.rig.clock.advance(100ms);
        QCOMPARE(page.rig.previewsSent().last(), QStringLiteral("tv"));
        // Minimised: withdrawn; back: shown again.
        page.tab->setWindowState(Qt::WindowMinimized);
        // The window system reports the change through events. Moving the clock before the canvas
        // state has seen it would test the old state.
        QTRY_VERIFY(!page.tab->canvasState().windowVisible());
        page.rig.clock.advance(100ms);
        QCOMPARE(page.rig.previewsSent().last(), QStringLiteral("-"));
        // Nothing is selected again from here on: "tv" must come back from the selection that was
        // kept.
        page.tab->setWindowState(Qt::WindowNoState);
        page.tab->show();
        QTRY_VERIFY(page.tab->canvasState().windowVisible());
        page.rig.clock.advance(100ms);
        QCOMPARE(page.rig.previewsSent().last(), QStringLiteral("tv"));
        // Hidden page: withdrawn.
        page.tab->hide();
        page.rig.clock.advance(100ms);
        QCOMPARE(page.rig.previewsSent().last(), QStringLiteral("-"));
        page.tab->show();
        page.rig.clock.advance(100ms);
        QCOMPARE(page.rig.previewsSent().last(), QStringLiteral("tv"));
        // Leaving the tab (the page goes) withdraws it.
        page.tab.reset();
        // The rig outlives the tab, so the withdrawal can be read after the page is gone.
        page.rig.clock.advance(100ms);
        QCOMPARE(page.rig.previewsSent().last(), QStringLiteral("-"));
    }

    void destroyedWhileACommandIsInFlight()
    {
        Page page;
        page.select(QStringLiteral("side"));
        QTest::mouseClick(namedChild<QPushButton>(page.tab.get(), "resetSize"), Qt::LeftButton);
        // Makes index 0 below the right one to answer: it is the single command sent, and it is
        // still open.
        QCOMPARE(page.rig.node->sent.size(), 1);
        page.tab.reset();
        // The answer comes when no tab is left. The editor lives in the rig and still records
        // which action failed, so nothing on this path may reach for the destroyed page.
        page.rig.node->answer(0, busy);
        QCOMPARE(page.rig.editor->failedAction(), ArrangementEditor::FailedAction::resetSize);
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in a .cpp file; without
// it the class's meta-object code would be missing at link time.
QTEST_MAIN(TestArrangementTab)
#include "tst_arrangementtab.moc"
