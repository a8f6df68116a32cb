// Cost of preference writes against the floor for the same guarantee, on plain files in the same
// directory:
//   - one committed write (survives a kill of the process, not a power loss: the store commits
//     without a disk sync) against the same bytes written with pwrite();
//   - a write followed by sync() (survives a power loss; the game does this at level end, pause,
//     focus loss and quit) against pwrite() then fdatasync().
// Files go to $DS_BENCH_DIR, or a fresh directory under the current one (not /tmp, which may be
// a RAM disk where syncs cost nothing). A disk shared with other programs answers syncs unevenly,
// so each write benchmark runs in several short repetitions and the repetitions of all four are
// run in a random order (--benchmark_enable_random_interleaving, unless given): both sides of a
// ratio then meet the same disk. The last two lines printed are
//   prefs_sync ratio R (ours A, bare B)
//   prefs_write ratio R (ours A, bare B)
// with A and B the medians over the repetitions, in microseconds of wall time per write, and
// R = A / B.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

fs::path gDir;
const std::string kKey = "LevelScoreF";
// Each write benchmark: this many repetitions of this many seconds.
constexpr int kRepetitions = 9;
constexpr double kRepetitionSeconds = 0.25;

void BM_PrefsSetInt(benchmark::State& state) {
    auto store = engine::PrefsStore::open((gDir / "bench-prefs.sqlite").string());
    if (!store->isPersistent()) {
        state.SkipWithError("store is not on disk");
        return;
    }
    int32_t value = 0;
    for (auto _ : state) {
        if (!store->setInt(kKey, ++value)) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_PrefsSetInt)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(kRepetitionSeconds)
    ->Repetitions(kRepetitions);

// The bare side: the same payload the store is handed (the key text and a 32-bit value), made
// durable with fdatasync() when `sync`.
void bareWrite(benchmark::State& state, bool sync) {
    const std::string file = (gDir / "bench-bare.bin").string();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot create the file");
        return;
    }
    char bytes[64];
    std::memcpy(bytes, kKey.data(), kKey.size());
    int32_t value = 0;
    for (auto _ : state) {
        ++value;
        std::memcpy(bytes + kKey.size(), &value, sizeof value);
        const auto n = static_cast<ssize_t>(kKey.size() + sizeof value);
        if (::pwrite(fd, bytes, static_cast<size_t>(n), 0) != n || (sync && ::fdatasync(fd) != 0)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    ::close(fd);
}

void BM_BareWrite(benchmark::State& state) {
    bareWrite(state, false);
}
BENCHMARK(BM_BareWrite)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(kRepetitionSeconds)
    ->Repetitions(kRepetitions);

void BM_PrefsSetIntThenSync(benchmark::State& state) {
    auto store = engine::PrefsStore::open((gDir / "bench-prefs.sqlite").string());
    if (!store->isPersistent()) {
        state.SkipWithError("store is not on disk");
        return;
    }
    int32_t value = 0;
    for (auto _ : state) {
        if (!store->setInt(kKey, ++value) || !store->sync()) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_PrefsSetIntThenSync)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(kRepetitionSeconds)
    ->Repetitions(kRepetitions);

void BM_BareWriteFdatasync(benchmark::State& state) {
    bareWrite(state, true);
}
BENCHMARK(BM_BareWriteFdatasync)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(kRepetitionSeconds)
    ->Repetitions(kRepetitions);

void BM_PrefsGetInt(benchmark::State& state) {
    auto store = engine::PrefsStore::open((gDir / "bench-prefs.sqlite").string());
    store->setInt(kKey, 7);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt(kKey, 0));
}
BENCHMARK(BM_PrefsGetInt)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps each benchmark's wall time per iteration, in microseconds, of every
// repetition.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    // Colour only on a terminal, so the result line of a piped run carries no escape codes.
    RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double perUnit = benchmark::GetTimeUnitMultiplier(run.time_unit);  // units per second
            micros[run.run_name.function_name].push_back(run.GetAdjustedRealTime() / perUnit * 1e6);
        }
    }
    // The median repetition of `name`; 0 when it did not run.
    double median(const std::string& name) const {
        const auto it = micros.find(name);
        if (it == micros.end() || it->second.empty()) return 0.0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::map<std::string, std::vector<double>> micros;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(args.begin(), args.end(), [](const char* a) {
            return std::strncmp(a, "--benchmark_enable_random_interleaving", 38) == 0;
        }))
        args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    bool removeDir = false;
    if (const char* dir = std::getenv("DS_BENCH_DIR"); dir && *dir) {
        gDir = dir;
        fs::create_directories(gDir);
    } else {
        std::string tmpl = (fs::current_path() / "prefs-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        gDir = tmpl;
        removeDir = true;
    }

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (removeDir) {
        std::error_code ec;
        fs::remove_all(gDir, ec);
    }

    bool ok = true;
    auto ratio = [&](const char* name, const char* oursName, const char* bareName) {
        const double ours = reporter.median(oursName), bare = reporter.median(bareName);
        if (ours <= 0.0 || bare <= 0.0) {
            std::cout << name << " ratio unavailable (a write benchmark did not run)" << std::endl;
            ok = false;
            return;
        }
        std::cout << engine::strCat(name, " ratio ", ours / bare, " (ours ", ours, ", bare ", bare, ")")
                  << std::endl;
    };
    ratio("prefs_sync", "BM_PrefsSetIntThenSync", "BM_BareWriteFdatasync");
    ratio("prefs_write", "BM_PrefsSetInt", "BM_BareWrite");
    if (!ok) return 1;
    return 0;
}
