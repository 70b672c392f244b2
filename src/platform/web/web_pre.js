// The page's side of the browser stand-in, run before the game starts: SDL's
// drivers and the TV output from the address, the settings kept in the browser's IndexedDB,
// the canvas the picture goes to, and the keys, gamepads and touch controls
// queued for the game as SDL 1.2 key symbols and Linux gamepad numbers.

// The game's folder holds the font, and settings.dat as a link into the
// folder kept in IndexedDB: the game's save follows the link and replaces the
// file there, and only that folder is stored. IndexedDB names its store after
// that folder, so it carries the game's name: one web origin may serve many
// games, as web game stores do.
const gameFolder = '/game';
const keptFolder = '/quorbellinax';

// Storing copies the whole kept folder over the store: before the first read
// has filled it, that would store an empty folder and delete the player's
// settings.dat. Storing waits for the read; before the read began there is
// nothing to store.
let settingsRead = null;

function storeSettings() {
  return syncFolders(false).catch(error =>
    console.warn('The settings could not be kept in this browser:', error));
}

function keepSettings() {
  return settingsRead ? settingsRead.then(storeSettings) : Promise.resolve();
}
Module.keepSettings = keepSettings;

// Only a tab whose game saved stores the folder, once for each save: a tab
// opened before another one saved and quit holds the older file, and storing
// it when hidden or closed would put the older settings back over the last
// quit's. A save that could not be stored is tried again then.
let saveToStore = false;

function storeSave() {
  if (!saveToStore) return Promise.resolve();
  saveToStore = false;
  return settingsRead.then(() => syncFolders(false)).catch(error => {
    saveToStore = true;
    console.warn('The settings could not be kept in this browser:', error);
  });
}

// SDL 1.2 offers its dummy drivers only to a program that asks for them; in
// the browser they are the only ones it has.
function chooseDrivers() {
  ENV.SDL_VIDEODRIVER = 'dummy';
  ENV.SDL_AUDIODRIVER = 'dummy';
  if (new URLSearchParams(location.search).get('tv') === '1') ENV.GP2X_TVOUT = '1';
}

function syncFolders(populate) {
  return new Promise((resolve, reject) => {
    FS.syncfs(populate, error => (error ? reject(error) : resolve()));
  });
}

// Earlier builds kept the folder as /kept, a name any game may use. A
// settings.dat there is taken over once, when the game's own store has none
// and the file is one this game writes; the old store is left as it is, for
// it may be another game's.
const earlierKeptFolder = '/kept';
const ourSettingsFile = /^Volume=-?\d+\nStartScreenX=-?\d+\nStartScreenY=-?\d+\n$/;

function earlierStoreExists() {
  if (!indexedDB.databases) return Promise.resolve(false);
  return indexedDB.databases().then(
    list => list.some(database => database.name === earlierKeptFolder), () => false);
}

function readEarlierSettings() {
  FS.mkdir(earlierKeptFolder);
  FS.mount(IDBFS, {}, earlierKeptFolder);
  return syncFolders(true).then(() => {
    const earlier = earlierKeptFolder + '/settings.dat';
    if (!FS.analyzePath(earlier).exists) return;
    const text = FS.readFile(earlier, { encoding: 'utf8' });
    if (ourSettingsFile.test(text)) FS.writeFile(keptFolder + '/settings.dat', text);
  }).finally(() => {
    FS.unmount(earlierKeptFolder);
    FS.rmdir(earlierKeptFolder);
  });
}

function takeOverEarlierSettings() {
  if (FS.analyzePath(keptFolder + '/settings.dat').exists) return Promise.resolve();
  return earlierStoreExists().then(exists => exists && readEarlierSettings().then(storeSettings));
}

function prepareFolders() {
  if (!FS.analyzePath(gameFolder).exists) FS.mkdir(gameFolder);
  FS.mkdir(keptFolder);
  FS.mount(IDBFS, {}, keptFolder);
  FS.symlink(keptFolder + '/settings.dat', gameFolder + '/settings.dat');
  FS.chdir(gameFolder);
  addRunDependency('kept settings');
  settingsRead = syncFolders(true)
    .then(takeOverEarlierSettings)
    .catch(error => console.warn('The kept settings could not be read:', error))
    .then(() => removeRunDependency('kept settings'));
}
Module.preRun = [chooseDrivers, prepareFolders].concat(Module.preRun || []);

// The game starts as soon as the font and the kept settings are in place. Its
// main returns long after it was called, through the waits for animation
// frames, so it is called as an asynchronous function: the promise ends with
// the game. The game saves its settings when it quits, and the page stores
// them at once.
Module.onRuntimeInitialized = () => {
  ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }).then(status => {
    stopTakingInput();
    saveToStore = true;
    return storeSave().then(() => Module.onQuit && Module.onQuit(status));
  });
};
addEventListener('pagehide', storeSave);
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') storeSave();
});

