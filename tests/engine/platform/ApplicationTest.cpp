/*
 * Exercises Application's process-wide services: opening web addresses, reporting reachability and
 * building data paths. Most tests install a lambda through a setter, call the public function,
 * then check what the lambda received or what the captured log holds. One test goes a layer lower
 * and spawns a real shell script, to see the argument list a child process gets. The headless flag
 * and the environment variable outlive a test, so tests that change them put the old value back at
 * the end.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/platform/Application.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

namespace fs = std::filesystem;

class ApplicationTest : public EngineTest {};

TEST_F(ApplicationTest, OpenUrlHandsTheAddressOverAsOneUninterpretedString) {
  std::vector<std::string> opened;
  Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  // Holds command substitution, separators, backticks, a pipe and quotes. The opener's copy is
  // compared whole, so splitting, escaping or trimming anywhere on the way would fail the test.
  const std::string tricky = "https://example.com/terms?a=1&b=$(touch /tmp/x);rm -rf ~ `id` | cat \"q\"";
  EXPECT_TRUE(Application::OpenURL(tricky));
  // The scheme is matched without regard to case, and the address still arrives with its capitals
  // unchanged.
  EXPECT_TRUE(Application::OpenURL("HTTP://example.com/policy"));
  EXPECT_EQ(opened, (std::vector<std::string>{tricky, "HTTP://example.com/policy"}));
}

TEST_F(ApplicationTest, OpenUrlRefusesWhatIsNotAWebAddress) {
  std::vector<std::string> opened;
  Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  // Covers an empty string, text that a program would read as an option, other schemes, a bare
  // path and control characters. The last entry needs its explicit length of 25 (20 for the
  // address, 1 for the NUL, 4 for "zero"); built from a plain literal it would end at the NUL and
  // become an acceptable address.
  const std::string refused[] = {
      "",
      "--help",
      "-e https://example.com",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "/usr/share/applications/evil.desktop",
      "https://example.com/\nsecond line",
      std::string("https://example.com/\0zero", 25),
  };
  for (const std::string& url : refused) EXPECT_FALSE(Application::OpenURL(url)) << url;
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(log.Count(LogLevel::Warning, "OpenURL: refused"), static_cast<int>(std::size(refused)));
}

TEST_F(ApplicationTest, HeadlessRunsNeverStartTheDesktopOpener) {
  const bool was = Application::isHeadless();
  Application::SetHeadless(true);
  EXPECT_TRUE(Application::IsAutomatedRun());
  // The call reports success although nothing is launched; the info line checked next is the
  // visible trace of it.
  EXPECT_TRUE(Application::OpenURL("https://example.com/policy"));
  EXPECT_EQ(log.Count(LogLevel::Info, "not opened): https://example.com/policy"), 1);
  Application::SetHeadless(was);
}

// The real spawn path, against a stand-in opener that writes down the arguments it received.
TEST_F(ApplicationTest, TheOpenerProcessGetsTheAddressAsItsOnlyArgument) {
  // mkdtemp replaces the X characters in place, so it needs a writable string, which afterwards
  // holds the real folder name.
  std::string tmpl = (fs::temp_directory_path() / "dl-open-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  const fs::path script = dir / "fake-opener";
  const fs::path out = dir / "args.txt";
  const fs::path marker = dir / "pwned";
  {
    // The enclosing block closes the stream before the script is started, so the shell finds the
    // complete text in it.
    std::ofstream s(script);
    // Writes the argument count and then the first argument on lines of their own, so a correct
    // call leaves "1", a newline, the address and a newline.
    s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
  }
  fs::permissions(script, fs::perms::owner_all);
  // If a shell interpreted this, any of the three touch commands would create the marker file, and
  // the bare star could expand to file names.
  const std::string url = "https://example.com/?q=$(touch " + marker.string() + ");touch " + marker.string() +
                          " `touch " + marker.string() + "` 'quoted' \"double\" *";
  std::string error;
  int pid = detail::SpawnUrlOpener(script.string(), url, &error);
  ASSERT_GT(pid, 0) << error;
  int status = 0;
  // Waiting reaps the child and also guarantees that args.txt is finished before it is read.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(marker)) << "nothing in the address was run";

  // A program that cannot be started must show up as a negative result with an error text.
  EXPECT_LT(detail::SpawnUrlOpener((dir / "no-such-opener").string(), url, &error), 0);
  EXPECT_FALSE(error.empty());
  fs::remove_all(dir);
}

TEST_F(ApplicationTest, ReachabilityIsInjectableAndAutomatedRunsDefaultToConnected) {
  const bool was = Application::isHeadless();
  Application::SetHeadless(true);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  NetworkReachability state = NetworkReachability::NotReachable;
  // The lambda reads state by reference, so the assignments below change the answer without
  // installing a new provider.
  Application::SetReachabilityProvider([&] { return state; });
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  // The two carrier names must compare equal: the provider returns one and the check expects the
  // other.
  state = NetworkReachability::ReachableViaCarrier;
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  Application::SetReachabilityProvider(nullptr);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  Application::SetHeadless(was);
}

TEST(ApplicationInjection, InjectedFunctionsGoWithTheirEngine) {
  {
    Engine e;
    Application::SetReachabilityProvider([] { return NetworkReachability::NotReachable; });
    Application::SetUrlOpener([](const std::string&) {});
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  }
  // The Engine is destroyed by now, so its provider must be gone and the answer must be the
  // system's own.
  EXPECT_EQ(Application::internetReachability(), Application::SystemReachability());
  LogCapture log;
  const bool was = Application::isHeadless();
  Application::SetHeadless(true);
  Application::OpenURL("https://example.com/");
  Application::SetHeadless(was);
  EXPECT_EQ(log.Count(LogLevel::Info, "not opened"), 1) << "back to the default opener";
}

TEST(ApplicationPaths, CombineAddsASeparatorOnlyWhenMissing) {
  struct Case {
    const char *folder, *file, *expected;
  };
  // The jar address is joined as plain text. An empty folder adds no leading slash, and an empty
  // file adds no trailing one.
  const Case cases[] = {
      {"/data", "graphs/graph0.bytes", "/data/graphs/graph0.bytes"},
      {"/data/", "graphs/graph0.bytes", "/data/graphs/graph0.bytes"},
      {"jar:file:///app.apk!/assets", "graphs/graph0.bytes", "jar:file:///app.apk!/assets/graphs/graph0.bytes"},
      {"", "graphs/graph0.bytes", "graphs/graph0.bytes"},
      {"/data", "", "/data"},
  };
  for (const Case& c : cases) EXPECT_EQ(Application::CombinePath(c.folder, c.file), c.expected);
}

TEST(ApplicationPaths, TheDataFolderComesFromTheSettingThenTheEnvironmentThenDefault) {
  Settings::Clear();
  const char* saved = std::getenv("DUSTLINE_DATA_DIR");
  // Later changes to the environment may invalidate the pointer from getenv, so the text is copied
  // here. After this, saved serves only to tell "was set" from "was not set".
  std::string keep = saved ? saved : "";
  unsetenv("DUSTLINE_DATA_DIR");
  EXPECT_EQ(Application::streamingAssetsPath(), "./data");
  Settings::Set("data.dir", "/opt/dustline/data");
  EXPECT_EQ(Application::streamingAssetsPath(), "/opt/dustline/data");
  setenv("DUSTLINE_DATA_DIR", "/env/data", 1);
  EXPECT_EQ(Application::streamingAssetsPath(), "/env/data") << "the environment beats the settings file";
  Settings::Clear();
  EXPECT_EQ(Application::streamingAssetsPath(), "/env/data");
  if (saved) setenv("DUSTLINE_DATA_DIR", keep.c_str(), 1);
  else unsetenv("DUSTLINE_DATA_DIR");
  EXPECT_FALSE(Application::persistentDataPath().empty());
}

}  // namespace
}  // namespace dl::test
