// WebRequest: a GET of a local file, finished on a later frame like a network request would be.
//  - Get(url) starts it; WebSystem completes every pending request at the beginning of the next frame
//    (never in the frame it was made), and a routine waits with `co_await request->Wait()`.
//  - Addresses:
//      "file://<path>"                 the file at <path> ("file:///abs/x" is "/abs/x"; a path without a
//                                      leading '/' is relative to the working folder);
//      "jar:file://<archive>!/<entry>" an unpacked archive: <entry> read as a relative path under the folder
//                                      <archive> (so "jar:file:///app!/assets/x" reads "/app/assets/x");
//                                      an entry that is empty, absolute or climbs with ".." is refused;
//      a plain path                    read as it is.
//    No percent-decoding (the game builds these addresses by prefixing plain paths). Any other scheme
//    (http:// ...) is refused: nothing is ever fetched from a network, executed or written.
//  - Failures give isDone() true, result() != Success, an error() text naming the path and empty bytes:
//    a missing, unreadable or folder path and a refused address are ConnectionError; a file over 256 MiB
//    is DataProcessingError.
//  - The request is a shared value: whoever holds it keeps the result; dropping every holder abandons it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Routine.h"

namespace dl {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

  /// Starts a request (without an engine it fails at once with a ConnectionError).
  static std::shared_ptr<WebRequest> Get(std::string url);

  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  Result result() const { return result_; }
  /// "" on success.
  const std::string& error() const { return error_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  /// The bytes as text (UTF-8 as stored).
  std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
  /// Waits until the request is done (or until every other holder dropped it).
  WaitUntil Wait();

  // ---- engine side ----
  explicit WebRequest(std::string url);
  /// The frame the request was made in.
  int startFrame() const { return startFrame_; }
  /// Reads the file now (WebSystem calls this).
  void Complete();
  /// The file-system path an address names, or "" with error set.
  static std::string LocalPath(const std::string& url, std::string* error);

  static constexpr uint64_t kMaxBytes = 256ull * 1024 * 1024;

 private:
  void Fail(Result r, std::string error);
  std::string url_;
  int startFrame_ = 0;
  bool done_ = false;
  Result result_ = Result::InProgress;
  std::string error_;
  std::vector<uint8_t> bytes_;
};

const char* WebRequestResultName(WebRequest::Result r);

}  // namespace dl
