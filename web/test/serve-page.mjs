// `make web-serve`: serves the built page on 127.0.0.1 until stopped.
import { servePage } from './serve.mjs';

const [pageDir, port] = process.argv.slice(2);
const server = await servePage(pageDir, { port: Number(port || 8080) });
console.log(`Handhold is served at ${server.url} (Ctrl+C stops it)`);
