/*
 * Keeps a window's controls by name and turns clicks, keys and focus changes into calls of the
 * handlers registered for them. An input method looks the control up, checks or changes its state,
 * and raises the event under the control's base name, passing its index. Options go through their
 * group instead, whose callbacks lead back to the same handler tables.
 */
#include "platform/window.h"

namespace vesk {

std::string ControlName(const std::string& base, int index) {
    return base + "(" + std::to_string(index) + ")";
}

void Window::add(const std::string& control, ControlPtr ptr) {
    // A control outside an array is its own base, and its handlers get index -1.
    controls_.push_back({control, control, -1, ptr});
}

void Window::addArray(const std::string& base, int index, ControlPtr ptr) {
    controls_.push_back({ControlName(base, index), base, index, ptr});
}

void Window::addOptions(const std::string& base, OptionGroup& group) {
    for (int i = 0; i < static_cast<int>(group.options.size()); ++i)
        addArray(base, i, OptionRef{&group, i});
    // The handler is looked up at each click, so on() may come after addOptions. The callback
    // holds this window's address, so the window must stay in place while the group can call it.
    group.onClick = [this, base](int index) {
        auto it = handlers_[static_cast<int>(Event::Click)].find(base);
        if (it != handlers_[static_cast<int>(Event::Click)].end()) it->second(index);
    };
    group.onDblClick = [this, base](int index) {
        auto it = handlers_[static_cast<int>(Event::DblClick)].find(base);
        if (it != handlers_[static_cast<int>(Event::DblClick)].end()) it->second(index);
    };
}

const ControlRef* Window::find(const std::string& control) const {
    for (const auto& c : controls_)
        if (c.name == control) return &c;
    return nullptr;
}

void Window::on(Event event, const std::string& base, Handler handler) {
    handlers_[static_cast<int>(event)][base] = std::move(handler);
}

void Window::onKeyPress(const std::string& base, KeyHandler handler) {
    keyHandlers_[base] = std::move(handler);
}

void Window::raise(Event event, const ControlRef& ref) {
    auto& map = handlers_[static_cast<int>(event)];
    auto it = map.find(ref.base);
    if (it != map.end()) it->second(ref.index);
}

void Window::click(const std::string& control) {
    const ControlRef* ref = find(control);
    if (!ref) return;
    if (auto* option = std::get_if<OptionRef>(&ref->control)) {
        const OptionButton& b = option->group->options[static_cast<size_t>(option->index)];
        if (b.enabled && b.visible) option->group->userClick(option->index);
        return;
    }
    if (auto* button = std::get_if<Button*>(&ref->control)) {
        if (!(*button)->enabled || !(*button)->visible) return;
        // Focus moves first, so the old control's LostFocus handler has run before this button's
        // Click.
        setFocus(control);
    } else if (auto* check = std::get_if<CheckBox*>(&ref->control)) {
        if (!(*check)->enabled) return;
        (*check)->checked = !(*check)->checked;
    } else if (auto* item = std::get_if<MenuItem*>(&ref->control)) {
        if (!(*item)->enabled || !(*item)->visible) return;
    }
    raise(Event::Click, *ref);
}

void Window::dblClick(const std::string& control) {
    const ControlRef* ref = find(control);
    if (!ref) return;
    // The first click of the pair; secondClick adds the other. A check box that starts unchecked
    // is thus checked, then unchecked, with two Click events and no DblClick.
    if (std::holds_alternative<OptionRef>(ref->control) ||
        std::holds_alternative<Button*>(ref->control) ||
        std::holds_alternative<CheckBox*>(ref->control))
        click(control);
    secondClick(control);
}

void Window::secondClick(const std::string& control) {
    const ControlRef* ref = find(control);
    if (!ref) return;
    if (auto* option = std::get_if<OptionRef>(&ref->control)) {
        option->group->userDblClick(option->index);
        return;
    }
    if (std::holds_alternative<Button*>(ref->control) ||
        std::holds_alternative<CheckBox*>(ref->control)) {
        click(control);
        return;
    }
    raise(Event::DblClick, *ref);
}

int Window::keyPress(const std::string& control, int keyAscii) {
    const ControlRef* ref = find(control);
    if (!ref) return keyAscii;
    auto it = keyHandlers_.find(ref->base);
    if (it != keyHandlers_.end()) it->second(ref->index, keyAscii);
    return keyAscii;
}

void Window::keyDown(int keyCode, int keyAscii) {
    // The window's own handler goes first, and focus_ is read after it, so a handler that moves
    // the focus also redirects the key.
    if (keyPreview && onKeyDown) onKeyDown(keyCode);
    const ControlRef* ref = find(focus_);
    if (!ref) return;
    if (std::holds_alternative<Button*>(ref->control)) {
        if (keyCode == KeySpace) click(focus_);
        return;
    }
    // A key with no character (0) gets no key press.
    if (keyAscii != 0) keyPress(focus_, keyAscii);
}

void Window::setFocus(const std::string& control) {
    if (control == focus_) return;
    // The new focus is in place before LostFocus is raised, so a handler that moves the focus
    // again has the last word.
    std::string left = focus_;
    focus_ = control;
    if (const ControlRef* ref = find(left)) raise(Event::LostFocus, *ref);
}

void Window::load() {
    if (loaded) return;
    // Set before onLoad runs, so a handler that calls show() does not start it again.
    loaded = true;
    if (onLoad) onLoad();
}

void Window::show() {
    load();
    visible = true;
}

void Window::unload() {
    loaded = false;
    visible = false;
    // Cleared directly, not through setFocus, so unloading raises no LostFocus.
    focus_.clear();
    design();
}

}  // namespace vesk
