// The browser build online: starts the room server with its WebSocket port (only the test page's origin on
// its allow-list), serves the page with that port as the host's default server (page-settings.json beside
// the page), opens it in headless Chromium with ?mode=random, then runs a desktop `handhold sim` that joins
// the same room over ENet, and checks that each side sees the other's player.
// Usage: node online-test.mjs PAGE_DIR SERVER_BINARY GAME_BINARY
import { chromium } from 'playwright-core';
import { findChromium } from './chromium.mjs';
import { freeTcpPort, freeUdpPort, launchBrowser, openPhoneTab, run, waitFor } from './processes.mjs';
import { servePage } from './serve.mjs';

const [pageDir, serverBinary, gameBinary] = process.argv.slice(2);
if (!pageDir || !serverBinary || !gameBinary) {
  console.error('usage: node online-test.mjs PAGE_DIR SERVER_BINARY GAME_BINARY');
  process.exit(2);
}

const StartTimeoutMs = 180000;
const SeeTimeoutMs = 60000;

async function main() {
  const [udpPort, wsPort] = await Promise.all([freeUdpPort(), freeTcpPort()]);
  const settings = JSON.stringify({ server: `127.0.0.1:${wsPort}` });
  const page = await servePage(pageDir, { extraFiles: { 'page-settings.json': settings } });
  const origin = new URL(page.url).origin;
  const server = run(serverBinary, ['--port', String(udpPort), '--ws-port', String(wsPort), '--bind', '127.0.0.1',
                                    '--stats-seconds', '0', '--ws-origins', origin]);
  let desktop = null;
  let browser = null;
  let console_ = { lines: [], errors: [] };
  try {
    await waitFor(() => server.output.includes('WebSocket on'), 10000, 'the server to listen');
    browser = await launchBrowser(chromium, findChromium());
    const opened = await openPhoneTab(browser);
    ({ console_ } = opened);
    const { tab } = opened;
    await tab.goto(`${page.url}?mode=random`);
    await waitFor(() => /joined room .* as player 1/.test(server.output), StartTimeoutMs,
                  'the page to create a room over WebSocket');

    desktop = run(gameBinary, ['sim', '--level', 'Tests/Network/Data/NetLevel.json', '--input',
                               'Assets/Demo/DemoRoute.json', '--frames', '900', '--mode', 'random', '--server',
                               `127.0.0.1:${udpPort}`]);
    await waitFor(() => console_.lines.includes('handhold: remote players 1'), SeeTimeoutMs,
                  'the page to see the desktop player');
    await waitFor(() => desktop.exited, SeeTimeoutMs, 'the desktop run to end');
    if (desktop.code !== 0 || !/remote players: 1\b/.test(desktop.output)) {
      throw new Error(`the desktop run did not see the page's player:\n${desktop.output}`);
    }
    if (console_.errors.length > 0) throw new Error(`the page raised: ${console_.errors.join('; ')}`);
    console.log(`online-test: the page (WebSocket) and a desktop run (ENet) saw each other in one room`);
  } catch (error) {
    console.error(`online-test: ${error.message}`);
    console.error(`--- server\n${server.output}\n--- page console\n${console_.lines.join('\n')}`);
    if (desktop) console.error(`--- desktop\n${desktop.output}`);
    process.exitCode = 1;
  } finally {
    if (browser) await browser.close();
    if (desktop && !desktop.exited) desktop.child.kill('SIGKILL');
    server.child.kill('SIGTERM');
    page.close();
  }
}

main();
