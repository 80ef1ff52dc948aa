// The simulated node's glimmet catalogue: the picker's commands, what they refuse, scripted reloads.
#include "GlimmetCatalogues.h"
#include "kit/Link/CommandNames.h"
#include "kit/Link/JsonCodec.h"
#include "node/Scenario.h"
#include "node/SimState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace kit;
using namespace node;
using namespace std::chrono_literals;

namespace {

// The common starting point: two glimmets, with ripple as the only favourite. The tests below also
// rely on spiral being the chosen one.
GlimmetCatalogueState catalogue()
{
    return testing::readyCatalogue({testing::testGlimmet(QStringLiteral("spiral"), QStringLiteral("Spiral")),
                                    testing::testGlimmet(QStringLiteral("ripple"), QStringLiteral("Ripple"))},
                                   {QStringLiteral("ripple")});
}

// Takes the arguments as an object, so rows can leave a field out or give it a wrong value.
protocol::Command command(const QString& name, QJsonObject args) { return {name, std::move(args)}; }

}  // namespace

// The command table checks one command at a time on a given catalogue. The reload test plays
// scripted steps against times passed in by hand, and the last pair checks how such a script is
// read from a scenario's JSON and which field an error names.
class TestSimGlimmets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commands_data();
    void commands();
    void reloadFollowsTheScript();
    void scenarioReloadScript_data();
    void scenarioReloadScript();
};

// The last three columns are the choice, favourites and mode after the command. Refused rows give
// the starting values there, which checks that nothing changed.
void TestSimGlimmets::commands_data()
{
    // Optional, because a node may have no catalogue at all, and commands must then be refused as
    // well.
    QTest::addColumn<std::optional<GlimmetCatalogueState>>("start");
    QTest::addColumn<protocol::Command>("command");
    QTest::addColumn<QString>("refusal");  // empty: carried out
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("favourites");
    QTest::addColumn<QString>("mode");
    const auto c = std::optional<GlimmetCatalogueState>(catalogue());
    // Has the same glimmets as the ready catalogue, so a refusal in its row comes from the status
    // alone.
    auto loading = c;
    loading->status = GlimmetCatalogueStatus::loading;
    const QString choose = protocol::commands::chooseGlimmet;
    const QString star = protocol::commands::setGlimmetFavourite;
    const QString mode = protocol::commands::setGlimmetMode;
    const QStringList favs{QStringLiteral("ripple")};

    QTest::newRow("choose") << c << command(choose, {{QStringLiteral("id"), QStringLiteral("ripple")}})
                            << QString() << QStringLiteral("ripple") << favs << QStringLiteral("same");
    QTest::newRow("choose an unknown id")
        << c << command(choose, {{QStringLiteral("id"), QStringLiteral("nova")}})
        << QStringLiteral("bad_request") << QStringLiteral("spiral") << favs << QStringLiteral("same");
    QTest::newRow("choose without id") << c << command(choose, {}) << QStringLiteral("bad_request")
                                       << QStringLiteral("spiral") << favs << QStringLiteral("same");
    QTest::newRow("choose while loading")
        << loading << command(choose, {{QStringLiteral("id"), QStringLiteral("ripple")}})
        << QStringLiteral("not_ready") << QStringLiteral("spiral") << favs << QStringLiteral("same");
    // The command itself is valid. With no catalogue there is nothing to compare afterwards, so
    // commands() stops before the last three columns.
    QTest::newRow("no catalogue") << std::optional<GlimmetCatalogueState>()
                                  << command(mode, {{QStringLiteral("mode"), QStringLiteral("same")}})
                                  << QStringLiteral("not_ready") << QString() << QStringList() << QString();
    // A new favourite goes after the existing ones; the list keeps the order of starring, not of
    // the catalogue.
    QTest::newRow("star") << c
                          << command(star, {{QStringLiteral("id"), QStringLiteral("spiral")},
                                            {QStringLiteral("favourite"), true}})
                          << QString() << QStringLiteral("spiral")
                          << QStringList{QStringLiteral("ripple"), QStringLiteral("spiral")}
                          << QStringLiteral("same");
    QTest::newRow("unstar") << c
                            << command(star, {{QStringLiteral("id"), QStringLiteral("ripple")},
                                              {QStringLiteral("favourite"), false}})
                            << QString() << QStringLiteral("spiral") << QStringList()
                            << QStringLiteral("same");
    // A missing flag is refused, not taken as false, which would silently remove a favourite.
    QTest::newRow("star, flag missing")
        << c << command(star, {{QStringLiteral("id"), QStringLiteral("spiral")}})
        << QStringLiteral("bad_request") << QStringLiteral("spiral") << favs << QStringLiteral("same");
    QTest::newRow("mode") << c
                          << command(mode, {{QStringLiteral("mode"), QStringLiteral("random_favourite")}})
                          << QString() << QStringLiteral("spiral") << favs
                          << QStringLiteral("random_favourite");
    // The mode is matched by its wire spelling, such as random_favourite, so a camel-case name is
    // not understood.
    QTest::newRow("mode by case name")
        << c << command(mode, {{QStringLiteral("mode"), QStringLiteral("randomAll")}})
        << QStringLiteral("bad_request") << QStringLiteral("spiral") << favs << QStringLiteral("same");
}

