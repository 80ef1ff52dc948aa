// The simulated node's side of glimmet customisation: what each command changes and what it
// refuses without changing anything.
#include "GlimmetCatalogues.h"
#include "kit/Link/CommandNames.h"
#include "kit/Link/JsonCodec.h"
#include "kit/Glimmets/PaletteEdit.h"
#include "node/SimState.h"

#include <QJsonArray>
#include <QTest>

using namespace kit;
using namespace node;

namespace {

// Puts the glimmet's id beside the encoded fields of the edit. The default is the glimmet most
// rows work on; the row for an unknown glimmet passes another id.
protocol::Command editing(const PaletteEdit& edit, const QString& glimmet = QStringLiteral("spiral"))
{
    QJsonObject args = encode(edit);
    args.insert(QStringLiteral("id"), glimmet);
    return {protocol::commands::editGlimmetPalette, args};
}

// Takes the colours as raw JSON, so rows can also send malformed ones, such as a colour with two
// numbers.
protocol::Command colors(const QString& palette, QJsonObject colors)
{
    return {protocol::commands::setGlimmetPaletteColors,
            {{QStringLiteral("id"), QStringLiteral("spiral")},
             {QStringLiteral("palette"), palette},
             {QStringLiteral("colors"), colors}}};
}

// Does not check the range, which lets a row send 256.
QJsonArray rgb(int r, int g, int b) { return {r, g, b}; }

// The palettes as one line: name, then b (shipped), e (edited), * (selected), + (in rotation).
QString summary(const QList<PaletteState>& palettes)
{
    // The flags are added in the fixed order b, e, *, +, and expected strings must follow it: a
    // shipped, edited, selected palette in rotation reads "be*+". The order of the palettes is
    // part of the result too.
    QStringList parts;
    for (const PaletteState& p : palettes) {
        QString flags;
        if (p.builtIn)
            flags += QLatin1Char('b');
        if (p.edited)
            flags += QLatin1Char('e');
        if (p.selected)
            flags += QLatin1Char('*');
        if (p.inRotation)
            flags += QLatin1Char('+');
        parts << p.name + QLatin1Char(':') + flags;
    }
    return parts.join(QLatin1Char(' '));
}

// The palettes of testing::customisedGlimmet() before any command. Sunset is the one custom
// palette and is selected; Spiral 3 is the only one out of rotation.
const QString start = QStringLiteral("Spiral 1:be+ Spiral 2:b+ Spiral 3:b Sunset:*+");

}  // namespace

// The table in commands_data() gives each command a fresh state and one expected outcome. The
// other two tests send several commands to one state, because what they check depends on the
// earlier ones: the edited mark coming and going, and declared palettes turning into saved ones.
class TestSimGlimmetCustomisation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commands_data();
    void commands();
    void colourChangesMarkAShippedPaletteEdited();
    void declaredPalettesAreKeptOnceChanged();
};

