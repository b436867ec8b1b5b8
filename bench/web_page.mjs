// The web page in Debian's chromium (headless, playwright-core from tests/web):
// time to the title from a local server, cold (a fresh profile) and warm (a reload);
// bytes transferred, without the dictionary and with it; the dictionary's load, a hint and a Solve,
// with the long tasks of the page's own thread meanwhile; the page's CPU while the edit
// screen waits; key to next frame.
//
//   node bench/web_page.mjs [SITE_DIR] [IDLE_SECONDS] [KEYS]
// (defaults build/web/site, 20, 60; build the page first: cmake --build --preset web)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(path.join(here, '../tests/web/node_modules/playwright-core/index.mjs'));
const site = path.resolve(process.argv[2] || path.join(here, '../build/web/site'));
const idleSeconds = Number(process.argv[3] || 20);
const keyCount = Number(process.argv[4] || 60);

// Bytes the server sent (the page's, its service worker's and its worker's requests).
let served = 0;
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://x').pathname.slice(1) || 'index.html';
  const file = path.join(site, path.normalize(name));
  if (!file.startsWith(site) || !fs.existsSync(file)) {
    response.writeHead(404);
    response.end();
    return;
  }
  const bytes = fs.readFileSync(file);
  served += bytes.length;
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                            'Content-Length': bytes.length });
  response.end(bytes);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = 'http://127.0.0.1:' + server.address().port;

const userData = fs.mkdtempSync(path.join(os.tmpdir(), 'wordloom-bench-'));
const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
              '--no-first-run'];
if (process.getuid() === 0) args.push('--no-sandbox');
const context = await chromium.launchPersistentContext(userData, {
  executablePath: '/usr/bin/chromium', headless: true, args, viewport: { width: 1280, height: 720 } });
const page = context.pages()[0] || await context.newPage();
const cdp = await context.newCDPSession(page);
await cdp.send('Network.enable');
await cdp.send('Performance.enable');
let transferred = 0;
cdp.on('Network.loadingFinished', (event) => { transferred += event.encodedDataLength; });
const idle = () => page.waitForFunction(() => window.wordloomState && window.wordloomState.waiting);

await page.goto(origin + '/');
await idle();
const cold = await page.evaluate(() => window.wordloomState.firstWaitMs);
const coldBytes = transferred;
const coldServed = served;
await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
transferred = 0;
await page.reload();
await idle();
const warm = await page.evaluate(() => window.wordloomState.firstWaitMs);
const warmBytes = transferred;

// The edit screen: the panel's worker fetches the dictionary. Long tasks (50 ms or more)
// of the page's own thread are watched from here to the hint and the Solve.
await page.evaluate(() => {
  window.longTasks = [];
  new PerformanceObserver((list) => { for (const entry of list.getEntries()) window.longTasks.push(entry.duration); })
    .observe({ type: 'longtask' });
  window.editAt = performance.now();
});
transferred = 0;
const servedBeforeTable = served;
await page.keyboard.press('x');
await idle();
await page.waitForFunction(() => window.wordloomState.panel.tableLoaded, null, { timeout: 120000 });
const tableMs = await page.evaluate(() => performance.now() - window.editAt);
const tableBytes = served - servedBeforeTable;
for (const key of [...'XQV XQVZ WQV'].map((c) => (c === ' ' ? 'Space' : c)).concat(['Enter'])) {
  await page.keyboard.press(key);
  await idle();
}
const hintAsked = Date.now();
await page.click('#panel-lines .hint');
await page.waitForFunction(() => !/^Hint: (click here|loading)$/.test(document.querySelector('#panel-lines .hint').textContent),
                           null, { timeout: 120000 });
const hintMs = Date.now() - hintAsked;
// The Solve: `wordloom solve` on the board, in the worker.
const solveAsked = Date.now();
await page.click('#solve');
await page.waitForFunction(() => window.wordloomState.solve.done > 0, null, { timeout: 120000 });
const solveMs = Date.now() - solveAsked;
await new Promise((resolve) => setTimeout(resolve, 200));
const longTasks = await page.evaluate(() => window.longTasks);
await page.keyboard.press('Enter');  // back to the edit screen, waiting for a key
await idle();
await new Promise((resolve) => setTimeout(resolve, 1000));
const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
const before = await metric();
await new Promise((resolve) => setTimeout(resolve, idleSeconds * 1000));
const after = await metric();

// Key to the next frame: from the key event to the first animation frame after it (the
// program has drawn by then: it runs within the key event).
await page.evaluate(() => {
  window.keyToFrame = [];
  window.keyHandled = [];
  document.addEventListener('keydown', (event) => {
    const start = event.timeStamp;
    requestAnimationFrame((frame) => window.keyToFrame.push(frame - start));
  }, true);
  // Added after the page's own listener, so it runs once the program has dealt with the key.
  document.addEventListener('keydown', (event) => window.keyHandled.push(performance.now() - event.timeStamp));
});
for (let i = 0; i < keyCount; ++i) {
  await page.keyboard.press(String.fromCharCode(65 + (i % 26)));
  await idle();
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}
const delays = (await page.evaluate(() => window.keyToFrame)).sort((a, b) => a - b);
const handled = (await page.evaluate(() => window.keyHandled)).sort((a, b) => a - b);

const ms = (value) => value.toFixed(1) + ' ms';
console.log('time to the title, cold (fresh profile):   ' + ms(cold));
console.log('time to the title, warm (reload):          ' + ms(warm));
console.log('bytes transferred, cold:                   ' + coldBytes);
console.log('bytes transferred, warm:                   ' + warmBytes);
console.log('bytes the server sent to the title, cold:  ' + coldServed + ' (with the service worker\'s own copies)');
console.log('bytes the server sent for the dictionary:  ' + tableBytes);
console.log('edit screen to the dictionary loaded:      ' + ms(tableMs));
console.log('hint click to the hint shown:              ' + hintMs + ' ms');
console.log('Solve click to the solution shown:         ' + solveMs + ' ms');
console.log(`long tasks (50 ms or more) of the page's thread from the edit screen to the solution: ${longTasks.length}` +
            (longTasks.length ? ', largest ' + ms(Math.max(...longTasks)) : ''));
console.log(`idle ${idleSeconds} s on the edit screen: task ${ms((after.TaskDuration - before.TaskDuration) * 1000)}, ` +
            `script ${ms((after.ScriptDuration - before.ScriptDuration) * 1000)}, ` +
            `layout ${after.LayoutCount - before.LayoutCount}, style recalcs ${after.RecalcStyleCount - before.RecalcStyleCount}`);
console.log(`key to next frame over ${delays.length} keys: median ${ms(delays[delays.length >> 1])}, ` +
            `90th percentile ${ms(delays[Math.floor(delays.length * 0.9)])}, largest ${ms(delays[delays.length - 1])}`);
console.log(`key event to the program done with it (picture drawn): median ${ms(handled[handled.length >> 1])}, ` +
            `largest ${ms(handled[handled.length - 1])}`);
await context.close();
server.close();
fs.rmSync(userData, { recursive: true, force: true });
