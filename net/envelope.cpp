/*
 * Converts the request and reply envelopes to and from JSON and signs requests. Both parsers check
 * that the root is an object, then read the scalar members through ReadMember, which lets an
 * absent member keep its default. Sign must run after ver, uid, time and data have their final
 * values, since the signature covers all four.
 */
#include "net/envelope.h"

#include "net/signature.h"

namespace marivex::net {
namespace {

// Answers false only when a member is present and its value is refused; an absent one leaves value
// as it was.
template <class T>
bool ReadMember(const Json& object, const char* name, T& value, std::string* error) {
  const auto found = object.find(name);
  if (found == object.end()) return true;
  try {
    detail::ReadValue(*found, value, std::string("$.") + name);
    return true;
  } catch (const RecordError& refused) {
    if (error) *error = refused.what();
    return false;
  }
}

}  // namespace

std::string EnvelopeVersion(bool chinese) {
  return std::string(Config::VER) + "_" + std::string(chinese ? Config::CN : Config::EN);
}

Json RequestGameMsg::ToJson() const {
  Json json = Json::object();
  json["ver"] = ver;
  json["uid"] = uid;
  json["time"] = time;
  json["sign"] = sign;
  json["data"] = data;
  return json;
}

std::string RequestGameMsg::SignedText() const {
  // Version 1.0.5_cn, uid 7, time 42 and empty data give 1.0.5_cn|7|42|{}. CompactText also writes
  // the envelope that is sent, so the signed data text matches the sent one.
  return ver + "|" + std::to_string(uid) + "|" + std::to_string(time) + "|" + CompactText(data);
}

void RequestGameMsg::Sign(std::string_view secretHex) {
  // Cleared first, so a message signed before cannot keep an old signature when uid is 0 or the
  // secret cannot be read as hex.
  sign.clear();
  if (uid == 0) return;
  const std::optional<std::string> key = HexToBytes(secretHex);
  if (key) sign = HmacSha256Hex(*key, SignedText());
}

std::optional<RequestGameMsg> RequestGameMsg::Parse(std::string_view text, std::string* error) {
  Json json;
  try {
    json = ParseText(text);
  } catch (const std::exception& refused) {
    if (error) *error = std::string("not JSON: ") + refused.what();
    return std::nullopt;
  }
  if (!json.is_object()) {
    if (error) *error = "the envelope is not an object";
    return std::nullopt;
  }
  RequestGameMsg msg;
  NullableString ver, sign;
  if (!ReadMember(json, "ver", ver, error) || !ReadMember(json, "uid", msg.uid, error) ||
      !ReadMember(json, "time", msg.time, error) || !ReadMember(json, "sign", sign, error)) {
    return std::nullopt;
  }
  msg.ver = ver.value_or("");
  msg.sign = sign.value_or("");
  const auto data = json.find("data");
  if (data == json.end() || data->is_null()) {
    msg.data = Json::object();
  } else if (data->is_object()) {
    msg.data = *data;
  } else {
    if (error) *error = "$.data: expected an object";
    return std::nullopt;
  }
  return msg;
}

Json Resp::ToJson() const {
  Json json = Json::object();
  json["code"] = code;
  json["desc"] = desc ? Json(*desc) : Json(nullptr);
  json["time"] = time;
  json["data"] = data ? *data : Json(nullptr);
  return json;
}

std::optional<Resp> Resp::Parse(std::string_view text) {
  Json json;
  try {
    json = ParseText(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // The code member is looked for here because ReadMember would accept its absence and leave
  // resp.code at 0, which means success.
  if (!json.is_object() || !json.contains("code")) return std::nullopt;
  Resp resp;
  if (!ReadMember(json, "code", resp.code, nullptr) ||
      !ReadMember(json, "desc", resp.desc, nullptr) ||
      !ReadMember(json, "time", resp.time, nullptr)) {
    return std::nullopt;
  }
  const auto data = json.find("data");
  if (data != json.end() && !data->is_null()) {
    if (!data->is_object()) return std::nullopt;
    resp.data = *data;
  }
  return resp;
}

}  // namespace marivex::net
