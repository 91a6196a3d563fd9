#pragma once

// Calls to a marivex-service child process straight over HTTP, as another device would make
// them: the envelope built and signed by hand, the reply read as an envelope.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "net/envelope.h"
#include "net/json_parser.h"
#include "net/records.h"
#include "support/service_process.h"

namespace marivex::test {

inline net::Resp Post(const ServiceProcess& service, const std::string& path,
                      const std::string& body) {
  httplib::Client client("127.0.0.1", service.Port());
  const auto result = client.Post(("/" + path).c_str(), body, "application/octet-stream");
  EXPECT_TRUE(result) << path;
  if (!result) return net::Resp{-1, std::nullopt, 0, std::nullopt};
  EXPECT_EQ(result->status, 200) << path;
  const auto resp = net::Resp::Parse(result->body);
  EXPECT_TRUE(resp) << result->body;
  return resp.value_or(net::Resp{-1, std::nullopt, 0, std::nullopt});
}

template <net::Record T>
std::string Body(const T& payload, std::int64_t uid = 0, const std::string& secret = "") {
  net::RequestGameMsg msg(payload, net::EnvelopeVersion(false), uid, 1);
  msg.Sign(secret);
  return msg.Text();
}

inline net::PlayerInfo Register(const ServiceProcess& service, const std::string& userId,
                                const std::string& nickname = "Ann") {
  const net::Resp resp =
      Post(service, "role/registry", Body(net::Req_RoleRegistry{userId, nickname, "0"}));
  EXPECT_EQ(resp.code, 0);
  return net::JsonParser::ToObject<net::PlayerInfo>(resp.DataText()).value_or(net::PlayerInfo{});
}

inline void UploadBest(const ServiceProcess& service, const net::PlayerInfo& player,
                       std::int32_t point) {
  EXPECT_EQ(Post(service, "rank/uploadRank",
                 Body(net::Req_UploadRank{1, point}, player.uid, player.secret.value_or("")))
                .code,
            0);
}

// A player registered under `userId` whose best score is `point`.
inline net::PlayerInfo RankedPlayer(const ServiceProcess& service, const std::string& userId,
                                    const std::string& nickname, std::int32_t point) {
  net::PlayerInfo player = Register(service, userId, nickname);
  UploadBest(service, player, point);
  return player;
}

}  // namespace marivex::test
