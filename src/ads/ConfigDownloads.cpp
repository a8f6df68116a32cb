/*
 * Starts text and picture downloads, each returning a shared record that is filled in when the
 * answer comes, and works out which address a document's link stands for. Both fetch functions go
 * through start(), which hands the record to a test fetcher when one is set and otherwise launches
 * an engine request. Link resolution is string work on the scheme and the folder of the document's
 * address and does not touch the network. start() does not ask about reachability, so a caller
 * that cares checks canFetch() first.
 */
#include "ads/ConfigDownloads.h"

#include <sstream>

#include "platform/core/Log.h"
#include "platform/net/Downloads.h"

namespace ads {

namespace {

Fetcher& testFetcher() {
    static Fetcher f;
    return f;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The scheme of an address ("http", "file"), lower case; empty for a relative address.
std::string schemeOf(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    for (size_t i = 0; i < colon; ++i) {
        const char c = address[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') ||
                                                                                       c == '+' || c == '-' || c == '.'));
        if (!ok) return {};
    }
    return lower(address.substr(0, colon));
}

// The folder part of an address, with its trailing '/' ("file:config/" for "file:config/a.xml").
std::string folderOf(const std::string& address) {
    // "art/a.xml" gives "art/", "file:a.xml" gives "file:", and a bare "a.xml" gives an empty
    // folder, for which resolveLink refuses both file and relative links.
    const auto slash = address.rfind('/');
    if (slash != std::string::npos) return address.substr(0, slash + 1);
    const auto colon = address.find(':');
    return colon == std::string::npos ? std::string() : address.substr(0, colon + 1);
}

// A path part that cannot climb out of its folder or hide a different path.
bool tamePath(const std::string& path) {
    // A percent sign could spell ".." or a slash in encoded form, and a backslash can act as a
    // separator, so neither would be caught by the split on '/' below.
    if (path.find('%') != std::string::npos || path.find('\\') != std::string::npos) return false;
    if (path.find('\0') != std::string::npos) return false;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part == "..") return false;
    return true;
}

DownloadPtr start(bool image, const std::string& address) {
    auto d = std::make_shared<Download>();
    if (testFetcher()) {
        testFetcher()(image, address, d);
        return d;
    }
    // The callback holds the record, so a caller that drops its pointer early does not leave the
    // answer writing into freed memory.
    auto done = [d, image](const engine::net::FetchResult& r) {
        d->done = true;
        // A picture download succeeds only when the data also decoded; a fetch that worked but
        // brought no image ends with ok false and the reason "not a picture".
        d->ok = r.ok && (!image || r.image);
        d->reason = r.ok && image && !r.image ? "not a picture" : r.reason;
        if (image)
            d->picture.image = r.image;
        else
            d->text = r.text;
        d->request.reset();
    };
    d->request = image ? engine::net::fetchImage(address, done) : engine::net::fetchText(address, done);
    return d;
}

}  // namespace

DownloadPtr fetchText(const std::string& address) { return start(false, address); }
DownloadPtr fetchImage(const std::string& address) { return start(true, address); }

bool networkReachable(const std::string& address) {
    // An address without a network scheme has no host to test, so a fixed https address is asked
    // about instead.
    return engine::net::isReachable(isNetworkAddress(address) ? address : std::string("https://config.invalid/"));
}

bool isNetworkAddress(const std::string& address) {
    const std::string s = schemeOf(address);
    return s == "http" || s == "https";
}

bool canFetch(const std::string& address) { return !isNetworkAddress(address) || networkReachable(address); }

std::optional<std::string> resolveLink(const std::string& documentAddress, const std::string& link) {
    if (link.empty()) return std::nullopt;
    const std::string scheme = schemeOf(link);
    const std::string folder = folderOf(documentAddress);
    std::optional<std::string> result;
    if (scheme == "http" || scheme == "https") {
        result = link;
    } else if (scheme == "file") {
        // The prefix test compares case, although schemeOf does not: for a document in
        // "file:config/", "file:config/art/x.png" passes, while "FILE:config/art/x.png" is
        // refused.
        if (tamePath(link) && !folder.empty() && schemeOf(folder) == "file" && startsWith(link, folder.c_str()))
            result = link;
    } else if (scheme.empty() && link.find(':') == std::string::npos && link[0] != '/' && tamePath(link) &&
               !folder.empty()) {
        result = folder + link;
    }
    if (!result)
        engine::logWarning(engine::strCat("config: refusing the address \"", link, "\" of ", documentAddress));
    return result;
}

void setFetcherForTests(Fetcher fetcher) { testFetcher() = std::move(fetcher); }

}  // namespace ads
