// The glimmet catalogue as the kit reads it, the picker's rules and the picker model's commands.
#include "FakePeer.h"
#include "GlimmetCatalogues.h"
#include "NodeSimProcess.h"
#include "ScenarioBuilder.h"
#include "ScopedEnvironment.h"
#include "TaskProbe.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Link/CommandNames.h"
#include "kit/Link/JsonCodec.h"
#include "kit/Link/NodeStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

using namespace kit;
using namespace kit::testing;
using namespace std::chrono_literals;

namespace {

// Checks how catalogue JSON is decoded, which glimmets and palettes a GlimmetPicker derives from
// it, and how a GlimmetPickerModel queues its commands to a node. The value tests build a
// GlimmetCatalogueState and question the picker directly. The link tests first get a FakePeer or a
// NodeSimProcess serving, name its socket in TREVALO_NODE_SOCKET, start a NodeStore, wait until it
// is connected and only then build the model on it. With FakePeer a test writes each reply by hand
// and so decides when a command ends; with the simulator a JSON scenario decides.
const ReconnectPolicy quickRetry{20ms, 2.0, 100ms};

// Uses the codec's own encoder, so a malformed row starts from exactly what the encoder writes and
// differs only in its edit.
QJsonObject catalogueJson(const GlimmetCatalogueState& c) { return json::encode(c).toObject(); }

// Spiral, the first of the two, is the chosen glimmet until a test changes it; the tests that
// expect a rejected push or a failed command to change nothing compare against that.
GlimmetCatalogueState twoGlimmets()
{
    return readyCatalogue({testGlimmet(QStringLiteral("spiral"), QStringLiteral("Spiral")),
                           testGlimmet(QStringLiteral("ripple"), QStringLiteral("Ripple"))});
}

// Returns a copy. An id the picker does not hold gives a default-constructed glimmet, not a
// failure at this point, so callers pass ids they put in the catalogue themselves.
PickerGlimmet pickerGlimmet(const GlimmetPicker& picker, const QString& id)
{
    for (const PickerGlimmet& g : picker.glimmets())
        if (g.id == id)
            return g;
    return {};
}

// Keeps the list's order, so comparing the result checks the order as well as the membership.
QStringList ids(const QList<PickerGlimmet>& list)
{
    QStringList out;
    for (const PickerGlimmet& g : list)
        out << g.id;
    return out;
}

}  // namespace

// Qt Test runs each private slot as a test and takes the rows for one from the slot of the same
// name ending in _data. There is no shared fixture: each link test declares peer or simulator,
// environment, store and model in that order, so they are destroyed in reverse and the store
// outlives the model that refers to it.
class TestGlimmetPicker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void catalogueRoundTrips();
    void malformedCatalogues_data();
    void malformedCatalogues();
    void malformedPushKeepsTheLastGoodPicker();
    void sections_data();
    void sections();
    void pool_data();
    void pool();
    void chosenGlimmetMissingHere();
    void stageLook_data();
    void stageLook();
    void commandsAreSentInCallOrder();
    void failureClearedByTheNextSuccess();
    void laterActionsOutliveAStuckCommand_data();
    void laterActionsOutliveAStuckCommand();
    void modelGoneWithCommandsInFlight();
    void reloadRunsUntilTheCatalogueHasLoaded();
};

void TestGlimmetPicker::catalogueRoundTrips()
{
    GlimmetCatalogueState c = twoGlimmets();
    // No glimmet here has the id "elsewhere"; a favourite without a glimmet is legal and has to
    // survive the trip.
    c.favourites = {QStringLiteral("ripple"), QStringLiteral("elsewhere")};
    c.mode = GlimmetChoiceMode::randomFavourite;
    // The last member is an empty optional, so the round trip also covers a value that is absent.
    c.newerBuiltins = {
        NewerBuiltin{QStringLiteral("n"), QStringLiteral("Nova"), QStringLiteral("2.0"), std::nullopt}};
    c.skipped = {SkippedGlimmet{QStringLiteral("s"), QStringLiteral("Smoke"), QStringLiteral("bad shader")}};
    const QJsonObject encoded = catalogueJson(c);
    // Pins the spelling on the wire. The round trip alone would still pass if encoder and decoder
    // agreed on a different one.
    QCOMPARE(encoded.value(QStringLiteral("mode")).toString(), QStringLiteral("random_favourite"));
    // The object is printed to bytes and parsed again, so the decoder reads what real JSON text
    // yields and not the encoder's own values. The path is the prefix under which decode errors
    // are reported.
    const auto decoded =
        json::decode<GlimmetCatalogueState>(QJsonDocument::fromJson(QJsonDocument(encoded).toJson()).object(),
                                            QStringLiteral("slices.catalogue"));
    QVERIFY(decoded == c);
}

