/*
 * Runs child programs under a virtual display and turns what they leave behind into results a test
 * can check. Shoot() builds a command line, RunProgram() runs it with the environment from
 * WindowEnv() and hands back its stderr, and LoadPicture() decodes the PNG into a Picture whose
 * pixels the measuring methods read. The window-child path uses the same RunProgram(), but starts
 * the test program itself again, with an environment variable telling the two copies apart.
 * Without DL_HAVE_SCREENSHOT_SUPPORT the functions still link, and report a reason instead of a
 * picture.
 */
#include "support/ScreenshotSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>
#include <sstream>

#ifdef DL_HAVE_SCREENSHOT_SUPPORT
#include <stb_image.h>
#endif

extern char** environ;

namespace dl::test {

namespace fs = std::filesystem;

// Blocks until the child ends. A program that could not be started also comes back with exited
// false and code -1, so err is what tells that case from a crash.
RunResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     const fs::path& errFile, bool stdoutToo) {
  RunResult r;
  if (args.empty()) {
    r.err = "nothing to run";
    return r;
  }
  // The arrays only borrow the strings' characters, so args and env must stay unchanged until the
  // spawn returns. Both need the closing null pointer, as neither is passed with a length.
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Descriptor 2 has to be opened before it is duplicated onto 1: the actions run in the order
  // added. Sharing one open file also shares its write position, so the two streams do not
  // overwrite each other.
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (stdoutToo) posix_spawn_file_actions_adddup2(&fa, 2, 1);
  else posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, hence strerror(rc) below and not errno.
  const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    r.err = "cannot start " + args[0] + ": " + std::strerror(rc);
    return r;
  }
  int status = 0;
  // A signal can interrupt the wait. Without the retry, status would still be 0, which reads as a
  // normal exit with code 0.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.exited = WIFEXITED(status);
  r.code = r.exited ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  std::ostringstream ss;
  ss << in.rdbuf();
  r.err = ss.str();
  return r;
}

std::vector<std::string> EnvWithout(std::initializer_list<const char*> drop) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    bool skip = false;
    // The "=" makes the whole name match: dropping "PATH" leaves "PATHEXT=x" in place.
    for (const char* d : drop)
      if (s.rfind(std::string(d) + "=", 0) == 0) skip = true;
    if (!skip) out.push_back(std::move(s));
  }
  return out;
}

std::vector<std::string> WindowEnv(const std::vector<std::string>& extra) {
  // Some leaked blocks come from drivers already unloaded at exit, so no suppression can name them: leak
  // checking is off for the child only; address and undefined-behaviour checks stay on.
  std::vector<std::string> env = EnvWithout({"ASAN_OPTIONS"});
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Options already set are kept and ours goes last, where it overrides an earlier detect_leaks:
  // "a=1" becomes "a=1:detect_leaks=0".
  env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
  for (const std::string& e : extra) {
    // The key keeps its "=", so "A=2" replaces "A=1" but not "AB=1". Removing the old entry first
    // leaves one value per name, and a later extra wins over an earlier one.
    const std::string key = e.substr(0, e.find('=') + 1);
    std::erase_if(env, [&](const std::string& s) { return s.rfind(key, 0) == 0; });
    env.push_back(e);
  }
  return env;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream ss(path);
  std::string dir;
  while (std::getline(ss, dir, ':'))
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

std::string DustlineBinary() {
#ifdef DL_DUSTLINE_BINARY
  return DL_DUSTLINE_BINARY;
#else
  return {};
#endif
}

std::string MissingWindowTools() {
#ifndef DL_HAVE_SCREENSHOT_SUPPORT
  return "this build has no window (DL_BUILD_APP_WINDOW is off), so there is nothing to screenshot";
#else
  if (!OnPath("xvfb-run") || !OnPath("xauth"))
    return "xvfb-run or xauth is not installed (apt-get install xvfb xauth): screenshots need a virtual X display";
  return {};
#endif
}

Region Picture::Fraction(double fx0, double fy0, double fx1, double fy1) const {
  // Rounding both edges the same way lets neighbouring regions meet without gap or overlap: at
  // width 540, a region ending at 0.5 and one starting there share x = 270.
  auto at = [](double f, int n) { return std::clamp(static_cast<int>(std::lround(f * n)), 0, n); };
  return {at(fx0, w), at(fy0, h), at(fx1, w), at(fy1, h)};
}

RegionStats Picture::Measure(const Region& region, int step) const {
  RegionStats s;
  // A step of 0 would keep the loops from advancing.
  step = std::max(1, step);
  // At() does no bounds check, so the clamp keeps the reads inside rgb. A region outside the
  // picture or with swapped edges yields no pixels.
  const int x0 = std::clamp(region.x0, 0, w), x1 = std::clamp(region.x1, 0, w);
  const int y0 = std::clamp(region.y0, 0, h), y1 = std::clamp(region.y1, 0, h);
  std::set<int> colours;
  size_t n = 0, white = 0, black = 0;
  for (int y = y0; y < y1; y += step)
    for (int x = x0; x < x1; x += step) {
      const unsigned char* p = At(x, y);
      for (int k = 0; k < 3; ++k) {
        s.mean[k] += p[k];
        s.values[k].insert(p[k]);
      }
      // Packs the top five bits of each channel into one key: (255, 128, 7) gives 31, 16 and 0, so
      // 32256. Values 8 to 15 of a channel count as the same.
      colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
      if (p[0] >= 245 && p[1] >= 245 && p[2] >= 245) ++white;
      if (p[0] <= 10 && p[1] <= 10 && p[2] <= 10) ++black;
      ++n;
    }
  // With no pixels sampled, the zeroed statistics are returned before the divisions by n.
  if (n == 0) return s;
  for (double& m : s.mean) m /= static_cast<double>(n);
  s.luma = 0.299 * s.mean[0] + 0.587 * s.mean[1] + 0.114 * s.mean[2];
  s.colours = colours.size();
  s.nearWhite = static_cast<double>(white) / static_cast<double>(n);
  s.nearBlack = static_cast<double>(black) / static_cast<double>(n);
  return s;
}

double Picture::MedianLuma(const Region& region) const {
  const int x0 = std::clamp(region.x0, 0, w), x1 = std::clamp(region.x1, 0, w);
  const int y0 = std::clamp(region.y0, 0, h), y1 = std::clamp(region.y1, 0, h);
  std::vector<double> l;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = At(x, y);
      l.push_back(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
    }
  if (l.empty()) return 0;
  // Only the middle element needs its sorted place, so a full sort is avoided. An even count takes
  // the upper middle: 10, 20, 30, 40 gives 30.
  std::nth_element(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(l.size() / 2), l.end());
  return l[l.size() / 2];
}

double Picture::Difference(const Picture& o, const Region& region) const {
  if (o.w != w || o.h != h) return -1;
  const int x0 = std::clamp(region.x0, 0, w), x1 = std::clamp(region.x1, 0, w);
  const int y0 = std::clamp(region.y0, 0, h), y1 = std::clamp(region.y1, 0, h);
  double sum = 0;
  size_t n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char *a = At(x, y), *b = o.At(x, y);
      for (int k = 0; k < 3; ++k) sum += std::abs(static_cast<int>(a[k]) - static_cast<int>(b[k]));
      n += 3;
    }
  // n counts channels, not pixels: one pixel differing by 30 in red alone gives 30 / 3 = 10. An
  // empty region gives 0.
  return n ? sum / static_cast<double>(n) : 0.0;
}

