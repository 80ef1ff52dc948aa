// Glimmet customisation in the kit: the settings the catalogue carries, palette edits on the
// wire, and the picker model's drags, commits and merged colour picks.
#include "FakePeer.h"
#include "GlimmetCatalogues.h"
#include "ScopedEnvironment.h"
#include "TaskProbe.h"
#include "kit/Glimmets/GlimmetPickerModel.h"
#include "kit/Link/CommandNames.h"
#include "kit/Link/JsonCodec.h"
#include "kit/Link/NodeStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace kit;
using namespace kit::testing;
using namespace std::chrono_literals;

// Lets a PaletteEdit travel through a test data column into QFETCH.
Q_DECLARE_METATYPE(kit::PaletteEdit)

namespace {

// Times in the range of milliseconds keep any reconnecting well within the five seconds that
// Connected::start allows for the link.
const ReconnectPolicy quickRetry{20ms, 2.0, 100ms};
const QString spiral = QStringLiteral("spiral");

// The common starting point: one glimmet, "spiral", with saved settings. Its size is saved as 60
// while spin is left at its default of 1.1, and "Sunset" is a selected palette of the user's own
// after three declared ones. Many expected numbers below come from this fixture.
GlimmetCatalogueState customised() { return readyCatalogue({customisedGlimmet()}); }

// Keeps the order of the list, so comparing the result also checks how the palettes are sorted.
QStringList names(const QList<PickerPalette>& palettes)
{
    QStringList out;
    for (const PickerPalette& p : palettes)
        out << p.name;
    return out;
}

// A missing slider gives NaN, which matches none of the expected numbers, so the comparison in the
// test fails instead of passing on a made-up value.
double valueOf(const QList<PickerSlider>& sliders, const QString& id)
{
    for (const PickerSlider& s : sliders)
        if (s.id == id)
            return s.value;
    return qQNaN();
}

// A store connected to a fake node that holds every command until the test answers it.
struct Connected {
    // Members are destroyed in reverse order, so the peer and the environment guard outlast the
    // store and the model that depend on them.
    FakePeer peer;
    std::optional<ScopedEnvironment> socket;
    std::unique_ptr<NodeStore> store;
    std::unique_ptr<GlimmetPickerModel> model;
    // A copy taken once in start. Later pushes do not change it, so the tests use it to name the
    // glimmet and ask the model for current values.
    PickerGlimmet glimmet;

    ~Connected()
    {
        // The model was built on a reference to the store, so it has to go first.
        model.reset();
        store.reset();
        // Commands the store dropped end from the event loop.
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
    }

    // Brings up the whole chain and returns false if the peer cannot listen or the link is not up
    // within five seconds. Callers wrap it in QVERIFY, because the store and the model may not
    // exist after a failure. The catalogue passed in needs a selected glimmet, since the selection
    // is dereferenced at the end.
    bool start(const GlimmetCatalogueState& c = customised())
    {
        if (!peer.listen())
            return false;
        // The greeting is set before the store starts, so the catalogue is among the first things
        // the store reads on connecting.
        peer.setGreeting(FakePeer::helloLine() + FakePeer::stateLine(cataloguePush(c)));
        // The peer's socket path is put into the environment before the store is created, as the
        // store is not told the path in any other way.
        socket.emplace("TREVALO_NODE_SOCKET", peer.socketPath().toUtf8());
        store = std::make_unique<NodeStore>(quickRetry);
        store->start();
        if (!QTest::qWaitFor([&] { return store->link() == NodeLink::connected; }, 5000))
            return false;
        // The 100 ms is the time that colour picks wait before they are sent. The pauses in the
        // pick tests are chosen around it.
        model = std::make_unique<GlimmetPickerModel>(*store, 100ms);
        glimmet = *model->picker().selected();
        return true;
    }
    // Pushes a catalogue as the node would after a change, and lets the model take it.
    bool push(const GlimmetCatalogueState& c)
    {
        // Waiting for the store to hold an equal catalogue shows that the push went through the
        // socket and the decoder. Settling the model afterwards lets a test read it at once,
        // without another wait.
        peer.send(FakePeer::stateLine(cataloguePush(c)));
        const bool arrived = QTest::qWaitFor([&] { return store->slices().catalogue == c; }, 2000);
        model->settle();
        return arrived;
    }
    // Answers requests by their position in order of arrival. The request must already be there,
    // so tests wait for the request count before calling this.
    void answer(qsizetype index) { peer.send(FakePeer::replyLine(peer.requests().at(index).id)); }
};

}  // namespace

