# shellcheck shell=bash
# shellcheck disable=SC2034 # SDL12_COMPAT_DIR is read by the scripts that source this
# Sourced by the scripts: SDL12_COMPAT_DIR is the folder of sdl12-compat, which
# Debian installs beside classic SDL 1.2; a program started with it first on
# LD_LIBRARY_PATH runs on sdl12-compat, otherwise on classic SDL 1.2.
SDL12_COMPAT_DIR=/usr/lib/$(gcc -print-multiarch)/sdl12-compat
