// Where our own drawing's names live. The game's own-drawing build uses the
// libraries' plain names; the test that sets ours against SDL_ttf and SDL_gfx
// links both, so it compiles ours inside a namespace of its own.
#ifndef DRAWING_NAMES_H
#define DRAWING_NAMES_H

#ifdef QUORBELLINAX_DRAWING_NAMESPACE
#define DRAWING_NAMES_BEGIN namespace QUORBELLINAX_DRAWING_NAMESPACE {
#define DRAWING_NAMES_END }
#else
#define DRAWING_NAMES_BEGIN
#define DRAWING_NAMES_END
#endif

#endif
