#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/controls.h"

namespace vesk {

struct OptionRef {
    OptionGroup* group;
    int index;
};

using ControlPtr = std::variant<TextBox*, Label*, Button*, CheckBox*, OptionRef, Shape*, Frame*,
                                TabControl*, ComboBox*, StatusBar*, MenuItem*, Grid*, Timer*>;

// A control by its name in the window, "Command1" or "txtMean(3)" for an array element.
struct ControlRef {
    std::string name;
    std::string base;
    int index = -1;  // -1 outside an array
    ControlPtr control;
};

// Key codes as the window's KeyDown sees them.
enum Key : int {
    KeyBack = 8,
    KeyReturn = 13,
    KeySpace = 32,
    KeyDelete = 46,
    KeyF2 = 113,
    KeyF3,
    KeyF4,
    KeyF5,
    KeyF6,
    KeyF7,
    KeyF8,
    KeyF9,
    KeyF10,
};

enum class Event { Click, DblClick, LostFocus };

// A window of the system: its caption, state, controls and event procedures. Views and
// scripts raise events here exactly as the toolkit would.
class Window {
public:
    using Handler = std::function<void(int index)>;
    using KeyHandler = std::function<void(int index, int& keyAscii)>;

    explicit Window(std::string name) : name_(std::move(name)) {}
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& name() const { return name_; }

    std::string caption;
    bool loaded = false;
    bool visible = false;
    // Keys reach the KeyDown procedure before the focused control.
    bool keyPreview = false;
    // Without one the window cannot be closed from its title bar.
    bool controlBox = true;

    // Event procedures, by control name without index ("Option1", "Command1").
    void on(Event event, const std::string& base, Handler handler);
    void onKeyPress(const std::string& base, KeyHandler handler);
    std::function<void(int keyCode)> onKeyDown;
    std::function<void()> onLoad;

    // What the analyst does.
    void click(const std::string& control);
    // A whole double-click: what its first click raises, then DblClick.
    void dblClick(const std::string& control);
    // The second click of a double-click, when the toolkit has already delivered the first.
    void secondClick(const std::string& control);
    // The key the control then takes: 0 when the KeyPress procedure cancelled it.
    int keyPress(const std::string& control, int keyAscii);
    // A key on the keyboard: the window sees its code first, then the focused control
    // (space presses a focused button; a key with a character goes to KeyPress).
    void keyDown(int keyCode, int keyAscii = 0);
    // Moves the focus, raising LostFocus of the control that had it.
    void setFocus(const std::string& control);
    const std::string& focus() const { return focus_; }

    const std::vector<ControlRef>& controls() const { return controls_; }
    const ControlRef* find(const std::string& control) const;

    // Loading runs the Load procedure once; showing loads first.
    void load();
    void show();
    void hide() { visible = false; }
    // Everything returns to design time; Load runs again at the next use.
    void unload();

protected:
    // Puts every control back to its design-time state.
    virtual void design() = 0;

    void add(const std::string& control, ControlPtr ptr);
    void addArray(const std::string& base, int index, ControlPtr ptr);
    // Routes an option group's events to this window's procedures.
    void addOptions(const std::string& base, OptionGroup& group);

private:
    void raise(Event event, const ControlRef& ref);

    std::string name_;
    std::string focus_;
    std::vector<ControlRef> controls_;
    std::map<std::string, Handler> handlers_[3];
    std::map<std::string, KeyHandler> keyHandlers_;
};

std::string ControlName(const std::string& base, int index);

}  // namespace vesk
