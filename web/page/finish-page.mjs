// The files of the page besides what emscripten writes: its icons (drawn by make-icons.mjs), the web app
// manifest, the service worker with this build's id and file list, and a brotli and a gzip copy of every
// file worth compressing, which `make web-serve` hands to browsers that accept them.
// Usage: node finish-page.mjs PAGE_DIR
import { createHash } from 'node:crypto';
import { copyFileSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { makeIcons } from './make-icons.mjs';

const pageDir = process.argv[2];
if (!pageDir) {
  console.error('usage: node finish-page.mjs PAGE_DIR');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const Compressed = /\.(html|js|wasm|data|webmanifest|ico)$/;

for (const name of readdirSync(pageDir).filter((name) => /\.(br|gz)$/.test(name))) rmSync(join(pageDir, name));
for (const [name, bytes] of Object.entries(makeIcons())) writeFileSync(join(pageDir, name), bytes);
copyFileSync(join(here, 'manifest.webmanifest'), join(pageDir, 'manifest.webmanifest'));

// The build's id is the hash of everything the worker caches, so any change makes a new worker. The host's
// page-settings.json is not the build's: the page asks the network for it at each start.
const NotCached = new Set(['service-worker.js', 'page-settings.json']);
const files = readdirSync(pageDir).filter((name) => !NotCached.has(name)).sort();
const hash = createHash('sha256');
for (const name of files) hash.update(name).update(readFileSync(join(pageDir, name)));
const build = hash.digest('hex').slice(0, 16);
const cached = ['./', ...files];
writeFileSync(join(pageDir, 'service-worker.js'),
              readFileSync(join(here, 'service-worker.js'), 'utf8')
                .replace('@BUILD@', build).replace('@FILES@', JSON.stringify(cached)));

for (const name of readdirSync(pageDir).filter((name) => Compressed.test(name))) {
  const bytes = readFileSync(join(pageDir, name));
  writeFileSync(join(pageDir, name + '.br'), brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
  writeFileSync(join(pageDir, name + '.gz'), gzipSync(bytes, { level: 9 }));
}
console.log(`web: page build ${build}, ${files.length + 1} files, precompressed`);