// The tests fall into two groups. Those up to malformedPaletteEdits work on values and JSON alone,
// while the rest each create their own Connected with a live store and model.
class TestGlimmetCustomisation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingsRoundTrip();
    void malformedSettings_data();
    void malformedSettings();
    void styleValuesOutsideTheRangeAreClamped_data();
    void styleValuesOutsideTheRangeAreClamped();
    void pickerReadsTheSettings();
    void everyPaletteHasOneColourPerSlot();
    void paletteEdits_data();
    void paletteEdits();
    void malformedPaletteEdits_data();
    void malformedPaletteEdits();
    void dragWinsUntilTheCommitIsAnswered();
    void aNewDragOutlivesTheEarlierCommit();
    void resetStyleDropsTheDrags();
    void picksShowAtOnceAndAreSentMerged();
    void pickForAPaletteNotThereDoesNothing();
    void anEditSendsTheWaitingPicksFirst();
    void waitingPicksAreSentWhenTheModelGoes();
    void looksFollowDragsAndPicks();
};

// The catalogue goes through actual JSON text and not just a JSON object, so anything lost in
// writing or parsing the numbers would show as a difference.
void TestGlimmetCustomisation::settingsRoundTrip()
{
    const GlimmetCatalogueState c = customised();
    const QJsonValue encoded = json::encode(c);
    const auto decoded = json::decode<GlimmetCatalogueState>(
        QJsonDocument::fromJson(QJsonDocument(encoded.toObject()).toJson()).object(),
        QStringLiteral("catalogue"));
    QCOMPARE(decoded, c);
    // A glimmet the user never changed carries no settings at all.
    GlimmetCatalogueState plain = readyCatalogue({testGlimmet(spiral, QStringLiteral("Spiral"))});
    // Leaving the key out, instead of writing an empty object, keeps "never changed" distinct on
    // the wire.
    const QJsonObject g =
        json::encode(plain).toObject().value(QStringLiteral("glimmets")).toArray().at(0).toObject();
    QVERIFY(!g.contains(QStringLiteral("settings")));
}

void TestGlimmetCustomisation::malformedSettings_data()
{
    QTest::addColumn<QJsonObject>("catalogue");
    QTest::addColumn<QString>("field");
    const QJsonObject good = json::encode(customised()).toObject();
    // Qt's JSON containers are values, so taking out a nested object gives a copy. After the edit,
    // every level is written back from the inside out: settings into the glimmet, glimmet into the
    // list, list into the catalogue. Skipping one step would leave the catalogue valid and the row
    // without its defect.
    const auto edited = [&](const std::function<void(QJsonObject&)>& edit) {
        QJsonObject c = good;
        QJsonArray glimmets = c.value(QStringLiteral("glimmets")).toArray();
        QJsonObject g = glimmets.at(0).toObject();
        QJsonObject settings = g.value(QStringLiteral("settings")).toObject();
        edit(settings);
        g.insert(QStringLiteral("settings"), settings);
        glimmets.replace(0, g);
        c.insert(QStringLiteral("glimmets"), glimmets);
        return c;
    };
    // Adds two more levels to the same scheme, the palette list and one palette in it. Indexes 0
    // to 2 are the declared palettes and 3 is "Sunset".
    const auto editPalette = [&](int index, const std::function<void(QJsonObject&)>& edit) {
        return edited([&](QJsonObject& s) {
            QJsonArray palettes = s.value(QStringLiteral("palettes")).toArray();
            QJsonObject p = palettes.at(index).toObject();
            edit(p);
            palettes.replace(index, p);
            s.insert(QStringLiteral("palettes"), palettes);
        });
    };
    // The decoder reports the full path of the offending field, and the rows extend this common
    // beginning. The message thus leads to the exact value in a large catalogue.
    const QString at = QStringLiteral("catalogue.glimmets[0].settings");
    QTest::newRow("style of no slider") << edited([](QJsonObject& s) {
        s.insert(QStringLiteral("styleValues"), QJsonObject{{QStringLiteral("glow"), 1}});
    }) << at + QStringLiteral(".styleValues.glow");
    QTest::newRow("style not a number") << edited([](QJsonObject& s) {
        s.insert(QStringLiteral("styleValues"), QJsonObject{{QStringLiteral("size"), QStringLiteral("big")}});
    }) << at + QStringLiteral(".styleValues.size");
    QTest::newRow("random not a boolean")
        << edited([](QJsonObject& s) { s.insert(QStringLiteral("random"), 1); })
        << at + QStringLiteral(".random");
    // The duplicate is reported at its second appearance, index 3, since the first one is fine
    // when it is read.
    QTest::newRow("palette name twice") << editPalette(3, [](QJsonObject& p) {
        p.insert(QStringLiteral("name"), QStringLiteral("Spiral 1"));
    }) << at + QStringLiteral(".palettes[3].name");
    QTest::newRow("empty palette name")
        << editPalette(3, [](QJsonObject& p) { p.insert(QStringLiteral("name"), QString()); })
        << at + QStringLiteral(".palettes[3].name");
    // The edit marks palette 0, but the error names palette 3. "Sunset" is already selected in the
    // fixture, so it becomes the second selected one in the list.
    QTest::newRow("two selected") << editPalette(0, [](QJsonObject& p) {
        p.insert(QStringLiteral("selected"), true);
    }) << at + QStringLiteral(".palettes[3].selected");
    QTest::newRow("colour of no slot") << editPalette(1, [](QJsonObject& p) {
        p.insert(QStringLiteral("colors"), QJsonObject{{QStringLiteral("rim"), QJsonArray{1, 2, 3}}});
    }) << at + QStringLiteral(".palettes[1].colors.rim");
    // The slot "core" exists, unlike "rim" in the row above, so here the colour itself is at
    // fault: it needs exactly three numbers.
    QTest::newRow("colour of four bytes") << editPalette(1, [](QJsonObject& p) {
        p.insert(QStringLiteral("colors"), QJsonObject{{QStringLiteral("core"), QJsonArray{1, 2, 3, 4}}});
    }) << at + QStringLiteral(".palettes[1].colors.core");
    // A missing flag is an error and does not fall back to a default.
    QTest::newRow("flag missing") << editPalette(2, [](QJsonObject& p) {
        p.remove(QStringLiteral("inRotation"));
    }) << at + QStringLiteral(".palettes[2].inRotation");
}

