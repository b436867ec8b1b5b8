// The web page in a real browser (Debian's chromium, headless, driven by playwright-core):
// the canvas shows the headless run's picture for the same keys, a saved puzzle outlives
// a reload, the program's keys reach it, nothing is fetched from another origin, and the
// page comes back without the network.
//
//   node web_test.mjs SITE_DIR WORDLOOM_BINARY DOC_FILE ARTEFACT_DIR
//
// Exit status 0 when every check passes, 1 on a failure, 77 when no chromium is found.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const [siteDir, wordloom, docFile, artefactDir] = process.argv.slice(2).map((arg) => arg && path.resolve(arg));
if (!siteDir || !wordloom || !docFile || !artefactDir) {
  console.error('usage: node web_test.mjs SITE_DIR WORDLOOM_BINARY DOC_FILE ARTEFACT_DIR');
  process.exit(2);
}

// The page's history folder (HOME is /home/web_user in the page).
const kHistory = '/home/web_user/.local/state/wordloom/history';

const kPalette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // not here
    }
  }
  return null;
}

let failures = 0;
const pageLog = [];
const pageErrors = [];
function check(ok, what) {
  console.log((ok ? 'ok     ' : 'FAILED ') + what);
  if (!ok) ++failures;
}

// ---- The headless run: its PNG (8-bit, indexed) and state line ----

function readPng(file) {
  const data = fs.readFileSync(file);
  let offset = 8;
  let width = 0, height = 0;
  const idat = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3) throw new Error(file + ': not an 8-bit indexed PNG');
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const pixels = new Uint8Array(width * height);
  const stride = width + 1;
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * stride];
    for (let x = 0; x < width; ++x) {
      const left = x > 0 ? pixels[y * width + x - 1] : 0;
      const up = y > 0 ? pixels[(y - 1) * width + x] : 0;
      const upLeft = x > 0 && y > 0 ? pixels[(y - 1) * width + x - 1] : 0;
      let value = raw[y * stride + 1 + x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * width + x] = value & 0xff;
    }
  }
  return { width, height, pixels };
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'wordloom-web-'));
let runs = 0;

// Runs the native program headless on `script` in a fresh folder holding the manual and
// `files`; returns the picture where it waits after the script (colour numbers, colour 0
// as the background's) and the folder.
function headless(script, files = {}, { panel = false } = {}) {
  const folder = path.join(scratch, 'run' + ++runs);
  fs.mkdirSync(path.join(folder, 'state'), { recursive: true });
  fs.copyFileSync(docFile, path.join(folder, 'wordloom.doc'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), bytes);
  try {
    execFileSync(wordloom, ['--headless', ...(panel ? [] : ['--no-assist']), '--keys=' + script + '<dump>', '--dump',
                            path.join(folder, 'shot')],
                 { cwd: folder, env: { ...process.env, XDG_STATE_HOME: path.join(folder, 'state') }, stdio: 'pipe' });
  } catch (error) {
    // A run the keys end (Esc) still leaves its dump; a failure to run leaves none.
    if (!fs.existsSync(path.join(folder, 'shot-1.png'))) throw error;
  }
  // The picture where the program waits for the key after the script's last, as a
  // person sees it then (the name prompt's cursor line included).
  const png = readPng(path.join(folder, 'shot-1.png'));
  const stateLine = fs.readFileSync(path.join(folder, 'shot-1.txt'), 'utf8').split('\n')[0];
  const background = Number(/background (\d+)/.exec(stateLine)[1]);
  const bells = Number(/bells (\d+)/.exec(stateLine)[1]);
  const shown = png.pixels.map((c) => (c === 0 ? background : c));
  const panelLines = panel ? fs.readFileSync(path.join(folder, 'shot-1.panel.txt'), 'utf8').split('\n').slice(0, -1) : null;
  return { width: png.width, height: png.height, pixels: shown, bells, folder, panel: panelLines };
}

// ---- The page ----

// Serves the site folder to 127.0.0.1 only, noting every path asked for. With
// `throttle.table` set, the dictionary comes in pieces of a megabyte, each after a rest,
// as over a slow line.
const throttle = { table: false, pieceMs: 150 };
function serve(dir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
  const asked = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    asked.push(url.pathname);
    const name = url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const body = fs.readFileSync(file);
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-cache', 'Content-Length': body.length });
    if (!(throttle.table && name === 'english.wlng')) {
      response.end(body);
      return;
    }
    const piece = 1 << 20;
    let at = 0;
    const next = () => {
      if (response.destroyed) return;
      response.write(body.subarray(at, at + piece));
      at += piece;
      if (at < body.length) setTimeout(next, throttle.pieceMs);
      else response.end();
    };
    next();
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, asked })));
}

// The picture on the canvas, one sample at the middle of each PC pixel, as colour numbers
// (-1 for a colour that is none of the PC's).
async function canvasPicture(page) {
  const rgb = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const factor = window.wordloomState.factor;
    const width = canvas.width / factor, height = canvas.height / factor;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const out = new Array(width * height);
    const half = factor >> 1;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const i = ((y * factor + half) * canvas.width + x * factor + half) * 4;
        out[y * width + x] = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      }
    }
    return { width, height, out };
  });
  return { width: rgb.width, height: rgb.height, pixels: rgb.out.map((c) => kPalette.indexOf(c)) };
}

function samePicture(shown, expected, what) {
  let differing = 0;
  let first = '';
  if (shown.width !== expected.width || shown.height !== expected.height) {
    check(false, what + `: canvas ${shown.width}x${shown.height}, expected ${expected.width}x${expected.height}`);
    return;
  }
  for (let i = 0; i < expected.pixels.length; ++i) {
    if (shown.pixels[i] !== expected.pixels[i]) {
      if (!differing) first = ` (first at ${i % expected.width},${Math.floor(i / expected.width)}: ` +
                               `${shown.pixels[i]} for ${expected.pixels[i]})`;
      ++differing;
    }
  }
  check(differing === 0, what + (differing ? `: ${differing} pixels differ${first}` : ''));
}

