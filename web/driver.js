#!/usr/bin/env node
// Drives the browser build in headless Chromium through the DevTools protocol, as a phone would
// show it: a phone's screen size, pixel ratio 2, touch emulation, real touch events.
//
//   node web/driver.js --dir build-web --out DIR [--play 1,3] [--menu] [--saves] [--bench]
//
//   --play N,...  plays each level by autoplay; the briefing's start is pressed by a real touch
//                 of the screen; prints "web level N complete in T s" (T: the level's game time)
//   --menu        screenshots of a new player's way in: the welcome gift, the sign-in prompt, the
//                 menu advert (its painted picture) and the menu, landscape and turned to portrait
//                 (the screens lay out again)
//   --saves       writes progress, reloads the page at once and reads it back
//   --store       a full browser storage and a refused one: a clear message each time, and what was
//                 saved before is still there afterwards; a damaged store is kept aside
//   --downloads   settings from the page's local storage point the game's configuration at a
//                 server of this script's (on 127.0.0.1), whose documents and pictures it then
//                 loads; downloads through the game give the desktop's results and limits
//   --bench       prints "web download MB D, start ms S": the page's compressed size and the time
//                 from navigation to the first frame drawn on a return visit (the first visit's
//                 time is printed on the line before)
//
// The page is served by this script on 127.0.0.1 (a port of the system's choosing). Needs node,
// the `ws` package (Debian's node-ws; NODE_PATH=/usr/share/nodejs) and chromium-headless-shell.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawn } = require('child_process');
const WebSocket = require('ws');

// ---- arguments --------------------------------------------------------------------------------
const args = { dir: 'build-web', out: os.tmpdir(), play: [], menu: false, saves: false, store: false,
  downloads: false, bench: false };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a === '--dir') args.dir = process.argv[++i];
  else if (a === '--out') args.out = process.argv[++i];
  else if (a === '--play') args.play = process.argv[++i].split(',').map(Number);
  else if (a === '--menu') args.menu = true;
  else if (a === '--saves') args.saves = true;
  else if (a === '--store') args.store = true;
  else if (a === '--downloads') args.downloads = true;
  else if (a === '--bench') args.bench = true;
  else {
    console.error(`driver: unknown argument ${a}`);
    process.exit(2);
  }
}
fs.mkdirSync(args.out, { recursive: true });

const kLandscape = { width: 844, height: 390, angle: 90, type: 'landscapePrimary' };
const kPortrait = { width: 390, height: 844, angle: 0, type: 'portraitPrimary' };
const kLevelTimeoutS = 600;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
function fail(why) {
  throw new Error(why);
}

// ---- the page's files, served compressed as a web server would --------------------------------
const kTypes = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream' };
const kPageFiles = ['index.html', 'index.js', 'index.wasm', 'index.data'];

// Compressed before the server starts, as a web server keeps them: a first visit must not wait
// for the compression.
function pageFiles(dir) {
  const files = new Map();
  for (const name of kPageFiles) {
    const raw = fs.readFileSync(path.join(dir, name));
    files.set(name, { raw, gz: zlib.gzipSync(raw, { level: 9 }) });
  }
  return files;
}

