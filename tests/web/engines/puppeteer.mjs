// Debian's Chromium (through the DevTools protocol) and Firefox ESR (through
// WebDriver BiDi), headless, driven by puppeteer-core; browser.mjs speaks to
// the tabs made here.
import puppeteer from 'puppeteer-core';

import { canvasPicture } from './canvas.mjs';

const launchOptions = {
  chromium: profile => ({
    executablePath: process.env.QUORBELLINAX_CHROMIUM || '/usr/bin/chromium',
    userDataDir: profile,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run',
      '--window-size=1280,720',
    ],
  }),
  firefox: profile => ({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: process.env.QUORBELLINAX_FIREFOX || '/usr/bin/firefox-esr',
    userDataDir: profile,
    args: ['--width=1280', '--height=720'],
  }),
};

function viewport(phone) {
  return phone
    ? { width: phone.width, height: phone.height, deviceScaleFactor: phone.ratio, isMobile: true, hasTouch: true }
    : { width: 1280, height: 720 };
}

class Tab {
  constructor(page, engine) {
    this.page = page;
    this.engine = engine;
    this.consoleLines = [];
    this.fingers = [];
    page.on('console', message => this.consoleLines.push(message.text()));
    page.on('pageerror', error => this.consoleLines.push(`page error: ${error.message}`));
  }

  async open(address, command) {
    await this.page.setViewport(viewport(command.phone));
    if (this.engine === 'chromium') this.session = await this.page.createCDPSession();
    if (command.init) await this.page.evaluateOnNewDocument(command.init);
    await this.page.goto(address, { waitUntil: 'load' });
  }

  picture() {
    return this.page.evaluate(canvasPicture);
  }

  // ' ' is the one name for the space bar that WebDriver BiDi knows too.
  key(key, down) {
    const name = key === 'Space' ? ' ' : key;
    return down ? this.page.keyboard.down(name) : this.page.keyboard.up(name);
  }

  async touchOp(command) {
    if (command.cancel) {
      if (!this.session) throw new Error(`${this.engine} here cancels no touch`);
      await this.sendTouch('touchCancel', []);
      this.fingers = [];
      return;
    }
    const before = this.fingerPoints();
    await this.touch(command.fingers);
    if (command.ms) {
      await new Promise(resolve => setTimeout(resolve, command.ms));
      await this.touch(before);
    }
  }

  sendTouch(type, touchPoints) {
    return this.session.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  // Firefox's fingers, one pointer of WebDriver BiDi's each (puppeteer's
  // touch handles), which the browser turns into touch events.
  async touchByPointers(next, lifted, find) {
    this.handles = this.handles || new Map();
    for (const finger of lifted) {
      await this.handles.get(finger.id).end();
      this.handles.delete(finger.id);
    }
    for (const point of next) {
      const before = find(this.fingers, point);
      if (!before) this.handles.set(point.id, await this.page.touchscreen.touchStart(point.x, point.y));
      else if (before.x !== point.x || before.y !== point.y) await this.handles.get(point.id).move(point.x, point.y);
    }
  }

  // Real touch events, as a touch screen sends them: the browser is told which
  // fingers went down, moved or were lifted, and makes the touch events itself.
  // A touchEnd that names fingers lifts only those; one that names none lifts all.
  async touch(points) {
    const next = points.map(point => ({ id: point[0], x: point[1], y: point[2] }));
    const find = (list, finger) => list.find(other => other.id === finger.id);
    const lifted = this.fingers.filter(finger => !find(next, finger));
    if (!this.session) {
      await this.touchByPointers(next, lifted, find);
      this.fingers = next;
      return;
    }
    const added = next.some(point => !find(this.fingers, point));
    const moved = next.some(point => {
      const before = find(this.fingers, point);
      return before && (before.x !== point.x || before.y !== point.y);
    });
    if (lifted.length) await this.sendTouch('touchEnd', next.length ? lifted : []);
    if (added) await this.sendTouch('touchStart', next);
    else if (moved) await this.sendTouch('touchMove', next);
    this.fingers = next;
  }

  fingerPoints() {
    return this.fingers.map(finger => [finger.id, finger.x, finger.y]);
  }

  rotate(phone) {
    return this.page.setViewport(viewport(phone));
  }

  offline(on) {
    return this.page.setOfflineMode(on);
  }

  evaluate(js) {
    return this.page.evaluate(js);
  }

  async click(selector, loads) {
    const loaded = loads ? this.page.waitForNavigation({ waitUntil: 'load' }) : null;
    await this.page.click(selector);
    await loaded;
  }

  screenshot(path) {
    return this.page.screenshot({ path });
  }

  reload() {
    this.consoleLines = [];
    return this.page.reload({ waitUntil: 'load' });
  }

  // Only Chromium reports them (through the DevTools protocol).
  metrics() {
    if (this.engine !== 'chromium') throw new Error(`${this.engine} reports no performance metrics here`);
    return this.page.metrics();
  }

  front() {
    return this.page.bringToFront();
  }

  // Closed as a player closes a tab, so the page's pagehide and unload run.
  closeAsPlayer() {
    return this.page.close({ runBeforeUnload: true });
  }

  close() {
    return this.page.close();
  }
}

export async function launch(engine, { profile }) {
  const browser = await puppeteer.launch({ headless: true, ...launchOptions[engine](profile) });
  let elsewhere = null;
  return {
    newTab: async () => new Tab(await browser.newPage(), engine),
    // Another site's tab in front: every tab of ours is hidden.
    showElsewhere: async () => {
      if (!elsewhere || elsewhere.isClosed()) elsewhere = await browser.newPage();
      await elsewhere.bringToFront();
    },
    close: () => browser.close(),
  };
}
