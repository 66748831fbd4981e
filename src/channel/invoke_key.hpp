#pragma once
// Per-run secret that every command request must carry (header `Ipc-Invoke-Key`
// or the `invokeKey` field of a fallback message). The backend compiles
// `InvokeKey::text()` into the injected internals script of each page.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro::channel {

// Z85 (ZeroMQ Base-85). Input length must be a multiple of 4 (else nullopt).
std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes);
// Text length must be a multiple of 5 and use only the Z85 alphabet.
std::optional<std::vector<std::uint8_t>> z85_decode(std::string_view text);

// Compares without an early exit on the first differing byte.
bool constant_time_equal(std::string_view a, std::string_view b);

class InvokeKey {
 public:
  static constexpr std::size_t kBytes = 16;  // 20 Z85 characters

  // 16 bytes from the operating system's random source (getrandom).
  static std::expected<InvokeKey, std::string> generate();
  static InvokeKey from_bytes(const std::array<std::uint8_t, kBytes>& bytes);

  const std::string& text() const { return text_; }
  bool matches(std::string_view candidate) const { return constant_time_equal(text_, candidate); }

 private:
  explicit InvokeKey(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace velkaro::channel
