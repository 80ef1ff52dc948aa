// What every page looks like to the eye: disabled controls look disabled by their pixels, in
// the light and the dark appearance; confirmations read plainly at a width that fits them.

#include "AppTestRig.h"
#include "Group/GroupTab.h"
#include "Group/RequestCard.h"
#include "GroupPageRig.h"
#include "L10n.h"
#include "Screenshots.h"
#include "Settings/SettingsTab.h"
#include "StatusCard/StatusColors.h"
#include "ui/ConfirmDestructive.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace apptest;

namespace {

// The share of an image's pixels in the hue of `accent`, strongly coloured (a grey or a faint
// tint of it does not count).
qreal shareInHueOf(const QImage& image, const QColor& accent)
{
    // Hue is a circle, so the gap is taken the short way round: 350 against 5 differs by 345, and
    // 360 - 345 = 15 is within the limit of 20. Saturation and lightness are tested as well,
    // because greys and near-blacks carry no meaningful hue. An image without pixels gives 0/0,
    // which is NaN and fails both a "more than" and a "less than" check.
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

// Grabs the button as it is painted now and measures it against the accent.
qreal accentShare(QPushButton* button)
{
    // The Active group is named so that the yardstick stays the same once the button is disabled.
    // The Disabled group may hold a different highlight, and the two measurements could then not
    // be compared.
    return shareInHueOf(button->grab().toImage(),
                        button->palette().color(QPalette::Active, QPalette::Highlight));
}

}  // namespace

// Each case builds its own rig or window, so the appearance is the state that carries over from
// one row to the next. The cases judge grabbed pixels or laid-out labels, which is why they first
// wait until the widgets are visible.
class PageLookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before the first _data function. The confirmation rows read their texts through L10n
    // while the table is being filled, so the installation can't wait for the test bodies.
    void initTestCase()
    {
        L10n::install(*QCoreApplication::instance());
        QVERIFY(QDir().mkpath(QStringLiteral(TREVALO_BINARY_DIR "/screenshots")));
    }
    // Runs after every data row, also after a failed one, so a dark row can't leave its appearance
    // to the next case.
    void cleanup() { showAppearance(false); }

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
        showAppearance(dark);
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/group-requests.json")),
                 rig.simErrors().constData());
        ShownPage page(rig.env);
        // Request 2 is the one followed here. Its deadline is read from the store, so the test
        // doesn't depend on when it runs.
        const kit::Instant deadline = rig.store->joinDeadlines().incoming.value(2);
        // The page's clock captures this variable by reference. Assigning to it later moves the
        // page's time without another setClock.
        kit::Instant now = deadline - std::chrono::seconds(30);
        page.page->setClock([&now] { return now; });
        RequestCard* card = nullptr;
        // The page may show several cards, so the right one is picked by request id and not by
        // position.
        for (RequestCard* c : page.page->findChildren<RequestCard*>())
            if (c->request().id == 2)
                card = c;
        QVERIFY(card);
        auto* approve = card->findChild<QPushButton*>(QStringLiteral("approveButton"));
        // The enabled state is checked before the colour, so that the first measurement surely
        // shows a pressable button and gives the second one something to differ from.
        QVERIFY(approve->isEnabled());
        QVERIFY2(accentShare(approve) > 0.3, "an answerable request's Approve is not accent-filled");

        // One second past the deadline. Nothing is sent to the page, which has to notice the
        // expiry through its clock; hence the polling for up to 3 seconds.
        now = deadline + std::chrono::seconds(1);
        QTRY_VERIFY_WITH_TIMEOUT(!approve->isEnabled(), 3000);
        // Grabbed only after the button is disabled. The limits lie far apart, above 0.3 before
        // and below 0.02 after, so text smoothing or a border can't blur the verdict.
        const qreal share = accentShare(approve);
        QVERIFY2(share < 0.02, qPrintable(QStringLiteral("%1 of a disabled Approve is accent").arg(share)));
    }

    void destructiveButtonsAreMarked_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Leave Group and Uninstall give something up: their titles are in the error colour.
    void destructiveButtonsAreMarked()
    {
        QFETCH(bool, dark);
        showAppearance(dark);
        AppRig rig;
        QVERIFY2(rig.serveFile(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json")),
                 rig.simErrors().constData());
        // The page and the settings tab use the rig's environment. They are declared after the rig
        // and so destroyed before it.
        ShownPage group(rig.env);
        QWidget window;
        auto* settings = new SettingsTab(rig.env, &window);
        window.resize(720, 900);
        // The window has no layout, so the tab has to be given its size by hand. It belongs to the
        // window and is deleted with it.
        settings->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (QPushButton* button : {group.page->findChild<QPushButton*>(QStringLiteral("leaveButton")),
                                    settings->findChild<QPushButton*>(QStringLiteral("uninstallButton"))}) {
            QVERIFY(button);
            QTRY_VERIFY(button->isVisible());
            // The colour is resolved for this button, and so under the appearance the row has set.
            const QColor error = StatusColors::error().resolve(button);
            // The limit is only 1 percent because the title's strokes carry the colour, not the
            // whole button face.
            QVERIFY2(shareInHueOf(button->grab().toImage(), error) > 0.01, qPrintable(button->objectName()));
        }
    }

    void confirmationsFitTheirMessage_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("confirm");
        QTest::newRow("leave") << L10n::text(u"group.confirm.leave.title")
                               << L10n::text(u"group.confirm.leave.message")
                               << L10n::text(u"group.members.leave.confirm");
        // The name holds markup on purpose. A message box left to detect the format would render
        // it as bold, and the label would no longer show the text as given.
        QTest::newRow("remove") << L10n::format(u"group.confirm.remove.title",
                                                {QStringLiteral("<b>Attic</b>")})
                                << L10n::text(u"group.confirm.remove.message")
                                << L10n::text(u"group.members.remove");
        QTest::newRow("uninstall") << L10n::text(u"settings.uninstall.confirm.title")
                                   << L10n::text(u"settings.uninstall.confirm.message")
                                   << L10n::text(u"settings.uninstall.confirm.button");
        QTest::newRow("forget") << L10n::format(u"arrangement.forget.title", {QStringLiteral("<i>old</i>")})
                                << L10n::text(u"arrangement.forget.message")
                                << L10n::text(u"arrangement.forget.confirm");
    }

    // Each alert shows its texts as they stand, its message on at most two lines, and Cancel as
    // the default: Return and Escape give nothing up.
    void confirmationsFitTheirMessage()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, confirm);
        QWidget window;
        window.resize(700, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Counts the runs of the confirm callback across both alerts: still 0 after Return,
        // exactly 1 after the click.
        int confirmed = 0;
        QMessageBox* alert = ui::confirmDestructive(&window, QStringLiteral("alert"),
                                                    {title, message, confirm}, [&] { ++confirmed; });
        QTRY_VERIFY(alert->isVisible());
        // These are the object names Qt itself gives to the two labels of a QMessageBox.
        auto* text = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* informative = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(informative->textFormat(), Qt::PlainText);
        QCOMPARE(text->text(), title);
        // The row's tag names the picture, for example confirmation-leave.png, so the rows don't
        // overwrite each other.
        alert->grab().save(QStringLiteral(TREVALO_BINARY_DIR "/screenshots/confirmation-%1.png")
                               .arg(QString::fromLatin1(QTest::currentDataTag())));
        // Wraps the message to the width the label really got, so the alert must be laid out by
        // now. Height over line spacing gives the lines: with a spacing of 16 px, a 32 px box is
        // two lines and a 48 px box is three.
        const QFontMetrics metrics = informative->fontMetrics();
        const int lines =
            metrics.boundingRect(informative->contentsRect(), Qt::TextWordWrap, message).height()
            / metrics.lineSpacing();
        QVERIFY2(lines <= 2, qPrintable(QStringLiteral("%1 lines in %2 px").arg(lines).arg(alert->width())));
        QCOMPARE(alert->defaultButton(), alert->findChild<QPushButton*>(QStringLiteral("cancelButton")));
        QCOMPARE(alert->findChild<QPushButton*>(QStringLiteral("confirmButton"))->text(), confirm);
        // Return goes to the alert and not to a button, so it takes effect through the default
        // button.
        QTest::keyClick(alert, Qt::Key_Return);
        QTRY_VERIFY(!alert->isVisible());
        QCOMPARE(confirmed, 0);

        // The first alert has been closed by its Cancel, so confirming needs a second one.
        alert = ui::confirmDestructive(&window, QStringLiteral("alert"), {title, message, confirm},
                                       [&] { ++confirmed; });
        QTRY_VERIFY(alert->isVisible());
        // The count is compared straight after click(), without polling, so the callback has to
        // run within the click.
        alert->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        QCOMPARE(confirmed, 1);
    }
};

QTEST_MAIN(PageLookTest)
#include "tst_pagelook.moc"
