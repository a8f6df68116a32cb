#pragma once
// Writing and checking pictures read back from a backend.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// RGBA8 pixels, row 0 at the bottom (as GL reads them).
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Writes a PNG (top row first on disk). False with a reason in `error`.
bool writePng(const std::string& path, const PixelImage& image, std::string* error = nullptr);
// Reads a PNG into a PixelImage (row 0 at the bottom). False with a reason.
bool readPng(const std::string& path, PixelImage& out, std::string* error = nullptr);

// How varied a picture is: a blank (single-colour) picture has 1 distinct colour.
struct ImageStats {
    int distinctColors = 0;  // counted on a 64-level-per-channel grid, capped at 4096
    double meanLuma = 0.0;   // 0..255
    double lumaStdDev = 0.0;
};
ImageStats imageStats(const PixelImage& image);
// Not blank: several distinct colours and some spread in brightness.
bool looksNonBlank(const ImageStats& s);

}  // namespace engine