void TestGlimmetCustomisation::malformedSettings()
{
    QFETCH(QJsonObject, catalogue);
    QFETCH(QString, field);
    // Each row has a single defect, so the first failure the decoder reports must be the expected
    // one.
    QCOMPARE(catalogueDecodeFailure(catalogue, QStringLiteral("catalogue")), field);
}

void TestGlimmetCustomisation::styleValuesOutsideTheRangeAreClamped_data()
{
    // The sliders of the customised glimmet: size 10..90 (default 40), spin 0.2..3, fixed 5..5.
    QTest::addColumn<QString>("slider");
    QTest::addColumn<bool>("asDefault");  // the value is the slider's default, not a saved one
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("shown");
    const QString size = QStringLiteral("size");
    // 1e308 is close to the largest double but still finite, so JSON can carry it, which infinity
    // cannot do. Saved values and defaults are both tried, since either may end up on screen.
    QTest::newRow("far above") << size << false << 1e308 << 90.0;
    QTest::newRow("far below") << size << false << -1e308 << 10.0;
    QTest::newRow("within") << size << false << 60.5 << 60.5;
    QTest::newRow("at the max") << QStringLiteral("spin") << false << 3.0 << 3.0;
    // With minimum and maximum both 5, every value has to end up as 5.
    QTest::newRow("fixed range") << QStringLiteral("fixed") << false << 7.0 << 5.0;
    QTest::newRow("default above") << size << true << 1e308 << 90.0;
    QTest::newRow("default below") << QStringLiteral("spin") << true << 0.0 << 0.2;
}

void TestGlimmetCustomisation::styleValuesOutsideTheRangeAreClamped()
{
    QFETCH(QString, slider);
    QFETCH(bool, asDefault);
    QFETCH(double, value);
    QFETCH(double, shown);
    GlimmetCatalogueState sent = customised();
    CatalogueGlimmet& g = sent.glimmets[0];
    // The saved value takes precedence over the default. Without this removal the saved size of 60
    // would be shown and the rows that change the default would test nothing.
    g.settings.styleValues.remove(slider);
    if (asDefault) {
        for (GlimmetSlider& s : g.declaration.sliders)
            if (s.id == slider)
                s.defaultValue = value;
    } else {
        g.settings.styleValues.insert(slider, value);
    }
    // The decoder must let values outside the range through, unlike the defects in
    // malformedSettings, so that one odd number does not cost the user the whole catalogue.
    const auto read = json::decode<GlimmetCatalogueState>(
        QJsonDocument::fromJson(QJsonDocument(json::encode(sent).toObject()).toJson()).object(),
        QStringLiteral("catalogue"));
    const GlimmetPicker picker(read);
    const QList<PickerSlider> style = picker.style(*picker.selected());
    // The list is kept in a local variable because the iterator points into it.
    const auto it =
        std::find_if(style.begin(), style.end(), [&](const PickerSlider& s) { return s.id == slider; });
    QVERIFY(it != style.end());
    QCOMPARE(it->value, shown);
    QVERIFY(it->value >= it->min && it->value <= it->max);
}

