// The assistant's worker: the panel's lines for each board view the page sends, from the
// assistant's own module (wordloom_assist.js), and the dictionary fetched the first time
// a board is worked on, with its progress told to the page. Messages in: {view} (the
// board view as the web presenter writes it), {hint} (the hint line was clicked),
// {solve, keys} (the page's Solve on the latest view, with the files of the program's
// kept plain texts). Out: {lines} (the panel's lines, as wordloom_panel_lines gives
// them), {progress} (bytes of the dictionary so far and in all), {tableDone} (with the
// error, if any), {solved} (what `wordloom solve` says of the board: status, out, err,
// the cells its --apply would fill). A view has the page's number
// for it (seq), which the lines made from it carry back.
'use strict';

const kColumns = 30;
const kRows = 25;
// The screens whose panel needs the words: edit (4) and solve (5).
const kWorkingScreens = new Set(['4', '5']);
const kEditScreen = '4';
// Edit mode's solver reading waits until the coded text has stood this long, as the
// program's own presenters wait: a solve per typed key would be wasted.
const kTypingPauseMs = 400;
let pauseTimer = null;

let ready = false;
let lastView = null;
let lastSeq = 0;  // the page's number of the view last sent
let tableAsked = false;
let tableDone = false;
let solveAsked = null;  // the kept plain texts' files of a Solve waiting for the dictionary
let api = null;
// Where the dictionary goes in the worker's folder, for the solver to read.
const kTablePath = '/table/english.wlng';
// The program's kept plain texts, as the program's folder holds them.
const kKeysFolder = '/home/web_user/.local/state/wordloom/keys';

self.Module = {
  onRuntimeInitialized() {
    api = {
      lines: Module.cwrap('wordloom_panel_lines', 'string', ['string', 'number', 'number']),
      hint: Module.cwrap('wordloom_panel_hint', null, []),
      pause: Module.cwrap('wordloom_panel_pause', null, []),
      loaded: Module.cwrap('wordloom_table_loaded', 'number', ['string']),
      solve: Module.cwrap('wordloom_solve', 'string', ['string']),
    };
    ready = true;
    viewArrived();
  },
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
importScripts('wordloom_assist.js');

function answer() {
  if (!ready || lastView === null) return;
  self.postMessage({ lines: api.lines(lastView, kColumns, kRows), seq: lastSeq });
}

function viewArrived() {
  if (!ready || lastView === null) return;
  answer();
  if (pauseTimer !== null) clearTimeout(pauseTimer);
  pauseTimer = kEditScreen === lastView.split('\n', 1)[0] ? setTimeout(typingPaused, kTypingPauseMs) : null;
  if (!tableAsked && kWorkingScreens.has(lastView.split('\n', 1)[0])) fetchTable();
}

// No view came for the pause: the reading of the latest one is made, and its lines sent.
function typingPaused() {
  pauseTimer = null;
  api.pause();
  answer();
}

async function fetchTable() {
  tableAsked = true;
  let error = null;
  try {
    const response = await fetch('english.wlng');
    if (!response.ok) throw new Error('HTTP ' + response.status);
    const total = Number(response.headers.get('Content-Length')) || 0;
    const reader = response.body.getReader();
    const parts = [];
    let received = 0;
    let told = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      received += value.length;
      if (received - told >= (1 << 20) || received === total) {
        told = received;
        self.postMessage({ progress: received, total });
      }
    }
    // Into the worker's folder, read by the solver once (into its memory), then removed.
    Module.FS.mkdirTree(kTablePath.slice(0, kTablePath.lastIndexOf('/')));
    const stream = Module.FS.open(kTablePath, 'w');
    for (const part of parts.splice(0)) Module.FS.write(stream, part, 0, part.length);
    Module.FS.close(stream);
    const usable = api.loaded(kTablePath);
    Module.FS.unlink(kTablePath);
    if (!usable) throw new Error('the dictionary is unusable');
  } catch (failure) {
    error = String(failure && failure.message || failure);
    api.loaded('');
  }
  tableDone = true;
  self.postMessage({ tableDone: true, error });
  answer();
  // The text typed while the dictionary came has stood long enough.
  if (pauseTimer === null && lastView !== null && kEditScreen === lastView.split('\n', 1)[0]) typingPaused();
  if (solveAsked) solve(solveAsked);
}

function solve(keys) {
  solveAsked = null;
  // The kept plain texts as the program has them, so that a puzzle it coded is judged by its own.
  try {
    Module.FS.mkdirTree(kKeysFolder);
    for (const name of Module.FS.readdir(kKeysFolder)) {
      if (name !== '.' && name !== '..') Module.FS.unlink(kKeysFolder + '/' + name);
    }
    for (const [name, bytes] of keys || []) Module.FS.writeFile(kKeysFolder + '/' + name, bytes, { mode: 0o600 });
  } catch (failure) {
    console.warn('wordloom: the kept plain texts could not be had: ' + failure);
  }
  // Its fields, each ended by 0x1F: status, output, complaints, cells filled.
  const [status, out, err, filled] = api.solve(lastView).split('\x1f');
  self.postMessage({ solved: { status: Number(status), out, err, filled } });
}

self.onmessage = async (event) => {
  const message = event.data;
  if (typeof message.view === 'string') {
    lastView = message.view;
    lastSeq = message.seq;
    viewArrived();
  } else if (message.hint) {
    if (!ready) return;
    api.hint();
    answer();
  } else if (message.solve) {
    if (!ready || lastView === null) return;
    if (tableDone) return solve(message.keys);
    solveAsked = message.keys || [];
    if (!tableAsked) fetchTable();
  }
};