bool LoadPicture(const fs::path& file, Picture& out, std::string& error) {
#ifdef DL_HAVE_SCREENSHOT_SUPPORT
  int channels = 0;
  // The final 3 forces three bytes a pixel whatever the file holds, which At() relies on.
  unsigned char* data = stbi_load(file.c_str(), &out.w, &out.h, &channels, 3);
  if (!data) {
    error = "no readable picture at " + file.string() + ": " + stbi_failure_reason();
    return false;
  }
  out.rgb.assign(data, data + static_cast<size_t>(out.w) * out.h * 3);
  stbi_image_free(data);
  return true;
#else
  (void)out;
  error = "cannot read " + file.string() + ": " + MissingWindowTools();
  return false;
#endif
}

bool Shoot(const ShotOptions& o, const fs::path& dir, const std::string& name, Picture& out, std::string& error) {
  if (std::string why = MissingWindowTools(); !why.empty()) {
    error = why;
    return false;
  }
  const fs::path png = dir / name;
  std::error_code ec;
  // An earlier run's picture must go first, or a run that writes none would load the old one and
  // pass.
  fs::remove(png, ec);
  // "-a" lets xvfb-run pick a free display number, so runs side by side do not collide.
  std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", DustlineBinary(),
                                   "--screenshot", png.string(), "--frames", std::to_string(o.frames),
                                   "--scene", std::to_string(o.scene), "--width", std::to_string(o.width),
                                   "--height", std::to_string(o.height), "--seed", std::to_string(o.seed)};
  if (!o.inputFile.empty()) {
    args.push_back("--input");
    args.push_back(o.inputFile);
  }
  args.insert(args.end(), o.args.begin(), o.args.end());
  const RunResult r = RunProgram(args, WindowEnv(o.env), dir / (name + ".stderr.txt"));
  if (!r.exited) {
    error = "dustline crashed:\n" + r.err;
    return false;
  }
  if (r.code != 0) {
    error = "dustline exited with " + std::to_string(r.code) + ":\n" + r.err;
    return false;
  }
  if (!LoadPicture(png, out, error)) {
    error += "\n" + r.err;
    return false;
  }
  return true;
}

namespace {
constexpr const char* kWindowChildEnv = "DL_WINDOW_TEST_CHILD";
}

bool IsWindowChild() {
  const char* v = std::getenv(kWindowChildEnv);
  return v && std::strcmp(v, "1") == 0;
}

// Must be called while a test is running, since current_test_info() is null otherwise.
void RunCurrentTestInWindowChild() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    ADD_FAILURE() << "cannot find the test program to run " << name << " under a display: " << ec.message();
    return;
  }
  // The process id keeps test programs running at the same time from sharing an output file.
  const fs::path out = fs::temp_directory_path() / ("dl_window_child_" + std::to_string(getpid()) + ".txt");
  // The variable set here makes IsWindowChild() true in the child; without it the child would
  // start another child in turn. stdout is captured too, because GoogleTest prints its failures
  // there.
  const RunResult r = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", self.string(),
                                  "--gtest_filter=" + name, "--gtest_brief=1"},
                                 WindowEnv({std::string(kWindowChildEnv) + "=1"}), out, true);
  fs::remove(out, ec);
  if (!r.exited) ADD_FAILURE() << name << " crashed under the display:\n" << r.err;
  else if (r.code != 0) ADD_FAILURE() << name << " failed under the display:\n" << r.err;
}

}  // namespace dl::test