void TestGlimmetCustomisation::pickerReadsTheSettings()
{
    const GlimmetPicker picker(customised());
    const PickerGlimmet g = *picker.selected();
    QVERIFY(picker.settings(spiral).random);
    // An unknown glimmet gives default settings instead of an error.
    QCOMPARE(picker.settings(QStringLiteral("nova")), GlimmetSettings{});
    const QList<PickerSlider> style = picker.style(g);
    QCOMPARE(style.size(), 3);
    // The numbers are minimum 10, maximum 90, default 40 and current value 60. The last one comes
    // from the saved settings, which is why it differs from the default.
    QCOMPARE(style.at(0),
             (PickerSlider{QStringLiteral("size"), QStringLiteral("Size"), QString(), 10, 90, 40, 60}));
    QCOMPARE(style.at(1).value, 1.1);  // no saved value: the default
    QCOMPARE(style.at(1).unit, QStringLiteral("turns/s"));
    const QList<PickerPalette> palettes = picker.palettes(g);
    QCOMPARE(names(palettes), (QStringList{"Spiral 1", "Spiral 2", "Spiral 3", "Sunset"}));
    QCOMPARE(palettes.at(0).colors.at(0), (RGB8{255, 128, 0}));
    QVERIFY(palettes.at(0).builtIn && palettes.at(0).edited && palettes.at(0).inRotation);
    QVERIFY(!palettes.at(2).inRotation);
    // The user's own palette is the selected one, so the first palette must not be selected as
    // well.
    QVERIFY(palettes.at(3).selected && !palettes.at(3).builtIn);

    // Without palette settings: the declared ones, shipped, all in rotation, the first selected.
    CatalogueGlimmet plain = customisedGlimmet();
    // Clearing the settings makes the picker fall back to the declaration alone, which is also how
    // a glimmet looks that the user never changed.
    plain.settings = {};
    const GlimmetPicker shipped(readyCatalogue({plain}));
    const QList<PickerPalette> declared = shipped.palettes(*shipped.selected());
    QCOMPARE(names(declared), (QStringList{"Spiral 1", "Spiral 2", "Spiral 3"}));
    for (qsizetype i = 0; i < declared.size(); ++i) {
        QVERIFY(declared.at(i).builtIn && !declared.at(i).edited && declared.at(i).inRotation);
        QCOMPARE(declared.at(i).selected, i == 0);
    }
    QCOMPARE(shipped.style(*shipped.selected()).at(0).value, 40.0);
}

// Colours are handed out as a plain list in slot order: core, edge, halo. A view that reads them
// by position depends on the list having exactly one entry per slot, so gaps must be filled and
// strays dropped.
void TestGlimmetCustomisation::everyPaletteHasOneColourPerSlot()
{
    CatalogueGlimmet g = customisedGlimmet();
    // Too few colours and one for a slot the glimmet does not have (only a value built in code
    // can hold it: the codec refuses it).
    (*g.settings.palettes)[3].colors = {{QStringLiteral("edge"), RGB8{1, 2, 3}},
                                        {QStringLiteral("rim"), RGB8{9, 9, 9}}};
    // Takes one colour out of a declared palette. The expected list below shows white in that last
    // place.
    g.declaration.palettes[1].colors.remove(QStringLiteral("halo"));
    g.settings.palettes.reset();
    const GlimmetPicker declared(readyCatalogue({g}));
    QCOMPARE(declared.palettes(*declared.selected()).at(1).colors,
             (QList<RGB8>{{120, 0, 0}, {0, 120, 0}, {255, 255, 255}}));

    // Starts again from the fixture, as the first half changed both the settings and the
    // declaration.
    g = customisedGlimmet();
    (*g.settings.palettes)[3].colors = {{QStringLiteral("edge"), RGB8{1, 2, 3}},
                                        {QStringLiteral("rim"), RGB8{9, 9, 9}}};
    const GlimmetPicker custom(readyCatalogue({g}));
    // Just edge has a colour of its own, so it becomes white, {1, 2, 3}, white. The colour for
    // "rim" disappears and does not take up a place in the list.
    QCOMPARE(custom.palettes(*custom.selected()).at(3).colors,
             (QList<RGB8>{{255, 255, 255}, {1, 2, 3}, {255, 255, 255}}));
}

