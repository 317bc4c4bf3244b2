// End to end: the built dustline binary opens its window under a virtual X display (xvfb-run, Mesa's
// software OpenGL), renders the game scene and writes a PNG, which is read back and checked for a real
// picture: many colours, sky at the top, ground at the bottom. Also: with no display at all the program
// says so in one line and exits with 1 instead of crashing. And one input script drives the window as it
// drives the headless runner, with the dump written after the shot.
#include <gtest/gtest.h>

#ifdef DL_DUSTLINE_BINARY
#include <fcntl.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "engine/core/Settings.h"
#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
  bool exited = false;  // false: killed by a signal (a crash)
  int code = -1;
  std::string err;      // what the program wrote to stderr
};

// Runs argv with the given environment, stderr captured to a file, stdout discarded.
RunResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& errFile) {
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  RunResult r;
  const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    r.err = std::string("cannot start ") + args[0] + ": " + std::strerror(rc);
    return r;
  }
  int status = 0;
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

// The current environment minus the variables named.
std::vector<std::string> EnvWithout(std::initializer_list<const char*> drop) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    bool skip = false;
    for (const char* d : drop)
      if (s.rfind(std::string(d) + "=", 0) == 0) skip = true;
    if (!skip) out.push_back(std::move(s));
  }
  return out;
}

// The environment for a window run. Under the sanitizers the system's GL, X and D-Bus libraries keep
// allocations past exit (some from drivers already unloaded, so no suppression can name them): leak
// checking is off for that child only; address and undefined-behaviour checks stay on.
std::vector<std::string> WindowEnv() {
  std::vector<std::string> env = EnvWithout({"ASAN_OPTIONS"});
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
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

class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = DL_DUSTLINE_BINARY;
    ASSERT_TRUE(fs::exists(binary_)) << binary_ << " is not built";
    dir_ = fs::temp_directory_path() / ("dl_e2e_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
    // Mean colour of the rows [y0, y1).
    void Mean(int y0, int y1, double out[3]) const {
      out[0] = out[1] = out[2] = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = 0; x < w; ++x)
          for (int k = 0; k < 3; ++k) out[k] += At(x, y)[k];
      const double n = static_cast<double>(y1 - y0) * w;
      for (int k = 0; k < 3; ++k) out[k] /= n;
    }
  };

  // Renders scene in a width x height window under xvfb-run and loads the PNG.
  void Shoot(int scene, int width, int height, Picture& pic) {
    if (!OnPath("xvfb-run") || !OnPath("xauth"))
      GTEST_SKIP() << "xvfb-run or xauth is not installed (apt-get install xvfb xauth): the screenshot test needs "
                      "a virtual X display and did not run";
    const fs::path png = dir_ / "shot.png";
    RunResult r = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", binary_, "--screenshot", png.string(),
                       "--frames", "30", "--scene", std::to_string(scene), "--width", std::to_string(width),
                       "--height", std::to_string(height), "--seed", "7"},
                      WindowEnv(), dir_ / "stderr.txt");
    ASSERT_TRUE(r.exited) << "dustline crashed:\n" << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    int channels = 0;
    unsigned char* data = stbi_load(png.c_str(), &pic.w, &pic.h, &channels, 3);
    ASSERT_NE(data, nullptr) << "no readable PNG at " << png << ": " << stbi_failure_reason() << "\n" << r.err;
    pic.rgb.assign(data, data + static_cast<size_t>(pic.w) * pic.h * 3);
    stbi_image_free(data);
  }

  std::string binary_;
  fs::path dir_;
};

