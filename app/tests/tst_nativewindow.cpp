#include "AppTestRig.h"
#include "Aurora/AuroraWordmark.h"
#include "Glimmet/GlimmetTab.h"
#include "Glimmet/Preview/LivePreview.h"
#include "Glimmet/Preview/PreviewThumbnails.h"
#include "NodeSimProcess.h"
#include "ScopedEnvironment.h"
#include "Shell/MainView.h"
#include "Shell/TrevaloApp.h"

#include <QTest>

// The real application against the demo: the main window keeps the native window it was shown
// with, whatever page it holds, and its animations go on across the pages' first visits.
class NativeWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void glimmetPageKeepsTheNativeWindow();
    void auroraAnimatesAfterAnEarlyGlimmetVisit_data();
    void auroraAnimatesAfterAnEarlyGlimmetVisit();
};

namespace {

// Waits for the band to draw more frames on its own.
bool keepsDrawing(const AuroraCurtain* band)
{
    const int before = band->framesDrawn();
    return QTest::qWaitFor([&] { return band->framesDrawn() >= before + 3; }, 3000);
}

}  // namespace

void NativeWindowTest::glimmetPageKeepsTheNativeWindow()
{
    apptest::AppRig rig;
    QVERIFY(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json")));
    MainView view(rig.env);
    view.resize(911, 660);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const WId before = view.winId();

    view.setTab(MainTab::glimmet);
    auto* page = qobject_cast<GlimmetTab*>(view.currentPage());
    QVERIFY(page);
    // The stage plays and the cards' pictures come.
    auto* stage = page->findChild<LivePreview*>(QStringLiteral("stagePreview"));
    QVERIFY(stage);
    QTRY_VERIFY_WITH_TIMEOUT(stage->framesDrawn() > 2, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!page->thumbnails()->order().isEmpty(), 5000);
    QCOMPARE(view.winId(), before);
    view.setTab(MainTab::group);
    view.setTab(MainTab::glimmet);
    QTest::qWait(100);
    QCOMPARE(view.winId(), before);
}

void NativeWindowTest::auroraAnimatesAfterAnEarlyGlimmetVisit_data()
{
    QTest::addColumn<int>("delay");  // ms after the first paint
    for (int d : {0, 10, 40, 300})
        QTest::newRow(qPrintable(QString::number(d))) << d;
}

void NativeWindowTest::auroraAnimatesAfterAnEarlyGlimmetVisit()
{
    QFETCH(int, delay);
    kit::testing::NodeSimProcess sim(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json"));
    QVERIFY(sim.start());
    ScopedEnvironment socket("TREVALO_NODE_SOCKET", sim.socketPath().toUtf8());
    TrevaloApp app;
    auto& view = *qobject_cast<MainView*>(app.window());
    AuroraCurtain* band = view.wordmark()->leftBand();
    QVERIFY(QTest::qWaitFor([&] { return band->framesDrawn() > 0; }, 5000));
    if (delay > 0)
        QTest::qWait(delay);
    view.setTab(MainTab::glimmet);
    QTRY_VERIFY_WITH_TIMEOUT(view.wordmark()->isAnimated(), 5000);  // the demo's sharing runs
    QTest::qWait(500);
    QVERIFY(band->isTicking());
    QVERIFY(keepsDrawing(band));
    view.setTab(MainTab::settings);
    QVERIFY(keepsDrawing(band));
}

QTEST_MAIN(NativeWindowTest)
#include "tst_nativewindow.moc"
