#pragma once

#include <optional>
#include <string>

#include "platform/window.h"

namespace vesk::script {

// A control's property as text: text, caption, back, fill, tip, visible, enabled,
// locked, checked, value, tab, items, bold. Colours read as their names ("cyan").
std::optional<std::string> GetProp(const ControlRef& ref, const std::string& prop);
bool SetProp(const ControlRef& ref, const std::string& prop, const std::string& value);
// What a control shows first: a box its text, a button its caption, a lamp its colour.
std::string DefaultProp(const ControlRef& ref);

}  // namespace vesk::script