// The picture. The game draws every frame, but puts its picture here only when
// it differs from the one shown (web_frame.cpp), so that a page whose picture
// stands still leaves the browser idle.
let canvasImage = null;
Module.showPicture = (rgba, width, height) => {
  const canvas = Module.canvas;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    canvasImage = null;
    if (Module.onPictureSize) Module.onPictureSize(width, height);
  }
  const context = canvas.getContext('2d');
  if (!canvasImage) canvasImage = context.createImageData(width, height);
  canvasImage.data.set(rgba);
  context.putImageData(canvasImage, 0, 0);
  // When the first picture came (the page waits for it to fetch its offline
  // copy) and, for the benchmark, how many have come since.
  if (Module.firstPictureMs === undefined) {
    Module.firstPictureMs = performance.now();
    if (Module.onFirstPicture) Module.onFirstPicture();
  }
  Module.picturesShown = (Module.picturesShown || 0) + 1;
};

// The next frame puts its picture on the canvas whatever it holds when the
// canvas is shown at another size, full screen or turned, brought back into
// view, or given a new 2D context after the browser let its old one go
// (Chrome may, to save a phone's memory, and the new one starts blank).
let pictureWanted = false;
Module.pictureWantedAgain = () => {
  const wanted = pictureWanted;
  pictureWanted = false;
  return wanted;
};

function wantPictureAgain() {
  pictureWanted = true;
}
addEventListener('resize', wantPictureAgain);
addEventListener('orientationchange', wantPictureAgain);
document.addEventListener('fullscreenchange', wantPictureAgain);
document.addEventListener('visibilitychange', wantPictureAgain);
Module.canvas.addEventListener('contextrestored', wantPictureAgain);

// Input, queued as [kind, code, value, pad]: 0 a key (SDL key symbol, 1 down
// or 0 up), 1 a gamepad button (number, 1 or 0), 2 the d-pad (SDL hat bits), 3
// the left stick (axis, position); pad is the joystick a gamepad change comes
// from: 0 the gamepads, 1 the page's touch controls. The queue holds whatever
// comes, however much, and the game takes all of it, in order, at its next
// frame: a change dropped or late could leave a direction held.
let inputQueue = [];
let nextInput = 0;
const gamepadsPad = 0;
const touchPad = 1;

Module.takeInput = () => {
  if (nextInput < inputQueue.length) return inputQueue[nextInput++];
  inputQueue = [];
  nextInput = 0;
  return undefined;
};

const namedKeys = {
  ArrowUp: 273, ArrowDown: 274, ArrowRight: 275, ArrowLeft: 276,
  Enter: 13, Escape: 27, Backspace: 8, Tab: 9,
};
const numpadEnter = 271;
const leftShift = 304;
const rightShift = 303;

// SDL 1.2 names a key by its symbol in lower case, as the keyboard's layout
// gives it; 0 for a key it would not report to the game.
function sdlKey(event) {
  if (event.key === 'Shift') return event.code === 'ShiftRight' ? rightShift : leftShift;
  if (event.key === 'Enter' && event.location === KeyboardEvent.DOM_KEY_LOCATION_NUMPAD) {
    return numpadEnter;
  }
  if (event.key in namedKeys) return namedKeys[event.key];
  if (event.key.length === 1) {
    const symbol = event.key.toLowerCase().charCodeAt(0);
    return symbol < 128 ? symbol : 0;
  }
  return 0;
}

// Each held key by its place on the keyboard, so that it is let go under the
// symbol it went down with.
const heldKeys = new Map();

// A pad's B that reaches the page as a key (Chrome on Android before the page
// has read the pads, or on a handheld whose controls are a keyboard) must not
// take the browser back out of the game.
const backKeys = ['GoBack', 'BrowserBack'];

function keyDown(event) {
  if (backKeys.includes(event.key)) event.preventDefault();
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  const key = sdlKey(event);
  if (!key) return;
  event.preventDefault();
  if (event.repeat || heldKeys.has(event.code)) return;
  heldKeys.set(event.code, key);
  inputQueue.push([0, key, 1]);
  if (Module.onKeyboardPlay) Module.onKeyboardPlay();
}

function keyUp(event) {
  if (backKeys.includes(event.key)) event.preventDefault();
  const key = heldKeys.get(event.code);
  if (key === undefined) return;
  heldKeys.delete(event.code);
  inputQueue.push([0, key, 0]);
}

// The buttons the game reads, as Linux numbers an Xbox-style pad: A, B, X,
// Y, the left shoulder, Back and Start.
const linuxButtons = [0, 1, 2, 3, 4, 6, 7];

