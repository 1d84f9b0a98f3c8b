#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTimer;

namespace vesk::panel {

// What the standards' bottles hold, as the cruise's configuration gives them.
struct CellWaters {
    double sub = 0.99313, plimo = 0.99978, iapso = 0.99984;
};

// The simulated Portasal's front, for playing the analyst with the mouse: the FUNCTION knob
// and what goes into the cell. Every action is one line of the simulator's control
// language, written to its control input; the panel keeps no state of the instrument but
// the time since water was last loaded, to show how far the reading has settled.
class FrontPanel : public QWidget {
public:
    FrontPanel(QString controlPath, CellWaters waters, QWidget* parent = nullptr);

    // The ratio the next bottle will have; each load moves on to another.
    double nextBottle() const { return nextBottle_; }
    QString lastCommand() const { return lastCommand_; }

private:
    void send(const QString& line);
    void knob(const char* position);
    void load(const QString& what, double ratio);
    void showSettling();

    QString controlPath_;
    CellWaters waters_;
    double nextBottle_ = 0.98562;
    unsigned bottleSeed_ = 1;
    QString lastCommand_;
    QRadioButton* read_ = nullptr;
    QRadioButton* stdby_ = nullptr;
    QRadioButton* zero_ = nullptr;
    QLabel* cell_ = nullptr;
    QProgressBar* settled_ = nullptr;
    QLineEdit* ratio_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* tick_ = nullptr;
    QElapsedTimer sinceLoad_;
};

// The standards' ratios from configuration lines 14, 16 and 18 of a vesk.cfg; the defaults
// where the file or a line is missing.
CellWaters ReadCellWaters(const QString& cfgPath);

}  // namespace vesk::panel
