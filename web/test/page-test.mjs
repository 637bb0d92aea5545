// The browser build's end-to-end test: serves the page on 127.0.0.1, opens it in headless Chromium at a
// phone's viewport with touch emulation, checks that it opens on the main menu, taps Singleplayer with a
// finger, plays a short touch run with the on-screen stick and jump button, and checks that the character
// moved and that the picture shows the park, the character and the controls. The menu's picture goes next
// to the screenshot (NAME-menu.png).
// Usage: node page-test.mjs PAGE_DIR SCREENSHOT.png
import { chromium } from 'playwright-core';
import { writeFileSync } from 'node:fs';
import { decodePng } from './png.mjs';
import { findChromium } from './chromium.mjs';
import { servePage } from './serve.mjs';

const [pageDir, screenshotFile] = process.argv.slice(2);
if (!pageDir || !screenshotFile) {
  console.error('usage: node page-test.mjs PAGE_DIR SCREENSHOT.png');
  process.exit(2);
}

const Viewport = { width: 390, height: 844 };
const PixelRatio = 3;
const StartTimeoutMs = 180000;

// The page's status lines: "handhold-page: fps 59.8 position [x, y, z] ability Locomotion" (no ability while
// nobody plays), and "handhold-page: buttons Singleplayer [195.0, 171.4], Quit [...]" when the buttons on the
// screen change, with their centres in the page's pixels.
function watchStatus(page) {
  const status = { running: false, positions: [], abilities: [], fps: [], buttons: null, errors: [] };
  page.on('console', (message) => {
    const text = message.text();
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

async function waitFor(condition, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  while (!condition()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Touches in CSS pixels of the viewport, sent as the phone's touch screen would send them.
class Fingers {
  constructor(session) {
    this.session = session;
    this.down = new Map();
  }
  async send(type) {
    const touchPoints = [...this.down.entries()].map(([id, [x, y]]) => ({ x, y, id }));
    await this.session.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  async press(id, x, y) {
    this.down.set(id, [x, y]);
    await this.send('touchStart');
  }
  async move(id, x, y) {
    this.down.set(id, [x, y]);
    await this.send('touchMove');
  }
  async lift(id) {
    this.down.delete(id);
    await this.send('touchEnd');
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

async function main() {
  const server = await servePage(pageDir);
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
  });
  try {
    const context = await browser.newContext({
      viewport: Viewport, deviceScaleFactor: PixelRatio, isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    const status = watchStatus(page);
    await page.goto(server.url);
    await waitFor(() => status.running && status.buttons?.has('Singleplayer'), StartTimeoutMs,
                  'the main menu to open');
    const failures = [];
    if (status.abilities.some((ability) => ability !== '')) failures.push('somebody played before Singleplayer');
    const menuPicture = screenshotFile.replace(/\.png$/, '') + '-menu.png';
    writeFileSync(menuPicture, await page.screenshot());

    const fingers = new Fingers(await context.newCDPSession(page));
    const singleplayer = status.buttons.get('Singleplayer');
    await fingers.press(2, singleplayer.x, singleplayer.y);
    await sleep(100);
    await fingers.lift(2);
    await waitFor(() => status.abilities.at(-1), 20000, 'Singleplayer to start the game');
    if (status.buttons.has('Singleplayer')) failures.push('the menu still shows after Singleplayer');
    // Until the spawned character has dropped onto the ground.
    const playing = status.positions.length;
    await waitFor(() => status.positions.length >= playing + 3, 10000, 'the game to run after the spawn');
    const start = status.positions.at(-1);

    // Where the player template puts the stick and the Jump button (pixels from the lower corners, for a
    // 720-pixel short side, scaled to this one as the game does).
    const scale = Math.min(Viewport.width, Viewport.height) / 720;
    const stick = { x: 190 * scale, y: Viewport.height - 190 * scale };
    const jump = { x: Viewport.width - 115 * scale, y: Viewport.height - 115 * scale };
    await fingers.press(0, stick.x, stick.y);
    for (let step = 1; step <= 10; ++step) {
      await fingers.move(0, stick.x, stick.y - step * 5);
      await sleep(30);
    }
    await sleep(2500);
    await fingers.press(1, jump.x, jump.y);
    await sleep(150);
    await fingers.lift(1);
    await sleep(1500);
    await fingers.lift(0);
    const reports = status.positions.length;
    await waitFor(() => status.positions.length >= reports + 2, 10000, 'the status after the run');
    const end = status.positions.at(-1);

    const screenshot = await page.screenshot();
    writeFileSync(screenshotFile, screenshot);
    const picture = decodePng(screenshot);
    const colours = describeColours(picture);
    const moved = Math.hypot(end[0] - start[0], end[2] - start[2]);
    const fps = status.fps.slice(-4);
    console.log(`page-test: menu ${menuPicture}, tapped Singleplayer at [${singleplayer.x}, ${singleplayer.y}]`);
    console.log(`page-test: screenshot ${picture.width}x${picture.height}, moved ${moved.toFixed(2)} m from ` +
                `[${start.join(', ')}] to [${end.join(', ')}], fps ${fps.join(' ')}, colours ` +
                JSON.stringify(colours));

    if (status.errors.length) failures.push(`page errors: ${status.errors.join('; ')}`);
    if (picture.width !== Viewport.width * PixelRatio) failures.push('the screenshot is not at the device pixel ratio');
    if (moved < 1.0) failures.push(`the character moved only ${moved.toFixed(2)} m under the on-screen stick`);
    if (colours.ground < 0.05) failures.push('the park\'s ground is not in the picture');
    if (colours.character < 0.001) failures.push('the character is not in the picture');
    if (colours.controls < 0.0005) failures.push('the touch controls are not in the picture');
    if (failures.length) {
      console.error('page-test: FAILED\n  ' + failures.join('\n  '));
      process.exitCode = 1;
    } else {
      console.log('page-test: ok');
    }
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error('page-test: ' + (error.stack || error));
  process.exit(1);
});
