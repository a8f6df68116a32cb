/*
 * Saves and loads RGBA8 pictures as PNG through stb, turning the rows over in both directions, and
 * measures how varied a picture is. writePng and readPng report failure by their return value and
 * an optional message. imageStats condenses the pixels into the numbers that looksNonBlank judges.
 */
#include "platform/render/Screenshot.h"

#include "platform/core/Log.h"

// libstb.so carries the implementations; only the declarations are wanted here.
#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstring>
#include <unordered_set>

namespace engine {

bool writePng(const std::string& path, const PixelImage& image, std::string* error) {
    const size_t row = static_cast<size_t>(image.width) * 4;
    // The copy loop below relies on this exact size to stay inside the buffer: a 2 x 3 picture
    // must hold 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != row * static_cast<size_t>(image.height)) {
        if (error) *error = "the picture is empty or its size does not match its pixels";
        return false;
    }
    // PNG rows go top first; ours are bottom first.
    std::vector<std::uint8_t> flipped(image.rgba.size());
    for (int y = 0; y < image.height; ++y)
        std::memcpy(flipped.data() + static_cast<size_t>(y) * row,
                    image.rgba.data() + static_cast<size_t>(image.height - 1 - y) * row, row);
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, flipped.data(), static_cast<int>(row))) {
        if (error) *error = strCat("could not write ", path);
        return false;
    }
    return true;
}

bool readPng(const std::string& path, PixelImage& out, std::string* error) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error)
            *error =
                strCat("could not read ", path, ": ", stbi_failure_reason() ? stbi_failure_reason() : "?");
        return false;
    }
    // Four bytes per pixel whatever the file holds, since stbi_load was asked for 4 channels.
    // `out` is first touched here, so a failed load leaves it as it was.
    const size_t row = static_cast<size_t>(w) * 4;
    out.width = w;
    out.height = h;
    out.rgba.resize(row * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * row,
                    data + static_cast<size_t>(h - 1 - y) * row, row);
    stbi_image_free(data);
    return true;
}

ImageStats imageStats(const PixelImage& image) {
    ImageStats s;
    const size_t pixels = image.rgba.size() / 4;
    if (pixels == 0) return s;
    std::unordered_set<std::uint32_t> colours;
    double sum = 0.0, sum2 = 0.0;
    for (size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &image.rgba[i * 4];
        // Dropping the two low bits of each channel packs a colour into 18 bits: (255, 128, 3)
        // becomes 63, 32, 0. At 4096 entries the set stops growing, while the luma sums still take
        // in every pixel.
        if (colours.size() < 4096)
            colours.insert((static_cast<std::uint32_t>(p[0] >> 2) << 12) |
                           (static_cast<std::uint32_t>(p[1] >> 2) << 6) |
                           static_cast<std::uint32_t>(p[2] >> 2));
        const double l = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        sum += l;
        sum2 += l * l;
    }
    s.distinctColors = static_cast<int>(colours.size());
    s.meanLuma = sum / static_cast<double>(pixels);
    // Variance is the mean of the squares minus the square of the mean. Rounding can push it just
    // below zero for a flat picture, which would make the root NaN.
    s.lumaStdDev = std::sqrt(std::max(0.0, sum2 / static_cast<double>(pixels) - s.meanLuma * s.meanLuma));
    return s;
}

bool looksNonBlank(const ImageStats& s) {
    return s.distinctColors >= 8 && s.lumaStdDev >= 4.0;
}

}  // namespace engine
