// WebSystem: completes the web requests made in earlier frames, at the beginning of each frame (before
// input and updates), in the order they were made. It holds requests weakly: one nobody holds is skipped.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Engine.h"

namespace dl {

class WebRequest;

class WebSystem final : public EngineSystem {
 public:
  int Order() const override { return -100; }
  void OnFrameBegin() override;
  void Add(const std::shared_ptr<WebRequest>& r) { pending_.push_back(r); }
  int pendingCount() const { return static_cast<int>(pending_.size()); }

 private:
  std::vector<std::weak_ptr<WebRequest>> pending_;
  std::vector<std::weak_ptr<WebRequest>> scratch_;
};

}  // namespace dl
