// Cost of one full state push: parse + apply on the receiving side, serialize on the sending side.
// A large group: 200 members, their 500 screens, 500 pending join requests with deadlines, the
// glimmet catalogue and the overview. Also the catalogue alone with many favourites.

#include "kit/Link/Protocol.h"

#include <benchmark/benchmark.h>

using namespace kit;
using namespace kit::protocol;

namespace {

// Builds the same glimmet for the same i, so runs can be compared. Glimmet 0 is builtin and has a
// stored style value, glimmet 1 has neither.
CatalogueGlimmet glimmet(int i)
{
    CatalogueGlimmet g;
    g.id = QStringLiteral("glimmet-%1").arg(i);
    g.name = QStringLiteral("Glimmet %1").arg(i);
    g.declaration.builtin = i % 2 == 0;
    for (int s = 0; s < 3; ++s)
        g.declaration.sliders.append(GlimmetSlider{QStringLiteral("slider-%1").arg(s),
                                                   QStringLiteral("Slider %1").arg(s), QStringLiteral("%"), 0,
                                                   100, 50});
    // The slot ids must match those used in the palettes below, where both palettes give a colour
    // to both slots.
    g.declaration.colorSlots = {{QStringLiteral("base"), QStringLiteral("Base")},
                                {QStringLiteral("glow"), QStringLiteral("Glow")}};
    for (int p = 0; p < 2; ++p)
        g.declaration.palettes.append(DeclaredPalette{QStringLiteral("Palette %1").arg(p),
                                                      {{QStringLiteral("base"), RGB8{10, 20, quint8(p)}},
                                                       {QStringLiteral("glow"), RGB8{200, 100, 50}}}});
    // Glimmets 0, 3, 6 and so on carry a stored value, keyed by the id of the first slider above,
    // so the push mixes empty and filled settings.
    if (i % 3 == 0)
        g.settings.styleValues.insert(QStringLiteral("slider-0"), 75);
    return g;
}

// The two counts are independent: with 30 glimmets and 2000 favourites the ids run up to
// glimmet-1999, though only 0 to 29 are in the list. That lets the favourites grow while the rest
// stays the same size.
GlimmetCatalogueState catalogue(int glimmets, int favourites)
{
    GlimmetCatalogueState c;
    c.status = GlimmetCatalogueStatus::ready;
    for (int i = 0; i < glimmets; ++i)
        c.glimmets.append(glimmet(i));
    for (int i = 0; i < favourites; ++i)
        c.favourites.append(QStringLiteral("glimmet-%1").arg(i));
    // This id is in the list only when there are at least two glimmets; the callers here ask for
    // 30.
    c.chosenID = QStringLiteral("glimmet-1");
    c.mode = GlimmetChoiceMode::randomFavourite;
    return c;
}

// Each member has two or three screens side by side, 500 in all.
ArrangementState arrangement(int members, int screens)
{
    ArrangementState a;
    for (int i = 0; i < members; ++i)
        a.members.append(ArrangementMember{
            NodeID{QStringLiteral("node-%1").arg(i)}, QStringLiteral("Workstation %1").arg(i),
            i % 4 == 0 ? DeviceAvailability::offline : DeviceAvailability::available});
    for (int i = 0; i < screens; ++i) {
        ArrangedScreen s;
        s.screen.id = ScreenID{QStringLiteral("screen-%1").arg(i)};
        // Screens are dealt out in turn, so members must be above zero. With 200 members and 500
        // screens, members 0 to 99 get three and the others two; member 7 owns screens 7, 207 and
        // 407.
        s.screen.deviceID = NodeID{QStringLiteral("node-%1").arg(i % members)};
        // A grid of 25 columns. Screen 27 is in column 2, row 1, at (1400, 400); the steps of 700
        // and 400 exceed the frame size, so no two frames overlap.
        s.screen.frame = QRectF(700.0 * (i % 25), 400.0 * (i / 25), 597, 336);
        s.screen.pixelWidth = 2560;
        s.screen.pixelHeight = 1440;
        s.screen.geometry = ScreenGeometry{597, 336, i % 25 == 0};
        s.screen.sizeSource = ScreenSizeSource::reported;
        // Odd screens are named and even ones numbered from 1, so both label forms are exercised.
        s.label =
            i % 2 ? ScreenLabel::named(QStringLiteral("Display %1").arg(i)) : ScreenLabel::numbered(i + 1);
        a.screens.append(s);
    }
    return a;
}

StatePush bigPush()
{
    StatePush push;
    push.full = true;

    QList<MemberStatus> members;
    for (int i = 0; i < 200; ++i) {
        MemberStatus m;
        m.id = NodeID{QStringLiteral("node-%1").arg(i)};
        m.name = QStringLiteral("Workstation %1").arg(i);
        m.detail = QStringLiteral("10.0.%1.%2, seen a moment ago").arg(i / 250).arg(i % 250);
        // Members 0, 3, ..., 198 are offline, 67 in all, which leaves the 133 online that the
        // overview below states. Change both together.
        m.online = i % 3 != 0;
        m.inputAvailable = i % 5 != 0;
        m.isThisMac = i == 0;
        m.model = QStringLiteral("Tower %1").arg(i % 7);
        m.os = QStringLiteral("Linux 6.%1").arg(i % 10);
        members.append(m);
    }
    QList<JoinRequestStatus> requests;
    // Set before the loop, which reaches into it with an arrow.
    push.deadlines = DeadlinesReport{};
    for (int i = 0; i < 500; ++i) {
        // One id joins a request to its deadline. The ids run from 1000 to 1499, the deadlines
        // from 30 to 154.75 seconds.
        const auto id = static_cast<quint64>(1000 + i);
        requests.append(JoinRequestStatus{
            id, QStringLiteral("requester-%1").arg(i), QStringLiteral("Guest %1").arg(i),
            QStringLiteral("laptop-%1.local").arg(i), QStringLiteral("%1").arg(100000 + i)});
        push.deadlines->incomingSecondsLeft.insert(id, 30.0 + i * 0.25);
    }
    push.slices.values.members = members;
    push.slices.values.requests = requests;
    push.slices.values.settings = NodeSettings{1200, true, false, false, true, true, false};
    push.slices.values.config = NodeConfig{QStringLiteral("0.0.0.0:24800"), true, std::nullopt};
    push.slices.values.arrangement = arrangement(200, 500);
    push.slices.values.catalogue = catalogue(30, 10);
    const QStringList names = sliceNames();
    // Every slice is named as present, in contrast to the catalogue benchmark below, which names
    // one.
    push.slices.present = QSet<QString>(names.begin(), names.end());

    StatusOverview overview;
    overview.chip = StatusChip::sharing(133, 200, false);
    overview.thisMacName = QStringLiteral("Workstation 0");
    overview.thisMacKind = DeviceKind::desktop;
    overview.inputSource = StatusDevice{std::nullopt, DeviceKind::desktop};
    overview.focusNode = StatusDevice{QStringLiteral("Workstation 7"), DeviceKind::laptop};
    overview.online = 133;
    overview.total = 200;
    overview.running = true;
    overview.warnings = {StatusWarning::of(StatusWarning::Kind::controlOnly)};
    push.overview = overview;
    // emplace sets the field and leaves the notice inside it empty. Assigning nullopt would
    // instead leave the field itself unset.
    push.updateNotice.emplace(std::nullopt);
    push.crashReportingConsent.emplace(CrashReportingConsent::allowed);
    push.sessionLocked = false;
    return push;
}

// As the store takes a push: parsed, applied to what it holds, and compared with it to tell
// whether anything changed.
void BM_DecodeAndApplyFullState(benchmark::State& state)
{
    // Built outside the loop, so it is not timed. The last byte that serialize writes is dropped
    // before parsing.
    const QByteArray line = serialize(bigPush()).chopped(1);
    // Empty for the first comparison only. Later iterations compare with a result built from the
    // same line, so no early difference cuts the comparison short.
    NodeSlices held;
    for (auto _ : state) {
        // std::get throws if the line parses to anything else, so a broken message cannot be timed
        // by mistake.
        const auto push = std::get<StatePush>(parse(line));
        NodeSlices slices;
        push.slices.applyTo(slices);
        benchmark::DoNotOptimize(slices == held);
        held = std::move(slices);
    }
    state.SetBytesProcessed(state.iterations() * line.size());
    state.counters["lineBytes"] = static_cast<double>(line.size());
}
BENCHMARK(BM_DecodeAndApplyFullState)->Unit(benchmark::kMillisecond);

void BM_SerializeFullState(benchmark::State& state)
{
    // Converted to a Message once, outside the loop, so that only serialize is timed.
    const Message push = bigPush();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray line = serialize(push);
        bytes = line.size();
        benchmark::DoNotOptimize(line.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_SerializeFullState)->Unit(benchmark::kMillisecond);

// A push of the catalogue slice alone with `state.range(0)` favourites.
void BM_DecodeCatalogueFavourites(benchmark::State& state)
{
    StatePush push;
    push.slices.values.catalogue = catalogue(30, int(state.range(0)));
    // The name is looked up from the member pointer, so it follows the field filled just above.
    push.slices.present = {QString::fromLatin1(sliceName(&NodeSlices::catalogue))};
    const QByteArray line = serialize(push).chopped(1);
    for (auto _ : state) {
        const auto parsed = std::get<StatePush>(parse(line));
        benchmark::DoNotOptimize(parsed.slices.values.catalogue->favourites.size());
    }
    state.counters["lineBytes"] = static_cast<double>(line.size());
}
// The sizes are ten times apart: a time that grows far more than tenfold shows a cost that is not
// linear in the favourites.
BENCHMARK(BM_DecodeCatalogueFavourites)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

// Stands outside the unnamed namespace because it defines main.
BENCHMARK_MAIN();
