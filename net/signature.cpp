/*
 * Converts between raw bytes and hex text on top of OpenSSL's HMAC and random generator, keeping
 * no state between calls. Digests and random bytes both leave through ToHex, so they come out in
 * lowercase. OpenSSL failures surface as std::runtime_error, while malformed hex yields an empty
 * optional.
 */
#include "net/signature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace marivex::net {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string ToHex(const unsigned char* bytes, std::size_t count) {
  std::string hex(count * 2, '0');
  for (std::size_t i = 0; i < count; ++i) {
    // High half first: 0x3C gives index 3, then index 12, hence "3c".
    hex[2 * i] = kHexDigits[bytes[i] >> 4];
    hex[2 * i + 1] = kHexDigits[bytes[i] & 0xF];
  }
  return hex;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string HmacSha256Hex(std::string_view key, std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest,
           &length) == nullptr) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  // HMAC has set length to 32, so the larger buffer's unused tail stays out of the text.
  return ToHex(digest, length);
}

std::optional<std::string> HexToBytes(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexValue(hex[2 * i]);
    const int low = HexValue(hex[2 * i + 1]);
    // Must precede the arithmetic, because HexValue marks a non-digit with -1.
    if (high < 0 || low < 0) return std::nullopt;
    // "7f" becomes 7 * 16 + 15 = 127.
    bytes[i] = static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::string RandomHex(std::size_t byteCount) {
  std::string bytes(byteCount, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(byteCount)) !=
      1) {
    throw std::runtime_error("the random source failed");
  }
  return ToHex(reinterpret_cast<const unsigned char*>(bytes.data()), byteCount);
}

bool SameSecretText(std::string_view a, std::string_view b) {
  // Sizes must match first, since CRYPTO_memcmp reads a.size() bytes from both.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool IsSecretText(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    // Uppercase is refused here, although HexToBytes would decode it.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace marivex::net
