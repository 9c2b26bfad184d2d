// Texts held in the fixed-size, NUL-padded fields of the stored formats.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The text of a field: up to its first NUL, or the whole field when it has none.
template <std::size_t N>
std::string FieldText(const std::array<char, N>& field) {
    auto end = std::find(field.begin(), field.end(), '\0');
    return std::string(field.begin(), end);
}

// Stores a text cut to N - 1 characters, so the field always ends with NUL; the rest is zero.
template <std::size_t N>
void SetFieldText(std::array<char, N>& field, std::string_view text) {
    field.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), N - 1), field.begin());
}

template <std::size_t N>
bool FieldEmpty(const std::array<char, N>& field) {
    return field[0] == '\0';
}

// Little-endian fields of a byte image.
namespace stored {

inline void PutInt16(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t value) {
    auto v = static_cast<std::uint16_t>(value);
    bytes[offset] = static_cast<std::uint8_t>(v & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void PutInt32(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::int16_t GetInt16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8));
}

inline std::int32_t GetInt32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

template <std::size_t N>
void PutField(std::span<std::uint8_t> bytes, std::size_t offset, const std::array<char, N>& field) {
    for (std::size_t i = 0; i < N; ++i) bytes[offset + i] = static_cast<std::uint8_t>(field[i]);
}

template <std::size_t N>
void GetField(std::span<const std::uint8_t> bytes, std::size_t offset, std::array<char, N>& field) {
    for (std::size_t i = 0; i < N; ++i) field[i] = static_cast<char>(bytes[offset + i]);
}

inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

template <std::size_t N>
std::string_view AsText(const std::array<std::uint8_t, N>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), N};
}

}  // namespace stored
