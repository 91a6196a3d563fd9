/*
 * Converts 32-bit integers to and from byte vectors in both byte orders. int2Byte pairs with
 * byte2Int, least significant byte first, and IntToBytes with BytesToInt, most significant first;
 * mixing the pairs reverses the bytes.
 */
#include "net/byte_tools.h"

#include <algorithm>

namespace marivex::net::ByteTools {

std::vector<std::uint8_t> int2Byte(std::int32_t intValue) {
  return int2Byte(intValue, 4);
}

std::vector<std::uint8_t> int2Byte(std::int32_t iSource, int len) {
  // A negative `len` gives an empty vector. The loop stops at 4 because shifting a 32-bit value by
  // 32 is undefined.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(0, len)), 0);
  const auto value = static_cast<std::uint32_t>(iSource);
  for (int i = 0; i < std::min(len, 4); ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  return bytes;
}

std::int32_t byte2Int(const std::vector<std::uint8_t>& b) {
  if (b.size() < 4) return 0;
  std::uint32_t value = 0;
  // Starts from the highest byte: 1, 2, 0, 0 gives 513.
  for (int i = 3; i >= 0; --i) value = (value << 8) | b[static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(value);
}

std::int32_t BytesToInt(const std::vector<std::uint8_t>& data, std::size_t offset) {
  // Subtracting after the first test avoids the wrap-around that offset + 4 could have.
  if (offset > data.size() || data.size() - offset < 4) return 0;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | data[offset + i];
  return static_cast<std::int32_t>(value);
}

std::vector<std::uint8_t> IntToBytes(std::int32_t num) {
  const auto value = static_cast<std::uint32_t>(num);
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

std::int32_t getPackageLength(const std::vector<std::uint8_t>& bytes) {
  return BytesToInt(bytes, 0);
}

}  // namespace marivex::net::ByteTools
