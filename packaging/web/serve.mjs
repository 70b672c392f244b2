// Serves the built site on localhost, as any static web host would, and
// prints its address. Used by `packaging/web/build.sh serve` and the browser tests.
//
//   node packaging/web/serve.mjs FOLDER [PORT]     (port 0: any free one)
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// Resolves to the server and its address once it listens.
export function serveSite(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(request.url.split(/[?#]/)[0]);
    } catch {
      response.writeHead(400).end();
      return;
    }
    let file = normalize(join(root, path));
    // Nothing outside the site's folder.
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    if (path.endsWith('/')) file = join(file, 'index.html');
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      const { address: host, port: bound } = server.address();
      done({ server, address: `http://${host}:${bound}/` });
    });
  });
}

// The port as typed: a whole number from 0 to 65535, or nothing for 8000.
function portFrom(text) {
  if (text === undefined) return 8000;
  if (!/^\d+$/.test(text) || Number(text) > 65535) {
    throw new Error(`"${text}" is not a port: give a number from 0 to 65535`);
  }
  return Number(text);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  try {
    const port = portFrom(process.argv[3]);
    const { address } = await serveSite(process.argv[2], port).catch(error => {
      if (error.code === 'EADDRINUSE') throw new Error(`port ${port} is taken: give another one`);
      throw error;
    });
    console.log(`The game is served at ${address} (Ctrl+C stops it)`);
  } catch (error) {
    console.error(`serve.mjs: ${error.message}`);
    process.exit(2);
  }
}