function serve(files) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '') || 'index.html';
    const entry = files.get(name);
    if (!entry) {
      res.writeHead(404).end();
      return;
    }
    const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    const headers = { 'Content-Type': kTypes[path.extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-store' };
    if (gzip) headers['Content-Encoding'] = 'gzip';
    res.writeHead(200, headers).end(gzip ? entry.gz : entry.raw);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- Chromium and the DevTools protocol --------------------------------------------------------
async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dinostomp-chromium-'));
  const exe = ['/usr/bin/chromium-headless-shell', '/usr/lib/chromium/chromium-headless-shell', '/usr/bin/chromium']
    .find((p) => fs.existsSync(p)) || fail('no chromium-headless-shell (scripts/setup.sh --web installs it)');
  const flags = [
    '--headless', '--no-sandbox', '--no-first-run', '--no-default-browser-check', '--disable-extensions',
    `--user-data-dir=${profile}`, '--remote-debugging-address=127.0.0.1', '--remote-debugging-port=0',
    // No GPU here: WebGL 2 through SwiftShader, Chromium's own software renderer.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--autoplay-policy=user-gesture-required', 'about:blank',
  ];
  const proc = spawn(exe, flags, { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  proc.stderr.on('data', (d) => {
    stderr = (stderr + d).slice(-4000);
  });
  const portFile = path.join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 200 && !fs.existsSync(portFile); i++) await sleep(50);
  if (!fs.existsSync(portFile)) fail(`chromium did not start: ${stderr}`);
  await sleep(50);
  const [port, wsPath] = fs.readFileSync(portFile, 'utf8').trim().split('\n');
  const cdp = await Cdp.connect(`ws://127.0.0.1:${port}${wsPath}`);
  cdp.close = async () => {
    try {
      await cdp.send('Browser.close');
    } catch (e) { /* already gone */ }
    if (proc.exitCode === null) {
      const gone = new Promise((r) => proc.once('exit', r));
      proc.kill();
      await Promise.race([gone, sleep(5000)]);
    }
    // Its helper processes may still be finishing their writes for a moment.
    for (let i = 0; i < 20; i++) {
      try {
        fs.rmSync(profile, { recursive: true, force: true });
        break;
      } catch (e) {
        await sleep(250);
      }
    }
  };
  return cdp;
}

class Cdp {
  static connect(url) {
    return new Promise((resolve, reject) => {
      const ws = new WebSocket(url, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
      ws.on('open', () => resolve(new Cdp(ws)));
      ws.on('error', reject);
    });
  }
  constructor(ws) {
    this.ws = ws;
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    ws.on('message', (data) => {
      const msg = JSON.parse(data);
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject, method } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(`${method}: ${msg.error.message}`));
        else resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg);
      }
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }
  on(fn) {
    this.listeners.push(fn);
  }
}

// One tab, shown as a phone in landscape.
class Page {
  static async open(cdp) {
    const { targetId } = await cdp.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await cdp.send('Target.attachToTarget', { targetId, flatten: true });
    const p = new Page(cdp, sessionId);
    cdp.on((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === 'Runtime.consoleAPICalled') {
        const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        p.console.push(text);
        for (const w of p.waiters) w(text);
      } else if (msg.method === 'Runtime.exceptionThrown') {
        const d = msg.params.exceptionDetails;
        p.console.push(`page error: ${d.exception ? d.exception.description : d.text}`);
      }
    });
    await p.send('Runtime.enable');
    await p.send('Page.enable');
    await p.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await p.screen(kLandscape);
    return p;
  }
  constructor(cdp, sessionId) {
    this.cdp = cdp;
    this.sessionId = sessionId;
    this.console = [];
    this.waiters = [];
  }
  send(method, params) {
    return this.cdp.send(method, params, this.sessionId);
  }
  async screen(s) {
    this.size = s;
    await this.send('Emulation.setDeviceMetricsOverride', {
      width: s.width, height: s.height, deviceScaleFactor: 2, mobile: true,
      screenOrientation: { type: s.type, angle: s.angle },
    });
  }
  async eval(expr) {
    const r = await this.send('Runtime.evaluate', { expression: expr, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) fail(`page: ${expr}: ${r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text}`);
    return r.result.value;
  }
  // Resolves with the first console line matching `re` (earlier lines count), or fails after `ms`.
  waitForLine(re, ms, from = 0) {
    return new Promise((resolve, reject) => {
      const seen = this.console.slice(from).find((l) => re.test(l));
      if (seen) return resolve(seen);
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== check);
        reject(new Error(`no line like ${re} within ${ms / 1000} s; the page said:\n  ${this.console.slice(-15).join('\n  ')}`));
      }, ms);
      const check = (line) => {
        if (!re.test(line)) return;
        clearTimeout(timer);
        this.waiters = this.waiters.filter((w) => w !== check);
        resolve(line);
      };
      this.waiters.push(check);
    });
  }
  async waitFor(expr, ms, what) {
    const end = Date.now() + ms;
    for (;;) {
      let v = null;
      try {
        v = await this.eval(expr);
      } catch (e) {
        // Asked while the page was being replaced: ask again.
        if (!/navigated|closed|context/i.test(e.message)) throw e;
      }
      if (v) return v;
      if (Date.now() > end) fail(`${what} did not happen within ${ms / 1000} s; the page said:\n  ${this.console.slice(-15).join('\n  ')}`);
      await sleep(50);
    }
  }
  // Loads a page and waits for its first frame; the old page is marked, so it is never taken
  // for the new one.
  async go(url) {
    await this.eval('window.dsLeaving = true');
    this.console = [];
    await this.send(url ? 'Page.navigate' : 'Page.reload', url ? { url } : {});
    await this.waitFor('!window.dsLeaving && window.dinostomp && window.dinostomp.readyMs >= 0', 60000,
      'the first frame');
  }
  reload() {
    return this.go(null);
  }
  // Turns the phone and waits until the canvas follows and the screens had a moment to lay out.
  async turn(s) {
    await this.screen(s);
    try {
      await this.waitFor(`(() => { const c = document.getElementById('canvas'); return c.width === ${s.width * 2} && c.height === ${s.height * 2}; })()`,
        10000, `the canvas following the turn to ${s.type}`);
    } catch (e) {
      const size = await this.eval(`(() => { const c = document.getElementById('canvas'); return c.width + 'x' + c.height + ' (CSS ' + c.clientWidth + 'x' + c.clientHeight + ', ratio ' + devicePixelRatio + ')'; })()`);
      throw new Error(`${e.message}\n  the canvas is ${size}`);
    }
    await sleep(1000);
  }
  // The page's message to the player ('' while there is none).
  notice() {
    return this.eval(`(() => { const n = document.getElementById('notice'); return n && !n.hidden ? n.textContent : ''; })()`);
  }
  async tapButton(name, ms) {
    const r = await this.steadyButton(name, ms);
    await this.touch(r.x + r.width / 2, r.y + r.height / 2);
    await this.waitFor(`!window.dinostomp.buttonRect(${JSON.stringify(name)})`, 10000, `${name} going away on the touch`);
  }
  // A real touch: finger down and up on the screen at CSS pixel (x, y).
  async touch(x, y) {
    const point = [{ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 }];
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
    await sleep(80);
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
    return file;
  }
  // The screen rectangle of the named button (CSS pixels, top-left origin) once it is shown and
  // has stood still for a few frames; null while it is not.
  async steadyButton(name, ms) {
    const end = Date.now() + ms;
    let last = null;
    let still = 0;
    for (;;) {
      const r = await this.eval(`window.dinostomp.buttonRect(${JSON.stringify(name)})`);
      if (r && last && Math.abs(r.x - last.x) + Math.abs(r.y - last.y) + Math.abs(r.width - last.width) < 0.5) still++;
      else still = 0;
      last = r;
      if (r && still >= 4) return r;
      if (Date.now() > end) fail(`the button ${name} was not shown within ${ms / 1000} s; the page said:\n  ${this.console.slice(-15).join('\n  ')}`);
      await sleep(100);
    }
  }
}

