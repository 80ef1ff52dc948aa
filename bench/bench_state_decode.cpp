// Cost of one full state push: parse + apply on the receiving side, serialize on the sending side.
// A large group: 200 members, 500 pending join requests with deadlines, and the overview.
// Screens are not part of the state messages yet, so they are not in the push either.

#include "kit/Link/Protocol.h"

#include <benchmark/benchmark.h>

using namespace kit;
using namespace kit::protocol;

namespace {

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
        m.online = i % 3 != 0;
        m.inputAvailable = i % 5 != 0;
        m.isThisMac = i == 0;
        m.model = QStringLiteral("Tower %1").arg(i % 7);
        m.os = QStringLiteral("Linux 6.%1").arg(i % 10);
        members.append(m);
    }
    QList<JoinRequestStatus> requests;
    push.deadlines = DeadlinesReport{};
    for (int i = 0; i < 500; ++i) {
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
    const QStringList names = sliceNames();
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
    push.updateNotice.emplace(std::nullopt);
    push.crashReportingConsent.emplace(CrashReportingConsent::allowed);
    push.sessionLocked = false;
    return push;
}

void BM_DecodeAndApplyFullState(benchmark::State& state)
{
    const QByteArray line = serialize(bigPush()).chopped(1);
    NodeSlices slices;
    for (auto _ : state) {
        const auto push = std::get<StatePush>(parse(line));
        push.slices.applyTo(slices);
        benchmark::DoNotOptimize(slices);
    }
    state.SetBytesProcessed(state.iterations() * line.size());
    state.counters["lineBytes"] = static_cast<double>(line.size());
}
BENCHMARK(BM_DecodeAndApplyFullState)->Unit(benchmark::kMillisecond);

void BM_SerializeFullState(benchmark::State& state)
{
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

}  // namespace

BENCHMARK_MAIN();
