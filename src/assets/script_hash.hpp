#pragma once
// Digests used by the embed tool for the script hashes of the asset table.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace velkaro::assets {

std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> data);
std::string base64_encode(std::span<const std::uint8_t> data);  // standard alphabet, padded

// "'sha256-" + Base64(SHA-256(plain)) + "'": 53 characters.
std::string script_hash(std::span<const std::uint8_t> plain);

}  // namespace velkaro::assets
