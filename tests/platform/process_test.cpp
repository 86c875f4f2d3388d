// Programs run and waited for.
#include <gtest/gtest.h>

#include "platform/process.h"

namespace {

TEST(ProgramRun, ReportsFailureWithAReason) {
  std::string error;
  EXPECT_FALSE(platform::runProgram({"/bin/false"}, 5, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(platform::runProgram({"/bin/true"}, 5));
}

}  // namespace
