// The site's server as the driver needs it beyond a static host: what pages
// post to /.driver/note (a fetch kept alive, which outlives a closing tab),
// a switch that drops every connection as a cut network does, and, for an
// engine that asks, a script put at the top of every HTML page and a blank
// page of the site's origin to prepare a tab on.
export const notePath = '/.driver/note';
export const blankPath = '/.driver/blank';

export function takeOverServer(server) {
  const serve = server.listeners('request')[0];
  server.removeAllListeners('request');
  const state = { offline: false, notes: [], pageStart: null };
  server.on('request', (request, response) => {
    if (state.offline) {
      request.socket.destroy();
      return;
    }
    const path = request.url.split(/[?#]/)[0];
    if (path === notePath) {
      let body = '';
      request.on('data', data => (body += data));
      request.on('end', () => {
        state.notes.push(body);
        response.writeHead(204).end();
      });
      return;
    }
    if (path === blankPath) {
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end('<!doctype html><title>blank</title>');
      return;
    }
    if (state.pageStart && (path.endsWith('/') || path.endsWith('.html'))) {
      const end = response.end.bind(response);
      response.end = body => {
        const text = body ? String(body) : '';
        return end(text.includes('<head>') ? text.replace('<head>', '<head>' + state.pageStart) : text);
      };
    }
    serve(request, response);
  });
  return state;
}