// Applies the row's command to a new state. The revision has to change exactly when the command is
// carried out.
void TestSimGlimmets::commands()
{
    QFETCH(std::optional<GlimmetCatalogueState>, start);
    QFETCH(protocol::Command, command);
    QFETCH(QString, refusal);
    QFETCH(QString, chosen);
    QFETCH(QStringList, favourites);
    QFETCH(QString, mode);
    const Instant now = MonotonicClock::now();
    SimState state(testing::cataloguePush(start), now);
    const quint64 before = state.revision();
    const auto failure = state.apply(command, now);
    QCOMPARE(failure ? failure->code : QString(), refusal);
    if (refusal.isEmpty())
        QVERIFY(state.revision() != before);
    else
        QCOMPARE(state.revision(), before);
    // Empty only in the row that starts without a catalogue.
    const auto& after = state.slices().catalogue;
    if (!after)
        return;
    QCOMPARE(after->chosenID, chosen);
    QCOMPARE(after->favourites, favourites);
    // Turns the mode into its wire spelling, the form the rows are written in.
    QCOMPARE(rawValue(after->mode), mode);
}

// Each reload that starts uses up the next step of the script: the status turns to loading, a
// deadline is set by the step's time, and expire finishes the reload once that time is reached.
void TestSimGlimmets::reloadFollowsTheScript()
{
    const Instant start = MonotonicClock::now();
    GlimmetCatalogueState unavailable = catalogue();
    unavailable.status = GlimmetCatalogueStatus::unavailable;
    unavailable.glimmets.clear();
    unavailable.skipped = {
        SkippedGlimmet{QStringLiteral("smoke"), QStringLiteral("Smoke"), QStringLiteral("broken")}};
    // Starts with no glimmets and one skipped, so the result of each step can be told from what
    // was there before.
    SimState state(testing::cataloguePush(unavailable), start);
    GlimmetCatalogueState ready = catalogue();
    ready.favourites.clear();  // the user's choices are not the script's
    ready.chosenID = QStringLiteral("ripple");
    // Two steps: the first takes 500 ms and brings no catalogue, the second takes 200 ms and
    // brings the ready one.
    state.setGlimmetReloads({GlimmetReloadStep{500, std::nullopt}, GlimmetReloadStep{200, ready}});

    const protocol::Command reload{protocol::commands::reloadGlimmets, {}};
    QVERIFY(!state.apply(reload, start));
    QCOMPARE(state.slices().catalogue->status, GlimmetCatalogueStatus::loading);
    QCOMPARE(state.nextDeadline(), std::optional<Instant>(start + 500ms));
    // Neither moves the deadline nor uses up the second step: expire still finishes at 500 ms
    // after the start, not at 600.
    QVERIFY(!state.apply(reload, start + 100ms));  // joins the reload under way
    QVERIFY(!state.expire(start + 499ms));
    QVERIFY(state.expire(start + 500ms));
    // A step without a catalogue makes the one it had ready.
    QCOMPARE(state.slices().catalogue->status, GlimmetCatalogueStatus::ready);
    // The first step changed the status and left the contents alone, so the skipped glimmet is
    // still listed.
    QCOMPARE(state.slices().catalogue->skipped.size(), 1);

    // The second step starts at 1 s and takes 200 ms, so it is due at 1200 ms.
    QVERIFY(!state.apply(reload, start + 1s));
    QVERIFY(state.expire(start + 1200ms));
    const GlimmetCatalogueState& now = *state.slices().catalogue;
    QCOMPARE(now.glimmets.size(), 2);
    QVERIFY(now.skipped.isEmpty());
    // The step came with no favourites and with ripple chosen, but the state keeps its own
    // favourite and its own choice, spiral. Only the glimmets and the skipped list come from the
    // script.
    QCOMPARE(now.favourites, QStringList{QStringLiteral("ripple")});
    QCOMPARE(now.chosenID, QStringLiteral("spiral"));
    QVERIFY(!state.nextDeadline());
}

