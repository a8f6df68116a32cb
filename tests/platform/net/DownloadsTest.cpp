// Downloads against a real HTTP server on 127.0.0.1 (well-behaved, broken and hostile routes),
// file addresses against a folder of the test's own, and what the frame sees of it all.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Downloads.h"
#include "tests/platform/net/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using engine::Engine;
using namespace engine::net;
using namespace std::chrono_literals;

// Body sent by /doc, /slow and the end of /hop/N and written to config/a.xml, so one comparison
// shows that a text arrived whole and unaltered.
const std::string kDoc = "<GameData><Coins RateCoins=\"50\" ShareCoins=\"25\"/></GameData>";

// A PNG of w x h whose top-left pixel is red and the rest blue.
std::string makePng(int w, int h) {
    // Four bytes a pixel, zeroed. The cast comes first so that the product is computed in size_t
    // rather than int.
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    // Sets blue and alpha of each pixel and leaves red and green at 0. The next line turns only
    // the first pixel red and keeps its alpha of 255.
    for (size_t i = 0; i < px.size(); i += 4) px[i + 2] = px[i + 3] = 255;
    px[0] = 255, px[2] = 0;
    std::string out;
    // The encoder hands its output to the callback, which has to append: overwriting would lose
    // earlier bytes if the output came in several pieces. The last argument, w * 4, is the row
    // stride, meaning rows without padding.
    stbi_write_png_to_func([](void* ctx, void* data,
                              int n) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), n); },
                           &out, w, h, 4, px.data(), w * 4);
    return out;
}

// Only the signature and a header chunk claiming the size: what a hostile server would send to
// have a gigantic picture allocated.
std::string pngHeaderClaiming(std::uint32_t w, std::uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // PNG stores its integers with the most significant byte first, whatever the machine's own
    // order: 30000 is 0x7530 and goes out as 00 00 75 30.
    auto be32 = [&](std::uint32_t v) {
        for (int sh = 24; sh >= 0; sh -= 8) s.push_back(static_cast<char>((v >> sh) & 0xFF));
    };
    // Length of the header chunk's data: 4 bytes of width, 4 of height and the 5 appended after
    // them. The chunk's name and checksum are not counted.
    be32(13);
    s += "IHDR";
    be32(w);
    be32(h);
    // The explicit length is needed because of the zero bytes: built from the bare literal, the
    // string would end after two characters and the chunk would be short.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);  // the checksum: nobody gets as far as reading it
    s += std::string(64, '\0');
    return s;
}

