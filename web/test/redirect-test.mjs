// The browser build across two server processes of one room directory: a redis-server and two room
// servers on it, each with a WebSocket port that lets the test page in. One page creates a room on the
// second server; another page asks the first server for a random room, is sent on to the second one's
// WebSocket port, joins the room there, and both pages see each other's player.
// Usage: node redirect-test.mjs PAGE_DIR SERVER_BINARY
import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { findChromium } from './chromium.mjs';
import { freeTcpPort, freeUdpPort, launchBrowser, openPhoneTab, run, waitFor } from './processes.mjs';
import { servePage } from './serve.mjs';

const [pageDir, serverBinary] = process.argv.slice(2);
if (!pageDir || !serverBinary) {
  console.error('usage: node redirect-test.mjs PAGE_DIR SERVER_BINARY');
  process.exit(2);
}

const StartTimeoutMs = 180000;
const SeeTimeoutMs = 60000;

async function startNode(name, redisPort, origin) {
  const [udpPort, wsPort] = await Promise.all([freeUdpPort(), freeTcpPort()]);
  const node = run(serverBinary, ['--port', String(udpPort), '--ws-port', String(wsPort), '--bind', '127.0.0.1',
                                  '--stats-seconds', '0', '--ws-origins', origin, '--redis',
                                  `127.0.0.1:${redisPort}`]);
  Object.assign(node, { name, udpPort, wsPort });
  await waitFor(() => node.output.includes('WebSocket on') && node.output.includes('room directory'), 10000,
                `server ${name} to listen on the directory`);
  return node;
}

async function main() {
  const page = await servePage(pageDir);
  const origin = new URL(page.url).origin;
  const redisDir = mkdtempSync(join(tmpdir(), 'handhold-redirect-'));
  const redisPort = await freeTcpPort();
  const redis = run('redis-server', ['--port', String(redisPort), '--bind', '127.0.0.1', '--dir', redisDir,
                                     '--save', '', '--appendonly', 'no']);
  const nodes = [];
  let browser = null;
  const tabs = [];
  try {
    await waitFor(() => redis.output.includes('Ready to accept connections'), 10000, 'redis-server to start');
    nodes.push(await startNode('A', redisPort, origin), await startNode('B', redisPort, origin));
    const [first, second] = nodes;
    browser = await launchBrowser(chromium, findChromium());

    const host = await openPhoneTab(browser);
    tabs.push(host);
    await host.tab.goto(`${page.url}?server=127.0.0.1:${second.wsPort}&mode=random`);
    const created = /room '([^']+)' created by/;
    await waitFor(() => created.test(second.output), StartTimeoutMs, 'the first page to create a room on B');
    const room = second.output.match(created)[1];

    const guest = await openPhoneTab(browser);
    tabs.push(guest);
    await guest.tab.goto(`${page.url}?server=127.0.0.1:${first.wsPort}&mode=random`);
    await waitFor(() => first.output.includes(`sent to 127.0.0.1:${second.udpPort} for room '${room}'`),
                  StartTimeoutMs, `A to send the second page on to B for '${room}'`);
    await waitFor(() => guest.console_.lines.some((line) => line.includes(`is at 127.0.0.1:${second.wsPort}`)),
                  SeeTimeoutMs, "the second page to follow the redirect to B's WebSocket port");
    await waitFor(() => second.output.includes(`joined room '${room}' as player 2`), SeeTimeoutMs,
                  `the second page to join '${room}' on B`);
    for (const [who, tab] of [['first', host], ['second', guest]]) {
      await waitFor(() => tab.console_.lines.includes('handhold: remote players 1'), SeeTimeoutMs,
                    `the ${who} page to see the other's player`);
      if (tab.console_.errors.length > 0) throw new Error(`the ${who} page raised: ${tab.console_.errors.join('; ')}`);
    }
    if (/created by/.test(first.output)) throw new Error('A created a room of its own instead of sending the page on');
    console.log(`redirect-test: a page sent from server A to server B over WebSocket joined room '${room}' there` +
                ' and both pages saw each other');
  } catch (error) {
    console.error(`redirect-test: ${error.message}`);
    for (const node of nodes) console.error(`--- server ${node.name}\n${node.output}`);
    tabs.forEach((tab, index) => console.error(`--- page ${index + 1} console\n${tab.console_.lines.join('\n')}`));
    process.exitCode = 1;
  } finally {
    if (browser) await browser.close();
    for (const node of nodes) node.child.kill('SIGTERM');
    redis.child.kill('SIGTERM');
    await waitFor(() => redis.exited, 5000, 'redis-server to stop').catch(() => {});
    rmSync(redisDir, { recursive: true, force: true });
    page.close();
  }
}

main();
