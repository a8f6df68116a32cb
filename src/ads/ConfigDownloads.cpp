#include "ads/ConfigDownloads.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/render/Screenshot.h"
#include "platform/settings/Settings.h"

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
    const auto slash = address.rfind('/');
    if (slash != std::string::npos) return address.substr(0, slash + 1);
    const auto colon = address.find(':');
    return colon == std::string::npos ? std::string() : address.substr(0, colon + 1);
}

// A path part that cannot climb out of its folder or hide a different path.
bool tamePath(const std::string& path) {
    if (path.find('%') != std::string::npos || path.find('\\') != std::string::npos) return false;
    if (path.find('\0') != std::string::npos) return false;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part == "..") return false;
    return true;
}

// The file a "file:" address names: "file:///abs/path" or "file:rel/path" (under the config root).
std::string filePath(const std::string& address) {
    std::string rest = address.substr(5);
    if (startsWith(rest, "//")) return rest.substr(2);
    std::string path = DS_CONFIG_ROOT;
    path += '/';
    path += rest;
    return path;
}

// Until the engine's downloads arrive, file addresses are read here at once (the picture is
// decoded as PNG) and network addresses fail.
void fetchNow(bool image, const std::string& address, Download& d) {
    d.done = true;
    if (schemeOf(address) != "file") {
        d.reason = "no network downloads in this build";
        return;
    }
    const std::string path = filePath(address);
    if (image) {
        engine::PixelImage px;
        std::string why;
        if (!engine::readPng(path, px, &why)) {
            d.reason = why;
            return;
        }
        auto tex = std::make_shared<engine::UiTexture>();
        tex->width = px.width;
        tex->height = px.height;
        tex->rgba = std::move(px.rgba);
        tex->id = engine::newUiTextureId();
        d.picture.texture = std::move(tex);
        d.ok = true;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        d.reason = "cannot read " + path;
        return;
    }
    std::ostringstream s;
    s << in.rdbuf();
    d.text = s.str();
    d.ok = true;
}

DownloadPtr start(bool image, const std::string& address) {
    auto d = std::make_shared<Download>();
    if (testFetcher())
        testFetcher()(image, address, d);
    else
        fetchNow(image, address, *d);
    return d;
}

}  // namespace

DownloadPtr fetchText(const std::string& address) { return start(false, address); }
DownloadPtr fetchImage(const std::string& address) { return start(true, address); }

bool networkReachable() { return engine::Settings::get().text("net.reachability") != "offline"; }

bool isNetworkAddress(const std::string& address) {
    const std::string s = schemeOf(address);
    return s == "http" || s == "https";
}

bool canFetch(const std::string& address) { return !isNetworkAddress(address) || networkReachable(); }

std::optional<std::string> resolveLink(const std::string& documentAddress, const std::string& link) {
    if (link.empty()) return std::nullopt;
    const std::string scheme = schemeOf(link);
    const std::string folder = folderOf(documentAddress);
    std::optional<std::string> result;
    if (scheme == "http" || scheme == "https") {
        result = link;
    } else if (scheme == "file") {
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
