// WebKitGTK (Debian's webkit2gtk-driver: WebKitWebDriver, with the
// MiniBrowser of libwebkit2gtk-4.1-0), driven through classic W3C WebDriver
// over HTTP, in an Xvfb of its own since MiniBrowser has no headless mode;
// browser.mjs speaks to the tabs made here.
//
// Classic WebDriver has no console, no script run before the page's own and
// no network switch, so the site's server does those (server.mjs): it puts a
// small script at the top of every HTML page (the console's lines kept for
// the "console" operation, then the tab's "init" script, kept in the tab's
// sessionStorage), and while "offline" it drops every connection. Each
// tab is a window of its own: a window minimized is hidden, as a tab behind
// another is (MiniBrowser leaves a tab it opens in the background, unshown).
import { spawn } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';

import { canvasPicture } from './canvas.mjs';
import { blankPath } from './server.mjs';

const miniBrowser = process.env.QUORBELLINAX_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// The window's size for a 1280x720 page: MiniBrowser's toolbar takes the rest.
const windowSize = { width: 1280, height: 758 };

// WebDriver's key values for the key names the tests use (puppeteer's).
const keyValues = {
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  Enter: '\uE007', Escape: '\uE00C', Tab: '\uE004', Space: ' ', ShiftLeft: '\uE008',
  Backspace: '\uE003', F11: '\uE03B',
};
function keyValue(name) {
  if (keyValues[name]) return keyValues[name];
  if (/^Key[A-Z]$/.test(name)) return name.slice(3).toLowerCase();
  if (/^Digit[0-9]$/.test(name)) return name.slice(5);
  if ([...name].length === 1) return name;
  throw new Error(`no WebDriver key for "${name}"`);
}

const pageStart = `<script>(() => {
  const lines = window.driverConsole = [];
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    const write = console[level];
    console[level] = function (...words) { lines.push(words.map(String).join(' ')); return write.apply(this, words); };
  }
  addEventListener('error', event => lines.push('page error: ' + event.message));
  const init = sessionStorage.getItem('driver init');
  if (init) (0, eval)(init);
})();</script>`;

// An expression's value, awaited, as JSON gives it (undefined and what JSON
// cannot hold give null, as puppeteer's evaluate gives nothing).
const evaluateScript = `const done = arguments[arguments.length - 1];
Promise.resolve().then(() => (0, eval)(arguments[0])).then(value => {
  let json = null;
  try { json = value === undefined ? null : JSON.parse(JSON.stringify(value)); } catch (error) {}
  done({ value: json });
}, error => done({ error: String(error) }));`;

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer().once('error', fail).listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

// An X server of its own; its display number is written on the descriptor it is given.
function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  return new Promise((done, fail) => {
    let text = '';
    xvfb.once('error', fail);
    xvfb.once('exit', code => fail(new Error(`Xvfb ended (${code})`)));
    xvfb.stdio[3].on('data', data => {
      text += data;
      if (text.includes('\n')) done({ xvfb, display: ':' + text.trim() });
    });
  });
}

class Driver {
  constructor(address) {
    this.address = address;
    this.session = null;
    this.window = null;
  }

  async call(method, path, body) {
    const url = this.address + (this.session ? `/session/${this.session}` : '') + path;
    const response = await fetch(url, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (answer.value && answer.value.error) {
      throw new Error(`WebDriver ${method} ${path}: ${answer.value.error}: ${answer.value.message}`);
    }
    return answer.value;
  }

  // Every command goes to the current window: the tab's, chosen first.
  async use(handle) {
    if (this.window === handle) return;
    await this.call('POST', '/window', { handle });
    this.window = handle;
  }
}

class Tab {
  constructor(driver, handle, windows) {
    this.driver = driver;
    this.handle = handle;
    this.windows = windows;
  }

  async call(method, path, body) {
    await this.driver.use(this.handle);
    return this.driver.call(method, path, body);
  }

  get consoleLines() {
    return this.evaluate('window.driverConsole || []');
  }

  async open(address, command) {
    if (command.phone) throw new Error('WebKitGTK here emulates no phone');
    await this.front();
    const start = new URL(blankPath, address).href;
    await this.call('POST', '/url', { url: start });
    await this.call('POST', '/execute/sync', {
      script: command.init ? "sessionStorage.setItem('driver init', arguments[0])" : "sessionStorage.removeItem('driver init')",
      args: [command.init || ''],
    });
    await this.call('POST', '/url', { url: address });
  }

