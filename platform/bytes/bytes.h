// Little-endian loads and stores over byte buffers.
//
// Every record of the kit's files is a byte array with named field offsets;
// these helpers are the only way fields are read or written, so no packed
// struct or pointer cast ever meets file bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace bytes {

inline uint8_t get_u8(std::span<const uint8_t> b, size_t at) { return b[at]; }
inline int8_t get_s8(std::span<const uint8_t> b, size_t at) { return static_cast<int8_t>(b[at]); }
inline void put_u8(std::span<uint8_t> b, size_t at, uint8_t v) { b[at] = v; }

inline uint16_t get_u16le(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline int16_t get_s16le(std::span<const uint8_t> b, size_t at) {
  return static_cast<int16_t>(get_u16le(b, at));
}
inline void put_u16le(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void put_s16le(std::span<uint8_t> b, size_t at, int16_t v) {
  put_u16le(b, at, static_cast<uint16_t>(v));
}

inline uint32_t get_u32le(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
inline int32_t get_s32le(std::span<const uint8_t> b, size_t at) {
  return static_cast<int32_t>(get_u32le(b, at));
}
inline void put_u32le(std::span<uint8_t> b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
  b[at + 2] = static_cast<uint8_t>(v >> 16);
  b[at + 3] = static_cast<uint8_t>(v >> 24);
}
inline void put_s32le(std::span<uint8_t> b, size_t at, int32_t v) {
  put_u32le(b, at, static_cast<uint32_t>(v));
}

}  // namespace bytes
