/*
 * Follows each clicked link through a list entry that clicked adds, take_navigation marks and
 * copied removes.
 */
#include "downloads/clicked_links.hpp"

#include <algorithm>
#include <utility>

namespace velkaro::downloads {

void ClickedLinks::clicked(std::string address) { links_.push_back(Link{std::move(address)}); }

bool ClickedLinks::take_navigation(std::string_view uri) {
  // Entries already marked are skipped, so two clicks on one address account for two navigations,
  // the oldest click first.
  const auto link = std::ranges::find_if(
      links_, [uri](const Link& link) { return !link.navigated && link.address == uri; });
  if (link == links_.end()) return false;
  link->navigated = true;
  return true;
}

bool ClickedLinks::copied(std::string_view address) {
  const auto link = std::ranges::find(links_, address, &Link::address);
  if (link == links_.end()) return false;
  const bool navigated = link->navigated;
  links_.erase(link);
  return navigated;
}

}  // namespace velkaro::downloads
