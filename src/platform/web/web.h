// The pieces of the browser stand-in. The browser build links the desktop's
// stand-in (keys and gamepads as pad buttons, GP2X_TVOUT as the TV output) and
// adds only what a web page needs: the picture goes onto the page's canvas, and
// the page's keys and gamepads arrive as the same SDL events a desktop gets.
#ifndef PLATFORM_WEB_WEB_H
#define PLATFORM_WEB_WEB_H

// Hands the keys and gamepad changes the page has seen since the last frame to
// the desktop's stand-in, to turn into pad buttons.
void queueBrowserInput();

#endif
