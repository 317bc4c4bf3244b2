/*
 * Steps the engine one frame at a time to check when a WebRequest finishes and what it then
 * reports. The fixture makes a fresh temporary folder for each test, Write() fills it, and
 * requests name paths inside it. A request begins in progress and gets its result during a later
 * Step(), so a test makes it, steps, and only then reads the result, text, bytes or error. The
 * last case uses no engine fixture and expects failure straight away.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/WebRequest.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

namespace fs = std::filesystem;

class WebRequests : public EngineTest {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and the real
    // folder name is known only after it returns.
    std::string tmpl = (fs::temp_directory_path() / "dl-web-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    EngineTest::TearDown();
    // With an error_code remove_all does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Parent folders are created as needed, so rel may be nested. The unnamed stream closes at the
  // end of its statement, so the file is complete before its path is returned.
  std::string Write(const std::string& rel, const std::string& content) {
    fs::path p = fs::path(dir) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }
  std::string dir;
};

// A routine that loads the way the graph loader does: the request is held for the wait only.
class Loader : public Behaviour {
 public:
  std::string url;
  std::string got, error;
  int resumedFrame = -1;
  bool done = false;
  void OnCreate() override { StartRoutine(Load()); }
  Routine Load() {
    auto request = WebRequest::Get(url);
    co_await request->Wait();
    resumedFrame = Time::frameCount();
    if (request->result() == WebRequest::Result::Success) got = request->text();
    else error = request->error();
    request.reset();
    done = true;
  }
};

TEST_F(WebRequests, AMissingFileReportsAnErrorOnALaterFrameNotTheSameOne) {
  auto r = WebRequest::Get("file://" + dir + "/graphs/nothing.bytes");
  EXPECT_FALSE(r->isDone());
  EXPECT_EQ(r->result(), WebRequest::Result::InProgress);
  Step();
  ASSERT_TRUE(r->isDone());
  EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
  EXPECT_NE(r->error().find("nothing.bytes"), std::string::npos) << r->error();
  EXPECT_TRUE(r->bytes().empty());
}

TEST_F(WebRequests, ARequestMadeDuringAFrameCompletesInTheNextOne) {
  Write("a.txt", "hello");
  std::shared_ptr<WebRequest> r;
  struct Maker : Behaviour {
    std::function<void()> fn;
    void OnUpdate() override {
      if (fn) fn();
      // Cleared after one call; otherwise the second Step would put a new, unfinished request into
      // r.
      fn = nullptr;
    }
  };
  Make("M").AddComponent<Maker>().fn = [&] { r = WebRequest::Get(dir + "/a.txt"); };
  Step();
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->isDone()) << "not within the frame it was made";
  Step();
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->text(), "hello");
}

TEST_F(WebRequests, FileJarAndPlainAddressesReadTheirFiles) {
  // The length is given because the second byte is zero and would end a C string there: three raw
  // bytes, a space and five letters make 9.
  const std::string bytes("\x01\x00\xff graph", 9);
  Write("data/graphs/graph0.bytes", bytes);
  // The archive is an ordinary folder here, so the jar address has to lead to the same path with
  // the "!" taken out.
  Write("app.apk/assets/graphs/graph0.bytes", "from the archive");
  struct Case {
    std::string url, expected;
  };
  const Case cases[] = {
      {"file://" + dir + "/data/graphs/graph0.bytes", bytes},
      {"file://" + Application::CombinePath(dir + "/data/", "graphs/graph0.bytes"), bytes},
      {dir + "/data/graphs/graph0.bytes", bytes},
      {"jar:file://" + dir + "/app.apk!/assets/graphs/graph0.bytes", "from the archive"},
  };
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (const Case& c : cases) requests.push_back(WebRequest::Get(c.url));
  Step();
  for (size_t i = 0; i < requests.size(); ++i) {
    ASSERT_EQ(requests[i]->result(), WebRequest::Result::Success) << cases[i].url << ": " << requests[i]->error();
    EXPECT_EQ(std::string(requests[i]->bytes().begin(), requests[i]->bytes().end()), cases[i].expected);
    EXPECT_TRUE(requests[i]->error().empty());
  }
}

TEST_F(WebRequests, BadAddressesFailWithAReasonAndFetchNothing) {
  Write("app.apk/x.txt", "x");
  // This file exists next to app.apk, so the "../secret.txt" entry below has to be refused for its
  // form and not because nothing is there.
  Write("secret.txt", "s");
  struct Case {
    std::string url, reason;
  };
  const Case cases[] = {
      {"", "empty"},
      {"http://example.com/graph0.bytes", "Unsupported"},
      {"https://example.com/graph0.bytes", "Unsupported"},
      {"jar:file://" + dir + "/app.apk/x.txt", "!/"},
      {"jar:file://" + dir + "/app.apk!/", "entry"},
      {"jar:file://" + dir + "/app.apk!//etc/passwd", "entry"},
      {"jar:file://" + dir + "/app.apk!/../secret.txt", "entry"},
      {"file://", "no path"},
      {"file://" + dir, "folder"},
  };
  for (const Case& c : cases) {
    auto r = WebRequest::Get(c.url);
    Step();
    ASSERT_TRUE(r->isDone()) << c.url;
    EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError) << c.url;
    EXPECT_NE(r->error().find(c.reason), std::string::npos) << c.url << " -> " << r->error();
    EXPECT_TRUE(r->bytes().empty()) << c.url;
  }
}

TEST_F(WebRequests, ARoutineWaitsForTheRequestAndResumesInALaterFrame) {
  Write("graphs/graph0.bytes", "GRAPH");
  // Built the way a scene is, so the fields are set before OnCreate starts the routine.
  Loader* okLoader = nullptr;
  Loader* badLoader = nullptr;
  {
    Scene::BuildScope scope(scene());
    okLoader = &Make("Ok").AddComponent<Loader>();
    okLoader->url = "file://" + dir + "/graphs/graph0.bytes";
    badLoader = &Make("Bad").AddComponent<Loader>();
    badLoader->url = "file://" + dir + "/missing.bytes";
  }
  const int startFrame = Time::frameCount();
  EXPECT_FALSE(okLoader->done);
  Step();
  EXPECT_TRUE(okLoader->done);
  EXPECT_TRUE(badLoader->done);
  EXPECT_GT(okLoader->resumedFrame, startFrame);
  EXPECT_EQ(okLoader->got, "GRAPH");
  EXPECT_NE(badLoader->error.find("missing.bytes"), std::string::npos);
}

TEST_F(WebRequests, ARequestNobodyHoldsIsAbandonedAndAWaitOnItEnds) {
  auto r = WebRequest::Get(dir + "/never-read.txt");
  // The predicate is kept past the request's life. It must not hold the request itself, or the
  // reset below would not end the wait.
  WaitUntil wait = r->Wait();
  EXPECT_FALSE(wait.pred());
  r.reset();
  EXPECT_TRUE(wait.pred()) << "a wait on a dropped request does not hang";
  Step();
}

// A plain TEST, so no fixture engine runs frames that could finish the request later; it is
// already done when Get returns.
TEST(WebRequestsWithoutEngine, FailAtOnce) {
  auto r = WebRequest::Get("file:///tmp/x");
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
}

}  // namespace
}  // namespace dl::test