// ---- what the test does ------------------------------------------------------------------------
async function playLevel(page, base, level) {
  const started = Date.now();
  // The autoplay leaves the briefing's start to a real touch.
  await page.go(`${base}/index.html?level=${level}&autoplay=1&manual-start=1`);
  // As a player would: touch the start once it stands still; touch again if something was over it
  // (the first level's help page closes on a touch).
  for (let attempt = 1; ; attempt++) {
    const rect = await page.steadyButton('MissionContinue', 90000);
    await page.touch(rect.x + rect.width / 2, rect.y + rect.height / 2);
    try {
      await page.waitFor(`!window.dinostomp.buttonRect('MissionContinue')`, 2500, 'the level starting from the touch');
      break;
    } catch (e) {
      if (attempt === 4) throw e;
    }
  }
  const shot = await page.screenshot(path.join(args.out, `web-level${level}.png`));
  // Turned to portrait while it plays, and back.
  await page.turn(kPortrait);
  await page.screenshot(path.join(args.out, `web-level${level}-portrait.png`));
  await page.turn(kLandscape);
  const line = await page.waitForLine(/^level \d+ (complete|failed)/, kLevelTimeoutS * 1000);
  const m = /^level (\d+) complete in ([\d.]+) s/.exec(line);
  if (!m || Number(m[1]) !== level) fail(`level ${level}: ${line}`);
  // The level's end page, with the promoted games' pictures beside it.
  await page.steadyButton('Nextlevel', 30000);
  await sleep(1500);
  await page.screenshot(path.join(args.out, `web-level${level}-complete.png`));
  console.log(`web level ${level} complete in ${m[2]} s (${((Date.now() - started) / 1000).toFixed(1)} s in the browser, screenshot ${shot})`);
}

