// What the GP2X's C library (glibc 2.3.6) and kernel (Linux 2.4) lack,
// poisoned: the GP2X build includes this before each of its sources, so
// that a change that uses one of these names fails to compile there, even
// where the build stands in with a far newer C library.
//
// The C library's headers that declare some of these names come first, so that
// their own declarations pass. A header that declares nothing the GP2X has
// (sys/eventfd.h, sys/inotify.h, sys/random.h, sys/epoll.h) fails as soon as it
// is included.
#ifndef PLATFORM_GP2X_GP2X_LIBC_H
#define PLATFORM_GP2X_GP2X_LIBC_H

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

// Flags, which the C library defines as macros: poisoning a macro that is still
// defined only warns, so they go first.
#undef O_CLOEXEC
#undef O_PATH
#undef O_TMPFILE
#undef F_DUPFD_CLOEXEC
#undef AT_FDCWD
#undef AT_SYMLINK_NOFOLLOW
#undef AT_SYMLINK_FOLLOW
#undef AT_REMOVEDIR
#undef AT_EACCESS
#undef AT_EMPTY_PATH
#undef SOCK_CLOEXEC
#undef SOCK_NONBLOCK
#undef MFD_CLOEXEC

// Close-on-exec and non-blocking at creation (Linux 2.6.23 and later, glibc 2.7
// and later): set FD_CLOEXEC with fcntl once the descriptor is open instead.
#pragma GCC poison O_CLOEXEC F_DUPFD_CLOEXEC SOCK_CLOEXEC SOCK_NONBLOCK MFD_CLOEXEC
#pragma GCC poison pipe2 dup3 accept4 mkostemp mkostemps epoll_create1 inotify_init1

// The *at() calls and their flags (Linux 2.6.16, glibc 2.4 and later).
#pragma GCC poison AT_FDCWD AT_SYMLINK_NOFOLLOW AT_SYMLINK_FOLLOW AT_REMOVEDIR AT_EACCESS
#pragma GCC poison AT_EMPTY_PATH O_PATH O_TMPFILE
#pragma GCC poison openat openat64 fstatat fstatat64 unlinkat renameat renameat2 mkdirat
#pragma GCC poison mknodat mkfifoat readlinkat symlinkat linkat fchmodat fchownat faccessat
#pragma GCC poison futimesat utimensat futimens fdopendir execveat name_to_handle_at
#pragma GCC poison open_by_handle_at statx

// Descriptors for events, signals, timers, file changes and memory, and epoll
// (Linux 2.6 and later).
#pragma GCC poison eventfd eventfd_read eventfd_write signalfd timerfd_create timerfd_settime
#pragma GCC poison timerfd_gettime inotify_init inotify_add_watch inotify_rm_watch
#pragma GCC poison epoll_create epoll_ctl epoll_wait epoll_pwait memfd_create

// Files and polling added later (glibc 2.4 to 2.27).
#pragma GCC poison ppoll splice tee vmsplice sync_file_range fallocate fallocate64 syncfs
#pragma GCC poison copy_file_range preadv pwritev

// Random bytes and newer string and memory helpers (glibc 2.16 and later).
#pragma GCC poison getrandom getentropy secure_getenv reallocarray explicit_bzero strlcpy
#pragma GCC poison strlcat timespec_get aligned_alloc

#endif
