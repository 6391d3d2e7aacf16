// knotwell-sfx OUTDIR: writes every sound of the game as a WAV under OUTDIR (names may hold a folder).
// knotwell-sfx --list: prints the names.
#include "tools/sfx/Recipes.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

// Exits with 0 when done or after help, 1 when a folder or file can't be made, and 2 for bad
// usage.
int main(int argc, char** argv) {
    CLI::App app{"Writes every sound of the game as a WAV file (names may hold a folder)"};
    app.name("knotwell-sfx");
    std::string outDir;
    bool list = false;
    app.add_flag("--list", list, "Print the sound names instead (music marked)");
    app.add_option("OUTDIR", outDir, "Folder to write the WAV files into");
    try {
        app.parse(argc, argv);
        // OUTDIR can't be marked as required because --list works without it. Throwing inside the
        // try sends its absence down the same path as the other usage errors.
        if (!list && outDir.empty()) throw CLI::RequiredError("OUTDIR");
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (list) {
        for (auto& [name, recipe] : sfx::Recipes()) std::printf("%s%s\n", name.c_str(), recipe.music ? " (music)" : "");
        return 0;
    }
    const std::string& arg = outDir;
    namespace fs = std::filesystem;
    int written = 0;
    for (auto& [name, recipe] : sfx::Recipes()) {
        // A name such as a/b becomes OUTDIR/a/b.wav, so the parent folder is made per sound; one
        // that already exists is no error.
        fs::path out = fs::path(arg) / (name + ".wav");
        std::error_code ec;
        fs::create_directories(out.parent_path(), ec);
        if (ec) {
            std::fprintf(stderr, "knotwell-sfx: can't create %s: %s\n", out.parent_path().c_str(), ec.message().c_str());
            return 1;
        }
        // Samples are built only here, so --list synthesizes nothing. The first failure ends the
        // run and leaves the earlier files in place.
        if (!sfx::WriteWav(out.string(), recipe.build().Pcm())) {
            std::fprintf(stderr, "knotwell-sfx: can't write %s\n", out.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("knotwell-sfx: %d sounds in %s\n", written, arg.c_str());
    return 0;
}
