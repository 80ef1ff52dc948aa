// The Group page as a person sees it, in light and dark, saved under the build tree's
// screenshots/ for review.

#include "Screenshots.h"
#include "AppTestRig.h"
#include "Group/GroupCard.h"
#include "Group/GroupTab.h"
#include "L10n.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QSet>
#include <QTest>
#include <QUrl>

using namespace apptest;

// Renders the Group page in a window of its own for six scenarios, each in a light and a dark
// tone, and saves each rendering as a PNG named after its data row. initTestCase runs first and
// creates the output folder; QtTest then calls grab once for each row of grab_data. A row carries
// the scenario file, whether a join link is opened, the window width, whether the clock runs
// ahead, and the tone.
class GroupScreenshotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        L10n::install(*QCoreApplication::instance());
        out_ = QDir(QStringLiteral(TREVALO_BINARY_DIR "/screenshots"));
        // mkpath(".") creates the folder with its missing parents and also succeeds when it
        // already exists, so a second run passes.
        QVERIFY(out_.mkpath(QStringLiteral(".")));
    }

    void grab_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("dark");
        for (const bool dark : {false, true}) {
            const char* tone = dark ? "dark" : "light";
            QTest::addRow("alone-%s", tone) << "alone.json" << false << 720 << false << dark;
            QTest::addRow("requests-%s", tone) << "group-requests.json" << true << 720 << false << dark;
            // Every request past its deadline: Approve and Reject grey out.
            QTest::addRow("expired-%s", tone) << "group-requests.json" << false << 720 << true << dark;
            QTest::addRow("waiting-%s", tone) << "join-waiting.json" << false << 720 << false << dark;
            QTest::addRow("failure-%s", tone) << "join-failed.json" << false << 720 << false << dark;
            QTest::addRow("narrow-%s", tone) << "group-requests.json" << false << 600 << false << dark;
        }
    }

    void grab()
    {
        QFETCH(QString, scenario);
        QFETCH(bool, opened);
        QFETCH(int, width);
        QFETCH(bool, expired);
        QFETCH(bool, dark);
        showAppearance(dark);
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/") + scenario),
                 rig.simErrors().constData());
        QTRY_VERIFY(rig.store->slices().members.has_value());
        if (opened)
            rig.store->handleJoinURL(QUrl(QStringLiteral(
                "trevalo://"
                "join-request?id=1&requester=node-porch&caption=porch.local%20192.168.1.40&code=K7Q2MX")));

        QWidget window;
        window.setAutoFillBackground(true);
        auto* page = new GroupTab(rig.env, &window);
        window.resize(width, 900);
        page->resize(window.size());
        // An hour ahead of the real clock, which puts the requests past their deadlines without
        // waiting.
        if (expired)
            page->setClock([] { return kit::MonotonicClock::now() + std::chrono::hours(1); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(200);
        // Only the 600 wide rows come here. The emptiness check is needed because all_of is true
        // for an empty list.
        if (width < 700) {
            const auto cards = page->findChildren<GroupCard*>();
            QVERIFY(!cards.isEmpty());
            QVERIFY(
                std::all_of(cards.begin(), cards.end(), [](const GroupCard* c) { return c->isStacked(); }));
        }
        const QImage image = window.grab().toImage();
        QVERIFY2(distinctColours(image) > 20, "the page looks blank");
        // The row "alone-light" becomes group-alone-light.png, and a later run overwrites it.
        QVERIFY(image.save(
            out_.filePath(QStringLiteral("group-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())))));
    }

private:
    QDir out_;
};

QTEST_MAIN(GroupScreenshotsTest)
#include "tst_groupscreenshots.moc"
