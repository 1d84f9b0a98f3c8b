/*
 * Reads and writes the properties of a window's controls as text, so that scenario lines can name
 * them. A ControlRef holds a variant of pointers to the control types; each function finds the
 * type held and then matches the property name, which must be spelt exactly. GetProp answers
 * nullopt and SetProp false when the control has no such property, and the caller turns that into
 * a failure. DefaultProp supplies the property meant when a line names only a control. Nothing is
 * kept here: reads and writes go straight to the live control.
 */
#include "control_props.h"

namespace vesk::script {

namespace {

std::string YesNo(bool b) {
    return b ? "true" : "false";
}

// Takes -1 and 0 as well as the words. Anything else, "True" and "1" included, is no value at all,
// which lets SetProp refuse it and leave the control as it was.
std::optional<bool> ParseBool(const std::string& v) {
    if (v == "true" || v == "-1") return true;
    if (v == "false" || v == "0") return false;
    return std::nullopt;
}

std::optional<std::string> TextBoxProp(const TextBox& b, const std::string& p) {
    if (p == "text") return b.text;
    if (p == "back") return ColorName(b.back);
    if (p == "tip") return b.tip;
    if (p == "locked") return YesNo(b.locked);
    if (p == "visible") return YesNo(b.visible);
    if (p == "enabled") return YesNo(b.enabled);
    if (p == "bold") return YesNo(b.bold);
    return std::nullopt;
}

}  // namespace

// Types not listed, such as labels, buttons, frames, menu items, grids and status bars, fall
// through to "caption", which GetProp knows for each of them.
std::string DefaultProp(const ControlRef& ref) {
    const ControlPtr& c = ref.control;
    if (std::holds_alternative<TextBox*>(c) || std::holds_alternative<ComboBox*>(c)) return "text";
    if (std::holds_alternative<Shape*>(c)) return "fill";
    if (std::holds_alternative<CheckBox*>(c)) return "checked";
    if (std::holds_alternative<OptionRef>(c)) return "value";
    if (std::holds_alternative<TabControl*>(c)) return "tab";
    if (std::holds_alternative<Timer*>(c)) return "enabled";
    return "caption";
}

// A branch that knows the type but not the property falls out of the chain to the nullopt at the
// end, so a new property needs only its own line in the right branch.
std::optional<std::string> GetProp(const ControlRef& ref, const std::string& p) {
    const ControlPtr& c = ref.control;
    if (auto* b = std::get_if<TextBox*>(&c)) return TextBoxProp(**b, p);
    if (auto* l = std::get_if<Label*>(&c)) {
        if (p == "caption") return (*l)->caption;
        if (p == "tip") return (*l)->tip;
        if (p == "visible") return YesNo((*l)->visible);
        if (p == "bold") return YesNo((*l)->bold);
    } else if (auto* b = std::get_if<Button*>(&c)) {
        if (p == "caption") return (*b)->caption;
        if (p == "tip") return (*b)->tip;
        if (p == "enabled") return YesNo((*b)->enabled);
        if (p == "visible") return YesNo((*b)->visible);
        if (p == "bold") return YesNo((*b)->bold);
    } else if (auto* k = std::get_if<CheckBox*>(&c)) {
        if (p == "caption") return (*k)->caption;
        if (p == "tip") return (*k)->tip;
        if (p == "checked") return YesNo((*k)->checked);
        if (p == "enabled") return YesNo((*k)->enabled);
        if (p == "visible") return YesNo((*k)->visible);
    } else if (auto* o = std::get_if<OptionRef>(&c)) {
        // An option button is not pointed at directly: the reference holds its group and an index
        // into the group's options.
        const OptionButton& b = o->group->options[static_cast<size_t>(o->index)];
        if (p == "caption") return b.caption;
        if (p == "tip") return b.tip;
        if (p == "value") return YesNo(b.value);
        if (p == "enabled") return YesNo(b.enabled);
        if (p == "visible") return YesNo(b.visible);
    } else if (auto* s = std::get_if<Shape*>(&c)) {
        if (p == "fill") return ColorName((*s)->fill);
        if (p == "tip") return (*s)->tip;
        if (p == "visible") return YesNo((*s)->visible);
    } else if (auto* f = std::get_if<Frame*>(&c)) {
        if (p == "caption") return (*f)->caption;
        if (p == "visible") return YesNo((*f)->visible);
    } else if (auto* t = std::get_if<TabControl*>(&c)) {
        if (p == "tab") return std::to_string((*t)->tab);
        if (p == "caption") {
            std::string all;
            // Captions are joined with bars: "Run" and "Log" read as "Run|Log".
            for (const auto& cap : (*t)->captions) all += (all.empty() ? "" : "|") + cap;
            return all;
        }
    } else if (auto* m = std::get_if<ComboBox*>(&c)) {
        if (p == "text") return (*m)->text;
        if (p == "tip") return (*m)->tip;
        if (p == "items") {
            std::string all;
            for (const auto& item : (*m)->items) all += (all.empty() ? "" : "|") + item;
            return all;
        }
        if (p == "visible") return YesNo((*m)->visible);
    } else if (auto* bar = std::get_if<StatusBar*>(&c)) {
        // The panels are joined before the name is checked: tips for "tip", texts for everything
        // else. For a name other than these two properties the joined text is dropped.
        std::string all;
        for (const auto& panel : (*bar)->panels)
            all += (all.empty() ? "" : "|") + (p == "tip" ? panel.tip : panel.text);
        if (p == "caption" || p == "tip") return all;
    } else if (auto* item = std::get_if<MenuItem*>(&c)) {
        if (p == "caption") return (*item)->caption;
        if (p == "enabled") return YesNo((*item)->enabled);
    } else if (auto* g = std::get_if<Grid*>(&c)) {
        if (p == "tip") return (*g)->tip;
        if (p == "caption") return (*g)->text();
    } else if (auto* timer = std::get_if<Timer*>(&c)) {
        if (p == "enabled") return YesNo((*timer)->enabled());
        if (p == "interval") return std::to_string((*timer)->interval());
    }
    return std::nullopt;
}

// Sets fewer properties than GetProp reads: tip, bold and items are read-only here, and grids,
// menu items and status bars take nothing. False means either an unknown property or a value that
// does not fit.
bool SetProp(const ControlRef& ref, const std::string& p, const std::string& value) {
    const ControlPtr& c = ref.control;
    // Both helpers write to the target only after the text has been understood, so a refused value
    // changes nothing.
    auto setBool = [&](bool& target) {
        auto on = ParseBool(value);
        if (on) target = *on;
        return on.has_value();
    };
    auto setColor = [&](Color& target) {
        auto color = ColorFromName(value);
        if (color) target = *color;
        return color.has_value();
    };
    if (auto* b = std::get_if<TextBox*>(&c)) {
        // The comma makes the assignment first and then returns true, as any text fits. The same
        // form is used for the captions below.
        if (p == "text") return (*b)->text = value, true;
        if (p == "back") return setColor((*b)->back);
        if (p == "locked") return setBool((*b)->locked);
        if (p == "visible") return setBool((*b)->visible);
        if (p == "enabled") return setBool((*b)->enabled);
    } else if (auto* m = std::get_if<ComboBox*>(&c)) {
        if (p == "text") return (*m)->text = value, true;
    } else if (auto* l = std::get_if<Label*>(&c)) {
        if (p == "caption") return (*l)->caption = value, true;
    } else if (auto* b = std::get_if<Button*>(&c)) {
        if (p == "caption") return (*b)->caption = value, true;
        if (p == "enabled") return setBool((*b)->enabled);
        if (p == "visible") return setBool((*b)->visible);
    } else if (auto* k = std::get_if<CheckBox*>(&c)) {
        if (p == "checked") return setBool((*k)->checked);
    } else if (auto* o = std::get_if<OptionRef>(&c)) {
        if (p == "caption")
            return o->group->options[static_cast<size_t>(o->index)].caption = value, true;
    } else if (auto* s = std::get_if<Shape*>(&c)) {
        if (p == "fill") return setColor((*s)->fill);
    } else if (auto* f = std::get_if<Frame*>(&c)) {
        if (p == "caption") return (*f)->caption = value, true;
    } else if (auto* t = std::get_if<TabControl*>(&c)) {
        // Only the digits of tabs 0 to 2 are taken, so subtracting '0' is enough: "2" gives 2,
        // while "3" or "01" is refused.
        if (p == "tab" && (value == "0" || value == "1" || value == "2"))
            return (*t)->tab = value[0] - '0', true;
    } else if (auto* timer = std::get_if<Timer*>(&c)) {
        if (p == "enabled") {
            // setBool needs a bool to write to; a timer is switched through setEnabled instead, so
            // the parsing is done here.
            auto on = ParseBool(value);
            if (on) (*timer)->setEnabled(*on);
            return on.has_value();
        }
        if (p == "interval") return (*timer)->setInterval(std::stoi(value)), true;
    }
    return false;
}

}  // namespace vesk::script
