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

    // True once after the printer was found out of reach: a job was missed.
    bool takeMissedJob();
    // The lines as printed pages, in the current font, into a PDF file.
    bool writePdf(const std::vector<std::string>& lines, const std::string& file);

private:
    bool missed_ = false;
    struct Line {
        std::string text;
        std::string font;
        int points;
    };

    // The lines, page by page, to the printer or into the PDF file named.
    static bool Render(const std::vector<Line>& lines, const std::string& pdf);

    std::string font_ = "Courier New";
    int points_ = 10;
    std::vector<Line> lines_;
};

}  // namespace vesk
