// The browser build's end-to-end test, as a phone player meets the page: serves it on 127.0.0.1 and opens it
// in headless Chromium at a phone's viewport with touch emulation and the safe-area insets of a notched
// phone, first as a first-time visitor over an emulated 4G link (what it transfers, how soon the first frame
// comes). Then: the menu (no Quit, the host's bad default server named, online without a server says so,
// the log at the console's levels), a touch run with the on-screen stick and Jump (every lift releases the
// finger it names), the tab hidden and shown again (the game pauses where it was), the phone turned and a
// small phone (the layout follows the safe area), and a second load with the network gone, from the page's
// service worker. Pictures: SCREENSHOT.png (the run),
// NAME-menu.png, NAME-landscape.png and NAME-small.png.
// Usage: node page-test.mjs PAGE_DIR SCREENSHOT.png
import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { decodePng } from './png.mjs';
import { findChromium } from './chromium.mjs';
import { servePage } from './serve.mjs';

const [pageDir, screenshotFile] = process.argv.slice(2);
if (!pageDir || !screenshotFile) {
  console.error('usage: node page-test.mjs PAGE_DIR SCREENSHOT.png');
  process.exit(2);
}

// Phones with the insets their notches and home bars leave (CSS pixels).
const Upright = { width: 390, height: 844, insets: { left: 0, top: 47, right: 0, bottom: 34 } };
const Sideways = { width: 844, height: 390, insets: { left: 47, top: 0, right: 47, bottom: 21 } };
const SmallPhone = { width: 360, height: 640, insets: { left: 0, top: 24, right: 0, bottom: 0 } };
const PixelRatio = 3;
const StartTimeoutMs = 180000;
// DevTools' "Fast 4G": 9 Mbit/s down, 1.5 Mbit/s up, 60 ms of latency.
const Fast4G = { offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 1.5e6 / 8 };
// A launch seed whose Singleplayer spawn has open ground to the north, where the touch run goes (each
// launch prints its seed; ?seed= plays one again).
const RunSeed = '7';
const OnlineNeedsAServer = 'Online play needs a game server, and none is set.';
// The host's settings beside the page, with a server address that tries to be markup: the page names it on
// the console and plays without a default server.
const BadSettings = JSON.stringify({ server: '"><img src=x onerror=alert(1)>:80' });
const BadSettingsLine = 'handhold-page: page-settings.json: "server" must be HOST:PORT';