  picture() {
    return this.call('POST', '/execute/sync', { script: 'return ' + canvasPicture, args: [] });
  }

  key(name, down) {
    const action = { type: down ? 'keyDown' : 'keyUp', value: keyValue(name) };
    return this.call('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: [action] }] });
  }

  async touchOp() {
    throw new Error('WebKitGTK here sends no touch events');
  }

  async rotate() {
    throw new Error('WebKitGTK here emulates no phone');
  }

  async offline(on) {
    this.windows.network.offline = on;
  }

  async evaluate(js) {
    const answer = await this.call('POST', '/execute/async', { script: evaluateScript, args: [js] });
    if (answer.error) throw new Error(answer.error);
    return answer.value;
  }

  async click(selector, loads) {
    const found = await this.call('POST', '/element', { using: 'css selector', value: selector });
    if (loads) await this.evaluate('window.driverBeforeClick = true');
    await this.call('POST', `/element/${Object.values(found)[0]}/click`, {});
    if (!loads) return;
    for (let tries = 0; tries < 300; tries++) {
      const loaded = await this.evaluate("!window.driverBeforeClick && document.readyState === 'complete'").catch(() => false);
      if (loaded) return;
      await sleep(50);
    }
    throw new Error('the click loaded no page');
  }

  async screenshot(path) {
    await writeFile(path, Buffer.from(await this.call('GET', '/screenshot'), 'base64'));
  }

  reload() {
    return this.call('POST', '/refresh', {});
  }

  // Shown, and every other window of the browser minimized, as the tabs
  // behind the front one are hidden.
  async front() {
    for (const other of [...this.windows.open, this.windows.elsewhere]) {
      if (other && other !== this.handle) {
        await this.driver.use(other);
        await this.driver.call('POST', '/window/minimize', {});
      }
    }
    // A window restored just after another was minimized may stay unshown
    // (there is no window manager): asked again until its page is visible.
    for (let tries = 0; tries < 40; tries++) {
      await this.call('POST', '/window/rect', windowSize);
      const shown = await this.call('POST', '/execute/sync', { script: 'return document.visibilityState', args: [] });
      if (shown === 'visible') return;
      await sleep(50);
    }
    throw new Error('the window never showed');
  }

  async closeAsPlayer() {
    // The session ends with its last window: another site's keeps it.
    if (this.windows.open.length === 1) await this.windows.showElsewhere();
    await this.call('DELETE', '/window');
    this.driver.window = null;
    this.windows.open.splice(this.windows.open.indexOf(this.handle), 1);
    // WebDriver opens a window only from a window that is still there.
    await this.driver.use(this.windows.open[0] || this.windows.elsewhere);
  }

  close() {
    return this.closeAsPlayer();
  }
}

export async function launch(engine, { site }) {
  site.pageStart = pageStart;
  const { xvfb, display } = await startXvfb();
  const port = await freePort();
  const webDriver = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: { ...process.env, DISPLAY: display },
    stdio: 'ignore',
  });
  const driver = new Driver(`http://127.0.0.1:${port}`);
  for (let tries = 0; ; tries++) {
    const ready = await driver.call('GET', '/status').then(status => status.ready, () => false);
    if (ready) break;
    if (tries > 100) throw new Error('WebKitWebDriver never answered');
    await sleep(50);
  }
  const session = await driver.call('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } } },
  });
  driver.session = session.sessionId;
  let unused = await driver.call('GET', '/window');
  driver.window = unused;

  // The windows of our tabs, and one of another site's, shown when ours are hidden.
  const windows = {
    open: [],
    elsewhere: null,
    network: site,
    showElsewhere: async () => {
      if (!windows.elsewhere) windows.elsewhere = (await driver.call('POST', '/window/new', { type: 'window' })).handle;
      for (const handle of windows.open) {
        await driver.use(handle);
        await driver.call('POST', '/window/minimize', {});
      }
      await driver.use(windows.elsewhere);
      await driver.call('POST', '/window/rect', windowSize);
    },
  };
  return {
    newTab: async () => {
      // The session's first window serves the first tab.
      const handle = unused || (await driver.call('POST', '/window/new', { type: 'window' })).handle;
      unused = null;
      windows.open.push(handle);
      return new Tab(driver, handle, windows);
    },
    showElsewhere: windows.showElsewhere,
    close: async () => {
      await driver.call('DELETE', '').catch(() => {});
      webDriver.kill();
      xvfb.kill();
    },
  };
}