// Each row holds a command, its refusal code and the settings expected afterwards. For a refused
// row commands() compares the whole glimmet with its earlier value and does not read the last
// three columns.
void TestSimGlimmetCustomisation::commands_data()
{
    QTest::addColumn<protocol::Command>("command");
    QTest::addColumn<QString>("refusal");  // empty: carried out
    QTest::addColumn<QString>("palettes");
    QTest::addColumn<bool>("random");
    QTest::addColumn<QString>("style");  // the saved values as "id=value", in id order

    const QString style = protocol::commands::setGlimmetStyle;
    const QString resetStyle = protocol::commands::resetGlimmetStyle;
    // The id alone is the full argument list of a style reset, and the base that withArgs extends.
    const QJsonObject spiral{{QStringLiteral("id"), QStringLiteral("spiral")}};
    // Works on a copy, so the fields added for one row do not leak into the next.
    const auto withArgs = [&](std::initializer_list<QPair<QString, QJsonValue>> more) {
        QJsonObject o = spiral;
        for (const auto& [k, v] : more)
            o.insert(k, v);
        return o;
    };
    // The style values the glimmet starts with, expected wherever a command leaves the style
    // alone.
    const QString saved = QStringLiteral("size=60");

    // Setting one slider keeps the others: spin is added next to the saved size.
    QTest::newRow("style value") << protocol::Command{style, withArgs({{"slider", "spin"}, {"value", 2.5}})}
                                 << QString() << start << true << QStringLiteral("size=60 spin=2.5");
    // A number out of range is brought to the nearest limit, not refused: 500 is saved as 90.
    QTest::newRow("style value kept in range")
        << protocol::Command{style, withArgs({{"slider", "size"}, {"value", 500}})} << QString() << start
        << true << QStringLiteral("size=90");
    QTest::newRow("style of an unknown slider")
        << protocol::Command{style, withArgs({{"slider", "glow"}, {"value", 1}})}
        << QStringLiteral("bad_request") << start << true << saved;
    QTest::newRow("style without a number")
        << protocol::Command{style, withArgs({{"slider", "size"}, {"value", "big"}})}
        << QStringLiteral("bad_request") << start << true << saved;
    QTest::newRow("style of an unknown glimmet")
        << protocol::Command{style, QJsonObject{{"id", "nova"}, {"slider", "size"}, {"value", 1}}}
        << QStringLiteral("bad_request") << start << true << saved;
    // A reset drops the saved values altogether, so size is gone from the list and not listed with
    // a default.
    QTest::newRow("reset style") << protocol::Command{resetStyle, spiral} << QString() << start << true
                                 << QString();

    // Selecting and being in rotation are independent: Spiral 3 gets the * but no +, and Sunset
    // loses only its *.
    QTest::newRow("use") << editing(PaletteEdit::use(QStringLiteral("Spiral 3"))) << QString()
                         << QStringLiteral("Spiral 1:be+ Spiral 2:b+ Spiral 3:b* Sunset:+") << true << saved;
    // The request is well formed and only the palette is missing, hence a code of its own and not
    // bad_request.
    QTest::newRow("use an unknown palette") << editing(PaletteEdit::use(QStringLiteral("Dusk")))
                                            << QStringLiteral("no_such_palette") << start << true << saved;
    QTest::newRow("random off") << editing(PaletteEdit::setRandom(false)) << QString() << start << false
                                << saved;
    QTest::newRow("into rotation") << editing(PaletteEdit::setInRotation(QStringLiteral("Spiral 3"), true))
                                   << QString()
                                   << QStringLiteral("Spiral 1:be+ Spiral 2:b+ Spiral 3:b+ Sunset:*+") << true
                                   << saved;
    // The selected palette may leave the rotation and stays selected.
    QTest::newRow("out of rotation") << editing(PaletteEdit::setInRotation(QStringLiteral("Sunset"), false))
                                     << QString()
                                     << QStringLiteral("Spiral 1:be+ Spiral 2:b+ Spiral 3:b Sunset:*") << true
                                     << saved;
    // A new palette goes to the end of the list and into rotation, but is not selected. Naming
    // only some of the slots is allowed.
    QTest::newRow("add") << editing(
        PaletteEdit::add(QStringLiteral("Dusk"), {{QStringLiteral("core"), RGB8{1, 2, 3}}}))
                         << QString() << start + QStringLiteral(" Dusk:+") << true << saved;
    QTest::newRow("add a taken name") << editing(PaletteEdit::add(QStringLiteral("Sunset"), {}))
                                      << QStringLiteral("palette_name_taken") << start << true << saved;
    // A name of nothing but white space counts as empty; the rename row below checks the same with
    // a tab and a space.
    QTest::newRow("add an empty name") << editing(PaletteEdit::add(QStringLiteral(" "), {}))
                                       << QStringLiteral("bad_request") << start << true << saved;
    // A slot the glimmet does not have is refused, not ignored, so the palette is not added at
    // all.
    QTest::newRow("add a colour for no slot")
        << editing(PaletteEdit::add(QStringLiteral("Dusk"), {{QStringLiteral("rim"), RGB8{1, 2, 3}}}))
        << QStringLiteral("bad_request") << start << true << saved;
    // Only the edited mark goes; the place in the list and in the rotation stay.
    QTest::newRow("reset a shipped palette")
        << editing(PaletteEdit::reset(QStringLiteral("Spiral 1"))) << QString()
        << QStringLiteral("Spiral 1:b+ Spiral 2:b+ Spiral 3:b Sunset:*+") << true << saved;
    // A custom palette has no shipped colours to go back to.
    QTest::newRow("reset a custom palette")
        << editing(PaletteEdit::reset(QStringLiteral("Sunset"))) << QStringLiteral("palette_not_editable")
        << start << true << saved;
    // The palette keeps its position, selection and rotation under the new name.
    QTest::newRow("rename") << editing(PaletteEdit::rename(QStringLiteral("Sunset"), QStringLiteral("Dusk")))
                            << QString() << QStringLiteral("Spiral 1:be+ Spiral 2:b+ Spiral 3:b Dusk:*+")
                            << true << saved;
    QTest::newRow("rename to an empty name")
        << editing(PaletteEdit::rename(QStringLiteral("Sunset"), QStringLiteral("\t ")))
        << QStringLiteral("bad_request") << start << true << saved;
    // Names are unique across shipped and custom palettes alike.
    QTest::newRow("rename to a taken name")
        << editing(PaletteEdit::rename(QStringLiteral("Sunset"), QStringLiteral("Spiral 2")))
        << QStringLiteral("palette_name_taken") << start << true << saved;
    // The new name is free, so the refusal comes from the palette being shipped.
    QTest::newRow("rename a shipped palette")
        << editing(PaletteEdit::rename(QStringLiteral("Spiral 2"), QStringLiteral("Dusk")))
        << QStringLiteral("palette_not_editable") << start << true << saved;
    // Something must stay selected, so the * passes from the deleted Sunset to Spiral 1, the first
    // in the list.
    QTest::newRow("delete the selected palette")
        << editing(PaletteEdit::remove(QStringLiteral("Sunset"))) << QString()
        << QStringLiteral("Spiral 1:be*+ Spiral 2:b+ Spiral 3:b") << true << saved;
    QTest::newRow("delete a shipped palette")
        << editing(PaletteEdit::remove(QStringLiteral("Spiral 2"))) << QStringLiteral("palette_not_editable")
        << start << true << saved;
    // Sunset exists on the spiral glimmet, so the unknown glimmet id is what is refused.
    QTest::newRow("edit of an unknown glimmet")
        << editing(PaletteEdit::use(QStringLiteral("Sunset")), QStringLiteral("nova"))
        << QStringLiteral("bad_request") << start << true << saved;
    // Written as raw JSON and not through editing(). The palette exists, so the unknown kind is
    // the cause of the refusal.
    QTest::newRow("edit of an unknown kind")
        << protocol::Command{protocol::commands::editGlimmetPalette,
                             withArgs({{"edit", "paint"}, {"palette", "Sunset"}})}
        << QStringLiteral("bad_request") << start << true << saved;
    QTest::newRow("colours of an unknown palette")
        << colors(QStringLiteral("Dusk"), {{QStringLiteral("core"), rgb(1, 2, 3)}})
        << QStringLiteral("no_such_palette") << start << true << saved;
    QTest::newRow("colours of an unknown slot")
        << colors(QStringLiteral("Sunset"), {{QStringLiteral("rim"), rgb(1, 2, 3)}})
        << QStringLiteral("bad_request") << start << true << saved;
    QTest::newRow("colours of two bytes")
        << colors(QStringLiteral("Sunset"), {{QStringLiteral("core"), QJsonArray{1, 2}}})
        << QStringLiteral("bad_request") << start << true << saved;
    // 256 is one past the largest byte. Colours are refused when out of range, unlike slider
    // values, which are brought back into it.
    QTest::newRow("colours beyond a byte")
        << colors(QStringLiteral("Sunset"), {{QStringLiteral("core"), rgb(1, 2, 256)}})
        << QStringLiteral("bad_request") << start << true << saved;
}