void TestGlimmetCustomisation::paletteEdits_data()
{
    QTest::addColumn<PaletteEdit>("edit");
    QTest::addColumn<QByteArray>("wire");
    // The expected texts list their keys alphabetically, because QJsonObject keeps them sorted.
    // That makes an exact comparison of bytes possible.
    QTest::newRow("use") << PaletteEdit::use(QStringLiteral("Sunset"))
                         << QByteArray(R"({"edit":"use","palette":"Sunset"})");
    QTest::newRow("random") << PaletteEdit::setRandom(true)
                            << QByteArray(R"({"edit":"setRandom","on":true})");
    QTest::newRow("rotation") << PaletteEdit::setInRotation(QStringLiteral("Sunset"), false)
                              << QByteArray(R"({"edit":"setInRotation","on":false,"palette":"Sunset"})");
    QTest::newRow("add") << PaletteEdit::add(QStringLiteral("Palette 2"),
                                             {{QStringLiteral("core"), RGB8{1, 2, 3}}})
                         << QByteArray(R"({"colors":{"core":[1,2,3]},"edit":"add","palette":"Palette 2"})");
    QTest::newRow("reset") << PaletteEdit::reset(QStringLiteral("Spiral 1"))
                           << QByteArray(R"({"edit":"reset","palette":"Spiral 1"})");
    QTest::newRow("rename") << PaletteEdit::rename(QStringLiteral("Sunset"), QStringLiteral("Dusk"))
                            << QByteArray(R"({"edit":"rename","newName":"Dusk","palette":"Sunset"})");
    // The function is called remove because delete is a reserved word in C++, but the wire uses
    // "delete".
    QTest::newRow("delete") << PaletteEdit::remove(QStringLiteral("Sunset"))
                            << QByteArray(R"({"edit":"delete","palette":"Sunset"})");
}

void TestGlimmetCustomisation::paletteEdits()
{
    QFETCH(PaletteEdit, edit);
    QFETCH(QByteArray, wire);
    // The same row serves both directions, so the encoder and the decoder cannot drift apart
    // together without the fixed text noticing.
    QCOMPARE(QJsonDocument(encode(edit)).toJson(QJsonDocument::Compact), wire);
    QString error;
    QCOMPARE(decodePaletteEdit(QJsonDocument::fromJson(wire).object(), &error),
             std::optional<PaletteEdit>(edit));
    QVERIFY(error.isEmpty());
}

void TestGlimmetCustomisation::malformedPaletteEdits_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("error");
    // The errors start with "args" because an edit travels as the arguments of a command. They
    // name the field and say what is wrong with it.
    QTest::newRow("no kind") << QByteArray(R"({"palette":"Sunset"})") << QStringLiteral("args.edit: missing");
    QTest::newRow("unknown kind") << QByteArray(R"({"edit":"paint","palette":"Sunset"})")
                                  << QStringLiteral("args.edit: unknown value \"paint\"");
    QTest::newRow("no palette") << QByteArray(R"({"edit":"use"})") << QStringLiteral("args.palette: missing");
    // Which fields are required depends on the kind of edit: a flag for rotation, a new name for
    // rename, while "use" needs the palette alone.
    QTest::newRow("no flag") << QByteArray(R"({"edit":"setInRotation","palette":"Sunset"})")
                             << QStringLiteral("args.on: missing");
    QTest::newRow("no new name") << QByteArray(R"({"edit":"rename","palette":"Sunset"})")
                                 << QStringLiteral("args.newName: missing");
    QTest::newRow("bad colour") << QByteArray(R"({"edit":"add","palette":"P","colors":{"core":[1,2]}})")
                                << QStringLiteral("args.colors.core: expected three colour bytes");
}

void TestGlimmetCustomisation::malformedPaletteEdits()
{
    QFETCH(QByteArray, wire);
    QFETCH(QString, error);
    QString said;
    // A refused edit gives an empty optional, and the reason comes back through the second
    // parameter.
    QVERIFY(!decodePaletteEdit(QJsonDocument::fromJson(wire).object(), &said));
    QCOMPARE(said, error);
}

