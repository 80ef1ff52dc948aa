/*
 * Checks how a status snapshot turns into device rows, first as plain data and then as widgets.
 * The data tests pass overviews, devices and kinds to the StatusDeviceRows functions and compare
 * the members, symbols, tooltips and roles that come back. The widget tests build a DeviceRow from
 * one Content and read its labels, tooltip and accessible name. Expected texts are looked up
 * through L10n rather than written out, so initTestCase has to install them before the first data
 * function runs. Small helpers in the unnamed namespace build inputs and expected values alike.
 */
#include "L10n.h"
#include "NodeTextCases.h"
#include "StatusCard/StatusDeviceRows.h"
#include "Symbol.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace kit;
using Member = DeviceRow::Member;
using Content = DeviceRow::Content;

// QTest columns store their values by metatype, so the project's own types used in addColumn and
// QFETCH are declared here. An optional or a list is a separate type from what it holds and needs
// its own line. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(kit::StatusOverview)
Q_DECLARE_METATYPE(QList<DeviceRow::Content>)
Q_DECLARE_METATYPE(std::optional<kit::DeviceKind>)
Q_DECLARE_METATYPE(std::optional<kit::StatusDevice>)
Q_DECLARE_METATYPE(std::optional<ThisMacIdentity>)
Q_DECLARE_METATYPE(DeviceRow::Member)
Q_DECLARE_METATYPE(DeviceRow::Content)

namespace {

// The name shown in place of a device that isn't reported. whichRows() also uses it to tell which
// expected members came from an absent device.
const QString dash = QStringLiteral("\u2014");

// Call this only from test or data functions: a constant at namespace scope would be looked up
// before initTestCase has installed the texts.
QString t(const char* key) { return L10n::text(QString::fromLatin1(key)); }

StatusDevice named(const QString& name, DeviceKind kind) { return StatusDevice{name, kind}; }
// A device without a name means this computer. That differs from an empty optional device, which
// means none was reported and shows as a dash.
StatusDevice thisComputer(DeviceKind kind = DeviceKind::desktop) { return StatusDevice{std::nullopt, kind}; }

// An empty running means the state wasn't reported, which is a separate case from false. Passing
// {} as source or focus means no such device is reported.
StatusOverview overview(StatusChip chip, std::optional<bool> running, std::optional<QString> name,
                        std::optional<DeviceKind> kind, std::optional<StatusDevice> source,
                        std::optional<StatusDevice> focus)
{
    StatusOverview o;
    o.chip = chip;
    o.running = running;
    o.thisMacName = std::move(name);
    o.thisMacKind = kind;
    o.inputSource = std::move(source);
    o.focusNode = std::move(focus);
    return o;
}

// Builds the two-line tooltip, source above target. The names go in exactly as given, so callers
// pass them already isolated, or as the dash or the generic text for this computer.
QString flow(const QString& source, const QString& target)
{
    return t("status.popover.inputSource") + QStringLiteral(": ") + source + QLatin1Char('\n')
           + t("status.popover.focusNode") + QStringLiteral(": ") + target;
}

// Takes the role as a text key and looks it up, while the symbol is a plain name. Both rows of one
// flow get the same tooltip, naming both ends.
Content flowRow(Member m, const char* symbol, const QString& tooltip, const char* roleKey)
{
    return Content{std::move(m), QString::fromLatin1(symbol), tooltip, t(roleKey)};
}

}  // namespace

class DeviceRowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { L10n::install(*QCoreApplication::instance()); }

    void whichRows_data();
    void whichRows();
    void memberOfDevice_data();
    void memberOfDevice();
    void flowTooltipNames_data();
    void flowTooltipNames();
    void kindSymbols_data();
    void kindSymbols();
    void accessibilityText_data();
    void accessibilityText();
    void rowWidget_data();
    void rowWidget();
    void longNameWraps();
};