async function menuShots(page, base) {
  await page.screen(kLandscape);
  await page.send('Storage.clearDataForOrigin', { origin: base, storageTypes: 'all' });
  await page.go(`${base}/index.html`);
  // A new player: the welcome gift, then the game services' sign-in prompt, both answered by
  // touch; then the menu advert with its painted picture, closed by touch; then the title page.
  await page.tapButton('ClaimBtn', 30000);
  await page.tapButton('SignInCancel', 30000);
  await page.steadyButton('MenuAdCloseBtn', 30000);
  await sleep(500);
  console.log(`web menu advert: ${await page.screenshot(path.join(args.out, 'web-menu-advert.png'))}`);
  await page.tapButton('MenuAdCloseBtn', 10000);
  await sleep(1500);
  console.log(`web menu: ${await page.screenshot(path.join(args.out, 'web-menu.png'))}`);
  await page.turn(kPortrait);
  console.log(`web menu turned: ${await page.screenshot(path.join(args.out, 'web-menu-portrait.png'))}`);
  await page.turn(kLandscape);
}

async function savesSurviveReload(page, base) {
  await page.go(`${base}/index.html`);
  const key = 'WebReloadCheck';
  const value = 1000 + Math.floor(Math.random() * 9000);
  const ok = await page.eval(`window.dinostomp.setPref(${JSON.stringify(key)}, ${value})`);
  if (!ok) fail('the store refused the write');
  await page.reload();  // at once: nothing waits for the browser to finish writing
  const back = await page.eval(`window.dinostomp.getPref(${JSON.stringify(key)})`);
  if (back !== value) fail(`saved ${value}, read ${back} after the reload`);
  console.log(`web saves: a write read back after an immediate reload (${value})`);
}

// A full storage, then a refused one: each time a message, the game goes on, and after the
// storage works again the value saved before either is still there. This headless browser keeps
// no quota that can be lowered, so a full storage is played at the point where a browser reports
// one: the write's transaction aborts with a QuotaExceededError, and nothing of it is kept.
const kFullStorage = `(() => {
  const real = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, options) {
    const tx = real.call(this, names, mode, options);
    if (mode === 'readwrite' && window.dsStorageFull) {
      Object.defineProperty(tx, 'error', { value: new DOMException('The storage is full.', 'QuotaExceededError') });
      tx.commit = () => tx.abort();
      Promise.resolve().then(() => { try { tx.abort(); } catch (e) { /* already over */ } });
    }
    return tx;
  };
})();`;
const kRefusedStorage = `Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('Storage is off for this site.', 'SecurityError'); } });`;