// Each row breaks one thing in a good catalogue and names the path of the field the decoder has to
// blame for it.
void TestGlimmetPicker::malformedCatalogues_data()
{
    QTest::addColumn<QJsonObject>("catalogue");
    QTest::addColumn<QString>("field");
    const QJsonObject good = catalogueJson(twoGlimmets());
    // Edits a copy; good stays intact, so no row inherits the defect of an earlier one.
    const auto edited = [&](const std::function<void(QJsonObject&)>& edit) {
        QJsonObject o = good;
        edit(o);
        return o;
    };
    // QJsonArray::at and QJsonObject::value return copies, so a change to a nested object is lost
    // unless each level is written back: the glimmet into the list, then the list into the
    // catalogue. The rows below do the same for palettes and sliders inside a glimmet.
    const auto editGlimmet = [&](int index, const std::function<void(QJsonObject&)>& edit) {
        return edited([&](QJsonObject& o) {
            QJsonArray list = o.value(QStringLiteral("glimmets")).toArray();
            QJsonObject g = list.at(index).toObject();
            edit(g);
            list[index] = g;
            o.insert(QStringLiteral("glimmets"), list);
        });
    };
    const QString root = QStringLiteral("slices.catalogue");
    // This is the spelling of the C++ enumerator. On the wire the mode is "random_favourite", so
    // the enumerator's name has to be refused.
    QTest::newRow("unknown mode") << edited([](QJsonObject& o) {
        o.insert(QStringLiteral("mode"), QStringLiteral("randomFavourite"));
    }) << root + QStringLiteral(".mode");
    QTest::newRow("unknown status") << edited([](QJsonObject& o) {
        o.insert(QStringLiteral("status"), QStringLiteral("busy"));
    }) << root + QStringLiteral(".status");
    QTest::newRow("missing chosen id") << edited([](QJsonObject& o) { o.remove(QStringLiteral("chosenID")); })
                                       << root + QStringLiteral(".chosenID");
    // Glimmet 1 takes the id of glimmet 0. The later of the two is blamed, hence index 1.
    QTest::newRow("duplicate glimmet id")
        << editGlimmet(1, [](QJsonObject& g) { g.insert(QStringLiteral("id"), QStringLiteral("spiral")); })
        << root + QStringLiteral(".glimmets[1].id");
    QTest::newRow("glimmet without name")
        << editGlimmet(0, [](QJsonObject& g) { g.remove(QStringLiteral("name")); })
        << root + QStringLiteral(".glimmets[0].name");
    QTest::newRow("empty glimmet id")
        << editGlimmet(0, [](QJsonObject& g) { g.insert(QStringLiteral("id"), QString()); })
        << root + QStringLiteral(".glimmets[0].id");
    // As with glimmet ids, the repeat is blamed and not the first occurrence: index 1 of two equal
    // entries.
    QTest::newRow("duplicate favourite") << edited([](QJsonObject& o) {
        o.insert(QStringLiteral("favourites"), QJsonArray{QStringLiteral("a"), QStringLiteral("a")});
    }) << root + QStringLiteral(".favourites[1]");
    // The test glimmet declares two slots, at 0 and 1. The copy of slot 0 lands at index 2, and
    // its key is what repeats.
    QTest::newRow("duplicate slot key") << editGlimmet(0, [](QJsonObject& g) {
        QJsonArray slotList = g.value(QStringLiteral("slots")).toArray();
        slotList.append(slotList.at(0));
        g.insert(QStringLiteral("slots"), slotList);
    }) << root + QStringLiteral(".glimmets[0].slots[2].key");
    // The colour itself is well formed; only its key matches no declared slot. Colours are keyed
    // by slot, so the path ends in the key and not in an index.
    QTest::newRow("colour of an unknown slot") << editGlimmet(0, [](QJsonObject& g) {
        QJsonArray palettes = g.value(QStringLiteral("palettes")).toArray();
        QJsonObject p = palettes.at(0).toObject();
        QJsonObject colors = p.value(QStringLiteral("colors")).toObject();
        colors.insert(QStringLiteral("rim"), QJsonArray{1, 2, 3});
        p.insert(QStringLiteral("colors"), colors);
        palettes[0] = p;
        g.insert(QStringLiteral("palettes"), palettes);
    }) << root + QStringLiteral(".glimmets[0].palettes[0].colors.rim");
    // A wrong number of components is the fault of the colour as a whole, so the path stops at the
    // slot and names no component.
    QTest::newRow("colour of two bytes") << editGlimmet(0, [](QJsonObject& g) {
        QJsonArray palettes = g.value(QStringLiteral("palettes")).toArray();
        QJsonObject p = palettes.at(0).toObject();
        p.insert(QStringLiteral("colors"), QJsonObject{{QStringLiteral("core"), QJsonArray{1, 2}}});
        palettes[0] = p;
        g.insert(QStringLiteral("palettes"), palettes);
    }) << root + QStringLiteral(".glimmets[0].palettes[0].colors.core");
    // Here the length is right and one component is out of range: 256 is the first value past a
    // byte. The path therefore goes one step deeper, to component 2.
    QTest::newRow("colour byte past 255") << editGlimmet(0, [](QJsonObject& g) {
        QJsonArray palettes = g.value(QStringLiteral("palettes")).toArray();
        QJsonObject p = palettes.at(0).toObject();
        p.insert(QStringLiteral("colors"), QJsonObject{{QStringLiteral("core"), QJsonArray{1, 2, 256}}});
        palettes[0] = p;
        g.insert(QStringLiteral("palettes"), palettes);
    }) << root + QStringLiteral(".glimmets[0].palettes[0].colors.core[2]");
    // Only max is changed, to a value under the slider's min, and max is the one of the pair that
    // is blamed.
    QTest::newRow("slider max below min") << editGlimmet(0, [](QJsonObject& g) {
        QJsonArray sliders = g.value(QStringLiteral("sliders")).toArray();
        QJsonObject s = sliders.at(0).toObject();
        s.insert(QStringLiteral("max"), -1);
        sliders[0] = s;
        g.insert(QStringLiteral("sliders"), sliders);
    }) << root + QStringLiteral(".glimmets[0].sliders[0].max");
}

