// The page around the program: draws its picture on the canvas, queues the key events
// for the web presenter, sounds the bell, and keeps the program's folder in the browser's
// storage (IndexedDB). Loaded before wordloom.js, which it configures through Module.
'use strict';

(function () {
  // The PC's 16 colours as 0xRRGGBB (src/platform/palette.h).
  const kPalette = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
  // The same as the little-endian RGBA words of ImageData.
  const kPaletteWords = kPalette.map((rgb) => (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >> 16)) >>> 0);
  const kHome = '/home/web_user';
  const kMaxEnlargedSize = 4096;
  const kBellHz = 896;
  const kBellSeconds = 0.1;

  const params = new URLSearchParams(location.search);
  const squarePixels = params.has('square-pixels');

  const canvas = document.getElementById('screen');
  const box = document.getElementById('screen-box');
  const statusLine = document.getElementById('status');
  const context = canvas.getContext('2d', { alpha: false });
  const picture = document.createElement('canvas');
  const pictureContext = picture.getContext('2d', { alpha: false });
  let image = null;
  let factor = 1;

  // What tests and the curious may look at: nothing here changes what the program does.
  const state = { started: false, waiting: false, presents: 0, syncs: 0, bells: 0, ended: null, factor: 1,
                  firstWaitMs: null, requests: 0, unsynced: false };
  window.wordloomState = state;

  function say(text) { statusLine.textContent = text; }

  // ---- Picture ----

  // As the window does: the largest 4:3 rectangle that fits (or, with square pixels, the
  // largest whole enlargement), filled from the picture enlarged a whole number of times.
  function layOut() {
    const ratio = window.devicePixelRatio || 1;
    const outWidth = Math.max(1, Math.floor(box.clientWidth * ratio));
    const outHeight = Math.max(1, Math.floor(box.clientHeight * ratio));
    const w = picture.width;
    const h = picture.height;
    let targetWidth, targetHeight;
    if (squarePixels && Math.min(Math.floor(outWidth / w), Math.floor(outHeight / h)) >= 1) {
      factor = Math.min(Math.floor(outWidth / w), Math.floor(outHeight / h));
      targetWidth = w * factor;
      targetHeight = h * factor;
    } else {
      const aspectWidth = squarePixels ? w : 4;
      const aspectHeight = squarePixels ? h : 3;
      targetWidth = outWidth;
      targetHeight = Math.floor(outWidth * aspectHeight / aspectWidth);
      if (targetHeight > outHeight) {
        targetHeight = outHeight;
        targetWidth = Math.floor(outHeight * aspectWidth / aspectHeight);
      }
      const reach = Math.max(Math.ceil(targetWidth / w), Math.ceil(targetHeight / h));
      factor = Math.max(1, Math.min(reach, Math.floor(kMaxEnlargedSize / w), Math.floor(kMaxEnlargedSize / h)));
    }
    state.factor = factor;
    if (canvas.width !== w * factor || canvas.height !== h * factor) {
      canvas.width = w * factor;
      canvas.height = h * factor;
    }
    canvas.style.width = targetWidth / ratio + 'px';
    canvas.style.height = targetHeight / ratio + 'px';
    canvas.classList.toggle('exact', targetWidth === w * factor && targetHeight === h * factor);
    draw();
  }

  function draw() {
    if (!image) return;
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, canvas.width, canvas.height);
  }

  function present(pixels, width, height, background) {
    if (!image || image.width !== width || image.height !== height) {
      picture.width = width;
      picture.height = height;
      image = pictureContext.createImageData(width, height);
      layOut();
    }
    const words = new Uint32Array(image.data.buffer);
    const zero = kPaletteWords[background & 15];
    for (let i = 0; i < words.length; ++i) {
      const colour = pixels[i] & 15;
      words[i] = colour === 0 ? zero : kPaletteWords[colour];
    }
    pictureContext.putImageData(image, 0, 0);
    draw();
    ++state.presents;
  }

  new ResizeObserver(() => { if (image) layOut(); }).observe(box);
  window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)').addEventListener('change', () => layOut());

  // ---- Keys ----

  const queue = [];
  let wakeUp = null;
  let wakeTimer = 0;  // the end of a wait with a limit

  function modifiersOf(event) {
    const has = (name) => event.getModifierState && event.getModifierState(name);
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
      (has('AltGraph') ? 8 : 0) | (has('NumLock') ? 16 : 0);
  }

  function wake() {
    if (!wakeUp) return;
    const resume = wakeUp;
    wakeUp = null;
    if (wakeTimer) clearTimeout(wakeTimer);
    wakeTimer = 0;
    state.waiting = false;
    resume();
  }

  function queueKey(kind, key, code, modifiers) {
    queue.push({ kind, key, code, modifiers });
    wake();
  }

  // Fields of the page's own keep their keys.
  function ownField(target) {
    return target && (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.tagName === 'SELECT' ||
                      target.tagName === 'BUTTON' || target.isContentEditable);
  }

  document.addEventListener('keydown', (event) => {
    if (state.ended !== null || !state.started || ownField(event.target) || event.metaKey) return;
    // F11 (full screen) and F12 (the developer tools) stay the browser's.
    if (event.key === 'F11' || event.key === 'F12') return;
    event.preventDefault();
    queueKey(1, event.key, event.code, modifiersOf(event));
  });
  document.addEventListener('keyup', (event) => {
    if (state.ended !== null || !state.started || ownField(event.target)) return;
    if (event.code !== 'AltLeft' && event.code !== 'AltRight') return;
    event.preventDefault();  // Alt alone would open the browser's menu
    queueKey(2, event.key, event.code, modifiersOf(event));
  });
  window.addEventListener('blur', () => { if (state.started) queueKey(3, '', '', 0); });

  // The key bar: the PC keys a phone's keyboard lacks.
  if (params.has('key-bar')) document.body.classList.add('key-bar');
  for (const button of document.querySelectorAll('#key-bar button')) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());  // the focus stays
    button.addEventListener('click', () => {
      if (state.started && state.ended === null) queueKey(1, button.dataset.key, button.dataset.key, 0);
    });
  }
  // The field that raises a soft keyboard: what is typed into it goes to the program.
  const softKeyboard = document.getElementById('soft-keyboard');
  softKeyboard.addEventListener('input', () => {
    if (state.started && state.ended === null) {
      for (const ch of softKeyboard.value) queueKey(1, ch, '', 0);
    }
    softKeyboard.value = '';
  });
  softKeyboard.addEventListener('keydown', (event) => {
    // Keys that type no text (Enter, Backspace, arrows) come only as key events.
    if (!state.started || state.ended !== null || [...event.key].length === 1 || event.key === 'Unidentified') return;
    event.preventDefault();
    queueKey(1, event.key, event.code, modifiersOf(event));
  });
  // A tap or click on the picture: the text cell of the 40 x 25 grid under it goes to the
  // program, which moves the board cursor there when it is a board cell.
  canvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch') softKeyboard.focus();
    else canvas.focus();
    if (!state.started || state.ended !== null || !image || picture.width !== 320 || event.button !== 0) return;
    const rect = canvas.getBoundingClientRect();
    const column = Math.floor((event.clientX - rect.left) / rect.width * 40);
    const row = Math.floor((event.clientY - rect.top) / rect.height * 25);
    if (row >= 0 && row < 25 && column >= 0 && column < 40) queueKey(4, row + ',' + column, '', 0);
  });

  // ---- The assistant's panel: lines from the assistant's worker, shown as they come ----

  const panelLines = document.getElementById('panel-lines');
  const panelProgress = document.getElementById('panel-progress');
  let assistant = null;
  // Views sent to the worker, and the number of the one the lines shown were made from.
  state.panel = { lines: 0, tableLoaded: false, sent: 0, shown: 0 };

  function hexColour(digit) { return '#' + kPalette[parseInt(digit, 16) & 15].toString(16).padStart(6, '0'); }

  // A line as the worker gives it: "H" or "-" (the hint line or not), its colour, the
  // characters' colours (none when all are the line's), a tab, the text.
  function showPanel(text) {
    const rows = text.split('\n');
    if (rows[rows.length - 1] === '') rows.pop();
    const shown = rows.map((row) => {
      const tab = row.indexOf('\t');
      const head = row.slice(0, tab);
      const line = row.slice(tab + 1);
      const div = document.createElement('div');
      const colours = head.slice(2);
      if (!colours) {
        div.textContent = line;
        div.style.color = hexColour(head[1]);
      } else {
        for (let i = 0; i < line.length;) {
          let j = i + 1;
          const colour = i < colours.length ? colours[i] : head[1];
          while (j < line.length && (j < colours.length ? colours[j] : head[1]) === colour) ++j;
          const span = document.createElement('span');
          span.textContent = line.slice(i, j);
          span.style.color = hexColour(colour);
          div.append(span);
          i = j;
        }
      }
      if (head[0] === 'H') {
        div.className = 'hint';
        div.setAttribute('role', 'button');
        div.addEventListener('click', () => {
          assistant.postMessage({ hint: true });
          canvas.focus();
        });
      }
      return div;
    });
    panelLines.replaceChildren(...shown);
    state.panel.lines += 1;
  }

  function boardView(text) {
    if (!assistant) {
      assistant = new Worker('assist_worker.js');
      assistant.onmessage = (event) => {
        const message = event.data;
        if (typeof message.lines === 'string') {
          showPanel(message.lines);
          state.panel.shown = message.seq;
        } else if (message.progress !== undefined) {
          const mb = (n) => (n / 1e6).toFixed(1);
          panelProgress.textContent = 'Loading the dictionary: ' + mb(message.progress) + ' of ' +
            (message.total ? mb(message.total) : '?') + ' MB';
        } else if (message.solved) {
          showSolution(message.solved);
        } else if (message.tableDone) {
          panelProgress.textContent = message.error ? 'The dictionary could not be loaded: ' + message.error : '';
          state.panel.tableLoaded = !message.error;
        }
      };
    }
    assistant.postMessage({ view: text, seq: ++state.panel.sent });
    lastView = text;
    // A solution is filled in only on the board it was found for.
    if (solution && solution.cells !== cellsOf(text)) {
      solution = null;
      fillButton.hidden = true;
      state.solve.fillable = false;
    }
    state.panel.kept = (text.split('\n')[6] || '').length === 26;  // the board's kept key went with it
  }

  // ---- Solve: `wordloom solve` on the board as it stands, in the assistant's worker ----

  const solveButton = document.getElementById('solve');
  const fillButton = document.getElementById('solve-fill');
  const solveResult = document.getElementById('solve-result');
  // What the last Solve gave: the cells its --apply fills, and the board's cells then.
  let solution = null;
  let lastView = '';
  let solvedCells = '';
  // The coded cells and answers of a board view (their lines, as hex fields), a blank
  // answer as an empty one: the board a solution belongs to.
  function cellsOf(view) {
    const lines = view.split('\n');
    return (lines[4] || '') + '\n' + (lines[5] || '').split(',').map((field) => (field === '20' ? '' : field)).join(',');
  }
  state.solve = { asked: 0, done: 0, fillable: false };

  // The program's kept plain texts, for the worker to judge a puzzle the page coded by.
  function keptFiles() {
    const folder = kHome + '/.local/state/wordloom/keys';
    if (!Module.FS.analyzePath(folder).exists) return [];
    return Module.FS.readdir(folder).filter((name) => name !== '.' && name !== '..' &&
                                                      Module.FS.isFile(Module.FS.stat(folder + '/' + name).mode))
      .map((name) => [name, Module.FS.readFile(folder + '/' + name)]);
  }

  solveButton.addEventListener('click', () => {
    canvas.focus();
    if (!assistant || !state.started || state.ended !== null) {
      solveResult.textContent = 'Type or load a board (edit mode) first.';
      return;
    }
    solution = null;
    fillButton.hidden = true;
    state.solve.fillable = false;
    ++state.solve.asked;
    solveResult.textContent = 'Solving…';
    solvedCells = cellsOf(lastView);  // the worker solves the view it was sent last
    assistant.postMessage({ solve: true, keys: keptFiles() });
  });

  // As the command prints it; "Fill in" only where its --apply would write: the guesses
  // fit a key and none is suspect, and some cell holds no guess yet.
  function showSolution(solved) {
    // Its complaints without the command's name and file; the refusal of --apply is the
    // Fill in button not offered.
    const complaints = solved.err.split('\n').filter((line) => line && !/: not changed, as guesses are suspect$/.test(line))
      .map((line) => line.replace(/^wordloom solve: (BOARD\.CRP: )?/, ''));
    const said = [solved.out.replace(/\n+$/, ''), ...complaints].join('\n');
    const fillable = solved.status === 0 && solved.filled !== '' && solvedCells === cellsOf(lastView);
    solution = fillable ? { filled: solved.filled, cells: solvedCells } : null;
    solveResult.textContent = said + (solved.status === 0 && !fillable ? '\nEvery letter has its guess already.' : '');
    fillButton.hidden = !fillable;
    state.solve.fillable = fillable;
    ++state.solve.done;
  }

  fillButton.addEventListener('click', () => {
    canvas.focus();
    if (!solution) return;
    // Hidden until the answer, which may come before ask() returns.
    fillButton.hidden = true;
    state.solve.fillable = false;
    ask('fill', '', solution.filled + '\n' + solution.cells);
  });

  // ---- Bell ----

  let audio = null;
  function bell() {
    ++state.bells;
    try {
      if (!audio) audio = new AudioContext();
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = kBellHz;
      const now = audio.currentTime;
      gain.gain.setValueAtTime(0, now);
      gain.gain.linearRampToValueAtTime(0.15, now + 0.004);
      gain.gain.setValueAtTime(0.15, now + kBellSeconds - 0.004);
      gain.gain.linearRampToValueAtTime(0, now + kBellSeconds);
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start(now);
      oscillator.stop(now + kBellSeconds);
    } catch (error) {
      // No sound on this page: the bell stays silent.
    }
  }

  // ---- Files: the program's folder in IndexedDB, shared by the tabs ----
  //
  // Every tab of the page runs its own program on its own copy of the folder (the memory
  // file system), loaded from the browser's storage as it starts. What a tab's program
  // changes (a save, a delete, an entry of the history, its autosave) is written to the
  // storage path by path, never the whole folder over another tab's, and told to the
  // other tabs, which take it into their copies: the saved puzzles are one folder for all.
  //
  // Each program's autosave is its own: the tab holds a Web Lock named for the autosave's
  // ID for as long as the page lives, and the other tabs leave those files alone. A tab
  // that starts and finds an autosave whose lock is free (its tab was closed, or crashed)
  // takes the lock and gives the files to its program, which takes the board in as an
  // entry of the history as it starts, as the program does with a dead program's
  // autosave. The IDs of the autosaves a tab's programs made are kept in the tab's
  // sessionStorage, so that a reload knows its own predecessor's (whose lock goes with
  // the page that is left).

  // The database of IndexedDB and its records as Emscripten's IDBFS writes them (the
  // page's earlier versions synchronised through it): a record per path, with its mode,
  // time and, for a file, its bytes.
  const kDatabase = kHome;
  const kDatabaseVersion = 21;
  const kStore = 'FILE_DATA';
  const kChannel = 'wordloom-files';
  const kAutosaveFile = /\/autosave-([0-9a-f]{16}-[0-9a-f]{16})\.(lock|1\.crp|2\.crp)$/;
  const kSequenceFile = /\/\.sequence$/;
  const kTabAutosaves = 'wordloom-autosaves';
  // How long a reload waits for the page it replaces to let go of its autosave.
  const kPredecessorWaitMs = 3000;

  let database = null;
  let channel = null;
  let filesLoaded = false;
  let applying = false;  // the page itself writes into the folder: no change of the program's
  const dirty = new Set();  // paths the program changed since the last write to the storage
  let flushing = false;
  let flushTimer = 0;
  const ownAutosaves = new Set();  // IDs of this page's program (and of the autosaves it takes in)
  const adoptedLocks = [];  // the releases of the locks of autosaves taken in
  state.autosaveIds = [];

  function lockName(id) { return 'wordloom-autosave-' + id; }

  // A path of the program's folder, as the storage and the other tabs name them.
  function inFolder(path) {
    return typeof path === 'string' && path.startsWith(kHome + '/') &&
      !path.split('/').some((part) => part === '..' || part === '.');
  }

  function tabAutosaves() {
    try {
      const ids = JSON.parse(sessionStorage.getItem(kTabAutosaves) || '[]');
      return Array.isArray(ids) ? ids.filter((id) => typeof id === 'string') : [];
    } catch (error) {
      return [];
    }
  }
  function setTabAutosaves(ids) {
    try {
      sessionStorage.setItem(kTabAutosaves, JSON.stringify(ids));
    } catch (error) {
      // No sessionStorage: a reload then leaves the autosave to the next tab that starts.
    }
  }

  // Holds the lock `name` until the promise it gives is settled by the release it returns;
  // null when it was not had (within `waitMs`, or at once).
  function takeLock(name, waitMs) {
    return new Promise((resolve) => {
      let release = null;
      const held = new Promise((done) => { release = done; });
      const options = {};
      let timer = 0;
      if (!waitMs) {
        options.ifAvailable = true;
      } else if (typeof AbortController !== 'undefined') {
        const abort = new AbortController();
        options.signal = abort.signal;
        timer = setTimeout(() => abort.abort(), waitMs);
      }
      navigator.locks.request(name, options, (lock) => {
        if (timer) clearTimeout(timer);
        if (!lock) {
          resolve(null);
          return undefined;
        }
        resolve(release);
        return held;
      }).catch(() => resolve(null));
    });
  }

  function openDatabase() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(kDatabase, kDatabaseVersion);
      request.onupgradeneeded = () => {
        const db = request.result;
        const store = db.objectStoreNames.contains(kStore) ? request.transaction.objectStore(kStore)
                                                            : db.createObjectStore(kStore);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  function readAll(db) {
    return new Promise((resolve, reject) => {
      const transaction = db.transaction([kStore], 'readonly');
      const store = transaction.objectStore(kStore);
      const keys = store.getAllKeys();
      const values = store.getAll();
      transaction.oncomplete = () => resolve(keys.result.map((key, i) => [key, values.result[i]]));
      transaction.onerror = () => reject(transaction.error);
    });
  }

  const FSof = () => Module.FS;

  // The record of `path` in the folder as it is now; null when the path is gone.
  function recordOf(path) {
    const FS = FSof();
    let stat;
    try {
      stat = FS.stat(path);
    } catch (error) {
      return null;
    }
    const timestamp = new Date(stat.mtime);
    if (FS.isDir(stat.mode)) return { timestamp, mode: stat.mode };
    if (!FS.isFile(stat.mode)) return null;
    return { timestamp, mode: stat.mode, contents: FS.readFile(path) };
  }

  function sequenceOf(record) {
    if (!record || !record.contents) return -1;
    const value = parseInt(new TextDecoder().decode(record.contents), 10);
    return Number.isFinite(value) ? value : -1;
  }

  // Puts a record into this tab's folder, as the page (not the program) does.
  function applyRecord(path, record) {
    const FS = FSof();
    applying = true;
    try {
      if (!record) {
        const found = FS.analyzePath(path);
        if (!found.exists) return;
        if (FS.isDir(found.object.mode)) FS.rmdir(path);
        else FS.unlink(path);
        return;
      }
      if (FS.isDir(record.mode)) {
        FS.mkdirTree(path, record.mode);
      } else if (FS.isFile(record.mode)) {
        // The folder's sequence only goes forward: the higher of the two is the folder's.
        if (kSequenceFile.test(path) && FS.analyzePath(path).exists &&
            sequenceOf(recordOf(path)) >= sequenceOf(record)) return;
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, record.contents);
      } else {
        return;
      }
      FS.chmod(path, record.mode);
      const time = record.timestamp instanceof Date ? record.timestamp.getTime() : Number(record.timestamp) || Date.now();
      FS.utime(path, time, time);
    } catch (error) {
      console.warn('wordloom: ' + path + ' not taken in: ' + error);
    } finally {
      applying = false;
    }
  }

  // Writes what the program changed to the storage, then tells the other tabs.
  async function flush() {
    if (flushTimer) clearTimeout(flushTimer);
    flushTimer = 0;
    if (!filesLoaded || !database || flushing || dirty.size === 0) return;
    flushing = true;
    const paths = [...dirty];
    dirty.clear();
    const records = paths.map((path) => [path, recordOf(path)]);
    try {
      await new Promise((resolve, reject) => {
        const transaction = database.transaction([kStore], 'readwrite');
        const store = transaction.objectStore(kStore);
        for (const [path, record] of records) {
          if (!record) {
            store.delete(path);
          } else if (kSequenceFile.test(path)) {
            // Another tab may have moved the sequence on meanwhile: the higher one stays.
            const stored = store.get(path);
            stored.onsuccess = () => {
              if (sequenceOf(stored.result) > sequenceOf(record)) applyRecord(path, stored.result);
              else store.put(record, path);
            };
          } else {
            store.put(record, path);
          }
        }
        transaction.oncomplete = resolve;
        transaction.onerror = () => reject(transaction.error);
        transaction.onabort = () => reject(transaction.error);
      });
      if (channel) channel.postMessage({ records });
      // The autosaves taken in are entries in the storage now: their locks go.
      while (adoptedLocks.length) adoptedLocks.pop()();
    } catch (error) {
      for (const path of paths) dirty.add(path);
      say('The files could not be kept in the browser\'s storage: ' + error);
    } finally {
      flushing = false;
      ++state.syncs;
      state.unsynced = dirty.size > 0;
    }
    if (dirty.size) flushSoon();
  }

  function flushSoon() {
    if (!flushTimer) flushTimer = setTimeout(flush, 0);
  }

  // Another tab's changes, taken into this tab's folder.
  function changesArrived(message) {
    if (!filesLoaded || !message || !Array.isArray(message.records)) return;
    for (const [path, record] of message.records) {
      // Autosaves are each program's own: another tab's never comes into this folder.
      if (!inFolder(path) || kAutosaveFile.test(path)) continue;
      applyRecord(path, record);
    }
    listPuzzles();
  }

  // A file the program made: its own autosave's lock file names its ID.
  function fileMade(path) {
    const match = kAutosaveFile.exec(path);
    if (!match || match[2] !== 'lock' || ownAutosaves.has(match[1])) return;
    const id = match[1];
    ownAutosaves.add(id);
    state.autosaveIds.push(id);
    // Asked for before any other tab can know the ID (the file reaches the storage later).
    if (navigator.locks) navigator.locks.request(lockName(id), () => new Promise(() => {})).catch(() => {});
    setTabAutosaves([...tabAutosaves().filter((known) => known !== id), id]);
  }

  function fileChanged(path, made) {
    if (applying || !filesLoaded || typeof path !== 'string' || !path.startsWith(kHome + '/')) return;
    if (made) fileMade(path);
    dirty.add(path);
    state.unsynced = true;
    flushSoon();
  }

  // Watches the calls that change files: the file system's own functions, looked up on FS
  // at every call, are wrapped.
  function watchFiles(FS) {
    const streamPath = (fd) => { const stream = FS.getStream(fd); return stream && stream.path; };
    const pathOf = { write: (stream) => [stream && stream.path], rename: (from, to) => [from, to],
                     unlink: (path) => [path], rmdir: (path) => [path], truncate: (path) => [path],
                     ftruncate: (fd) => [streamPath(fd)], chmod: (path) => [path], fchmod: (fd) => [streamPath(fd)],
                     utime: (path) => [path], mknod: (path) => [path] };
    for (const [name, paths] of Object.entries(pathOf)) {
      const original = FS[name];
      FS[name] = function (...args) {
        const result = original.apply(this, args);
        for (const path of paths(...args)) {
          // Some are called with a node in place of a path (fchmod calls chmod so).
          const named = typeof path === 'string' ? path : path && path.node_ops ? FS.getPath(path) : null;
          if (named) fileChanged(absolute(named), name === 'mknod');
        }
        return result;
      };
    }
  }

  function absolute(path) {
    return path.startsWith('/') ? path : Module.FS.cwd().replace(/\/$/, '') + '/' + path;
  }

  // The stored folder, into this tab's memory: all but the autosaves of programs that
  // still run in other tabs.
  async function loadFiles() {
    const FS = FSof();
    const stored = await readAll(database);
    const ids = new Set();
    for (const [path] of stored) {
      const match = typeof path === 'string' && kAutosaveFile.exec(path);
      if (match) ids.add(match[1]);
    }
    // This tab's own earlier programs (a reload): their page is going; one of a tab
    // copied from this one holds on, and is another tab's.
    const mine = new Set(tabAutosaves());
    const free = new Set();
    await Promise.all([...ids].map(async (id) => {
      const release = navigator.locks ? await takeLock(lockName(id), mine.has(id) ? kPredecessorWaitMs : 0) : () => {};
      if (!release) return;
      free.add(id);
      adoptedLocks.push(release);
    }));
    // Those taken in go into entries now, and one held on by another tab is that tab's.
    setTabAutosaves([]);
    for (const id of free) ownAutosaves.add(id);
    state.adopted = [...free];
    stored.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
    for (const [path, record] of stored) {
      if (!inFolder(path) || !record) continue;
      const match = kAutosaveFile.exec(path);
      if (match && !free.has(match[1])) continue;
      applyRecord(path, record);
    }
    if (!FS.analyzePath(kHome).exists) FS.mkdirTree(kHome);
  }

  function mountFiles() {
    const FS = FSof();
    watchFiles(FS);
    Module.addRunDependency('wordloom-files');
    performance.mark('wordloom-files-asked');
    (async () => {
      try {
        database = await openDatabase();
        await loadFiles();
        filesLoaded = true;
        if (typeof BroadcastChannel !== 'undefined') {
          channel = new BroadcastChannel(kChannel);
          channel.onmessage = (event) => changesArrived(event.data);
        }
      } catch (error) {
        say('The browser\'s storage could not be read: ' + error);
      }
      performance.mark('wordloom-files-loaded');
      Module.removeRunDependency('wordloom-files');
    })();
  }

  // Leaving the page, or hiding it (phones may end a hidden page without a pagehide).
  window.addEventListener('pagehide', () => { if (state.started) flush(); });
  document.addEventListener('visibilitychange', () => { if (state.started && document.hidden) flush(); });

  // ---- Files from and to the computer ----

  const kFolder = kHome + '/puzzles';
  // A puzzle file's name as the program's F2 gives it: 1 to 7 characters and .CRP.
  const kPuzzleName = /^[A-Za-z0-9_$~!#%&'(){}@^`-]{1,7}\.[Cc][Rr][Pp]$/;

  // "New puzzle" and "Import": the program writes the file where it waits for a key.
  // "Fill in" of a Solve: the program's host types the letters in.
  const requests = [];
  const asked = [];  // the kinds of the requests not answered yet, oldest first
  function ask(kind, name, text) {
    if (!state.started || state.ended !== null) return;
    requests.push({ kind, name, text });
    asked.push(kind);
    wake();
  }
  function requestDone(answer) {
    const kind = asked.shift();
    const done = answer.startsWith('ok ') ? answer.slice(3) : null;
    if (kind === 'fill') {
      say(done || answer.replace(/^error /, ''));
      // Refused (not in solve mode yet): offered again, until the board changes.
      if (done) solution = null;
      fillButton.hidden = !solution;
      state.solve.fillable = !!solution;
    }
    else say(done ? done + ' written: F1 F3 in edit mode loads it.' : answer.replace(/^error /, ''));
    ++state.requests;
    listPuzzles();
  }
  document.getElementById('new-puzzle').addEventListener('click', () => {
    ask('new', '', '');
    canvas.focus();
  });
  document.getElementById('import').addEventListener('submit', (event) => {
    event.preventDefault();
    const encode = document.getElementById('import-encode').checked;
    ask(encode ? 'encode' : 'import', document.getElementById('import-name').value,
        document.getElementById('import-text').value);
    canvas.focus();
  });

  // Puzzle files from the computer (the open button, or dropped on the page) go into the
  // program's folder, under their names in capitals.
  async function takeFiles(files) {
    if (!state.started || state.ended !== null) return;
    const taken = [];
    const refused = [];
    for (const file of files) {
      if (!kPuzzleName.test(file.name)) {
        refused.push(file.name);
        continue;
      }
      const name = file.name.toUpperCase();
      Module.FS.writeFile(kFolder + '/' + name, new Uint8Array(await file.arrayBuffer()));
      taken.push(name);
    }
    listPuzzles();
    canvas.focus();
    ++state.filesTaken;
    say((taken.length ? 'In the folder now: ' + taken.join(', ') + ' (F1 F3 loads one). ' : '') +
        (refused.length ? 'Not taken (a name of 1 to 7 characters and .CRP, please): ' + refused.join(', ') : ''));
  }
  state.filesTaken = 0;

  document.getElementById('open-files').addEventListener('change', async (event) => {
    await takeFiles([...event.target.files]);
    event.target.value = '';
  });

  // The whole page is the drop zone: files dragged over it are taken as the open button
  // takes them; anything else dropped is the browser's as ever.
  const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
  let dragDepth = 0;
  document.addEventListener('dragenter', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    ++dragDepth;
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('dragleave', (event) => {
    if (!carriesFiles(event)) return;
    if (--dragDepth <= 0) {
      dragDepth = 0;
      document.body.classList.remove('dropping');
    }
  });
  document.addEventListener('drop', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    dragDepth = 0;
    document.body.classList.remove('dropping');
    takeFiles([...event.dataTransfer.files]);
  });

  const downloadName = document.getElementById('download-name');
  function listPuzzles() {
    if (!state.started) return;
    if (!Module.FS.analyzePath(kFolder).exists) return;  // the program makes it as it starts
    const chosen = downloadName.value;
    const names = Module.FS.readdir(kFolder).filter((name) => /\.crp$/i.test(name)).sort();
    downloadName.replaceChildren(...names.map((name) => new Option(name, name, false, name === chosen)));
  }
  downloadName.addEventListener('focus', listPuzzles);
  downloadName.addEventListener('pointerdown', listPuzzles);
  document.getElementById('download').addEventListener('click', () => {
    const name = downloadName.value;
    if (!name) return;
    const bytes = Module.FS.readFile(kFolder + '/' + name);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    canvas.focus();
  });

  // ---- The program ----

  window.Module = {
    canvas,
    wordloomPage: {
      present,
      boardView,
      nextKeyEvent: () => queue.shift(),
      nextRequest: () => requests.shift(),
      requestDone,
      waitForInput(resume, milliseconds) {
        if (queue.length || requests.length) return resume();
        wakeUp = resume;
        if (milliseconds >= 0) wakeTimer = setTimeout(() => { wakeTimer = 0; wake(); }, milliseconds);
        state.waiting = true;
        if (state.firstWaitMs === null) state.firstWaitMs = performance.now();  // the title is up
        return undefined;
      },
      bell,
      programEnded(status) {
        state.ended = status;
        flush();
        say('WORDLOOM has ended' + (status ? ' (status ' + status + ')' : '') + '. Reload the page to start it again.');
      },
    },
    preRun: [() => {
      performance.mark('wordloom-prerun');
      mountFiles();
    }],
    onRuntimeInitialized() {
      performance.mark('wordloom-runtime');
      state.started = true;
      say('Type on the picture. F1 in edit mode opens the menu; Esc ends the program.');
      canvas.focus();
      listPuzzles();
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    },
    onAbort(what) {
      say('WORDLOOM stopped with an internal error (' + what + '). Reload the page: the saved files are kept.');
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => navigator.serviceWorker.register('service-worker.js').catch(() => {}));
  }
})();
