/*
 * Tests how an arrangement travels between the node's JSON and ArrangementState. A sample has to
 * survive encoding and decoding unchanged; copies of its JSON with one defect each go through
 * protocol::parse(), which has to name the broken field. The last test sends such a line over a
 * socket to a NodeStore and checks that the link drops while the editor's layout stays.
 */
#include "ArrangementFixtures.h"
#include "FakePeer.h"
#include "ScopedEnvironment.h"
#include "kit/Arrangement/ArrangementEditor.h"
#include "kit/Link/JsonCodec.h"
#include "kit/Link/NodeStore.h"
#include "kit/Link/Protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace kit;
using namespace std::chrono_literals;

namespace {

// The two screens differ in their optional parts: the first gets a label and a pixel size, the
// second is offline and has no geometry. The error tests rely on the order: index 0 is "a" on
// "desk", index 1 is "b" on "attic".
ArrangementState sample()
{
    ArrangementBuilder b;
    b.member(QStringLiteral("desk"), QStringLiteral("Desk"))
        .member(QStringLiteral("attic"), QStringLiteral("Attic"), DeviceAvailability::offline)
        .screen(QStringLiteral("a"), QStringLiteral("desk"), QRectF(-10.5, 0, 600, 300))
        .screen(QStringLiteral("b"), QStringLiteral("attic"), QRectF(600, 0, 500, 300), true,
                ScreenSizeSource::manual);
    b.state.screens[0].label = ScreenLabel::numbered(2);
    b.state.screens[0].screen.pixelWidth = 2560;
    b.state.screens[0].screen.pixelHeight = 1440;
    b.state.screens[1].availability = DeviceAvailability::offline;
    b.state.screens[1].screen.geometry.reset();
    return b.state;
}

// A state line whose arrangement slice is `arrangement`.
QByteArray stateLine(const QJsonValue& arrangement)
{
    const QJsonObject o{
        {QStringLiteral("type"), QStringLiteral("state")},
        {QStringLiteral("full"), false},
        {QStringLiteral("slices"), QJsonObject{{QStringLiteral("arrangement"), arrangement}}}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject sampleJson() { return json::encode(sample()).toObject(); }

// The sample with one screen field replaced.
QJsonObject withScreenField(int screen, const QString& key, const QJsonValue& value)
{
    // The nested values are copies, so the changed screen goes back into the array and the array
    // into the object. `screen` must be a valid index, as replace() requires.
    QJsonObject o = sampleJson();
    QJsonArray screens = o.value(QStringLiteral("screens")).toArray();
    QJsonObject s = screens.at(screen).toObject();
    s.insert(key, value);
    screens.replace(screen, s);
    o.insert(QStringLiteral("screens"), screens);
    return o;
}

QJsonObject frame(double x, double y, double w, double h)
{
    return QJsonObject{{QStringLiteral("x"), x},
                       {QStringLiteral("y"), y},
                       {QStringLiteral("width"), w},
                       {QStringLiteral("height"), h}};
}

}  // namespace

class TestArrangementCodec : public QObject {
    Q_OBJECT

private slots:
    void roundTrip()
    {
        const ArrangementState state = sample();
        QCOMPARE(json::decode<ArrangementState>(json::encode(state), {}), state);
        // One run leads to screen b and one to no screen, so the optional target is covered both
        // ways.
        const CrossingPreviewRequest request{
            ScreenID{QStringLiteral("a")},
            {CrossingRun{ScreenEdge::below, 1.5, 20, ScreenID{QStringLiteral("b")}},
             CrossingRun{ScreenEdge::left, 0, 300, std::nullopt}}};
        QCOMPARE(json::decode<CrossingPreviewRequest>(json::encode(request), {}), request);
        // The same state once more inside a whole line, which also covers the way from the slices
        // object to StatePush.
        const auto parsed = protocol::parse(stateLine(json::encode(state)));
        QCOMPARE(std::get<protocol::StatePush>(parsed).slices.values.arrangement, std::optional(state));
    }

    // The expected paths start at "slices" because the whole state line is parsed, not the
    // arrangement alone.
    void badArrangementIsAProtocolError_data()
    {
        QTest::addColumn<QJsonObject>("arrangement");
        QTest::addColumn<QString>("field");
        // The copies repeat index 0 at the end. The sample has two members and two screens, so the
        // duplicate lands at index 2, and that second occurrence is the one to be reported.
        QJsonObject twiceMember = sampleJson();
        QJsonArray members = twiceMember.value(QStringLiteral("members")).toArray();
        members.append(members.at(0));
        twiceMember.insert(QStringLiteral("members"), members);
        QJsonObject twiceScreen = sampleJson();
        QJsonArray screens = twiceScreen.value(QStringLiteral("screens")).toArray();
        screens.append(screens.at(0));
        twiceScreen.insert(QStringLiteral("screens"), screens);

        QTest::newRow("zero width") << withScreenField(0, QStringLiteral("frame"), frame(0, 0, 0, 300))
                                    << "slices.arrangement.screens[0].frame.width";
        QTest::newRow("negative height") << withScreenField(1, QStringLiteral("frame"), frame(0, 0, 10, -3))
                                         << "slices.arrangement.screens[1].frame.height";
        // x itself is within 1e7, but the right edge is 1e7 - 5 + 10 = 1e7 + 5, so the limit has
        // to hold for the far edge too.
        QTest::newRow("beyond 1e7 mm")
            << withScreenField(0, QStringLiteral("frame"), frame(1e7 - 5, 0, 10, 10))
            << "slices.arrangement.screens[0].frame.x";
        QTest::newRow("far above") << withScreenField(0, QStringLiteral("frame"), frame(0, -2e7, 10, 10))
                                   << "slices.arrangement.screens[0].frame.y";
        QTest::newRow("a string for a size")
            << withScreenField(0, QStringLiteral("frame"),
                               QJsonObject{{QStringLiteral("x"), 0},
                                           {QStringLiteral("y"), 0},
                                           {QStringLiteral("width"), QStringLiteral("wide")},
                                           {QStringLiteral("height"), 1}})
            << "slices.arrangement.screens[0].frame.width";
        QTest::newRow("zero geometry") << withScreenField(0, QStringLiteral("geometry"),
                                                          QJsonObject{{QStringLiteral("width"), 0},
                                                                      {QStringLiteral("height"), 10},
                                                                      {QStringLiteral("hasMenuBar"), true}})
                                       << "slices.arrangement.screens[0].geometry.width";
        QTest::newRow("zero pixels") << withScreenField(0, QStringLiteral("pixelWidth"), 0)
                                     << "slices.arrangement.screens[0].pixelWidth";
        // The sample's members are "desk" and "attic", so this id is well formed but refers to
        // nobody.
        QTest::newRow("unknown member")
            << withScreenField(1, QStringLiteral("deviceID"), QStringLiteral("ghost"))
            << "slices.arrangement.screens[1].deviceID";
        QTest::newRow("duplicate screen id") << twiceScreen << "slices.arrangement.screens[2].id";
        QTest::newRow("duplicate member id") << twiceMember << "slices.arrangement.members[2].id";
        QTest::newRow("unknown size source")
            << withScreenField(0, QStringLiteral("sizeSource"), QStringLiteral("Guessed"))
            << "slices.arrangement.screens[0].sizeSource";
        QTest::newRow("label zero") << withScreenField(0, QStringLiteral("label"), 0)
                                    << "slices.arrangement.screens[0].label";
    }

    void badArrangementIsAProtocolError()
    {
        QFETCH(QJsonObject, arrangement);
        QFETCH(QString, field);
        // An exception of another type is not caught here and fails the test as well.
        try {
            protocol::parse(stateLine(arrangement));
            QFAIL("accepted");
        } catch (const json::DecodeError& e) {
            QCOMPARE(e.field, field);
        }
    }

    // A bad arrangement drops the link; the editor keeps the last good layout meanwhile.
    void lastGoodLayoutStays()
    {
        FakePeer peer;
        protocol::StatePush full;
        full.full = true;
        full.slices.values.arrangement = sample();
        peer.setGreeting(FakePeer::helloLine() + FakePeer::stateLine(full));
        QVERIFY(peer.listen());
        // Declared before the store, so the variable stays set until the store is gone, retries
        // included.
        ScopedEnvironment env("TREVALO_NODE_SOCKET", peer.socketPath().toLocal8Bit());
        NodeStore store(ReconnectPolicy{20ms, 2.0, 100ms});
        ArrangementEditor editor(store, 1s);
        store.start();
        QTRY_COMPARE_WITH_TIMEOUT(store.link(), NodeLink::connected, 10000);
        QVERIFY(editor.layout());
        const ArrangementLayout good = *editor.layout();
        QCOMPARE(good.screens().size(), 2);

        // Counted from here on, so the first layout is not included.
        int changes = 0;
        connect(&editor, &ArrangementEditor::layoutChanged, this, [&] { ++changes; });
        // JSON has no NaN, so QJsonDocument writes null and the width arrives without a number.
        // The line break ends the message, as stateLine() adds none.
        peer.send(stateLine(withScreenField(0, QStringLiteral("frame"), frame(0, 0, qQNaN(), 1))) + '\n');
        QTRY_COMPARE_WITH_TIMEOUT(store.link(), NodeLink::waitingToRetry, 10000);
        QCOMPARE(editor.layout(), std::optional(good));
        // Comparing layouts alone would miss a change that was undone in between.
        QCOMPARE(changes, 0);
    }
};

// A core application without a GUI is enough; it supplies the event loop that the socket and the
// retry timer need.
QTEST_GUILESS_MAIN(TestArrangementCodec)
#include "tst_arrangementcodec.moc"
