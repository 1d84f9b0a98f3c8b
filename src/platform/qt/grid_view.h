#pragma once

#include <QTableView>
#include <string>

#include "platform/controls.h"

namespace vesk {

class WindowView;
class GridTableModel;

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
    bool shown_ = false;
    bool applying_ = false;
};

}  // namespace vesk
