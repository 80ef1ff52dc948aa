/*
 * Checks the status card in two ways: by writing made-up overviews straight into the store, and by
 * pressing its pause button against a simulated node. The first kind reads child widgets by object
 * name, or pixels from a grabbed image, and needs no connection. The second kind goes through a
 * served scenario that fixes how the node answers, slowly or with a failure, and waits for the
 * button to be enabled before pressing it. Expected texts and colours come from the same lookups
 * the application uses, so the tests follow changes in wording or palette.
 */
#include "AppTestRig.h"
#include "L10n.h"
#include "SessionLock/SessionLockViews.h"
#include "Shell/Sidebar.h"
#include "StatusCard/StatusCard.h"
#include "StatusCard/StatusChipPresentation.h"
#include "StatusCard/StatusColors.h"
#include "StatusCard/StatusWarningTexts.h"
#include "ui/CardIconButton.h"
#include "ui/WarningRow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using ui::CardIconButton;
using ui::WarningRow;

using namespace kit;

// Lets an overview be a column of the data tables. The macro has to stand at global scope, outside
// the namespace of the type.
Q_DECLARE_METATYPE(kit::StatusOverview)

using namespace apptest;

namespace {

// The common starting point: two of three devices online, sharing and running. Tests change single
// fields of it, so a difference in the card can be traced to that field.
StatusOverview sharingOverview()
{
    StatusOverview o;
    o.chip = StatusChip::sharing(2, 3, false);
    o.thisMacName = QStringLiteral("Studio Desk");
    o.thisMacKind = DeviceKind::desktop;
    o.online = 2;
    o.total = 3;
    o.running = true;
    return o;
}

// The demo, with the node answering the pause request as given.
QByteArray pauseAnswered(const QJsonObject& how)
{
    // Only the answer to pauseSharing is replaced; the rest of the demo scenario stays as it is.
    return ScenarioBuilder::demo().request(QStringLiteral("pauseSharing"), how).json();
}

// A card against the simulated node, its pause button ready to press.
struct ServedCard {
    // Declared before the card, so it is destroyed after it: members go in reverse order, and the
    // card is built on the rig's environment.
    AppRig rig;
    std::unique_ptr<StatusCard> card;
    // Belongs to the card and dangles once the card is reset.
    CardIconButton* pause = nullptr;

    // False when the scenario cannot be served, the window is not exposed, or the button is not
    // enabled within five seconds. Callers print the simulator's errors in that case. The card
    // must be open before the pointer to the button is used.
    bool open(const QJsonObject& pauseAnswer)
    {
        if (!rig.serve(pauseAnswered(pauseAnswer)))
            return false;
        card = std::make_unique<StatusCard>(rig.env);
        card->show();
        pause = namedChild<CardIconButton>(card.get(), "pauseButton");
        return QTest::qWaitForWindowExposed(card.get())
               && QTest::qWaitFor([this] { return pause->isEnabled(); }, 5000);
    }
};

}  // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once for
// each row.
class StatusCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void chipHiddenTakesNoSpace();
    void sections_data();
    void sections();
    void warningRows_data();
    void warningRows();
    void permissionLinkFixes();
    void backgroundFollowsAppearance_data();
    void backgroundFollowsAppearance();
    void iconButtonLook_data();
    void iconButtonLook();
    void iconButtonHovering();

    void pauseRoundTrip();
    void pauseFailureShowsText();
    void sectionsKeepTheirHeightWhenTheFailureShows();
    void disabledWhileNotConnected();
    void cardDestroyedDuringPause();
};

