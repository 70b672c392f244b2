// The page around the game: the canvas at the largest whole-number scale that
// fits, the touch controls, the full-screen buttons, the offline copy, and a
// "Thanks for playing" once the game quits.
const stage = document.getElementById('stage');
const canvas = document.getElementById('screen');
const thanks = document.getElementById('thanks');
const touchDpad = document.getElementById('dpad');

// Whole device pixels per game pixel, so that every game pixel is a sharp
// square on any screen.
function fitCanvas() {
  const ratio = window.devicePixelRatio || 1;
  const scale = Math.max(1, Math.floor(Math.min(
    (stage.clientWidth * ratio) / canvas.width, (stage.clientHeight * ratio) / canvas.height)));
  canvas.style.width = (canvas.width * scale) / ratio + 'px';
  canvas.style.height = (canvas.height * scale) / ratio + 'px';
}

// Browsers allow full screen only from the player's own click or key. With
// the touch controls shown, the whole page goes full screen, controls and all.
function goFullScreen() {
  const shown = document.body.classList.contains('touch') ? document.documentElement : stage;
  if (shown.requestFullscreen) shown.requestFullscreen().catch(() => {});
}
for (const button of document.querySelectorAll('.full-screen')) {
  button.addEventListener('click', goFullScreen);
}
document.getElementById('again').addEventListener('click', () => location.reload());

addEventListener('resize', fitCanvas);
addEventListener('orientationchange', fitCanvas);
document.addEventListener('fullscreenchange', fitCanvas);

// -- the touch controls --

let playing = true;

// Shown on a touch screen (a coarse pointer, or the first touch), hidden as
// soon as a key or a gamepad plays.
function showTouchControls(shown) {
  if (document.body.classList.contains('touch') === shown) return;
  if (!shown) holdFromFingers([]);
  document.body.classList.toggle('touch', shown);
  fitCanvas();
}

// Up, right, down and left as the d-pad's hat bits. A finger on the d-pad
// holds the one direction it is nearest, so that a thumb slid from one arm to
// the next turns without lifting; near the middle it holds none.
function directionAt(x, y) {
  const box = touchDpad.getBoundingClientRect();
  const dx = x - (box.left + box.width / 2);
  const dy = y - (box.top + box.height / 2);
  if (Math.hypot(dx, dy) < box.width * 0.12) return 0;
  if (Math.abs(dx) > Math.abs(dy)) return dx > 0 ? 2 : 8;
  return dy > 0 ? 4 : 1;
}

function onDpad(x, y) {
  const box = touchDpad.getBoundingClientRect();
  return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

// The pad's buttons (their standard gamepad numbers) and d-pad held by the
// fingers now on the screen: a control is held exactly while a finger is on it.
function holdFromFingers(touches) {
  const buttons = [];
  let hat = 0;
  for (const touch of touches) {
    if (onDpad(touch.clientX, touch.clientY)) {
      hat |= directionAt(touch.clientX, touch.clientY);
      continue;
    }
    const under = document.elementFromPoint(touch.clientX, touch.clientY);
    const button = under && under.closest('[data-button]');
    if (button) buttons.push(Number(button.dataset.button));
  }
  for (const arm of touchDpad.querySelectorAll('[data-direction]')) {
    arm.classList.toggle('held', (hat & Number(arm.dataset.direction)) !== 0);
  }
  for (const button of document.querySelectorAll('[data-button]')) {
    button.classList.toggle('held', buttons.includes(Number(button.dataset.button)));
  }
  if (window.Module && Module.holdTouchControls) Module.holdTouchControls(buttons, hat);
}

// Every change of the fingers, a lift or a cancelled touch included, sets
// what is held from the fingers that remain. The page keeps touches on the
// controls and the picture to itself: no scrolling, zooming, selecting or
// long-press menu while playing.
function onTouch(event) {
  if (!playing) return;
  showTouchControls(true);
  holdFromFingers(event.touches);
  const onGame = event.target.closest && event.target.closest('#dpad, [data-button], #screen');
  if (onGame && event.cancelable) event.preventDefault();
}
for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
  document.addEventListener(type, onTouch, { passive: false });
}
document.addEventListener('contextmenu', event => {
  if (playing && document.body.classList.contains('touch')) event.preventDefault();
});

showTouchControls(matchMedia('(pointer: coarse)').matches);
fitCanvas();

// The offline copy: every file of the site, kept by the service worker. It
// is fetched once the game shows its first picture, so that it never slows
// the game's own loading.
function keepForOffline() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('service-worker.js').catch(error =>
    console.warn('The game could not be kept for playing offline:', error));
}

var Module = {
  canvas,
  onPictureSize: fitCanvas,
  onFirstPicture: keepForOffline,
  onKeyboardPlay: () => showTouchControls(false),
  onGamepadPlay: () => showTouchControls(false),
  print: text => console.log(text),
  printErr: text => console.warn(text),
  onQuit: () => {
    if (document.fullscreenElement) document.exitFullscreen();
    showTouchControls(false);
    playing = false;
    canvas.hidden = true;
    thanks.hidden = false;
    document.getElementById('again').focus();
  },
};