void TestGlimmetPicker::malformedCatalogues()
{
    QFETCH(QJsonObject, catalogue);
    QFETCH(QString, field);
    // Compares the whole path, so a catalogue refused for some other reason than the row's defect
    // fails the test too.
    QCOMPARE(catalogueDecodeFailure(catalogue, QStringLiteral("slices.catalogue")), field);
}

void TestGlimmetPicker::malformedPushKeepsTheLastGoodPicker()
{
    FakePeer peer;
    QVERIFY(peer.listen());
    peer.setGreeting(FakePeer::helloLine() + FakePeer::stateLine(cataloguePush(twoGlimmets())));
    ScopedEnvironment socket("TREVALO_NODE_SOCKET", peer.socketPath().toUtf8());
    NodeStore store(quickRetry);
    store.start();
    QTRY_COMPARE(store.link(), NodeLink::connected);
    GlimmetPickerModel model(store, 250ms);
    QCOMPARE(model.picker().glimmets().size(), 2);
    // A copy taken before the bad push, to compare the complete picker afterwards and not just its
    // size.
    const GlimmetPicker good = model.picker();

    // The next greeting would be good again; the first push after it breaks the mode.
    QJsonObject bad = QJsonDocument::fromJson(FakePeer::stateLine(cataloguePush(twoGlimmets()))).object();
    QJsonObject slices = bad.value(QStringLiteral("slices")).toObject();
    QJsonObject catalogue = slices.value(QStringLiteral("catalogue")).toObject();
    catalogue.insert(QStringLiteral("mode"), QStringLiteral("sometimes"));
    // A valid change in the same push as the broken mode. If the store applied the fields one by
    // one, ripple would show up as chosen; the push has to be dropped as a whole.
    catalogue.insert(QStringLiteral("chosenID"), QStringLiteral("ripple"));
    slices.insert(QStringLiteral("catalogue"), catalogue);
    bad.insert(QStringLiteral("slices"), slices);
    // Counted before the send, because the store may drop the link and be connected again between
    // two polls of the wait below. The link would then look untouched, and only the higher count
    // shows that the bad push was noticed.
    const int connections = peer.connectionCount();
    // Compact output holds no line breaks; the default indented form would split the message over
    // several lines. The appended newline ends it.
    peer.send(QJsonDocument(bad).toJson(QJsonDocument::Compact) + '\n');
    QTRY_VERIFY(store.link() != NodeLink::connected || peer.connectionCount() > connections);
    model.settle();
    QVERIFY(model.picker() == good);
    QCOMPARE(model.picker().chosenID(), QStringLiteral("spiral"));
}

