// QuietStderr: while alive, the process's standard error goes to /dev/null. Wrapped around SDL's device
// probing only: the system libraries behind it (ALSA, Wayland) print their failed probes straight to
// stderr, and the window reports the outcome itself in one line. Main thread only; nothing else writes
// to stderr while one is alive.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace dl::window {

class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace dl::window
