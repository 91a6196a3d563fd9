/*
 * Finds a parameter's built-in value by scanning the table for its exact name.
 */
#include "ads/remote_param_defaults.h"

#include <string>

#include "platform/core/log.h"

namespace marivex {

int BuiltInRemoteParam(std::string_view name) {
  for (const RemoteParamDefault& param : kRemoteParamDefaults) {
    if (param.name == name) return param.value;
  }
  log::Error("Unknown remote parameter: " + std::string(name));
  // ChestRewardAddNumber is 0 as well, so only the log tells an unknown name apart.
  return 0;
}

}  // namespace marivex
