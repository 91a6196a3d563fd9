/*
 * Checks the table of built-in parameter values by looking up each name, and checks that an
 * unknown name gives zero and logs an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ads/remote_param_defaults.h"
#include "platform/core/log.h"

namespace marivex {
namespace {

TEST(BuiltInRemoteParam, GivesTheBuiltInValueOfEveryParameter) {
  struct Case {
    const char* name;
    int value;
  };
  const Case cases[] = {{"ChestCountdown", 24},      {"ChestRewardNumber", 50},
                        {"ChestRewardAddNumber", 0}, {"ChestCount", 5},
                        {"ChestReduceTime", 2},      {"TurntableCountdown", 24},
                        {"TurntableFreeCount", 1},   {"TurntableCount", 5},
                        {"Resurrection", 1},         {"Evaluation", 10}};
  // Comparing the sizes makes the test fail when a parameter is added to the table without a case
  // here.
  ASSERT_EQ(kRemoteParamDefaults.size(), std::size(cases));
  for (const Case& c : cases) EXPECT_EQ(BuiltInRemoteParam(c.name), c.value) << c.name;
}

TEST(BuiltInRemoteParam, AnUnknownNameGivesZeroAndAnErrorLine) {
  std::vector<std::string> errors;
  log::Sink previous = log::SetSink([&errors](log::Level level, std::string_view line) {
    if (level == log::Level::Error) errors.emplace_back(line);
  });
  // Differs from ChestCount only in case, so the lookup has to be case-sensitive.
  EXPECT_EQ(BuiltInRemoteParam("chestcount"), 0);
  EXPECT_EQ(BuiltInRemoteParam(""), 0);
  // The sink refers to the local errors vector, so the previous one must be back before this
  // function returns.
  log::SetSink(std::move(previous));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("chestcount"), std::string::npos);
}

}  // namespace
}  // namespace marivex
