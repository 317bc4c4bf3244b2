// Screenshot tests: run the built dustline binary in a window under a virtual X display (xvfb-run with
// Mesa's software OpenGL), read the PNG it writes and measure regions of it.
//  - Shoot() runs one window and loads its last frame; it fails with the program's stderr in the error.
//  - MissingWindowTools() says why a shot cannot be taken on this machine (no window build, no xvfb-run or
//    xauth), empty when it can: tests skip with that reason instead of failing.
//  - Pictures are RGB, top row first (as the PNG); regions are in those pixel coordinates.
//  - DL_WINDOW_TEST() at the top of a test body runs that test again in a child copy of the test program
//    under xvfb-run (the parent never opens a display or a GL context), reports the child's output when
//    it fails, and lets the body go on only in the child. Without the tools the test is skipped.
// The binary and the image reader come with the window build; without it every Shoot() fails with the
// reason MissingWindowTools() gives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace dl::test {

struct RunResult {
  bool exited = false;  // false: killed by a signal (a crash)
  int code = -1;
  std::string err;  // what the program wrote to stderr
};

/// Runs args with env, stderr captured to errFile, stdout discarded (or, with stdoutToo, into errFile as
/// well).
RunResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     const std::filesystem::path& errFile, bool stdoutToo = false);
/// The current environment minus the variables named.
std::vector<std::string> EnvWithout(std::initializer_list<const char*> drop);
/// The environment for a window run: the current one, with leak checking off for the child under the
/// sanitizers (the system's GL, X and D-Bus libraries keep allocations past exit), plus extra "KEY=value"s.
std::vector<std::string> WindowEnv(const std::vector<std::string>& extra = {});
bool OnPath(const std::string& program);

/// The dustline binary of this build, empty without the window build.
std::string DustlineBinary();
/// Why no shot can be taken here; empty when it can.
std::string MissingWindowTools();

/// A half-open pixel rectangle [x0, x1) x [y0, y1), y down from the top row.
struct Region {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
};

struct RegionStats {
  double mean[3] = {0, 0, 0};  // mean r, g, b in 0..255
  double luma = 0;             // Rec. 601 luma of the mean
  size_t colours = 0;          // distinct colours at 5 bits a channel
  double nearWhite = 0;        // share of pixels with every channel >= 245
  double nearBlack = 0;        // share of pixels with every channel <= 10
  std::set<int> values[3];     // distinct values of each channel
};

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;

  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
  Region Whole() const { return {0, 0, w, h}; }
  /// The region between fractions of the width and height (0..1, y down), clamped to the picture.
  Region Fraction(double fx0, double fy0, double fx1, double fy1) const;
  /// Statistics of region r (clamped to the picture), every step-th pixel in both directions.
  RegionStats Measure(const Region& r, int step = 1) const;
  /// The median luma of region r: what most of it shows, whatever small bright things stand in it.
  double MedianLuma(const Region& r) const;
  /// Mean absolute difference of the two pictures' channels over r, 0..255; -1 when the sizes differ.
  double Difference(const Picture& other, const Region& r) const;
};

/// Reads a PNG (or any image stb_image reads) as RGB.
bool LoadPicture(const std::filesystem::path& file, Picture& out, std::string& error);

struct ShotOptions {
  int scene = 1;
  int width = 540;
  int height = 960;
  int frames = 30;
  uint64_t seed = 7;
  std::string inputFile;             // an input script, or empty
  std::vector<std::string> env;      // extra "KEY=value" for the child (settings: DUSTLINE_...)
  std::vector<std::string> args;     // extra command-line arguments
};

/// Renders opts in a window under xvfb-run into dir/name and loads it. False with a reason (the
/// program's stderr included) when the run crashed, failed or left no readable picture.
bool Shoot(const ShotOptions& opts, const std::filesystem::path& dir, const std::string& name, Picture& out,
           std::string& error);

/// True in the child DL_WINDOW_TEST() starts.
bool IsWindowChild();
/// In the parent: runs the current test in the child and adds a failure with its output unless it passed.
void RunCurrentTestInWindowChild();

}  // namespace dl::test

#define DL_WINDOW_TEST()                                                                  \
  do {                                                                                    \
    if (!::dl::test::IsWindowChild()) {                                                   \
      if (std::string why_ = ::dl::test::MissingWindowTools(); !why_.empty()) GTEST_SKIP() << why_; \
      ::dl::test::RunCurrentTestInWindowChild();                                          \
      return;                                                                             \
    }                                                                                     \
  } while (0)
