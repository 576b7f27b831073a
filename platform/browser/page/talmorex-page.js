// The page's side of the game: the canvas the screen is drawn into, scaled
// by whole multiples; the keys, handed to the game (which says which are
// its own); the wait the game's loops sleep in; the speaker as a square
// wave in Web Audio; downloads; the evening's folder, kept in IndexedDB;
// and the rule that one tab plays at a time. The game reaches all of this
// as Module.page (platform/browser).
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const area = document.getElementById('game');
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const noticeButton = document.getElementById('notice-button');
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
          if (wake !== resolve || stopped()) return;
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
  turns.port1.onmessage = () => {
    const resolve = turnsWaiting.shift();
    if (resolve && !stopped()) resolve();
  };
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
  // A tab that handed the game over writes no more: its folder is out of
  // date, and a write would put it over the evening played since.
  let syncing = false, syncAgain = false;
  const syncWaiters = [];
  function syncFiles() {
    if (!talmorex.kept || stopped()) return;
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
      if (!syncing) syncWaiters.splice(0).forEach((resolve) => resolve());
    });
  }
  // Resolves once every write asked for so far has ended.
  function synced() {
    return new Promise((resolve) => {
      if (syncing) syncWaiters.push(resolve);
      else resolve();
    });
  }
  // Read only once this tab plays (see below): the tab before it has then
  // written the evening as it left it.
  function readEvening() {
    const FS = Module.FS;
    FS.mkdir('/evening');
    try {
      FS.mount(FS.filesystems.IDBFS, {}, '/evening');
    } catch (error) {
      say('This browser keeps no storage for the page: the evening ends with the tab.');
      Module.removeRunDependency('evening');
      return;
    }
    FS.syncfs(true, (error) => {
      if (error) say('This browser keeps no storage for the page: the evening ends with the tab.');
      else talmorex.kept = true;
      // Handed over before it started: this tab's game never starts.
      if (!stopped()) Module.removeRunDependency('evening');
    });
  }

  // The page may be closed or frozen at any time once it is hidden: the
  // evening goes to IndexedDB now, not at the next wait.
  function keepNow() {
    if (talmorex.state === 'running') Module._talmorex_keep();
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') keepNow();
  });
  window.addEventListener('pagehide', keepNow);

  // ---- One tab at a time ------------------------------------------------------------
  // Two tabs that each played their own copy of the stake would each write
  // it back, the last one over the other's wins. So the tab that plays holds
  // a Web Lock for as long as it plays; another tab of the game does not
  // start but offers to play there instead. Asked over a BroadcastChannel,
  // the tab that plays says it heard, keeps the evening, writes it to
  // IndexedDB, stops and lets the lock go; only then does the new tab read
  // the evening and start. A tab that does not answer (frozen) loses the
  // lock after a while all the same; should it wake, it finds the lock gone
  // and stops without writing.
  const kLockName = 'talmorex-evening';
  const kAnswerWaitMs = 3000;
  const kOwnLockWaitMs = 500;
  const kTakeOver = 'talmorex-take-over';  // set by a stopped tab's button, over its reload
  const channel = 'BroadcastChannel' in window ? new BroadcastChannel(kLockName) : null;
  let letLockGo = null;
  let asking = null;  // the request for the lock while this tab asks for it
  talmorex.lock = 'none';
  function stopped() { return talmorex.state === 'stopped'; }
  function tell(message) { if (channel) channel.postMessage(message); }

  function showNotice(text, button, action) {
    noticeText.textContent = text;
    noticeButton.textContent = button;
    noticeButton.disabled = false;
    noticeButton.onclick = action;
    notice.hidden = false;
    say('');
    noticeButton.focus();
  }
  function offerToPlayHere() {
    showNotice('The game is open in another tab.', 'Play here instead', askToHandOver);
  }

  // Before the program starts (preRun): it starts once this tab holds the lock.
  function claimEvening() {
    Module.addRunDependency('evening');
    // Without Web Locks (a page served without https to another machine)
    // there is no telling whether another tab plays: this one simply does.
    if (!navigator.locks) {
      readEvening();
      return;
    }
    // A reloaded tab may find its own lock not yet let go by the page
    // before: it waits a moment before it takes the lock for another tab's.
    holdLock({ signal: AbortSignal.timeout(kOwnLockWaitMs) }).catch(() => {
      if (sessionStorage.getItem(kTakeOver)) askToHandOver();
      else offerToPlayHere();
    });
  }

  // Requests the lock; once it is granted the evening is read and the game
  // starts, and the lock is held until the game is handed over.
  function holdLock(options) {
    let granted = false;
    return navigator.locks.request(kLockName, options, () => {
      granted = true;
      asking = null;
      talmorex.lock = 'held';
      sessionStorage.removeItem(kTakeOver);
      notice.hidden = true;
      tell('playing');
      readEvening();
      return new Promise((resolve) => { letLockGo = resolve; });
    }).catch((error) => {
      // Taken by a tab that waited for this one in vain: what this tab has
      // not written is lost to it, and writing now would undo the other
      // tab's evening.
      if (!granted) throw error;
      if (!stopped()) stop('stolen');
    });
  }

  function askToHandOver() {
    noticeText.textContent = 'Waiting for the other tab to hand the game over\u2026';
    noticeButton.disabled = true;
    const request = (asking = { controller: new AbortController(), answered: false });
    holdLock({ signal: request.controller.signal }).catch((why) => {
      if (asking !== request) return;
      asking = null;
      if (why === 'no answer') holdLock({ steal: true }).catch(() => {});
      else offerToPlayHere();  // a third tab was quicker: it plays now
    });
    setTimeout(() => {
      if (asking === request && !request.answered) request.controller.abort('no answer');
    }, kAnswerWaitMs);
    tell('hand over');
  }

  async function handOver() {
    if (talmorex.lock !== 'held' || stopped()) return;
    talmorex.lock = 'handing over';
    tell('handing over');
    keepNow();
    await synced();
    if (!stopped()) stop('handed over');
  }
  if (channel) {
    channel.onmessage = (event) => {
      if (event.data === 'hand over') handOver();
      else if (event.data === 'handing over' && asking) asking.answered = true;
      else if (event.data === 'playing' && asking) asking.controller.abort('another tab');
    };
  }

  // The game stops where it waits and is never woken again; the lock goes
  // (unless it was taken already) for the other tab to start.
  function stop(why) {
    const playing = talmorex.state === 'running';
    talmorex.state = 'stopped';
    talmorex.lock = why;
    wake = null;
    if (audio) {
      volume.gain.cancelScheduledValues(0);
      volume.gain.value = 0;
      audio.suspend();
    }
    if (document.fullscreenElement) document.exitFullscreen();
    if (letLockGo) letLockGo();
    say('');
    showNotice(playing ? 'The game was opened in another tab and plays there now.'
                       : 'The game was opened in another tab.',
               'Play here again', () => {
                 sessionStorage.setItem(kTakeOver, '1');
                 location.reload();
               });
  }

  // ---- Keys -------------------------------------------------------------------------
  const kBrowsers = 0, kFullScreen = 2;
  document.addEventListener('keydown', (event) => {
    if (talmorex.state !== 'running' || !notice.hidden) return;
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
      if (stopped()) return false;  // handed over while the program loaded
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
      if (stopped()) return;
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
    preRun: [claimEvening],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      talmorex.state = 'ended';
      say('The game stopped: ' + what);
    },
  };
  layout();
})();
