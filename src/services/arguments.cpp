/*
 * Reads JSON values by testing their kind before each conversion, so a wrong type becomes an error
 * text instead of a JSON exception. The field readers look a key up and treat null like an absent
 * key; they differ in whether absence is an error, an empty optional or a fallback. Callers are
 * expected to check the outer value with object() first and then read its fields.
 */
#include "services/arguments.hpp"

#include <algorithm>

namespace velkaro::services::arguments {

namespace {

std::string named(std::string_view field) { return std::string(field); }

}  // namespace

Read<const json*> object(const json& value, std::string_view what, bool null_is_empty) {
  static const json empty = json::object();
  if (value.is_object()) return &value;
  if (null_is_empty && value.is_null()) return &empty;
  return std::unexpected(named(what) + " must be an object");
}

Read<std::string> text(const json& object, std::string_view field) {
  const auto it = object.find(field);
  if (it == object.end() || it->is_null()) return std::unexpected(named(field) + " is missing");
  if (!it->is_string()) return std::unexpected(named(field) + " must be a string");
  return it->get<std::string>();
}

Read<std::optional<std::string>> optional_text(const json& object, std::string_view field) {
  const auto it = object.find(field);
  // Absence is a success holding an empty optional, which keeps it apart from the error for a
  // wrong type.
  if (it == object.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return std::unexpected(named(field) + " must be a string");
  return it->get<std::string>();
}

Read<bool> flag(const json& object, std::string_view field, bool fallback) {
  const auto it = object.find(field);
  if (it == object.end() || it->is_null()) return fallback;
  // Nothing is coerced: 1 or "true" is refused.
  if (!it->is_boolean()) return std::unexpected(named(field) + " must be true or false");
  return it->get<bool>();
}

Read<std::uint64_t> whole_number(const json& object, std::string_view field, std::uint64_t most) {
  const auto it = object.find(field);
  if (it == object.end() || it->is_null()) return std::unexpected(named(field) + " is missing");
  // Accepts floats without a fraction: 3.0 passes, while 3.5 is cast to 3, differs and is refused.
  // The cap at 1e19 lies below 2^64 and keeps the cast defined; 1e20 is compared with 1e19 and so
  // refused. The sign test on signed integers stops -1 from turning into a huge unsigned value.
  const bool whole =
      it->is_number_unsigned() || (it->is_number_integer() && it->get<std::int64_t>() >= 0) ||
      (it->is_number_float() && it->get<double>() >= 0 &&
       it->get<double>() ==
           static_cast<double>(static_cast<std::uint64_t>(std::min(it->get<double>(), 1e19))));
  if (!whole) return std::unexpected(named(field) + " must be a whole number");
  const auto value = it->is_number_float() ? static_cast<std::uint64_t>(it->get<double>())
                                           : it->get<std::uint64_t>();
  // Checked after the conversion, so the limit applies equally to 5 and 5.0; `most` itself is
  // allowed.
  if (value > most) {
    return std::unexpected(named(field) + " must be at most " + std::to_string(most));
  }
  return value;
}

Read<std::vector<std::string>> texts(const json& value, std::string_view what) {
  if (!value.is_array()) return std::unexpected(named(what) + " must be a list of strings");
  std::vector<std::string> out;
  out.reserve(value.size());
  for (const auto& item : value) {
    // One item that is not a string refuses the whole list; no partial result is returned.
    if (!item.is_string()) return std::unexpected(named(what) + " must be a list of strings");
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::string argument_refusal(std::string_view service, std::string_view command,
                             std::string_view what_was_wrong) {
  return "invalid arguments for plugin:" + std::string(service) + "|" + std::string(command) +
         ": " + std::string(what_was_wrong);
}

}  // namespace velkaro::services::arguments
