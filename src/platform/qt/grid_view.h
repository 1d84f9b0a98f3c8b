#pragma once

#include <QTableView>
#include <functional>
#include <string>

#include "platform/controls.h"

namespace vesk {

class WindowView;
class GridTableModel;

// Beside a grid's own look: cells that carry a note (marked, the note as their tooltip) and
// one row picked out. `revision` moves whenever either changes.
struct CellMarks {
    std::function<std::string(int row, int col)> noteAt;
    std::function<int()> pickedRow;
    std::function<unsigned long()> revision;
};

// The view of a Grid. A fixed first row is the header; the cells are never edited in place:
// keys go to the window's KeyPress procedure and the model changes the text.
class GridView : public QTableView {
    Q_OBJECT

public:
    GridView(WindowView& view, std::string name, Grid& grid, QWidget* parent = nullptr);
    ~GridView() override;

    Grid& grid() const { return grid_; }
    // Copies the grid, unless nothing changed since the last time.
    void refresh();
    void setMarks(CellMarks marks);

    // Twips as the grid measures widths, at 96 dots per inch.
    static constexpr int kTwipsPerPixel = 15;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void currentMoved(const QModelIndex& current);

    WindowView& view_;
    std::string name_;
    Grid& grid_;
    GridTableModel* model_;
    unsigned long shownRevision_ = 0;
    unsigned long shownMarks_ = 0;
    CellMarks marks_;
    bool shown_ = false;
    bool applying_ = false;
};

}  // namespace vesk
