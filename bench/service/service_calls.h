#pragma once

// Request bodies of the calls the game makes, signed as the client signs them.

#include <cstdint>
#include <string>

#include "net/envelope.h"
#include "net/records.h"

namespace marivex::bench {

struct Caller {
  std::int64_t uid = 0;
  std::string secret;  // 64 hex digits; empty for uid 0
};

template <net::Record T>
std::string SignedBody(const T& payload, const Caller& caller, std::int64_t millisecond = 7) {
  net::RequestGameMsg msg(payload, net::EnvelopeVersion(false), caller.uid, millisecond);
  msg.Sign(caller.secret);
  return msg.Text();
}

inline std::string RegistryBody(const std::string& userId, const std::string& nickname) {
  return SignedBody(net::Req_RoleRegistry{userId, nickname, "0"}, Caller{});
}
inline std::string UploadBody(const Caller& caller, std::int32_t point) {
  return SignedBody(net::Req_UploadRank{net::Config::RANK_POINT_TYPE_0, point}, caller);
}
inline std::string RankListBody(const Caller& caller) {
  return SignedBody(net::Req_RankList{net::Config::RANK_POINT_TYPE_0}, caller);
}

}  // namespace marivex::bench
