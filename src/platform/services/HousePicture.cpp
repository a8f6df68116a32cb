#include "platform/services/HousePicture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/ui/UiDrawList.h"

namespace engine::services {

namespace {

HousePictureMaker& maker() {
    static HousePictureMaker m;
    return m;
}

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A picture painted with coverage-tested shapes (4 x 4 samples a pixel where an edge passes).
class Painter {
  public:
    Painter(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h)) {}

    template <typename Inside, typename Colour>
    void fill(Inside inside, Colour colour, float x0, float y0, float x1, float y1) {
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        const int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1)));
        const int iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        if (inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f)) ++hits;
                if (hits == 0) continue;
                const float a = hits / 16.0f;
                Rgb& p = px_[static_cast<size_t>(y * w_ + x)];
                p = mix(p, colour(x + 0.5f, y + 0.5f), a);
            }
    }
    void set(int x, int y, Rgb c) { px_[static_cast<size_t>(y * w_ + x)] = c; }
    int width() const { return w_; }
    int height() const { return h_; }
    std::unique_ptr<UiTexture> texture() const {
        auto t = std::make_unique<UiTexture>();
        t->width = w_;
        t->height = h_;
        t->rgba.resize(static_cast<size_t>(w_ * h_ * 4));
        for (size_t i = 0; i < px_.size(); ++i) {
            t->rgba[i * 4 + 0] = static_cast<std::uint8_t>(std::clamp(px_[i].r, 0.0f, 1.0f) * 255.0f + 0.5f);
            t->rgba[i * 4 + 1] = static_cast<std::uint8_t>(std::clamp(px_[i].g, 0.0f, 1.0f) * 255.0f + 0.5f);
            t->rgba[i * 4 + 2] = static_cast<std::uint8_t>(std::clamp(px_[i].b, 0.0f, 1.0f) * 255.0f + 0.5f);
            t->rgba[i * 4 + 3] = 255;
        }
        t->id = newUiTextureId();
        return t;
    }

  private:
    int w_, h_;
    std::vector<Rgb> px_;
};

struct Ellipse {
    float cx, cy, rx, ry, angle;
    bool operator()(float x, float y) const {
        const float c = std::cos(angle), s = std::sin(angle);
        const float dx = x - cx, dy = y - cy;
        const float u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
        return u * u + v * v <= 1.0f;
    }
};

struct Capsule {
    float ax, ay, bx, by, ra, rb;  // radius tapers from a to b
    bool operator()(float x, float y) const {
        const float dx = bx - ax, dy = by - ay;
        const float len2 = dx * dx + dy * dy;
        float t = len2 > 0.0f ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const float px = ax + dx * t - x, py = ay + dy * t - y;
        const float r = ra + (rb - ra) * t;
        return px * px + py * py <= r * r;
    }
};