// Google Test calls the static set-up once per suite, so each suite built on this fixture starts a
// server of its own and deletes it before the next suite. Handlers run on the server's threads
// while the test runs frames on its own; the two sides meet only in the static members at the end
// of the class.
class DownloadsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server = new testnet::LoopbackServer();
        auto& s = server->server();
        s.set_keep_alive_max_count(1);  // one request a connection: nothing idle holds stop() up
        s.Get("/doc", [](const httplib::Request&, httplib::Response& r) { r.set_content(kDoc, "text/xml"); });
        s.Get("/404", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("no such page", "text/plain");
        });
        s.Get("/500", [](const httplib::Request&, httplib::Response& r) {
            r.status = 500;
            r.set_content("broken", "text/plain");
        });
        // Answers after 3 s, or when the test lets it go.
        s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            // 300 waits of 10 ms make the 3 s. Checking stopping() on each round matters because
            // the server's stop() joins its thread and would otherwise wait for this handler.
            for (int i = 0; i < 300 && !server->stopping() && !release; ++i)
                std::this_thread::sleep_for(10ms);
            r.set_content(kDoc, "text/xml");
        });
        // One byte every 100 ms, for as long as anyone listens.
        s.Get("/trickle", [](const httplib::Request&, httplib::Response& r) {
            // Here offset is the number of bytes already sent. Offsets 0 to 100 each send one
            // byte, so an unbroken body ends after 101 bytes, about 10 s, even if the client never
            // gives up.
            r.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                std::this_thread::sleep_for(100ms);
                if (server->stopping() || offset > 100) {
                    sink.done();
                    return true;
                }
                // A failed write returns false, which ends the body as soon as the client has hung
                // up.
                return sink.write("x", 1);
            });
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& r) {
            // One byte over 1 MiB. set_content sends a Content-Length, so the client can know the
            // size before the body comes.
            r.set_content(std::string((1u << 20) + 1, 'a'), "text/plain");
        });
        // No length announced: the cap must hold while the body arrives.
        s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                // 8 MiB is 128 blocks of 64 KiB. The end keeps the handler finite should a client
                // read on without objecting.
                if (offset >= (8u << 20)) {
                    sink.done();
                    return true;
                }
                static const std::string block(64 * 1024, 'b');
                return sink.write(block.data(), block.size());
            });
        });
        // Announces 1000 bytes, sends 500 and hangs up.
        s.Get("/truncated", [](const httplib::Request&, httplib::Response& r) {
            r.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                // The first call, at offset 0, writes 500 bytes; the second comes with offset 500
                // and returns false, which drops the connection with half of the announced length
                // missing.
                if (offset >= 500) return false;
                static const std::string half(500, 'c');
                return sink.write(half.data(), half.size());
            });
        });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& r) {
            r.status = 302;
            r.set_header("Location", "file:///etc/passwd");
        });
        s.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
        // /hop/N takes N redirects to reach the document.
        s.Get(R"(/hop/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
            // The route's pattern admits digits only, so stoi has a number to read. /hop/3 goes
            // through /hop/2 and /hop/1 to /hop/0, three redirects; /hop/4 needs one more.
            const int n = std::stoi(q.matches[1]);
            if (n == 0)
                r.set_content(kDoc, "text/xml");
            else
                r.set_redirect("/hop/" + std::to_string(n - 1));
        });
        // The content type claims a picture and the body is HTML, so a client that believed the
        // header would accept it.
        s.Get("/notpic.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html><body>Not here</body></html>", "image/png");
        });
        // The reply is 97 bytes long but claims 900 million pixels, 3.6 GB at four bytes each. The
        // refusal has to come from the header, before memory is set aside for pixels.
        s.Get("/huge.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(pngHeaderClaiming(30000, 30000), "image/png");
        });
        s.Get("/pic.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(makePng(3, 2), "image/png");
        });
        // Comes after the routes, since the server's thread begins to serve here. start() waits
        // for the server to be running, so the first test need not retry its connection.
        ASSERT_TRUE(server->start());
    }
    static void TearDownTestSuite() {
        // The destructor stops the server and joins its thread. Handlers still read stopping()
        // through this pointer during that wait, so it is cleared only afterwards.
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        engine::setLogLevel(engine::LogLevel::Warning);
        // /slow holds its answer only while this is false, and the previous test's TearDown left
        // it true.
        release = false;
        // Limits are global to the downloads, so each test starts from known ones. The low-speed
        // window of 30 s is longer than the total of 5 s, which leaves a stalled transfer to the
        // total timeout.
        Limits l;
        l.connectTimeoutMs = 2000;
        l.totalTimeoutMs = 5000;
        l.lowSpeedSeconds = 30;
        setLimits(l);
        setReachabilityMode(ReachabilityMode::Auto);
    }
    void TearDown() override {
        // Lets go of a /slow handler that the test left waiting, so that it does not occupy a
        // server thread for the rest of its 3 s.
        release = true;
        setLimits(Limits{});
        setReachabilityMode(ReachabilityMode::Auto);
        // Undoes the root set by FileAddresses, whose folder has been deleted by this time. The
        // other settings here are global too and would leak into later tests.
        setFileRoot(DS_SOURCE_DIR "/content");
        engine::setLogLevel(engine::LogLevel::Info);
    }

    // Runs frames until the request is done (at most 10 s of wall time).
    static void finish(Engine& e, const std::shared_ptr<Request>& r) {
        // The deadline turns a request that never ends into a failed expectation instead of a hung
        // run. The loop may therefore return with the request unfinished, and callers check done()
        // or the result themselves. The short sleep leaves the transfer time to progress instead
        // of spinning through frames.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!r->done() && std::chrono::steady_clock::now() < deadline) {
            e.frame(1.0f / 60.0f);
            std::this_thread::sleep_for(1ms);
        }
    }

    // Static because the route handlers capture nothing and reach it by name, and because it
    // outlives the single test objects.
    static inline testnet::LoopbackServer* server = nullptr;
    // Atomic because the test's thread writes it while server threads read it.
    static inline std::atomic<bool> release{false};
};

