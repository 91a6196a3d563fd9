#pragma once

#include <string>

namespace marivex {

// Texts of the online screens that the string tables do not hold, in the device language.
struct RankTexts {
  // The ranking's words for a service that did not answer, after the client's retry.
  static const std::string& ServiceUnreachable();
};

}  // namespace marivex
