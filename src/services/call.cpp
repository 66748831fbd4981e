#include <algorithm>
#include <cctype>

#include "services/service.hpp"

namespace velkaro::services {
namespace {

bool iequals(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::string_view Call::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (iequals(key, name)) return value;
  }
  return {};
}

bool Call::has_header(std::string_view name) const {
  return std::ranges::any_of(headers, [&](const auto& h) { return iequals(h.first, name); });
}

}  // namespace velkaro::services
