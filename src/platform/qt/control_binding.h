#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "platform/controls.h"

class QAction;
class QMainWindow;
class QWidget;

namespace vesk {

class WindowView;

// Keeps one control's widget equal to its model. `shown` holds what the widget shows, so a
// refresh compares plain data and touches the widget only where the model moved.
struct ControlBinding {
    virtual ~ControlBinding() = default;
    virtual void refresh() = 0;
};

// A control's widget and what keeps it in line with its model.
struct Bound {
    QWidget* widget = nullptr;
    std::unique_ptr<ControlBinding> binding;
};

// What a widget shows of a model, field by field.
template <class M>
struct Shown {
    std::optional<M> value;
    bool changed = false;
    // True when the field differs from what is on screen (always, the first time).
    template <class T>
    bool differs(const M& now, T M::*field) {
        const bool d = !value || (*value).*field != now.*field;
        changed |= d;
        return d;
    }
    void settle(const M& now) {
        if (changed) value = now;
        changed = false;
    }
};

// The system's single-byte text as the toolkit holds it, and back.
inline QString Latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string ToLatin1(const QString& s) {
    return s.toLatin1().toStdString();
}
inline QColor ToQColor(const Color& c) {
    return QColor(c.r, c.g, c.b);
}
void SetBold(QWidget* w, bool bold);
// The background of a box, and the fill of a shape.
void SetBase(QWidget* w, const Color& c);

// One function per kind of control: the widget, made in `parent`, and its binding. Those
// the analyst acts on raise their events through `view`.
Bound BindTextBox(TextBox& m, QWidget* parent);
Bound BindLabel(Label& m, QWidget* parent);
Bound BindButton(WindowView& view, const std::string& name, Button& m, QWidget* parent);
Bound BindCheckBox(WindowView& view, const std::string& name, CheckBox& m, QWidget* parent);
Bound BindOption(WindowView& view, const std::string& name, OptionButton& m, QWidget* parent);
Bound BindShape(Shape& m, QWidget* parent);
Bound BindFrame(Frame& m, QWidget* parent);
Bound BindTabs(WindowView& view, const std::string& name, TabControl& m, QWidget* parent);
Bound BindCombo(WindowView& view, const std::string& name, ComboBox& m, QWidget* parent);
Bound BindGrid(WindowView& view, const std::string& name, Grid& m, QWidget* parent);
// These two belong to the main window rather than to a parent of their own; a menu item is
// an item of the menu bar with no menu under it.
Bound BindStatusBar(StatusBar& m, QMainWindow* main);
struct BoundAction {
    QAction* action = nullptr;
    std::unique_ptr<ControlBinding> binding;
};
BoundAction BindMenuItem(WindowView& view, const std::string& name, MenuItem& m, QMainWindow* main);

}  // namespace vesk
