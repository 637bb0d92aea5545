// Serves the built page on 127.0.0.1 with the types browsers insist on (wasm above all), and each file's
// precompressed copy (FILE.br, FILE.gz, written by the build) to a browser that accepts that encoding;
// nothing else is reachable: paths are resolved inside the page folder only. Each answer carries an ETag, so
// that a browser asking whether a file changed (the service worker caching the build after the first load)
// gets a bodiless 304 rather than the file again. Tests may add files of their own (`extraFiles`, by name),
// as whoever hosts the page adds page-settings.json, and read how many bytes went out on the wire.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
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

// The tag names the bytes sent, so each encoding of a file has its own.
function entityTag(body) {
  return `"${createHash('sha256').update(body).digest('hex').slice(0, 24)}"`;
}

export function servePage(pageDir, { port = 0, extraFiles = {} } = {}) {
  const root = resolve(pageDir);
  const sockets = new Set();
  let bytesOfClosedSockets = 0;
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const extra = extraFiles[file.slice(root.length + 1)];
      const { body, encoding } = extra !== undefined ? { body: Buffer.from(extra), encoding: null }
                                                     : await readBest(file, request);
      const tag = entityTag(body);
      const headers = { 'Content-Type': Types[extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding', 'ETag': tag };
      if (encoding) headers['Content-Encoding'] = encoding;
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      bytesOfClosedSockets += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  return new Promise((done) => {
    server.listen(port, '127.0.0.1', () => {
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        // Everything sent so far, headers included: what a visitor's link carried from this server.
        bytesSent: () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, bytesOfClosedSockets),
        close: () => {
          server.close();
          server.closeAllConnections();
        },
      });
    });
  });
}
