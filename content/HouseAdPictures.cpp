/*
 * Makes the advert pictures on the CPU. The installed maker maps a variant to one of twelve cached
 * textures; on the first request it copies the painted background, builds a dinosaur briefly,
 * collects its triangles in world space and rasterises them over the copy. The cache keeps each
 * texture for the rest of the process, and the sprites handed out only point into it.
 */
#include "content/HouseAdPictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "content/DinoModels.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/HousePicture.h"
#include "platform/ui/UiDrawList.h"

namespace content {

namespace {

// One colour for the whole triangle, since shading is flat.
struct Tri {
    glm::vec3 a, b, c;  // world space
    glm::vec3 colour;
};

// The model's triangles in world space, with their colours.
std::vector<Tri> modelTriangles(engine::GameObject* model) {
    std::vector<Tri> out;
    for (engine::MeshRenderer* r : model->getComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->mesh || !r->visible) continue;
        const engine::Mesh& m = *r->mesh;
        const glm::mat4& w = r->gameObject()->transform().localToWorld();
        // Stops before an incomplete last triple of indices.
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            Tri t;
            glm::vec3* corners[3] = {&t.a, &t.b, &t.c};
            glm::vec4 col(0.0f);
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t idx = m.indices[i + k];
                *corners[k] = glm::vec3(w * glm::vec4(m.positions[idx], 1.0f));
                // A mesh without vertex colours counts as white, so the renderer's colour alone
                // decides.
                col += m.colors.empty() ? glm::vec4(1.0f) : m.colors[idx];
            }
            t.colour = glm::vec3(col / 3.0f) * glm::vec3(r->color);
            out.push_back(t);
        }
    }
    return out;
}

// Draws the triangles with a z-buffer and flat light over `rgba` (w x h, row 0 at the bottom), at
// twice the size and averaged down, so edges are smooth.
void rasterise(const std::vector<Tri>& tris, std::vector<std::uint8_t>& rgba, int w, int h, float centreX) {
    // Without triangles there is nothing to fit the view to, and the background stays as it is.
    if (tris.empty()) return;
    // A camera from the front left, a little above, looking at the model's middle.
    engine::Bounds b;
    for (const Tri& t : tris) {
        b.encapsulate(t.a);
        b.encapsulate(t.b);
        b.encapsulate(t.c);
    }
    const glm::vec3 centre = b.center();
    const glm::vec3 forward = glm::normalize(glm::vec3(0.75f, -0.22f, -1.0f));  // camera looks along this
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0, 1, 0)));
    const glm::vec3 up = glm::cross(right, forward);
    const float radius = glm::length(b.size()) * 0.5f;
    // The corners lie within one radius of the centre, so from three radii away their depth is at
    // least two radii and project never divides by zero for a model with any extent.
    const glm::vec3 eye = centre - forward * radius * 3.0f;
    auto project = [&](const glm::vec3& p) {
        const glm::vec3 d = p - eye;
        const float z = glm::dot(d, forward);
        return glm::vec3(glm::dot(d, right) / z, glm::dot(d, up) / z, z);
    };
    // Fit the projected model into the picture: 78% of its height, feet near the street.
    glm::vec2 mn(1e30f), mx(-1e30f);
    for (const Tri& t : tris)
        for (const glm::vec3* p : {&t.a, &t.b, &t.c}) {
            const glm::vec3 q = project(*p);
            mn = glm::min(mn, glm::vec2(q));
            mx = glm::max(mx, glm::vec2(q));
        }
    const int W = w * 2, H = h * 2;
    // The smaller of the two scales fits both limits and keeps the proportions.
    const float scale = std::min(H * 0.78f / (mx.y - mn.y), W * 0.8f / (mx.x - mn.x));
    // Puts the lowest point at 10% of the height, so a model limited by height ends at 88%;
    // centreX is the fraction of the width where its middle goes.
    const glm::vec2 offset{centreX * W - (mn.x + mx.x) * 0.5f * scale, H * 0.10f - mn.y * scale};
    std::vector<float> depth(static_cast<size_t>(W * H), 1e30f);
    std::vector<glm::vec3> colour(static_cast<size_t>(W * H));
    std::vector<std::uint8_t> covered(static_cast<size_t>(W * H), 0);
    const glm::vec3 light = glm::normalize(glm::vec3(-0.5f, 0.9f, 0.6f));
    for (const Tri& t : tris) {
        const glm::vec3 n = glm::cross(t.b - t.a, t.c - t.a);
        // Front faces are wound counter-clockwise as seen from the eye.
        if (glm::dot(n, t.a - eye) >= 0.0f) continue;  // facing away
        // Brightness runs from 0.6 facing away from the light to 1.1 facing it, hence the cap at 1
        // below.
        const float lit = 0.6f + 0.5f * std::max(0.0f, glm::dot(glm::normalize(n), light));
        const glm::vec3 shade = glm::min(t.colour * lit, glm::vec3(1.0f));
        glm::vec3 s[3];
        const glm::vec3* src[3] = {&t.a, &t.b, &t.c};
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 q = project(*src[k]);
            s[k] = {q.x * scale + offset.x, q.y * scale + offset.y, q.z};
        }
        // Twice the signed area on screen. Dividing by it makes the weights of inside points
        // positive whichever way the corners run.
        const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        // Nearly edge-on triangles are dropped before the division by area.
        if (std::abs(area) < 1e-6f) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int x1 = std::min(W - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int y1 = std::min(H - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
                const size_t i = static_cast<size_t>(y * W + x);
                // The nearer surface wins; at equal depth the triangle drawn first stays.
                if (z >= depth[i]) continue;
                depth[i] = z;
                colour[i] = shade;
                covered[i] = 1;
            }
    }
    // Down to the picture's size: each pixel takes the mean of its four samples over the city.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            glm::vec3 sum(0.0f);
            int hits = 0;
            for (int k = 0; k < 4; ++k) {
                // k / 2 picks the row and k % 2 the column: for x 5, y 2 and k 3 the sample is
                // column 11, row 5.
                const size_t i = static_cast<size_t>((y * 2 + k / 2) * W + x * 2 + k % 2);
                if (covered[i]) {
                    sum += colour[i];
                    ++hits;
                }
            }
            if (hits == 0) continue;
            std::uint8_t* px = &rgba[static_cast<size_t>((y * w + x) * 4)];
            // Coverage serves as opacity: with three samples hit, the pixel is 75% model and 25%
            // background. The colour is averaged over the hits alone, so empty samples don't
            // darken the edges. The pixel's own alpha is left unchanged.
            const float a = hits / 4.0f;
            for (int c = 0; c < 3; ++c) {
                const float v = (sum[c] / hits) * 255.0f;
                px[c] =
                    static_cast<std::uint8_t>(std::clamp(px[c] * (1.0f - a) + v * a + 0.5f, 0.0f, 255.0f));
            }
        }
}

