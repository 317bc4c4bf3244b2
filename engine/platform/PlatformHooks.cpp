/*
 * Ties the static platform services to the life of an engine and collects finished child
 * processes. Injected functions are dropped when the engine's PlatformSystem is destroyed. Child
 * pids wait in one static list, polled at frame end and once more at teardown.
 */
#include "engine/platform/PlatformHooks.h"

#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/LocalClock.h"
#include "engine/scene/Engine.h"

namespace dl::platform_detail {

namespace {

std::vector<int>& Children() {
  static std::vector<int> pids;
  return pids;
}

class PlatformSystem final : public EngineSystem {
 public:
  ~PlatformSystem() override {
    // Engine teardown: never create systems from here, only drop state.
    Application::ResetInjected();
    LocalClock::ResetProvider();
    ReapChildren();
  }
  void OnFrameEnd() override {
    if (!Children().empty()) ReapChildren();
  }
};

}  // namespace

void TieInjectionsToCurrentEngine() {
  if (Engine* e = Engine::TryCurrent()) e->System<PlatformSystem>();
}

void AdoptChild(int pid) {
  if (pid > 0) Children().push_back(pid);
  // Without a current engine nothing polls the list, and the pid stays in it until ReapChildren is
  // next called.
  TieInjectionsToCurrentEngine();
}

void ReapChildren() {
  auto& pids = Children();
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](int pid) {
                              int status = 0;
                              // With WNOHANG the result is 0 while the child still runs, so its
                              // pid is kept for the next round.
                              pid_t r = waitpid(pid, &status, WNOHANG);
                              return r == pid || r < 0;  // finished, or not ours any more
                            }),
             pids.end());
}

}  // namespace dl::platform_detail
