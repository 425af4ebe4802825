// The page shell of the web build: downloads the game and its content with a progress bar
// (the download size is on screen before the map), keeps the data folder in the browser's
// persistent storage, starts the sound on the first touch, and starts the game.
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
  // serves them as they are); `done` bytes of the download are already here.
  const gunzip = typeof DecompressionStream === 'function';
  async function download(files, total, done) {
    const show = () => {
      const pct = total ? Math.min(100, Math.round(100 * done / total)) : 0;
      fill.style.width = pct + '%';
      loading.setAttribute('aria-valuenow', String(pct));
      sizeLine.textContent = 'Downloading ' + megabytes(done) + ' of ' + megabytes(total);
    };
    show();
    const one = async (f) => {
      const name = gunzip && f.gz ? f.gz.name : f.name;
      const r = await fetch(name);
      if (!r.ok) throw new Error(name + ': ' + r.status);
      let bytes;
      if (r.body && r.body.getReader) {
        const reader = r.body.getReader();
        const parts = [];
        let got = 0;
        for (;;) {
          const {done: end, value} = await reader.read();
          if (end) break;
          parts.push(value);
          got += value.length;
          done += value.length;
          show();
        }
        bytes = new Uint8Array(got);
        let at = 0;
        for (const p of parts) { bytes.set(p, at); at += p.length; }
      } else {
        bytes = new Uint8Array(await r.arrayBuffer());
        done += bytes.length;
        show();
      }
      // A host that unpacked it on the way (Content-Encoding) leaves nothing to do.
      if (bytes[0] === 0x1f && bytes[1] === 0x8b) {
        const unpacked = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
        return new Response(unpacked).arrayBuffer();
      }
      return bytes.buffer;
    };
    return Promise.all(files.map(one));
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

  // Saves reach IndexedDB after each write; writes during a copy wait for the next one.
  let syncing = false, again = false;
  const ferry = window.ferry = {savesSynced: 0, frames: [], firstFrameMs: -1, downloadBytes: 0};
  function sync() {
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('ferry: saving to browser storage failed: ' + err);
      else ferry.savesSynced++;
      if (again) { again = false; sync(); }
    });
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
    const fetched = (f) => (gunzip && f.gz ? f.gz.size : f.size);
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
        Module.FS.mkdir(DATA);
        Module.FS.mount(Module.IDBFS || IDBFS, {}, DATA);
        Module.addRunDependency('browser storage');
        Module.FS.syncfs(true, (err) => {
          if (err) console.error('ferry: reading browser storage failed: ' + err);
          Module.removeRunDependency('browser storage');
        });
      }],
      ferryStored: sync,
      ferryFirstFrame: (ms) => {
        ferry.firstFrameMs = ms;
        loading.style.display = 'none';
        console.log('ferry: first frame after ' + Math.round(ms) + ' ms');
      },
      ferryFrame: (ms) => {
        ferry.frames.push(ms);
        if (ferry.frames.length > 600) ferry.frames.splice(0, ferry.frames.length - 600);
      },
      onAbort: (what) => failed('The game stopped: ' + what),
    };
    unlockAudioOnFirstTouch();
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden' && Module.FS) sync();
    });
    await loadScript(site.data.loader);
    await loadScript(site.js.name);
  }

  start().catch((e) => failed('The game could not be loaded: ' + e.message));
})();