// The cases pin down three outcomes. Two flow rows appear when sharing runs or when a source or
// focus is reported. Otherwise there is one row for this computer if its name is known, and no row
// if it isn't. An unavailable chip rules out the flow rows whatever else is reported.
void DeviceRowsTest::whichRows_data()
{
    QTest::addColumn<StatusOverview>("input");
    QTest::addColumn<QList<Content>>("expected");

    const auto paused = StatusChip::of(StatusChip::Kind::paused);
    const auto unavailable = StatusChip::of(StatusChip::Kind::unavailable);
    const auto sharing = StatusChip::sharing(2, 3, false);
    const QString studio = QStringLiteral("Studio Desk");

    // Computer names taken from the status are expected in isolated form. The dash and the generic
    // text for this computer are expected bare. Symbol, tooltip and role stay empty on a row
    // outside a flow.
    QTest::newRow("paused, no flow, this computer known")
        << overview(paused, false, studio, DeviceKind::macStudio, {}, {})
        << QList<Content>{
               Content{Member::thisMac(apptest::isolated(studio), DeviceKind::macStudio), {}, {}, {}}};
    QTest::newRow("running absent, no flow")
        << overview(paused, std::nullopt, studio, DeviceKind::pc, {}, {})
        << QList<Content>{Content{Member::thisMac(apptest::isolated(studio), DeviceKind::pc), {}, {}, {}}};
    // Both running and a reported source would call for flow rows, yet the chip wins and only this
    // computer's row is left.
    QTest::newRow("unavailable while an input source is known")
        << overview(unavailable, true, studio, DeviceKind::desktop, named("Kitchen", DeviceKind::laptop), {})
        << QList<Content>{
               Content{Member::thisMac(apptest::isolated(studio), DeviceKind::desktop), {}, {}, {}}};
    // A known kind isn't enough: without a name there is no identity to show, so the list is
    // empty.
    QTest::newRow("unavailable without a name for this computer") << overview(
        unavailable, true, std::nullopt, DeviceKind::desktop, named("Kitchen", DeviceKind::laptop), {})
                                                                  << QList<Content>{};
    QTest::newRow("paused, no flow, no name")
        << overview(paused, false, std::nullopt, std::nullopt, {}, {}) << QList<Content>{};

    const QString bothAbsent = flow(dash, dash);
    // Running alone brings up both rows, even with nothing to name in them. They keep their
    // symbols and roles, with a dash for each device, and the source comes first.
    QTest::newRow("running with both devices absent")
        << overview(sharing, true, studio, DeviceKind::desktop, {}, {})
        << QList<Content>{flowRow(Member::other(dash, std::nullopt), "keyboard", bothAbsent,
                                  "status.popover.inputSource"),
                          flowRow(Member::other(dash, std::nullopt), "arrow.turn.down.right", bothAbsent,
                                  "status.popover.focusNode")};

    // The tooltip uses the generic text for this computer even where its name is known, so the
    // same string serves the next two cases.
    const QString fromHere = flow(t("status.device.thisMac"), apptest::isolated(QStringLiteral("Kitchen")));
    // The nameless source is matched to this computer's identity. The row takes both name and kind
    // from there: thisComputer() reports a desktop, but the expected kind is the overview's
    // macMini.
    QTest::newRow("input from this computer, name known")
        << overview(sharing, true, studio, DeviceKind::macMini, thisComputer(),
                    named("Kitchen", DeviceKind::laptop))
        << QList<Content>{
               flowRow(Member::thisMac(apptest::isolated(studio), DeviceKind::macMini), "keyboard", fromHere,
                       "status.popover.inputSource"),
               flowRow(Member::other(apptest::isolated(QStringLiteral("Kitchen")), DeviceKind::laptop),
                       "arrow.turn.down.right", fromHere, "status.popover.focusNode")};
    // Without an identity the source becomes an "other" member that carries the generic text, and
    // its kind now comes from the reported device, here pc.
    QTest::newRow("input from this computer, no name")
        << overview(sharing, true, std::nullopt, std::nullopt, thisComputer(DeviceKind::pc),
                    named("Kitchen", DeviceKind::laptop))
        << QList<Content>{
               flowRow(Member::other(t("status.device.thisMac"), DeviceKind::pc), "keyboard", fromHere,
                       "status.popover.inputSource"),
               flowRow(Member::other(apptest::isolated(QStringLiteral("Kitchen")), DeviceKind::laptop),
                       "arrow.turn.down.right", fromHere, "status.popover.focusNode")};
    // Not running, but a flow is reported: the two rows still show.
    const QString onlyFocus = flow(dash, apptest::isolated(QStringLiteral("Attic")));
    QTest::newRow("paused with a focus reported")
        << overview(paused, false, studio, DeviceKind::desktop, {}, named("Attic", DeviceKind::desktop))
        << QList<Content>{
               flowRow(Member::other(dash, std::nullopt), "keyboard", onlyFocus,
                       "status.popover.inputSource"),
               flowRow(Member::other(apptest::isolated(QStringLiteral("Attic")), DeviceKind::desktop),
                       "arrow.turn.down.right", onlyFocus, "status.popover.focusNode")};
}

