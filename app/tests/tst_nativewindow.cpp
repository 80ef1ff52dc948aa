#include "Aurora/AuroraWordmark.h"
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
