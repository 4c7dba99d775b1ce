// End-to-end tests of the browser build: the page in headless Chromium (Debian's), driven by
// Playwright through real mouse and key events. The page is served from OB_WEB_DIR (default
// build/web/web) by a small static server started here on a free loopback port.
//
// Run: node --test tests/web/   (scripts/test.sh does, after scripts/web.sh)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const webDir = path.resolve(process.env.OB_WEB_DIR || path.join(root, 'build/web/web'));
const shotDir = process.env.OB_WEB_SHOTS || '';  // where to keep screenshots (none when empty)

const kNicknameInput = 'Canvas/NicknamePanel/NicknameInput';
const kNicknameOK = 'Canvas/NicknamePanel/OKButton';
const kHome = 'Canvas/Home';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json',
};

let server;
let origin;
let browser;
let userDataDir;

function findChromium() {
  if (process.env.OB_CHROMIUM) return process.env.OB_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const r = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  throw new Error('no chromium on PATH (set OB_CHROMIUM)');
}

before(async () => {
  assert.ok(fs.existsSync(path.join(webDir, 'index.html')), `no page in ${webDir} (run scripts/web.sh)`);
  server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const file = path.resolve(webDir, '.' + decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'ob-web-chromium-'));
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await new Promise((resolve) => server.close(resolve));
  if (userDataDir) fs.rmSync(userDataDir, { recursive: true, force: true });
});

// A fresh browser profile (empty IndexedDB) with a phone-sized portrait viewport: by default a
// touch screen with three device pixels to the CSS pixel.
async function newPage(options = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true }) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  page.on('console', (m) => { if (process.env.OB_WEB_VERBOSE) console.log(`[page] ${m.text()}`); });
  page.on('pageerror', (e) => console.log(`[page error] ${e.message}`));
  return { context, page };
}

async function dump(page) {
  return page.evaluate(() => (window.Module && Module._ob_web_dump ? Module.obDump() : null));
}

// Polls the page's state dump until `pred` holds; returns that dump.
async function waitForDump(page, pred, what, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await dump(page).catch(() => null);
    if (last && pred(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; last dump: ${JSON.stringify(last)?.slice(0, 2000)}`);
}

const control = (d, p) => (d.controls || []).find((c) => c.path === p);
const atHome = (d) => (d.controls || []).some((c) => c.path.startsWith(kHome + '/'));

// The page point at the middle of a control: the dump's rects are the game's screen pixels
// (bottom-left origin) of the 9:16 area centred in the canvas.
async function tapControl(page, c) {
  const point = await page.evaluate((r) => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const dw = canvas.width, dh = canvas.height;
    let gw = dw, gh = Math.round(dw * 16 / 9);
    if (gh > dh) { gh = dh; gw = Math.round(dh * 9 / 16); }
    const sx = box.width / dw, sy = box.height / dh;
    const x = (dw - gw) / 2 + r.x + r.width / 2;
    const y = (dh - gh) / 2 + (gh - (r.y + r.height / 2));
    return { x: box.left + x * sx, y: box.top + y * sy };
  }, c.rect);
  await page.touchscreen.tap(point.x, point.y);
}

async function shot(page, name) {
  if (!shotDir) return;
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, name) });
}

test('a first start takes a nickname typed on the keyboard and reaches home', async () => {
  const { context, page } = await newPage();
  try {
    const started = Date.now();
    await page.goto(origin + '/');
    let d = await waitForDump(page, (x) => control(x, kNicknameInput), 'the nickname field');
    const firstScreen = (Date.now() - started) / 1000;
    await shot(page, 'phone-nickname.png');
    assert.deepEqual(await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.width, c.height];
    }), [390 * 3, 844 * 3],
                     'the canvas has a pixel for each device pixel');
    await tapControl(page, control(d, kNicknameInput));
    await page.keyboard.type('WebPilot', { delay: 30 });
    d = await waitForDump(page, (x) => control(x, kNicknameOK)?.interactable, 'the OK button to be enabled', 10);
    await tapControl(page, control(d, kNicknameOK));
    d = await waitForDump(page, atHome, 'the home screen');
    console.log(`# web: nickname screen ${firstScreen.toFixed(2)} s, home ${((Date.now() - started) / 1000).toFixed(2)} s after the first request`);
    assert.equal(d.nickname, 'WebPilot');
    assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page never scrolls');
    await shot(page, 'phone-home.png');
  } finally {
    await context.close();
  }
});

test('the autoplayer clears stage 1 and a reload keeps the progress', async () => {
  const { context, page } = await newPage({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1 });
  try {
    await page.goto(origin + '/?autoplay=perfect&games=1&then=home&nickname=Autopilot&dump-state');
    await page.waitForSelector('body[data-ob-exit]', { timeout: 240000 });
    assert.equal(await page.evaluate(() => document.body.dataset.obExit), '0', 'the plan finished');
    const ended = JSON.parse(await page.textContent('#ob-dump'));
    assert.equal(ended.nickname, 'Autopilot');
    assert.equal(ended.stage, 2, 'a perfect stage 1 moves on to stage 2');
    assert.ok(ended.gold > 0, `the stage paid gold (dump gold ${ended.gold})`);
    // Every save has been stored in IndexedDB before the reload.
    await page.waitForFunction(() => !Module.obStoring(), null, { timeout: 10000 });
    const reloaded = Date.now();
    await page.goto(origin + '/');
    const d = await waitForDump(page, atHome, 'the home screen after the reload');
    console.log(`# web: home ${((Date.now() - reloaded) / 1000).toFixed(2)} s after the reload's first request`);
    assert.equal(d.nickname, 'Autopilot', 'no nickname asked again');
    assert.equal(d.stage, 2);
    assert.equal(d.gold, ended.gold);
    await shot(page, 'phone-home-after-reload.png');
    // A desktop window: the canvas follows the page's size, the game stays a centred portrait.
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.waitForFunction(() => document.getElementById('canvas').width === 1280, null, { timeout: 5000 });
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { w: r.width, h: r.height, pw: c.width, ph: c.height };
    });
    assert.deepEqual(box, { w: 1280, h: 800, pw: 1280, ph: 800 });
    await page.waitForTimeout(300);
    await shot(page, 'desktop-home.png');
  } finally {
    await context.close();
  }
});