// The rows share one catalogue, built in the test: a Spiral, b Ripple, c Éclat, d Flame, e Comet,
// with d and b as favourites.
void TestGlimmetPicker::sections_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("favourites");
    QTest::addColumn<QStringList>("others");
    // The favourites were given as d, b, elsewhere. The section lists b, d: it follows the
    // catalogue's order, and an id without a glimmet drops out.
    QTest::newRow("empty search") << QString() << QStringList{QStringLiteral("b"), QStringLiteral("d")}
                                  << QStringList{QStringLiteral("a"), QStringLiteral("c"),
                                                 QStringLiteral("e")};
    QTest::newRow("case") << QStringLiteral("FLAME") << QStringList{QStringLiteral("d")} << QStringList{};
    // Accents are ignored on both sides: plain "eclat" finds Éclat, and in the next row accented
    // capitals find it as well.
    QTest::newRow("accents in the name")
        << QStringLiteral("eclat") << QStringList{} << QStringList{QStringLiteral("c")};
    QTest::newRow("accents in the search")
        << QStringLiteral("ÉCLÀT") << QStringList{} << QStringList{QStringLiteral("c")};
    // The outer spaces are trimmed before matching, which leaves "rip" and finds Ripple.
    QTest::newRow("spaces around") << QStringLiteral("  rip ") << QStringList{QStringLiteral("b")}
                                   << QStringList{};
    // Matches anywhere in the name, not just at its start: "ame" is the end of Flame.
    QTest::newRow("inside a word") << QStringLiteral("ame") << QStringList{QStringLiteral("d")}
                                   << QStringList{};
    QTest::newRow("no match") << QStringLiteral("zzz") << QStringList{} << QStringList{};
    // Trimmed to nothing, so it has to behave like the empty search and list everything, not look
    // for a name with three spaces.
    QTest::newRow("only spaces") << QStringLiteral("   ")
                                 << QStringList{QStringLiteral("b"), QStringLiteral("d")}
                                 << QStringList{QStringLiteral("a"), QStringLiteral("c"),
                                                QStringLiteral("e")};
}

void TestGlimmetPicker::sections()
{
    QFETCH(QString, search);
    QFETCH(QStringList, favourites);
    QFETCH(QStringList, others);
    const GlimmetPicker picker(
        readyCatalogue({testGlimmet(QStringLiteral("a"), QStringLiteral("Spiral")),
                        testGlimmet(QStringLiteral("b"), QStringLiteral("Ripple")),
                        testGlimmet(QStringLiteral("c"), QStringLiteral("Éclat")),
                        testGlimmet(QStringLiteral("d"), QStringLiteral("Flame")),
                        testGlimmet(QStringLiteral("e"), QStringLiteral("Comet"))},
                       {QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("elsewhere")}));
    const GlimmetSections s = picker.sections(search);
    QCOMPARE(ids(s.favourites), favourites);
    QCOMPARE(ids(s.others), others);
    // The flag on a glimmet has to agree with the section it was put in.
    for (const PickerGlimmet& g : s.favourites)
        QVERIFY(g.isFavourite);
}

// The pool column lists which of a, b and gone are in the pool; the empty column says whether the
// picker reports the pool as empty.
void TestGlimmetPicker::pool_data()
{
    QTest::addColumn<GlimmetCatalogueStatus>("status");
    QTest::addColumn<GlimmetChoiceMode>("mode");
    QTest::addColumn<QStringList>("favourites");
    QTest::addColumn<QStringList>("pool");
    QTest::addColumn<bool>("empty");
    const auto ready = GlimmetCatalogueStatus::ready;
    // b is a favourite, yet with this mode the favourites play no part and only the chosen
    // glimmet, a, is in the pool.
    QTest::newRow("same: the chosen one")
        << ready << GlimmetChoiceMode::same << QStringList{QStringLiteral("b")}
        << QStringList{QStringLiteral("a")} << false;
    QTest::newRow("random favourite")
        << ready << GlimmetChoiceMode::randomFavourite << QStringList{QStringLiteral("b")}
        << QStringList{QStringLiteral("b")} << false;
    // There is a favourite, but no glimmet for it here, so nothing can be drawn and the pool
    // counts as empty.
    QTest::newRow("random favourite, favourites elsewhere only")
        << ready << GlimmetChoiceMode::randomFavourite << QStringList{QStringLiteral("gone")} << QStringList{}
        << true;
    QTest::newRow("random all") << ready << GlimmetChoiceMode::randomAll << QStringList{}
                                << QStringList{QStringLiteral("a"), QStringLiteral("b")} << false;
    // With the status ready, this mode without favourites would leave nothing to draw. While the
    // catalogue is loading that is not reported, as the glimmets are yet to come.
    QTest::newRow("loading warns of nothing")
        << GlimmetCatalogueStatus::loading << GlimmetChoiceMode::randomFavourite << QStringList{}
        << QStringList{} << false;
}

void TestGlimmetPicker::pool()
{
    QFETCH(GlimmetCatalogueStatus, status);
    QFETCH(GlimmetChoiceMode, mode);
    QFETCH(QStringList, favourites);
    QFETCH(QStringList, pool);
    QFETCH(bool, empty);
    GlimmetCatalogueState c = readyCatalogue({testGlimmet(QStringLiteral("a"), QStringLiteral("A")),
                                              testGlimmet(QStringLiteral("b"), QStringLiteral("B"))},
                                             favourites);
    c.status = status;
    c.mode = mode;
    const GlimmetPicker picker(c);
    QStringList inPool;
    // Asked in this fixed order, so the lists in the rows have to be in it too. The id gone has no
    // glimmet and must be refused even when it is a favourite.
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("gone")})
        if (picker.inPool(id))
            inPool << id;
    // Membership is compared for a ready catalogue only; the loading row checks just the empty
    // report.
    if (status == GlimmetCatalogueStatus::ready)
        QCOMPARE(inPool, pool);
    QCOMPARE(picker.poolIsEmpty(), empty);
}

