// Cost of one committed preference write against the floor for a durable write: the same bytes
// written with pwrite() and made durable with fdatasync() on a plain file in the same directory.
// Files go to $DS_BENCH_DIR, or a fresh directory under the current one (not /tmp, which may be
// a RAM disk where syncs cost nothing). The last line printed is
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

void BM_BareWriteFdatasync(benchmark::State& state) {
    const std::string file = (gDir / "bench-bare.bin").string();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot create the file");
        return;
    }
    // The same payload the store is handed: the key text and a 32-bit value.
    char bytes[64];
    std::memcpy(bytes, kKey.data(), kKey.size());
    int32_t value = 0;
    for (auto _ : state) {
        ++value;
        std::memcpy(bytes + kKey.size(), &value, sizeof value);
        const auto n = static_cast<ssize_t>(kKey.size() + sizeof value);
        if (::pwrite(fd, bytes, static_cast<size_t>(n), 0) != n || ::fdatasync(fd) != 0) {
            state.SkipWithError("write failed");
            break;
        }
    }
    ::close(fd);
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

    const auto ours = reporter.micros.find("BM_PrefsSetInt");
    const auto bare = reporter.micros.find("BM_BareWriteFdatasync");
    if (ours == reporter.micros.end() || bare == reporter.micros.end() || bare->second <= 0) {
        std::cout << "prefs_write ratio unavailable (a write benchmark did not run)" << std::endl;
        return 1;
    }
    std::cout << engine::strCat("prefs_write ratio ", ours->second / bare->second, " (ours ", ours->second,
                                ", bare ", bare->second, ")")
              << std::endl;
    return 0;
}
