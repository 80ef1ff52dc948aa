// The simulated node's arrangement rules, driven without a socket, from the demo scenario.

#include "node/Scenario.h"
#include "node/SimState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace kit;
using namespace std::chrono_literals;
using node::SimState;

namespace {

// One instant taken at start-up serves all tests. They pass t0 plus an offset as the current time,
// so deadlines compare exactly and no test waits.
const Instant t0 = MonotonicClock::now();

// Loads the scenario again on every call, so the edits one test makes never reach another.
SimState demo()
{
    return SimState(node::loadScenario(QStringLiteral(TREVALO_SCENARIOS_DIR "/demo.json")).state, t0);
}

// Args are JSON text. Text that does not parse as an object becomes an empty object here, so a
// typing slip shows up as an unexpected refusal from apply, not as an error in this helper.
protocol::Command command(const QString& name, const QByteArray& args)
{
    return protocol::Command{name, QJsonDocument::fromJson(args).object()};
}

// Gives a copy of the frame, or a null rectangle for an id that is not in the arrangement, which
// then fails a comparison with a real frame.
QRectF frameOf(const SimState& state, const QString& id)
{
    for (const ArrangedScreen& s : state.slices().arrangement->screens)
        if (s.screen.id.text == id)
            return s.screen.frame;
    return {};
}

// Points into the arrangement's own list, so the result is for use before the next apply. Null
// means the arrangement has no such screen, which is how edits() sees that one was forgotten.
const ArrangedScreen* screenOf(const SimState& state, const QString& id)
{
    for (const ArrangedScreen& s : state.slices().arrangement->screens)
        if (s.screen.id.text == id)
            return &s;
    return nullptr;
}

}  // namespace

// Each test builds its own state with demo(), sends commands through apply and reads the outcome
// from slices(), revision() and crossingPreview(). The expected numbers and ids rest on demo.json,
// so a change there can break these tests.
class TestSimArrangement : public QObject {
    Q_OBJECT

private slots:
    // Checks what the other tests take for granted about the scenario: without a disconnected or
    // hand-sized screen, the forget and reset cases would have nothing to work on.
    void demoHasARealArrangement()
    {
        const SimState state = demo();
        const ArrangementState& a = *state.slices().arrangement;
        QVERIFY(a.members.size() >= 3);
        const auto count = [&](auto pred) { return std::count_if(a.screens.begin(), a.screens.end(), pred); };
        QVERIFY(count([](const ArrangedScreen& s) { return s.disconnected; }) >= 1);
        QVERIFY(count([](const ArrangedScreen& s) { return s.screen.sizeSource == ScreenSizeSource::manual; })
                >= 1);
        QVERIFY(std::any_of(a.members.begin(), a.members.end(), [](const ArrangementMember& m) {
            return m.availability == DeviceAvailability::offline;
        }));
    }

