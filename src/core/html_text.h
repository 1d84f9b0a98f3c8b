#pragma once

#include <string>

namespace vesk {

// Text made safe inside HTML (and SVG): & < > and " become entities, nothing else changes,
// so that typed and stored text shows as it is and none of it becomes markup.
std::string HtmlText(const std::string& text);

}  // namespace vesk
