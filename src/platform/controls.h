#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/color.h"

namespace vesk {

// Toolkit-neutral models of the controls: plain data, so that a window can put them back
// to their design-time state. Their events are raised through the owning window.

struct TextBox {
    std::string text;
    Color back = colors::white;
    std::string tip;
    bool locked = false;
    bool visible = true;
    bool enabled = true;
    bool multiLine = false;
    bool bold = false;
    int tabIndex = -1;
};

struct Label {
    std::string caption;
    std::string tip;
    bool visible = true;
    bool bold = false;
};

struct Button {
    std::string caption;
    std::string tip;
    bool enabled = true;
    bool visible = true;
    bool isDefault = false;
    bool bold = false;
};

struct CheckBox {
    std::string caption;
    std::string tip;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
};

struct OptionButton {
    std::string caption;
    std::string tip;
    bool value = false;
    bool enabled = true;
    bool visible = true;
};

// Option buttons of one container: exactly one is selected.
class OptionGroup {
public:
    explicit OptionGroup(int count) : options(count) {}

    std::vector<OptionButton> options;
    std::function<void(int index)> onClick;
    std::function<void(int index)> onDblClick;

    int selected() const;
    // Selection from code raises Click only when the selection changes.
    void select(int index);
    // A click of the analyst always raises Click.
    void userClick(int index);
    // The second click of a double-click raises DblClick alone.
    void userDblClick(int index);
    // Design-time selection: raises nothing.
    void preset(int index);
};

struct Shape {
    Color fill = colors::white;
    std::string tip;
    bool visible = true;
};

struct Frame {
    std::string caption;
    bool visible = true;
};

struct TabControl {
    std::vector<std::string> captions;
    int tab = 0;
};

struct ComboBox {
    std::string text;
    std::string tip;
    std::vector<std::string> items;
    bool visible = true;
    bool enabled = true;
};

struct StatusPanel {
    std::string text;
    std::string tip;
};

struct StatusBar {
    std::vector<StatusPanel> panels;
    bool visible = true;
};

struct MenuItem {
    std::string caption;
    bool enabled = true;
    bool visible = true;
};

// Ticks every interval while enabled; the platform's timer does the waiting.
class Timer {
public:
    std::function<void()> onTick;

    void attach(Clock& clock);
    bool enabled() const { return enabled_; }
    int interval() const { return interval_; }
    void setEnabled(bool on);
    // Changing the interval of a running timer starts its count again.
    void setInterval(int ms);
    TimerBackend* backend() const { return backend_.get(); }

private:
    void apply();

    std::unique_ptr<TimerBackend> backend_;
    bool enabled_ = false;
    int interval_ = 0;
};

// A table of text cells with a current cell, as the data log needs it.
class Grid {
public:
    std::string tip;
    bool visible = true;

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    void setRows(int n);
    void setCols(int n);
    int fixedRows = 0;
    int fixedCols = 0;
    int colWidth(int c) const;  // twips
    void setColWidth(int c, int twips);

    // The current cell; positions outside the table are refused.
    int row() const { return row_; }
    int col() const { return col_; }
    bool setRow(int r);
    bool setCol(int c);
    const std::string& text() const { return textAt(row_, col_); }
    void setText(const std::string& s) { setTextAt(row_, col_, s); }
    bool cellBold() const { return boldAt(row_, col_); }
    void setCellBold(bool on);
    Color cellBack() const { return backAt(row_, col_); }
    void setCellBack(Color c);

    const std::string& textAt(int r, int c) const;
    void setTextAt(int r, int c, const std::string& s);
    bool boldAt(int r, int c) const;
    Color backAt(int r, int c) const;
    bool contains(int r, int c) const { return r >= 0 && r < rows_ && c >= 0 && c < cols_; }

    // The row last clicked.
    int selectedRow() const { return selectedRow_; }
    void userClick(int r, int c);

    // Raised by every change, so a view copies only what moved.
    unsigned long revision() const { return revision_; }

private:
    struct Cell {
        std::string text;
        bool bold = false;
        Color back = colors::white;
    };
    void reshape(int rows, int cols);
    Cell& cell(int r, int c) { return cells_[static_cast<size_t>(r * cols_ + c)]; }
    const Cell& cell(int r, int c) const { return cells_[static_cast<size_t>(r * cols_ + c)]; }

    int rows_ = 0, cols_ = 0, row_ = 0, col_ = 0, selectedRow_ = 0;
    std::vector<Cell> cells_;
    std::vector<int> widths_;
    unsigned long revision_ = 0;
};

}  // namespace vesk