// One request and the result it must end in. An empty reason goes with success. The status is that
// of the last answer received: 0 if none came in time, 302 if a redirect was not followed, 200 if
// the headers were fine and the body was refused.
struct HttpCase {
    const char* name;
    const char* path;
    bool image;
    bool ok;
    const char* reason;
    long status;
    Limits limits;
};

// Limits for one table row. With the default low-speed arguments the 30 s window exceeds the
// totals used, 300 and 5000 ms, so only the total time can cut those rows off. Trickle passes its
// own values to reach the other rule.
Limits quick(long totalMs, long lowSpeedBytes = 0, long lowSpeedSeconds = 30) {
    Limits l;
    l.connectTimeoutMs = 2000;
    l.totalTimeoutMs = totalMs;
    l.lowSpeedBytesPerSecond = lowSpeedBytes;
    l.lowSpeedSeconds = lowSpeedSeconds;
    return l;
}

class HttpCases : public DownloadsTest, public ::testing::WithParamInterface<HttpCase> {};

TEST_P(HttpCases, EndsInAClearResult) {
    const HttpCase& c = GetParam();
    // Replaces the limits SetUp has just set. It has to precede the fetch so that the request
    // starts under the row's own limits.
    setLimits(c.limits);
    Engine e;
    int calls = 0;
    FetchResult seen;
    auto onDone = [&](const FetchResult& r) {
        ++calls;
        seen = r;
    };
    auto req = c.image ? fetchImage(server->url(c.path), onDone) : fetchText(server->url(c.path), onDone);
    finish(e, req);
    // Fatal, because finish() also returns at its deadline and the result means nothing before the
    // request is done.
    ASSERT_TRUE(req->done());
    const FetchResult& r = req->result();
    EXPECT_EQ(r.ok, c.ok) << r.reason;
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(r.httpStatus, c.status);
    // Success and failure alike report exactly once, and the callback must have seen the same
    // reason that the request keeps.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.reason, r.reason);
    if (c.ok && !c.image) {
        EXPECT_EQ(r.text, kDoc);
    }
    if (!c.ok) {
        EXPECT_TRUE(r.text.empty());
        EXPECT_FALSE(r.image);  // a refused picture is never shown
        EXPECT_EQ(r.width, 0);
    }
}

// Two rows depend on their limits. SlowPastTheTimeout gives up after 300 ms on an answer held for
// 3 s. Trickle receives about 10 bytes a second where 200 are required over 1 s, so it fails as
// too slow well before its 8 s total. The lambda at the end names each test after its row, so
// names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Server, HttpCases,
    ::testing::Values(
        HttpCase{"GoodDocument", "/doc", false, true, "", 200, quick(5000)},
        HttpCase{"NotFound", "/404", false, false, "HTTP 404", 404, quick(5000)},
        HttpCase{"ServerError", "/500", false, false, "HTTP 500", 500, quick(5000)},
        HttpCase{"SlowPastTheTimeout", "/slow", false, false, "timed out", 0, quick(300)},
        HttpCase{"Trickle", "/trickle", false, false, "too slow", 200, quick(8000, 200, 1)},
        HttpCase{"AnnouncedOverTheCap", "/big", false, false, "too large", 200, quick(5000)},
        HttpCase{"GrowsOverTheCap", "/big-chunked", false, false, "too large", 200, quick(5000)},
        HttpCase{"Truncated", "/truncated", false, false, "incomplete", 200, quick(5000)},
        HttpCase{"RedirectToAFile", "/to-file", false, false, "redirect to a scheme not allowed", 302,
                 quick(5000)},
        HttpCase{"RedirectLoop", "/loop", false, false, "too many redirects", 302, quick(5000)},
        HttpCase{"ThreeRedirects", "/hop/3", false, true, "", 200, quick(5000)},
        HttpCase{"FourRedirects", "/hop/4", false, false, "too many redirects", 302, quick(5000)},
        HttpCase{"NotAPicture", "/notpic.png", true, false, "not a picture", 200, quick(5000)},
        HttpCase{"PictureTooLarge", "/huge.png", true, false, "picture too large 30000x30000", 200,
                 quick(5000)},
        HttpCase{"Picture", "/pic.png", true, true, "", 200, quick(5000)}),
    [](const ::testing::TestParamInfo<HttpCase>& i) { return std::string(i.param.name); });

