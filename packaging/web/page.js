// The page around the game: the canvas at the largest whole-number scale that
// fits, the full-screen button, and a "Thanks for playing" once the game quits.
const stage = document.getElementById('stage');
const canvas = document.getElementById('screen');
const thanks = document.getElementById('thanks');

// Whole device pixels per game pixel, so that every game pixel is a sharp
// square on any screen.
function fitCanvas() {
  const ratio = window.devicePixelRatio || 1;
  const scale = Math.max(1, Math.floor(Math.min(
    (stage.clientWidth * ratio) / canvas.width, (stage.clientHeight * ratio) / canvas.height)));
  canvas.style.width = (canvas.width * scale) / ratio + 'px';
  canvas.style.height = (canvas.height * scale) / ratio + 'px';
}

// Browsers allow full screen only from the player's own click or key.
document.getElementById('full-screen').addEventListener('click', () => {
  if (stage.requestFullscreen) stage.requestFullscreen();
});
document.getElementById('again').addEventListener('click', () => location.reload());

addEventListener('resize', fitCanvas);
document.addEventListener('fullscreenchange', fitCanvas);
fitCanvas();

var Module = {
  canvas,
  onPictureSize: fitCanvas,
  print: text => console.log(text),
  printErr: text => console.warn(text),
  onQuit: () => {
    if (document.fullscreenElement) document.exitFullscreen();
    canvas.hidden = true;
    thanks.hidden = false;
    document.getElementById('again').focus();
  },
};
