// A headless Chromium (Debian's) on the built site, driven by lines of JSON on
// standard input, one answer line each on standard output. The browser tests
// and the benchmark speak to it from Python, where the end-to-end tests' maze
// reading lives.
//
//   node tests/web/browser.mjs SITE_FOLDER
//   {"op": "open", "query": "?tv=1"}      a fresh tab on the page; also "path"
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
//   {"op": "reload"}, {"op": "close"}
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import puppeteer from 'puppeteer-core';

import { serveSite } from '../../packaging/web/serve.mjs';

const chromium = process.env.QUORBELLINAX_CHROMIUM || '/usr/bin/chromium';

const { server, address } = await serveSite(process.argv[2]);
// A profile of its own, so the IndexedDB starts empty and lives as long as
// the browser: a reload keeps it, as a player's would.
const profile = mkdtempSync(join(tmpdir(), 'quorbellinax-chromium-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: [
    '--no-sandbox', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run',
    '--window-size=1280,720',
  ],
});

let page = null;
let touchInput = null;
let fingers = [];
let consoleLines = [];

function viewport(phone) {
  return phone
    ? { width: phone.width, height: phone.height, deviceScaleFactor: phone.ratio, isMobile: true, hasTouch: true }
    : { width: 1280, height: 720 };
}

async function open(command) {
  if (page) await page.close();
  consoleLines = [];
  fingers = [];
  page = await browser.newPage();
  await page.setViewport(viewport(command.phone));
  touchInput = await page.createCDPSession();
  if (command.init) await page.evaluateOnNewDocument(command.init);
  page.on('console', message => consoleLines.push(message.text()));
  page.on('pageerror', error => consoleLines.push(`page error: ${error.message}`));
  await page.goto(address + (command.path || '') + (command.query || ''), { waitUntil: 'load' });
  return {};
}

// Real touch events, as a touch screen sends them: the browser is told which
// fingers went down, moved or were lifted, and makes the touch events itself.
// A touchEnd that names fingers lifts only those; one that names none lifts all.
async function touch(points) {
  const next = points.map(point => ({ id: point[0], x: point[1], y: point[2] }));
  const find = (list, finger) => list.find(other => other.id === finger.id);
  const lifted = fingers.filter(finger => !find(next, finger));
  const added = next.some(point => !find(fingers, point));
  const moved = next.some(point => {
    const before = find(fingers, point);
    return before && (before.x !== point.x || before.y !== point.y);
  });
  const send = (type, touchPoints) => touchInput.send('Input.dispatchTouchEvent', { type, touchPoints });
  if (lifted.length) await send('touchEnd', next.length ? lifted : []);
  if (added) await send('touchStart', next);
  else if (moved) await send('touchMove', next);
  fingers = next;
}

function fingerPoints() {
  return fingers.map(finger => [finger.id, finger.x, finger.y]);
}

// The game's picture as the canvas holds it, one canvas pixel per game pixel.
function canvasPicture() {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const { width, height } = canvas;
    const rgba = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    const rgb = new Uint8Array(width * height * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rgb[j] = rgba[i];
      rgb[j + 1] = rgba[i + 1];
      rgb[j + 2] = rgba[i + 2];
    }
    let text = '';
    for (let i = 0; i < rgb.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    }
    return { width, height, rgb: btoa(text) };
  });
}

const operations = {
  open: command => open(command),
  picture: () => canvasPicture(),
  key: async command => {
    await (command.down ? page.keyboard.down(command.key) : page.keyboard.up(command.key));
    return {};
  },
  tap: async command => {
    await page.keyboard.down(command.key);
    await new Promise(resolve => setTimeout(resolve, command.ms));
    await page.keyboard.up(command.key);
    return {};
  },
  touch: async command => {
    if (command.cancel) {
      await touchInput.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
      fingers = [];
      return {};
    }
    const before = fingerPoints();
    await touch(command.fingers);
    if (command.ms) {
      await new Promise(resolve => setTimeout(resolve, command.ms));
      await touch(before);
    }
    return {};
  },
  rotate: async command => {
    await page.setViewport(viewport(command.phone));
    return {};
  },
  offline: async command => {
    await page.setOfflineMode(command.on);
    return {};
  },
  eval: async command => ({ value: await page.evaluate(command.js) }),
  click: async command => {
    const loaded = command.loads ? page.waitForNavigation({ waitUntil: 'load' }) : null;
    await page.click(command.selector);
    await loaded;
    return {};
  },
  console: async () => ({ lines: consoleLines }),
  screenshot: async command => {
    await page.screenshot({ path: command.path });
    return {};
  },
  reload: async () => {
    consoleLines = [];
    await page.reload({ waitUntil: 'load' });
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
    answer = await operations[command.op](command);
  } catch (error) {
    answer = { error: String(error) };
  }
  process.stdout.write(JSON.stringify(answer) + '\n');
}
await closeAll();
