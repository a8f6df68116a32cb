// dinostomp_config_art SOURCE_DIR OUT_DIR [BOLD_FONT]: the build's copy of the configuration
// documents. Copies SOURCE_DIR/*.xml into OUT_DIR and paints the pictures they name into
// OUT_DIR/art, their texts in BOLD_FONT (default: the game's own bold face). The browser build runs
// it under node, where the game's font folder is the page's and the font is named instead.
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/ConfigArt.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: dinostomp_config_art SOURCE_DIR OUT_DIR [BOLD_FONT]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path source = argv[1], out = argv[2];
    std::error_code ec;
    fs::create_directories(out, ec);
    for (const auto& entry : fs::directory_iterator(source, ec)) {
        if (entry.path().extension() != ".xml") continue;
        fs::copy_file(entry.path(), out / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "dinostomp_config_art: %s: %s\n", entry.path().c_str(), ec.message().c_str());
            return 1;
        }
    }
    std::string why;
    if (!content::paintConfigArt((out / "art").string(), &why, argc == 4 ? argv[3] : "")) {
        std::fprintf(stderr, "dinostomp_config_art: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
