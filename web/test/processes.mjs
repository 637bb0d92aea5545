// What the online page tests share: free loopback ports, waiting on a condition, child processes whose
// output is kept to wait on and to show when something fails.
import { spawn } from 'node:child_process';
import { createSocket } from 'node:dgram';
import { createServer } from 'node:net';

export function freeTcpPort() {
  return new Promise((done) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

export function freeUdpPort() {
  return new Promise((done) => {
    const probe = createSocket('udp4').bind(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

export async function waitFor(condition, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  while (!condition()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

export function run(binary, args) {
  const child = spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  const state = { child, output: '', exited: false, code: null };
  child.stdout.on('data', (chunk) => { state.output += chunk; });
  child.stderr.on('data', (chunk) => { state.output += chunk; });
  child.on('exit', (code) => { state.exited = true; state.code = code; });
  return state;
}

// Headless Chromium as the page tests drive it.
export function launchBrowser(chromium, executablePath) {
  return chromium.launch({
    executablePath,
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
  });
}

// A phone-sized tab of its own, whose console is kept.
export async function openPhoneTab(browser) {
  const tab = await (await browser.newContext({ viewport: { width: 390, height: 844 } })).newPage();
  const console_ = { lines: [], errors: [] };
  tab.on('console', (message) => console_.lines.push(message.text()));
  tab.on('pageerror', (error) => console_.errors.push(String(error)));
  return { tab, console_ };
}
