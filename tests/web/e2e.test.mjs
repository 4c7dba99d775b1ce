// End-to-end tests of the browser build: the page in headless Chromium (Debian's), driven by
// Playwright through real touches, clicks and key events. The page and its rooms come from one
// orbit-server (--web-root, started here on a free loopback port), as players get them.
//
// Run: node --test tests/web/   (scripts/test.sh does, after scripts/web.sh and the debug build)
// OB_WEB_DIR: the page folder (default build/web/web); OB_SERVER: the orbit-server to run
// (default build/debug/server/orbit-server, else build/release's); OB_WEB_SHOTS: a folder to
// keep screenshots in.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const webDir = path.resolve(process.env.OB_WEB_DIR || path.join(root, 'build/web/web'));
const shotDir = process.env.OB_WEB_SHOTS || '';

const kNicknameInput = 'Canvas/NicknamePanel/NicknameInput';
const kNicknameOK = 'Canvas/NicknamePanel/OKButton';
const kHome = 'Canvas/Home';

let server;
let origin;
let browser;
let tempDir;

// A program of the native build: `env` names it when set, else the debug build's, else the release build's.
function findBuilt(env, relative, what) {
  if (process.env[env]) return process.env[env];
  for (const preset of ['debug', 'release']) {
    const exe = path.join(root, 'build', preset, relative);
    if (fs.existsSync(exe)) return exe;
  }
  throw new Error(`no ${what} built (build the debug preset or set ${env})`);
}

const findServer = () => findBuilt('OB_SERVER', 'server/orbit-server', 'orbit-server');
const findGame = () => findBuilt('OB_GAME', 'src/app/orbit-breaker', 'orbit-breaker');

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
  tempDir = fs.mkdtempSync(path.join(os.tmpdir(), 'ob-web-test-'));
  const portFile = path.join(tempDir, 'port');
  server = spawn(findServer(), ['--web-root', webDir, '--port', '0', '--port-file', portFile, '--threads', '2',
                                '--ranking-file', '', '--log-level', 'warn'], { stdio: ['ignore', 'inherit', 'inherit'] });
  const exited = new Promise((resolve) => server.once('exit', resolve));
  for (let i = 0; i < 200 && !(fs.existsSync(portFile) && fs.readFileSync(portFile, 'utf8').trim()); ++i) {
    if (server.exitCode !== null) break;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.ok(fs.existsSync(portFile), 'orbit-server started');
  origin = `http://127.0.0.1:${fs.readFileSync(portFile, 'utf8').trim()}`;
  server.exited = exited;
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server && server.exitCode === null) {
    server.kill('SIGTERM');
    await server.exited;
  }
  if (tempDir) fs.rmSync(tempDir, { recursive: true, force: true });
});

// A fresh browser profile (empty IndexedDB) with a phone-sized portrait viewport: by default a
// touch screen with three device pixels to the CSS pixel.
async function newPage(options = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                                   hasTouch: true }) {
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
    // The phone keyboard's field took the focus without moving the page.
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'ob-text', null,
                               { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.scrollY), 0, 'no scroll as the field takes the focus');
    // Real key events, a deletion, then text put in the way a phone keyboard does (no key events).
    await page.keyboard.type('WebPilox', { delay: 30 });
    await page.keyboard.press('Backspace');
    await page.keyboard.insertText('t');
    d = await waitForDump(page, (x) => control(x, kNicknameOK)?.interactable, 'the OK button to be enabled', 10);
    await tapControl(page, control(d, kNicknameOK));
    d = await waitForDump(page, atHome, 'the home screen');
    console.log(`# web: nickname screen ${firstScreen.toFixed(2)} s, home ${((Date.now() - started) / 1000).toFixed(2)} s after the first request`);
    const bytes = await page.evaluate(() => performance.getEntriesByType('navigation').concat(
      performance.getEntriesByType('resource')).map((e) => `${e.name.replace(/^.*\//, '') || '/'} ${e.transferSize}`));
    console.log(`# web: first start transferred ${bytes.join(', ')}`);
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

test('a script given in the address runs, and ?dump-state writes its dump into the page', async () => {
  const { context, page } = await newPage({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  try {
    const script = [`wait-until ${kNicknameInput}`, `tap ${kNicknameInput}`, 'text Scripted', `tap ${kNicknameOK}`,
                    `wait-until ${kHome}`].join('\n');
    await page.goto(`${origin}/?script=${encodeURIComponent(script)}&dump-state`);
    await page.waitForSelector('body[data-ob-exit]', { timeout: 60000 });
    assert.equal(await page.evaluate(() => document.body.dataset.obExit), '0', 'the script ran to its end');
    assert.equal(JSON.parse(await page.textContent('#ob-dump')).nickname, 'Scripted');
  } finally {
    await context.close();
  }
});

test('a browser game and a headless desktop game meet in one room and both reach the result', async () => {
  const dir = fs.mkdtempSync(path.join(tempDir, 'versus-'));
  const settings = path.join(dir, 'settings.json');
  fs.writeFileSync(settings, JSON.stringify({ realtimeServer: origin.replace(/^http:\/\//, '') }));
  const desktopDump = path.join(dir, 'desktop.json');
  const { context, page } = await newPage({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1 });
  let desktop;
  try {
    // The browser asks first (it creates the room and hosts); it loses its second round, the
    // desktop game its fourth, so the desktop wins.
    await page.goto(origin + '/?versus&autoplay=timeout-at:2&seed=1&nickname=WebPilot&dump-state');
    await waitForDump(page, (d) => d.versus !== undefined || (d.controls || []).length > 0, 'the page running', 120);
    let log = '';
    desktop = spawn(findGame(), ['--headless', '--data-dir', path.join(dir, 'data'), '--nickname', 'DeskPilot',
                                 '--versus', '--autoplay', 'timeout-at:4', '--seed', '2', '--settings', settings,
                                 '--dump-state', desktopDump], { stdio: ['ignore', 'pipe', 'pipe'] });
    desktop.stdout.on('data', (b) => { log += b; });
    desktop.stderr.on('data', (b) => { log += b; });
    const desktopExit = new Promise((resolve) => desktop.once('exit', (code) => resolve(code)));

    await page.waitForSelector('body[data-ob-exit]', { timeout: 240000 });
    let timer;
    const code = await Promise.race([desktopExit, new Promise((r) => { timer = setTimeout(() => r('timeout'), 240000); })]);
    clearTimeout(timer);  // a pending timer would hold the test runner open
    assert.equal(code, 0, `the desktop game finished its plan\n${log.slice(-4000)}`);
    assert.equal(await page.evaluate(() => document.body.dataset.obExit), '0', 'the browser game finished its plan');

    const web = JSON.parse(await page.textContent('#ob-dump')).versus;
    const desk = JSON.parse(fs.readFileSync(desktopDump, 'utf8')).versus;
    assert.ok(web.matched && desk.matched, 'both matched');
    assert.equal(web.roomName, desk.roomName, 'one room');
    assert.equal(web.opponent.nickname, 'DeskPilot');
    assert.equal(desk.opponent.nickname, 'WebPilot');
    assert.notEqual(web.isHost, desk.isHost, 'one host');
    assert.deepEqual(new Set([web.mark, desk.mark]), new Set(['win', 'lose']), 'both reached the result');
    assert.equal(desk.mark, 'win');
    console.log(`# web: versus browser ${JSON.stringify(web.own)} against desktop ${JSON.stringify(desk.own)}`);
  } finally {
    if (desktop && desktop.exitCode === null) desktop.kill('SIGKILL');
    await context.close();
  }
});
