// Bodies that arrived whole: text as it stands; pictures decoded on the worker, after their
// header has shown a known format within the size limit.
#include <cstdint>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/net/NetInternal.h"

// libstb.so carries the implementation; only the declarations are wanted here.
#include <stb_image.h>

namespace engine::net::detail {

namespace {

std::uint32_t be16(const std::string& b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8) |
           static_cast<unsigned char>(b[at + 1]);
}
std::uint32_t be32(const std::string& b, std::size_t at) {
    return (be16(b, at) << 16) | be16(b, at + 2);
}
std::uint32_t le16(const std::string& b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
           static_cast<unsigned char>(b[at]);
}
std::uint32_t le32(const std::string& b, std::size_t at) {
    return (le16(b, at + 2) << 16) | le16(b, at);
}

// The size a picture's header claims, read here rather than by stb_image: stb refuses very
// large headers with the same failure as garbage, and reads more formats than a configuration
// server serves, some of them (TGA) without a signature, so that anything could pass for one.
// Only PNG, JPEG, GIF and BMP are pictures here. False: not one of them, or no header.
bool claimedSize(const std::string& b, long long& w, long long& h) {
    auto starts = [&](const char* sig, std::size_t n) {
        return b.size() >= n && std::memcmp(b.data(), sig, n) == 0;
    };
    if (starts("\x89PNG\r\n\x1a\n", 8)) {
        if (b.size() < 24 || b.compare(12, 4, "IHDR") != 0) return false;
        w = be32(b, 16);
        h = be32(b, 20);
        return true;
    }
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) {
        if (b.size() < 10) return false;
        w = le16(b, 6);
        h = le16(b, 8);
        return true;
    }
    if (starts("BM", 2)) {
        if (b.size() < 26) return false;
        w = static_cast<std::int32_t>(le32(b, 18));
        h = static_cast<std::int32_t>(le32(b, 22));
        if (h < 0) h = -h;  // rows stored top first
        return true;
    }
    if (starts("\xFF\xD8", 2)) {
        // Markers up to the first frame header (SOF0..SOF15 but DHT, JPG and DAC).
        std::size_t at = 2;
        while (at + 9 < b.size()) {
            if (static_cast<unsigned char>(b[at]) != 0xFF) return false;
            const unsigned m = static_cast<unsigned char>(b[at + 1]);
            if (m == 0xFF) {
                ++at;
                continue;
            }
            if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) {
                at += 2;
                continue;
            }
            if (m == 0xDA || m == 0xD9) return false;
            if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
                h = be16(b, at + 5);
                w = be16(b, at + 7);
                return true;
            }
            at += 2 + be16(b, at + 2);
        }
        return false;
    }
    return false;
}

}  // namespace

void acceptBody(Job& job, std::string body) {
    if (job.kind == Kind::Text) {
        job.result.ok = true;
        job.result.reason.clear();
        job.result.text = std::move(body);
        return;
    }
    long long cw = 0, ch = 0;
    if (!claimedSize(body, cw, ch) || cw <= 0 || ch <= 0) return job.fail("not a picture");
    if (cw > job.limits.maxImageSide || ch > job.limits.maxImageSide)
        return job.fail(strCat("picture too large ", cw, "x", ch));
    const auto* bytes = reinterpret_cast<const stbi_uc*>(body.data());
    const int len = static_cast<int>(body.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, len, &w, &h, &channels) || w != cw || h != ch)
        return job.fail("not a picture");
    stbi_uc* pixels = stbi_load_from_memory(bytes, len, &w, &h, &channels, 4);
    if (!pixels) return job.fail("broken picture");
    auto t = std::make_unique<UiTexture>();
    t->width = w;
    t->height = h;
    t->id = newUiTextureId();
    // Files store the top row first; textures hold the bottom row first.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    t->rgba.resize(row * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(t->rgba.data() + static_cast<std::size_t>(y) * row,
                    pixels + static_cast<std::size_t>(h - 1 - y) * row, row);
    stbi_image_free(pixels);
    job.texture = std::move(t);
    job.result.ok = true;
    job.result.reason.clear();
    job.result.width = w;
    job.result.height = h;
}

}  // namespace engine::net::detail
