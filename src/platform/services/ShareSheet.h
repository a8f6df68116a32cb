#pragma once
// The system share sheet's stand-in: a sheet at the bottom of the screen that shows the link,
// with "Copy link" (to the clipboard, when a window exists) and "Done".
//
// The outcome goes to `done` on a later frame: Shared when the link was copied, Dismissed when
// the player closed the sheet without, Failed when the sheet could not be offered (the setting
// "share.failure", or no engine); a failure is also a toast and a log line, never a success.
#include <functional>
#include <string>

namespace engine::services {

enum class ShareResult { Shared, Dismissed, Failed };
const char* shareResultName(ShareResult r);

struct ShareRequest {
    std::string link;
    std::string title = "Share";  // the sheet's heading
    std::string subtitle;         // e.g. who shares ("Posting as ...")
};

void openShareSheet(const ShareRequest& request, std::function<void(ShareResult)> done = {});
bool shareSheetOpen();

}  // namespace engine::services
