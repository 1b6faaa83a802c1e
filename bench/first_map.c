/* Starts a program and reports when its first top-level window is mapped, for tools/bench.
 *
 * Usage: first_map PROGRAM [ARGS...]   (DISPLAY must be set)
 *
 * Before starting the program it asks the X server for the creation of every child of the
 * root window (SubstructureNotify on the root), and asks each new one, as it is created,
 * for its own map (StructureNotify). With a window manager the program's window is
 * reparented into a frame before it is mapped; it still reports its own MapNotify, so the
 * figure is the same with or without one. Timed from just before fork() on the monotonic
 * clock; the X events arrive through a blocking read, so the figure is accurate to well
 * under a millisecond plus the X server's own delay.
 *
 * It prints "pid=<pid>" as soon as the program is started, and at the map a second line:
 *   map_ms=<exec to map> cpu_ms=<CPU time of the program so far, all threads>
 * The CPU figure is the kernel's nanosecond count for the whole process (its CPU-time
 * clock, which also holds threads that have already ended), read at the MapNotify.
 * Then it waits for the program to end and exits with its status. No map within 60 s:
 * prints "map_ms=none" and goes on waiting.
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(clockid_t clock) {
  struct timespec now;
  clock_gettime(clock, &now);
  return (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
}

static int IgnoreXErrors(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error; /* a window that went away before we could watch it */
  return 0;
}

/* True once a window created by the program has been mapped, or the time is up. */
static int WaitForFirstMap(Display* display, double deadlineMs) {
  const int fd = ConnectionNumber(display);
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
        const Window created = event.xcreatewindow.window;
        XSelectInput(display, created, StructureNotifyMask);
        /* It may have been mapped before our request reached the server. */
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, created, &attributes) && attributes.map_state != IsUnmapped) return 1;
      } else if (event.type == MapNotify && !event.xmap.override_redirect) {
        return 1;
      }
    }
    const double left = deadlineMs - NowMs(CLOCK_MONOTONIC);
    if (left <= 0) return 0;
    struct pollfd wait = {fd, POLLIN, 0};
    poll(&wait, 1, (int)left + 1);
  }
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: first_map PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "first_map: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreXErrors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const double startMs = NowMs(CLOCK_MONOTONIC);
  const pid_t pid = fork();
  if (pid < 0) {
    perror("first_map: fork");
    return 2;
  }
  if (pid == 0) {
    close(ConnectionNumber(display));
    execvp(argv[1], argv + 1);
    perror("first_map: exec");
    _exit(127);
  }
  printf("pid=%d\n", (int)pid);
  fflush(stdout);
  clockid_t cpuClock;
  const int haveCpuClock = clock_getcpuclockid(pid, &cpuClock) == 0;

  if (WaitForFirstMap(display, startMs + 60000.0)) {
    const double mapMs = NowMs(CLOCK_MONOTONIC) - startMs;
    const double cpuMs = haveCpuClock ? NowMs(cpuClock) : -1.0;
    printf("map_ms=%.3f cpu_ms=%.3f\n", mapMs, cpuMs);
  } else {
    printf("map_ms=none\n");
  }
  fflush(stdout);
  XCloseDisplay(display);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
