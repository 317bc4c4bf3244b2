// Engine-internal glue for the platform services (not for game code).
// Functions injected into the static platform services (reachability, URL opener, local clock) belong to
// the engine that was current when they were set: when that engine is destroyed they are dropped, so a
// test's fake never leaks into the next test. The same system reaps the desktop opener's child processes.
#pragma once

namespace dl::platform_detail {

/// Makes sure the current engine (if any) will drop injected platform functions when it goes.
void TieInjectionsToCurrentEngine();
/// Remembers a child process to reap later without blocking.
void AdoptChild(int pid);
/// Reaps finished children now (non-blocking).
void ReapChildren();

}  // namespace dl::platform_detail