// Builds the state from one customised glimmet, applies the row's command and compares. The
// glimmet from before is kept apart from the state, so a refusal can be checked against all of it.
void TestSimGlimmetCustomisation::commands()
{
    QFETCH(protocol::Command, command);
    QFETCH(QString, refusal);
    QFETCH(QString, palettes);
    QFETCH(bool, random);
    QFETCH(QString, style);
    const GlimmetCatalogueState before = testing::readyCatalogue({testing::customisedGlimmet()});
    const Instant now = MonotonicClock::now();
    SimState state(testing::cataloguePush(before), now);
    // Read after construction, so only the command itself can account for a difference.
    const quint64 revision = state.revision();
    const auto failure = state.apply(command, now);
    QCOMPARE(failure ? failure->code : QString(), refusal);
    const CatalogueGlimmet& after = state.slices().catalogue->glimmets.first();
    if (!refusal.isEmpty()) {
        QCOMPARE(state.revision(), revision);
        QCOMPARE(after, before.glimmets.first());
        return;
    }
    // Asks only that the revision moved, not by how much.
    QVERIFY(state.revision() != revision);
    QCOMPARE(summary(*after.settings.palettes), palettes);
    QCOMPARE(after.settings.random, random);
    QStringList values;
    // Builds the "id=value" text of the style column. QString::number writes 60 and 2.5 without
    // trailing zeros, so the rows do the same.
    for (auto it = after.settings.styleValues.cbegin(); it != after.settings.styleValues.cend(); ++it)
        values << it.key() + QLatin1Char('=') + QString::number(it.value());
    QCOMPARE(values.join(QLatin1Char(' ')), style);
}