void StatusCardTest::chipHiddenTakesNoSpace()
{
    AppRig rig;
    QWidget host;
    // The layout and the card are children of the host, which deletes them. The host is declared
    // after the rig, so the card is gone before the rig is.
    auto* column = new QVBoxLayout(&host);
    auto* card = new StatusCard(rig.env, &host);
    column->addWidget(card);
    host.show();
    // A fresh store reports no status: the card, divider included, is not there.
    QVERIFY(card->isHidden());
    rig.store->bindableOverview().setValue(sharingOverview());
    QTRY_VERIFY(card->isVisible());
    QVERIFY(shownInWindow(namedChild<QWidget>(card, "cardDivider")));
    StatusOverview hidden = sharingOverview();
    // The counts stay at two of three and running stays true; the kind of the chip alone has to
    // hide the card.
    hidden.chip = StatusChip::of(StatusChip::Kind::hidden);
    rig.store->bindableOverview().setValue(hidden);
    QTRY_VERIFY(card->isHidden());
}

// Each case starts again from sharingOverview(), so no change leaks from one row into the next. An
// empty note means that the note label must be hidden.
void StatusCardTest::sections_data()
{
    QTest::addColumn<StatusOverview>("overview");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<bool>("onlineShown");
    QTest::addColumn<bool>("pauseShown");
    QTest::addColumn<QString>("pauseSymbol");
    QTest::addColumn<QString>("note");

    // Expected even in the first row, whose chip does carry the counts 2 and 3: the card leaves
    // them to its online line.
    const QString uncountedText = L10n::text(u"status.chip.sharingUncounted");
    StatusOverview o = sharingOverview();
    QTest::newRow("sharing: counts only in the bottom bar")
        << o << uncountedText << true << true << QStringLiteral("pause.fill") << QString();
    o = sharingOverview();
    // The flag is set in the overview and again in the chip, which keeps the two consistent.
    o.uncounted = true;
    o.chip = StatusChip::sharing(2, 3, true);
    QTest::newRow("uncounted: no online count")
        << o << uncountedText << false << true << QStringLiteral("pause.fill") << QString();
    o = sharingOverview();
    o.chip = StatusChip::of(StatusChip::Kind::unavailable);
    QTest::newRow("unavailable: no count although known, with a note")
        << o << L10n::text(u"status.chip.unavailable") << false << true << QStringLiteral("pause.fill")
        << L10n::text(u"status.card.unavailable");
    o = sharingOverview();
    o.chip = StatusChip::of(StatusChip::Kind::paused);
    // With sharing stopped the same button offers to resume, hence the play symbol.
    o.running = false;
    QTest::newRow("paused: resume") << o << L10n::text(u"status.chip.paused") << true << true
                                    << QStringLiteral("play.fill") << QString();
    o = sharingOverview();
    // Empty means unknown, which is different from false: there is nothing sensible to toggle, so
    // the button is absent. The symbol in this row is left empty because it is not compared.
    o.running.reset();
    QTest::newRow("running unknown: no pause button")
        << o << uncountedText << true << false << QString() << QString();
    o = sharingOverview();
    o.chip = StatusChip::of(StatusChip::Kind::waitingForApproval);
    QTest::newRow("waiting for approval: note")
        << o << L10n::text(u"status.chip.waitingForApproval") << true << true << QStringLiteral("pause.fill")
        << L10n::text(u"status.card.waitingForApproval");
}

