/*
 * Collects printed lines into a page and files the page as a job when the job ends.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/printer.h"

namespace vesk {

// Keeps what was printed, job by job.
class FakePrinter : public Printer {
public:
    bool online = true;
    std::string font;
    std::vector<std::string> page;
    std::vector<std::vector<std::string>> jobs;

    bool reachable() override { return online; }
    void setFont(const std::string& name, int points) override {
        font = name + " " + std::to_string(points);
    }
    void printLine(const std::string& line) override {
        if (online) page.push_back(line);
    }
    void endJob() override {
        // The page is kept while offline, so its lines go out with the next job that ends online.
        if (!online) return;
        jobs.push_back(page);
        page.clear();
    }
};

}  // namespace vesk
