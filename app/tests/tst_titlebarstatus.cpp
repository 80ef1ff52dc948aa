/*
 * Tests the titlebar status widget for its tooltip lines, visibility, label and click. Most tests
 * write a StatusOverview straight into the store of an idle rig and watch the widget follow; the
 * last one starts a simulated node and lets a real store connect to it. Expected texts are built
 * from the same translation helpers as the app's, so the tests fix which lines appear and in what
 * order, not their wording.
 */
#include "AppTestRig.h"
#include "NodeTextCases.h"
#include "L10n.h"
#include "StatusCard/StatusWarningTexts.h"
#include "NodeSimProcess.h"
#include "ScopedEnvironment.h"
#include "StatusCard/StatusChipPresentation.h"
#include "Shell/TitlebarStatus.h"
#include "kit/Link/NodeEndpoint.h"
#include "kit/Link/NodeStore.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace kit;

// Lets the overview be stored in a test data column and fetched back with QFETCH.
Q_DECLARE_METATYPE(kit::StatusOverview)

namespace {

QString t(const char* key) { return L10n::text(QString::fromLatin1(key)); }

// The label, a colon and the formatted counts; onlineLine(2, 4) passes 2 and 4 as the two values
// of the translated pattern.
QString onlineLine(int online, int total)
{
    return t("status.popover.devicesOnline") + QStringLiteral(": ")
           + L10n::format(u"status.popover.devicesOnline.value", {online, total});
}

QString inputLine(const QString& name)
{
    return t("status.popover.inputSource") + QStringLiteral(": ") + name;
}
QString focusLine(const QString& name) { return t("status.popover.focusNode") + QStringLiteral(": ") + name; }

// A running group with 2 of 4 devices online and no input source, focus or warnings. The data rows
// start from a fresh copy, so what one row sets does not leak into the next.
StatusOverview base()
{
    StatusOverview o;
    o.chip = StatusChip::sharing(2, 4, false);
    o.thisMacName = QStringLiteral("Studio Desk");
    o.online = 2;
    o.total = 4;
    o.running = true;
    return o;
}

}  // namespace

class TitlebarStatusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Must come first: the data functions already build translated lines, and they run after this
    // slot.
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }
    void tooltipLines_data();
    void tooltipLines();
    void hiddenForHiddenChip();
    void labelAndPress_data();
    void labelAndPress();
    void followsTheNode();
};

void TitlebarStatusTest::tooltipLines_data()
{
    QTest::addColumn<StatusOverview>("overview");
    QTest::addColumn<QStringList>("lines");

    const QString warnReason = QStringLiteral("no input device");
    StatusOverview o = base();
    // A device without a name stands for this computer and is shown by a translated label. Named
    // devices have their names wrapped by apptest::isolated, so the expected lines must wrap them
    // too.
    o.inputSource = StatusDevice{std::nullopt, DeviceKind::desktop};
    o.focusNode = StatusDevice{QStringLiteral("Kitchen"), DeviceKind::laptop};
    o.warnings = {StatusWarning::of(StatusWarning::Kind::controlOnly),
                  StatusWarning::couldNotStart(warnReason)};
    QTest::newRow("everything")
        << o
        << QStringList{apptest::isolated(QStringLiteral("Studio Desk")),
                       onlineLine(2, 4),
                       inputLine(t("status.device.thisMac")),
                       focusLine(apptest::isolated(QStringLiteral("Kitchen"))),
                       StatusWarningTexts::full(StatusWarning::of(StatusWarning::Kind::controlOnly)),
                       StatusWarningTexts::full(StatusWarning::couldNotStart(warnReason))};

    o = base();
    // Source and focus are set on purpose: an unavailable chip must suppress their lines and the
    // count, and keep the name and warnings.
    o.chip = StatusChip::of(StatusChip::Kind::unavailable);
    o.inputSource = StatusDevice{QStringLiteral("Den"), DeviceKind::pc};
    o.focusNode = StatusDevice{QStringLiteral("Kitchen"), DeviceKind::laptop};
    o.warnings = {StatusWarning::of(StatusWarning::Kind::accessibilityMissing)};
    QTest::newRow("unavailable: name and warnings only")
        << o
        << QStringList{
               apptest::isolated(QStringLiteral("Studio Desk")),
               StatusWarningTexts::full(StatusWarning::of(StatusWarning::Kind::accessibilityMissing))};

    o = base();
    // Only the overview's own flag changes; the chip still says sharing with counts, so the flag
    // alone must remove the count line.
    o.uncounted = true;
    QTest::newRow("uncounted: no devices-online line")
        << o << QStringList{apptest::isolated(QStringLiteral("Studio Desk"))};

    o = base();
    // An input source without a focus node describes no flow, so neither line appears.
    o.inputSource = StatusDevice{QStringLiteral("Den"), DeviceKind::pc};
    QTest::newRow("only the input source: no flow lines")
        << o << QStringList{apptest::isolated(QStringLiteral("Studio Desk")), onlineLine(2, 4)};

    o = base();
    // With no name, warnings or usable counts the list is empty, and joining it gives an empty
    // tooltip.
    o.thisMacName.reset();
    o.chip = StatusChip::of(StatusChip::Kind::unavailable);
    QTest::newRow("nothing to say") << o << QStringList{};

    o = base();
    o.thisMacName.reset();
    o.inputSource = StatusDevice{QStringLiteral("Den"), DeviceKind::pc};
    // The mirror of the first row: here the focus is the device without a name, so the
    // substitution is checked on both lines.
    o.focusNode = StatusDevice{std::nullopt, DeviceKind::desktop};
    QTest::newRow("no name, focus on this computer")
        << o
        << QStringList{onlineLine(2, 4), inputLine(apptest::isolated(QStringLiteral("Den"))),
                       focusLine(t("status.device.thisMac"))};
}

