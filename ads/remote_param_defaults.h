#pragma once

#include <array>
#include <string_view>

namespace marivex {

// A tunable number that the operators may change remotely, and its value when they have not.
struct RemoteParamDefault {
  std::string_view name;  // the key, locally and at the remote service
  int value;
};

// The built-in values, in the order of the parameter ids. Units are given per line.
inline constexpr std::array<RemoteParamDefault, 10> kRemoteParamDefaults{{
    {"ChestCountdown", 24},       // hours of chest wait
    {"ChestRewardNumber", 50},    // coins per chest advertisement
    {"ChestRewardAddNumber", 0},  // coins added to the repeat reward per repeat
    {"ChestCount", 5},            // advertisements per chest cycle
    {"ChestReduceTime", 2},       // hours taken off the chest wait per advertisement
    {"TurntableCountdown", 24},   // hours of wheel wait
    {"TurntableFreeCount", 1},    // spins after which the wheel wait starts
    {"TurntableCount", 5},        // spins per wheel cycle
    {"Resurrection", 1},          // restarts between two interstitials
    {"Evaluation", 10},           // plays between two support prompts
}};

// The built-in value of a parameter; an unknown name gives 0 and an error line.
int BuiltInRemoteParam(std::string_view name);

}  // namespace marivex
