#pragma once
// Names of documents downloaded by the page: a harmless file name from the page's
// suggestion, numbered when the name is taken, and never longer than a file system takes.

#include <cstddef>
#include <string>
#include <string_view>

namespace velkaro::downloads {

// The longest file name, in bytes, that the usual file systems accept.
inline constexpr std::size_t kMaxNameBytes = 255;

// The page's suggested name reduced to one harmless path component: no folder part, no
// backslash, no leading dot; "telechargement" when nothing is left.
std::string safe_file_name(std::string_view suggested);

// Candidate `number` for `name`: the name itself for 0, then "facture (1).pdf",
// "facture (2).pdf"… Shortened to `max_bytes` where needed: the part before the extension
// loses its end, on a UTF-8 character boundary, and the extension and number stay.
std::string numbered_name(std::string_view name, unsigned number,
                          std::size_t max_bytes = kMaxNameBytes);

}  // namespace velkaro::downloads
