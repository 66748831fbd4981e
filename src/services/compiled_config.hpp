#pragma once
// The configuration files of config/, compiled in as text.

#include <string_view>

namespace velkaro::services {

std::string_view compiled_application_json();
std::string_view compiled_permissions_json();

}  // namespace velkaro::services
