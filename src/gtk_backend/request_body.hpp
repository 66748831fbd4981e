#pragma once
// Reading the body of a request of the page scheme, whatever the page put in it.

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace velkaro::gtk {

// The body's bytes (none for an empty body), or the refusal's text: more than `limit`
// bytes (reading stops there), a read error, or a body WebKit cannot hand over (a Blob).
std::expected<std::vector<std::uint8_t>, std::string> read_request_body(
    WebKitURISchemeRequest* request, std::size_t limit, std::string_view too_large);

}  // namespace velkaro::gtk