void TitlebarStatusTest::tooltipLines()
{
    QFETCH(StatusOverview, overview);
    QFETCH(QStringList, lines);
    // Compares the whole joined text, so a wrong order or an extra line fails as surely as a
    // missing one.
    QCOMPARE(TitlebarStatus::tooltip(overview), lines.join(QLatin1Char('\n')));
}

void TitlebarStatusTest::hiddenForHiddenChip()
{
    apptest::AppRig rig;  // idle: the test sets the overview
    NodeStore& store = *rig.store;
    QWidget host;
    auto* status = new TitlebarStatus(
        store, [] {}, &host);
    // Showing a parent normally shows its children too, so the check below proves that the widget
    // stays hidden until there is something to show.
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(!status->isVisible());
    store.bindableOverview().setValue(base());
    QTRY_VERIFY(status->isVisible());
    // Differs from the visible overview only in the chip, so the chip kind alone decides the
    // visibility.
    StatusOverview hidden = base();
    hidden.chip = StatusChip::of(StatusChip::Kind::hidden);
    store.bindableOverview().setValue(hidden);
    QTRY_VERIFY(!status->isVisible());
}

void TitlebarStatusTest::labelAndPress_data()
{
    QTest::addColumn<StatusChip>("chip");
    QTest::newRow("sharing with counts") << StatusChip::sharing(3, 5, false);
    QTest::newRow("sharing uncounted") << StatusChip::sharing(3, 5, true);
    QTest::newRow("paused") << StatusChip::of(StatusChip::Kind::paused);
    QTest::newRow("only this computer") << StatusChip::of(StatusChip::Kind::onlyThisMac);
}

void TitlebarStatusTest::labelAndPress()
{
    QFETCH(StatusChip, chip);
    apptest::AppRig rig;  // idle: the test sets the overview
    NodeStore& store = *rig.store;
    StatusOverview o = base();
    o.chip = chip;
    // Set before the widget is built, so the constructor must pick up the current value and not
    // wait for the next change.
    store.bindableOverview().setValue(o);
    int pressed = 0;
    TitlebarStatus status(store, [&] { ++pressed; });
    status.show();
    QVERIFY(QTest::qWaitForWindowExposed(&status));
    // The chip's own text, counts included unless uncounted.
    QCOMPARE(status.text(), StatusChipPresentation::text(chip));
    QCOMPARE(status.accessibleDescription(), t("status.titlebar.showSidebar"));
    QCOMPARE(status.toolTip(), TitlebarStatus::tooltip(o));
    // The text must fit without being cut, with at least 14 pixels to spare beyond its measured
    // width.
    QVERIFY(status.width() >= status.fontMetrics().horizontalAdvance(status.text()) + 8 + 6);
    QTest::mouseClick(&status, Qt::LeftButton);
    QCOMPARE(pressed, 1);
}

void TitlebarStatusTest::followsTheNode()
{
    NodeSimProcess sim(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json"));
    QVERIFY2(sim.start(), sim.errorOutput().constData());
    // The socket path must be in the environment before the store starts, and the simulator must
    // be running before its path is used. As locals are destroyed in reverse, the widget goes
    // before the store it refers to, and the store before the simulator.
    ScopedEnvironment socket(NodeEndpoint::environmentVariable.toUtf8(), sim.socketPath().toUtf8());
    NodeStore store(ReconnectPolicy::standard());
    TitlebarStatus status(store, [] {});
    store.start();
    QTRY_VERIFY_WITH_TIMEOUT(store.link() == NodeLink::connected, 15000);
    // Both sides are read again at each attempt, so an overview that still changes after
    // connecting does no harm.
    QTRY_COMPARE(status.text(), StatusChipPresentation::text(store.overview().chip));
    QVERIFY(!status.text().isEmpty());
    // Needs a scenario that names this computer, as the optional is dereferenced here.
    QVERIFY(status.toolTip().startsWith(apptest::isolated(*store.overview().thisMacName)));
}

QTEST_MAIN(TitlebarStatusTest)
#include "tst_titlebarstatus.moc"
