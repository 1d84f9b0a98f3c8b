#pragma once

#include <string>
#include <vector>

#include "platform/printer.h"

namespace vesk {

// Lines wait until the job ends and then go out as one job: to the default printer, or to
// the PDF file VESK_PRINT_PDF names when it is set.
class QtPrinter : public Printer {
public:
    bool reachable() override;
    void setFont(const std::string& name, int points) override;
    void printLine(const std::string& line) override;
    void endJob() override;

    // The file VESK_PRINT_PDF names; "" when printing goes to the printer.
    static std::string PdfFile();

private:
    struct Line {
        std::string text;
        std::string font;
        int points;
    };

    std::string font_ = "Courier New";
    int points_ = 10;
    std::vector<Line> lines_;
};

}  // namespace vesk
