#pragma once
// Where a document downloaded by the page is saved: a harmless file name from the page's
// suggestion, and a path in the download folder that replaces nothing.

#include <filesystem>
#include <string>
#include <string_view>

namespace velkaro::downloads {

// The page's suggested name reduced to one harmless path component: no folder part, no
// backslash, no leading dot; "telechargement" when nothing is left.
std::string safe_file_name(std::string_view suggested);

// "facture.pdf", then "facture (1).pdf", "facture (2).pdf"… so that nothing is overwritten.
std::filesystem::path unused_path(const std::filesystem::path& folder, const std::string& name);

}  // namespace velkaro::downloads
