#pragma once
// Texts of the scripts injected into every page, compiled in from src/scripts.

#include <string_view>

namespace velkaro::scripts {

// Shell internals object; holds the markers @INVOKE_KEY@, @COMMAND_BASE@ and @WINDOW_LABEL@.
extern const std::string_view internals;
extern const std::string_view dialog;       // alert/confirm replacement
extern const std::string_view drag_region;  // window dragging from the page's title bar
extern const std::string_view opener;       // new-window links opened by the system

}  // namespace velkaro::scripts
