// The page shell of the web build: downloads the game and what the map needs with a progress
// bar (the download size is on screen before the map), fetches the levels' pictures once the
// map is up, keeps the data folder in the browser's persistent storage (or says it cannot),
// starts the sound on the first touch, and starts the game.
'use strict';
(function () {
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const sizeLine = document.getElementById('size');
  const canvas = document.getElementById('canvas');
  const DATA = '/data';

  const megabytes = (n) => (n / 1e6).toFixed(1) + ' MB';
  const failed = (what) => {
    loading.classList.add('failed');
    sizeLine.textContent = what;
    console.error('ferry: ' + what);
  };

  // What the site holds, written when it was built: the files to fetch and their sizes.
  async function manifest() {
    const r = await fetch('site.json', {cache: 'no-cache'});
    if (!r.ok) throw new Error('site.json: ' + r.status);
    return r.json();
  }

  // The big files come gzipped where the browser can unpack them itself (any static host
  // serves them as they are). `got(n)` hears of each n bytes that arrive.
  const gunzip = typeof DecompressionStream === 'function';
  const fetched = (f) => (gunzip && f.gz ? f.gz.size : f.size);
  async function fetchFile(f, got) {
    const name = gunzip && f.gz ? f.gz.name : f.name;
    const r = await fetch(name);
    if (!r.ok) throw new Error(name + ': ' + r.status);
    let bytes;
    if (r.body && r.body.getReader) {
      const reader = r.body.getReader();
      const parts = [];
      let length = 0;
      for (;;) {
        const {done: end, value} = await reader.read();
        if (end) break;
        parts.push(value);
        length += value.length;
        got(value.length);
      }
      bytes = new Uint8Array(length);
      let at = 0;
      for (const p of parts) { bytes.set(p, at); at += p.length; }
    } else {
      bytes = new Uint8Array(await r.arrayBuffer());
      got(bytes.length);
    }
    // A host that unpacked it on the way (Content-Encoding) leaves nothing to do.
    if (bytes[0] === 0x1f && bytes[1] === 0x8b) {
      const unpacked = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
      return new Response(unpacked).arrayBuffer();
    }
    return bytes.buffer;
  }

  // `done` bytes of the download are already here.
  async function download(files, total, done) {
    const show = () => {
      const pct = total ? Math.min(100, Math.round(100 * done / total)) : 0;
      fill.style.width = pct + '%';
      loading.setAttribute('aria-valuenow', String(pct));
      sizeLine.textContent = 'Downloading ' + megabytes(done) + ' of ' + megabytes(total);
    };
    show();
    return Promise.all(files.map((f) => fetchFile(f, (n) => { done += n; show(); })));
  }

  // The levels' pictures (site.later, made by tools/web/split_content.py) are fetched once the
  // map is up, and written where the game reads them; until then their files are there, empty,
  // so the game finds every picture it lists or looks for. Then the game hears they are in
  // (Module.ferryMoreContent). A screen that wants one of them before that holds still, and
  // the page shows how far they are (Module.ferryWaiting); a failed fetch is tried again.
  const waiting = document.getElementById('waiting');
  const waitFill = document.getElementById('waitfill');
  const waitWords = document.getElementById('waitwords');
  const waitSize = document.getElementById('waitsize');
  const later = {started: false, done: 0, total: 0, shown: false};

  function showLater() {
    const pct = later.total ? Math.min(100, Math.round(100 * later.done / later.total)) : 0;
    waitFill.style.width = pct + '%';
    waiting.setAttribute('aria-valuenow', String(pct));
    waitSize.textContent = megabytes(later.done) + ' / ' + megabytes(later.total);
  }

  function unpackLater(buffer) {
    const FS = Module.FS, view = new DataView(buffer);
    const headLength = view.getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, headLength)));
    let at = 4 + headLength;
    for (const f of index) {
      if (at + f.size > buffer.byteLength) throw new Error('the level pictures came cut short');
      const path = '/' + f.path;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, new Uint8Array(buffer, at, f.size));
      at += f.size;
    }
    return index.length;
  }

  async function fetchLater(site) {
    if (later.started || !site.later) return;
    later.started = true;
    later.total = fetched(site.later);
    ferry.laterStartedMs = performance.now();
    for (let tries = 1; ; tries++) {
      later.done = 0;
      try {
        const buffer = await fetchFile(site.later, (n) => { later.done += n; if (later.shown) showLater(); });
        const count = unpackLater(buffer);
        Module.ferryMoreContent = 0;
        ferry.laterInMs = performance.now();
        ferry.laterBytes = later.total;
        console.log('ferry: ' + count + ' level pictures in after ' + Math.round(ferry.laterInMs) + ' ms');
        return;
      } catch (e) {
        const again = Math.min(30, 2 ** tries);
        console.error('ferry: the level pictures did not come (' + e.message + '); again in ' + again + ' s');
        await new Promise((ok) => setTimeout(ok, again * 1000));
      }
    }
  }

  // A script already fetched (packed) runs from its bytes.
  const fetchedScripts = {};
  const loadScript = (src) => new Promise((ok, fail) => {
    const s = document.createElement('script');
    s.src = fetchedScripts[src] || src;
    s.onload = ok;
    s.onerror = () => fail(new Error(src + ' did not load'));
    document.body.appendChild(s);
  });

  // Saves: the data folder lives in memory and is copied to IndexedDB, in the layout the
  // toolchain's IDBFS keeps (database DATA, store FILE_DATA, one entry per path), so earlier
  // saves read back. Each stored file the game writes is copied at once, in a transaction
  // issued there and then, and whatever is left when the page is hidden or left, so a reload
  // just after a change keeps it. Without IndexedDB, when it does not answer within
  // STORAGE_WAIT_MS, or when a copy fails, the game plays on and tells the player that
  // progress will not be kept (the page reports it; the game shows its notice).
  const STORE = 'FILE_DATA', DB_VERSION = 21, STORAGE_WAIT_MS = 3000;
  const ferry = window.ferry = {savesSynced: 0, frames: [], firstFrameMs: -1, downloadBytes: 0, storageLost: '',
                                waits: 0, waitedBeforeFirstFrame: false, laterStartedMs: -1, laterInMs: -1};
  const storage = {db: null, copied: new Map()};  // path -> what IndexedDB holds of it

  function loseStorage(why) {
    if (ferry.storageLost) return;
    ferry.storageLost = why;
    storage.db = null;
    if (window.Module) Module.ferryStorageLost = why;
    console.error('ferry: progress will not be kept: ' + why);
  }

  function browserIndexedDB() {
    try {
      return typeof indexedDB !== 'undefined' && indexedDB ? indexedDB : null;
    } catch (e) {  // storage switched off for the site: reading the name throws
      return null;
    }
  }

  // Every folder and file under the data folder: path -> {mode, contents (files), mtime}.
  function localEntries() {
    const FS = Module.FS, out = new Map(), todo = [DATA];
    while (todo.length) {
      const dir = todo.pop();
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name, st = FS.stat(path);
        if (FS.isDir(st.mode)) {
          out.set(path, {mode: st.mode, mtime: st.mtime});
          todo.push(path);
        } else if (FS.isFile(st.mode)) {
          out.set(path, {mode: st.mode, mtime: st.mtime, contents: FS.readFile(path)});
        }
      }
    }
    return out;
  }

  const sameEntry = (a, b) => {
    if (!a || !b || a.mode !== b.mode || !a.contents !== !b.contents) return false;
    if (!a.contents) return true;
    if (a.contents.length !== b.contents.length) return false;
    for (let i = 0; i < a.contents.length; i++) if (a.contents[i] !== b.contents[i]) return false;
    return true;
  };

  // Copies what changed since the last copy; the requests go out before this returns.
  function flush() {
    if (!storage.db || !Module.FS) return;
    const local = localEntries();
    const put = [...local.keys()].filter((p) => !sameEntry(local.get(p), storage.copied.get(p))).sort();
    const gone = [...storage.copied.keys()].filter((p) => !local.has(p)).sort().reverse();
    if (!put.length && !gone.length) return;
    try {
      const tx = storage.db.transaction([STORE], 'readwrite');
      const store = tx.objectStore(STORE);
      for (const p of put) {
        const e = local.get(p), entry = {timestamp: new Date(e.mtime), mode: e.mode};
        if (e.contents) entry.contents = e.contents;
        store.put(entry, p);
      }
      for (const p of gone) store.delete(p);
      tx.oncomplete = () => { ferry.savesSynced++; };
      tx.onabort = () => loseStorage('copying to browser storage failed: ' + (tx.error ? tx.error.name : 'aborted'));
      if (tx.commit) tx.commit();
    } catch (e) {
      loseStorage('copying to browser storage failed: ' + (e.name || e));
      return;
    }
    for (const p of put) storage.copied.set(p, local.get(p));
    for (const p of gone) storage.copied.delete(p);
  }

  // Reads the saves into the data folder before the game starts; `done` runs once, whatever
  // happens, within STORAGE_WAIT_MS.
  function readSaves(done) {
    let finished = false;
    const finish = (lost) => {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      if (lost) loseStorage(lost);
      done();
    };
    const timer = setTimeout(() => finish('browser storage did not answer'), STORAGE_WAIT_MS);
    const idb = browserIndexedDB();
    if (!idb) return finish('this browser gives the page no IndexedDB');
    let req;
    try {
      req = idb.open(DATA, DB_VERSION);
    } catch (e) {
      return finish('browser storage cannot be opened: ' + (e.name || e));
    }
    req.onupgradeneeded = () => {
      const db = req.result;
      const store = db.objectStoreNames.contains(STORE) ? req.transaction.objectStore(STORE) : db.createObjectStore(STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    req.onerror = (e) => {
      e.preventDefault();
      finish('browser storage cannot be opened: ' + (req.error ? req.error.name : 'error'));
    };
    req.onsuccess = () => {
      const db = req.result;
      if (finished) return db.close();  // too late: the game started without it
      try {
        const store = db.transaction([STORE], 'readonly').objectStore(STORE);
        const keys = store.getAllKeys(), values = store.getAll();
        values.onerror = keys.onerror = (e) => {
          e.preventDefault();
          finish('browser storage cannot be read: ' + (e.target.error ? e.target.error.name : 'error'));
        };
        values.onsuccess = () => {
          if (finished) return;
          const FS = Module.FS;
          // Folders before the files in them.
          const entries = keys.result.map((k, i) => [String(k), values.result[i]]).sort((a, b) => (a[0] < b[0] ? -1 : 1));
          for (const [path, e] of entries) {
            if (!path.startsWith(DATA + '/') || !e) continue;
            try {
              if (FS.isDir(e.mode)) FS.mkdirTree(path, e.mode);
              else if (FS.isFile(e.mode)) FS.writeFile(path, e.contents);
              else continue;
              const t = new Date(e.timestamp).getTime();
              FS.utime(path, t, t);
              storage.copied.set(path, {mode: e.mode, mtime: t, contents: e.contents && FS.isFile(e.mode) ? FS.readFile(path) : undefined});
            } catch (err) {
              console.error('ferry: a save in browser storage could not be read back: ' + path);
            }
          }
          storage.db = db;
          db.onversionchange = () => { db.close(); loseStorage('browser storage was closed by another page'); };
          finish('');
        };
      } catch (e) {
        finish('browser storage cannot be read: ' + (e.name || e));
      }
    };
  }

  // Browsers keep sound off until the player touches the page; the first touch starts it.
  function unlockAudioOnFirstTouch() {
    const unlock = () => {
      const ctx = (Module.SDL2 && Module.SDL2.audioContext) || null;
      if (ctx && ctx.state === 'suspended') ctx.resume();
      if (!ctx || ctx.state === 'running') {
        for (const e of ['touchend', 'mouseup', 'keydown']) window.removeEventListener(e, unlock, true);
      }
    };
    for (const e of ['touchend', 'mouseup', 'keydown']) window.addEventListener(e, unlock, true);
  }

  async function start() {
    const site = await manifest();
    // The scripts come packed too and run from what was fetched.
    const packed = [site.wasm, site.data, site.loader, site.js];
    const big = packed.reduce((n, f) => n + fetched(f), 0);
    const total = site.files.reduce((n, f) => n + f.size, 0) - packed.reduce((n, f) => n + f.size, 0) + big;
    ferry.downloadBytes = total;
    console.log('ferry: download ' + total + ' bytes');
    const [wasm, data, loader, js] = await download(packed, total, total - big);
    fetchedScripts[site.data.loader] = URL.createObjectURL(new Blob([loader], {type: 'text/javascript'}));
    fetchedScripts[site.js.name] = URL.createObjectURL(new Blob([js], {type: 'text/javascript'}));
    sizeLine.textContent = megabytes(total) + ' downloaded; starting';

    window.Module = {
      canvas,
      // ?log shows the game's debug log in the console.
      arguments: ['--data-dir', DATA].concat(/[?&]log\b/.test(location.search) ? ['--log'] : [], ['play']),
      wasmBinary: wasm,
      getPreloadedPackage: (name) => (name.endsWith(site.data.name) ? data : null),
      print: (t) => console.log(t),
      printErr: (t) => console.log(t),
      preRun: [() => {
        // The pictures to come, laid out as empty files (see fetchLater).
        if (site.later) {
          for (const [folder, names] of Object.entries(site.later.files || {})) {
            Module.FS.mkdirTree('/' + folder);
            for (const name of names) Module.FS.writeFile('/' + folder + '/' + name, new Uint8Array(0));
          }
        }
        Module.FS.mkdir(DATA);
        Module.addRunDependency('browser storage');
        readSaves(() => Module.removeRunDependency('browser storage'));
      }],
      ferryStored: flush,
      ferryStorageLost: ferry.storageLost,
      ferryMoreContent: site.later ? 1 : 0,
      ferryFirstFrame: (ms) => {
        ferry.firstFrameMs = ms;
        ferry.firstFrameAtMs = performance.now();
        loading.style.display = 'none';
        console.log('ferry: first frame after ' + Math.round(ms) + ' ms');
        fetchLater(site);
      },
      ferryWaiting: (on, words) => {
        later.shown = on;
        if (on) {
          ferry.waits++;
          if (ferry.firstFrameMs < 0) ferry.waitedBeforeFirstFrame = true;
          waitWords.textContent = words;
          showLater();
          fetchLater(site);
        }
        waiting.hidden = !on;
        console.log('ferry: ' + (on ? 'waiting for the level pictures' : 'the level pictures are in'));
      },
      ferryFrame: (ms) => {
        ferry.frames.push(ms);
        if (ferry.frames.length > 600) ferry.frames.splice(0, ferry.frames.length - 600);
      },
      onAbort: (what) => failed('The game stopped: ' + what),
    };
    unlockAudioOnFirstTouch();
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') flush();
    });
    window.addEventListener('pagehide', flush);
    await loadScript(site.data.loader);
    await loadScript(site.js.name);
  }

  start().catch((e) => failed('The game could not be loaded: ' + e.message));
})();
