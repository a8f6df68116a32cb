#pragma once
// Internal to the widgets: how an element's rectangle maps to the screen.
#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace engine {

class GameObject;
class Canvas;

namespace uilayout {

// screen = offset + scale * local, for points in an element's local canvas units.
struct Mapping {
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
    glm::vec2 apply(glm::vec2 q) const { return offset + scale * q; }
    UiRect applyRect(const UiRect& r) const {
        glm::vec2 a = apply(r.min()), b = apply(r.max());
        return UiRect::fromMinMax(glm::min(a, b), glm::max(a, b));
    }
};

// One element's place: its rectangle in local units and the mapping of its local units.
struct Placement {
    UiRect local;
    Mapping mapping;
    UiRect screen() const { return mapping.applyRect(local); }
};

// The root of a canvas tree.
Placement rootPlacement(const Canvas& canvas);
// A child's placement from its parent's.
Placement childPlacement(const GameObject& child, const Placement& parent);
// Full placement of any object under a canvas; false when there is none.
bool placementOf(const GameObject& object, Placement& out, Canvas** canvasOut = nullptr);

inline glm::vec4 intersectClip(const glm::vec4& clip, const UiRect& r) {
    if (clip.z <= clip.x || clip.w <= clip.y)
        return {r.x, r.y, r.x + std::max(r.width, 0.0f), r.y + std::max(r.height, 0.0f)};
    glm::vec4 c{std::max(clip.x, r.x), std::max(clip.y, r.y), std::min(clip.z, r.x + r.width),
                std::min(clip.w, r.y + r.height)};
    // An empty intersection must still clip everything: keep a degenerate but non-zero box.
    if (c.z <= c.x || c.w <= c.y) return {-2.0f, -2.0f, -1.0f, -1.0f};
    return c;
}
inline bool clipContains(const glm::vec4& clip, glm::vec2 p) {
    if (clip.z <= clip.x || clip.w <= clip.y) return true;
    return p.x >= clip.x && p.x < clip.z && p.y >= clip.y && p.y < clip.w;
}

// Registry of enabled components of one type, in enable order.
template <typename T>
struct Registry {
    static std::vector<T*>& list() {
        static std::vector<T*> v;
        return v;
    }
    static void add(T* t) {
        auto& v = list();
        if (std::find(v.begin(), v.end(), t) == v.end()) v.push_back(t);
    }
    static void remove(T* t) { std::erase(list(), t); }
};
std::uint64_t nextEnableSequence();

}  // namespace uilayout
}  // namespace engine
