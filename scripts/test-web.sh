#!/usr/bin/env bash
# The browser build's tests: builds it (scripts/build-web.sh), runs the unit tests under node, and
# drives the page in headless Chromium shown as a phone (web/driver.js): a new player's way into
# the menu by touch (gift, sign-in, the menu advert) and the turn to portrait, a write that
# survives an immediate reload, a full and a refused storage (a message, nothing lost), settings
# from local storage and downloads against a loopback server (the desktop's results), and levels
# 1 and 3 by autoplay, their briefing's start pressed by a real touch. The page's size and start
# time (first and return visit) are printed. Screenshots go to build-web/shots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${DS_WEB_BUILD_DIR:-$root/build-web}
start=$SECONDS
"$root/scripts/build-web.sh"
echo "test-web: built in $((SECONDS - start)) s"

export NODE_PATH=/usr/share/nodejs
# Unit tests that cannot run under node, by name (the download tests and the store's own tests
# are left out of the node build altogether: see CMakeLists.txt):
#   BuildOrLoadBakesOnceAndRebuildsWhenTheLayoutChanges  removes a file the page's memory file
#                                                 system still shows afterwards
#   DamagedOrForeignFilesAreRefusedAndTheMeshKept  makes a FIFO, which the page's files cannot be
#   CalendarDaysAreLocalDays                     sets TZ, which the page's clock ignores (it keeps
#                                                 the browser's time zone)
#   TheBrowserGetsTheAddressAsOneArgument        starts a program (the page opens a tab instead)
skipped=NavCacheTest.BuildOrLoadBakesOnceAndRebuildsWhenTheLayoutChanges
skipped+=:DailyRewardRules.CalendarDaysAreLocalDays:AppShellTest.TheBrowserGetsTheAddressAsOneArgument
skipped+=:NavCacheTest.DamagedOrForeignFilesAreRefusedAndTheMeshKept
# node 20 must run this emscripten's output without its own fetch.
(cd "$dir" && node --no-experimental-fetch dinostomp_tests.js --gtest_brief=1 "--gtest_filter=-$skipped")
echo "test-web: unit tests under node done at $((SECONDS - start)) s"

log=$(mktemp)
status=0
node "$root/web/driver.js" --dir "$dir" --out "$dir/shots" --bench --menu --saves --store --downloads --play 1,3 | tee "$log" ||
  status=$?
echo "test-web: done in $((SECONDS - start)) s"
tail -n 1 "$log"  # the browser checks' "web: N passed, N failed" closes the output
rm -f "$log"
exit "$status"
