// Scenario files for the simulated node: a file is either refused with a ScenarioError or
// gives a scenario whose start is a full state.
#include "FuzzInput.h"

#include "node/Scenario.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const node::Scenario scenario = node::parseScenario(fuzzBytes(data, size));
        if (!scenario.state.full)
            std::abort();
        for (const node::TimelineStep& step : scenario.timeline) {
            if (step.change.full || step.atMs < 0)
                std::abort();
        }
    } catch (const node::ScenarioError&) {
    }
    return 0;
}