void DeviceRowsTest::whichRows()
{
    QFETCH(StatusOverview, input);
    QFETCH(QList<Content>, expected);
    const QList<Content> rows = StatusDeviceRows::devices(input);
    // Compared before the loop: a failing QCOMPARE returns, so expected[i] can't be read past its
    // end when the lists differ in length.
    QCOMPARE(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].member.kind, expected[i].member.kind);
        QCOMPARE(rows[i].member.name, expected[i].member.name);
        QCOMPARE(rows[i].symbol, expected[i].symbol);
        QCOMPARE(rows[i].tooltip, expected[i].tooltip);
        QCOMPARE(rows[i].role, expected[i].role);
        // The kind of a member made from an absent device is never shown, so only compare real ones.
        if (expected[i].member.name != dash)
            QCOMPARE(rows[i].member.deviceKind, expected[i].member.deviceKind);
    }
}

// The identity matters only for a device without a name. The absent and the named case are given
// one as well, to show that it doesn't leak into their result.
void DeviceRowsTest::memberOfDevice_data()
{
    QTest::addColumn<std::optional<StatusDevice>>("device");
    QTest::addColumn<std::optional<ThisMacIdentity>>("identity");
    QTest::addColumn<Member>("expected");

    // member() is expected to pass the identity's name through as it stands, whereas it isolates
    // the name of a reported device. This is why "Studio" is bare below and "Den" is not.
    const ThisMacIdentity studio{QStringLiteral("Studio"), DeviceKind::macPro};
    QTest::newRow("absent") << std::optional<StatusDevice>{} << std::optional<ThisMacIdentity>{studio}
                            << Member::other(dash, std::nullopt);
    QTest::newRow("named") << std::optional<StatusDevice>{named("Den", DeviceKind::pc)}
                           << std::optional<ThisMacIdentity>{studio}
                           << Member::other(apptest::isolated(QStringLiteral("Den")), DeviceKind::pc);
    // The two kinds differ on purpose: the device says laptop, the identity says macPro, and the
    // identity has to win.
    QTest::newRow("this computer, identity known")
        << std::optional<StatusDevice>{thisComputer(DeviceKind::laptop)}
        << std::optional<ThisMacIdentity>{studio}
        << Member::thisMac(QStringLiteral("Studio"), DeviceKind::macPro);
    // With no identity the device's own kind, laptop, is all there is, and the member is no longer
    // marked as this computer.
    QTest::newRow("this computer, identity unknown")
        << std::optional<StatusDevice>{thisComputer(DeviceKind::laptop)} << std::optional<ThisMacIdentity>{}
        << Member::other(t("status.device.thisMac"), DeviceKind::laptop);
}

void DeviceRowsTest::memberOfDevice()
{
    QFETCH(std::optional<StatusDevice>, device);
    QFETCH(std::optional<ThisMacIdentity>, identity);
    QFETCH(Member, expected);
    const Member m = StatusDeviceRows::member(device, identity);
    QCOMPARE(m.kind, expected.kind);
    QCOMPARE(m.name, expected.name);
    if (device)
        QCOMPARE(m.deviceKind, expected.deviceKind);
}

