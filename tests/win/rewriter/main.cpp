// Rewrites one file with the two texts in turn until it is killed; after the first rewrite it
// creates ROOT\written, so that the one who kills it knows the rewrites have begun.
//   vesk-win-rewriter ROOT PATH
#include <fstream>
#include <string>

#include "platform/host_file_system.h"
#include "platform/platform_map.h"
#include "rewriter_text.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string root = argv[1];
    vesk::HostFileSystem files{vesk::PlatformMap(root)};
    const std::vector<std::string> texts[2] = {vesk::RewriterText(1), vesk::RewriterText(0)};
    for (long n = 0;; ++n) {
        if (!files.writeLines(argv[2], texts[n % 2])) return 1;
        if (n == 0) std::ofstream(root + "\\written") << "yes";
    }
}
