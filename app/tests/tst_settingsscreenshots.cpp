// The Settings page as a person sees it, light and dark, for review: the whole page, a
// recording in progress, and the failure lines.
#include "AppTestRig.h"
#include "L10n.h"
#include "Shell/MainView.h"
#include "ScenarioBuilder.h"
#include "Settings/LayoutToggleControl.h"
#include "Settings/SettingsTab.h"
#include "Screenshots.h"
#include "kit/Settings/CrashReportingSwitch.h"
#include "kit/Settings/CrossingSpeedEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSet>
#include <QTest>

using namespace kit;
using namespace std::chrono_literals;
using namespace apptest;

// Renders the Settings page and the main window to PNG files in the build's screenshots directory.
// Each data row starts its own rig on a simulated node, drives the real widgets into the named
// state, lets the event loop settle and grabs the picture. The checks are coarse: a grab needs
// more than 20 distinct colours, so a blank page fails, but no picture is compared with another.
// The rows rely on initTestCase having set the output directory.
class SettingsScreenshotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        L10n::install(*QCoreApplication::instance());
        out_ = QDir(QStringLiteral(TREVALO_BINARY_DIR "/screenshots"));
        QVERIFY(out_.mkpath(QStringLiteral(".")));
    }

    // A failed check returns from its row early, so the appearance is put back here rather than at
    // the end of a row; a dark row would otherwise leave the next test dark.
    void cleanup() { showAppearance(false); }

    void grab_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("dark");
        // Four states in two appearances make eight rows. The row's tag also names its image:
        // "page-dark" is saved as settings-page-dark.png.
        for (const char* state : {"page", "recording", "failures", "disconnected"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1-light").arg(QLatin1String(state))))
                << QString::fromLatin1(state) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1-dark").arg(QLatin1String(state))))
                << QString::fromLatin1(state) << true;
        }
    }

    void grab()
    {
        QFETCH(QString, state);
        QFETCH(bool, dark);
        AppRig rig;
        QByteArray scenario = ScenarioBuilder::demo().json();
        if (state == QLatin1String("failures")) {
            scenario =
                ScenarioBuilder::demo()
                    .fail(QStringLiteral("setZarpSettings"),
                          {QStringLiteral("busy"), QStringLiteral("the group is changing its settings")})
                    .fail(QStringLiteral("setCrashReportingConsent"), {QStringLiteral("internal"), {}})
                    .fail(QStringLiteral("setListenAddress"), {QStringLiteral("invalid_listen_address"), {}})
                    .json();
        }
        QVERIFY2(rig.serve(scenario), rig.simErrors().constData());
        showAppearance(dark);
        SettingsTab page(rig.env);
        page.resize(720, 1400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        if (state == QLatin1String("recording")) {
            auto* picker = namedChild<QComboBox>(&page, "layoutTogglePicker");
            // Emits the picker's signal as if entry 1 had been chosen. The picker's own index does
            // not move; what starts the recording is the page's reaction to the signal.
            picker->activated(1);
            QVERIFY(namedChild<LayoutToggleControl>(&page, "layoutToggle")->isRecording());
        }
        if (state == QLatin1String("disconnected")) {
            // The last values stay, every control greyed out.
            rig.sim->kill();
            QTRY_VERIFY(rig.store->link() != kit::NodeLink::connected);
        }
        if (state == QLatin1String("failures")) {
            // Both changes are refused by the scenario, each under its own row. The returned
            // values are held past the wait for the two failures.
            page.speedEditor()->drag(900);
            auto release = page.speedEditor()->release();
            auto crash = page.crashSwitch()->set(false);
            QTRY_VERIFY(page.speedEditor()->failure() && page.crashSwitch()->failure());
            // The page's own failure line needs a third refusal, from a row that has no line of
            // its own.
            auto* field = namedChild<QLineEdit>(&page, "listenAddress");
            field->setText(QStringLiteral("somewhere:99999"));
            QTest::keyClick(field, Qt::Key_Return);
            QTRY_VERIFY(page.failure());
        }
        // Runs the event loop, so pending layout and repaints are done before the grab.
        QTest::qWait(200);
        const QImage image = page.grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY2(distinctColours(image) > 20, "the page looks blank");
        QVERIFY(image.save(out_.filePath(
            QStringLiteral("settings-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())))));
    }

    // The page where a person meets it: in the window, at the window's first size.
    void inTheWindow_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void inTheWindow()
    {
        QFETCH(bool, dark);
        AppRig rig;
        QVERIFY2(rig.serve(ScenarioBuilder::demo().json()), rig.simErrors().constData());
        showAppearance(dark);
        MainView view(rig.env);
        view.resize(911, 660);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setTab(MainTab::settings);
        // Makes sure the picture shows Settings and not whichever page the window opened with.
        QVERIFY(qobject_cast<SettingsTab*>(view.currentPage()));
        QTest::qWait(300);
        const QImage image = view.grab().toImage();
        QVERIFY2(distinctColours(image) > 20, "the window looks blank");
        QVERIFY(image.save(out_.filePath(
            QStringLiteral("settings-window-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())))));
    }

private:
    QDir out_;
};

QTEST_MAIN(SettingsScreenshotsTest)
#include "tst_settingsscreenshots.moc"
