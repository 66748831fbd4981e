#pragma once
// Download links the page clicked, from the click until the copy of the link's document is
// ready. A link's navigation is dropped (its copy is downloaded instead), and its copy is
// downloaded only if that navigation came: a link whose click the page cancelled has none.
// Every link is kept until its copy is ready, however many the page clicks at once; only a
// page replaced by another forgets its links, as their copies can no longer come.

#include <string>
#include <string_view>
#include <vector>

namespace velkaro::downloads {

class ClickedLinks {
 public:
  // The page clicked a download link to `address`; its copy is being made.
  void clicked(std::string address);
  // Whether a navigation to `uri` is that of a clicked link, to be dropped for its copy.
  bool take_navigation(std::string_view uri);
  // The copy of the link to `address` is ready, or could not be made: whether it is to be
  // downloaded (the link's navigation came). The link is forgotten either way.
  bool copied(std::string_view address);
  // The page was replaced: the links it clicked get no copy any more.
  void forget_page() { links_.clear(); }

 private:
  struct Link {
    std::string address;
    bool navigated = false;  // the page let the link's navigation happen
  };
  std::vector<Link> links_;  // in the order clicked
};

}  // namespace velkaro::downloads