void TestGlimmetPicker::chosenGlimmetMissingHere()
{
    GlimmetCatalogueState c = twoGlimmets();
    // The id stays readable through chosenID() although no glimmet carries it, while selected() is
    // empty. Code that uses selected() has to allow for that.
    c.chosenID = QStringLiteral("aurora");
    const GlimmetPicker picker(c);
    QVERIFY(!picker.selected());
    QCOMPARE(picker.chosenID(), QStringLiteral("aurora"));
    // A picker without a catalogue has no selection and counts as loading, not as failed or ready.
    QVERIFY(!GlimmetPicker().selected());
    QCOMPARE(GlimmetPicker().status(), GlimmetCatalogueStatus::loading);
}

void TestGlimmetPicker::stageLook_data()
{
    QTest::addColumn<bool>("random");
    QTest::addColumn<QStringList>("outOfRotation");  // empty and none selected: the node reports none
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("stage");  // the palettes the stage plays, in loop order
    // With neither column filled the glimmet keeps its settings without palette states, and the
    // first declared palette plays.
    QTest::newRow("rotation off, as shipped") << false << QStringList() << QString() << QStringList{"A 1"};
    QTest::newRow("rotation off, the second chosen") << false << QStringList() << "A 2" << QStringList{"A 2"};
    // Being out of rotation matters only while rotation is on. With it off the chosen palette
    // plays regardless.
    QTest::newRow("rotation off, the chosen one out of rotation")
        << false << QStringList{"A 3"} << "A 3" << QStringList{"A 3"};
    QTest::newRow("rotation on, as shipped")
        << true << QStringList() << QString() << QStringList{"A 1", "A 2", "A 3"};
    // The loop runs over A 1 and A 3 in declared order; that A 3 is selected does not make it the
    // start.
    QTest::newRow("rotation on, one out") << true << QStringList{"A 2"} << "A 3" << QStringList{"A 1", "A 3"};
    // With nothing left to rotate through, the stage falls back to the first palette, A 1, and not
    // to the selected A 2.
    QTest::newRow("rotation on, none in rotation")
        << true << QStringList{"A 1", "A 2", "A 3"} << "A 2" << QStringList{"A 1"};
}

void TestGlimmetPicker::stageLook()
{
    QFETCH(bool, random);
    QFETCH(QStringList, outOfRotation);
    QFETCH(QString, selected);
    QFETCH(QStringList, stage);
    // Three palettes, named after the glimmet: A 1, A 2 and A 3.
    CatalogueGlimmet a = testGlimmet(QStringLiteral("a"), QStringLiteral("A"), 3);
    a.settings.random = random;
    // States are added only if the row sets something. For the "as shipped" rows the list stays as
    // testGlimmet made it, which is the case of a node that reports none.
    if (!selected.isEmpty() || !outOfRotation.isEmpty()) {
        QList<PaletteState> states;
        for (const DeclaredPalette& d : a.declaration.palettes)
            states.append(PaletteState{d.name, d.colors, true, false, !outOfRotation.contains(d.name),
                                       d.name == selected});
        a.settings.palettes = states;
    }
    const GlimmetPicker picker(
        readyCatalogue({a, testGlimmet(QStringLiteral("none"), QStringLiteral("None"), 0)}));
    const PickerGlimmet g = pickerGlimmet(picker, QStringLiteral("a"));
    const GlimmetLook look = picker.look(g, PreviewPlace::stage);
    QCOMPARE(look.style.value(QStringLiteral("size")), 40.0);
    QCOMPARE(look.palettes.size(), stage.size());
    // Filled in the order of the expected names, so that index i means the same palette in stage,
    // in byName and in look.palettes.
    QList<PickerPalette> byName;
    for (const QString& name : stage)
        for (const PickerPalette& p : picker.palettes(g))
            if (p.name == name)
                byName.append(p);
    const qint64 n = stage.size();
    // Covers loops below zero as well. In C++ the remainder takes the sign of the dividend, so -1
    // % 3 is -1 and would index before the list; adding n and taking the remainder again gives 2,
    // the last palette. Each row expects at least one palette, so n is never 0.
    for (qint64 loop = -7; loop <= 7; ++loop) {
        // The same wrap the preview uses to pick the loop's palette from the look.
        const qsizetype index = qsizetype(((loop % n) + n) % n);
        // The picker offers two ways to the loop's palette: asking for it by loop, or indexing the
        // look. Both have to land on the same one for each loop, or the name and the drawn colours
        // would part.
        const auto palette = picker.stagePalette(g, loop);
        QVERIFY(palette);
        QCOMPARE(palette->name, stage.at(index));
        // The look stores colours by slot key, the palette by slot position: core is the first
        // slot and edge the second.
        QCOMPARE(look.palettes.at(index).value(QStringLiteral("core")), byName.at(index).colors.at(0));
        QCOMPARE(look.palettes.at(index).value(QStringLiteral("edge")), byName.at(index).colors.at(1));
    }
    // A card draws the selected palette alone, whatever the rotation.
    const GlimmetLook card = picker.look(g, PreviewPlace::card);
    QCOMPARE(card.palettes.size(), 1);
    // Without a selection the card uses the first palette, as the stage does with rotation off.
    const QString cardPalette = selected.isEmpty() ? QStringLiteral("A 1") : selected;
    for (const PickerPalette& p : picker.palettes(g))
        if (p.name == cardPalette)
            QCOMPARE(card.palettes.first().value(QStringLiteral("core")), p.colors.at(0));
    // A glimmet without palettes has to give an empty result; wrapping the loop by a count of 0
    // would be a division by zero.
    QVERIFY(!picker.stagePalette(pickerGlimmet(picker, QStringLiteral("none")), 0));
}

