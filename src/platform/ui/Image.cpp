#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

void pushQuad(const UiPaint& p, glm::vec2 mn, glm::vec2 mx, glm::vec2 uvMn, glm::vec2 uvMx,
              const glm::vec4& c, const UiTexture* tex) {
    UiQuad q;
    q.min = mn;
    q.max = mx;
    q.uvMin = uvMn;
    q.uvMax = uvMx;
    q.color = c;
    q.texture = tex;
    q.clip = p.clip;
    p.out->quads.push_back(q);
}

}  // namespace

void Image::populate(const UiPaint& paint) const {
    if (!paint.out) return;
    glm::vec4 c = color * paint.tint;
    if (c.a <= 0.0f) return;
    UiRect r = paint.rect;
    if (r.empty()) return;
    if (preserveAspect && sprite) {
        glm::vec2 ps = sprite.pixelSize();
        if (ps.x > 0 && ps.y > 0) {
            float s = std::min(r.width / ps.x, r.height / ps.y);
            glm::vec2 sz = ps * s;
            r = {r.center().x - sz.x * 0.5f, r.center().y - sz.y * 0.5f, sz.x, sz.y};
        }
    }
    const glm::vec2 uv0 = sprite.uvMin, uv1 = sprite.uvMax;
    const UiTexture* tex = sprite.texture;
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    auto uvAt = [&](glm::vec2 p) { return uv0 + (uv1 - uv0) * ((p - r.min()) / r.size()); };

    if (fillMethod == FillMethod::None || (f >= 1.0f)) {
        pushQuad(paint, r.min(), r.max(), uv0, uv1, c, tex);
        return;
    }
    if (f <= 0.0f) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        glm::vec2 mn = r.min(), mx = r.max();
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        float len = r.size()[axis] * f;
        if (fillOrigin == 1)
            mn[axis] = mx[axis] - len;
        else
            mx[axis] = mn[axis] + len;
        pushQuad(paint, mn, mx, uvAt(mn), uvAt(mx), c, tex);
        return;
    }
    // Radial: a grid of cells about 2 pixels wide, each kept when its centre lies in the filled
    // sector; the kept cells of a column merge into runs, one quad per run.
    const int cols = std::clamp(static_cast<int>(std::ceil(r.width / 2.0f)), 1, 256);
    const int rows = std::clamp(static_cast<int>(std::ceil(r.height / 2.0f)), 1, 256);
    static const glm::vec2 kStart[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const glm::vec2 start = kStart[((fillOrigin % 4) + 4) % 4];
    const float limit = f * 2.0f * std::numbers::pi_v<float>;
    const glm::vec2 centre = r.center();
    const float cw = r.width / static_cast<float>(cols), ch = r.height / static_cast<float>(rows);
    auto inside = [&](glm::vec2 p) {
        glm::vec2 d = (p - centre) / r.size();  // round sector on a non-square image
        float ccw = std::atan2(start.x * d.y - start.y * d.x, start.x * d.x + start.y * d.y);
        float a = fillClockwise ? -ccw : ccw;
        if (a < 0.0f) a += 2.0f * std::numbers::pi_v<float>;
        return a < limit;
    };
    for (int i = 0; i < cols; ++i) {
        float x0 = r.x + cw * static_cast<float>(i), x1 = x0 + cw;
        int runStart = -1;
        for (int j = 0; j <= rows; ++j) {
            bool in = j < rows && inside({x0 + cw * 0.5f, r.y + ch * (static_cast<float>(j) + 0.5f)});
            if (in && runStart < 0) runStart = j;
            if (!in && runStart >= 0) {
                glm::vec2 mn{x0, r.y + ch * static_cast<float>(runStart)},
                    mx{x1, r.y + ch * static_cast<float>(j)};
                pushQuad(paint, mn, mx, uvAt(mn), uvAt(mx), c, tex);
                runStart = -1;
            }
        }
    }
}

}  // namespace engine