void StatusCardTest::sections()
{
    QFETCH(StatusOverview, overview);
    QFETCH(QString, statusText);
    QFETCH(bool, onlineShown);
    QFETCH(bool, pauseShown);
    QFETCH(QString, pauseSymbol);
    QFETCH(QString, note);

    AppRig rig;
    // Set before the card exists, so these rows test what a new card reads at construction rather
    // than how it reacts to a change.
    rig.store->bindableOverview().setValue(overview);
    StatusCard card(rig.env);
    card.resize(190, card.sizeHint().height());
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));

    QCOMPARE(namedChild<QLabel>(&card, "statusText")->text(), statusText);
    // Colours are resolved for the card itself, because they can depend on the palette it is shown
    // with.
    QCOMPARE(namedChild<QLabel>(&card, "statusText")->palette().color(QPalette::WindowText),
             StatusChipPresentation::cardTextColor(overview.chip, &card));
    QCOMPARE(namedChild<QWidget>(&card, "statusDot")->property("dotColor").value<QColor>(),
             StatusChipPresentation::dotColor(overview.chip, &card));

    auto* online = namedChild<QWidget>(&card, "onlineCount");
    QCOMPARE(shownInWindow(online), onlineShown);
    // The texts matter only while the line is visible; for the uncounted and unavailable rows its
    // being hidden is the whole check.
    if (onlineShown) {
        QCOMPARE(namedChild<QLabel>(&card, "onlineText")->text(),
                 L10n::format(u"status.card.online", {overview.online, overview.total}));
        QCOMPARE(online->toolTip(),
                 L10n::format(u"status.popover.devicesOnline.value", {overview.online, overview.total}));
    }

    auto* pause = namedChild<CardIconButton>(&card, "pauseButton");
    QCOMPARE(shownInWindow(pause), pauseShown);
    if (pauseShown) {
        QCOMPARE(pause->symbol(), pauseSymbol);
        // The optional may be dereferenced here because the one row without a running state has
        // pauseShown false and never gets this far.
        const QString label = *overview.running ? L10n::text(u"status.popover.pauseSharing")
                                                : L10n::text(u"status.popover.resume");
        QCOMPARE(pause->toolTip(), label);
        QCOMPARE(pause->accessibleName(), label);
        // The store is not connected here: nothing can be sent.
        QVERIFY(!pause->isEnabled());
    }
    // The lock button is always there.
    QVERIFY(shownInWindow(namedChild<SessionLockButton>(&card, "cardLockButton")));

    auto* noteLabel = namedChild<QLabel>(&card, "cardNote");
    QCOMPARE(shownInWindow(noteLabel), !note.isEmpty());
    if (!note.isEmpty())
        QCOMPARE(noteLabel->text(), note);
    QVERIFY(!shownInWindow(namedChild<QLabel>(&card, "cardFailure")));
}

void StatusCardTest::warningRows_data()
{
    QTest::addColumn<StatusWarning>("warning");
    QTest::addColumn<bool>("errorColoured");
    // Long enough to put the limit of three lines to the test in a card 190 wide.
    const QString reason = QStringLiteral(
        "The input service could not open the keyboard device because another program holds it exclusively "
        "and refuses to let go of it, so nothing can be shared until that program ends or releases it.");
    // Of the three rows only a failed start is expected in the error colour; the other two use the
    // warning colour.
    QTest::newRow("could not start, long reason") << StatusWarning::couldNotStart(reason) << true;
    QTest::newRow("accessibility missing")
        << StatusWarning::of(StatusWarning::Kind::accessibilityMissing) << false;
    QTest::newRow("control only") << StatusWarning::of(StatusWarning::Kind::controlOnly) << false;
}

void StatusCardTest::warningRows()
{
    QFETCH(StatusWarning, warning);
    QFETCH(bool, errorColoured);
    AppRig rig;
    StatusOverview o = sharingOverview();
    // A second warning shows that each gets a row of its own and that the order is kept. In the
    // last table row both are the same kind, and two rows are still expected.
    o.warnings = {warning, StatusWarning::of(StatusWarning::Kind::controlOnly)};
    rig.store->bindableOverview().setValue(o);
    StatusCard card(rig.env);
    card.resize(190, 400);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));

    const QList<WarningRow*> rows = card.findChildren<WarningRow*>();
    QCOMPARE(rows.size(), 2);
    WarningRow* row = rows.first();
    QCOMPARE(row->warning(), warning);
    auto* text = row->findChild<QLabel*>(QStringLiteral("warningText"));
    // The row shows the brief text, while tool tip and accessible name carry the full one, so a
    // shortened reason can still be read.
    QCOMPARE(text->text(), StatusWarningTexts::brief(warning));
    QCOMPARE(row->toolTip(), StatusWarningTexts::full(warning));
    QCOMPARE(row->accessibleName(), StatusWarningTexts::full(warning));
    const AdaptiveColor& expected = errorColoured ? StatusColors::error() : StatusColors::warning();
    QCOMPARE(text->palette().color(QPalette::WindowText), expected.resolve(&card));
    // Never more than three lines, however long the reason.
    QVERIFY(text->height() <= text->fontMetrics().lineSpacing() * 3 + 1);
}