async function storeProblems(page, base) {
  const key = 'WebKeptCheck';
  const kept = 1000 + Math.floor(Math.random() * 9000);
  const onLoad = async (source) => (await page.send('Page.addScriptToEvaluateOnNewDocument', { source })).identifier;
  const noticeShown = `(() => { const n = document.getElementById('notice'); return n && !n.hidden && n.textContent; })()`;
  let id = await onLoad(kFullStorage);
  try {
    await page.go(`${base}/index.html`);
    if (!(await page.eval(`window.dinostomp.setPref(${JSON.stringify(key)}, ${kept})`))) fail('the store refused the write');
    await page.eval('window.dsStorageFull = true');
    await page.eval(`window.dinostomp.setPref(${JSON.stringify(key)}, ${kept + 1})`);
    const full = await page.waitFor(noticeShown, 10000, 'a message that the storage is full');
    if (!/storage is full/.test(full) || !/saved before is kept/.test(full)) fail(`the full storage's message: ${full}`);
  } finally {
    await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier: id });
  }
  id = await onLoad(kRefusedStorage);
  try {
    await page.reload();  // waits for the first frame: the game starts without its storage
    const refused = await page.waitFor(noticeShown, 10000, 'a message that the storage is refused');
    if (!/cannot be kept/.test(refused) || !/nothing will be saved/.test(refused)) fail(`the refused storage's message: ${refused}`);
    await page.eval(`window.dinostomp.setPref(${JSON.stringify(key)}, ${kept + 2})`);
  } finally {
    await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier: id });
  }
  await page.reload();
  const back = await page.eval(`window.dinostomp.getPref(${JSON.stringify(key)})`);
  if (back !== kept) fail(`saved ${kept} before the storage failed, read ${back} once it works again`);
  const left = await page.notice();
  if (left) fail(`a message while the storage works: ${left}`);

  // A damaged store: set aside under another name (as on the desktop), and that copy is still
  // there after the next reload.
  const storeFile = '/data/dinostomp/prefs.sqlite';
  const files = () => page.eval(`new Promise((done) => { const r = indexedDB.open('dinostomp', 1); r.onsuccess = () => { const q = r.result.transaction('files').objectStore('files').getAllKeys(); q.onsuccess = () => { r.result.close(); done(q.result); }; }; })`);
  await page.eval(`new Promise((done) => { const r = indexedDB.open('dinostomp', 1); r.onsuccess = () => { const tx = r.result.transaction('files', 'readwrite'); tx.objectStore('files').put(new TextEncoder().encode('not a store at all, but a damaged file '.repeat(120)), ${JSON.stringify(storeFile)}); tx.oncomplete = () => { r.result.close(); done(); }; }; })`);
  await page.reload();
  await page.reload();
  // The copy's log goes with it (<name>-wal); that is one copy, not two.
  const aside = (await files()).filter((f) => f.startsWith(`${storeFile}.corrupt-`) && !/-(wal|journal)$/.test(f));
  if (aside.length !== 1) fail(`the damaged store set aside: ${aside.length} copies kept (${(await files()).join(' ')})`);
  console.log(`web store: a full and a refused storage each gave a message and kept the value saved before (${kept}); a damaged store was kept aside as ${aside[0]}`);
}

// ---- a server of the test's own, for the page's downloads -------------------------------------
function crc32(buf) {
  let c = ~0;
  for (const b of buf) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}
// The start of a PNG file whose header claims w x h pixels (no picture data follows).
function pngHeader(w, h) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  const body = Buffer.concat([Buffer.from('IHDR'), ihdr]);
  const len = Buffer.alloc(4);
  len.writeUInt32BE(13);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), len, body, crc]);
}

