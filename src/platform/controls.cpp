/*
 * Keeps the state behind option groups, timers and grids, and raises the callbacks of the first
 * two. Option buttons change through preset, so the new selection is in place before a click
 * handler runs. Timer settings take effect through apply, which needs the backend that attach
 * creates. Grid cell access outside the table is ignored or answered with defaults, and changes
 * that take effect raise the revision.
 */
#include "platform/controls.h"

namespace vesk {

int OptionGroup::selected() const {
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].value) return static_cast<int>(i);
    return -1;
}

// An index that matches no button, such as -1, clears the whole group.
void OptionGroup::preset(int index) {
    for (size_t i = 0; i < options.size(); ++i) options[i].value = static_cast<int>(i) == index;
}

void OptionGroup::select(int index) {
    if (index < 0 || index >= static_cast<int>(options.size())) return;
    if (options[static_cast<size_t>(index)].value) return;
    preset(index);
    if (onClick) onClick(index);
}

void OptionGroup::userClick(int index) {
    if (index < 0 || index >= static_cast<int>(options.size())) return;
    preset(index);
    if (onClick) onClick(index);
}

void OptionGroup::userDblClick(int index) {
    if (index < 0 || index >= static_cast<int>(options.size())) return;
    if (onDblClick) onDblClick(index);
}

void Timer::attach(Clock& clock) {
    // The callback holds this, so the timer must stay at its address while the backend lives. The
    // enabled_ test drops a tick delivered after switching off.
    backend_ = clock.createTimer([this] {
        if (enabled_ && onTick) onTick();
    });
    // Starts a timer that was enabled before it had a backend.
    apply();
}

void Timer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    apply();
}

void Timer::setInterval(int ms) {
    interval_ = ms;
    apply();
}

void Timer::apply() {
    if (!backend_) return;
    // An interval of 0 keeps the backend stopped though enabled() still answers true.
    if (enabled_ && interval_ > 0)
        backend_->start(interval_);
    else
        backend_->stop();
}

void Grid::reshape(int rows, int cols) {
    std::vector<Cell> cells(static_cast<size_t>(rows * cols));
    // cell() indexes with the old cols_, so the copy must finish before the sizes change: going
    // from 3 to 5 columns, cell (1,2) moves from index 5 to 7.
    for (int r = 0; r < rows && r < rows_; ++r)
        for (int c = 0; c < cols && c < cols_; ++c)
            cells[static_cast<size_t>(r * cols + c)] = cell(r, c);
    cells_ = std::move(cells);
    rows_ = rows;
    cols_ = cols;
    widths_.resize(static_cast<size_t>(cols), 0);
    if (row_ >= rows_) row_ = rows_ > 0 ? rows_ - 1 : 0;
    if (col_ >= cols_) col_ = cols_ > 0 ? cols_ - 1 : 0;
    ++revision_;
}

void Grid::setRows(int n) {
    reshape(n < 0 ? 0 : n, cols_);
}
void Grid::setCols(int n) {
    reshape(rows_, n < 0 ? 0 : n);
}

int Grid::colWidth(int c) const {
    return c >= 0 && c < cols_ ? widths_[static_cast<size_t>(c)] : 0;
}

void Grid::setColWidth(int c, int twips) {
    if (c < 0 || c >= cols_) return;
    widths_[static_cast<size_t>(c)] = twips;
    ++revision_;
}

bool Grid::setRow(int r) {
    if (r < 0 || r >= rows_) return false;
    row_ = r;
    ++revision_;
    return true;
}

bool Grid::setCol(int c) {
    if (c < 0 || c >= cols_) return false;
    col_ = c;
    ++revision_;
    return true;
}

void Grid::setCellBold(bool on) {
    if (!contains(row_, col_)) return;
    cell(row_, col_).bold = on;
    ++revision_;
}

void Grid::setCellBack(Color c) {
    if (!contains(row_, col_)) return;
    cell(row_, col_).back = c;
    ++revision_;
}

const std::string& Grid::textAt(int r, int c) const {
    // Gives the returned reference something lasting to point at when the cell does not exist.
    static const std::string none;
    return contains(r, c) ? cell(r, c).text : none;
}

void Grid::setTextAt(int r, int c, const std::string& s) {
    if (!contains(r, c)) return;
    cell(r, c).text = s;
    ++revision_;
}

bool Grid::boldAt(int r, int c) const {
    return contains(r, c) && cell(r, c).bold;
}

Color Grid::backAt(int r, int c) const {
    return contains(r, c) ? cell(r, c).back : colors::white;
}

void Grid::userClick(int r, int c) {
    if (!contains(r, c)) return;
    row_ = r;
    col_ = c;
    selectedRow_ = r;
    ++revision_;
}

}  // namespace vesk