void TestGlimmetPicker::commandsAreSentInCallOrder()
{
    FakePeer peer;
    QVERIFY(peer.listen());
    peer.setGreeting(FakePeer::helloLine() + FakePeer::stateLine(cataloguePush(twoGlimmets())));
    ScopedEnvironment socket("TREVALO_NODE_SOCKET", peer.socketPath().toUtf8());
    NodeStore store(quickRetry);
    store.start();
    QTRY_COMPARE(store.link(), NodeLink::connected);
    GlimmetPickerModel model(store, 250ms);

    // All three are started before any reply exists, so what the peer receives shows the model's
    // queue at work and not the pace of the test.
    auto first = probe(model.choose(QStringLiteral("ripple")));
    auto second = probe(model.setFavourite(QStringLiteral("spiral"), true));
    auto third = probe(model.setMode(GlimmetChoiceMode::randomAll));
    QTRY_COMPARE(peer.requests().size(), 1);
    // Nothing more goes out before the first is answered, so it cannot overtake.
    QTest::qWait(100);
    // The short wait gives a second request time to arrive; the count straight after the first
    // would prove nothing.
    QCOMPARE(peer.requests().size(), 1);
    QCOMPARE(peer.requests().at(0).command.name, protocol::commands::chooseGlimmet);
    QCOMPARE(peer.requests().at(0).command.args.value(QStringLiteral("id")).toString(),
             QStringLiteral("ripple"));
    peer.send(FakePeer::replyLine(peer.requests().at(0).id));
    QTRY_COMPARE(peer.requests().size(), 2);
    // Checked without a further wait: once the second request is out, the first command must
    // already be finished, and the second must still be waiting for its own reply.
    QVERIFY(first->done);
    QVERIFY(!second->done);
    QCOMPARE(peer.requests().at(1).command.name, protocol::commands::setGlimmetFavourite);
    QCOMPARE(peer.requests().at(1).command.args.value(QStringLiteral("favourite")).toBool(), true);
    peer.send(FakePeer::replyLine(peer.requests().at(1).id));
    QTRY_COMPARE(peer.requests().size(), 3);
    QCOMPARE(peer.requests().at(2).command.args.value(QStringLiteral("mode")).toString(),
             QStringLiteral("random_all"));
    peer.send(FakePeer::replyLine(peer.requests().at(2).id));
    QTRY_VERIFY(third->done);
    QVERIFY(!first->error && !second->error && !third->error);
    QVERIFY(!model.failure());
}

