// Cost of preference writes against the floor for the same guarantee, on plain files in the same
// directory:
//   - one committed write (survives a kill of the process, not a power loss: the store commits
//     without a disk sync) against the same bytes written with pwrite();
//   - a write followed by sync() (survives a power loss; the game does this at level end, pause,
//     focus loss and quit) against pwrite() then fdatasync().
// Files go to $DS_BENCH_DIR, or a fresh directory under the current one (not /tmp, which may be
// a RAM disk where syncs cost nothing). The last two lines printed are
//   prefs_sync ratio R (ours A, bare B)
//   prefs_write ratio R (ours A, bare B)
// with A and B in microseconds of wall time per write and R = A / B.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

fs::path gDir;
const std::string kKey = "LevelScoreF";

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
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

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
BENCHMARK(BM_BareWrite)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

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
BENCHMARK(BM_PrefsSetIntThenSync)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_BareWriteFdatasync(benchmark::State& state) {
    bareWrite(state, true);
}
BENCHMARK(BM_BareWriteFdatasync)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_PrefsGetInt(benchmark::State& state) {
    auto store = engine::PrefsStore::open((gDir / "bench-prefs.sqlite").string());
    store->setInt(kKey, 7);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt(kKey, 0));
}
BENCHMARK(BM_PrefsGetInt)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps each benchmark's wall time per iteration, in microseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    // Colour only on a terminal, so the result line of a piped run carries no escape codes.
    RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double perUnit = benchmark::GetTimeUnitMultiplier(run.time_unit);  // units per second
            micros[run.run_name.function_name] = run.GetAdjustedRealTime() / perUnit * 1e6;
        }
    }
    std::map<std::string, double> micros;
};

}  // namespace

int main(int argc, char** argv) {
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
        const auto ours = reporter.micros.find(oursName);
        const auto bare = reporter.micros.find(bareName);
        if (ours == reporter.micros.end() || bare == reporter.micros.end() || bare->second <= 0) {
            std::cout << name << " ratio unavailable (a write benchmark did not run)" << std::endl;
            ok = false;
            return;
        }
        std::cout << engine::strCat(name, " ratio ", ours->second / bare->second, " (ours ", ours->second,
                                    ", bare ", bare->second, ")")
                  << std::endl;
    };
    ratio("prefs_sync", "BM_PrefsSetIntThenSync", "BM_BareWriteFdatasync");
    ratio("prefs_write", "BM_PrefsSetInt", "BM_BareWrite");
    if (!ok) return 1;
    return 0;
}
