#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Expected warnings would drown the test output; failures print the captured log instead.
  dl::Log::SetStderrEnabled(std::getenv("DL_TEST_VERBOSE") != nullptr);
  return RUN_ALL_TESTS();
}