void TestGlimmetPicker::failureClearedByTheNextSuccess()
{
    // Empty until startServing fills it; it is dereferenced only after that has succeeded.
    std::optional<NodeSimProcess> sim;
    // Good for one request. The first choose is answered with "busy", and the same command sent
    // again goes through.
    const QJsonObject failOnce{
        {QStringLiteral("fail"), QJsonObject{{QStringLiteral("code"), QStringLiteral("busy")}}},
        {QStringLiteral("times"), 1}};
    QVERIFY(startServing(sim, ScenarioBuilder(catalogueScenario(twoGlimmets()))
                                  .request(protocol::commands::chooseGlimmet, failOnce)
                                  .json()));
    ScopedEnvironment socket("TREVALO_NODE_SOCKET", sim->socketPath().toUtf8());
    NodeStore store(quickRetry);
    store.start();
    QTRY_COMPARE(store.link(), NodeLink::connected);
    GlimmetPickerModel model(store, 250ms);
    QVERIFY(model.canEdit());

    auto failing = probe(model.choose(QStringLiteral("ripple")));
    QTRY_VERIFY(failing->done);
    QVERIFY(!failing->error);  // commands never throw
    // The error is kept on the model, with the node's code inside, for whoever shows it; the
    // awaited command just ends.
    const auto failure = errorAs<NodeCommandError>(model.failure());
    QVERIFY(failure);
    QCOMPARE(failure->failure.code, QStringLiteral("busy"));
    model.settle();
    // A refused choice leaves the picker on spiral, so nothing of the attempt may stick.
    QCOMPARE(model.picker().chosenID(), QStringLiteral("spiral"));

    // Exactly the same call again, so only the node's answer differs between failure and success.
    auto succeeding = probe(model.choose(QStringLiteral("ripple")));
    QTRY_VERIFY(succeeding->done);
    QVERIFY(!model.failure());
    model.settle();
    QCOMPARE(model.picker().selected()->id, QStringLiteral("ripple"));
}

// The node column picks what the peer does after the first request. "silent" has no branch in the
// test: the peer simply sends no reply. carriedOut says whether the second command reaches the
// peer.
void TestGlimmetPicker::laterActionsOutliveAStuckCommand_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("carriedOut");
    QTest::newRow("never answers") << "silent" << true;
    QTest::newRow("answers late") << "late" << true;
    QTest::newRow("drops the link and comes back") << "drops" << true;
    QTest::newRow("drops the link for good") << "gone" << false;
}

// The first action is not answered in time: it fails, and the one the user gave after it is
// still sent and carried out, or fails at its own deadline; it is never left waiting.
void TestGlimmetPicker::laterActionsOutliveAStuckCommand()
{
    QFETCH(QString, node);
    QFETCH(bool, carriedOut);
    FakePeer peer;
    QVERIFY(peer.listen());
    peer.setGreeting(FakePeer::helloLine() + FakePeer::stateLine(cataloguePush(twoGlimmets())));
    ScopedEnvironment socket("TREVALO_NODE_SOCKET", peer.socketPath().toUtf8());
    NodeStore store(quickRetry);
    // Short enough for an unanswered command to fail within the test, and below the 600 ms after
    // which the "late" peer replies, so that reply always comes for a command already given up.
    store.setCommandDeadline(400ms);
    store.start();
    QTRY_COMPARE(store.link(), NodeLink::connected);
    GlimmetPickerModel model(store, 250ms);

    auto first = probe(model.choose(QStringLiteral("ripple")));
    auto second = probe(model.setFavourite(QStringLiteral("spiral"), true));
    QTRY_COMPARE(peer.requests().size(), 1);
    // Kept now because the late reply has to carry the id of the first request after that command
    // has failed.
    const quint64 firstID = peer.requests().at(0).id;
    bool lateSent = false;
    if (node == QLatin1String("drops")) {
        peer.closeClient();
    } else if (node == QLatin1String("gone")) {
        peer.setGreeting({});  // connects, never greets: the link does not come back
        peer.closeClient();
    } else if (node == QLatin1String("late")) {
        // Passing peer as the context ties the timer to it: once peer is destroyed, the callback
        // no longer runs.
        QTimer::singleShot(600ms, &peer, [&peer, firstID, &lateSent] {
            peer.send(FakePeer::replyLine(firstID));
            lateSent = true;
        });
    }
    QTRY_VERIFY_WITH_TIMEOUT(first->done, 5000);
    QVERIFY(!first->error);  // commands never throw
    QVERIFY(model.failure());
    // With the link gone for good the second command ends too, but with notConnected and without
    // having been sent, so the peer's count stays at 1.
    if (!carriedOut) {
        QTRY_VERIFY_WITH_TIMEOUT(second->done, 5000);
        QCOMPARE(peer.requests().size(), 1);
        QCOMPARE(errorAs<NodeCommandError>(model.failure())->kind, NodeCommandError::Kind::notConnected);
        return;
    }
    // The peer's list spans connections: after "drops" the second request arrives on a new
    // connection and still counts as number 2.
    QTRY_COMPARE_WITH_TIMEOUT(peer.requests().size(), 2, 5000);
    QCOMPARE(peer.requests().at(1).command.name, protocol::commands::setGlimmetFavourite);
    // The second command goes out once the first has failed, at about 400 ms, and the stale reply
    // follows at 600 ms. Waiting for it here makes sure it is sent while the second is still
    // unanswered, so a reply with an old id has to leave the second command and the link alone.
    if (node == QLatin1String("late"))
        QTRY_VERIFY(lateSent);
    peer.send(FakePeer::replyLine(peer.requests().at(1).id));
    QTRY_VERIFY_WITH_TIMEOUT(second->done, 5000);
    // The first command's failure was on the model until now; the success of the second clears it.
    QVERIFY(!model.failure());
    QCOMPARE(store.link(), NodeLink::connected);
}

