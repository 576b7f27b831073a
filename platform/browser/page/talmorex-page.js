// The page's side of the game: the canvas the screen is drawn into, scaled
// by whole multiples; the keys, handed to the game (which says which are
// its own); the wait the game's loops sleep in; the speaker as a square
// wave in Web Audio; downloads; and the evening's folder, kept in
// IndexedDB. The game reaches all of this as Module.page (platform/browser).
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const area = document.getElementById('game');
  const status = document.getElementById('status');
  const context = canvas.getContext('2d', { alpha: false });
  // For the tests and the curious: what the page is doing.
  const talmorex = (window.talmorex = { state: 'loading', pictures: 0, downloads: [] });

  function say(text) { status.textContent = text; }

  // ---- The picture: whole multiples of its size, centred ----------------------------
  function layout() {
    const scale = Math.max(1, Math.floor(Math.min(area.clientWidth / canvas.width,
                                                    area.clientHeight / canvas.height)));
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = canvas.height * scale + 'px';
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    area.requestFullscreen().then(() => {
      // Esc stays the game's in full screen; holding it leaves.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']);
    }, () => {});
  }

  // ---- The wait ---------------------------------------------------------------------
  // The game sleeps here until a key comes or the time is up; a key that
  // comes while it runs makes its next wait return at once.
  let wake = null;
  let keyPending = false;
  function wakeForKey() {
    if (!wake) {
      keyPending = true;
      return;
    }
    const resolve = wake;
    wake = null;
    resolve();
  }
  function wait(milliseconds) {
    return new Promise((resolve) => {
      if (keyPending) {
        keyPending = false;
        resolve();
        return;
      }
      wake = resolve;
      if (milliseconds >= 0) {
        setTimeout(() => {
          if (wake !== resolve) return;
          wake = null;
          resolve();
        }, milliseconds);
      }
    });
  }
  // A turn for the browser without a timer's delay (a message is taken at
  // once, a zero timeout after 4 ms once nested).
  const turns = new MessageChannel();
  const turnsWaiting = [];
  turns.port1.onmessage = () => { const resolve = turnsWaiting.shift(); if (resolve) resolve(); };
  function yieldToBrowser() {
    return new Promise((resolve) => { turnsWaiting.push(resolve); turns.port2.postMessage(0); });
  }

  // ---- The speaker ------------------------------------------------------------------
  // Browsers start sound only after a key or a click on the page: until
  // then the notes are silent. Each change is placed on the audio clock at
  // the moment the game made it plus a fixed delay, so every note lasts as
  // long as the game held it, however the browser's timers fall. After a
  // second of silence the audio is suspended (a running one keeps the
  // browser's audio threads busy, some 3 % of a core with nothing playing);
  // the changes made while it wakes again are kept and placed as they came.
  const kLatency = 0.03;
  const kLoudness = 6000 / 32768;  // a square wave sounds louder than its peak
  const kRestAfterMs = 1000;
  let audio = null, oscillator = null, volume = null, offset = null, sounding = false;
  let silentSince = 0, restTimer = 0, waking = null;
  Object.defineProperty(talmorex, 'sound', { get: () => (audio ? audio.state : 'none') });
  function startAudio() {
    if (audio) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    audio = new AudioContext();
    volume = audio.createGain();
    volume.gain.value = 0;
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.connect(volume).connect(audio.destination);
    oscillator.start();
    restTimer = setTimeout(rest, kRestAfterMs);
  }
  function place(now, hertz) {
    // A new anchor after a silence, or when the clocks have drifted apart.
    if (offset === null || (!sounding && now - silentSince > 0.5) ||
        now + offset < audio.currentTime) {
      offset = audio.currentTime + kLatency - now;
    }
    const at = Math.max(audio.currentTime, now + offset);
    if (hertz > 0) oscillator.frequency.setValueAtTime(hertz, at);
    volume.gain.setValueAtTime(hertz > 0 ? kLoudness : 0, at);
    if (sounding && hertz <= 0) silentSince = now;
    sounding = hertz > 0;
  }
  function rest() {
    restTimer = 0;
    if (!sounding && !waking && audio.state === 'running') audio.suspend();
  }
  function tone(hertz) {
    if (!audio) return;
    const now = performance.now() / 1000;
    clearTimeout(restTimer);
    if (waking) {
      waking.push([now, hertz]);
    } else if (audio.state !== 'running') {
      waking = [[now, hertz]];
      audio.resume().then(() => {
        const changes = waking;
        waking = null;
        offset = audio.currentTime + kLatency - changes[0][0];
        for (const [at, h] of changes) place(at, h);
        if (!sounding) restTimer = setTimeout(rest, kRestAfterMs);
      }, () => { waking = null; });
      return;
    } else {
      place(now, hertz);
    }
    if (!sounding && !waking) restTimer = setTimeout(rest, kRestAfterMs);
  }

  // ---- Files ------------------------------------------------------------------------
  function download(name, type, bytes) {
    talmorex.downloads.push(name);
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }
  function savePicture(rgba, width, height) {
    const picture = document.createElement('canvas');
    picture.width = width;
    picture.height = height;
    picture.getContext('2d').putImageData(
        new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), width,
                      height), 0, 0);
    const number = ++talmorex.pictures;
    picture.toBlob((blob) => {
      if (blob) download('talmorex-' + number + '.png', 'image/png', blob);
    }, 'image/png');
  }

  // The evening's folder: IndexedDB read back before the game starts, written
  // after each change (one write at a time, the last change never dropped).
  let syncing = false, syncAgain = false;
  function syncFiles() {
    if (!talmorex.kept) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) say('The evening could not be kept in this browser\'s storage.');
      talmorex.syncs = (talmorex.syncs || 0) + 1;
      if (syncAgain) {
        syncAgain = false;
        syncFiles();
      }
    });
  }
  function mountEvening() {
    const FS = Module.FS;
    FS.mkdir('/evening');
    try {
      FS.mount(FS.filesystems.IDBFS, {}, '/evening');
    } catch (error) {
      say('This browser keeps no storage for the page: the evening ends with the tab.');
      return;
    }
    Module.addRunDependency('evening');
    FS.syncfs(true, (error) => {
      if (error) say('This browser keeps no storage for the page: the evening ends with the tab.');
      else talmorex.kept = true;
      Module.removeRunDependency('evening');
    });
  }

  // ---- Keys -------------------------------------------------------------------------
  const kBrowsers = 0, kFullScreen = 2;
  document.addEventListener('keydown', (event) => {
    if (talmorex.state !== 'running') return;
    startAudio();
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
                      (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);
    const action = Module.page.sendKey(event.key, event.code, modifiers);
    if (action === kBrowsers) return;
    event.preventDefault();
    if (action === kFullScreen && !event.repeat) toggleFullScreen();
    wakeForKey();
  });
  document.addEventListener('pointerdown', () => { startAudio(); canvas.focus(); });

  // ---- What the game calls ----------------------------------------------------------
  const page = {
    open() {
      talmorex.state = 'running';
      say('');
      canvas.focus();
      return true;
    },
    setSize(width, height) {
      canvas.width = width;
      canvas.height = height;
      layout();
    },
    putPixels(rgba, x, y, width, height) {
      context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), x, y);
      if (!talmorex.firstPicture) talmorex.firstPicture = performance.now();
    },
    wait,
    yieldToBrowser,
    tone,
    download,
    savePicture,
    syncFiles,
    ended() {
      talmorex.state = 'ended';
      if (document.fullscreenElement) document.exitFullscreen();
      say('The game has ended. Reload the page to play again.');
    },
  };

  window.Module = {
    page,
    canvas,
    // The page's address takes the game's switches: index.html?-T&-N.
    arguments: location.search.slice(1).split('&').filter(Boolean).map(decodeURIComponent),
    preRun: [mountEvening],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      talmorex.state = 'ended';
      say('The game stopped: ' + what);
    },
  };
  layout();
})();