void StatusCardTest::permissionLinkFixes()
{
    AppRig rig;
    StatusOverview o = sharingOverview();
    rig.store->bindableOverview().setValue(o);
    StatusCard card(rig.env);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    auto* link = namedChild<QAbstractButton>(&card, "permissionLink");
    // The link exists as a child from the start and is only hidden, which is why it can be looked
    // up before it is needed.
    QVERIFY(!shownInWindow(link));

    // Only this flag changes, so the link's appearance cannot come from the chip or a warning.
    o.needsPermissions = true;
    rig.store->bindableOverview().setValue(o);
    QTRY_VERIFY(shownInWindow(link));
    QCOMPARE(link->text(), L10n::text(u"status.popover.fixPermissions"));
    QTest::mouseClick(link, Qt::LeftButton);
    // fixPermissions() reaches the system's permission hook.
    QTRY_COMPARE(rig.accessibilityOpened, 1);
}

void StatusCardTest::backgroundFollowsAppearance_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<double>("opacity");
    QTest::newRow("light") << QColor(236, 236, 236) << 0.04;
    QTest::newRow("dark") << QColor(40, 40, 40) << 0.12;
}

void StatusCardTest::backgroundFollowsAppearance()
{
    QFETCH(QColor, window);
    QFETCH(double, opacity);
    AppRig rig;
    StatusOverview o = sharingOverview();
    // Takes the pause button off the card, which leaves less in the picture besides the background
    // being measured.
    o.running.reset();
    rig.store->bindableOverview().setValue(o);
    QWidget host;
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, window);
    // Keeps text and window in contrast, as in a real appearance: a window of 236 gets black text,
    // one of 40 gets white.
    pal.setColor(QPalette::WindowText, window.lightness() < 128 ? Qt::white : Qt::black);
    host.setPalette(pal);
    // The card's fill is translucent, so the host has to paint a known colour underneath for the
    // blend to be predictable.
    host.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* card = new StatusCard(rig.env, &host);
    layout->addWidget(card);
    host.resize(190, card->sizeHint().height());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    const QImage image = host.grab().toImage();
    // A spot inside the card that no text covers: just above the bottom edge, middle of the width.
    const QPoint probe(card->width() / 2, card->geometry().bottom() - 1);
    // The grabbed image is in device pixels while the probe is in logical ones. At a ratio of 2, x
    // = 95 in the widget is x = 190 in the image.
    const QColor got = image.pixelColor(probe * image.devicePixelRatio());
    // Black laid over the window colour at the given opacity: 236 * 0.96 = 226.56, so 227 for
    // light, and 40 * 0.88 = 35.2, so 35 for dark. The check below allows 2 either way for
    // rounding.
    const int expected = qRound(window.red() * (1.0 - opacity));
    QVERIFY2(qAbs(got.red() - expected) <= 2,
             qPrintable(QStringLiteral("red %1, expected %2").arg(got.red()).arg(expected)));
}

void StatusCardTest::iconButtonLook_data()
{
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("hovering");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<double>("background");
    QTest::addColumn<bool>("primary");
    QTest::newRow("resting") << false << false << true << 0.0 << false;
    QTest::newRow("hovering") << false << true << true << 0.08 << true;
    // Pressed and hovering together give the pressed fill of 0.14, not the hover fill of 0.08.
    QTest::newRow("pressed") << true << true << true << 0.14 << true;
    // Being disabled wins over the pointer: no fill and no primary foreground.
    QTest::newRow("hovering a disabled one") << false << true << false << 0.0 << false;
}

