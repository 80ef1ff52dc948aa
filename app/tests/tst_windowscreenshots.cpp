/*
 * Renders the main window once per data row, in six mixes of sidebar, theme and banner, and saves
 * each picture as a PNG named after its row. One rig, fed from the demo scenario before the first
 * row, serves all rows, while each row builds its own view. State set on the rig therefore
 * outlives a row and has to be put back.
 */
#include "AppTestRig.h"
#include "Screenshots.h"
#include "L10n.h"
#include "Shell/MainView.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QSet>
#include <QTest>

using namespace kit;
using namespace std::chrono_literals;
using namespace apptest;

class WindowScreenshotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void grab_data();
    void grab();

private:
    std::unique_ptr<AppRig> rig_;
    QDir out_;
};

void WindowScreenshotsTest::initTestCase()
{
    L10n::install(*QCoreApplication::instance());
    rig_ = std::make_unique<AppRig>(10s);
    QVERIFY2(rig_->serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json")),
             rig_->simErrors().constData());
    // Waits for the scenario to reach the store, so that no row grabs a window without data.
    QTRY_VERIFY(rig_->store->overview().chip.kind != StatusChip::Kind::hidden);

    out_ = QDir(QStringLiteral(TREVALO_BINARY_DIR "/screenshots"));
    QVERIFY(out_.mkpath(QStringLiteral(".")));
}

void WindowScreenshotsTest::cleanupTestCase() { rig_.reset(); }

void WindowScreenshotsTest::grab_data()
{
    QTest::addColumn<bool>("sidebar");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("banner");
    QTest::newRow("sidebar-light") << true << false << false;
    QTest::newRow("sidebar-dark") << true << true << false;
    QTest::newRow("nosidebar-light") << false << false << false;
    QTest::newRow("nosidebar-dark") << false << true << false;
    QTest::newRow("banner-light") << true << false << true;
    // The banner rows differ in sidebar as well as theme; this one saves
    // mainwindow-banner-dark.png without a sidebar.
    QTest::newRow("banner-dark") << false << true << true;
}

void WindowScreenshotsTest::grab()
{
    QFETCH(bool, sidebar);
    QFETCH(bool, dark);
    QFETCH(bool, banner);
    // Set before the view exists, so the view is built under the row's appearance.
    showAppearance(dark);
    MainView view(rig_->env);
    view.setSidebarShown(sidebar);
    view.resize(911, 660);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (banner) {
        rig_->onboarding->bindableShowsUnreachableBanner().setValue(true);
        QTRY_VERIFY(view.findChild<QWidget*>(QStringLiteral("bannerSlot"))->height() > 20);
    }
    QTest::qWait(400);  // let the first aurora frames, the banner and the layout settle
    const QImage image = view.grab().toImage();
    QVERIFY(!image.isNull());
    // The grab is in device pixels: at a ratio of 2 it is 1822 x 1320, which divides back to 911 x
    // 660.
    QCOMPARE(image.size() / image.devicePixelRatio(), QSize(911, 660));
    QVERIFY2(distinctColours(image) > 20, "the window looks blank");
    const QString name =
        QStringLiteral("mainwindow-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(image.save(out_.filePath(name)));
    // The rig is shared, so the next row must find the banner off.
    rig_->onboarding->bindableShowsUnreachableBanner().setValue(false);
}

QTEST_MAIN(WindowScreenshotsTest)
#include "tst_windowscreenshots.moc"