TEST_F(DownloadsTest, PictureBecomesATextureTheRightWayUp) {
    Engine e;
    auto req = fetchImage(server->url("/pic.png"));
    finish(e, req);
    const FetchResult& r = req->result();
    // Fatal, as is the check of the image below: the texture is dereferenced next, and a failed
    // fetch has none.
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.height, 2);
    ASSERT_TRUE(r.image);
    const engine::UiTexture& t = *r.image.texture;
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.height, 2);
    EXPECT_EQ(r.image.pixelSize(), glm::vec2(3.0f, 2.0f));
    // 24 bytes for 3 x 2 pixels. Fatal because the checks below index into the buffer.
    ASSERT_EQ(t.rgba.size(), 3u * 2u * 4u);
    // The file's top-left pixel is red; texture rows go bottom first, so it is the first pixel
    // of the last row.
    const size_t topLeft = 3 * 4;
    // One row is 3 pixels of 4 bytes, so byte 12 begins the second and last row. Red is 255 and
    // blue 0 there.
    EXPECT_EQ(t.rgba[topLeft], 255);
    EXPECT_EQ(t.rgba[topLeft + 2], 0);
    // The first stored pixel is the file's bottom-left one, which is blue. Both corners are
    // checked because a picture loaded upside down would swap them.
    EXPECT_EQ(t.rgba[0], 0);
    EXPECT_EQ(t.rgba[2], 255);
    // The texture outlives the request and its handle.
    const engine::Sprite kept = r.image;
    // Drops the test's handle to the request; from here only the copied sprite is used.
    req.reset();
    EXPECT_EQ(kept.texture->width, 3);
}

TEST_F(DownloadsTest, NobodyListeningIsACleanFailure) {
    // A port that was free a moment ago and has no listener now.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind() picks a free one. getsockname() then tells which, and
    // closing the socket gives it up without listen() ever having been called.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    Engine e;
    // The socket address holds the port in network byte order, so it is converted before it is
    // printed into the address.
    auto req = fetchText("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/doc");
    finish(e, req);
    EXPECT_FALSE(req->result().ok);
    EXPECT_EQ(req->result().reason, "could not connect");
}

TEST_F(DownloadsTest, FramesRunWhileADownloadIsPending) {
    Engine e;
    bool called = false;
    auto req = fetchText(server->url("/slow"), [&](const FetchResult&) { called = true; });
    // The server holds its answer until it is let go: if a frame waited for the download,
    // these frames would never end.
    const long long before = e.frameCount();
    // No sleep between frames: the 30 of them should pass long before the handler's own 3 s are
    // over, so the request must still be open below.
    for (int i = 0; i < 30; ++i) e.frame(1.0f / 60.0f);
    EXPECT_EQ(e.frameCount() - before, 30);
    EXPECT_FALSE(req->done());
    EXPECT_FALSE(called);
    // The handler looks at this flag every 10 ms, so the answer follows shortly and finish() can
    // deliver it.
    release = true;
    finish(e, req);
    EXPECT_TRUE(req->result().ok) << req->result().reason;
    EXPECT_TRUE(called);
}

TEST_F(DownloadsTest, ResultsArriveOnTheMainThreadInALaterFrame) {
    Engine e;
    std::thread::id where;
    int calls = 0;
    // Refused at once, yet still handed over by a frame rather than inside the call.
    auto refused = fetchText("ftp://127.0.0.1/doc", [&](const FetchResult&) { ++calls; });
    auto fetched = fetchText(server->url("/doc"), [&](const FetchResult&) {
        ++calls;
        where = std::this_thread::get_id();
    });
    // No frame has run yet, so neither callback may have fired, even if the server has already
    // answered /doc.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(refused->done());
    // One frame is enough for the refused request, since it never had to wait for a server.
    e.frame(1.0f / 60.0f);
    EXPECT_TRUE(refused->done());
    finish(e, fetched);
    EXPECT_EQ(calls, 2);
    // The callback noted the thread it ran on; it has to be the one that runs the frames, not one
    // doing the transfer.
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(pendingCount(), 0u);
}