// Each row pairs a script with the path of the field the error must name; an empty path means the
// script is accepted.
void TestSimGlimmets::scenarioReloadScript_data()
{
    QTest::addColumn<QJsonValue>("script");
    QTest::addColumn<QString>("field");
    // The list itself is wrong, so the path stops at its name, without an index.
    QTest::newRow("not a list") << QJsonValue(QJsonObject{}) << QStringLiteral("behaviour.glimmetReload");
    QTest::newRow("unknown field") << QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("after"), 1}}})
                                   << QStringLiteral("behaviour.glimmetReload[0].after");
    QTest::newRow("negative time") << QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("loadingMs"), -1}}})
                                   << QStringLiteral("behaviour.glimmetReload[0].loadingMs");
    // The error comes from inside the nested catalogue, and its path is joined to that of the
    // step: the first missing field reported is chosenID.
    QTest::newRow("bad catalogue") << QJsonValue(QJsonArray{QJsonObject{
        {QStringLiteral("catalogue"), QJsonObject{{QStringLiteral("status"), QStringLiteral("ready")}}}}})
                                   << QStringLiteral("behaviour.glimmetReload[0].catalogue.chosenID");
    // Encodes a real catalogue, so this also checks that the parser accepts what json::encode
    // writes.
    QTest::newRow("fine") << QJsonValue(QJsonArray{QJsonObject{
        {QStringLiteral("loadingMs"), 10}, {QStringLiteral("catalogue"), json::encode(catalogue())}}})
                          << QString();
}

// Puts the script into a scenario that is otherwise valid, so an error can only come from the
// script.
void TestSimGlimmets::scenarioReloadScript()
{
    QFETCH(QJsonValue, script);
    QFETCH(QString, field);
    QJsonObject root = testing::catalogueScenario(catalogue());
    root.insert(QStringLiteral("behaviour"), QJsonObject{{QStringLiteral("glimmetReload"), script}});
    // Both outcomes are checked. A bad script that parses fails on the empty-field check, and a
    // good one that throws fails in the handler, where the named field is compared with an empty
    // one.
    try {
        const Scenario scenario = parseScenario(QJsonDocument(root).toJson());
        QVERIFY(field.isEmpty());
        QCOMPARE(scenario.glimmetReloads.size(), 1);
        QCOMPARE(scenario.glimmetReloads.first().loadingMs, 10);
    } catch (const ScenarioError& e) {
        QCOMPARE(e.field, field);
    }
}

QTEST_GUILESS_MAIN(TestSimGlimmets)
#include "tst_simglimmets.moc"
