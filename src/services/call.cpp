/*
 * Both lookups share find_header; header() answers an empty view for an absent header, so only
 * has_header() tells absent from empty.
 */
#include "common/headers.hpp"
#include "services/service.hpp"

namespace velkaro::services {
std::string_view Call::header(std::string_view name) const {
  return common::find_header(headers, name).value_or(std::string_view{});
}

bool Call::has_header(std::string_view name) const {
  return common::find_header(headers, name).has_value();
}

}  // namespace velkaro::services
