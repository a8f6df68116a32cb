// The page's side of the browser build (linked in front of the program with --pre-js).
//
// - The page address gives the program its flags: ?level=3&autoplay=1 runs as
//   "--level 3 --autoplay". A flag without a value, or a switch set to 1 or true, is given bare;
//   a switch set to 0 or false is left out; a name may repeat (?tap=A&tap=B).
// - Settings: the text stored in the page's local storage under "dinostomp.settings" becomes the
//   program's settings file ($XDG_CONFIG_HOME/dinostomp/settings.json); flags still win over it.
// - Saved files: /data (the program's XDG_DATA_HOME) is kept in IndexedDB. It is read while the
//   program downloads and put in place before main() runs; Module.dsPersist(path) writes one file back at once (the program calls it
//   whenever SQLite syncs a file, src/platform/web/BrowserStorage.h); a file renamed there is
//   renamed in IndexedDB too.
// - The canvas fills the window at the device's pixel ratio (SDL follows its CSS size); sound
//   starts on the first touch, click or key (browsers keep it silent before).
// - Module.dsFirstFrame(ms) marks the page interactive: window.dinostomp.readyMs.

(function () {
  'use strict';
  var page = (window.dinostomp = window.dinostomp || { readyMs: -1, saves: 0, saveErrors: 0 });

  // ---- messages the player must see --------------------------------------------------------------
  function notice(text) {
    console.warn('dinostomp: ' + text);
    var box = document.getElementById('notice');
    if (!box) return;
    box.textContent = text;
    box.hidden = false;
  }
  page.notice = notice;

  // ---- flags from the page address -------------------------------------------------------------
  var kSwitches = { autoplay: 1, 'manual-start': 1, 'print-prefs': 1, 'keep-progress': 1, timings: 1 };
  function flagsFromAddress(search) {
    var out = [];
    new URLSearchParams(search).forEach(function (value, key) {
      if (!/^[a-z][a-z0-9-]*$/.test(key)) return;  // only flag names, never anything else
      var v = value.toLowerCase();
      if (kSwitches[key] || value === '') {
        if (value === '' || v === '1' || v === 'true' || v === 'yes') out.push('--' + key);
        else if (v !== '0' && v !== 'false' && v !== 'no') out.push('--' + key, value);
      } else {
        out.push('--' + key, value);
      }
    });
    return out;
  }
  Module.arguments = flagsFromAddress(window.location.search);

  // ---- sound on the first gesture --------------------------------------------------------------
  // SDL's browser audio hands its AudioContext to autoResumeAudioContext (below); browsers keep a
  // context suspended until the player's first gesture, so every one is resumed then.
  page.audioContexts = [];
  function resumeSound() {
    page.audioContexts.forEach(function (ctx) {
      if (ctx.state === 'suspended') ctx.resume();
    });
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, { capture: true, passive: true });
  });

  // ---- the canvas ------------------------------------------------------------------------------
  var canvas = document.getElementById('canvas');
  Module.canvas = canvas;
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    notice('The graphics were lost (WebGL context lost): reload the page to go on.');
  });
  // Keep the page itself still under fingers: no scrolling, zooming or long-press menu.
  ['touchstart', 'touchmove', 'touchend', 'gesturestart'].forEach(function (type) {
    document.addEventListener(type, function (e) {
      if (e.target === canvas) e.preventDefault();
    }, { passive: false });
  });
  canvas.addEventListener('contextmenu', function (e) {
    e.preventDefault();
  });

  // ---- saved files in IndexedDB ----------------------------------------------------------------
  var kRoot = '/data';
  var db = null;
  var storeFailed = false;
  function why(err) {
    var name = err && err.name ? err.name : String(err);
    if (name === 'QuotaExceededError') return "the browser's storage is full";
    return 'the browser refused its storage (' + name + ')';
  }
  function saveFailed(err) {
    page.saveErrors++;
    if (storeFailed) return;
    storeFailed = true;
    notice('Progress could not be saved: ' + why(err) + '. What you had saved before is kept.');
  }
  function put(tx, path) {
    var store = tx.objectStore('files');
    var data;
    try {
      data = FS.readFile(path);  // a copy of the file as it is now
    } catch (e) {
      store.delete(path);  // gone from memory: gone from the store as well
      return;
    }
    store.put(data, path);
  }
  function transaction() {
    var tx = db.transaction('files', 'readwrite', { durability: 'strict' });
    tx.onabort = function () {
      saveFailed(tx.error);
    };
    return tx;
  }
  Module.dsPersist = function (path) {
    if (!db || path.indexOf(kRoot + '/') !== 0) return;
    try {
      var tx = transaction();
      put(tx, path);
      page.saves++;
      if (tx.commit) tx.commit();  // hand it over now rather than when this task ends
    } catch (e) {
      saveFailed(e);
    }
  };
  Module.dsForget = function (path) {
    if (!db || path.indexOf(kRoot + '/') !== 0) return;
    try {
      var tx = transaction();
      tx.objectStore('files').delete(path);
      if (tx.commit) tx.commit();
    } catch (e) {
      saveFailed(e);
    }
  };

  // A saved file moved to another name (a damaged store set aside before a fresh one starts) is
  // moved in the browser's storage as well, so the copy set aside outlives the page too.
  function moved(from, to) {
    if (!db || to.indexOf(kRoot + '/') !== 0) return;
    try {
      if (FS.isDir(FS.stat(to).mode)) return;
      var tx = transaction();
      put(tx, to);
      if (from.indexOf(kRoot + '/') === 0) tx.objectStore('files').delete(from);
      if (tx.commit) tx.commit();
    } catch (e) {
      saveFailed(e);
    }
  }

  // The program's caches (level pictures, the navigation mesh) are written as plain files; they
  // are kept too, a little later: looked over after the first frame, every few seconds and when
  // the page is put away. Losing one only costs the time to make it again.
  var kCaches = kRoot + '/dinostomp/cache';
  var cacheTimes = {};
  function keepCaches() {
    if (!db) return;
    var changed = [];
    (function walk(dir) {
      var names;
      try {
        names = FS.readdir(dir);
      } catch (e) {
        return;
      }
      names.forEach(function (name) {
        if (name === '.' || name === '..') return;
        var p = dir + '/' + name;
        var st = FS.stat(p);
        if (FS.isDir(st.mode)) return walk(p);
        var stamp = st.mtime.getTime() + ':' + st.size;
        if (cacheTimes[p] !== stamp) {
          cacheTimes[p] = stamp;
          changed.push(p);
        }
      });
    })(kCaches);
    if (!changed.length) return;
    try {
      var tx = transaction();
      changed.forEach(function (p) {
        put(tx, p);
      });
      if (tx.commit) tx.commit();
    } catch (e) {
      saveFailed(e);
    }
  }
  setInterval(keepCaches, 5000);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') keepCaches();
  });
  window.addEventListener('pagehide', keepCaches);

  // Reads every saved file; done(files, db): files as [path, bytes] pairs, db the opened store
  // (null when it cannot be used: nothing is written to a store that was not read in whole).
  function readStore(done) {
    var req;
    try {
      req = indexedDB.open('dinostomp', 1);
    } catch (e) {
      notice('Progress cannot be kept in this window: ' + why(e) + '. You can play; nothing will be saved.');
      return done([], null);
    }
    req.onupgradeneeded = function () {
      req.result.createObjectStore('files');
    };
    req.onblocked = function () {
      notice('Progress is waiting for another tab of this game to close.');
    };
    req.onerror = function () {
      notice('Progress cannot be kept in this window: ' + why(req.error) + '. You can play; nothing will be saved.');
      done([], null);
    };
    req.onsuccess = function () {
      var opened = req.result;
      opened.onversionchange = function () {
        opened.close();
        db = null;
        notice('Another tab changed the saved progress: reload the page.');
      };
      var files = [];
      var tx = opened.transaction('files', 'readonly');
      tx.objectStore('files').openCursor().onsuccess = function (e) {
        var cursor = e.target.result;
        if (!cursor) return;
        var path = String(cursor.key);
        if (path.indexOf(kRoot + '/') === 0) files.push([path, cursor.value]);
        cursor.continue();
      };
      tx.oncomplete = function () {
        done(files, opened);
      };
      tx.onabort = function () {
        notice('Saved progress could not be read: ' + why(tx.error) + '. You can play; nothing will be saved, and what was saved is kept.');
        opened.close();
        done([], null);
      };
    };
  }

  // The saved files are read while the program itself downloads, and put in place before main().
  var saved = { read: false, files: [], db: null, then: null };
  readStore(function (files, opened) {
    saved.read = true;
    saved.files = files;
    saved.db = opened;
    if (saved.then) saved.then();
  });
  function putSavedFiles() {
    saved.files.forEach(function (f) {
      var path = f[0];
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, f[1]);
      if (path.indexOf(kCaches + '/') === 0) {
        var st = FS.stat(path);
        cacheTimes[path] = st.mtime.getTime() + ':' + st.size;
      }
    });
    if (saved.db) {
      db = saved.db;
      console.log('dinostomp: ' + saved.files.length + ' saved file(s) read from the browser');
    }
    saved.files = [];
  }

  // ---- before main() ---------------------------------------------------------------------------
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.XDG_DATA_HOME = kRoot;
    ENV.XDG_CONFIG_HOME = '/config';
    // SDL's browser drivers, named: the program's checks for a desktop's display and sound card
    // do not apply here.
    ENV.SDL_VIDEODRIVER = 'emscripten';
    ENV.SDL_AUDIODRIVER = 'emscripten';
    FS.mkdirTree(kRoot);
    FS.mkdirTree('/config/dinostomp');
    var rename = FS.rename;
    FS.rename = function (from, to) {
      rename(from, to);
      moved(from, to);
    };
    try {
      var settings = window.localStorage.getItem('dinostomp.settings');
      if (settings) FS.writeFile('/config/dinostomp/settings.json', settings);
    } catch (e) {
      console.warn('dinostomp: the page settings in local storage cannot be read (' + e.name + ')');
    }
    if (saved.read) {
      putSavedFiles();
    } else {
      addRunDependency('dinostomp-saves');
      saved.then = function () {
        putSavedFiles();
        removeRunDependency('dinostomp-saves');
      };
    }
  });

  // ---- what the browser test asks (src/platform/web/PageHooks.cpp) -------------------------------
  // The named button's rectangle in CSS pixels from the top left, or null while it is not shown.
  page.buttonRect = function (name) {
    var out = _malloc(16);
    try {
      if (!Module.ccall('dsButtonRect', 'number', ['string', 'number'], [name, out])) return null;
      var f = HEAPF32.subarray(out >> 2, (out >> 2) + 4);
      var scale = canvas.clientWidth / canvas.width;  // CSS pixels per drawable pixel
      return { x: f[0] * scale, y: (canvas.height - f[1] - f[3]) * scale, width: f[2] * scale, height: f[3] * scale };
    } finally {
      _free(out);
    }
  };
  page.setPref = function (key, value) {
    return Module.ccall('dsSetPref', 'number', ['string', 'number'], [key, value]) === 1;
  };
  page.getPref = function (key) {
    return Module.ccall('dsGetPref', 'number', ['string', 'number'], [key, -1]);
  };
  // A download through the game's own downloads (text, or a picture when `picture`): resolves
  // with {ok, status, reason, bytes, width, height} once it is over.
  page.fetch = function (url, picture) {
    var id = Module.ccall('dsFetch', 'number', ['string', 'number'], [url, picture ? 1 : 0]);
    return new Promise(function (resolve) {
      (function poll() {
        var r = Module.ccall('dsFetchResult', 'string', ['number'], [id]);
        if (r) resolve(JSON.parse(r));
        else setTimeout(poll, 20);
      })();
    });
  };

  Module.dsFirstFrame = function (ms) {
    page.readyMs = ms;
    setTimeout(keepCaches, 0);
    var cover = document.getElementById('loading');
    if (cover) cover.hidden = true;
    console.log('dinostomp: interactive after ' + Math.round(ms) + ' ms');
  };
  Module.setStatus = function (text) {
    var cover = document.getElementById('loading');
    if (cover && text) cover.textContent = text;
  };
  Module.printErr = function (text) {
    console.error(text);
    if (/^dinostomp: bad or incomplete argument/.test(text)) notice(text.replace(/^dinostomp: /, 'The page address has a ') + '.');
  };
  Module.onAbort = function (what) {
    notice('The game stopped: ' + what + '. Reload the page to play again.');
  };
  window.addEventListener('error', function (e) {
    if (e && e.message) console.error('dinostomp: ' + e.message);
  });
})();

// Called by SDL's browser audio with each AudioContext it makes (by this name).
function autoResumeAudioContext(ctx) {
  if (window.dinostomp.audioContexts.indexOf(ctx) < 0) window.dinostomp.audioContexts.push(ctx);
}
