// Start to menu: real seconds from loading the start scene until the menu scene is up, for a
// returning player (welcome gift claimed), frames paced at 60 a second as a window would:
//   files     the shipped documents and pictures, offline (file addresses load offline)
//   loopback  the same documents served over HTTP from a loopback server
//   missing   a server that answers 404 to everything (the start waits its 8 s)
// and the memory the advert pictures hold once they have all arrived (the menu advert and the
// promoted games), as counters "picture_bytes" and "pictures". The last line is
//   start to menu ms A (files) B (loopback) C (missing)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdManager.h"
#include "ads/LCMoreGames.h"
#include "ads/XMLReader.h"
#include "content/GameSetup.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Downloads.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/StandInAdNetwork.h"
#include "platform/settings/Settings.h"
#include "tests/platform/net/LoopbackServer.h"

namespace {

testnet::LoopbackServer* gServer = nullptr;

enum class Source { Files, Loopback, Missing };

void configure(Source s) {
    engine::Settings& st = engine::Settings::get();
    st.reset();
    if (s == Source::Files) {
        engine::net::setReachabilityMode(engine::net::ReachabilityMode::Offline);
        return;
    }
    engine::net::setReachabilityMode(engine::net::ReachabilityMode::Online);
    const std::string base = gServer->url(s == Source::Loopback ? "/config/" : "/missing/");
    st.set("config.common_url", base + "allcomman.xml");
    st.set("config.category_base_url", base);
}

void BM_StartToMenu(benchmark::State& state) {
    const Source source = static_cast<Source>(state.range(0));
    double bytes = 0.0, pictures = 0.0;
    for (auto _ : state) {
        engine::Prefs::installInMemory();
        engine::Prefs::setString("IsGotWelcomeGift", "true");
        engine::services::StandInAdNetwork::resetAll();
        engine::Engine e;
        content::setUpGame(e, {.audio = false, .navCache = false});
        configure(source);
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        e.loadSceneNow(content::kStartScene);
        constexpr auto kFrame = std::chrono::microseconds(16667);
        auto next = t0;
        while (e.sceneName() != content::kMenuScene && Clock::now() - t0 < std::chrono::seconds(12)) {
            e.frame(1.0f / 60.0f);
            next += kFrame;
            std::this_thread::sleep_until(next);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        // The pictures that arrive after the menu opened, then what they hold.
        state.PauseTiming();
        for (int i = 0; i < 300 && !(LCMoreGames::instance && LCMoreGames::instance->IsCreatedMGList); ++i) {
            e.frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::set<const engine::UiTexture*> seen;
        double b = 0.0;
        if (const AdManager* ads = AdManager::instance) {
            auto count = [&](const AdPicture& p) {
                if (p && seen.insert(p.texture()).second) b += static_cast<double>(p.bytes());
            };
            count(ads->menuAdImg);
            for (const AdPicture& p : ads->MgImgList) count(p);
        }
        bytes = b;
        pictures = static_cast<double>(seen.size());
        state.ResumeTiming();
    }
    state.counters["picture_bytes"] = bytes;
    state.counters["pictures"] = pictures;
    engine::Settings::get().reset();
}
BENCHMARK(BM_StartToMenu)
    ->ArgName("files0_loopback1_missing2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Prints as usual and keeps each source's milliseconds (the benchmark's argument) for the last line.
class StartReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so the last line of a piped run carries no escape codes.
    StartReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const std::string& args = run.run_name.args;  // "files0_loopback1_missing2:N"
            const size_t colon = args.rfind(':');
            if (colon == std::string::npos) continue;
            const double perUnit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            ms[std::atoi(args.c_str() + colon + 1)] = run.GetAdjustedRealTime() / perUnit * 1e3;
        }
    }
    std::map<int, double> ms;
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    engine::setLogLevel(engine::LogLevel::Error);
    gServer = new testnet::LoopbackServer();
    gServer->server().set_mount_point("/config", DS_CONFIG_ROOT "/config");
    if (!gServer->start()) return 1;
    StartReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    delete gServer;
    auto ms = [&](int source) {
        const auto it = reporter.ms.find(source);
        return it == reporter.ms.end() ? std::string("n/a") : std::to_string(static_cast<int>(it->second + 0.5));
    };
    std::printf("start to menu ms %s (files) %s (loopback) %s (missing)\n", ms(0).c_str(), ms(1).c_str(),
                ms(2).c_str());
    return reporter.ms.empty() ? 1 : 0;
}
