#pragma once
// Saved files in the browser (built only there; nothing of this exists on the desktop).
//
// The page keeps the folder /data (XDG_DATA_HOME in the page, so the preference store lives
// there) in the browser's IndexedDB: web/page.js copies it into the page's memory file system
// before main() runs, and the SQLite layer below copies a file back once SQLite has written it.
//
// A file SQLite wrote is handed over when the transaction ends (SQLite releases its lock) and when
// SQLite syncs it, so every committed write of the preference store is with IndexedDB before the
// write call returns, whatever the store's synchronous setting: the copy is put in an IndexedDB
// transaction of "strict" durability that is committed at once, and transactions complete in the
// order they were made, so a reload right after a write finds it. A file SQLite deletes is
// deleted there too. Files outside /data are not kept.
//
// A browser that refuses IndexedDB (blocked, private window, full) is told to the player by the
// page in plain words; the game goes on with what it has and the stored copy is never reset.
//
// The layer is a SQLite VFS that forwards every call to SQLite's own "unix" VFS and is made the
// default when SQLite initialises (SQLITE_EXTRA_INIT, set by scripts/build-web.sh).
extern "C" int dsBrowserStorageInit(const char* unused);
