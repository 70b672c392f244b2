# The Windows program: a window program (no console) whose entry is SDL's
# WinMain, which calls the game's main. Debian's SDL 1.2 leaves these out of
# sdl.pc, so they are named here; libmingw32 comes first, as it calls WinMain.
# Everything is linked in statically, so the program runs on its own, with
# only the font beside it.
target_link_libraries(quorbellinax PRIVATE mingw32 SDLmain)
target_link_options(quorbellinax PRIVATE -mwindows -static -static-libgcc -static-libstdc++)
# A static SDL needs the Windows libraries its .pc file lists for static links.
target_link_libraries(quorbellinax PRIVATE ${SDL_STATIC_LDFLAGS})
