#pragma once

// The game service's protocol: one request envelope in, one reply envelope out. Free of HTTP so
// that tests and the fuzzer drive it directly.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/records.h"
#include "server/player_store.h"

namespace marivex::service {

// The reply codes of refusals; 0 is success.
enum ServiceCode : std::int32_t {
  kOk = 0,
  kMalformed = 1001,      // not an envelope, or a member of the wrong type
  kTooLarge = 1002,       // the body is over the limit
  kBadSignature = 1003,   // uid not 0 and sign does not verify
  kUnknownPlayer = 1004,  // the uid is not registered, or the call needs a signed-in player
  kNotServed = 1005,      // an endpoint this service does not serve
  kInvalidField = 1006,   // a field outside what the endpoint accepts
  kNotFound = 1007,       // no player under the user id
  kInternal = 1500,       // the store failed
};

struct ServiceLimits {
  std::size_t bodyBytes = 64 * 1024;  // request bodies above this are refused unread
  int topRows = 50;                   // rows of "top" in a ranking
  int aroundRows = 5;                 // rows above and below the caller in "my"
  int nicknameCodePoints = 16;
  std::size_t userIdBytes = 128;
  std::size_t faceBytes = 16;
};

class GameService {
 public:
  struct Outcome {
    std::string body;  // the reply envelope
    std::int32_t code = kOk;
    std::int64_t uid = 0;  // the caller as the envelope named it
  };

  // `serviceKey` is the raw key every per-player secret is derived from.
  GameService(PlayerStore& store, std::string serviceKey, std::vector<net::DataActivity> activities,
              ServiceLimits limits = {});

  // `path` is the endpoint path with or without its leading "/".
  Outcome Handle(std::string_view path, std::string_view body);
  // The reply for a body refused before it was read (over the size limit).
  std::string Refusal(std::int32_t code, std::string_view desc) const;

  // The player's secret: HMAC-SHA256 of the decimal uid under the service key, as hex.
  std::string SecretFor(std::int64_t uid) const;
  const ServiceLimits& Limits() const { return limits_; }

 private:
  struct Reply {
    std::int32_t code = kOk;
    std::string desc;
    std::optional<net::Json> data;
  };
  using Handler = Reply (GameService::*)(std::int64_t uid, const net::Json& data);

  Reply Heart(std::int64_t uid, const net::Json& data);
  Reply FindByUserId(std::int64_t uid, const net::Json& data);
  Reply RoleRegistry(std::int64_t uid, const net::Json& data);
  Reply UpdatePlayerInfo(std::int64_t uid, const net::Json& data);
  Reply RankList(std::int64_t uid, const net::Json& data);
  Reply UploadRank(std::int64_t uid, const net::Json& data);
  Reply ActivityList(std::int64_t uid, const net::Json& data);

  Handler HandlerFor(std::string_view path) const;
  bool SignatureHolds(const std::string& signedText, std::int64_t uid,
                      const std::string& sign) const;
  net::Json PlayerRecord(const StoredPlayer& player) const;
  std::string Envelope(const Reply& reply) const;

  PlayerStore& store_;
  std::string serviceKey_;
  std::vector<net::DataActivity> activities_;
  ServiceLimits limits_;
};

}  // namespace marivex::service