TEST_F(DownloadsTest, CancelledFetchEndsWithoutItsCallback) {
    Engine e;
    bool called = false;
    auto req = fetchText(server->url("/slow"), [&](const FetchResult&) { called = true; });
    e.frame(1.0f / 60.0f);
    // Takes effect inside the call: the request is done and off the pending count before another
    // frame runs.
    req->cancel();
    EXPECT_TRUE(req->done());
    EXPECT_EQ(req->result().reason, "cancelled");
    EXPECT_EQ(pendingCount(), 0u);
    // Now the server does answer. The 20 frames with 5 ms between them give a late result about
    // 100 ms to reach the callback by mistake.
    release = true;
    for (int i = 0; i < 20; ++i) {
        e.frame(1.0f / 60.0f);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(called);
}

TEST_F(DownloadsTest, AnEngineThatGoesAwayTakesItsFetchesWithIt) {
    bool called = false;
    {
        Engine gone;
        // The returned handle is dropped at once, yet the count below is still 1: a fetch stays
        // pending without the caller holding on to it.
        fetchText(server->url("/slow"), [&](const FetchResult&) { called = true; });
        gone.frame(1.0f / 60.0f);
        EXPECT_EQ(pendingCount(), 1u);
    }
    EXPECT_EQ(pendingCount(), 0u);
    // Frees the first request's handler while a second engine runs frames, so a leftover result of
    // the old fetch would have the chance to call back there.
    release = true;
    Engine next;
    auto req = fetchText(server->url("/doc"));
    finish(next, req);
    EXPECT_TRUE(req->result().ok);
    EXPECT_FALSE(called);
}

TEST_F(DownloadsTest, WithoutAnEnginePumpHandsResultsOver) {
    auto req = fetchText(server->url("/doc"));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!req->done() && std::chrono::steady_clock::now() < deadline) {
        // Takes the place of the frame in finish(): with no engine alive, delivery depends on this
        // call.
        pump();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(req->result().ok) << req->result().reason;
}

TEST_F(DownloadsTest, SchemesOtherThanHttpHttpsAndFileAreRefused) {
    Engine e;
    for (const char* url :
         {"ftp://127.0.0.1/doc", "gopher://127.0.0.1/", "data:text/plain,hello", "javascript:alert(1)",
          "market://details?id=x", "", "config/allcomman.xml", "://nothing"}) {
        auto req = fetchText(url);
        // A single frame must settle each address, since a refusal needs no transfer. The list
        // also holds addresses without a scheme: a bare relative path is not taken for a file.
        e.frame(1.0f / 60.0f);
        ASSERT_TRUE(req->done()) << url;
        EXPECT_FALSE(req->result().ok) << url;
        EXPECT_EQ(req->result().reason, "scheme not allowed") << url;
    }
}

TEST_F(DownloadsTest, ReachabilityFollowsTheMode) {
    const std::string local = server->url("/doc");
    const std::string file = "file:config/allcomman.xml";
    EXPECT_TRUE(isReachable(local));  // auto: this machine is always there
    EXPECT_TRUE(isReachable(file));
    // The mode alone decides here: the address is reported reachable without a connection to it
    // having been made.
    setReachabilityMode(ReachabilityMode::Online);
    EXPECT_TRUE(isReachable("https://quillmoor.example/x"));
    setReachabilityMode(ReachabilityMode::Offline);
    EXPECT_FALSE(isReachable(local));
    EXPECT_FALSE(isReachable("https://quillmoor.example/x"));
    // File addresses need no network, so going offline leaves them reachable.
    EXPECT_TRUE(isReachable(file));
    // Offline, network fetches fail at once.
    Engine e;
    auto req = fetchText(local);
    // The local server is running and would answer, so the failure after one frame comes from the
    // mode and not from the connection.
    e.frame(1.0f / 60.0f);
    ASSERT_TRUE(req->done());
    EXPECT_EQ(req->result().reason, "offline");
}

// ---- file addresses ----------------------------------------------------------------------------

class FileAddresses : public DownloadsTest {
  protected:
    void SetUp() override {
        // The base set-up comes first; this one then adds the folder and moves the file root to
        // it.
        DownloadsTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folder.
        // Leftovers of an earlier process with the same id are removed next.
        base = fs::temp_directory_path() / ("dinostomp-net-" + std::to_string(::getpid()));
        fs::remove_all(base);
        root = base / "content";
        fs::create_directories(root / "config");
        write(root / "config" / "a.xml", kDoc);
        write(root / "pic.png", makePng(3, 2));
        write(root / "big.txt", std::string((1u << 20) + 1, 'z'));
        // Lies beside the root, not in it. It really exists, so an address leading to it must be
        // refused for its place and cannot pass the test as merely missing.
        write(base / "outside.txt", "secret");
        // The link itself is inside the root and its target is not, so comparing the written path
        // alone would let it through. The second link stays inside and must keep working.
        fs::create_symlink(base / "outside.txt", root / "link-out.txt");
        fs::create_symlink(root / "config" / "a.xml", root / "link-in.xml");
        setFileRoot(root.string());
    }
    void TearDown() override {
        // With an error code remove_all reports failure without throwing, so a folder that cannot
        // be deleted does not keep the base TearDown from restoring the global settings.
        std::error_code ec;
        fs::remove_all(base, ec);
        DownloadsTest::TearDown();
    }
    // Binary mode keeps the PNG bytes as they are. The temporary stream closes at the end of the
    // statement, so the file is complete before a fetch reads it.
    static void write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
    fs::path base, root;
};

TEST_F(FileAddresses, OnlyInsideTheRoot) {
    const std::string r = root.string();
    struct Case {
        std::string url;
        bool ok;
        std::string reason;
    };
    const Case cases[] = {
        {"file:config/a.xml", true, ""},
        {"file://" + r + "/config/a.xml", true, ""},
        {"file:" + r + "/config/a.xml", true, ""},
        {"file://localhost" + r + "/config/a.xml", true, ""},
        {"FILE:config/%61.xml", true, ""},
        {"file:config/../config/a.xml", true, ""},
        {"file:link-in.xml", true, ""},
        {"file:../outside.txt", false, "outside the content folder"},
        {"file:config/../../outside.txt", false, "outside the content folder"},
        {"file:link-out.txt", false, "outside the content folder"},
        {"file:///etc/hostname", false, "outside the content folder"},
        {"file://" + r + "/../outside.txt", false, "outside the content folder"},
        {"file:missing.xml", false, "not found"},
        {"file://elsewhere/config/a.xml", false, "not a local file"},
        {"file:config", false, "not a file"},
        {"file:big.txt", false, "too large"},
        {"file:config/a.xml%00.png", false, "bad address"},
    };
    Engine e;
    for (const Case& c : cases) {
        auto req = fetchText(c.url);
        finish(e, req);
        ASSERT_TRUE(req->done()) << c.url;
        EXPECT_EQ(req->result().ok, c.ok) << c.url << ": " << req->result().reason;
        EXPECT_EQ(req->result().reason, c.reason) << c.url;
        // No HTTP exchange takes place for a file, so the status stays 0 on success as well as on
        // failure.
        EXPECT_EQ(req->result().httpStatus, 0) << c.url;
        EXPECT_EQ(req->result().text, c.ok ? kDoc : "") << c.url;
    }
}

TEST_F(FileAddresses, PictureFromTheContentFolder) {
    Engine e;
    auto pic = fetchImage("file:pic.png");
    auto notPic = fetchImage("file:config/a.xml");
    // Both requests are pending together, so these frames may finish the second as well; the next
    // call then returns at once.
    finish(e, pic);
    finish(e, notPic);
    EXPECT_TRUE(pic->result().ok) << pic->result().reason;
    EXPECT_EQ(pic->result().width, 3);
    EXPECT_TRUE(pic->result().image);
    EXPECT_EQ(notPic->result().reason, "not a picture");
    EXPECT_FALSE(notPic->result().image);
}

}  // namespace
