// keyframe-check: see check/keyframe_check.h.
#include "check/keyframe_check.h"
#include "point_cache/cache_commands.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // --against measures a set against a point cache: a command of its own, before the checks' options.
    if (!args.empty() && args[0] == "--against") {
        if (args.size() != 4) {
            std::cerr << "keyframe-check: --against takes CACHE BASE.obj DIR, got " << args.size() - 1
                      << " operand(s)\n";
            return keyframes::kUsageError;
        }
        return keyframes::againstCommand(args[1], args[2], args[3], std::cout, std::cerr);
    }
    return keyframes::runKeyframeCheck(args, std::cout, std::cerr);
}
