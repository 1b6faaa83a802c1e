// Preloaded into the real program by the crash test (LD_PRELOAD): counts the flushes of
// Hscore.DAT and kills the program with SIGKILL as flush number MOGPON_KILL_AT_FLUSH
// returns, the moment a power cut or a kill hurts most. The program itself has no such
// switch; without this library it runs as always.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

static int flushes;

static int IsScoreFile(int fd) {
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length < 0) return 0;
  path[length] = '\0';
  const char* name = strrchr(path, '/');
  return strcasecmp(name ? name + 1 : path, "Hscore.DAT") == 0;
}

static int Flushed(int fd, int result) {
  const char* killAt = getenv("MOGPON_KILL_AT_FLUSH");
  if (result == 0 && killAt && IsScoreFile(fd) && ++flushes == atoi(killAt)) kill(getpid(), SIGKILL);
  return result;
}

int fdatasync(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  return Flushed(fd, real(fd));
}

int fsync(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  return Flushed(fd, real(fd));
}
