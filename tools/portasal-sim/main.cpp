// portasal-sim: a Guildline Portasal and an air thermometer on pseudo-terminals, for running
// Vesk without the instruments. docs/portasal-sim.md tells how.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "sim_text.h"
#include "simulator.h"

namespace {

const char kUsage[] =
    "usage: portasal-sim [--root DIR] [--port N] [--air-port N] [--seed N] [--noise SD]\n"
    "                    [--log | --no-log] [--quiet]\n"
    "Puts the Portasal on COM N (default 1) and the air thermometer on COM N (default 3)\n"
    "as links in DIR/ports, where DIR is --root, else $VESK_ROOT, else ~/Vesk.\n"
    "Reads commands on standard input; 'help' lists them.\n";

// Returns the exit status for a bad command line, so that main can report and leave in one
// statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "portasal-sim: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// The same root the program's port map uses.
std::string DefaultRoot() {
    // A variable that is set but empty counts as unset. With neither variable, the root is
    // relative to the working directory.
    const char* root = std::getenv("VESK_ROOT");
    if (root != nullptr && *root != '\0') return root;
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return std::string(home) + "/Vesk";
    return "Vesk";
}

// The range is checked before the cast, since converting a double too large for an int is
// undefined. A value of 3.5 casts to 3, differs and is refused; out changes only on success.
bool PortNumber(const std::string& text, int& out) {
    const std::optional<double> v = vesk::sim::Number(text);
    if (!v || *v < 1 || *v > 99999 || *v != static_cast<int>(*v)) return false;
    out = static_cast<int>(*v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    vesk::sim::SimOptions options;
    bool rootGiven = false;
    bool logGiven = false;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // Only the first equals sign splits, so --root=a=b names the folder a=b.
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // A value joined by an equals sign wins; otherwise the next argument is used and i moves
        // past it, so the loop does not read it as an option. Each branch must call this before it
        // looks at value, and only once.
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };

        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--root") {
            if (!takeValue() || value.empty()) return Fail("--root needs a folder");
            options.root = value;
            rootGiven = true;
        } else if (arg == "--port") {
            if (!takeValue() || !PortNumber(value, options.port))
                return Fail("--port needs a COM number");
        } else if (arg == "--air-port") {
            if (!takeValue() || !PortNumber(value, options.airPort))
                return Fail("--air-port needs a COM number");
        } else if (arg == "--seed") {
            char* end = nullptr;
            // strtoull accepts a minus sign and wraps the number round to a huge one, so the sign
            // is refused first.
            if (!takeValue() || value.empty() || value[0] == '-') return Fail("--seed needs N");
            options.seed = std::strtoull(value.c_str(), &end, 10);
            // end stands at the first character not read: 12x stops at the x and is refused.
            if (*end != '\0') return Fail("--seed needs N");
        } else if (arg == "--noise") {
            const std::optional<double> sd = takeValue() ? vesk::sim::Number(value) : std::nullopt;
            if (!sd || *sd < 0) return Fail("--noise needs a standard deviation, 0 or more");
            options.noise = *sd;
        } else if (arg == "--log" && !hasValue) {
            options.log = true;
            logGiven = true;
        } else if (arg == "--no-log" && !hasValue) {
            options.log = false;
            logGiven = true;
        } else if (arg == "--quiet" && !hasValue) {
            quiet = true;
        } else {
            // Prints argv[i] because arg has lost its value part by now. A switch given a value,
            // such as --quiet=1, ends up here as well.
            return Fail("unknown option " + std::string(argv[i]));
        }
    }
    // Settled after the loop so that order does not matter: --quiet --log and --log --quiet both
    // keep the log.
    if (quiet && !logGiven) options.log = false;
    if (!rootGiven) options.root = DefaultRoot();
    // Compared only now because either number may be a default: --port 3 alone clashes with the
    // air thermometer's default of 3.
    if (options.port == options.airPort) return Fail("the two instruments need two ports");

    // Comes before the simulator is built, so a failure leaves nothing to undo. It exits with 1,
    // apart from the 2 of a bad command line.
    if (!vesk::sim::CatchEndSignals()) {
        std::perror("portasal-sim: signals");
        return 1;
    }
    vesk::sim::Simulator simulator(options);
    return simulator.run();
}