engine::Sprite modelPicture(int variant) {
    static std::map<int, std::unique_ptr<engine::UiTexture>> cache;
    // The second remainder brings negative variants into 0 to 11, so -1 gives 11. Each of the
    // twelve values picks a different model below: 0, 1, 2 and 3 give models 3, 8, 13 and 2.
    const int v = ((variant % 12) + 12) % 12;
    auto& tex = cache[v];
    if (!tex) {
        // The cache entry stays null here, so a later call, once an engine exists, tries again.
        if (!engine::Engine::exists()) return {};
        const engine::UiTexture& back = engine::services::paintedHouseBackground(v);
        auto t = std::make_unique<engine::UiTexture>(back);
        // The copy brought the background's id along; it needs its own because its pixels will
        // differ.
        t->id = engine::newUiTextureId();
        // The model is built for a moment, read and taken away again before anything draws it.
        const int model = (v * 5 + 3) % kDinoModelCount;
        engine::GameObject* dino = buildDinoModel(model, nullptr);
        // These are copies of the corners and colours, so they outlast the model destroyed below.
        const std::vector<Tri> tris = modelTriangles(dino);
        dino->setActive(false);
        engine::GameObject::destroy(dino);
        // The model's middle sits at 0.42, 0.48 or 0.54 of the width, depending on the variant.
        rasterise(tris, t->rgba, t->width, t->height, 0.42f + 0.06f * static_cast<float>(v % 3));
        tex = std::move(t);
    }
    engine::Sprite s;
    s.texture = tex.get();
    return s;
}

}  // namespace

// The cache is static inside modelPicture, so installing again keeps the pictures already made.
void installHouseAdPictures() {
    engine::services::setHousePictureMaker(modelPicture);
}

}  // namespace content
