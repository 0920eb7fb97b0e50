// A static server for the browser build's folder on the loopback address, as
// a plain web host would publish it: precompressed copies where the browser
// takes them, and a count of the bytes sent.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.md': 'text/plain; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

async function exists(path) {
  try {
    return (await stat(path)).isFile();
  } catch {
    return false;
  }
}

// Serves `folders` (URL prefix -> folder) on 127.0.0.1, offering the
// `encodings` it has copies for, and answering a path in `delays` (path ->
// milliseconds) that much later, as a slow network would, and noting each
// request's path and arrival (Date.now()) in `requests` when given. Nothing is
// cached unless `cacheControl` says otherwise. Resolves to
// { url, bytesSent(), resetBytes(), close() }.
export async function serve(folders, { encodings = ['br', 'gzip'], delays = {}, requests,
                                       cacheControl = 'no-store' } = {}) {
  let bytes = 0;
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    requests?.push({ path, time_ms: Date.now() });
    if (delays[path]) await new Promise((resolve) => setTimeout(resolve, delays[path]));
    const prefix = Object.keys(folders).sort((a, b) => b.length - a.length)
      .find((p) => path.startsWith(p));
    if (prefix === undefined) {
      response.writeHead(404).end();
      return;
    }
    const root = folders[prefix];
    let file = normalize(join(root, path.slice(prefix.length)));
    if (!file.startsWith(normalize(root + sep)) && file !== normalize(root)) {
      response.writeHead(403).end();
      return;
    }
    if (file.endsWith(sep) || !extname(file)) file = join(file, 'index.html');
    if (!(await exists(file))) {
      response.writeHead(404).end();
      return;
    }
    const accepted = String(request.headers['accept-encoding'] || '');
    const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                      'Cache-Control': cacheControl, 'Vary': 'Accept-Encoding' };
    let body;
    if (encodings.includes('br') && /\bbr\b/.test(accepted) && (await exists(file + '.br'))) {
      body = await readFile(file + '.br');
      headers['Content-Encoding'] = 'br';
    } else if (encodings.includes('gzip') && /\bgzip\b/.test(accepted) && (await exists(file + '.gz'))) {
      body = await readFile(file + '.gz');
      headers['Content-Encoding'] = 'gzip';
    } else {
      body = await readFile(file);
    }
    headers['Content-Length'] = body.length;
    bytes += body.length;
    response.writeHead(200, headers).end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    bytesSent: () => bytes,
    resetBytes: () => { bytes = 0; },
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}