function serveDownloads(dir) {
  const seen = [];
  const kDoc = 'a small document\n';
  const big = Buffer.alloc((1 << 20) + 1, 'x');  // one byte over the text cap
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    seen.push(url.pathname);
    // Every answer may be read by the page, which comes from another port of 127.0.0.1.
    const h = { 'Access-Control-Allow-Origin': '*', 'Cache-Control': 'no-store' };
    const cfg = /^\/cfg\/([A-Za-z]+\.xml|art\/[a-z_]+\.png)$/.exec(url.pathname);
    if (cfg) {
      const file = path.join(dir, 'config', cfg[1]);
      if (!fs.existsSync(file)) return res.writeHead(404, h).end();
      return res.writeHead(200, h).end(fs.readFileSync(file));
    }
    const hop = /^\/hop\/(\d+)$/.exec(url.pathname);
    if (hop) {
      const n = Number(hop[1]);
      return n ? res.writeHead(302, { ...h, Location: `/hop/${n - 1}` }).end() : res.writeHead(200, h).end(kDoc);
    }
    switch (url.pathname) {
      case '/doc': return res.writeHead(200, h).end(kDoc);
      case '/404': return res.writeHead(404, h).end('not here');
      case '/500': return res.writeHead(500, h).end('broken');
      case '/big': return res.writeHead(200, { ...h, 'Content-Length': big.length }).end(big);
      case '/big-chunked':  // no length announced: the cap is met while receiving
        res.writeHead(200, h);
        for (let i = 0; i < big.length; i += 65536) res.write(big.subarray(i, i + 65536));
        return res.end();
      case '/truncated':  // promises more than it sends
        res.writeHead(200, { ...h, 'Content-Length': 1000 });
        res.write('only a little');
        return setTimeout(() => res.destroy(), 100);
      case '/pic.png': return res.writeHead(200, { ...h, 'Content-Type': 'image/png' }).end(fs.readFileSync(path.join(dir, 'config/art/promo_rampage.png')));
      case '/notpic.png': return res.writeHead(200, h).end('<html>not a picture</html>');
      case '/huge.png': return res.writeHead(200, h).end(pngHeader(30000, 30000));
      default: return res.writeHead(404, h).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, seen })));
}

// Downloads in the page as on the desktop: the cases and results of the desktop's own download
// tests (tests/platform/net), against a real server. The browser follows redirects itself (up to
// twenty, where the desktop stops after three), so only a chain the desktop accepts is asked for.
const kDownloadCases = [
  ['GoodDocument', '/doc', false, true, '', 200],
  ['NotFound', '/404', false, false, 'HTTP 404', 404],
  ['ServerError', '/500', false, false, 'HTTP 500', 500],
  ['AnnouncedOverTheCap', '/big', false, false, 'too large', 200],
  ['GrowsOverTheCap', '/big-chunked', false, false, 'too large', 200],
  ['Truncated', '/truncated', false, false, 'incomplete', 200],
  ['ThreeRedirects', '/hop/3', false, true, '', 200],
  ['NotAPicture', '/notpic.png', true, false, 'not a picture', 200],
  ['PictureTooLarge', '/huge.png', true, false, 'picture too large 30000x30000', 200],
  ['Picture', '/pic.png', true, true, '', 200],
];

async function downloads(page, base) {
  const { server, seen } = await serveDownloads(args.dir);
  const there = `http://127.0.0.1:${server.address().port}`;
  try {
    // The settings a player keeps in the page's local storage: the configuration from this server.
    await page.go(`${base}/index.html`);
    const settings = { 'config.common_url': `${there}/cfg/allcomman.xml`, 'config.category_base_url': `${there}/cfg/` };
    await page.eval(`localStorage.setItem('dinostomp.settings', ${JSON.stringify(JSON.stringify(settings))})`);
    await page.reload();
    const end = Date.now() + 30000;
    const want = ['/cfg/allcomman.xml', '/cfg/Action.xml'];
    while (!(want.every((w) => seen.includes(w)) && seen.some((p) => p.startsWith('/cfg/art/')))) {
      if (Date.now() > end) fail(`the settings from local storage did not lead the game to the server; it asked for: ${seen.join(' ') || 'nothing'}`);
      await sleep(100);
    }
    const problems = [];
    for (const [name, p, picture, ok, reason, status] of kDownloadCases) {
      const r = await page.eval(`window.dinostomp.fetch(${JSON.stringify(there + p)}, ${picture})`);
      if (r.ok !== ok || r.reason !== reason || r.status !== status) {
        problems.push(`${name}: ${JSON.stringify(r)}, the desktop gives ok ${ok}, reason "${reason}", HTTP ${status}`);
      } else if (picture && ok && (r.width !== 256 || r.height !== 256)) {
        problems.push(`${name}: a ${r.width} x ${r.height} picture, not 256 x 256`);
      }
    }
    // Nothing listens on a closed port; and the page's own packed files (the adverts' pictures).
    const gone = http.createServer();
    await new Promise((r) => gone.listen(0, '127.0.0.1', r));
    const closedPort = gone.address().port;
    await new Promise((r) => gone.close(r));
    const closed = await page.eval(`window.dinostomp.fetch('http://127.0.0.1:${closedPort}/doc', false)`);
    if (closed.reason !== 'could not connect') problems.push(`ClosedPort: ${JSON.stringify(closed)}, the desktop says "could not connect"`);
    const art = await page.eval(`window.dinostomp.fetch('file:config/art/menu_ad_rampage.png', true)`);
    if (!art.ok || art.width !== 1200 || art.height !== 750) problems.push(`the packed advert picture: ${JSON.stringify(art)}`);
    if (problems.length) fail(problems.join('\n  '));
    console.log(`web downloads: settings from local storage applied; ${kDownloadCases.length + 2} downloads gave the desktop's results`);
  } finally {
    await page.eval(`localStorage.removeItem('dinostomp.settings')`).catch(() => {});
    server.close();
  }
}

