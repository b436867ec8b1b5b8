// The assistant's worker: the panel's lines for each board view the page sends, from the
// assistant's own module (wordloom_assist.js), and the dictionary fetched the first time
// a board is worked on, with its progress told to the page. Messages in: {view} (the
// board view as the web presenter writes it), {hint} (the hint line was clicked). Out:
// {lines} (the panel's lines, as wordloom_panel_lines gives them), {progress} (bytes of
// the dictionary so far and in all), {tableDone} (with the error, if any). A view has
// the page's number for it (seq), which the lines made from it carry back.
'use strict';

const kColumns = 30;
const kRows = 25;
// The screens whose panel needs the words: edit (4) and solve (5).
const kWorkingScreens = new Set(['4', '5']);

let ready = false;
let lastView = null;
let lastSeq = 0;  // the page's number of the view last sent
let tableAsked = false;
let api = null;

self.Module = {
  onRuntimeInitialized() {
    api = {
      lines: Module.cwrap('wordloom_panel_lines', 'string', ['string', 'number', 'number']),
      hint: Module.cwrap('wordloom_panel_hint', null, []),
      room: Module.cwrap('wordloom_table_room', 'number', ['number']),
      loaded: Module.cwrap('wordloom_table_loaded', null, []),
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
  if (!tableAsked && kWorkingScreens.has(lastView.split('\n', 1)[0])) fetchTable();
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
    const room = api.room(received);
    if (!room) throw new Error('no room for the dictionary');
    let at = room;
    for (const part of parts) {
      Module.HEAPU8.set(part, at);  // the view of memory as it is after the room was made
      at += part.length;
    }
  } catch (failure) {
    error = String(failure && failure.message || failure);
  }
  api.loaded();
  self.postMessage({ tableDone: true, error });
  answer();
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
  }
};