void TestGlimmetPicker::modelGoneWithCommandsInFlight()
{
    FakePeer peer;
    QVERIFY(peer.listen());
    peer.setGreeting(FakePeer::helloLine() + FakePeer::stateLine(cataloguePush(twoGlimmets())));
    ScopedEnvironment socket("TREVALO_NODE_SOCKET", peer.socketPath().toUtf8());
    NodeStore store(quickRetry);
    store.start();
    QTRY_COMPARE(store.link(), NodeLink::connected);
    // Held by pointer so that the test can destroy it while the store and its link live on.
    auto model = std::make_unique<GlimmetPickerModel>(store, 250ms);
    // One command is with the peer, and a mode change and a reload are queued behind it: the two
    // states a command can be in when the model goes.
    auto sent = probe(model->choose(QStringLiteral("ripple")));
    auto waiting = probe(model->setMode(GlimmetChoiceMode::randomAll));
    auto reloading = probe(model->reload());
    QTRY_COMPARE(peer.requests().size(), 1);
    model.reset();
    // The queued ones have to end on their own, before any reply is sent; otherwise whoever awaits
    // them would hang.
    QTRY_VERIFY(waiting->done && reloading->done);
    // The command already sent ends only now, with the model long destroyed, so its last steps
    // must not touch the model.
    peer.send(FakePeer::replyLine(peer.requests().at(0).id));
    QTRY_VERIFY(sent->done);
    // Time for a queued command to slip out after the reply, if destroying the model had not
    // cancelled it.
    QTest::qWait(50);
    QCOMPARE(peer.requests().size(), 1);  // what waited behind it was never sent
}

void TestGlimmetPicker::reloadRunsUntilTheCatalogueHasLoaded()
{
    // The starting point is a catalogue that failed to load: no glimmets, one skipped, but still
    // with spiral as the chosen id.
    GlimmetCatalogueState unavailable = readyCatalogue({});
    unavailable.status = GlimmetCatalogueStatus::unavailable;
    unavailable.chosenID = QStringLiteral("spiral");
    unavailable.skipped = {
        SkippedGlimmet{QStringLiteral("smoke"), QStringLiteral("Smoke"), QStringLiteral("no program")}};
    GlimmetCatalogueState after = twoGlimmets();
    QJsonObject scenario = catalogueScenario(unavailable);
    // One scripted reload: the simulator reports loading for 400 ms and then publishes the
    // catalogue in after.
    scenario.insert(
        QStringLiteral("behaviour"),
        QJsonObject{{QStringLiteral("glimmetReload"),
                     QJsonArray{QJsonObject{{QStringLiteral("loadingMs"), 400},
                                            {QStringLiteral("catalogue"), json::encode(after)}}}}});
    std::optional<NodeSimProcess> sim;
    QVERIFY(startServing(sim, QJsonDocument(scenario).toJson()));
    ScopedEnvironment socket("TREVALO_NODE_SOCKET", sim->socketPath().toUtf8());
    NodeStore store(quickRetry);
    store.start();
    QTRY_COMPARE(store.link(), NodeLink::connected);
    GlimmetPickerModel model(store, 250ms);
    QCOMPARE(model.skipped().size(), 1);

    auto reload = probe(model.reload());
    // Checked straight after the call, without a wait: the model has to count as reloading from
    // the start and not from the node's first report.
    QVERIFY(model.isReloading());
    // The 400 ms of loading leave the polling wait time to see this state before the new catalogue
    // replaces it.
    QTRY_COMPARE(store.slices().catalogue->status, GlimmetCatalogueStatus::loading);
    QVERIFY(model.isReloading());
    // The reload ends with the catalogue having left the loading state, not with the node
    // accepting the command; until then isReloading() holds.
    QTRY_VERIFY_WITH_TIMEOUT(reload->done, 5000);
    QVERIFY(!model.isReloading());
    model.settle();
    QCOMPARE(model.picker().status(), GlimmetCatalogueStatus::ready);
    QCOMPARE(model.picker().glimmets().size(), 2);
    // The new catalogue lists nothing as skipped, so the old entry for smoke has to go with the
    // catalogue that held it.
    QVERIFY(model.skipped().isEmpty());
    QCOMPARE(model.picker().selected()->id, QStringLiteral("spiral"));  // the choice stays
}

// Sets up a QCoreApplication, so sockets, timers and the QTRY waits have an event loop while no
// display is needed.
QTEST_GUILESS_MAIN(TestGlimmetPicker)
#include "tst_glimmetpicker.moc"