// Where a pad has them, by the browser's numbers. A pad of 16 buttons or more
// has the browser's "standard" layout, whatever mapping the browser names:
// Chrome on Android names none for the built-in controls of Android
// handhelds, though it numbers them in the standard order, and Firefox on
// Linux names none for many pads. A smaller pad plays by the numbers it has,
// read as the desktop reads a pad's raw buttons. The first stick steers on
// every pad.
// Emscripten's JavaScript optimiser reads no destructuring: pairs are objects.
const standardLayout = {
  buttons: [0, 1, 2, 3, 4, 8, 9],
  // Up, right, down and left as SDL's hat bits.
  dpad: [{ button: 12, bit: 1 }, { button: 15, bit: 2 }, { button: 13, bit: 4 }, { button: 14, bit: 8 }],
};
const rawLayout = { buttons: linuxButtons, dpad: [] };
const standardButtons = 16;
const stickRange = 32767;

function layoutOf(pad) {
  return pad.mapping === 'standard' || pad.buttons.length >= standardButtons ? standardLayout : rawLayout;
}

const released = () => ({ buttons: linuxButtons.map(() => false), hat: 0, axes: [0, 0] });
let gamepadState = released();

// Every connected gamepad plays the pad; a button is down while any of them
// holds it.
function readGamepads() {
  const state = released();
  const pads = navigator.getGamepads ? navigator.getGamepads() : [];
  for (const pad of pads) {
    if (!pad) continue;
    const layout = layoutOf(pad);
    const pressed = index => pad.buttons[index] !== undefined && pad.buttons[index].pressed;
    layout.buttons.forEach((button, i) => {
      if (pressed(button)) state.buttons[i] = true;
    });
    for (const direction of layout.dpad) {
      if (pressed(direction.button)) state.hat |= direction.bit;
    }
    for (const axis of [0, 1]) {
      const position = Math.round((pad.axes[axis] || 0) * stickRange);
      if (Math.abs(position) > Math.abs(state.axes[axis])) state.axes[axis] = position;
    }
  }
  return state;
}

// Queues what changed between two states of one pad.
function queuePadChanges(pad, before, state) {
  linuxButtons.forEach((button, i) => {
    if (state.buttons[i] !== before.buttons[i]) {
      inputQueue.push([1, button, state.buttons[i] ? 1 : 0, pad]);
    }
  });
  if (state.hat !== before.hat) inputQueue.push([2, 0, state.hat, pad]);
  for (const axis of [0, 1]) {
    if (state.axes[axis] !== before.axes[axis]) inputQueue.push([3, axis, state.axes[axis], pad]);
  }
}

function queueGamepadChanges(state) {
  if (Module.onGamepadPlay && (state.hat || state.buttons.some(Boolean))) Module.onGamepadPlay();
  queuePadChanges(gamepadsPad, gamepadState, state);
  gamepadState = state;
}

// Not named pollGamepads: web_input.cpp's EM_JS of that name shares this scope.
function readGamepadsWhenFocused() {
  if (document.hasFocus()) queueGamepadChanges(readGamepads());
}
Module.pollGamepads = readGamepadsWhenFocused;

// Chrome on Android hands a pad's buttons to the page only once the page
// reads the pads; until then a handheld's B is the browser's Back and leaves
// the page. So the page reads them from its start, before the game runs, and
// whenever one is connected.
addEventListener('gamepadconnected', readGamepadsWhenFocused);
if (navigator.getGamepads) navigator.getGamepads();

// The page's touch controls play a pad of their own, with a standard
// gamepad's buttons, so that a finger and a key or gamepad on the same button
// each let go of it alone. The page says which are held: the standard
// layout's numbers of the buttons it holds, and the d-pad's hat bits.
let touchState = released();

function queueTouchChanges(state) {
  queuePadChanges(touchPad, touchState, state);
  touchState = state;
}

Module.holdTouchControls = (heldButtons, hat) => {
  const state = released();
  standardLayout.buttons.forEach((button, i) => {
    state.buttons[i] = heldButtons.includes(button);
  });
  state.hat = hat;
  queueTouchChanges(state);
};

// A page that loses the keyboard never hears the keys let go: let go of
// everything, as the player's hands have.
function releaseEverything() {
  for (const key of heldKeys.values()) inputQueue.push([0, key, 0]);
  heldKeys.clear();
  queueGamepadChanges(released());
  queueTouchChanges(released());
}

function releaseWhenHidden() {
  if (document.visibilityState === 'hidden') releaseEverything();
}

addEventListener('keydown', keyDown);
addEventListener('keyup', keyUp);
addEventListener('blur', releaseEverything);
document.addEventListener('visibilitychange', releaseWhenHidden);

// Once the game has quit, the keys are the page's own again: its buttons and
// links take Enter, Space and Tab.
function stopTakingInput() {
  removeEventListener('keydown', keyDown);
  removeEventListener('keyup', keyUp);
  removeEventListener('blur', releaseEverything);
  document.removeEventListener('visibilitychange', releaseWhenHidden);
  heldKeys.clear();
}
