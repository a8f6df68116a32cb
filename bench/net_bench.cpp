// Downloads from an HTTP server on 127.0.0.1 in this process.
//
// 1. One 1 MiB document: ours (fetchText, results handed over by pump() in a tight loop) against
//    bare libcurl's easy interface doing the same transfer with the same options and the same
//    body handling (room for the announced length, appended under the cap, then moved out). Both keep their
//    connection between documents: our multi handle keeps a connection cache, the bare side reuses its easy
//    handle.
// 2. The game's headless frame in the play scene (level 1, nothing drawn) while four 1 MiB
//    downloads are always running (each one that ends starts the next), against the same frame
//    with none.
//
// The last lines are the results:
//   net download ratio R (ours A, bare B)   A, B: milliseconds per 1 MiB document
//   net frame ratio R (ours A, bare B)      A: ms per frame with four downloads, B: with none
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "ads/bannerAd.h"
#include "content/GameSetup.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Downloads.h"
#include "platform/prefs/PrefsStore.h"
#include "state/MyGameprefs.h"
#include "tests/platform/net/LoopbackServer.h"

namespace {

constexpr std::size_t kDocBytes = 1u << 20;
testnet::LoopbackServer* gServer = nullptr;
std::string gUrl;

void BM_OursFetch1MiB(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto req = engine::net::fetchText(gUrl);
        while (!req->done()) engine::net::pump();
        if (!req->result().ok) {
            state.SkipWithError(req->result().reason.c_str());
            break;
        }
        bytes += req->result().text.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_OursFetch1MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

struct BareBody {
    CURL* easy;
    std::string body;
    std::size_t cap;
    bool overCap = false;
};

size_t bareWrite(char* data, size_t size, size_t count, void* user) {
    auto* b = static_cast<BareBody*>(user);
    const size_t n = size * count;
    if (b->body.size() + n > b->cap) {
        b->overCap = true;
        return 0;
    }
    if (b->body.empty()) {
        curl_off_t announced = -1;
        curl_easy_getinfo(b->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced > 0 && static_cast<std::size_t>(announced) <= b->cap)
            b->body.reserve(static_cast<std::size_t>(announced));
    }
    b->body.append(data, n);
    return n;
}

void BM_BareCurlEasy1MiB(benchmark::State& state) {
    const engine::net::Limits l = engine::net::limits();
    CURL* e = curl_easy_init();
    BareBody body{e, {}, l.maxTextBytes};
    curl_easy_setopt(e, CURLOPT_URL, gUrl.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(l.maxRedirects));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, l.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, l.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, l.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, l.lowSpeedSeconds);
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(l.maxTextBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, bareWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "dinostomp/1.0");
    std::size_t bytes = 0;
    for (auto _ : state) {
        body.body.clear();
        const CURLcode rc = curl_easy_perform(e);
        long status = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        if (rc != CURLE_OK || status != 200) {
            state.SkipWithError(curl_easy_strerror(rc));
            break;
        }
        std::string text = std::move(body.body);
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    curl_easy_cleanup(e);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_BareCurlEasy1MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// ---- frames ------------------------------------------------------------------------------------

std::unique_ptr<engine::Engine> gEngine;

void playScene() {
    bannerAd::instance = nullptr;
    engine::Prefs::installInMemory();
    engine::Prefs::setInt(MyGameprefs::Current1Level, 1);
    engine::Prefs::setInt(MyGameprefs::GameTheme, 1);
    gEngine = std::make_unique<engine::Engine>();
    content::setUpGame(*gEngine, {.navCache = true});
    gEngine->loadSceneNow(content::kPlayScene);
    for (int i = 0; i < 60; ++i) gEngine->frame(1.0f / 60.0f);
}

// Keeps `running` downloads going: each one that ends starts the next while `keepGoing`.
struct Downloads {
    bool keepGoing = true;
    int running = 0;
    long finished = 0;
    void startOne() {
        ++running;
        engine::net::fetchText(gUrl, [this](const engine::net::FetchResult& r) {
            --running;
            if (r.ok) ++finished;
            if (keepGoing) startOne();
        });
    }
};

void BM_FrameNoDownloads(benchmark::State& state) {
    for (auto _ : state) gEngine->frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameNoDownloads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_FrameFourDownloads(benchmark::State& state) {
    Downloads d;
    for (int i = 0; i < 4; ++i) d.startOne();
    for (auto _ : state) gEngine->frame(1.0f / 60.0f);
    d.keepGoing = false;
    while (d.running > 0) gEngine->frame(1.0f / 60.0f);
    state.counters["documents"] = static_cast<double>(d.finished);
}
BENCHMARK(BM_FrameFourDownloads)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Prints as usual and keeps each benchmark's wall time per iteration, in milliseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double perUnit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            millis[run.run_name.function_name] = run.GetAdjustedRealTime() / perUnit * 1e3;
        }
    }
    std::map<std::string, double> millis;
};

bool printRatio(const RecordingReporter& rep, const char* label, const char* ours, const char* bare) {
    const auto a = rep.millis.find(ours), b = rep.millis.find(bare);
    if (a == rep.millis.end() || b == rep.millis.end() || b->second <= 0) {
        std::cout << label << " ratio unavailable (a benchmark did not run)" << std::endl;
        return false;
    }
    std::cout << engine::strCat(label, " ratio ", a->second / b->second, " (ours ", a->second, ", bare ",
                                b->second, ")")
              << std::endl;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    engine::setLogLevel(engine::LogLevel::Error);

    const std::string doc(kDocBytes, 'd');
    gServer = new testnet::LoopbackServer();
    gServer->server().set_keep_alive_max_count(100000);
    gServer->server().Get(
        "/doc", [&doc](const httplib::Request&, httplib::Response& r) { r.set_content(doc, "text/plain"); });
    if (!gServer->start()) {
        std::cout << "net download ratio unavailable (no loopback port)" << std::endl;
        return 1;
    }
    gUrl = gServer->url("/doc");
    playScene();

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    gEngine.reset();
    delete gServer;

    const bool a = printRatio(reporter, "net download", "BM_OursFetch1MiB", "BM_BareCurlEasy1MiB");
    const bool b = printRatio(reporter, "net frame", "BM_FrameFourDownloads", "BM_FrameNoDownloads");
    return a && b ? 0 : 1;
}
