/*
 * Opens libcurl at run time and looks up its functions by name, filling one table of pointers for
 * the whole process. A single guarded pass does the loading, the lookups and curl's global
 * initialisation, in that order. Callers get the table only if every step worked, otherwise null
 * on this and each later call.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/core/Log.h"

namespace engine::net::detail {

const CurlLibrary* curlLibrary() {
    static CurlLibrary lib;
    static const CurlLibrary* ready = nullptr;
    static std::once_flag once;
    // A failed pass returns normally, so it counts as done and is not tried again.
    std::call_once(once, [] {
        void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            logError(strCat("downloads: libcurl cannot be opened (", dlerror(), "); network addresses fail"));
            return;
        }
        // Lookups go on after a miss, so the log names every absent function.
        bool all = true;
        auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
            if (!fn) {
                logError(strCat("downloads: libcurl has no ", name, "; network addresses fail"));
                all = false;
            }
        };
        get(lib.global_init, "curl_global_init");
        get(lib.easy_init, "curl_easy_init");
        get(lib.easy_setopt, "curl_easy_setopt");
        get(lib.easy_getinfo, "curl_easy_getinfo");
        get(lib.easy_cleanup, "curl_easy_cleanup");
        get(lib.easy_strerror, "curl_easy_strerror");
        get(lib.multi_init, "curl_multi_init");
        get(lib.multi_add_handle, "curl_multi_add_handle");
        get(lib.multi_remove_handle, "curl_multi_remove_handle");
        get(lib.multi_perform, "curl_multi_perform");
        get(lib.multi_info_read, "curl_multi_info_read");
        get(lib.multi_poll, "curl_multi_poll");
        get(lib.multi_wakeup, "curl_multi_wakeup");
        get(lib.multi_cleanup, "curl_multi_cleanup");
        get(lib.url, "curl_url");
        get(lib.url_set, "curl_url_set");
        get(lib.url_get, "curl_url_get");
        get(lib.url_cleanup, "curl_url_cleanup");
        get(lib.free, "curl_free");
        // The test of all comes first: global_init may itself be the null pointer.
        if (!all || lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return;
        ready = &lib;
    });
    return ready;
}

}  // namespace engine::net::detail
