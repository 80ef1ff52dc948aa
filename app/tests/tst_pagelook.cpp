// What every page looks like to the eye: disabled controls look disabled by their pixels, in
// the light and the dark appearance.

#include "AppTestRig.h"
#include "Group/GroupTab.h"
#include "Group/RequestCard.h"
#include "GroupPageRig.h"
#include "L10n.h"
#include "Screenshots.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace apptest;

namespace {

// The share of an image's pixels in the hue of `accent`, strongly coloured (a grey or a faint
// tint of it does not count).
qreal shareInHueOf(const QImage& image, const QColor& accent)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int hueGap = std::abs(c.hslHue() - accent.hslHue());
            if (c.hslSaturationF() > 0.35 && c.lightnessF() > 0.15 && std::min(hueGap, 360 - hueGap) < 20)
                ++count;
        }
    return qreal(count) / (image.width() * image.height());
}

qreal accentShare(QPushButton* button)
{
    return shareInHueOf(button->grab().toImage(),
                        button->palette().color(QPalette::Active, QPalette::Highlight));
}

}  // namespace

class PageLookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }
    void cleanup() { QApplication::setPalette(windowPalette(false)); }

    void expiredRequestApproveLooksDisabled_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Approve is filled with the accent while it can be pressed, and greys out like Reject once
    // the request has expired.
    void expiredRequestApproveLooksDisabled()
    {
        QFETCH(bool, dark);
        QApplication::setPalette(windowPalette(dark));
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/group-requests.json")),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        const kit::Instant deadline = rig.store->joinDeadlines().incoming.value(2);
        kit::Instant now = deadline - std::chrono::seconds(30);
        page.page->setClock([&now] { return now; });
        RequestCard* card = nullptr;
        for (RequestCard* c : page.page->findChildren<RequestCard*>())
            if (c->request().id == 2)
                card = c;
        QVERIFY(card);
        auto* approve = card->findChild<QPushButton*>(QStringLiteral("approveButton"));
        QVERIFY(approve->isEnabled());
        QVERIFY2(accentShare(approve) > 0.3, "an answerable request's Approve is not accent-filled");

        now = deadline + std::chrono::seconds(1);
        QTRY_VERIFY_WITH_TIMEOUT(!approve->isEnabled(), 3000);
        const qreal share = accentShare(approve);
        QVERIFY2(share < 0.02, qPrintable(QStringLiteral("%1 of a disabled Approve is accent").arg(share)));
    }
};

QTEST_MAIN(PageLookTest)
#include "tst_pagelook.moc"
