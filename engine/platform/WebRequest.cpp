/*
 * Serves GET requests by mapping each address to a local path and reading that file whole into
 * memory. Get() stamps a request with the current frame and queues it in WebSystem. OnFrameBegin()
 * later calls Complete() on it, which ends either in Fail() or with the bytes stored. Both ends
 * set done_, the flag that the predicate from Wait() polls. The file is read synchronously inside
 * OnFrameBegin(), so a large one lengthens that frame.
 */
#include "engine/platform/WebRequest.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/WebSystem.h"
#include "engine/scene/Engine.h"

namespace dl {

namespace {
constexpr std::string_view kFile = "file://";
constexpr std::string_view kJar = "jar:file://";

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// True when any '/'-separated segment of p is "..".
bool Climbs(std::string_view p) {
  // Whole segments are compared, so "a/../b" is caught while "a..b" passes. With no slash left, e
  // becomes the length and b one more, which ends the loop.
  size_t b = 0;
  while (b <= p.size()) {
    size_t e = p.find('/', b);
    if (e == std::string_view::npos) e = p.size();
    if (p.substr(b, e - b) == "..") return true;
    b = e + 1;
  }
  return false;
}
}  // namespace

const char* WebRequestResultName(WebRequest::Result r) {
  switch (r) {
    case WebRequest::Result::InProgress: return "InProgress";
    case WebRequest::Result::Success: return "Success";
    case WebRequest::Result::ConnectionError: return "ConnectionError";
    case WebRequest::Result::ProtocolError: return "ProtocolError";
    case WebRequest::Result::DataProcessingError: return "DataProcessingError";
  }
  return "Unknown";
}

WebRequest::WebRequest(std::string url) : url_(std::move(url)), startFrame_(Time::frameCount()) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  auto r = std::make_shared<WebRequest>(std::move(url));
  Engine* e = Engine::TryCurrent();
  if (!e) {
    r->Fail(Result::ConnectionError, "No engine is running to complete the request for " + r->url_);
    return r;
  }
  // The queue keeps only a weak reference, so the caller must hold the returned pointer for the
  // request to be completed.
  e->System<WebSystem>().Add(r);
  return r;
}

// The predicate captures a weak pointer, so a waiting routine does not keep the request alive by
// itself. An expired request counts as finished; otherwise the routine would wait forever.
WaitUntil WebRequest::Wait() {
  std::weak_ptr<WebRequest> self = weak_from_this();
  return WaitUntil([self] {
    auto r = self.lock();
    return !r || r->isDone();
  });
}

std::string WebRequest::LocalPath(const std::string& url, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return std::string();
  };
  if (url.empty()) return fail("The address is empty");
  std::string_view u = url;
  if (StartsWith(u, kJar)) {
    std::string_view rest = u.substr(kJar.size());
    size_t bang = rest.find("!/");
    if (bang == std::string_view::npos) return fail("Malformed jar address (no \"!/\"): " + url);
    std::string_view archive = rest.substr(0, bang), entry = rest.substr(bang + 2);
    if (archive.empty()) return fail("Malformed jar address (no archive path): " + url);
    if (entry.empty() || entry.front() == '/' || Climbs(entry))
      return fail("Malformed jar address (the entry must be a relative path inside the archive): " + url);
    std::string path(archive);
    if (path.back() != '/') path += '/';
    path += entry;
    return path;
  }
  if (StartsWith(u, kFile)) {
    std::string_view path = u.substr(kFile.size());
    if (path.empty()) return fail("Malformed file address (no path): " + url);
    return std::string(path);
  }
  // Must follow the two prefix tests, since both accepted prefixes contain "://" themselves. A
  // plain path with "://" anywhere in it is refused too.
  if (u.find("://") != std::string_view::npos)
    return fail("Unsupported address (only file:// and jar:file:// are read): " + url);
  return url;
}

void WebRequest::Fail(Result r, std::string error) {
  bytes_.clear();
  result_ = r;
  error_ = std::move(error);
  done_ = true;
}

void WebRequest::Complete() {
  // A finished request keeps its first outcome; a second call changes nothing.
  if (done_) return;
  std::string why;
  const std::string path = LocalPath(url_, &why);
  if (path.empty()) return Fail(Result::ConnectionError, why);
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status))
    return Fail(Result::ConnectionError, "Cannot open \"" + path + "\": no such file");
  if (std::filesystem::is_directory(status))
    return Fail(Result::ConnectionError, "Cannot open \"" + path + "\": it is a folder");
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return Fail(Result::ConnectionError, "Cannot read \"" + path + "\": " + ec.message());
  // Tested before the buffer is allocated, so an oversized file costs no memory. A file of exactly
  // kMaxBytes is still read.
  if (size > kMaxBytes)
    return Fail(Result::DataProcessingError,
                "\"" + path + "\" is " + std::to_string(size) + " bytes, over the " + std::to_string(kMaxBytes) +
                    " byte limit");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(Result::ConnectionError, "Cannot open \"" + path + "\": " + std::strerror(errno));
  std::vector<uint8_t> data(static_cast<size_t>(size));
  // An empty file skips the read; gcount() is then 0, which matches the size, and the request
  // succeeds with no bytes.
  if (size > 0) in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size));
  if (!in || in.gcount() != static_cast<std::streamsize>(size))
    return Fail(Result::ConnectionError, "Cannot read \"" + path + "\": the read stopped short");
  // Stored only after the full length has arrived, so bytes() never exposes a partial file.
  bytes_ = std::move(data);
  result_ = Result::Success;
  error_.clear();
  done_ = true;
}

void WebSystem::OnFrameBegin() {
  if (pending_.empty()) return;
  const int frame = Time::frameCount();
  // Requests made while completing (none today) wait for the next frame.
  scratch_.swap(pending_);
  pending_.clear();
  for (auto& w : scratch_) {
    auto r = w.lock();
    if (!r) continue;
    // A request made in frame 7 is put back while the frame is still 7 and completes in frame 8.
    if (r->startFrame() >= frame) {
      pending_.push_back(w);
      continue;
    }
    r->Complete();
  }
  scratch_.clear();
}

}  // namespace dl