TEST_F(Screenshot, GameSceneShowsSkyAboveGround) {
  Picture pic;
  Shoot(1, 540, 960, pic);
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_EQ(pic.w, 540);
  ASSERT_EQ(pic.h, 960);

  // A real picture has shading: count colours at 5 bits a channel.
  std::set<int> colours;
  for (int y = 0; y < pic.h; y += 2)
    for (int x = 0; x < pic.w; x += 2) {
      const unsigned char* p = pic.At(x, y);
      colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
  EXPECT_GE(colours.size(), 8u) << "the frame is (nearly) flat";

  // PNG rows run top down: the top tenth is sky (blue over red), the bottom tenth sunlit sand (red over blue).
  double top[3], bottom[3];
  pic.Mean(0, pic.h / 10, top);
  pic.Mean(pic.h - pic.h / 10, pic.h, bottom);
  EXPECT_GT(top[2], top[0] + 20) << "no sky at the top: mean rgb " << top[0] << " " << top[1] << " " << top[2];
  EXPECT_GT(bottom[0], bottom[2] + 20) << "no ground at the bottom: mean rgb " << bottom[0] << " " << bottom[1]
                                       << " " << bottom[2];
  // Neither black (nothing drawn) nor blown out.
  for (const double* m : {top, bottom}) {
    const double luma = 0.299 * m[0] + 0.587 * m[1] + 0.114 * m[2];
    EXPECT_GT(luma, 30.0);
    EXPECT_LT(luma, 250.0);
  }
}

TEST_F(Screenshot, MissingDisplayIsOneErrorLineAndExitCodeOne) {
  // No X or Wayland display and no driver forced: the window cannot open.
  RunResult r = RunProgram({binary_, "--scene", "1"},
                    EnvWithout({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"}),
                    dir_ / "stderr.txt");
  ASSERT_TRUE(r.exited) << "dustline crashed without a display:\n" << r.err;
  EXPECT_EQ(r.code, 1);
  std::vector<std::string> lines;
  std::stringstream ss(r.err);
  for (std::string l; std::getline(ss, l);)
    if (!l.empty()) lines.push_back(l);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
}

// One input script means the same in the window as headless: a finger on the E button, given in the
// 720x1280 design space, takes the cab's bond in a 360x640 window too. (A finger, not the mouse: the
// window's real mouse is somewhere already, so moving it would also turn the view.) The dump comes after
// the shot, on the clock --dt sets.
TEST_F(Screenshot, AScriptedPressLandsOnTheSameButtonInAnySizeOfWindowAndTheDumpFollowsTheShot) {
  if (!OnPath("xvfb-run") || !OnPath("xauth"))
    GTEST_SKIP() << "xvfb-run or xauth is not installed (apt-get install xvfb xauth)";
  dl::Vector2 button;
  {
    dl::Engine engine;  // the headless screen is the design space
    dl::content::RegisterScenes(engine);
    dl::Settings::Set("data.dir", DL_DATA_DIR);
    ASSERT_TRUE(engine.LoadSceneNow(dl::content::kGameScene));
    engine.Step(1.0f / 60.0f);
    dl::SceneObject* e = engine.scene().FindByPath("HUD/Buttons/Interact");
    ASSERT_NE(e, nullptr);
    button = dl::RectTransform::GetOrAdd(*e).screenRect().center();
  }
  const fs::path script = dir_ / "press_e.json";
  std::ofstream(script) << nlohmann::json{{"actions",
                                           {{{"frame", 5}, {"pointer", "down"}, {"id", 0}, {"x", button.x}, {"y", button.y}},
                                            {{"frame", 6}, {"pointer", "up"}, {"id", 0}, {"x", button.x}, {"y", button.y}}}}};
  auto dumpOf = [&](const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
  };

  const fs::path headlessDump = dir_ / "headless.json";
  RunResult h = RunProgram({binary_, "--headless", "--frames", "20", "--seed", "7", "--input", script.string(), "--dump",
                            headlessDump.string()},
                           EnvWithout({}), dir_ / "headless_stderr.txt");
  ASSERT_TRUE(h.exited && h.code == 0) << h.err;
  EXPECT_EQ(dumpOf(headlessDump)["prefs"]["Bond"], 1) << "the press missed the button headless";

  const fs::path png = dir_ / "shot.png", windowDump = dir_ / "window.json";
  RunResult w = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", binary_, "--screenshot", png.string(),
                            "--frames", "20", "--dt", "0.05", "--width", "360", "--height", "640", "--seed", "7",
                            "--input", script.string(), "--dump", windowDump.string()},
                           WindowEnv(), dir_ / "window_stderr.txt");
  ASSERT_TRUE(w.exited) << "dustline crashed:\n" << w.err;
  ASSERT_EQ(w.code, 0) << w.err;
  EXPECT_TRUE(fs::exists(png));
  const nlohmann::json d = dumpOf(windowDump);
  ASSERT_TRUE(d.is_object()) << "no dump after the shot";
  EXPECT_EQ(d["prefs"]["Bond"], 1) << "the press at (" << button.x << ", " << button.y
                                    << ") missed the button in the window";
  EXPECT_EQ(d["frame"], 20);
  EXPECT_NEAR(d["time"].get<double>(), 20 * 0.05, 1e-4) << "--dt was not the shot's frame length";
}

}  // namespace

#else
TEST(Screenshot, NeedsTheWindowBuild) {
  GTEST_SKIP() << "this build has no window (DL_BUILD_APP_WINDOW is off), so there is nothing to screenshot";
}
#endif
