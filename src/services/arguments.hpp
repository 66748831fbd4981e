#pragma once
// Reading a command's JSON arguments without trusting their shape: each reader answers the
// value or what was wrong with it, never throws. A service refuses the call with
// `argument_refusal`, which names the command.

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro::services::arguments {

using nlohmann::json;
template <typename T>
using Read = std::expected<T, std::string>;

// `value` itself must be an object (null counts as an empty one when `null_is_empty`).
Read<const json*> object(const json& value, std::string_view what, bool null_is_empty = false);

// Fields of an object: absent or null optional fields give their fallback.
Read<std::string> text(const json& object, std::string_view field);
Read<std::optional<std::string>> optional_text(const json& object, std::string_view field);
Read<bool> flag(const json& object, std::string_view field, bool fallback);
// A whole number from 0 to `most` (a number with a fraction, a negative one or text refused).
Read<std::uint64_t> whole_number(const json& object, std::string_view field, std::uint64_t most);
Read<std::vector<std::string>> texts(const json& value, std::string_view what);

// "invalid arguments for plugin:dialog|save: options.filters must be a list".
std::string argument_refusal(std::string_view service, std::string_view command,
                             std::string_view what_was_wrong);

}  // namespace velkaro::services::arguments
