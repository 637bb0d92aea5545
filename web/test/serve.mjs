// Serves the built page on 127.0.0.1 with the types browsers insist on (wasm above all), and each file's
// precompressed copy (FILE.br, FILE.gz, written by the build) to a browser that accepts that encoding;
// nothing else is reachable: paths are resolved inside the page folder only.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

// Best first.
const Encodings = [['br', '.br'], ['gzip', '.gz']];

function acceptedEncodings(request) {
  const header = String(request.headers['accept-encoding'] || '');
  const accepted = new Set(header.split(',').map((part) => part.split(';')[0].trim()));
  return Encodings.filter(([name]) => accepted.has(name));
}

async function readBest(file, request) {
  for (const [name, suffix] of acceptedEncodings(request)) {
    try {
      return { body: await readFile(file + suffix), encoding: name };
    } catch {
      // no copy in this encoding
    }
  }
  return { body: await readFile(file), encoding: null };
}

export function servePage(pageDir, port = 0) {
  const root = resolve(pageDir);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const { body, encoding } = await readBest(file, request);
      const headers = { 'Content-Type': Types[extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding' };
      if (encoding) headers['Content-Encoding'] = encoding;
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done) => {
    server.listen(port, '127.0.0.1', () => {
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => {
          server.close();
          server.closeAllConnections();
        },
      });
    });
  });
}