    // QTest calls this first, then runs refusals() once per row with that row's command name, JSON
    // arguments and expected code.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("code");
        // A well-formed frame spliced into the rows with an unknown id, so the id is what gets
        // refused.
        const QByteArray far = R"({"x":5000,"y":5000,"width":100,"height":50})";
        QTest::newRow("arrange an unknown screen")
            << "arrangeScreens" << QByteArray(R"({"screens":[{"id":"nope","frame":)" + far + "}]}")
            << codes::noSuchScreen;
        QTest::newRow("arrange onto another")
            << "arrangeScreens"
            << QByteArray(
                   R"({"screens":[{"id":"studio-side","frame":{"x":10,"y":10,"width":100,"height":50}}]})")
            << codes::overlappingScreens;
        // The place is clear of the origin, but a frame without width is malformed, so badRequest
        // is expected and not an overlap.
        QTest::newRow("arrange with a zero width")
            << "arrangeScreens"
            << QByteArray(
                   R"({"screens":[{"id":"studio-side","frame":{"x":5000,"y":0,"width":0,"height":50}}]})")
            << codes::badRequest;
        QTest::newRow("arrange nothing")
            << "arrangeScreens" << QByteArray(R"({"screens":[]})") << codes::badRequest;
        // The screen would keep its corner at 0,0 and only grow, so the overlap check has to cover
        // resizing as well as moving.
        QTest::newRow("size onto another")
            << "setScreenSize"
            << QByteArray(R"({"screen":"studio-main","frame":{"x":0,"y":0,"width":700,"height":394}})")
            << codes::overlappingScreens;
        QTest::newRow("size an unknown screen")
            << "setScreenSize" << QByteArray(R"({"screen":"nope","frame":)" + far + "}")
            << codes::noSuchScreen;
        QTest::newRow("reset a reported size")
            << "resetScreenSize" << QByteArray(R"({"screen":"studio-main"})") << codes::sizeNotManual;
        QTest::newRow("forget a connected screen")
            << "forgetScreen" << QByteArray(R"({"screen":"studio-main"})") << codes::screenConnected;
        QTest::newRow("forget an unknown screen")
            << "forgetScreen" << QByteArray(R"({"screen":"nope"})") << codes::noSuchScreen;
        // An id of the wrong JSON type is a malformed request, unlike a string that names no
        // screen.
        QTest::newRow("forget without an id")
            << "forgetScreen" << QByteArray(R"({"screen":7})") << codes::badRequest;
        QTest::newRow("preview of an unknown screen")
            << "showCrossingPreview" << QByteArray(R"({"preview":{"screen":"nope","runs":[]}})")
            << codes::noSuchScreen;
    }

    // A refusal must leave no trace: the arrangement equals the copy taken before the command, and
    // the revision has not moved.
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, args);
        QFETCH(QString, code);
        SimState state = demo();
        const ArrangementState before = *state.slices().arrangement;
        const quint64 revision = state.revision();
        // apply returns a failure only when it refuses, so elsewhere QVERIFY(!state.apply(...))
        // means the command was carried out.
        const auto failure = state.apply(command(name, args), t0);
        QVERIFY(failure);
        QCOMPARE(failure->code, code);
        QCOMPARE(*state.slices().arrangement, before);
        QCOMPARE(state.revision(), revision);
    }

    // The steps share one state and build on each other, so their order matters: move, size by
    // hand, then reset.
    void edits()
    {
        SimState state = demo();
        QVERIFY(!state.apply(
            command(
                QStringLiteral("arrangeScreens"),
                R"({"screens":[{"id":"studio-side","frame":{"x":3000,"y":0,"width":527,"height":296}}]})"),
            t0));
        QCOMPARE(frameOf(state, QStringLiteral("studio-side")), QRectF(3000, 0, 527, 296));

        QVERIFY(!state.apply(
            command(QStringLiteral("setScreenSize"),
                    R"({"screen":"studio-side","frame":{"x":3000,"y":0,"width":600,"height":337}})"),
            t0));
        QCOMPARE(screenOf(state, QStringLiteral("studio-side"))->screen.sizeSource, ScreenSizeSource::manual);

        // Resetting gives back the size the screen reports, at the same place.
        QVERIFY(!state.apply(command(QStringLiteral("resetScreenSize"), R"({"screen":"studio-side"})"), t0));
        // The width and height return from 600 by 337 to 527 by 296, while the corner stays at
        // 3000,0.
        QCOMPARE(frameOf(state, QStringLiteral("studio-side")), QRectF(3000, 0, 527, 296));
        QCOMPARE(screenOf(state, QStringLiteral("studio-side"))->screen.sizeSource,
                 ScreenSizeSource::reported);
        // A screen sized by hand in the scenario resets to its pixels at 96 dpi.
        QVERIFY(!state.apply(command(QStringLiteral("resetScreenSize"), R"({"screen":"attic-side"})"), t0));
        // 1920 pixels / 96 * 25.4 = 508, and 1080 / 96 * 25.4 = 285.75. Only the size is compared,
        // not the place.
        QCOMPARE(frameOf(state, QStringLiteral("attic-side")).size(), QSizeF(508, 285.75));

        QVERIFY(!state.apply(command(QStringLiteral("forgetScreen"), R"({"screen":"attic-old"})"), t0));
        QVERIFY(!screenOf(state, QStringLiteral("attic-old")));
    }

    // Time is passed in by hand: apply sets the lapse 1500 ms after the moment it is given, and
    // expire returns true only when something ran out.
    void previewLapsesUnlessRenewed()
    {
        SimState state = demo();
        const QByteArray show =
            R"({"preview":{"screen":"studio-main","runs":[{"edge":"right","start":20,"end":316,"target":"studio-side"}]}})";
        QVERIFY(!state.apply(command(QStringLiteral("showCrossingPreview"), show), t0));
        QVERIFY(state.crossingPreview());
        QCOMPARE(state.crossingPreview()->runs.size(), 1);
        QCOMPARE(state.nextDeadline(), std::optional(t0 + 1500ms));

        // A renewal of the same preview changes nothing but the lapse.
        const quint64 revision = state.revision();
        // Moves the lapse from 1500 ms to 2500 ms. That is why expire finds nothing at 2000 ms,
        // and withdraws the preview at exactly 2500 ms.
        QVERIFY(!state.apply(command(QStringLiteral("showCrossingPreview"), show), t0 + 1000ms));
        QCOMPARE(state.revision(), revision);
        QVERIFY(!state.expire(t0 + 2000ms));
        QVERIFY(state.crossingPreview());
        QVERIFY(state.expire(t0 + 2500ms));
        QVERIFY(!state.crossingPreview());

        QVERIFY(!state.apply(command(QStringLiteral("showCrossingPreview"), show), t0 + 3000ms));
        QVERIFY(!state.apply(command(QStringLiteral("clearCrossingPreview"), "{}"), t0 + 3100ms));
        QVERIFY(!state.crossingPreview());
        // Withdrawn: its lapse is no deadline any more (the demo's join request is minutes away).
        QVERIFY(!state.nextDeadline() || *state.nextDeadline() > t0 + 60s);
    }

    // The preview goes within the same apply that forgets its screen, without waiting for expire.
    // An empty list of runs is accepted.
    void forgettingThePreviewedScreenWithdrawsThePreview()
    {
        SimState state = demo();
        QVERIFY(!state.apply(
            command(QStringLiteral("showCrossingPreview"), R"({"preview":{"screen":"attic-old","runs":[]}})"),
            t0));
        QVERIFY(!state.apply(command(QStringLiteral("forgetScreen"), R"({"screen":"attic-old"})"), t0));
        QVERIFY(!state.crossingPreview());
    }
};

QTEST_GUILESS_MAIN(TestSimArrangement)
#include "tst_simarrangement.moc"
