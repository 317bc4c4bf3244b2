/*
 * Answers questions about the running process (data folders, network state, frame-rate cap,
 * platform) and hands web addresses to an opener. The values that can change sit in one
 * function-local State, which the static methods read or replace. For reachability and for opening
 * pages an injected function is tried first, then the automated-run rule, and the real system
 * service last. Setting a non-empty function also ties it to the current engine, whose teardown
 * calls ResetInjected. OpenURL checks the address before choosing a route, so an injected opener
 * receives accepted addresses only.
 */
#include "engine/platform/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/PlatformHooks.h"

extern char** environ;

namespace dl {

namespace {

struct State {
  std::function<NetworkReachability()> reachability;
  std::function<void(const std::string&)> opener;
  int targetFrameRate = -1;
  bool headless = false;
};
// Built on first use, so code running during static initialisation elsewhere can already call
// Application.
State& S() {
  static State s;
  return s;
}

// A variable that is set but empty counts as unset. Any other text counts as set, so CI=0 or
// CI=false still makes IsAutomatedRun() true.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string Application::streamingAssetsPath() {
  std::string dir = Settings::GetString("data.dir");
  if (dir.empty())
    if (const char* v = std::getenv("DUSTLINE_DATA_DIR"); v && *v) dir = v;
  return dir.empty() ? std::string("./data") : dir;
}

std::string Application::persistentDataPath() {
  std::string dir = Settings::GetString("data.persistentDir");
  if (!dir.empty()) return dir;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return CombinePath(x, "dustline");
  if (const char* h = std::getenv("HOME"); h && *h) return CombinePath(h, ".local/share/dustline");
  return "./userdata";
}

std::string Application::CombinePath(std::string_view folder, std::string_view file) {
  std::string out(folder);
  // "a" with "b" and "a/" with "b" both give "a/b"; an empty file adds no separator, so the folder
  // comes back unchanged.
  if (!out.empty() && out.back() != '/' && !file.empty()) out += '/';
  out += file;
  return out;
}

bool Application::IsAutomatedRun() { return S().headless || EnvSet("CI") || EnvSet("DL_TEST"); }

NetworkReachability Application::SystemReachability() {
  if (IsAutomatedRun()) return NetworkReachability::ReachableViaLocalAreaNetwork;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    Log::Warning(std::string("Application: cannot list the network interfaces (") + std::strerror(errno) +
                 "); reporting not reachable");
    return NetworkReachability::NotReachable;
  }
  bool up = false;
  for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
    // getifaddrs may list an interface with a null address, so this test has to come before
    // sa_family is read.
    if (!i->ifa_addr) continue;
    const int family = i->ifa_addr->sa_family;
    // Entries of other families, such as Linux's link-layer ones, show that an interface exists
    // but not that it has an IP address.
    if (family != AF_INET && family != AF_INET6) continue;
    if ((i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) continue;
    up = true;
  }
  // The list belongs to the caller once getifaddrs succeeds, so the loop ends through its
  // condition rather than by returning early.
  freeifaddrs(list);
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

NetworkReachability Application::internetReachability() {
  // Calls a copy, so a provider that replaces or clears itself while running does not destroy the
  // function being executed.
  if (auto p = S().reachability) return p();
  return SystemReachability();
}

void Application::SetReachabilityProvider(std::function<NetworkReachability()> provider) {
  S().reachability = std::move(provider);
  // Tested after the move, so clearing the provider with an empty function does not involve the
  // engine.
  if (S().reachability) platform_detail::TieInjectionsToCurrentEngine();
}

bool Application::IsOpenableUrl(std::string_view url, std::string* reason) {
  auto refuse = [&](const char* why) {
    if (reason) *reason = why;
    return false;
  };
  if (url.empty()) return refuse("the address is empty");
  if (url.front() == '-') return refuse("the address begins with '-'");
  // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 there, compare below
  // 0x20 and be refused as a control character.
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return refuse("the address holds a control character");
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://"))
    return refuse("only http:// and https:// addresses are opened");
  return true;
}

bool Application::OpenURL(const std::string& url) {
  std::string why;
  if (!IsOpenableUrl(url, &why)) {
    Log::Warning("OpenURL: refused, " + why);
    return false;
  }
  if (auto opener = S().opener) {
    opener(url);
    return true;
  }
  if (IsAutomatedRun()) {
    Log::Info("OpenURL (headless, not opened): " + url);
    return true;
  }
  std::string error;
  int pid = detail::SpawnUrlOpener("xdg-open", url, &error);
  if (pid < 0) {
    Log::Warning("OpenURL: cannot start the desktop opener xdg-open (" + error + "); open " + url + " by hand");
    return false;
  }
  // Nothing waits for the child here; without this hand-over it would stay a zombie after exiting.
  // The true that follows means the opener was started, not that a page appeared.
  platform_detail::AdoptChild(pid);
  return true;
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
  S().opener = std::move(opener);
  if (S().opener) platform_detail::TieInjectionsToCurrentEngine();
}

int Application::targetFrameRate() { return S().targetFrameRate; }
// Zero and negative values all become -1, so readers have a single "no cap" value to test: 60
// stays 60, 0 gives -1.
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps > 0 ? fps : -1; }

RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__APPLE__)
  return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
  return RuntimePlatform::WindowsPlayer;
#else
  return RuntimePlatform::LinuxPlayer;
#endif
}

bool Application::isMobilePlatform() {
  RuntimePlatform p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

bool Application::isHeadless() { return S().headless; }
void Application::SetHeadless(bool headless) { S().headless = headless; }

void Application::ResetInjected() {
  S().reachability = nullptr;
  S().opener = nullptr;
}

namespace detail {

int SpawnUrlOpener(const std::string& program, const std::string& url, std::string* error) {
  // argv is built by hand: the address is one argument and no shell ever sees it.
  std::string prog = program, arg = url;
  // posix_spawnp wants pointers to mutable characters, hence the local copies, which outlive the
  // call. The first entry is the program's own name by convention and the null ends the list.
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself, so the text comes from rc and not from errno.
  if (rc != 0) {
    if (error) *error = std::strerror(rc);
    return -1;
  }
  return static_cast<int>(pid);
}

}  // namespace detail

}  // namespace dl