// The edited mark follows from comparing the colours with the shipped ones, not from the fact that
// a command was sent.
void TestSimGlimmetCustomisation::colourChangesMarkAShippedPaletteEdited()
{
    const Instant now = MonotonicClock::now();
    SimState state(testing::cataloguePush(testing::readyCatalogue({testing::customisedGlimmet()})), now);
    // Looks the palette up anew at each call, so it shows the state after the latest command. An
    // unknown name gives a default palette.
    const auto palette = [&](const QString& name) {
        for (const PaletteState& p : *state.slices().catalogue->glimmets.first().settings.palettes)
            if (p.name == name)
                return p;
        return PaletteState{};
    };
    // Sends halo alone; the checks below show that it changes and that core keeps its 120,0,0.
    QVERIFY(!state.apply(colors(QStringLiteral("Spiral 2"), {{QStringLiteral("halo"), rgb(9, 9, 9)}}), now));
    QVERIFY(palette(QStringLiteral("Spiral 2")).edited);
    QCOMPARE(palette(QStringLiteral("Spiral 2")).colors.value(QStringLiteral("halo")), (RGB8{9, 9, 9}));
    QCOMPARE(palette(QStringLiteral("Spiral 2")).colors.value(QStringLiteral("core")), (RGB8{120, 0, 0}));
    // Picking the shipped colour back makes it as shipped again.
    QVERIFY(
        !state.apply(colors(QStringLiteral("Spiral 2"), {{QStringLiteral("halo"), rgb(0, 0, 120)}}), now));
    QVERIFY(!palette(QStringLiteral("Spiral 2")).edited);
    // A custom palette is never "edited".
    QVERIFY(!state.apply(colors(QStringLiteral("Sunset"), {{QStringLiteral("core"), rgb(1, 1, 1)}}), now));
    QVERIFY(!palette(QStringLiteral("Sunset")).edited);
    // An added palette has a colour for every slot.
    QVERIFY(!state.apply(
        editing(PaletteEdit::add(QStringLiteral("Dusk"), {{QStringLiteral("edge"), RGB8{1, 2, 3}}})), now));
    // Only edge was given; core and halo were filled in with white.
    QCOMPARE(palette(QStringLiteral("Dusk")).colors,
             (SlotColors{{QStringLiteral("core"), RGB8{255, 255, 255}},
                         {QStringLiteral("edge"), RGB8{1, 2, 3}},
                         {QStringLiteral("halo"), RGB8{255, 255, 255}}}));
}

void TestSimGlimmetCustomisation::declaredPalettesAreKeptOnceChanged()
{
    // A glimmet without settings shows its declared palettes; the first change keeps them all.
    CatalogueGlimmet plain = testing::customisedGlimmet();
    // Dropping the settings also drops the custom palette Sunset, which leaves the three declared
    // ones.
    plain.settings = {};
    const Instant now = MonotonicClock::now();
    SimState state(testing::cataloguePush(testing::readyCatalogue({plain})), now);
    QVERIFY(!state.apply(editing(PaletteEdit::setRandom(true)), now));
    // Setting random on does not touch the palettes, so none are saved yet.
    QVERIFY(!state.slices().catalogue->glimmets.first().settings.palettes);
    QVERIFY(!state.apply(editing(PaletteEdit::use(QStringLiteral("Spiral 2"))), now));
    // The use command saved all three palettes, not just the chosen one. They start unedited and
    // in rotation, and Spiral 2 is selected.
    QCOMPARE(summary(*state.slices().catalogue->glimmets.first().settings.palettes),
             QStringLiteral("Spiral 1:b+ Spiral 2:b*+ Spiral 3:b+"));
    // The last palette in rotation stays in it.
    for (const QString& name : {QStringLiteral("Spiral 1"), QStringLiteral("Spiral 2")})
        QVERIFY(!state.apply(editing(PaletteEdit::setInRotation(name, false)), now));
    // The loop took Spiral 1 and Spiral 2 out, so Spiral 3 is the last one left and taking it out
    // would empty the rotation.
    const auto refused =
        state.apply(editing(PaletteEdit::setInRotation(QStringLiteral("Spiral 3"), false)), now);
    QVERIFY(refused);
    QCOMPARE(refused->code, QStringLiteral("last_in_rotation"));
    // The refusal left the list as it was. Spiral 2 is still selected although it is out of
    // rotation.
    QCOMPARE(summary(*state.slices().catalogue->glimmets.first().settings.palettes),
             QStringLiteral("Spiral 1:b Spiral 2:b* Spiral 3:b+"));
}

QTEST_GUILESS_MAIN(TestSimGlimmetCustomisation)
#include "tst_simglimmetcustomisation.moc"