async function waitIdle(page) {
  try {
    await page.waitForFunction(() => window.wordloomState && (window.wordloomState.waiting || window.wordloomState.ended !== null),
                               null, { timeout: 30000 });
  } catch (error) {
    const state = await page.evaluate(() => JSON.stringify(window.wordloomState)).catch(() => 'unknown');
    throw new Error('the program did not come to wait for a key (state ' + state + ')\n' +
                    pageErrors.concat(pageLog).join('\n'));
  }
}

// Presses keys one at a time, each once the program waits for one, in playwright's names
// ('x', 'Enter', 'F1', 'Control+Pause').
async function press(page, ...keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await waitIdle(page);
  }
}

// Types a text character by character, as press does.
async function type(page, text) {
  for (const ch of text) await press(page, ch === ' ' ? 'Space' : ch);
}

// The panel's lines once it shows the latest board view with the dictionary loaded.
async function panelOf(page) {
  await page.waitForFunction(() => {
    const panel = window.wordloomState.panel;
    return panel.tableLoaded && panel.sent > 0 && panel.shown === panel.sent;
  }, null, { timeout: 60000 });
  return page.evaluate(() => Array.from(document.querySelectorAll('#panel-lines div'), (div) => div.textContent));
}

function sameLines(shown, expected, what) {
  const same = shown.length === expected.length && shown.every((line, i) => line === expected[i]);
  check(same, what + (same ? '' : ':\n    shown    ' + JSON.stringify(shown) + '\n    expected ' + JSON.stringify(expected)));
}

// A click at the middle of text cell (row, column), 0-based, of the 40 x 25 grid.
async function clickCell(page, row, column) {
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.click(box.x + (column + 0.5) * box.width / 40, box.y + (row + 0.5) * box.height / 25);
  await waitIdle(page);
}

async function freshPage(context, origin) {
  let page = context.pages()[0];
  if (!page) {
    page = await context.newPage();
    page.on('pageerror', (error) => pageErrors.push(error.message));
    page.on('console', (message) => pageLog.push('console: ' + message.text()));
    page.on('worker', (worker) => worker.on('console', (message) => pageLog.push('worker: ' + message.text())));
  }
  await page.goto(origin + '/');
  await waitIdle(page);
  return page;
}

// What the browser's storage holds for the page: the bytes of every file, by path.
async function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/home/web_user');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction(['FILE_DATA'], 'readonly');
      const store = transaction.objectStore('FILE_DATA');
      const keys = store.getAllKeys();
      const values = store.getAll();
      transaction.oncomplete = () => {
        const files = {};
        keys.result.forEach((key, i) => { if (values.result[i].contents) files[key] = Array.from(values.result[i].contents); });
        db.close();
        resolve(files);
      };
    };
  })).then((files) => Object.fromEntries(Object.entries(files).map(([name, bytes]) => [name, Buffer.from(bytes)])));
}

// The names of a folder of the page's program ([] when it has none).
function folderNames(page, folder) {
  return page.evaluate((dir) => Module.FS.analyzePath(dir).exists ? Module.FS.readdir(dir).filter((n) => n !== '.' && n !== '..') : [],
                       folder);
}

// A page's own program has autosaved (its ID known, its file written) and the storage
// holds all it changed.
async function autosaved(page) {
  await page.waitForFunction((dir) => {
    const ids = window.wordloomState.autosaveIds;
    return ids.length > 0 && Module.FS.analyzePath(dir).exists &&
      Module.FS.readdir(dir).some((name) => name.startsWith('autosave-' + ids[ids.length - 1] + '.') && name.endsWith('.crp'));
  }, kHistory, { timeout: 30000 });
  await page.waitForFunction(() => !window.wordloomState.unsynced, null, { timeout: 30000 });
  return page.evaluate(() => window.wordloomState.autosaveIds[window.wordloomState.autosaveIds.length - 1]);
}

// The puzzle of an autosave file: its bytes up to the end-of-data byte.
function autosavePuzzle(bytes) {
  const end = bytes.indexOf(0x1a);
  return end < 0 ? bytes : bytes.subarray(0, end);
}

// The newest whole autosave of `id` in the stored files: its puzzle bytes (null for none).
function storedAutosave(files, id) {
  let best = null, bestSequence = -1;
  for (const slot of ['1', '2']) {
    const bytes = files[kHistory + '/autosave-' + id + '.' + slot + '.crp'];
    if (!bytes) continue;
    const trailer = /\x1awordloom autosave ([0-9a-f]{16}) /.exec(bytes.toString('latin1'));
    const sequence = trailer ? parseInt(trailer[1], 16) : -1;
    if (sequence > bestSequence) {
      bestSequence = sequence;
      best = autosavePuzzle(bytes);
    }
  }
  return best;
}

