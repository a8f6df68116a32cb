/*
 * Turns a sprite, a tint and a fill setting into quads appended to the frame's draw list. The
 * rectangle is first fitted to the sprite's proportions, then divided into cells by the slice
 * borders, and last cut down to the filled part. Texture coordinates are looked up from screen
 * positions through the cell tables, so a partial fill reveals part of the picture and does not
 * squeeze it.
 */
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
            // The smaller ratio makes the whole picture fit: a 50x50 sprite in a 200x100 rectangle
            // gets scale 2 and is drawn 100x100 in the middle. Fills below are measured on this
            // fitted rectangle.
            float s = std::min(r.width / ps.x, r.height / ps.y);
            glm::vec2 sz = ps * s;
            r = {r.center().x - sz.x * 0.5f, r.center().y - sz.y * 0.5f, sz.x, sz.y};
        }
    }
    const glm::vec2 uv0 = sprite.uvMin, uv1 = sprite.uvMax;
    const UiTexture* tex = sprite.texture;
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);

    // The rectangle in cells: one, or three by three for a nine-slice sprite, whose corners keep
    // the size they have in the whole picture stretched over the rectangle.
    float xs[4] = {r.x, r.x, r.max().x, r.max().x}, ys[4] = {r.y, r.y, r.max().y, r.max().y};
    float us[4] = {uv0.x, uv0.x, uv1.x, uv1.x}, vs[4] = {uv0.y, uv0.y, uv1.y, uv1.y};
    const bool slice = sprite.sliced() && tex && tex->width > 0 && tex->height > 0;
    if (slice) {
        const glm::vec2 k = r.size() / sprite.sliceSize;  // screen pixels per picture pixel
        const glm::vec2 du = (uv1 - uv0) / glm::vec2(static_cast<float>(tex->width), static_cast<float>(tex->height));
        xs[1] = r.x + sprite.border.x * k.x;
        xs[2] = r.max().x - sprite.border.z * k.x;
        ys[1] = r.y + sprite.border.y * k.y;
        ys[2] = r.max().y - sprite.border.w * k.y;
        us[1] = uv0.x + sprite.border.x * du.x;
        us[2] = uv1.x - sprite.border.z * du.x;
        vs[1] = uv0.y + sprite.border.y * du.y;
        vs[2] = uv1.y - sprite.border.w * du.y;
    }
    // Maps a screen coordinate to a texture coordinate, linearly inside the cell that holds it. A
    // cell of no width returns its start value, which avoids a division by zero; without slicing
    // the outer cells are like that and the middle one spans the whole picture.
    auto along = [](float p, const float* at, const float* to) {
        for (int i = 0; i < 3; ++i)
            if (p <= at[i + 1] || i == 2)
                return at[i + 1] > at[i] ? to[i] + (to[i + 1] - to[i]) * (p - at[i]) / (at[i + 1] - at[i]) : to[i];
        return to[3];
    };
    auto uvAt = [&](glm::vec2 p) { return glm::vec2(along(p.x, xs, us), along(p.y, ys, vs)); };
    // Every cell that overlaps [mn, mx], cut to it.
    auto pushCells = [&](glm::vec2 mn, glm::vec2 mx) {
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const glm::vec2 a = glm::max(mn, glm::vec2(xs[i], ys[j])), b = glm::min(mx, glm::vec2(xs[i + 1], ys[j + 1]));
                // Drops cells outside the cut and cells of no area, so an unsliced picture ends up
                // as a single quad.
                if (b.x <= a.x || b.y <= a.y) continue;
                pushQuad(paint, a, b, uvAt(a), uvAt(b), c, tex);
            }
    };

    // With FillMethod::None the fill amount is not looked at, so even 0 draws the whole picture.
    if (fillMethod == FillMethod::None || (f >= 1.0f)) {
        pushCells(r.min(), r.max());
        return;
    }
    if (f <= 0.0f) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        glm::vec2 mn = r.min(), mx = r.max();
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        float len = r.size()[axis] * f;
        // Moves only the edge opposite the origin: 200 pixels at 0.25 from origin 1 keep the last
        // 50 pixels and their part of the picture.
        if (fillOrigin == 1)
            mn[axis] = mx[axis] - len;
        else
            mx[axis] = mn[axis] + len;
        pushCells(mn, mx);
        return;
    }
    // Radial: a grid of cells about 2 pixels wide, each kept when its centre lies in the filled
    // sector; the kept cells of a column merge into runs, one quad per run.
    const int cols = std::clamp(static_cast<int>(std::ceil(r.width / 2.0f)), 1, 256);
    const int rows = std::clamp(static_cast<int>(std::ceil(r.height / 2.0f)), 1, 256);
    static const glm::vec2 kStart[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // The double modulo keeps the index in 0..3 for negative origins too: -1 gives 3.
    const glm::vec2 start = kStart[((fillOrigin % 4) + 4) % 4];
    const float limit = f * 2.0f * std::numbers::pi_v<float>;
    const glm::vec2 centre = r.center();
    const float cw = r.width / static_cast<float>(cols), ch = r.height / static_cast<float>(rows);
    auto inside = [&](glm::vec2 p) {
        glm::vec2 d = (p - centre) / r.size();  // round sector on a non-square image
        // Cross and dot product give the signed angle from the start direction, counter-clockwise
        // positive. Starting at the bottom, a point straight left is at -90 degrees, so clockwise
        // it lies at 90 and is filled once the amount exceeds 0.25.
        float ccw = std::atan2(start.x * d.y - start.y * d.x, start.x * d.x + start.y * d.y);
        float a = fillClockwise ? -ccw : ccw;
        if (a < 0.0f) a += 2.0f * std::numbers::pi_v<float>;
        return a < limit;
    };
    for (int i = 0; i < cols; ++i) {
        float x0 = r.x + cw * static_cast<float>(i), x1 = x0 + cw;
        int runStart = -1;
        // The extra step at j == rows counts as outside, which closes a run that reaches the top
        // edge.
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