// flowTooltip() gets no identity, so a nameless device can only be given the generic text. An
// absent end still fills its line with a dash instead of dropping it.
void DeviceRowsTest::flowTooltipNames_data()
{
    QTest::addColumn<std::optional<StatusDevice>>("source");
    QTest::addColumn<std::optional<StatusDevice>>("target");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both absent") << std::optional<StatusDevice>{} << std::optional<StatusDevice>{}
                                 << flow(dash, dash);
    QTest::newRow("this computer to a named one")
        << std::optional<StatusDevice>{thisComputer()}
        << std::optional<StatusDevice>{named("Den", DeviceKind::pc)}
        << flow(t("status.device.thisMac"), apptest::isolated(QStringLiteral("Den")));
    QTest::newRow("named to absent") << std::optional<StatusDevice>{named("Attic", DeviceKind::desktop)}
                                     << std::optional<StatusDevice>{}
                                     << flow(apptest::isolated(QStringLiteral("Attic")), dash);
}

void DeviceRowsTest::flowTooltipNames()
{
    QFETCH(std::optional<StatusDevice>, source);
    QFETCH(std::optional<StatusDevice>, target);
    QFETCH(QString, expected);
    QCOMPARE(StatusDeviceRows::flowTooltip(source, target), expected);
}

void DeviceRowsTest::kindSymbols_data()
{
    QTest::addColumn<std::optional<DeviceKind>>("kind");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("mini") << std::optional<DeviceKind>{DeviceKind::macMini} << QStringLiteral("macmini");
    QTest::newRow("studio") << std::optional<DeviceKind>{DeviceKind::macStudio}
                            << QStringLiteral("macstudio");
    QTest::newRow("pro") << std::optional<DeviceKind>{DeviceKind::macPro} << QStringLiteral("macpro.gen3");
    QTest::newRow("pc") << std::optional<DeviceKind>{DeviceKind::pc} << QStringLiteral("pc");
    QTest::newRow("desktop") << std::optional<DeviceKind>{DeviceKind::desktop}
                             << QStringLiteral("desktopcomputer");
    QTest::newRow("laptop") << std::optional<DeviceKind>{DeviceKind::laptop}
                            << QStringLiteral("laptopcomputer");
    // A kind that isn't recognised and a missing kind share the laptop symbol, so a row without a
    // symbol of its own still has an icon.
    QTest::newRow("unknown kind") << std::optional<DeviceKind>{DeviceKind::other}
                                  << QStringLiteral("laptopcomputer");
    QTest::newRow("absent") << std::optional<DeviceKind>{} << QStringLiteral("laptopcomputer");
}

void DeviceRowsTest::kindSymbols()
{
    QFETCH(std::optional<DeviceKind>, kind);
    QFETCH(QString, symbol);
    QCOMPARE(StatusDeviceRows::kindSymbol(kind), symbol);
    // The comparison alone would pass if the code and this table shared a misspelt name, so the
    // symbol is also looked up.
    QVERIFY2(Symbol::exists(symbol), qPrintable(symbol));
}

// The spoken text is built as "role: name, tag". The role and its colon drop out when the role is
// empty, and the tag is added only for this computer, which gives "Focus: Studio, " plus the tag
// at the fullest. Neither symbol nor kind is part of it.
void DeviceRowsTest::accessibilityText_data()
{
    QTest::addColumn<Content>("content");
    QTest::addColumn<QString>("expected");
    const QString tag = t("status.card.thisMacTag");
    QTest::newRow("this computer, no role")
        << Content{Member::thisMac(QStringLiteral("Studio"), DeviceKind::macStudio), {}, {}, {}}
        << QStringLiteral("Studio, ") + tag;
    QTest::newRow("other with role") << Content{Member::other(QStringLiteral("Den"), DeviceKind::pc),
                                                QStringLiteral("keyboard"),
                                                {},
                                                QStringLiteral("Input")}
                                     << QStringLiteral("Input: Den");
    QTest::newRow("this computer with role")
        << Content{Member::thisMac(QStringLiteral("Studio"), std::nullopt), {}, {}, QStringLiteral("Focus")}
        << QStringLiteral("Focus: Studio, ") + tag;
    QTest::newRow("other, no role") << Content{Member::other(dash, std::nullopt), {}, {}, {}} << dash;
}

