/*
 * A pure interface for printing text by lines; the virtual destructor lets implementations be
 * deleted through it.
 */
#pragma once

#include <string>

namespace vesk {

class Printer {
public:
    virtual ~Printer() = default;

    virtual bool reachable() = 0;
    virtual void setFont(const std::string& name, int points) = 0;
    virtual void printLine(const std::string& line) = 0;
    virtual void endJob() = 0;
};

}  // namespace vesk