void StatusCardTest::iconButtonLook()
{
    QFETCH(bool, pressed);
    QFETCH(bool, hovering);
    QFETCH(bool, enabled);
    QFETCH(double, background);
    QFETCH(bool, primary);
    // The rule is checked first through static functions, without a widget; the rest of the test
    // shows that painting follows it.
    QCOMPARE(CardIconButton::backgroundOpacity(pressed, hovering, enabled), background);
    QCOMPARE(CardIconButton::primaryForeground(hovering, enabled), primary);

    // The painted button shows the same: a faint fill where the table has one.
    QWidget host;
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    host.setPalette(pal);
    host.setAutoFillBackground(true);
    host.resize(40, 40);
    auto* button = new CardIconButton(&host);
    button->setEnabled(enabled);
    button->move(8, 8);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(button->size(), QSize(24, 22));
    // The enter event is sent by hand, so the result does not depend on where the real pointer is.
    // The point (12, 11) is the middle of the 24 by 22 button.
    if (hovering) {
        QEnterEvent enter(QPointF(12, 11), QPointF(12, 11), button->mapToGlobal(QPointF(12, 11)));
        QApplication::sendEvent(button, &enter);
    }
    // Gives the pressed look without a click, so nothing is triggered.
    button->setDown(pressed);
    const QImage image = host.grab().toImage();
    // The button sits at (8, 8), so this is the point 3 pixels in from its left edge at half its
    // height, again scaled to device pixels.
    const QColor corner = image.pixelColor(QPoint(8 + 3, 8 + 11) * image.devicePixelRatio());
    // Black over white at the row's opacity: 0.08 gives 234.6, so 235; 0.14 gives 219.3, so 219;
    // no fill leaves 255.
    const int expected = qRound(255 * (1.0 - background));
    QVERIFY2(qAbs(corner.red() - expected) <= 2, qPrintable(QString::number(corner.red())));
}

void StatusCardTest::iconButtonHovering()
{
    CardIconButton button;
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // Hovering must follow enter and leave events alone, so both are delivered directly and
    // checked at once, without waiting.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&button, &enter);
    QVERIFY(button.isHovering());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    QVERIFY(!button.isHovering());
}

void StatusCardTest::pauseRoundTrip()
{
    // The node answers slowly, so the sending state can be seen.
    ServedCard served;
    QVERIFY2(served.open(ScenarioBuilder::answeredAfter(600)), served.rig.simErrors().constData());
    StatusCard& card = *served.card;
    CardIconButton* pause = served.pause;
    QCOMPARE(pause->symbol(), QStringLiteral("pause.fill"));

    QTest::mouseClick(pause, Qt::LeftButton);
    // Disabled at once, and a second press sends nothing more.
    QVERIFY(card.isSending());
    QVERIFY(!pause->isEnabled());
    QTest::mouseClick(pause, Qt::LeftButton);

    // Three separate waits, because the end of the request, the enabled button and the new symbol
    // need not come at the same moment. The symbol changes from pause to play once the store
    // reports that sharing has stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!card.isSending(), 10000);
    QTRY_VERIFY(pause->isEnabled());
    QTRY_COMPARE(pause->symbol(), QStringLiteral("play.fill"));
    QVERIFY(!card.failure());
}