// The page's console: its status lines ("handhold-page: fps 59.8 position [x, y, z] ability Locomotion", no
// ability while nobody plays; "handhold-page: buttons Singleplayer [195.0, 171.4], ..." when the buttons on
// the screen change, with their centres in the page's pixels), and every message with its console level.
function watchConsole(page) {
  const status = { running: false, positions: [], abilities: [], fps: [], buttons: null, messages: [], errors: [] };
  page.on('console', (message) => {
    const text = message.text();
    status.messages.push({ type: message.type(), text });
    if (text.startsWith('handhold-page: running')) status.running = true;
    const match = text.match(/^handhold-page: fps ([\d.]+) position \[([-\d.]+), ([-\d.]+), ([-\d.]+)\] ability ?(.*)$/);
    if (match) {
      status.fps.push(Number(match[1]));
      status.positions.push([Number(match[2]), Number(match[3]), Number(match[4])]);
      status.abilities.push(match[5]);
    }
    const buttonsPrefix = 'handhold-page: buttons';
    if (text.startsWith(buttonsPrefix)) {
      status.buttons = new Map();
      const list = text.slice(buttonsPrefix.length);
      for (const [, label, x, y] of list.matchAll(/(?:^ |, )([^,\[]+) \[([-\d.]+), ([-\d.]+)\]/g)) {
        status.buttons.set(label, { x: Number(x), y: Number(y) });
      }
    }
  });
  page.on('pageerror', (error) => status.errors.push(String(error)));
  return status;
}

function saw(status, text) {
  return status.messages.some((message) => message.text === text);
}

async function waitFor(condition, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  while (!condition()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Whether a service worker answered the page's own load, before the page could register one.
function recordControlAtStart() {
  window.handholdControlledAtStart = navigator.serviceWorker.controller !== null;
}

// The identifiers of the fingers each touchend released, as the page's own listeners see them.
function recordLifts() {
  window.handholdLifts = [];
  window.handholdPresses = [];
  const ids = (list) => [...list].map((touch) => touch.identifier);
  window.addEventListener('touchstart', (event) => window.handholdPresses.push(ids(event.changedTouches)), true);
  window.addEventListener('touchend', (event) => window.handholdLifts.push(ids(event.changedTouches)), true);
}

// Touches in CSS pixels of the viewport, sent as the phone's touch screen would send them: a touchEnd lists
// the fingers that leave the screen, and each lift is checked against what the page saw released.
class Fingers {
  constructor(session, page, failures) {
    Object.assign(this, { session, page, failures, down: new Map(), pageIds: new Map() });
  }
  async send(type, points) {
    const touchPoints = points.map(([id, [x, y]]) => ({ x, y, id }));
    await this.session.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  async press(id, x, y) {
    this.down.set(id, [x, y]);
    await this.send('touchStart', [...this.down.entries()]);
    const presses = await this.page.evaluate(() => window.handholdPresses);
    this.pageIds.set(id, presses.at(-1)?.at(-1));
  }
  async move(id, x, y) {
    this.down.set(id, [x, y]);
    await this.send('touchMove', [...this.down.entries()]);
  }
  async lift(id) {
    const point = [id, this.down.get(id)];
    this.down.delete(id);
    await this.send('touchEnd', [point]);
    const lifted = (await this.page.evaluate(() => window.handholdLifts)).at(-1) ?? [];
    const expected = this.pageIds.get(id);
    if (lifted.length !== 1 || lifted[0] !== expected) {
      this.failures.push(`lifting finger ${id} released [${lifted.join(', ')}] on the page, not [${expected}]`);
    }
  }
  async tap(x, y) {
    await this.press(9, x, y);
    await sleep(100);
    await this.lift(9);
  }
}

function describeColours({ width, height, pixels }) {
  let character = 0, ground = 0, controls = 0;
  for (let i = 0; i < width * height * 4; i += 4) {
    const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
    if (g > r + 50 && g > b + 40) character++;
    else if (r > 140 && Math.abs(r - g) < 25 && r - b > 8 && r - b < 60) ground++;
    if (r > 235 && g > 235 && b > 235) controls++;
  }
  const total = width * height;
  return { character: character / total, ground: ground / total, controls: controls / total };
}

function insideSafeArea(phone, point) {
  const { left, top, right, bottom } = phone.insets;
  return point.x >= left && point.x <= phone.width - right && point.y >= top && point.y <= phone.height - bottom;
}

async function showPhone(page, session, phone) {
  await session.send('Emulation.setSafeAreaInsetsOverride', { insets: phone.insets });
  await page.setViewportSize({ width: phone.width, height: phone.height });
}

function safeAreaLine(phone) {
  const { left, top, right, bottom } = phone.insets;
  return `handhold-page: safe area ${left} ${top} ${right} ${bottom}`;
}

// The first load of a first-time visitor over the emulated link: a fresh profile, no service worker yet.
// Answers the time from the request of the page to its first frame, the bytes the server had sent by then
// and once the service worker had cached the build (every response as it went on the wire: encoded, headers
// included, the worker's own requests too), and what the page's own network log counted at the first frame.
async function loadOver4G(page, session, status, server, url) {
  let pageLogged = 0;
  let lastFileAt = 0;
  session.on('Network.loadingFinished', (event) => {
    pageLogged += event.encodedDataLength;
    lastFileAt = Date.now();
  });
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', Fast4G);
  const start = Date.now();
  await page.goto(url);
  await waitFor(() => status.running, StartTimeoutMs, 'the first frame');
  const firstFrameSeconds = (Date.now() - start) / 1000;
  const filesInSeconds = (lastFileAt - start) / 1000;
  const atFirstFrame = server.bytesSent();
  const pageLoggedAtFirstFrame = pageLogged;
  const controlled = await page.evaluate(() => window.handholdControlledAtStart);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const inAll = server.bytesSent();
  await session.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1,
                                                           uploadThroughput: -1 });
  return { firstFrameSeconds, filesInSeconds, atFirstFrame, inAll, pageLogged: pageLoggedAtFirstFrame, controlled };
}

async function tapButton(fingers, status, label) {
  const button = status.buttons?.get(label);
  if (!button) throw new Error(`no "${label}" button on the screen (showing: ${[...(status.buttons?.keys() ?? [])]})`);
  await fingers.tap(button.x, button.y);
}

// Singleplayer from the menu; answers where the character came down (x, z).
async function startSingleplayer(fingers, status) {
  await tapButton(fingers, status, 'Singleplayer');
  await waitFor(() => status.abilities.at(-1), 20000, 'Singleplayer to start the game');
  const playing = status.positions.length;
  await waitFor(() => status.positions.length >= playing + 3, 10000, 'the game to run after the spawn');
  const [x, , z] = status.positions.at(-1);
  return [x, z];
}

// The stick pushed up for a few seconds with one finger, Jump tapped with another on the way; answers how
// far the character went in all and after Jump's finger had left.
async function touchRun(fingers, status, phone) {
  // Where the player template puts the stick and Jump (pixels from the lower corners of the safe area, for
  // a 720-pixel short side, scaled to this one as the game does).
  const { left, right, bottom } = phone.insets;
  const scale = Math.min(phone.width - left - right, phone.height - phone.insets.top - bottom) / 720;
  const stick = { x: left + 190 * scale, y: phone.height - bottom - 190 * scale };
  const jump = { x: phone.width - right - 115 * scale, y: phone.height - bottom - 115 * scale };
  const start = status.positions.at(-1);
  await fingers.press(0, stick.x, stick.y);
  for (let step = 1; step <= 10; ++step) {
    await fingers.move(0, stick.x, stick.y - step * 5);
    await sleep(30);
  }
  await sleep(2500);
  await fingers.press(1, jump.x, jump.y);
  await sleep(150);
  await fingers.lift(1);
  await sleep(300);
  const afterJump = status.positions.at(-1);
  await sleep(1500);
  const beforeLift = status.positions.at(-1);
  await fingers.lift(0);
  const reports = status.positions.length;
  await waitFor(() => status.positions.length >= reports + 2, 10000, 'the status after the run');
  const end = status.positions.at(-1);
  const flat = (a, b) => Math.hypot(b[0] - a[0], b[2] - a[2]);
  return { start, end, moved: flat(start, end), afterJump: flat(afterJump, beforeLift) };
}

// The tab put away and brought back, as the browser tells a page (visibilitychange); headless Chromium
// never hides a page by itself.
async function setHidden(page, hidden) {
  await page.evaluate((value) => {
    Object.defineProperty(document, 'visibilityState', { value: value ? 'hidden' : 'visible', configurable: true });
    Object.defineProperty(document, 'hidden', { value, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function hiddenTab(page, status, failures) {
  // A file in the data folder as the game's preferences are: the hidden page must write it back.
  await page.evaluate(() => FS.writeFile('/data/page-test-kept', 'kept'));
  const before = status.positions.at(-1);
  const reports = status.positions.length;
  await setHidden(page, true);
  await waitFor(() => saw(status, 'handhold-page: hidden, the game paused and its sound off'), 5000,
                'the page to pause when hidden');
  await sleep(1500);
  if (status.positions.length > reports + 1) failures.push('the game went on while the tab was hidden');
  await setHidden(page, false);
  await waitFor(() => saw(status, 'handhold-page: shown again'), 5000, 'the page to be shown again');
  await waitFor(() => status.positions.length >= reports + 2, 5000, 'the status after the tab came back');
  const after = status.positions.at(-1);
  if (Math.hypot(after[0] - before[0], after[2] - before[2]) > 0.05) {
    failures.push(`the character moved from [${before}] to [${after}] while the tab was away`);
  }
  if (!status.buttons.has('Resume')) failures.push('the pause panel is not up after the tab came back');
}

// With the server gone and the browser offline, the page comes from its service worker.
async function offlineReload(page, context, server, status) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((resolve) => setTimeout(resolve, 100));
  });
  server.close();
  await context.setOffline(true);
  status.running = false;
  status.buttons = null;
  await page.goto(server.url);
  await waitFor(() => status.running && status.buttons?.has('Singleplayer'), StartTimeoutMs,
                'the menu of the page loaded offline');
  return page.evaluate(() => FS.analyzePath('/data/page-test-kept').exists);
}

function checkTheLogLevels(status, failures) {
  const misfiled = status.messages.filter(({ type, text }) =>
    (text.startsWith('[Info] ') && type !== 'info') || (text.startsWith('[Warning] ') && type !== 'warning') ||
    (text.startsWith('[Error] ') && type !== 'error'));
  if (misfiled.length) failures.push(`log lines at the wrong console level: ${JSON.stringify(misfiled)}`);
}

async function main() {
  const server = await servePage(pageDir, { extraFiles: { 'page-settings.json': BadSettings } });
  // A profile of its own rather than an incognito context, which can install nothing.
  const profile = mkdtempSync(join(tmpdir(), 'handhold-page-test-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    // WebGL on Mesa's llvmpipe through EGL, the rasteriser the desktop build draws with on this machine, so
    // that their frame rates compare; without Mesa's EGL Chromium falls back to SwiftShader (printed below).
    args: ['--use-angle=gl-egl', '--ignore-gpu-blocklist', '--enable-gpu', '--disable-gpu-vsync',
           '--disable-frame-rate-limit', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
    viewport: { width: Upright.width, height: Upright.height }, deviceScaleFactor: PixelRatio, isMobile: true,
    hasTouch: true,
  });
  const failures = [];
  const base = screenshotFile.replace(/\.png$/, '');
  try {
    await context.addInitScript(recordLifts);
    await context.addInitScript(recordControlAtStart);
    const page = context.pages()[0] ?? await context.newPage();
    const status = watchConsole(page);
    const session = await context.newCDPSession(page);
    await session.send('Emulation.setSafeAreaInsetsOverride', { insets: Upright.insets });
    page.on('dialog', (dialog) => {
      failures.push(`the page opened a dialog: ${dialog.message()}`);
      dialog.dismiss();
    });
    const firstLoad = await loadOver4G(page, session, status, server, `${server.url}?seed=${RunSeed}`);
    const megabytes = (bytes) => (bytes / 1e6).toFixed(2);
    console.log(`page-test: first load over emulated 4G (9 Mbit/s, 60 ms), fresh profile: first frame after ` +
                `${firstLoad.firstFrameSeconds.toFixed(2)} s (the last file in after ` +
                `${firstLoad.filesInSeconds.toFixed(2)} s), ${megabytes(firstLoad.atFirstFrame)} MB ` +
                `transferred by then (the page's log: ${megabytes(firstLoad.pageLogged)} MB), ` +
                `${megabytes(firstLoad.inAll)} MB once the service worker had cached the build`);
    if (firstLoad.controlled) failures.push('a service worker answered the first load');
    if (firstLoad.inAll > 1.5e6) failures.push('the first load transferred more than 1.5 MB');
    if (!status.messages.some(({ type, text }) => type === 'warning' && text.startsWith(BadSettingsLine))) {
      failures.push('the host\'s bad page-settings.json was not named on the console');
    }

    await waitFor(() => status.buttons?.has('Singleplayer'), StartTimeoutMs, 'the main menu to open');
    if (status.abilities.some((ability) => ability !== '')) failures.push('somebody played before Singleplayer');
    if (status.buttons.has('Quit')) failures.push('the page offers Quit, which a page cannot do');
    if (!saw(status, safeAreaLine(Upright))) failures.push('the game was not told the safe area');
    for (const [label, centre] of status.buttons) {
      if (!insideSafeArea(Upright, centre)) failures.push(`the menu's ${label} lies outside the safe area`);
    }
    writeFileSync(`${base}-menu.png`, await page.screenshot());

    const fingers = new Fingers(session, page, failures);
    await tapButton(fingers, status, 'Join random');
    await waitFor(() => saw(status, `[Info] ${OnlineNeedsAServer}`), 10000, 'Join random to say why not');
    await waitFor(() => status.buttons.has('Singleplayer'), 5000, 'the menu to come back');

    const spawn = await startSingleplayer(fingers, status);
    const run = await touchRun(fingers, status, Upright);
    const screenshot = await page.screenshot();
    writeFileSync(screenshotFile, screenshot);
    const picture = decodePng(screenshot);
    const colours = describeColours(picture);
    const fps = status.fps.slice(-4);
    const renderer = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
    });
    console.log(`page-test: WebGL renderer ${renderer}`);
    console.log(`page-test: screenshot ${picture.width}x${picture.height}, moved ${run.moved.toFixed(2)} m from ` +
                `[${run.start.join(', ')}] to [${run.end.join(', ')}], ${run.afterJump.toFixed(2)} m after ` +
                `the Jump finger left, fps ${fps.join(' ')}, colours ${JSON.stringify(colours)}`);
    if (picture.width !== Upright.width * PixelRatio) failures.push('the screenshot is not at the device pixel ratio');
    if (run.moved < 1.0) failures.push(`the character moved only ${run.moved.toFixed(2)} m under the on-screen stick`);
    if (run.afterJump < 2.0) failures.push('the stick stopped driving once the Jump finger left');
    if (colours.ground < 0.05) failures.push('the park\'s ground is not in the picture');
    if (colours.character < 0.001) failures.push('the character is not in the picture');
    if (colours.controls < 0.0005) failures.push('the touch controls are not in the picture');

    await hiddenTab(page, status, failures);
    await tapButton(fingers, status, 'Resume');
    await waitFor(() => status.buttons.has('II'), 5000, 'Resume to bring the game back');

    await showPhone(page, session, Sideways);
    await waitFor(() => saw(status, safeAreaLine(Sideways)), 5000, 'the game to follow the turned safe area');
    await sleep(700);
    if (!insideSafeArea(Sideways, status.buttons.get('II'))) failures.push('the pause button sits in the notch');
    writeFileSync(`${base}-landscape.png`, await page.screenshot());
    await showPhone(page, session, SmallPhone);
    await waitFor(() => saw(status, safeAreaLine(SmallPhone)), 5000, 'the small phone\'s safe area');
    await sleep(700);
    writeFileSync(`${base}-small.png`, await page.screenshot());

    const installErrors = (await session.send('Page.getInstallabilityErrors')).installabilityErrors;
    if (installErrors.length) failures.push(`the page cannot be installed: ${JSON.stringify(installErrors)}`);
    const favicon = await page.evaluate(async () => (await fetch('favicon.ico')).headers.get('content-type'));
    if (favicon !== 'image/x-icon') failures.push(`/favicon.ico came as ${favicon}`);

    const kept = await offlineReload(page, context, server, status);
    if (!kept) failures.push('the data folder\'s file written before the tab was hidden was lost');
    const secondSpawn = await startSingleplayer(fingers, status);
    const seeds = status.messages.map(({ text }) => text.match(/^handhold: launch seed (\d+)$/)?.[1]).filter(Boolean);
    console.log(`page-test: offline second load ok; launch seeds ${seeds.join(', ')}, spawns [${spawn}] then ` +
                `[${secondSpawn}]`);
    if (seeds.length !== 2 || seeds[0] !== RunSeed || seeds[1] === RunSeed) {
      failures.push('the second launch did not draw a seed of its own, or the first ignored ?seed=');
    }
    checkTheLogLevels(status, failures);
    if (status.errors.length) failures.push(`page errors: ${status.errors.join('; ')}`);
    if (failures.length) {
      console.error('page-test: FAILED\n  ' + failures.join('\n  '));
      process.exitCode = 1;
    } else {
      console.log('page-test: ok');
    }
  } finally {
    await context.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error('page-test: ' + (error.stack || error));
  process.exit(1);
});