// Follows one slider through its whole life: dragged, committed, answered, and finally back under
// the node's control. Until the answer arrives the user's value covers the node's, so the slider
// does not jump under the hand.
void TestGlimmetCustomisation::dragWinsUntilTheCommitIsAnswered()
{
    Connected c;
    QVERIFY(c.start());
    QSignalSpy edits(c.model.get(), &GlimmetPickerModel::editsChanged);
    c.model->drag(spiral, QStringLiteral("size"), 70);
    c.model->drag(spiral, QStringLiteral("size"), 75);
    // Every drag step announces a change, so the view can follow without any traffic to the node.
    QCOMPARE(edits.size(), 2);
    QCOMPARE(valueOf(c.model->style(c.glimmet), QStringLiteral("size")), 75.0);
    // A push from the node during the drag does not move the slider back.
    GlimmetCatalogueState other = customised();
    other.glimmets[0].settings.styleValues.insert(QStringLiteral("size"), 20);
    QVERIFY(c.push(other));
    QCOMPARE(valueOf(c.model->style(c.glimmet), QStringLiteral("size")), 75.0);
    QVERIFY(c.peer.requests().isEmpty());  // drags are not sent

    // The commit stays unfinished until the test answers it, which gives room to look at the state
    // in between. Calling get on it is not needed, since the probe reports when it is done.
    auto commit = probe(c.model->commitStyle(spiral, QStringLiteral("size")));
    QTRY_COMPARE(c.peer.requests().size(), 1);
    const protocol::Command sent = c.peer.requests().at(0).command;
    QCOMPARE(sent.name, protocol::commands::setGlimmetStyle);
    // Carries 75, the last position, and not 70 from the first step.
    QCOMPARE(sent.args, (QJsonObject{{"id", spiral}, {"slider", "size"}, {"value", 75}}));
    QCOMPARE(valueOf(c.model->style(c.glimmet), QStringLiteral("size")), 75.0);
    // The node's new state is pushed before the reply. When the reply ends the drag, the node's
    // value is already 75, so the slider has nothing to jump back to.
    GlimmetCatalogueState stored = customised();
    stored.glimmets[0].settings.styleValues.insert(QStringLiteral("size"), 75);
    QVERIFY(c.push(stored));
    c.answer(0);
    QTRY_VERIFY(commit->done);
    QCOMPARE(valueOf(c.model->style(c.glimmet), QStringLiteral("size")), 75.0);
    // From now on the node's value shows.
    QVERIFY(c.push(other));
    QCOMPARE(valueOf(c.model->style(c.glimmet), QStringLiteral("size")), 20.0);
    // A commit without a drag sends nothing.
    auto idle = probe(c.model->commitStyle(spiral, QStringLiteral("spin")));
    // The task finishes although the test sends no answer, so it cannot have been waiting for one.
    QTRY_VERIFY(idle->done);
    QTest::qWait(50);
    QCOMPARE(c.peer.requests().size(), 1);
}

void TestGlimmetCustomisation::aNewDragOutlivesTheEarlierCommit()
{
    Connected c;
    QVERIFY(c.start());
    // Three different values are in play: 60 saved at the node, 70 sent, and 30 from the second
    // drag. A final 30 can therefore come from nowhere but that second drag.
    c.model->drag(spiral, QStringLiteral("size"), 70);
    auto commit = probe(c.model->commitStyle(spiral, QStringLiteral("size")));
    QTRY_COMPARE(c.peer.requests().size(), 1);
    c.model->drag(spiral, QStringLiteral("size"), 30);  // grabbed again before the answer
    // The answer belongs to the 70 that was sent. If it cleared whatever drag is present, the
    // slider would leave the user's hand and fall back to the node's value.
    c.answer(0);
    QTRY_VERIFY(commit->done);
    QCOMPARE(valueOf(c.model->style(c.glimmet), QStringLiteral("size")), 30.0);
}

void TestGlimmetCustomisation::resetStyleDropsTheDrags()
{
    Connected c;
    QVERIFY(c.start());
    c.model->drag(spiral, QStringLiteral("spin"), 2);
    auto reset = probe(c.model->resetStyle(spiral));
    // Checked before any answer: the drag to 2 is dropped as soon as the reset is called. Spin has
    // no saved value, so its default of 1.1 appears.
    QCOMPARE(valueOf(c.model->style(c.glimmet), QStringLiteral("spin")), 1.1);
    QTRY_COMPARE(c.peer.requests().size(), 1);
    QCOMPARE(c.peer.requests().at(0).command.name, protocol::commands::resetGlimmetStyle);
    QCOMPARE(c.peer.requests().at(0).command.args, (QJsonObject{{"id", spiral}}));
    c.answer(0);
    QTRY_VERIFY(reset->done);
}

