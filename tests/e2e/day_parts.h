#pragma once

// The day at the bench, in the three parts between which the program stops: up to the kill
// halfway through the continuation station, the recovery to the end of the run, and a last
// start that quits.

#include <string>
#include <vector>

namespace vesk::e2e {

class Analyst;

// The cruise's folders and files as the host sees them, under the program's root.
struct Bench {
    std::string root;
    std::string host(const std::string& relative) const { return root + "/" + relative; }
};

// Without `killed`, the run goes on to its end as the second part takes it.
void FirstPart(Analyst& a, bool killed);
void SecondPart(Analyst& a, const Bench& bench);
void ThirdPart(Analyst& a);

// What the test's day writes: the parts print it, the test checks it.
constexpr const char* kKillPoint = "KILL NOW";

}  // namespace vesk::e2e
