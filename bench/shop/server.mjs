// A static server for the benchmarks on a fixed loopback origin: browser profiles keep their
// IndexedDB per origin, so a profile built once is found again by later benchmarks.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';

export const benchPort = Number(process.env.BENCH_PORT ?? 4178);
export const benchOrigin = `http://127.0.0.1:${benchPort}`;
export const frontendDist = resolve(import.meta.dirname, '../../frontend/dist');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.json': 'application/json',
};

/**
 * Serves "/blank" (an empty page of the origin), "/bench/…" from `benchDir` when given,
 * and everything else from `appDir` (the built front end unless told otherwise).
 */
export async function serveBench({ benchDir, appDir = frontendDist, port = benchPort } = {}) {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent((req.url ?? '/').split(/[?#]/)[0]);
    if (path === '/blank') {
      res.writeHead(200, { 'content-type': types['.html'] });
      res.end('<!doctype html><meta charset="utf-8"><title>bench</title>');
      return;
    }
    let root = appDir;
    let rel = path === '/' ? 'index.html' : path;
    if (benchDir && path.startsWith('/bench/')) {
      root = benchDir;
      rel = path.slice('/bench/'.length);
    }
    const file = join(root, normalize(rel).replace(/^([/\\])+/, ''));
    try {
      if (!file.startsWith(root)) throw new Error('outside');
      const body = await readFile(file);
      res.writeHead(200, {
        'content-type': types[extname(file)] ?? 'application/octet-stream',
      });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', done);
  });
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise((done) => server.close(() => done())),
  };
}