// Colour pickers report many values in quick succession. The model shows each one straight away
// but holds them back for 100 ms after the latest, then sends one merged command per palette.
void TestGlimmetCustomisation::picksShowAtOnceAndAreSentMerged()
{
    Connected c;
    QVERIFY(c.start());
    QSignalSpy edits(c.model.get(), &GlimmetPickerModel::editsChanged);
    const QString sunset = QStringLiteral("Sunset");
    c.model->pick(c.glimmet, sunset, QStringLiteral("core"), RGB8{1, 1, 1});
    c.model->pick(c.glimmet, sunset, QStringLiteral("core"), RGB8{2, 2, 2});
    c.model->pick(c.glimmet, sunset, QStringLiteral("halo"), RGB8{3, 3, 3});
    c.model->pick(c.glimmet, QStringLiteral("Spiral 2"), QStringLiteral("edge"), RGB8{4, 4, 4});
    QCOMPARE(edits.size(), 4);
    const QList<PickerPalette> shown = c.model->palettes(c.glimmet);
    // Core shows the second pick, halo the third, and edge keeps the colour the node knows, as
    // nobody picked it.
    QCOMPARE(shown.at(3).colors, (QList<RGB8>{{2, 2, 2}, {128, 0, 128}, {3, 3, 3}}));
    QCOMPARE(shown.at(1).colors.at(1), (RGB8{4, 4, 4}));
    QTest::qWait(40);
    QVERIFY(c.peer.requests().isEmpty());  // the delay runs from the last pick
    // This pick comes about 40 ms after the others and starts the delay anew. After the next 60 ms
    // the original delay would be over, but the new one has about 40 ms left, so nothing may have
    // been sent yet.
    c.model->pick(c.glimmet, sunset, QStringLiteral("core"), RGB8{5, 5, 5});
    QTest::qWait(60);
    QVERIFY(c.peer.requests().isEmpty());

    // One command per palette, with the latest colour of each slot.
    QTRY_COMPARE(c.peer.requests().size(), 1);
    // Time enough for a second command to arrive if the model did not wait for the first answer.
    QTest::qWait(50);
    QCOMPARE(c.peer.requests().size(), 1);  // in line: each waits for the one before
    c.answer(0);
    QTRY_COMPARE(c.peer.requests().size(), 2);
    // Sorting the commands by palette leaves open which of the two is sent first.
    QMap<QString, QJsonObject> byPalette;
    for (const protocol::Request& r : c.peer.requests()) {
        QCOMPARE(r.command.name, protocol::commands::setGlimmetPaletteColors);
        QCOMPARE(r.command.args.value(QStringLiteral("id")).toString(), spiral);
        byPalette.insert(r.command.args.value(QStringLiteral("palette")).toString(),
                         r.command.args.value(QStringLiteral("colors")).toObject());
    }
    // The earlier picks {1, 1, 1} and {2, 2, 2} for core never reach the wire, while halo, picked
    // once, is sent along with the latest core.
    QCOMPARE(byPalette.value(sunset),
             (QJsonObject{{"core", QJsonArray{5, 5, 5}}, {"halo", QJsonArray{3, 3, 3}}}));
    QCOMPARE(byPalette.value(QStringLiteral("Spiral 2")), (QJsonObject{{"edge", QJsonArray{4, 4, 4}}}));
    // Until answered, the sent colours still show over the node's.
    QCOMPARE(c.model->palettes(c.glimmet).at(3).colors.at(0), (RGB8{5, 5, 5}));
    c.answer(1);
    // No push followed the answers, so the fake node still has its old colour. Seeing it return
    // proves that the model has let go of its own.
    QTRY_COMPARE(c.model->palettes(c.glimmet).at(3).colors.at(0), (RGB8{255, 140, 66}));
}

void TestGlimmetCustomisation::pickForAPaletteNotThereDoesNothing()
{
    Connected c;
    QVERIFY(c.start());
    QSignalSpy edits(c.model.get(), &GlimmetPickerModel::editsChanged);
    // The first pick names a palette that does not exist, the second a slot the glimmet does not
    // have. Both must be ignored without a signal, or the view would redraw for nothing.
    c.model->pick(c.glimmet, QStringLiteral("Dusk"), QStringLiteral("core"), RGB8{1, 1, 1});
    c.model->pick(c.glimmet, QStringLiteral("Sunset"), QStringLiteral("rim"), RGB8{1, 1, 1});
    // Well past the 100 ms delay, so a pick that was wrongly stored would have been sent by now.
    QTest::qWait(250);
    QCOMPARE(edits.size(), 0);
    QVERIFY(c.peer.requests().isEmpty());
    QCOMPARE(c.model->palettes(c.glimmet), GlimmetPicker(customised()).palettes(c.glimmet));
}

