#pragma once

// Integer and byte-order conversions of the service client (the HTTP path does not use them).

#include <cstdint>
#include <vector>

namespace marivex::net::ByteTools {

// 4 bytes, least significant first.
std::vector<std::uint8_t> int2Byte(std::int32_t intValue);
// `len` bytes: the first min(len, 4) hold `iSource` least significant first, the rest are 0.
std::vector<std::uint8_t> int2Byte(std::int32_t iSource, int len);
// The value of b[0..3], least significant first; 0 for fewer than 4 bytes.
std::int32_t byte2Int(const std::vector<std::uint8_t>& b);
// The value of data[offset..offset+3], most significant first; 0 when they are not all there.
std::int32_t BytesToInt(const std::vector<std::uint8_t>& data, std::size_t offset);
// 4 bytes, most significant first.
std::vector<std::uint8_t> IntToBytes(std::int32_t num);
// The first 4 bytes read most significant first.
std::int32_t getPackageLength(const std::vector<std::uint8_t>& bytes);

}  // namespace marivex::net::ByteTools
