#pragma once

// Request signatures: lowercase hexadecimal HMAC-SHA256 (OpenSSL), and the helpers around them.

#include <optional>
#include <string>
#include <string_view>

namespace marivex::net {

// The HMAC-SHA256 of `text` keyed by the bytes of `key`, as 64 lowercase hex digits.
std::string HmacSha256Hex(std::string_view key, std::string_view text);

// The bytes of a hex text of even length, or none for any other character or an odd length.
std::optional<std::string> HexToBytes(std::string_view hex);

// Lowercase hex of `byteCount` bytes from the system's cryptographic random source.
std::string RandomHex(std::size_t byteCount);

// Compares in time that does not depend on where the texts differ.
bool SameSecretText(std::string_view a, std::string_view b);

// A per-player secret is 64 lowercase hex digits.
bool IsSecretText(std::string_view text);

}  // namespace marivex::net
