/*
 * Sends warnings to standard error, prefixed, unless a subclass overrides this.
 */
#include "platform/platform.h"

#include <iostream>

namespace vesk {

void Platform::warn(const std::string& text) {
    std::cerr << "vesk: " << text << "\n";
}

}  // namespace vesk