void StatusCardTest::pauseFailureShowsText()
{
    // The scenario gives this failure to pause requests, so the second press further down fails
    // like the first.
    const IPCFailure failure{QStringLiteral("busy"), QStringLiteral("The input service is restarting")};
    ServedCard served;
    QVERIFY2(served.open(ScenarioBuilder::failingWith(failure)), served.rig.simErrors().constData());
    StatusCard& card = *served.card;
    CardIconButton* pause = served.pause;
    QTest::mouseClick(pause, Qt::LeftButton);

    auto* line = namedChild<QLabel>(&card, "cardFailure");
    // Built from the same kind of error that the request should end with and turned into text by
    // the same function, so the comparison covers how the failure is classified as well as its
    // wording.
    const QString expected = L10n::commandFailure(std::make_exception_ptr(NodeCommandError::ipc(failure)));
    QTRY_VERIFY_WITH_TIMEOUT(shownInWindow(line), 10000);
    QCOMPARE(line->text(), expected);
    QCOMPARE(line->palette().color(QPalette::WindowText), StatusColors::error().resolve(&card));
    QVERIFY(pause->isEnabled());
    // The state did not change: still offering to pause.
    QCOMPARE(pause->symbol(), QStringLiteral("pause.fill"));

    // The failure goes as soon as the next press starts.
    QTest::mouseClick(pause, Qt::LeftButton);
    // Checked straight after the click, without waiting: the old text has to go when the press is
    // handled, not when the new answer arrives. The line then returns with the second failure.
    QVERIFY(!shownInWindow(line));
    QTRY_VERIFY_WITH_TIMEOUT(shownInWindow(line), 10000);
}

// In the sidebar's column a three-line warning and the failure line that joins it each keep the
// height their text needs at the card's width: nothing is cut and no gap opens.
void StatusCardTest::sectionsKeepTheirHeightWhenTheFailureShows()
{
    // A longer message than in the test above, so that the failure line has to wrap in the narrow
    // column.
    const IPCFailure failure{
        QStringLiteral("busy"),
        QStringLiteral("The input service is restarting after an update and cannot pause yet")};
    AppRig rig;
    QVERIFY2(rig.serve(ScenarioBuilder::demo()
                           .request(QStringLiteral("pauseSharing"), ScenarioBuilder::failingWith(failure))
                           .json()),
             rig.simErrors().constData());
    QWidget column;
    column.setFixedSize(Sidebar::columnWidth, 640);
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    // The empty widget takes all spare height, so the card gets only what it asks for. A wrong
    // height request then shows as cut text or as a gap instead of being hidden by stretching.
    layout->addWidget(new QWidget(&column), 1);
    auto* card = new StatusCard(rig.env, &column);
    layout->addWidget(card, 0);
    column.show();
    QVERIFY(QTest::qWaitForWindowExposed(&column));
    auto* pause = namedChild<CardIconButton>(card, "pauseButton");
    QTRY_VERIFY_WITH_TIMEOUT(pause->isEnabled(), 10000);

    // Starts from what the node reported, so only the warnings differ and the pause button stays
    // usable.
    StatusOverview overview = rig.store->overview();
    overview.warnings = {
        StatusWarning::couldNotStart(QStringLiteral("The input service could not open the keyboard device "
                                                    "because another program holds it exclusively"))};
    rig.store->bindableOverview().setValue(overview);
    auto* warningText = namedChild<QLabel>(card, "warningText");
    QTRY_VERIFY(shownInWindow(warningText));
    const int lineSpacing = warningText->fontMetrics().lineSpacing();
    // A precondition of the test: with a shorter warning there would be little height to lose when
    // the failure line joins, and the checks below would say nothing.
    QVERIFY2(warningText->heightForWidth(warningText->width()) >= 3 * lineSpacing,
             "the warning is not three lines");

    // Lists the visible wrapping labels that are lower than their text needs; an empty list means
    // nothing is cut. A label's maximum height caps the need, since long warnings are limited on
    // purpose. One pixel is tolerated: with 48 needed, 47 passes and 46 is reported.
    const auto sectionsWhole = [card] {
        QStringList cut;
        for (QLabel* label : card->findChildren<QLabel*>()) {
            if (!label->wordWrap() || !shownInWindow(label))
                continue;
            const int needed = std::min(label->heightForWidth(label->width()), label->maximumHeight());
            if (label->height() + 1 < needed)
                cut << QStringLiteral("%1 %2 < %3").arg(label->objectName()).arg(label->height()).arg(needed);
        }
        return cut;
    };
    QVERIFY2(sectionsWhole().isEmpty(), qPrintable(sectionsWhole().join(u", ")));

    QTest::mouseClick(pause, Qt::LeftButton);
    auto* line = namedChild<QLabel>(card, "cardFailure");
    QTRY_VERIFY_WITH_TIMEOUT(shownInWindow(line), 10000);
    // Lets the layout settle after the line appears, so that final heights are measured and not
    // those of a pass in between.
    QTest::qWait(50);
    QVERIFY2(sectionsWhole().isEmpty(), qPrintable(sectionsWhole().join(u", ")));
    // The failure line must find its room by making the card taller, not by squeezing the warning
    // above it.
    QVERIFY(warningText->height() >= 3 * lineSpacing);
    // The sections follow one another without a gap: the card's bottom bar sits right below.
    QVERIFY(card->height() <= card->heightForWidth(card->width()) + 1);
    // Saving does not create folders, so the folder is made first. The picture is for looking at;
    // no check depends on it.
    QDir().mkpath(QStringLiteral(TREVALO_BINARY_DIR "/screenshots"));
    card->grab().save(QStringLiteral(TREVALO_BINARY_DIR "/screenshots/status-card-warning-and-failure.png"));
}

