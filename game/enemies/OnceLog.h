// OnceLog: a warning the first time one key is seen on one component. A missing part of a template is
// reported once, not on every check or every frame that would have used it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Log.h"

namespace dl {

class OnceLog {
 public:
  /// key: 0-63, one per kind of missing part.
  void Warning(int key, const std::string& text) {
    const std::uint64_t bit = std::uint64_t{1} << (key & 63);
    if (seen_ & bit) return;
    seen_ |= bit;
    Log::Warning(text);
  }
  bool Seen(int key) const { return (seen_ >> (key & 63)) & 1u; }

 private:
  std::uint64_t seen_ = 0;
};

}  // namespace dl