void TestGlimmetCustomisation::anEditSendsTheWaitingPicksFirst()
{
    Connected c;
    QVERIFY(c.start());
    // The pick is still within its delay when the rename is requested. Sent after the rename, it
    // would name a palette that no longer exists under "Sunset".
    c.model->pick(c.glimmet, QStringLiteral("Sunset"), QStringLiteral("core"), RGB8{1, 1, 1});
    auto rename =
        probe(c.model->edit(spiral, PaletteEdit::rename(QStringLiteral("Sunset"), QStringLiteral("Dusk"))));
    QTRY_COMPARE(c.peer.requests().size(), 1);
    QCOMPARE(c.peer.requests().at(0).command.name, protocol::commands::setGlimmetPaletteColors);
    QCOMPARE(c.peer.requests().at(0).command.args.value(QStringLiteral("palette")).toString(),
             QStringLiteral("Sunset"));
    // The rename is held back until the colours are answered, so the node sees the two in the
    // order the user made them.
    c.answer(0);
    QTRY_COMPARE(c.peer.requests().size(), 2);
    QCOMPARE(c.peer.requests().at(1).command.name, protocol::commands::editGlimmetPalette);
    QCOMPARE(c.peer.requests().at(1).command.args,
             (QJsonObject{{"id", spiral}, {"edit", "rename"}, {"palette", "Sunset"}, {"newName", "Dusk"}}));
    c.answer(1);
    QTRY_VERIFY(rename->done);
    // Longer than the delay of 100 ms, so a timer left running from the pick would show up as a
    // third request.
    QTest::qWait(150);
    QCOMPARE(c.peer.requests().size(), 2);  // the pick went once, before the rename
}

void TestGlimmetCustomisation::waitingPicksAreSentWhenTheModelGoes()
{
    Connected c;
    QVERIFY(c.start());
    // One command in flight, so the picks wait for their turn after the model is gone.
    auto choose = probe(c.model->choose(spiral));
    QTRY_COMPARE(c.peer.requests().size(), 1);
    c.model->pick(c.glimmet, QStringLiteral("Sunset"), QStringLiteral("edge"), RGB8{7, 8, 9});
    // Destroys the model during the delay. Dropping the picks here would lose a colour that the
    // user has already seen on screen.
    c.model.reset();
    // The answer to the first command lets the colours go out. They are sent by something that
    // outlives the model, so they must not refer back to it.
    c.answer(0);
    QTRY_COMPARE(c.peer.requests().size(), 2);
    QCOMPARE(c.peer.requests().at(1).command.name, protocol::commands::setGlimmetPaletteColors);
    QCOMPARE(c.peer.requests().at(1).command.args.value(QStringLiteral("colors")).toObject(),
             (QJsonObject{{"edge", QJsonArray{7, 8, 9}}}));
    c.answer(1);
    QTRY_VERIFY(choose->done);
    QTest::qWait(50);  // the answer reaches a command whose model is gone: nothing to touch
}

// Previews are drawn from the look, so it must contain unsent drags and picks as well as saved
// values. Otherwise the preview would lag behind the controls.
void TestGlimmetCustomisation::looksFollowDragsAndPicks()
{
    Connected c;
    QVERIFY(c.start());
    c.model->drag(spiral, QStringLiteral("spin"), 2.5);
    c.model->pick(c.glimmet, QStringLiteral("Sunset"), QStringLiteral("core"), RGB8{1, 2, 3});
    const GlimmetLook card = c.model->look(c.glimmet, PreviewPlace::card);
    QCOMPARE(card.style.value(QStringLiteral("spin")), 2.5);
    // Size was not dragged, so its saved value of 60 appears next to the dragged spin of 2.5.
    QCOMPARE(card.style.value(QStringLiteral("size")), 60.0);
    QCOMPARE(card.palettes.size(), 1);  // the selected one
    QCOMPARE(card.palettes.at(0).value(QStringLiteral("core")), (RGB8{1, 2, 3}));
    // The stage cycles through the palettes in rotation: all but "Spiral 3".
    QCOMPARE(c.model->look(c.glimmet, PreviewPlace::stage).palettes.size(), 3);
}

// The tests need an event loop for the socket and the timers but no windows, so a GUI-less
// application is enough.
QTEST_GUILESS_MAIN(TestGlimmetCustomisation)
#include "tst_glimmetcustomisation.moc"