async function main() {
  const browserPath = findOnPath('chromium');
  if (!browserPath) {
    console.log('skipped: no chromium on PATH');
    return 77;
  }
  const { server, asked } = await serve(path.resolve(siteDir));
  const origin = 'http://127.0.0.1:' + server.address().port;
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), 'wordloom-chromium-'));
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(userData, {
    executablePath: browserPath, headless: true, args, viewport: { width: 1280, height: 720 } });
  const foreign = [];
  context.on('request', (request) => {
    const url = new URL(request.url());
    if (url.protocol !== 'data:' && url.origin !== origin) foreign.push(request.url());
  });
  try {
    let page = await freshPage(context, origin);
    fs.mkdirSync(artefactDir, { recursive: true });

    // ---- the picture, against the headless run's for the same keys ----
    samePicture(await canvasPicture(page), headless(''), 'title screen');
    check(!asked.includes('/english.wlng'), 'the title comes without the dictionary');
    await page.screenshot({ path: path.join(artefactDir, 'title.png') });

    // ---- "New puzzle" and "Import" write what `wordloom new` and `wordloom import` write ----
    await page.click('#new-puzzle');
    await page.waitForFunction(() => window.wordloomState.requests >= 1, null, { timeout: 30000 });
    check((await page.textContent('#status')).startsWith('PUZ1.CRP written'), 'New puzzle: PUZ1.CRP written');
    const made = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/home/web_user/puzzles/PUZ1.CRP'))));
    const made_folder = path.join(scratch, 'new');
    fs.mkdirSync(made_folder);
    fs.writeFileSync(path.join(made_folder, 'PUZ1.CRP'), made);
    const shown = execFileSync(wordloom, ['show', 'PUZ1.CRP'], { cwd: made_folder, encoding: 'utf8',
                               env: { ...process.env, XDG_STATE_HOME: path.join(made_folder, 'state') } });
    check(/[A-Z]{3}/.test(shown), 'the new puzzle is a puzzle file with a coded text (wordloom show reads it)');
    await page.fill('#import-name', 'imp1');
    await page.fill('#import-text', 'XLMMJ, TJHMB!');
    await page.click('#import button');
    await page.waitForFunction(() => window.wordloomState.requests >= 2, null, { timeout: 30000 });
    const imported = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/home/web_user/puzzles/IMP1.CRP'))));
    const import_folder = path.join(scratch, 'import');
    fs.mkdirSync(import_folder);
    execFileSync(wordloom, ['import', 'imp1', 'XLMMJ, TJHMB!'], { cwd: import_folder,
                 env: { ...process.env, XDG_STATE_HOME: path.join(import_folder, 'state') }, stdio: 'pipe' });
    check(imported.equals(fs.readFileSync(path.join(import_folder, 'IMP1.CRP'))),
          'Import writes the bytes wordloom import writes');
    await press(page, 'x');
    await type(page, 'HELLO WORLD');
    samePicture(await canvasPicture(page), headless('xHELLO WORLD'), 'edit screen after typing');
    // Once the typing has paused, edit mode's list puts the solver's reading first, as the
    // headless run (each of whose dumps comes after a pause) shows it.
    const pausedPanel = headless('xHELLO WORLD', {}, { panel: true }).panel;
    await page.waitForFunction((expected) => {
      const shown = Array.from(document.querySelectorAll('#panel-lines div'), (div) => div.textContent);
      return shown.length === expected.length && shown.every((line, i) => line === expected[i]);
    }, pausedPanel, { timeout: 60000 }).catch(() => {});
    sameLines(await page.evaluate(() => Array.from(document.querySelectorAll('#panel-lines div'), (div) => div.textContent)),
              pausedPanel, 'after a pause in typing the panel lists edit mode\'s words with the solver\'s reading first');
    await press(page, 'Enter', 'ArrowRight', 'q');
    samePicture(await canvasPicture(page), headless('xHELLO WORLD<Enter><Right>q'), 'solve screen with a guess');

    // ---- the assistant's panel beside the picture, from its worker ----
    check(asked.includes('/english.wlng'), 'the dictionary is fetched once a board is worked on');
    const panel = await panelOf(page);
    check(panel[0] === 'Guessed 1 of 7 letters', 'the panel counts one guessed letter of the seven (' + panel[0] + ')');
    sameLines(panel, headless('xHELLO WORLD<Enter><Right>q', {}, { panel: true }).panel,
              'the panel holds the headless run\'s panel lines for the same keys');
    await page.screenshot({ path: path.join(artefactDir, 'solve.png') });
    const box = await page.locator('#screen').boundingBox();
    const panelBox = await page.locator('#panel').boundingBox();
    check(panelBox.x >= box.x + box.width - 1, 'the panel stands beside the picture on a wide page');
    await page.click('#panel-lines .hint');
    await page.waitForFunction(() => {
      const hint = document.querySelector('#panel-lines .hint');
      return hint && !/^Hint: (click here|loading)$/.test(hint.textContent);
    }, null, { timeout: 60000 });
    const hintLine = await page.textContent('#panel-lines .hint');
    const hintFolder = path.join(scratch, 'hint');
    fs.mkdirSync(hintFolder);
    // The same board saved by the headless run, and `wordloom hint` on it.
    const cliHint = execFileSync(wordloom, ['hint', path.join(headless('xHELLO WORLD<Enter><Right>q<Enter><F1><F2>B<Enter>').folder, 'B.CRP')],
                                 { env: { ...process.env, XDG_STATE_HOME: path.join(hintFolder, 'state') }, encoding: 'utf8' });
    // The panel's line is the command's first line, with what the command says below it
    // (a guess replaced, a letter unsure) in brief.
    const told = cliHint.split('\n')[0];
    const rest = hintLine.slice(('Hint: ' + told).length);
    check(/^[A-Z] = [a-z]$/.test(told) && hintLine.startsWith('Hint: ' + told) && /^(|, not [a-z]| \(unsure\))$/.test(rest),
          'a click on the hint line shows the hint wordloom hint gives (' + hintLine + '; ' + told + ')');
    await page.setViewportSize({ width: 600, height: 900 });
    await page.waitForFunction(() => document.getElementById('panel').getBoundingClientRect().top >=
                                     document.getElementById('screen').getBoundingClientRect().bottom - 1, null,
                               { timeout: 10000 }).then(() => check(true, 'below 700 px of width the panel goes under the picture'),
                                                        () => check(false, 'below 700 px of width the panel goes under the picture'));
    await page.screenshot({ path: path.join(artefactDir, 'solve-narrow.png') });
    await page.setViewportSize({ width: 1280, height: 720 });

    // ---- F1 and F2 reach the program; a saved puzzle outlives a reload ----
    await press(page, 'Enter', 'F1');
    const menuScript = 'xHELLO WORLD<Enter><Right>q<Enter><F1>';
    samePicture(await canvasPicture(page), headless(menuScript), 'F1: the menu');
    await page.screenshot({ path: path.join(artefactDir, 'menu.png') });
    await press(page, 'F2');
    samePicture(await canvasPicture(page), headless(menuScript + '<F2>'), 'F2: the name prompt');
    const syncsBefore = await page.evaluate(() => window.wordloomState.syncs);
    await type(page, 'TEST1');
    await press(page, 'Enter');
    const saved = headless(menuScript + '<F2>TEST1<Enter>');
    samePicture(await canvasPicture(page), saved, 'the done message after the save');
    await page.waitForFunction((n) => window.wordloomState.syncs > n, syncsBefore, { timeout: 30000 });
    const expectedBytes = fs.readFileSync(path.join(saved.folder, 'TEST1.CRP'));

    // The board rests on the done message: its autosave is written once it has rested,
    // with no thread, and kept in the storage.
    const historyNames = () => page.evaluate((folder) => Module.FS.analyzePath(folder).exists
      ? Module.FS.readdir(folder).filter((name) => /\.crp$/i.test(name)) : [], kHistory);
    await page.waitForFunction((folder) => Module.FS.analyzePath(folder).exists &&
                                 Module.FS.readdir(folder).some((name) => /^autosave-.*\.crp$/.test(name)),
                               kHistory, { timeout: 30000 });
    check((await historyNames()).every((name) => name.startsWith('autosave-')),
          'the board is autosaved as it rests, no entry yet');
    await page.waitForFunction(() => !window.wordloomState.unsynced, null, { timeout: 30000 });

    // Reloaded with that history and the saved puzzle: the autosave left behind is taken
    // in as an entry on the way up, and the program goes on.
    await page.reload();
    await waitIdle(page);
    const kept = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/home/web_user/puzzles/TEST1.CRP'))));
    check(kept.equals(expectedBytes), 'TEST1.CRP after the reload holds the bytes the headless run saves');
    const entries = (await historyNames()).filter((name) => !name.startsWith('autosave-'));
    const entryBytes = entries.length === 1 ? Buffer.from(await page.evaluate(
      (file) => Array.from(Module.FS.readFile(file)), kHistory + '/' + entries[0])) : Buffer.alloc(0);
    check(entries.length === 1 && entryBytes.equals(expectedBytes),
          'after the reload the history holds the autosaved board as an entry (' + entries.join(', ') + ')');
    await press(page, 'x', 'F1', 'F3');
    await type(page, 'TEST1');
    await press(page, 'Enter');
    const loadScript = 'x<F1><F3>TEST1<Enter>';
    samePicture(await canvasPicture(page), headless(loadScript, { 'TEST1.CRP': expectedBytes }),
                'the puzzle loaded again after the reload');

    await press(page, 'Escape', 'Escape');  // the done message's key, then the menu's
    samePicture(await canvasPicture(page), headless(loadScript + '<Esc><Esc>', { 'TEST1.CRP': expectedBytes }),
                'Esc: from the menu back to edit mode');

    // ---- a .CRP from the computer goes into the folder, loads, and comes back the same ----
    const uploaded = fs.readFileSync(path.join(path.dirname(docFile), '..', 'tests', 'data', 'four_cells.crp'));
    await page.setInputFiles('#open-files', { name: 'up1.crp', mimeType: 'application/octet-stream', buffer: uploaded });
    await page.waitForFunction(() => Module.FS.analyzePath('/home/web_user/puzzles/UP1.CRP').exists);
    await press(page, 'F1', 'F3');
    await type(page, 'UP1');
    await press(page, 'Enter', 'Escape', 'Escape');
    samePicture(await canvasPicture(page),
                headless(loadScript + '<Esc><Esc><F1><F3>UP1<Enter><Esc><Esc>',
                         { 'TEST1.CRP': expectedBytes, 'UP1.CRP': uploaded }),
                'an uploaded .CRP loads');
    await page.selectOption('#download-name', 'UP1.CRP');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    check(download.suggestedFilename() === 'UP1.CRP', 'the download is named UP1.CRP');
    check(fs.readFileSync(await download.path()).equals(uploaded), 'the downloaded UP1.CRP is byte for byte the uploaded file');

    // ---- a .CRP dropped on the page goes into the folder as the open button puts it ----
    const dropped = Buffer.from(uploaded);
    dropped[1] = 'Z'.charCodeAt(0);  // the first cell's coded letter: a file of its own
    const filesBefore = await page.evaluate(() => window.wordloomState.filesTaken);
    await page.evaluate((bytes) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], 'drop1.crp', { type: 'application/octet-stream' }));
      const target = document.getElementById('screen');
      for (const type of ['dragenter', 'dragover', 'drop'])
        target.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, Array.from(dropped));
    await page.waitForFunction((n) => window.wordloomState.filesTaken > n, filesBefore, { timeout: 10000 });
    const inFolder = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/home/web_user/puzzles/DROP1.CRP'))));
    check(inFolder.equals(dropped), 'a dropped drop1.crp is DROP1.CRP in the folder, byte for byte');
    await page.selectOption('#download-name', 'DROP1.CRP');
    const [droppedDownload] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    check(fs.readFileSync(await droppedDownload.path()).equals(dropped), 'the dropped file downloads byte for byte as it was dropped');
    await press(page, 'F1', 'F3');
    await type(page, 'DROP1');
    await press(page, 'Enter', 'Escape', 'Escape');
    samePicture(await canvasPicture(page),
                headless(loadScript + '<Esc><Esc><F1><F3>UP1<Enter><Esc><Esc><F1><F3>DROP1<Enter><Esc><Esc>',
                         { 'TEST1.CRP': expectedBytes, 'UP1.CRP': uploaded, 'DROP1.CRP': dropped }),
                'the dropped .CRP loads');

    // ---- Esc and Ctrl-Break end the program ----
    await press(page, 'Escape');
    check(await page.evaluate(() => window.wordloomState.ended) === 0, 'Esc in edit mode ends the program');
    // Ctrl-Break at the name prompt: "*Break*", then any key returns to the system.
    for (const breakKey of ['Control+Pause', 'Control+Backslash']) {
      page = await freshPage(context, origin);
      await press(page, 'x', 'F1', 'F2', 'A', 'B', breakKey);
      samePicture(await canvasPicture(page), headless('x<F1><F2>AB<CtrlBreak>'), breakKey + ' at the name prompt');
      await press(page, 'x');
      check(await page.evaluate(() => window.wordloomState.ended) === 130,
            'a key after ' + breakKey + ' ends the program with status 130');
    }

    // ---- the bell: Tab in edit mode rings it ----
    page = await freshPage(context, origin);
    await press(page, 'x', 'Tab', 'Tab');
    const rung = headless('x<Tab><Tab>').bells;
    check(rung === 2 && await page.evaluate(() => window.wordloomState.bells) === rung, 'Tab twice in edit mode rings the bell twice');

    // ---- a click on a board cell moves the cursor there; one beside the board does nothing ----
    page = await freshPage(context, origin);
    await press(page, 'x');
    await type(page, 'AB');
    await clickCell(page, 11, 14);  // the third row's coded letters, its fifth cell
    await press(page, 'Z');
    await clickCell(page, 0, 0);
    await press(page, 'Y');
    await clickCell(page, 4, 10);  // the first cell's answer row: the first cell
    await press(page, 'W');
    samePicture(await canvasPicture(page), headless('xAB<click 12,15>Z<click 1,1>Y<click 5,11>W'),
                'clicks on the board move the cursor as the headless run\'s <click R,C>');

    // ---- a puzzle the page coded: the panel judges it by its kept plain text ----
    page = await freshPage(context, origin);
    await press(page, 'x', 'F1', 'F3');
    await type(page, 'PUZ1');
    await press(page, 'Enter', 'Escape', 'Escape', 'Enter');
    await panelOf(page);
    check(await page.evaluate(() => window.wordloomState.panel.kept), 'the kept key of PUZ1.CRP goes to the panel\'s worker');
    await page.click('#panel-lines .hint');
    await page.waitForFunction(() => !/^Hint: (click here|loading)$/.test(document.querySelector('#panel-lines .hint').textContent),
                               null, { timeout: 60000 });
    const keptHint = await page.textContent('#panel-lines .hint');
    const keptFolder = path.join(scratch, 'kept');
    const keysFolder = path.join(keptFolder, 'state', 'wordloom', 'keys');
    fs.mkdirSync(keysFolder, { recursive: true, mode: 0o700 });
    fs.chmodSync(path.join(keptFolder, 'state', 'wordloom'), 0o700);
    const keptFiles = await page.evaluate((folder) => Module.FS.readdir(folder).filter((name) => !name.startsWith('.'))
      .map((name) => [name, Array.from(Module.FS.readFile(folder + '/' + name))]), '/home/web_user/.local/state/wordloom/keys');
    for (const [name, bytes] of keptFiles) fs.writeFileSync(path.join(keysFolder, name), Buffer.from(bytes), { mode: 0o600 });
    fs.writeFileSync(path.join(keptFolder, 'PUZ1.CRP'), made);
    const keptCli = execFileSync(wordloom, ['hint', 'PUZ1.CRP'], { cwd: keptFolder, encoding: 'utf8',
                                 env: { ...process.env, XDG_STATE_HOME: path.join(keptFolder, 'state') } });
    check(keptFiles.length > 0 && keptHint === 'Hint: ' + keptCli.split('\n')[0],
          'the hint on PUZ1.CRP is wordloom hint\'s with its kept plain text (' + keptHint + ', ' + keptCli.split('\n')[0] + ')');

    // ---- Solve: what `wordloom solve` says of the board, and its --apply as Fill in ----
    {
      const solveOf = async (tab) => {
        const before = await tab.evaluate(() => window.wordloomState.solve.done);
        await tab.click('#solve');
        await tab.waitForFunction((n) => window.wordloomState.solve.done > n, before, { timeout: 120000 }).catch(async (error) => {
          throw new Error('no answer to Solve (' + await tab.evaluate(() => JSON.stringify(window.wordloomState)) + ', ' +
                          await tab.textContent('#solve-result') + ')\n' + pageErrors.concat(pageLog).slice(-20).join('\n'));
        });
        return { text: await tab.textContent('#solve-result'), fillable: await tab.isVisible('#solve-fill') };
      };
      const cli = (args, cwd) => {
        try {
          return { status: 0, out: execFileSync(wordloom, args, { cwd, encoding: 'utf8', stdio: 'pipe',
                                                               env: { ...process.env, XDG_STATE_HOME: path.join(cwd, 'state') } }) };
        } catch (error) {
          return { status: error.status, out: error.stdout };
        }
      };
      const pageFile = async (tab, name) => Buffer.from(await tab.evaluate(
        (file) => Array.from(Module.FS.readFile(file)), '/home/web_user/puzzles/' + name));
      // A quotation coded by the key that turns A into Z, B into Y, ...
      const plain = 'THE ONLY THING WE HAVE TO FEAR IS FEAR ITSELF';
      const coded = plain.replace(/[A-Z]/g, (c) => String.fromCharCode(155 - c.charCodeAt(0)));
      const solveFolder = path.join(scratch, 'solve');
      fs.mkdirSync(solveFolder);

      // A guess that the text's reading puts otherwise: suspect, named, and nothing to fill in.
      page = await freshPage(context, origin);
      await press(page, 'x');
      await type(page, coded);
      await press(page, 'Enter', 'x');
      const suspect = await solveOf(page);
      await press(page, 'Enter', 'F1', 'F2');
      await type(page, 'SUS1');
      await press(page, 'Enter', 'Escape', 'Escape', 'Enter');
      fs.writeFileSync(path.join(solveFolder, 'SUS1.CRP'), await pageFile(page, 'SUS1.CRP'));
      const suspectCli = cli(['solve', 'SUS1.CRP'], solveFolder);
      check(suspectCli.status === 1 && suspectCli.out.includes('Suspect guess: G = x') &&
            suspect.text === suspectCli.out.replace(/\n$/, '') && !suspect.fillable,
            'Solve names the suspect guess as wordloom solve does, and offers no Fill in' +
            (suspect.text === suspectCli.out.replace(/\n$/, '') ? '' : ':\n' + suspect.text + '\n---\n' + suspectCli.out));

      // Without guesses: the solver's solution, and Fill in types what --apply writes.
      page = await freshPage(context, origin);
      await press(page, 'x');
      await type(page, coded);
      await press(page, 'Enter');
      const solved = await solveOf(page);
      await press(page, 'Enter', 'F1', 'F2');
      await type(page, 'FREE1');
      await press(page, 'Enter', 'Escape', 'Escape', 'Enter');
      fs.writeFileSync(path.join(solveFolder, 'FREE1.CRP'), await pageFile(page, 'FREE1.CRP'));
      const solvedCli = cli(['solve', 'FREE1.CRP'], solveFolder);
      check(solvedCli.status === 0 && solved.text === solvedCli.out.replace(/\n$/, ''),
            'Solve shows what wordloom solve prints for the board' +
            (solved.text === solvedCli.out.replace(/\n$/, '') ? '' : ':\n' + solved.text + '\n---\n' + solvedCli.out));
      fs.copyFileSync(path.join(solveFolder, 'FREE1.CRP'), path.join(solveFolder, 'FREE2.CRP'));
      const applied = cli(['solve', '--apply', 'FREE2.CRP'], solveFolder);
      check(solved.fillable === (applied.status === 0 && !fs.readFileSync(path.join(solveFolder, 'FREE2.CRP'))
        .equals(fs.readFileSync(path.join(solveFolder, 'FREE1.CRP')))),
            'Fill in is offered exactly when wordloom solve --apply writes');
      if (solved.fillable) {
        // A guess after the Solve changes the board: its solution is no longer offered.
        await solveOf(page);  // in solve mode, on the board as saved
        check(await page.isVisible('#solve-fill'), 'Fill in is offered on the board just solved');
        await press(page, 'q');
        check(!(await page.isVisible('#solve-fill')), 'a guess after the Solve takes Fill in away');
        await press(page, 'Space');
        // Fill in waits for solve mode: in edit mode it types nothing, and says so.
        await solveOf(page);  // in solve mode, on the board as saved
        await press(page, 'Enter');
        let requests = await page.evaluate(() => window.wordloomState.requests);
        await page.click('#solve-fill');
        await page.waitForFunction((n) => window.wordloomState.requests > n, requests, { timeout: 30000 });
        await waitIdle(page);
        check((await page.textContent('#status')).startsWith('Fill in works in solve mode'),
              'Fill in in edit mode says that it works in solve mode');
        await press(page, 'Enter');
        requests = await page.evaluate(() => window.wordloomState.requests);
        await page.click('#solve-fill');
        await page.waitForFunction((n) => window.wordloomState.requests > n, requests, { timeout: 30000 });
        await waitIdle(page);
        await press(page, 'Enter', 'F1', 'F2');
        await type(page, 'FREE2');
        await press(page, 'Enter', 'Escape', 'Escape');
        check((await pageFile(page, 'FREE2.CRP')).equals(fs.readFileSync(path.join(solveFolder, 'FREE2.CRP'))),
              'Fill in leaves the board wordloom solve --apply writes (and typed nothing in edit mode)');
      }

      // A puzzle the page coded: judged by its kept plain text; Fill in solves it.
      page = await freshPage(context, origin);
      await page.fill('#import-name', 'kept2');
      await page.fill('#import-text', plain);
      await page.check('#import-encode');
      const requests = await page.evaluate(() => window.wordloomState.requests);
      await page.click('#import button');
      await page.waitForFunction((n) => window.wordloomState.requests > n, requests, { timeout: 30000 });
      await press(page, 'x', 'F1', 'F3');
      await type(page, 'KEPT2');
      await press(page, 'Enter', 'Escape', 'Escape', 'Enter');
      const keptSolve = await solveOf(page);
      const keptSolveFolder = path.join(scratch, 'kept-solve');
      const keys = path.join(keptSolveFolder, 'state', 'wordloom', 'keys');
      fs.mkdirSync(keys, { recursive: true, mode: 0o700 });
      fs.chmodSync(path.join(keptSolveFolder, 'state', 'wordloom'), 0o700);
      for (const [name, bytes] of await page.evaluate((folder) => Module.FS.readdir(folder).filter((n) => !n.startsWith('.'))
        .map((n) => [n, Array.from(Module.FS.readFile(folder + '/' + n))]), '/home/web_user/.local/state/wordloom/keys'))
        fs.writeFileSync(path.join(keys, name), Buffer.from(bytes), { mode: 0o600 });
      fs.writeFileSync(path.join(keptSolveFolder, 'KEPT2.CRP'), await pageFile(page, 'KEPT2.CRP'));
      const keptCliSolve = cli(['solve', 'KEPT2.CRP'], keptSolveFolder);
      // The coded rows and their solution in turn, then the key.
      const rows = keptSolve.text.split('\n');
      const plainRows = rows.slice(0, rows.findIndex((line) => line.startsWith('Key:'))).filter((line, i) => i % 2 === 1);
      check(keptCliSolve.status === 0 && keptSolve.text === keptCliSolve.out.replace(/\n$/, '') &&
            plainRows.join(' ').replace(/ +/g, ' ').trim() === plain.toLowerCase() && keptSolve.fillable,
            'Solve on a puzzle the page coded gives its plain text, as wordloom solve does (' + plainRows.join(' / ') + ')');
      const fillRequests = await page.evaluate(() => window.wordloomState.requests);
      await page.click('#solve-fill');
      await page.waitForFunction((n) => window.wordloomState.requests > n, fillRequests, { timeout: 30000 });
      await waitIdle(page);
      const filledPanel = await panelOf(page);
      check(/^Solved!/.test(filledPanel[0]), 'after Fill in the panel says Solved! (' + filledPanel[0] + ')');
    }

    // ---- two tabs at once: each has its own autosave, the saved puzzles are one folder ----
    {
      const first = await freshPage(context, origin);
      const second = await context.newPage();
      second.on('pageerror', (error) => pageErrors.push(error.message));
      second.on('console', (message) => pageLog.push('console: ' + message.text()));
      await second.goto(origin + '/');
      await waitIdle(second);
      check(await first.evaluate(() => window.wordloomState.started) && await second.evaluate(() => window.wordloomState.started),
            'two tabs of one browser both start');
      await press(first, 'x');
      await type(first, 'ONE');
      await press(second, 'x');
      await type(second, 'TWO');
      const firstId = await autosaved(first);
      const secondId = await autosaved(second);
      let stored = await storedFiles(first);
      // A puzzle file is the pairs of each cell's coded text and answer, each a quoted line.
      const boardOf = (word) => new RegExp('^"' + word.split('').join('"\\r\\n"[^"]*"\\r\\n"') + '"\\r\\n');
      const firstAutosave = storedAutosave(stored, firstId);
      const secondAutosave = storedAutosave(stored, secondId);
      check(firstId !== secondId && firstAutosave !== null && boardOf('ONE').test(firstAutosave.toString('latin1')) &&
            secondAutosave !== null && boardOf('TWO').test(secondAutosave.toString('latin1')),
            'both tabs\' autosaves are in the storage, each with its own board');
      const firstHistory = await folderNames(first, kHistory);
      check(!firstHistory.some((name) => name.includes(secondId)) &&
            !(await folderNames(second, kHistory)).some((name) => name.includes(firstId)),
            'neither tab has the other\'s autosave in its folder');
      // Each saves a puzzle of its own: both files are kept, and each tab sees the other's.
      await press(first, 'F1', 'F2');
      await type(first, 'ONE1');
      await press(first, 'Enter', 'Escape', 'Escape');
      await press(second, 'F1', 'F2');
      await type(second, 'TWO1');
      await press(second, 'Enter', 'Escape', 'Escape');
      for (const tab of [first, second]) await tab.waitForFunction(() => !window.wordloomState.unsynced, null, { timeout: 30000 });
      await first.waitForFunction(() => Module.FS.analyzePath('/home/web_user/puzzles/TWO1.CRP').exists, null, { timeout: 10000 })
        .catch(() => {});
      stored = await storedFiles(first);
      const one1 = stored['/home/web_user/puzzles/ONE1.CRP'];
      const two1 = stored['/home/web_user/puzzles/TWO1.CRP'];
      check(one1 && two1 && one1.equals(firstAutosave) && two1.equals(secondAutosave),
            'the storage keeps the puzzle each tab saved, each the board it autosaved');
      const firstSees = await first.evaluate(() => Module.FS.analyzePath('/home/web_user/puzzles/TWO1.CRP').exists);
      const secondSees = await second.evaluate(() => Module.FS.analyzePath('/home/web_user/puzzles/ONE1.CRP').exists);
      check(firstSees && secondSees, 'each tab has the puzzle the other saved in its folder');
      check(storedAutosave(stored, firstId) !== null && storedAutosave(stored, secondId) !== null,
            'after both saves both autosaves are still in the storage');

      // The second tab closes: a tab that starts then takes its autosave in as an entry,
      // and leaves the first tab's, whose program still runs, alone.
      await second.close();
      const third = await context.newPage();
      third.on('pageerror', (error) => pageErrors.push(error.message));
      third.on('console', (message) => pageLog.push('console: ' + message.text()));
      await third.goto(origin + '/');
      await waitIdle(third);
      const adopted = await third.evaluate(() => window.wordloomState.adopted);
      check(adopted.length === 1 && adopted[0] === secondId,
            'the new tab takes in the closed tab\'s autosave only (' + adopted.join(', ') + ')');
      await third.waitForFunction(() => !window.wordloomState.unsynced, null, { timeout: 30000 });
      const thirdHistory = await folderNames(third, kHistory);
      const newEntries = thirdHistory.filter((name) => /\.crp$/.test(name) && !name.startsWith('autosave-') &&
                                                       !firstHistory.includes(name));
      const entryBytes = await Promise.all(newEntries.map((name) => third.evaluate(
        (file) => Array.from(Module.FS.readFile(file)), kHistory + '/' + name).then((bytes) => Buffer.from(bytes))));
      check(newEntries.length === 1 && /-end\.crp$/.test(newEntries[0]) && entryBytes[0].equals(secondAutosave),
            'the closed tab\'s autosave is an "end" entry of the new tab\'s history (' + newEntries.join(', ') + ')');
      stored = await storedFiles(third);
      check(storedAutosave(stored, secondId) === null && !Object.keys(stored).some((name) => name.includes(secondId)),
            'the taken-in autosave\'s files are gone from the storage');
      check(storedAutosave(stored, firstId) !== null && storedAutosave(stored, firstId).equals(firstAutosave) &&
            !thirdHistory.some((name) => name.includes(firstId)),
            'the running tab\'s autosave stays in the storage, its own');
      check(stored[kHistory + '/' + newEntries[0]] !== undefined, 'the entry is in the storage');
      await first.waitForFunction((file) => Module.FS.analyzePath(file).exists, kHistory + '/' + newEntries[0],
                                  { timeout: 10000 }).catch(() => {});
      check(await first.evaluate((file) => Module.FS.analyzePath(file).exists, kHistory + '/' + newEntries[0]),
            'the running tab\'s history has the new tab\'s entry too');
      await third.close();

      // A tab copied from the first one (its sessionStorage copied with it) names the first
      // tab's autosave as its own earlier program's: it waits for that lock in vain, and
      // leaves the autosave to the first tab.
      const copy = await context.newPage();
      copy.on('pageerror', (error) => pageErrors.push(error.message));
      await copy.addInitScript((id) => sessionStorage.setItem('wordloom-autosaves', JSON.stringify([id])), firstId);
      await copy.goto(origin + '/');
      await waitIdle(copy);
      // (The closed third tab's autosave, a lock file and no board, it may take in.)
      check(!(await copy.evaluate(() => window.wordloomState.adopted)).includes(firstId) &&
            !(await folderNames(copy, kHistory)).some((name) => name.includes(firstId)),
            'a copied tab leaves the first tab\'s autosave alone (' +
            JSON.stringify(await copy.evaluate(() => window.wordloomState.adopted)) + ')');
      await copy.waitForFunction(() => !window.wordloomState.unsynced, null, { timeout: 30000 });
      const afterCopy = await storedFiles(first);
      check(storedAutosave(afterCopy, firstId) !== null && storedAutosave(afterCopy, firstId).equals(firstAutosave),
            'the first tab\'s autosave is still in the storage after the copied tab started');
      await copy.close();
    }

    // ---- the documentation viewer: the 640 x 350 picture ----
    page = await freshPage(context, origin);
    await press(page, 'F7', 'F7');
    samePicture(await canvasPicture(page), headless('<F7><F7>'), 'F7 F7: the manual in the documentation viewer');

    // ---- the dictionary over a slow line: the progress line while it comes, then gone ----
    page = await freshPage(context, origin);
    throttle.table = true;
    const progressSeen = [];
    await page.exposeFunction('wordloomProgressSeen', (text) => progressSeen.push(text)).catch(() => {});
    await page.evaluate(() => new MutationObserver(() => window.wordloomProgressSeen(document.getElementById('panel-progress').textContent))
      .observe(document.getElementById('panel-progress'), { childList: true, characterData: true, subtree: true }));
    await press(page, 'x');
    const tableMb = (fs.statSync(path.join(siteDir, 'english.wlng')).size / 1e6).toFixed(1);
    await page.waitForFunction(() => window.wordloomState.panel.tableLoaded, null, { timeout: 120000 });
    throttle.table = false;
    const loadingLines = progressSeen.filter((line) => line !== '');
    const shape = new RegExp('^Loading the dictionary: (\\d+\\.\\d) of ' + tableMb.replace('.', '\\.') + ' MB$');
    const amounts = loadingLines.map((line) => shape.exec(line)).map((match) => (match ? Number(match[1]) : NaN));
    check(loadingLines.length >= 3 && amounts.every((amount, i) => amount > 0 && (i === 0 || amount > amounts[i - 1])) &&
          amounts[amounts.length - 1] === Number(tableMb),
          'while the dictionary comes the progress line counts up to its ' + tableMb + ' MB (' + loadingLines.length + ' lines: ' +
          loadingLines.slice(0, 2).concat(loadingLines.slice(-1)).join(' ... ') + ')');
    check(await page.textContent('#panel-progress') === '' && progressSeen[progressSeen.length - 1] === '',
          'once the dictionary is in, the progress line is gone');

    // ---- without the network: the service worker's copies ----
    page = await freshPage(context, origin);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    await new Promise((resolve) => server.close(resolve));
    server.closeAllConnections && server.closeAllConnections();
    await context.setOffline(true);
    await page.reload();
    await waitIdle(page);
    samePicture(await canvasPicture(page), headless(''), 'the title screen, reloaded without the network');
    await press(page, 'x');
    await type(page, 'XQV');
    const offlinePanel = await panelOf(page);
    check(offlinePanel.some((line) => /\bthe\b/.test(line)), 'without the network the panel has its dictionary, kept by the service worker');
    await context.setOffline(false);

    check(foreign.length === 0, 'no request leaves the page\'s origin' + (foreign.length ? ': ' + foreign.join(', ') : ''));
    const aborts = pageLog.filter((line) => line.includes('Aborted('));
    check(pageErrors.length === 0 && aborts.length === 0, 'no script error on the page' +
          (pageErrors.length || aborts.length ? ': ' + pageErrors.concat(aborts).join('; ') : ''));
    check(asked.includes('/wordloom.wasm'), 'the page fetched its program from the server');
  } finally {
    await context.close();
    server.close();
    fs.rmSync(userData, { recursive: true, force: true });
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  return failures ? 1 : 0;
}

main().then((status) => process.exit(status), (error) => {
  console.error('FAILED ' + (error && error.stack || error));
  process.exit(1);
});