async function bench(page, base, files) {
  const total = [...files.values()].reduce((n, f) => n + f.gz.length, 0);
  // Each visit comes from an empty tab, as a player opening the link would: no game page is still
  // running beside the new one.
  const visit = async () => {
    await page.eval('window.dsLeaving = true');
    await page.send('Page.navigate', { url: 'about:blank' });
    await page.waitFor(`location.href === 'about:blank'`, 10000, 'the empty tab');
    await sleep(500);
    await page.go(`${base}/index.html`);
    return page.eval('window.dinostomp.readyMs');
  };
  // A first visit (nothing kept yet) and three return visits (the saved store read back).
  await page.send('Storage.clearDataForOrigin', { origin: base, storageTypes: 'all' });
  const first = await visit();
  await sleep(500);  // the kept caches are handed to the browser after the first frame
  const starts = [];
  for (let i = 0; i < 3; i++) starts.push(await visit());
  starts.sort((a, b) => a - b);
  console.log(`  first visit: interactive after ${Math.round(first)} ms; return visits ${starts.map(Math.round).join(', ')} ms`);
  for (const [name, f] of files) console.log(`  ${name}: ${(f.raw.length / 1e6).toFixed(2)} MB, ${(f.gz.length / 1e6).toFixed(2)} MB compressed`);
  console.log(`web download MB ${(total / 1e6).toFixed(2)}, start ms ${Math.round(first)} (first visit)`);
  console.log(`web download MB ${(total / 1e6).toFixed(2)}, start ms ${Math.round(starts[1])} (return visit, median of 3)`);
}

(async () => {
  const files = pageFiles(args.dir);
  const server = await serve(files);
  const base = `http://127.0.0.1:${server.address().port}`;
  const cdp = await launchBrowser();
  // Every check runs even when one before it failed; a failed check is named with its reason.
  const checks = [];
  if (args.bench) checks.push(['size and start', (page) => bench(page, base, files)]);
  if (args.menu) checks.push(['menu and turn', (page) => menuShots(page, base)]);
  if (args.saves) checks.push(['saves across a reload', (page) => savesSurviveReload(page, base)]);
  if (args.store) checks.push(['a full or refused storage', (page) => storeProblems(page, base)]);
  if (args.downloads) checks.push(['downloads and settings', (page) => downloads(page, base)]);
  for (const level of args.play) checks.push([`level ${level}`, (page) => playLevel(page, base, level)]);
  let passed = 0;
  let failed = 0;
  try {
    const page = await Page.open(cdp);
    for (const [name, run] of checks) {
      try {
        await run(page);
        passed++;
      } catch (e) {
        console.error(`driver: ${name} FAILED: ${e.message}`);
        failed++;
      }
    }
  } catch (e) {
    console.error(`driver: ${e.message}`);
    failed++;
  } finally {
    await cdp.close();
    server.close();
  }
  console.log(`web: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
