// knotwell: the game. See README.md for the flags.
#include "app/GameApp.h"
#include "app/Options.h"

#include <cstdio>

int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseOptions(argc, argv);
    if (parsed.exitCode >= 0) {
        std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
        return parsed.exitCode;
    }
    return app::RunGame(parsed.options);
}
