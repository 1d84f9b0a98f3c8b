#include "platform/qt/grid_view.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QStyledItemDelegate>
#include <cstdlib>

#include "platform/qt/window_view.h"

namespace vesk {

namespace {

QString Latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The grid's general alignment: numbers to the right, other text to the left.
bool LooksNumeric(const std::string& s) {
    if (s.empty()) return false;
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    while (end && *end == ' ') ++end;
    return end && end != s.c_str() && *end == '\0';
}

// Headers and cells with room for their text in the grid's narrow columns: a ratio or a
// salinity with five decimals only just fits the old widths.
class TightStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_HeaderMargin) return 2;
        if (metric == PM_FocusFrameHMargin) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A text that fits its cell but for a fraction of a pixel shows whole rather than elided.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QStyle* style = option->widget ? option->widget->style() : nullptr;
        if (!style) return;
        const int margin =
            style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
        if (option->fontMetrics.horizontalAdvance(option->text) <=
            option->rect.width() - 2 * margin)
            option->textElideMode = Qt::ElideNone;
    }
};

}  // namespace

// Reads the Grid itself. The shape is kept apart, because a view may ask between a change of
// the grid and the refresh that announces it.
class GridTableModel : public QAbstractTableModel {
public:
    explicit GridTableModel(const Grid& grid, QObject* parent)
        : QAbstractTableModel(parent), grid_(grid) {}

    const CellMarks* marks = nullptr;
    // The view's own font in bold: a header sized in any other font would need one more font
    // loaded, and be sized for a font it is not painted in.
    QFont bold;

    // Grid rows shown in the header: the first fixed row, when there is one.
    int headerRows() const { return headerRows_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : cols_;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const int r = index.row() + headerRows_, c = index.column();
        if (!grid_.contains(r, c)) return {};
        switch (role) {
            case Qt::DisplayRole: return Latin1(grid_.textAt(r, c));
            case Qt::BackgroundRole: {
                const Color back = grid_.backAt(r, c);
                QColor colour(back.r, back.g, back.b);
                // The row being measured, in a pale yellow over its own colour.
                if (marks && marks->pickedRow && marks->pickedRow() == r)
                    colour = QColor((colour.red() + 255) / 2, (colour.green() + 246) / 2,
                                    (colour.blue() + 170) / 2);
                return QBrush(colour);
            }
            case Qt::ToolTipRole:
                if (marks && marks->noteAt) {
                    const std::string note = marks->noteAt(r, c);
                    if (!note.empty()) return Latin1(note);
                }
                return {};
            case Qt::DecorationRole:
                if (marks && marks->noteAt && !marks->noteAt(r, c).empty())
                    return QColor(230, 120, 0);
                return {};
            case Qt::FontRole: return grid_.boldAt(r, c) ? QVariant(bold) : QVariant();
            case Qt::TextAlignmentRole:
                return (Qt::AlignVCenter |
                        (LooksNumeric(grid_.textAt(r, c)) ? Qt::AlignRight : Qt::AlignLeft))
                    .toInt();
            default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || headerRows_ == 0 || !grid_.contains(0, section))
            return {};
        if (role == Qt::DisplayRole) return Latin1(grid_.textAt(0, section));
        if (role == Qt::FontRole && grid_.boldAt(0, section)) return bold;
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // Announces whatever changed in the grid: a new shape resets the view (and says so),
    // anything else only repaints.
    bool sync() {
        const int header = grid_.fixedRows > 0 && grid_.rows() > 0 ? 1 : 0;
        const int rows = grid_.rows() - header, cols = grid_.cols();
        if (rows != rows_ || cols != cols_ || header != headerRows_) {
            beginResetModel();
            rows_ = rows;
            cols_ = cols;
            headerRows_ = header;
            endResetModel();
            return true;
        }
        if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
        if (cols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
        return false;
    }

private:
    const Grid& grid_;
    int rows_ = 0, cols_ = 0, headerRows_ = 0;
};

GridView::GridView(WindowView& view, std::string name, Grid& grid, QWidget* parent)
    : QTableView(parent),
      view_(view),
      name_(std::move(name)),
      grid_(grid),
      model_(new GridTableModel(grid, this)) {
    setObjectName(QString::fromStdString(name_));
    // The widths are the old grid's, made for a small, narrow font: a size smaller and a
    // little condensed lets the headers fit them.
    QFont small = font();
    if (small.pointSizeF() > 8) small.setPointSizeF(small.pointSizeF() - 1);
    small.setStretch(QFont::SemiCondensed);
    setFont(small);
    model_->bold = small;
    model_->bold.setBold(true);
    auto* tight = new TightStyle;
    tight->setParent(this);
    setStyle(tight);
    horizontalHeader()->setStyle(tight);
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the grid, as it leaves any other control.
    setTabKeyNavigation(false);
    setWordWrap(false);
    // The view follows the current cell when the program or the analyst moves it, not when
    // the log is laid out anew.
    setAutoScroll(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { currentMoved(current); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        view_.raiseEvent([this, index] {
            grid_.userClick(index.row() + model_->headerRows(), index.column());
            view_.window().click(name_);
        });
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        view_.raiseEvent([this] { view_.window().secondClick(name_); });
    });
}

GridView::~GridView() = default;

void GridView::setMarks(CellMarks marks) {
    marks_ = std::move(marks);
    model_->marks = &marks_;
    shown_ = false;
}

void GridView::refresh() {
    const unsigned long marked = marks_.revision ? marks_.revision() : 0;
    if (shown_ && grid_.revision() == shownRevision_ && marked == shownMarks_) return;
    shown_ = true;
    shownRevision_ = grid_.revision();
    shownMarks_ = marked;
    applying_ = true;
    const bool reset = model_->sync();
    horizontalHeader()->setVisible(model_->headerRows() > 0);
    for (int c = 0; c < model_->columnCount(); ++c) {
        const int width = grid_.colWidth(c) / kTwipsPerPixel;
        if (columnWidth(c) != width) setColumnWidth(c, width);
    }
    const QModelIndex current = model_->index(grid_.row() - model_->headerRows(), grid_.col());
    if (!current.isValid()) {
        selectionModel()->clear();
    } else if (currentIndex() != current) {
        setCurrentIndex(current);
        if (!reset) scrollTo(current);
    }
    applying_ = false;
}

void GridView::currentMoved(const QModelIndex& current) {
    if (applying_ || !current.isValid()) return;
    // Only the current cell moved: what is shown stays valid unless the grid changed too.
    const bool upToDate = grid_.revision() == shownRevision_;
    const int r = current.row() + model_->headerRows(), c = current.column();
    if (grid_.row() != r) grid_.setRow(r);
    if (grid_.col() != c) grid_.setCol(c);
    if (upToDate) shownRevision_ = grid_.revision();
    scrollTo(current);
}

void GridView::keyPressEvent(QKeyEvent* event) {
    int ascii = 0;
    if (event->key() == Qt::Key_Backspace) {
        ascii = KeyBack;
    } else if (event->key() != Qt::Key_Delete && event->text().size() == 1) {
        const char16_t ch = event->text().at(0).unicode();
        if (ch >= 32 && ch <= 127) ascii = ch;
    }
    if (ascii != 0) {
        event->accept();
        view_.raiseEvent([this, ascii] { view_.window().keyPress(name_, ascii); });
        return;
    }
    // Other characters would start the table's keyboard search and move the current cell.
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace vesk
