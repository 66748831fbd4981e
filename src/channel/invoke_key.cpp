/*
 * Makes the per-run key as Z85 text and checks candidates against it. generate collects random
 * bytes and passes them to from_bytes, which stores their z85_encode form; matches then relies on
 * constant_time_equal. z85_decode reverses the encoding and yields nothing for malformed text.
 */
#include "channel/invoke_key.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace velkaro::channel {
namespace {

// A character's position is its digit value: z85_encode indexes this string and z85_decode
// searches it, so the order must stay fixed.
constexpr std::string_view kZ85 =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

}  // namespace

std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    char chunk[5];
    // Remainders come lowest digit first, so the chunk fills from its end: bytes 0, 0, 0, 86 give
    // "00011".
    for (int k = 4; k >= 0; --k) {
      chunk[k] = kZ85[value % 85];
      value /= 85;
    }
    out.append(chunk, 5);
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> z85_decode(std::string_view text) {
  if (text.size() % 5 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 5 * 4);
  for (std::size_t i = 0; i < text.size(); i += 5) {
    // Five digits reach 85^5 - 1 = 4437053124, which overflows 32 bits; the wider type lets the
    // range check below see it.
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < 5; ++k) {
      const auto digit = kZ85.find(text[i + k]);
      if (digit == std::string_view::npos) return std::nullopt;
      value = value * 85 + digit;
    }
    if (value > 0xffffffffULL) return std::nullopt;
    for (int k = 3; k >= 0; --k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
  }
  return out;
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // The length of the key is no secret; the content is compared in full.
  if (a.size() != b.size()) return false;
  volatile unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diff = diff | static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diff == 0;
}

std::expected<InvokeKey, std::string> InvokeKey::generate() {
  std::array<std::uint8_t, kBytes> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may deliver fewer bytes than asked, so each pass requests only the rest.
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::string("random source unavailable: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  return from_bytes(bytes);
}

InvokeKey InvokeKey::from_bytes(const std::array<std::uint8_t, kBytes>& bytes) {
  // The dereference needs kBytes to be a multiple of 4; otherwise z85_encode returns nullopt.
  return InvokeKey(*z85_encode(bytes));
}

}  // namespace velkaro::channel