void StatusCardTest::disabledWhileNotConnected()
{
    ServedCard served;
    // Five seconds leave ample time to kill the node while the request is still open.
    QVERIFY2(served.open(ScenarioBuilder::answeredAfter(5000)), served.rig.simErrors().constData());
    AppRig& rig = served.rig;
    StatusCard& card = *served.card;
    CardIconButton* pause = served.pause;

    // The link goes while the request waits for its answer.
    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(card.isSending());
    rig.sim->kill();
    auto* line = namedChild<QLabel>(&card, "cardFailure");
    QTRY_VERIFY_WITH_TIMEOUT(shownInWindow(line), 10000);
    // A lost link gives no answer from the node, so the text is that of an unexpected error and
    // not of a failure reported by the service.
    QCOMPARE(line->text(), L10n::commandFailure(std::make_exception_ptr(NodeCommandError::unexpected())));
    QVERIFY(!card.isSending());
    // Not connected: the button stays disabled, so nothing is sent.
    QVERIFY(rig.store->link() != NodeLink::connected);
    QVERIFY(!pause->isEnabled());

    // The failure stays while the link is down; once it is back the stale failure goes and
    // the button works again.
    QTest::qWait(200);
    QVERIFY(shownInWindow(line));
    QVERIFY(rig.sim->restart());
    QTRY_VERIFY_WITH_TIMEOUT(rig.store->link() == NodeLink::connected, 15000);
    QTRY_VERIFY(pause->isEnabled());
    // No wait is needed here: by the time the button is enabled again the stale failure must
    // already be cleared.
    QVERIFY(!shownInWindow(line));
    QVERIFY(!card.failure());
}

void StatusCardTest::cardDestroyedDuringPause()
{
    ServedCard served;
    // The answer takes half a second, so the card can be destroyed while the request is still
    // under way.
    QVERIFY2(served.open(ScenarioBuilder::answeredAfter(500)), served.rig.simErrors().constData());
    QTest::mouseClick(served.pause, Qt::LeftButton);
    QVERIFY(served.card->isSending());
    // From here on served.pause dangles and must not be used. The rig stays alive, so the store
    // can still finish the request.
    served.card.reset();
    // The request completes after the card is gone; the task must not touch it.
    QTRY_VERIFY_WITH_TIMEOUT(served.rig.store->overview().running == std::optional<bool>(false), 10000);
    // The store's new state may arrive before the rest of the request's work has run. This keeps
    // the event loop going, so that a late access to the destroyed card would happen inside this
    // test.
    QTest::qWait(100);
}

// The tests need a full QApplication because they show widgets and grab them; this macro creates
// it before the class runs.
QTEST_MAIN(StatusCardTest)
#include "tst_statuscard.moc"
