// The Arrangement page against the demo scenario, grabbed in the light and dark appearances:
// nothing selected (also at the page's size in the default and in the smallest window), a
// screen selected beside a wall, a member selected, a resize under way, a zoom under way, the
// failure capsule;
// and on hand-driven models the empty arrangement and the Forget alert for a name with markup.

#include "Screenshots.h"
#include "AppTestRig.h"
#include "Arrangement/ArrangementCanvasState.h"
#include "Arrangement/ArrangementCanvasView.h"
#include "Arrangement/ArrangementTab.h"
#include "ArrangementPageRig.h"
#include "L10n.h"
#include "ScenarioBuilder.h"
#include "TaskProbe.h"
#include "kit/Arrangement/ArrangementEditor.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QPalette>
#include <QSet>
#include <QTest>

using namespace kit;
using namespace std::chrono_literals;
using namespace apptest;

// Renders the page into PNG files under the build directory; the checks catch only a blank or
// unsettled page or a failed save, not a wrong look. One simulated scenario is served once and
// shared: each row of grab() builds a fresh tab on the same editor, drives it into a state, waits
// for the canvas, grabs it and cancels any open gesture. Editor state therefore outlives a row,
// which makes the row order matter. The last two tests each build their own rig from a hand-made
// state and need only the output directory from the setup.
class TestArrangementScreenshots : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        L10n::install(*QCoreApplication::instance());
        rig_ = std::make_unique<AppRig>(10s);
        // The scenario refuses arrangeScreens, which is what makes the drag in the capsule row
        // fail.
        const QByteArray scenario =
            ScenarioBuilder::demo()
                .fail(QStringLiteral("arrangeScreens"), IPCFailure{codes::overlappingScreens, {}})
                .json();
        QVERIFY2(rig_->serve(scenario), rig_->simErrors().constData());
        // The rows dereference layout() without checking it, so none may start before the first
        // one has arrived.
        QTRY_VERIFY(rig_->editor->layout());
        out_ = QDir(QStringLiteral(TREVALO_BINARY_DIR "/screenshots"));
        QVERIFY(out_.mkpath(QStringLiteral(".")));
    }

    void cleanupTestCase() { rig_.reset(); }

    void grab_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        // The page's share of the window at its default size and at its smallest.
        const QSize defaultWindow(720, 610), smallestWindow(661, 470);
        // The capsule last: its failure stays with the editor and would show on later pages.
        const std::pair<const char*, QSize> pages[] = {
            {"none-default", defaultWindow}, {"none-minimum", smallestWindow}, {"none", {760, 560}},
            {"screen", {760, 560}},          {"member", {760, 560}},           {"resizing", {760, 560}},
            {"zooming", {760, 560}},         {"capsule", {760, 560}}};
        // Eight pages in two appearances give 16 rows. The part before the first dash selects the
        // state, the whole tag names the file: "none-default" in dark runs as "none" and is saved
        // as arrangement-none-default-dark.png.
        for (const auto& [page, size] : pages)
            for (const bool dark : {false, true})
                QTest::addRow("%s-%s", page, dark ? "dark" : "light")
                    << QString::fromLatin1(page).section(QLatin1Char('-'), 0, 0) << dark << size;
    }

    void grab()
    {
        QFETCH(QString, what);
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        showAppearance(dark);
        ArrangementTab tab(rig_->env);
        tab.resize(size);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        ArrangementCanvasView* canvas = tab.canvas();
        const ScreenID attic{QStringLiteral("attic-side")};
        if (what == QLatin1String("screen")) {
            canvas->selectScreen(attic);
        } else if (what == QLatin1String("member")) {
            const auto layout = *rig_->editor->layout();
            tab.canvasState().changePicking([&](CanvasSelection& p) {
                p.press(ArrangementHit::device(NodeID{QStringLiteral("node-garage")}), layout);
            });
        } else if (what == QLatin1String("resizing")) {
            canvas->selectScreen(attic);
            // The resize is begun but never ended, so the grab shows it in progress. The corner is
            // pulled 40 units right and down from the frame the layout holds at that moment.
            rig_->editor->beginResize(attic, ResizeCorner::bottomRight);
            const QRectF f = rig_->editor->layout()->screen(attic)->screen.frame;
            rig_->editor->resize(Point{f.right() + 40, f.bottom() + 40}, tab.canvasState().viewport().scale);
        } else if (what == QLatin1String("zooming")) {
            // Mid-zoom: the pictures of the last paint, stretched.
            QTRY_VERIFY(canvas->settled());
            // Zooming starts from a settled canvas, so that there is a finished paint to stretch.
            tab.canvasState().zoom(1.6);
        } else if (what == QLatin1String("capsule")) {
            canvas->selectScreen(ScreenID{QStringLiteral("kitchen-builtin")});
            rig_->editor->begin(DragSubject::screen(ScreenID{QStringLiteral("kitchen-builtin")}));
            rig_->editor->move(Point{-2000, 0}, std::nullopt, 1);
            // The failure arrives asynchronously: first the request has to finish, then the
            // capsule has to appear.
            auto done = probe(rig_->editor->end());
            QTRY_VERIFY(done->done);
            QTRY_VERIFY(tab.findChild<QWidget*>(QStringLiteral("failureCapsule"))->isVisible());
        }
        QTest::qWait(50);
        // The zoom row checks once without retrying, since waiting would let the canvas settle and
        // lose the state wanted. The canvas must thus stay unsettled for longer than the 50 ms
        // above.
        if (what == QLatin1String("zooming"))
            QVERIFY(!canvas->settled());
        else
            QTRY_VERIFY(canvas->settled());
        const QImage image = tab.grab().toImage();
        // Comes before the checks below, because a failing QVERIFY returns at once and would leave
        // the gesture open for the next row.
        rig_->editor->cancel();
        QVERIFY2(distinctColours(image) > 20, "the page looks blank");
        QVERIFY(image.save(out_.filePath(
            QStringLiteral("arrangement-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())))));
    }

    void grabEmptyArrangement()
    {
        // The last row of grab() asks for dark, so light is requested again here.
        showAppearance(false);
        ArrangementPageRig rig{ArrangementState{}};
        ArrangementTab tab(rig.env);
        tab.resize(720, 610);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QTest::qWait(50);
        QVERIFY(tab.grab().toImage().save(out_.filePath(QStringLiteral("arrangement-empty.png"))));
    }

    void grabForgetWithMarkup()
    {
        showAppearance(false);
        ArrangementState state = pageArrangement();
        // Read as rich text, this name would show a bold "Attic" and a bare "&"; read as plain
        // text, the tags and "&amp;" stay visible. The picture tells which one happened.
        for (ArrangementMember& m : state.members)
            if (m.id.text == QLatin1String("garage"))
                m.name = QStringLiteral("<b>Attic</b> Tower &amp; more");
        ArrangementPageRig rig{state};
        ArrangementTab tab(rig.env);
        tab.resize(720, 610);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.canvas()->selectScreen(ScreenID{QStringLiteral("old")});
        // The click has to return while the alert is open; an alert run with exec() would hold the
        // test on this line.
        QTest::mouseClick(tab.findChild<QPushButton*>(QStringLiteral("forgetScreen")), Qt::LeftButton);
        QMessageBox* box = tab.forgetConfirmation();
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QTest::qWait(50);
        QVERIFY(box->grab().toImage().save(out_.filePath(QStringLiteral("arrangement-forget-markup.png"))));
        // Closes the alert before the tab and then the rig are destroyed at the end of the scope.
        box->reject();
    }

private:
    std::unique_ptr<AppRig> rig_;
    QDir out_;
};

QTEST_MAIN(TestArrangementScreenshots)
#include "tst_arrangementscreenshots.moc"
