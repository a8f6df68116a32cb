#pragma once
// Downloads of the configuration documents and their pictures, and the rules for the addresses a
// document names.
//
// A download is started at once and completes on a later frame; the caller polls done() (a
// routine waits with engine::waitUntil). Nothing here ever blocks a frame.
//
// Addresses. A document may name its pictures and pages with
//   - an http or https address (loaded from the network, when it is reachable),
//   - a file address inside the document's own folder ("file:config/art/x.png" for a document
//     at "file:config/allcomman.xml"),
//   - a relative address ("art/x.png"), taken relative to the document's folder.
// Anything else (other schemes, file addresses elsewhere, "..", "%", "\\") is refused with a log
// line. The reachability test concerns network addresses only: file addresses load offline.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdPicture.h"

namespace engine::net {
class Request;
}

namespace ads {

struct Download {
    bool done = false;
    bool ok = false;
    std::string reason;  // why it failed, for the log
    std::string text;    // a text download
    AdPicture picture;   // an image download: empty unless decoded
    std::shared_ptr<engine::net::Request> request;  // the running fetch, until it answers
};
using DownloadPtr = std::shared_ptr<const Download>;

DownloadPtr fetchText(const std::string& address);
DownloadPtr fetchImage(const std::string& address);

// True when the device reaches the network `address` is on (any network for other addresses).
bool networkReachable(const std::string& address);
bool isNetworkAddress(const std::string& address);
// Whether a download of `address` may be tried now (file addresses always; network addresses
// only when reachable).
bool canFetch(const std::string& address);

// The address a document at `documentAddress` means by `link`, or nothing when the link is
// empty or refused by the rules above.
std::optional<std::string> resolveLink(const std::string& documentAddress, const std::string& link);

// Tests serve downloads from a table of their own. An empty function restores the real
// downloads. The fetcher fills the Download it is given, at once or later.
using Fetcher = std::function<void(bool image, const std::string& address, std::shared_ptr<Download> into)>;
void setFetcherForTests(Fetcher fetcher);

}  // namespace ads