void DeviceRowsTest::accessibilityText()
{
    QFETCH(Content, content);
    QFETCH(QString, expected);
    QCOMPARE(DeviceRow::accessibilityText(content), expected);
    // The widget has to announce the same string that the function returns, so both are held
    // against one expected value.
    DeviceRow row(content);
    QCOMPARE(row.accessibleName(), expected);
}

void DeviceRowsTest::rowWidget_data()
{
    QTest::addColumn<Content>("content");
    QTest::addColumn<bool>("hasTag");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("this computer")
        << Content{Member::thisMac(QStringLiteral("Studio"), DeviceKind::macStudio), {}, {}, {}} << true
        << QStringLiteral("macstudio") << QString();
    // A kind of other falls back to the laptop symbol in the widget too, because the content
    // brings no symbol to use instead.
    QTest::newRow("this computer with unknown kind")
        << Content{Member::thisMac(QStringLiteral("Studio"), DeviceKind::other), {}, {}, {}} << true
        << QStringLiteral("laptopcomputer") << QString();
    // The kind alone would give the icon "pc"; the content's "keyboard" takes its place. An
    // "other" member also has no tag.
    QTest::newRow("flow row: its symbol replaces the kind's")
        << Content{Member::other(apptest::isolated(QStringLiteral("Den")), DeviceKind::pc),
                   QStringLiteral("keyboard"), QStringLiteral("tip"), QStringLiteral("Input")}
        << false << QStringLiteral("keyboard") << QStringLiteral("tip");
}

void DeviceRowsTest::rowWidget()
{
    QFETCH(Content, content);
    QFETCH(bool, hasTag);
    QFETCH(QString, icon);
    QFETCH(QString, tooltip);
    DeviceRow row(content);
    QCOMPARE(row.iconSymbol(), icon);
    QCOMPARE(row.toolTip(), tooltip);
    // The label is found by its object name, and findChild returns null when there is none. So a
    // row for another device must not create the tag at all; a hidden one would still be found.
    auto* tag = row.findChild<QLabel*>(QStringLiteral("deviceRowTag"));
    QCOMPARE(tag != nullptr, hasTag);
    if (tag)
        QCOMPARE(tag->text(), t("status.card.thisMacTag"));
    auto* name = row.findChild<QLabel*>(QStringLiteral("deviceRowName"));
    QVERIFY(name);
    QCOMPARE(name->text(), content.member.name);
    // This computer's name in the primary colour, others in the fainter secondary one.
    const QColor c = name->palette().color(QPalette::WindowText);
    // Opacity tells the two colours apart: 255 for this computer, less for others. Comparing the
    // two conditions fails both when this computer's name is faint and when another's is solid.
    QCOMPARE(c.alpha() == 255, content.member.kind == Member::Kind::thisMac);
}

void DeviceRowsTest::longNameWraps()
{
    const QString longName = QStringLiteral("The computer in the far corner of the upstairs study room");
    DeviceRow row(Content{Member::thisMac(longName, DeviceKind::laptop), {}, {}, {}});
    // The width is fixed at 170 to force wrapping. heightForWidth() gives -1 for a widget whose
    // height doesn't depend on its width, and then the size hint's height is used.
    row.resize(170, row.heightForWidth(170) > 0 ? row.heightForWidth(170) : row.sizeHint().height());
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    auto* name = row.findChild<QLabel*>(QStringLiteral("deviceRowName"));
    QVERIFY(name);
    // Nothing is cut: the label takes several lines instead.
    QCOMPARE(name->text(), longName);
    // With a line spacing of 16 the label must reach 32, which means at least two lines. The check
    // is retried because the layout may settle only after the row is shown.
    QTRY_VERIFY(name->height() >= 2 * name->fontMetrics().lineSpacing());
}

QTEST_MAIN(DeviceRowsTest)
#include "tst_devicerows.moc"
