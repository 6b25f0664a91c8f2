// The programs' arguments and their --version (see arguments.h).
#include "platform/arguments.h"

#include <algorithm>

#ifndef NEMOTAS_VERSION
#error "the build names the version (project() of CMakeLists.txt)"
#endif

// One pass over the words after the program's name. With --out in withValue, "a --out x b -- --c"
// gives the option (--out, x), the command line "a b --c" and the first word "a".
Arguments splitArguments(int argc, char** argv, std::initializer_list<std::string_view> withValue) {
    Arguments a;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && arg == "--") {
            // Only the first lone "--" is dropped; a later one joins the command line.
            options = false;
            continue;
        }
        if (options && arg.rfind("--", 0) == 0) {
            std::string value;
            if (std::find(withValue.begin(), withValue.end(), arg) != withValue.end()) {
                if (i + 1 >= argc) {
                    // The option is noted here alone and gets no entry in options.
                    a.missingValue = arg;
                    continue;
                }
                // The next word is taken whatever it looks like, even "--" or another option.
                value = argv[++i];
            }
            a.options.emplace_back(arg, value);
            continue;
        }
        if (options && a.firstWordBeforeDashes.empty()) a.firstWordBeforeDashes = arg;
        if (!a.commandLine.empty()) a.commandLine += ' ';
        a.commandLine += arg;
    }
    return a;
}

std::string versionText(std::string_view program, HoldsGlyphs glyphs) {
    // The version is joined to its neighbours as adjacent literals, so the macro must expand to a
    // string literal.
    return std::string(program) + " " NEMOTAS_VERSION "\n" +
           (glyphs == HoldsGlyphs::Yes ? "MIT licence (see LICENSE); the Shinonome glyphs it holds are in the public domain.\n"
                                       : "MIT licence (see LICENSE).\n");
}
