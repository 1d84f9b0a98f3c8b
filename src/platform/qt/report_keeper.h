#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/platform_map.h"
#include "platform/qt/qt_printer.h"

namespace vesk {

// The file system, watching for the report's text file (".prn"). When the printer was out
// of reach while the report was made, the pages it would have printed are kept beside it as
// a PDF; either way the analyst is told where the report's files are.
class ReportKeeper : public FileSystem {
public:
    ReportKeeper(FileSystem& fs, const PlatformMap& map, QtPrinter& printer)
        : fs_(fs), map_(map), printer_(printer) {}

    bool exists(const std::string& path) override { return fs_.exists(path); }
    bool folderExists(const std::string& path) override { return fs_.folderExists(path); }
    bool createFolder(const std::string& path) override { return fs_.createFolder(path); }
    bool rename(const std::string& from, const std::string& to) override {
        return fs_.rename(from, to);
    }
    std::optional<std::vector<std::string>> readLines(const std::string& path) override {
        return fs_.readLines(path);
    }
    bool writeLines(const std::string& path, const std::vector<std::string>& lines) override;
    bool appendLines(const std::string& path, const std::vector<std::string>& lines) override {
        return fs_.appendLines(path, lines);
    }

    // Where the files of a report just written are, in a sentence for the analyst.
    std::function<void(const std::string& note)> onReport;

    // "C:\Runs\salt001.prn" is a report; its PDF is "salt001.pdf" beside it.
    static bool IsReport(const std::string& path);

private:
    FileSystem& fs_;
    const PlatformMap& map_;
    QtPrinter& printer_;
};

}  // namespace vesk
