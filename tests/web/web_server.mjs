// A static file server on 127.0.0.1 for the browser tests: serves one folder
// on a free port, and can pretend that some files are missing.
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize} from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.mo3': 'application/octet-stream',
};

// Starts serving `folder`; resolves to {url, close(), hide: Set of names}.
export async function serveFolder(folder) {
    const hide = new Set();
    const server = createServer(async (request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
        const path = normalize(join(folder, name));
        if (!path.startsWith(normalize(folder)) || hide.has(name)) {
            response.writeHead(404).end('not found');
            return;
        }
        try {
            const body = await readFile(path);
            response.writeHead(200, {'Content-Type': types[extname(name)] ?? 'application/octet-stream'});
            response.end(body);
        } catch {
            response.writeHead(404).end('not found');
        }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const {port} = server.address();
    return {url: `http://127.0.0.1:${port}/`, hide, close: () => new Promise((r) => server.close(r))};
}