// Small deterministic hash for windows and stars.
float hash(int a, int b) {
    unsigned h = static_cast<unsigned>(a) * 374761393u + static_cast<unsigned>(b) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

std::unique_ptr<UiTexture> paint(int variant, bool withDino) {
    constexpr int W = 512, H = 256;
    Painter p(W, H);
    // Dusk palettes, one per variant.
    const Rgb skies[3][2] = {{{0.98f, 0.62f, 0.35f}, {0.36f, 0.22f, 0.52f}},
                             {{0.55f, 0.80f, 0.98f}, {0.16f, 0.38f, 0.78f}},
                             {{0.99f, 0.80f, 0.45f}, {0.85f, 0.34f, 0.30f}}};
    const Rgb hides[4] = {
        {0.30f, 0.62f, 0.28f}, {0.86f, 0.48f, 0.18f}, {0.36f, 0.50f, 0.80f}, {0.70f, 0.26f, 0.30f}};
    const int v = ((variant % 12) + 12) % 12;
    const Rgb skyLow = skies[v % 3][0], skyHigh = skies[v % 3][1];
    const Rgb hide = hides[(v / 3) % 4];
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) p.set(x, y, mix(skyLow, skyHigh, static_cast<float>(y) / H));
    // Sun.
    p.fill(
        Ellipse{400, 150, 46, 46, 0},
        [&](float, float) {
            return mix(Rgb{1.0f, 0.95f, 0.75f}, skyLow, 0.15f);
        },
        350, 100, 450, 200);
    // Far and near skylines with lit windows.
    for (int layer = 0; layer < 2; ++layer) {
        const Rgb tone = layer == 0 ? mix(skyHigh, Rgb{0.1f, 0.1f, 0.2f}, 0.35f) : Rgb{0.13f, 0.12f, 0.20f};
        float x = -10.0f + layer * 13.0f;
        int i = 0;
        while (x < W) {
            const float bw = 26.0f + 34.0f * hash(i, layer + v);
            const float bh = (layer == 0 ? 70.0f : 40.0f) + 80.0f * hash(i + 7, layer * 3 + v);
            const float x0 = x, x1 = x + bw, top = 40.0f + bh;
            p.fill([&](float px, float py) { return px >= x0 && px < x1 && py < top; },
                   [&](float, float) { return tone; }, x0, 0, x1, top);
            if (layer == 1)
                for (float wy = 52.0f; wy < top - 10.0f; wy += 14.0f)
                    for (float wx = x0 + 5.0f; wx < x1 - 8.0f; wx += 10.0f)
                        if (hash(static_cast<int>(wx), static_cast<int>(wy) + v) > 0.55f)
                            p.fill(
                                [&](float px, float py) {
                                    return px >= wx && px < wx + 5 && py >= wy && py < wy + 7;
                                },
                                [](float, float) {
                                    return Rgb{1.0f, 0.86f, 0.45f};
                                },
                                wx, wy, wx + 5, wy + 7);
            x += bw + 4.0f;
            ++i;
        }
    }
    // Street.
    p.fill([](float, float py) { return py < 40.0f; },
           [](float, float py) {
               return mix(Rgb{0.20f, 0.20f, 0.24f}, Rgb{0.30f, 0.30f, 0.34f}, py / 40.0f);
           },
           0, 0, W, 40);
    for (float lx = 10.0f; lx < W; lx += 60.0f)
        p.fill([&](float px, float py) { return px >= lx && px < lx + 30 && py >= 18 && py < 22; },
               [](float, float) {
                   return Rgb{0.95f, 0.90f, 0.60f};
               },
               lx, 18, lx + 30, 22);

    if (!withDino) return p.texture();
    // The dinosaur, striding to the left, lit from the upper left.
    const float ox = 190.0f + 30.0f * static_cast<float>(v % 3), oy = 30.0f;
    const Rgb belly = mix(hide, Rgb{1.0f, 0.95f, 0.8f}, 0.45f);
    auto shade = [&](float, float y) {
        return mix(mix(hide, Rgb{0, 0, 0}, 0.35f), hide, std::clamp((y - oy) / 160.0f, 0.0f, 1.0f));
    };
    auto far = [&](float x, float y) { return mix(shade(x, y), Rgb{0, 0, 0}, 0.25f); };
    // Far legs and arm first.
    p.fill(Capsule{ox + 30, oy + 88, ox + 44, oy + 46, 16, 11}, far, ox, oy, ox + 80, oy + 110);
    p.fill(Capsule{ox + 44, oy + 46, ox + 34, oy + 8, 11, 9}, far, ox, oy, ox + 80, oy + 110);
    p.fill(Capsule{ox + 28, oy + 8, ox + 50, oy + 6, 7, 7}, far, ox, oy, ox + 80, oy + 30);
    // Tail, body, neck, head.
    p.fill(Capsule{ox + 80, oy + 104, ox + 230, oy + 150, 30, 5}, shade, ox + 40, oy + 60, ox + 240,
           oy + 190);
    p.fill(Ellipse{ox + 52, oy + 110, 62, 40, 0.35f}, shade, ox - 20, oy + 60, ox + 120, oy + 160);
    p.fill(
        Ellipse{ox + 28, oy + 96, 38, 22, 0.5f}, [&](float, float) { return belly; }, ox - 20, oy + 70,
        ox + 70, oy + 125);
    p.fill(Capsule{ox + 20, oy + 134, ox - 18, oy + 168, 26, 18}, shade, ox - 50, oy + 110, ox + 50,
           oy + 200);
    p.fill(Ellipse{ox - 44, oy + 178, 44, 24, -0.12f}, shade, ox - 95, oy + 150, ox + 5, oy + 205);
    // Open jaw and teeth.
    p.fill(Ellipse{ox - 50, oy + 156, 34, 10, -0.35f}, shade, ox - 90, oy + 138, ox - 10, oy + 175);
    p.fill(
        [&](float x, float y) {
            return Ellipse{ox - 56, oy + 166, 28, 8, -0.18f}(x, y) &&
                   !Ellipse{ox - 44, oy + 182, 44, 20, -0.12f}(x, y);
        },
        [](float, float) {
            return Rgb{0.45f, 0.08f, 0.10f};
        },
        ox - 90, oy + 150, ox - 20, oy + 180);
    for (int t = 0; t < 5; ++t) {
        const float tx = ox - 78 + t * 9.0f, ty = oy + 166 + t * 1.5f;
        p.fill([&](float x,
                   float y) { return y <= ty && y >= ty - 7 && std::abs(x - tx) <= (y - (ty - 7)) * 0.4f; },
               [](float, float) {
                   return Rgb{0.98f, 0.97f, 0.92f};
               },
               tx - 4, ty - 8, tx + 4, ty);
    }
    // Eye.
    p.fill(
        Ellipse{ox - 34, oy + 188, 6, 6, 0},
        [](float, float) {
            return Rgb{1, 1, 0.9f};
        },
        ox - 42, oy + 180, ox - 26, oy + 196);
    p.fill(
        Ellipse{ox - 35, oy + 188, 3, 3.5f, 0},
        [](float, float) {
            return Rgb{0.05f, 0.05f, 0.05f};
        },
        ox - 40, oy + 183, ox - 30, oy + 193);
    // Near arm and leg.
    p.fill(Capsule{ox - 2, oy + 118, ox - 22, oy + 104, 7, 5}, shade, ox - 35, oy + 95, ox + 10, oy + 128);
    p.fill(Capsule{ox + 70, oy + 96, ox + 84, oy + 52, 24, 14}, shade, ox + 40, oy + 30, ox + 110, oy + 125);
    p.fill(Capsule{ox + 84, oy + 52, ox + 94, oy + 10, 13, 10}, shade, ox + 60, oy, ox + 115, oy + 70);
    p.fill(Capsule{ox + 86, oy + 6, ox + 112, oy + 4, 8, 8}, shade, ox + 70, oy - 8, ox + 125, oy + 18);
    // Back spikes.
    for (int s = 0; s < 6; ++s) {
        const float sx = ox + 20 + s * 26.0f, sy = oy + 146 - s * 2.0f + (s > 2 ? (s - 2) * 4.0f : 0.0f);
        p.fill(
            [&](float x, float y) {
                return y >= sy - 4 && y <= sy + 14 && std::abs(x - sx) <= (sy + 14 - y) * 0.45f;
            },
            [&](float, float) {
                return mix(hide, Rgb{1, 1, 1}, 0.25f);
            },
            sx - 10, sy - 4, sx + 10, sy + 16);
    }
    return p.texture();
}

}  // namespace

void setHousePictureMaker(HousePictureMaker m) {
    maker() = std::move(m);
}

Sprite housePicture(int variant) {
    if (maker()) {
        Sprite s = maker()(variant);
        if (s) return s;
    }
    return paintedHousePicture(variant);
}

Sprite paintedHousePicture(int variant) {
    static std::map<int, std::unique_ptr<UiTexture>> cache;
    const int v = ((variant % 12) + 12) % 12;
    auto& t = cache[v];
    if (!t) t = paint(v, true);
    Sprite s;
    s.texture = t.get();
    return s;
}

const UiTexture& paintedHouseBackground(int variant) {
    static std::map<int, std::unique_ptr<UiTexture>> cache;
    const int v = ((variant % 12) + 12) % 12;
    auto& t = cache[v];
    if (!t) t = paint(v, false);
    return *t;
}

}  // namespace engine::services
