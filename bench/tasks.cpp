// Resuming many waiting tasks in one frame, against the same number of plain
// calls through std::function, measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

constexpr int kTasks = 10000;

struct Host : engine::Component {};

engine::Task WaitEveryFrame(long* resumed) {
    for (;;) {
        co_await engine::NextFrame{};
        ++*resumed;
    }
}

void ResumeTasks(benchmark::State& state) {
    engine::Runtime rt;
    rt.SetFixedStep(0);
    auto& host = rt.ActiveScene().Create("host").AddComponent<Host>();
    long resumed = 0;
    for (int i = 0; i < kTasks; ++i) host.StartTask(WaitEveryFrame(&resumed));
    for (auto _ : state) {
        rt.RunFrame(0.02);  // every task waits one frame, so all resume here
        benchmark::DoNotOptimize(resumed);
    }
    if (resumed != long(kTasks) * long(state.iterations())) state.SkipWithError("tasks missed");
    state.SetItemsProcessed(state.iterations() * kTasks);
}

void CallFunctions(benchmark::State& state) {
    long called = 0;
    std::vector<std::function<void()>> calls;
    for (int i = 0; i < kTasks; ++i) calls.emplace_back([&called] { ++called; });
    for (auto _ : state) {
        for (auto& f : calls) f();
        benchmark::DoNotOptimize(called);
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}

BENCHMARK(ResumeTasks)->Name("resume 10000 tasks waiting one frame");
BENCHMARK(CallFunctions)->Name("10000 calls through std::function");

// Remembers each benchmark's time per iteration, to print the ratio after.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto tasks = reporter.seconds.find("resume 10000 tasks waiting one frame");
    auto calls = reporter.seconds.find("10000 calls through std::function");
    if (tasks == reporter.seconds.end() || calls == reporter.seconds.end() || calls->second <= 0)
        return 0;  // a filter left one out: no ratio to give
    std::printf("ratio: resuming a task costs %.1f times a call through std::function\n",
                tasks->second / calls->second);
    return 0;
}
