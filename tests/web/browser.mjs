// A browser on the built site, driven by lines of JSON on standard input, one
// answer line each on standard output. The browser tests and the benchmark
// speak to it from Python, where the end-to-end tests' maze reading lives.
//
//   node tests/web/browser.mjs SITE_FOLDER [chromium | firefox | webkit]
//
// Chromium and Firefox ESR (Debian's) are driven by puppeteer-core,
// WebKitGTK by its WebDriver (engines/). One browser profile for the whole
// run: its tabs share the site's IndexedDB, as a player's tabs do.
//
//   {"op": "open", "query": "?tv=1"}      the page in a fresh tab, in front; also "path"
//                                         (a sub-folder), "phone" (a touch screen:
//                                         width, height, ratio) and "init" (a
//                                         script run before the page's own)
//   {"op": "picture"}                     the canvas: width, height, RGB in base64
//   {"op": "key", "key": "ArrowUp", "down": true}
//   {"op": "tap", "key": "ArrowUp", "ms": 70}
//   {"op": "touch", "fingers": [[id, x, y], ...]}   the fingers now on the screen
//   {"op": "touch", "fingers": [...], "ms": 70}      held that long, then as before
//   {"op": "touch", "cancel": true}                  every touch cancelled
//   {"op": "offline", "on": true}          the network cut, or back
//   {"op": "rotate", "phone": {...}}       the phone turned: its new size
//   {"op": "eval", "js": "..."}           an expression's value in the page
//   {"op": "click", "selector": "#again", "loads": true}   a click, and the page it loads
//   {"op": "console"}                     the page's console lines so far
//   {"op": "screenshot", "path": "x.png"} the whole page as a PNG file
//   {"op": "reload"}
//   {"op": "metrics"}                     Chromium's performance metrics of the tab
//                                         (TaskDuration, in seconds, among them)
//   {"op": "notes"}                       what the pages posted to /.driver/note so far (a fetch kept alive)
//   {"op": "close"}                       the browser closed, and this program ends
//
// Tabs: every operation takes a "tab", a name, and otherwise goes to the
// current tab (the one last opened or brought to the front). "open" with a
// new name opens a second tab beside the others, which the browser then
// hides as it hides any tab behind the front one; "open" with the name of an
// open tab (or none) replaces that tab.
//   {"op": "front", "tab": "first"}       the player clicks that tab: it shows, the others hide
//   {"op": "hide", "tab": "first"}        the player goes to another site's tab:
//                                         the page gets visibilitychange (hidden)
//   {"op": "closetab", "tab": "first"}    the player closes the tab: pagehide,
//                                         visibilitychange and unload; the tab
//                                         used before it comes to the front
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

import { serveSite } from '../../packaging/web/serve.mjs';
import { takeOverServer } from './engines/server.mjs';

const site = process.argv[2];
const engineName = process.argv[3] || 'chromium';
const engines = {
  chromium: () => import('./engines/puppeteer.mjs'),
  firefox: () => import('./engines/puppeteer.mjs'),
  webkit: () => import('./engines/webkit.mjs'),
};
if (!engines[engineName]) {
  console.error(`browser.mjs: no engine "${engineName}": chromium, firefox or webkit`);
  process.exit(2);
}

const { server, address } = await serveSite(site);
const siteServer = takeOverServer(server);
// A profile of its own, so the IndexedDB starts empty and lives as long as
// the browser: a reload keeps it, as a player's would.
const profile = mkdtempSync(join(tmpdir(), `quorbellinax-${engineName}-`));
const { launch } = await engines[engineName]();
const browser = await launch(engineName, { profile, site: siteServer });

// The open tabs by name, the current one last.
const tabs = new Map();
let current = null;

function tabNamed(command) {
  const name = command.tab || current;
  const tab = tabs.get(name);
  if (!tab) throw new Error(name ? `no tab named "${name}"` : 'no tab is open');
  return tab;
}

function makeCurrent(name) {
  const tab = tabs.get(name);
  tabs.delete(name);
  tabs.set(name, tab);
  current = name;
  return tab;
}

async function open(command) {
  const name = command.tab || current || 'main';
  if (tabs.has(name)) {
    await tabs.get(name).close();
    tabs.delete(name);
  }
  tabs.set(name, await browser.newTab());
  makeCurrent(name);
  await tabs.get(name).open(address + (command.path || '') + (command.query || ''), command);
  return {};
}

async function closeTab(command) {
  const tab = tabNamed(command);
  const name = [...tabs].find(entry => entry[1] === tab)[0];
  tabs.delete(name);
  await tab.closeAsPlayer();
  // The tab used before comes to the front, as a browser shows it.
  current = [...tabs.keys()].pop() || null;
  if (current) await tabs.get(current).front();
  return {};
}

const operations = {
  open,
  front: async command => {
    const tab = tabNamed(command);
    makeCurrent([...tabs].find(entry => entry[1] === tab)[0]);
    await tab.front();
    return {};
  },
  hide: async command => {
    tabNamed(command);
    await browser.showElsewhere();
    return {};
  },
  closetab: closeTab,
  notes: async () => ({ notes: siteServer.notes }),
  picture: command => tabNamed(command).picture(),
  key: async command => {
    await tabNamed(command).key(command.key, command.down);
    return {};
  },
  tap: async command => {
    const tab = tabNamed(command);
    await tab.key(command.key, true);
    await new Promise(resolve => setTimeout(resolve, command.ms));
    await tab.key(command.key, false);
    return {};
  },
  touch: async command => {
    await tabNamed(command).touchOp(command);
    return {};
  },
  rotate: async command => {
    await tabNamed(command).rotate(command.phone);
    return {};
  },
  offline: async command => {
    await tabNamed(command).offline(command.on);
    return {};
  },
  eval: async command => ({ value: await tabNamed(command).evaluate(command.js) }),
  click: async command => {
    await tabNamed(command).click(command.selector, command.loads);
    return {};
  },
  console: async command => ({ lines: await tabNamed(command).consoleLines }),
  screenshot: async command => {
    await tabNamed(command).screenshot(command.path);
    return {};
  },
  metrics: async command => ({ metrics: await tabNamed(command).metrics() }),
  reload: async command => {
    await tabNamed(command).reload();
    return {};
  },
};

async function closeAll() {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

const lines = createInterface({ input: process.stdin });
for await (const line of lines) {
  const command = JSON.parse(line);
  if (command.op === 'close') break;
  let answer;
  try {
    if (!operations[command.op]) throw new Error(`no operation "${command.op}"`);
    answer = await operations[command.op](command);
  } catch (error) {
    answer = { error: String(error) };
  }
  process.stdout.write(JSON.stringify(answer) + '\n');
}
await closeAll();
