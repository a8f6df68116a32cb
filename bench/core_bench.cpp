// Per-frame cost of the engine core against bare loops doing the same work.
//
//   behaviours: one Engine::frame of 1/60 s with 10,000 behaviours whose update is trivial,
//               against a bare loop calling one virtual update on 10,000 heap objects. Our frame
//               also gives every behaviour its fixed update (on 5 frames of 6 at 60 Hz) and late
//               update, and checks each one is active and started: that is the price measured.
//   scheduler:  one Engine::frame (a single behaviour, nothing else to do) with 10,000 pending
//               delayed calls, when none is due and when 100 fall due (repeating calls named by
//               method, re-queued), against a bare std::priority_queue of (due, id) that pops the
//               due entries, calls a virtual method and pushes them back.
// The last lines printed are
//   behaviours ratio R (ours A, bare B)
//   scheduler ratio R (ours A, bare B)
// with A and B in microseconds of wall time per frame and R = A / B; the scheduler line is the
// frame in which 100 calls fall due (the idle case is printed on the line before them).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

constexpr int kCount = 10'000;
constexpr int kDuePerFrame = 100;
constexpr float kFrame60 = 1.0f / 60.0f;
constexpr float kFrame64 = 1.0f / 64.0f;  // exact in binary: due times stay exact
constexpr int kPeriodFrames = kCount / kDuePerFrame;

// ---- behaviours ---------------------------------------------------------------------------------

class Trivial : public engine::Cloneable<Trivial, engine::Behaviour> {
public:
    Trivial() { method("Tick", &Trivial::tick); }
    void tick() { ++ticks; }
    long long ticks = 0;

protected:
    void onUpdate() override { ++ticks; }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void update() = 0;
};
struct Plain : PlainBase {
    // Not inlined, as our behaviours' updates are not: the loop pays a real call per object.
    [[gnu::noinline]] void update() override { ++ticks; }
    long long ticks = 0;
};

void BM_EngineFrame10kBehaviours(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < kCount; ++i) engine::GameObject::create("Obj")->addComponent<Trivial>();
    e.frame(kFrame60);  // started hooks
    for (auto _ : state) e.frame(kFrame60);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_EngineFrame10kBehaviours)->Unit(benchmark::kMicrosecond);

void BM_BareLoop10kVirtualUpdates(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < kCount; ++i) objects.push_back(std::make_unique<Plain>());
    for (auto _ : state) {
        for (auto& o : objects) o->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BareLoop10kVirtualUpdates)->Unit(benchmark::kMicrosecond);

// ---- scheduler ----------------------------------------------------------------------------------

// Ours: the calls are spread so that exactly kDuePerFrame fall due on every frame of 1/64 s
// (group g first at frame g + 1, then every kPeriodFrames frames); or, idle, all due in a year.
void engineScheduler(benchmark::State& state, bool idle) {
    engine::Engine e;
    auto* owner = engine::GameObject::create("Owner")->addComponent<Trivial>();
    e.frame(kFrame64);
    for (int i = 0; i < kCount; ++i) {
        const float delay = idle ? 3.0e7f : static_cast<float>(i / kDuePerFrame + 1) * kFrame64;
        owner->invokeRepeating("Tick", delay, static_cast<float>(kPeriodFrames) * kFrame64);
    }
    for (auto _ : state) e.frame(kFrame64);
    if (e.pendingCallCount() != static_cast<size_t>(kCount)) state.SkipWithError("calls were lost");
    if (!idle && owner->ticks < static_cast<long long>(state.iterations()) * kDuePerFrame)
        state.SkipWithError("fewer calls ran than fell due");
}
void BM_EngineScheduler10kNoneDue(benchmark::State& state) { engineScheduler(state, true); }
void BM_EngineScheduler10k100Due(benchmark::State& state) { engineScheduler(state, false); }
BENCHMARK(BM_EngineScheduler10kNoneDue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineScheduler10k100Due)->Unit(benchmark::kMicrosecond);

// Bare: the same schedule in a priority queue of (due, id), ids indexing virtual targets.
void bareScheduler(benchmark::State& state, bool idle) {
    struct Entry {
        double due;
        unsigned id;
        bool operator>(const Entry& o) const { return due != o.due ? due > o.due : id > o.id; }
    };
    std::vector<std::unique_ptr<PlainBase>> targets;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    const double period = kPeriodFrames * static_cast<double>(kFrame64);
    double now = 0.0;
    for (int i = 0; i < kCount; ++i) {
        targets.push_back(std::make_unique<Plain>());
        const double delay = idle ? 3.0e7 : (i / kDuePerFrame + 1) * static_cast<double>(kFrame64);
        queue.push({delay, static_cast<unsigned>(i)});
    }
    for (auto _ : state) {
        now += kFrame64;
        while (!queue.empty() && queue.top().due <= now) {
            Entry top = queue.top();
            queue.pop();
            targets[top.id]->update();
            top.due += period;
            queue.push(top);
        }
        benchmark::ClobberMemory();
    }
}
void BM_BareQueue10kNoneDue(benchmark::State& state) { bareScheduler(state, true); }
void BM_BareQueue10k100Due(benchmark::State& state) { bareScheduler(state, false); }
BENCHMARK(BM_BareQueue10kNoneDue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareQueue10k100Due)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps each benchmark's wall time per iteration, in microseconds: the
// median when run with --benchmark_repetitions (steadier on a busy machine), else the one run.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so the result lines of a piped run carry no escape codes.
    RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string& name = run.run_name.function_name;
            if (!median && (run.run_type != Run::RT_Iteration || medians.count(name))) continue;
            if (median) medians.insert(name);
            const double perUnit = benchmark::GetTimeUnitMultiplier(run.time_unit);  // units per second
            micros[name] = run.GetAdjustedRealTime() / perUnit * 1e6;
        }
    }
    std::map<std::string, double> micros;
    std::set<std::string> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    engine::setLogLevel(engine::LogLevel::Warning);

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto get = [&](const char* name) {
        auto it = reporter.micros.find(name);
        return it == reporter.micros.end() ? -1.0 : it->second;
    };
    auto ratioLine = [&](const char* label, const char* oursName, const char* bareName) {
        const double ours = get(oursName), bare = get(bareName);
        if (ours < 0 || bare <= 0)
            return engine::strCat(label, " ratio unavailable (a benchmark did not run)");
        return engine::strCat(label, " ratio ", ours / bare, " (ours ", ours, ", bare ", bare, ")");
    };
    const double idleOurs = get("BM_EngineScheduler10kNoneDue"), idleBare = get("BM_BareQueue10kNoneDue");
    if (idleOurs >= 0 && idleBare >= 0)
        std::cout << engine::strCat("scheduler with none due: ours ", idleOurs, ", bare ", idleBare,
                                    " (us per frame; ours is a whole frame)")
                  << "\n";
    const std::string behaviours =
        ratioLine("behaviours", "BM_EngineFrame10kBehaviours", "BM_BareLoop10kVirtualUpdates");
    const std::string scheduler = ratioLine("scheduler", "BM_EngineScheduler10k100Due", "BM_BareQueue10k100Due");
    std::cout << behaviours << "\n" << scheduler << std::endl;
    return behaviours.find("unavailable") == std::string::npos && scheduler.find("unavailable") == std::string::npos
               ? 0
               : 1;
}
