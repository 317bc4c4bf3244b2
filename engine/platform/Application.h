// Application: facts about the running program and the desktop services game code asks for.
//  - streamingAssetsPath(): the read-only data folder: the setting "data.dir" (environment
//    DUSTLINE_DATA_DIR beats the settings file), else "./data". persistentDataPath(): the user's writable
//    folder: the setting "data.persistentDir", else $XDG_DATA_HOME/dustline, else ~/.local/share/dustline,
//    else "./userdata". Neither getter creates anything.
//  - internetReachability(): the injected provider's answer when one is set; otherwise connected (local
//    area network) when the environment has CI or DL_TEST set or SetHeadless(true) was called, else the
//    machine's network interfaces decide: any non-loopback interface that is up and has an address counts
//    as the local area network. No host is ever contacted.
//  - OpenURL(url): opens a web page with the desktop opener (xdg-open), started directly with the address as
//    its one argument (never through a shell). Only http:// and https:// addresses are opened; anything else
//    (other schemes, control characters, a leading '-') is refused with a warning. Headless (the flag, CI or
//    DL_TEST) nothing is started: an info line names the page. A missing opener is logged. Tests inject a
//    recorder with SetUrlOpener, which then receives every accepted address.
//  - Injected functions set while an engine runs are dropped when that engine is destroyed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dl {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrier,
  ReachableViaLocalAreaNetwork,
  ReachableViaCarrierDataNetwork = ReachableViaCarrier,
};

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, WebGLPlayer };

class Application {
 public:
  static std::string streamingAssetsPath();
  static std::string persistentDataPath();
  /// folder + file, with one '/' between them only when folder does not already end with one
  /// (an empty folder gives file as it is).
  static std::string CombinePath(std::string_view folder, std::string_view file);

  static NetworkReachability internetReachability();
  /// What the machine says, ignoring any injected provider (CI/test/headless rule included).
  static NetworkReachability SystemReachability();
  /// An empty function restores the default.
  static void SetReachabilityProvider(std::function<NetworkReachability()> provider);

  /// True when the address was accepted and handed to the opener (or the injected recorder).
  static bool OpenURL(const std::string& url);
  /// An empty function restores the desktop opener.
  static void SetUrlOpener(std::function<void(const std::string&)> opener);
  /// The check OpenURL applies; reason says why an address is refused.
  static bool IsOpenableUrl(std::string_view url, std::string* reason = nullptr);

  /// -1: no cap (the window then follows the display's refresh).
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static RuntimePlatform platform();
  static bool isMobilePlatform();
  static bool isHeadless();
  static void SetHeadless(bool headless);
  /// True when the headless flag, CI or DL_TEST is set.
  static bool IsAutomatedRun();

  /// Drops injected providers (engine teardown).
  static void ResetInjected();
};

namespace detail {
/// Starts program (looked up on PATH) with url as its one argument, without a shell, and returns the child's
/// pid, or -1 with error set. The desktop opener's body; tests run it against a stand-in program.
int SpawnUrlOpener(const std::string& program, const std::string& url, std::string* error = nullptr);
}  // namespace detail

}  // namespace dl
