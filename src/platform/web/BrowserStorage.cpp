#include "platform/web/BrowserStorage.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Hands the file at `path` to IndexedDB (web/page.js); a no-op where the page has no store
// (node, or IndexedDB refused).
EM_JS(void, dsPersistFile, (const char* path), {
    if (Module.dsPersist) Module.dsPersist(UTF8ToString(path));
});
EM_JS(void, dsForgetFile, (const char* path), {
    if (Module.dsForget) Module.dsForget(UTF8ToString(path));
});

sqlite3_vfs* gUnix = nullptr;
sqlite3_vfs gVfs;

// Our file: the forwarding methods, the path to keep (null for files that are not kept), and
// the unix VFS's own file right behind it.
struct KeptFile {
    sqlite3_file base;
    char* path;
    bool dirty;  // written since it was last handed over
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + kRealOffset); }
    static constexpr std::size_t kRealOffset = (sizeof(sqlite3_file) + sizeof(char*) + sizeof(bool) + 15) / 16 * 16;
};

KeptFile* kept(sqlite3_file* f) { return reinterpret_cast<KeptFile*>(f); }
const sqlite3_io_methods* realMethods(sqlite3_file* f) { return kept(f)->real()->pMethods; }

// The open files that are kept. SQLite writes a transaction's pages, then ends it by releasing
// its lock (xUnlock; in WAL mode xShmLock on the write lock) or syncs a file (commits and
// checkpoints): at each of those moments every file written since is handed over, so a commit
// is with the browser before the call that made it returns, whatever the synchronous setting.
std::vector<KeptFile*> gOpen;

void handOverWritten() {
    for (KeptFile* k : gOpen)
        if (k->dirty) {
            k->dirty = false;
            dsPersistFile(k->path);
        }
}

void markWritten(sqlite3_file* f) {
    if (kept(f)->path) kept(f)->dirty = true;
}

int keptClose(sqlite3_file* f) {
    handOverWritten();
    const int rc = realMethods(f)->xClose(kept(f)->real());
    std::erase(gOpen, kept(f));
    std::free(kept(f)->path);
    kept(f)->path = nullptr;
    return rc;
}
int keptRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return realMethods(f)->xRead(kept(f)->real(), buf, n, off);
}
int keptWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    markWritten(f);
    return realMethods(f)->xWrite(kept(f)->real(), buf, n, off);
}
int keptTruncate(sqlite3_file* f, sqlite3_int64 size) {
    markWritten(f);
    return realMethods(f)->xTruncate(kept(f)->real(), size);
}
int keptSync(sqlite3_file* f, int flags) {
    const int rc = realMethods(f)->xSync(kept(f)->real(), flags);
    if (rc == SQLITE_OK) handOverWritten();
    return rc;
}
int keptFileSize(sqlite3_file* f, sqlite3_int64* size) { return realMethods(f)->xFileSize(kept(f)->real(), size); }
int keptLock(sqlite3_file* f, int level) { return realMethods(f)->xLock(kept(f)->real(), level); }
int keptUnlock(sqlite3_file* f, int level) {
    const int rc = realMethods(f)->xUnlock(kept(f)->real(), level);
    handOverWritten();
    return rc;
}
int keptCheckReservedLock(sqlite3_file* f, int* out) {
    return realMethods(f)->xCheckReservedLock(kept(f)->real(), out);
}
int keptFileControl(sqlite3_file* f, int op, void* arg) {
    return realMethods(f)->xFileControl(kept(f)->real(), op, arg);
}
int keptSectorSize(sqlite3_file* f) { return realMethods(f)->xSectorSize(kept(f)->real()); }
int keptDeviceCharacteristics(sqlite3_file* f) {
    return realMethods(f)->xDeviceCharacteristics(kept(f)->real());
}
int keptShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return realMethods(f)->xShmMap(kept(f)->real(), region, size, extend, out);
}
int keptShmLock(sqlite3_file* f, int offset, int n, int flags) {
    const int rc = realMethods(f)->xShmLock(kept(f)->real(), offset, n, flags);
    if (flags & SQLITE_SHM_UNLOCK) handOverWritten();
    return rc;
}
void keptShmBarrier(sqlite3_file* f) { realMethods(f)->xShmBarrier(kept(f)->real()); }
int keptShmUnmap(sqlite3_file* f, int deleteFlag) { return realMethods(f)->xShmUnmap(kept(f)->real(), deleteFlag); }
int keptFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    return realMethods(f)->xFetch(kept(f)->real(), off, n, out);
}
int keptUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return realMethods(f)->xUnfetch(kept(f)->real(), off, p);
}

const sqlite3_io_methods kMethods = {
    3,           keptClose,    keptRead,          keptWrite,        keptTruncate,    keptSync,
    keptFileSize, keptLock,    keptUnlock,        keptCheckReservedLock, keptFileControl, keptSectorSize,
    keptDeviceCharacteristics, keptShmMap, keptShmLock, keptShmBarrier, keptShmUnmap, keptFetch,
    keptUnfetch,
};

bool isKeptPath(const char* path) { return path && std::strncmp(path, "/data/", 6) == 0; }

int keptOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    KeptFile* k = kept(f);
    k->base.pMethods = nullptr;
    k->path = nullptr;
    k->dirty = false;
    const int rc = gUnix->xOpen(gUnix, name, k->real(), flags, outFlags);
    if (rc != SQLITE_OK || !k->real()->pMethods) return rc;
    // Only files that outlive the connection are kept (not temporary or statement files).
    constexpr int kKeptKinds = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL;
    if ((flags & kKeptKinds) && !(flags & SQLITE_OPEN_DELETEONCLOSE) && isKeptPath(name)) {
        k->path = strdup(name);
        gOpen.push_back(k);
    }
    k->base.pMethods = &kMethods;
    return rc;
}

int keptDelete(sqlite3_vfs*, const char* name, int syncDir) {
    const int rc = gUnix->xDelete(gUnix, name, syncDir);
    if ((rc == SQLITE_OK || rc == SQLITE_IOERR_DELETE_NOENT) && isKeptPath(name)) dsForgetFile(name);
    return rc;
}

}  // namespace

extern "C" int dsBrowserStorageInit(const char*) {
    if (gUnix) return SQLITE_OK;
    gUnix = sqlite3_vfs_find("unix");
    if (!gUnix) return SQLITE_ERROR;
    gVfs = *gUnix;
    gVfs.zName = "dinostomp-browser";
    gVfs.szOsFile = static_cast<int>(KeptFile::kRealOffset) + gUnix->szOsFile;
    gVfs.pNext = nullptr;
    gVfs.xOpen = keptOpen;
    gVfs.xDelete = keptDelete;
    return sqlite3_vfs_register(&gVfs, 1);
}

#endif  // __EMSCRIPTEN__
