/*
 * Starts all of a page's entry tweens in one call and leaves the staggering to their delays. The
 * move and scale groups share one running delay, while the three side groups each count from a
 * start of their own.
 */
#include "level/PageEntry.h"

#include <glm/glm.hpp>

namespace {
void moveFrom(const PageElements& list, const glm::vec3& offset, float start, float step,
              const PageEntryTiming& t) {
    for (size_t k = 0; k < list.size(); ++k) {
        engine::GameObject* o = list[k].get();
        if (!o) continue;
        engine::Tween::moveLocalFrom(o, o->transform().localPosition() + offset, t.duration)
            .setDelay(start + step * static_cast<float>(k))
            .setEase(t.ease);
    }
}
}  // namespace

void playPageEntry(const PageEntryGroups& g, const PageEntryTiming& t,
                   const std::function<void(size_t, engine::GameObject&)>& onScaleElement) {
    moveFrom(g.movefrom_obj, {0.0f, g.val, 0.0f}, t.moveStart, t.moveStep, t);
    // With three move entries and the default timing the scale group starts at 0.1 + 0.1 × 3 = 0.4
    // s. size() includes dead entries, which matches the delays handed out in moveFrom.
    const float scaleStart = t.moveStart + t.moveStep * static_cast<float>(g.movefrom_obj.size());
    for (size_t k = 0; k < g.scalefrom_obj.size(); ++k) {
        engine::GameObject* o = g.scalefrom_obj[k].get();
        if (!o) continue;
        if (onScaleElement) onScaleElement(k, *o);
        engine::Tween::scaleFrom(o, glm::vec3(0.0f), t.duration)
            .setDelay(scaleStart + t.moveStep * static_cast<float>(k))
            .setEase(t.ease);
    }
    moveFrom(g.fromLeft_obj, {-g.val, 0.0f, 0.0f}, t.leftStart, t.leftStep, t);
    moveFrom(g.fromDown_obj, {0.0f, -g.val, 0.0f}, t.downStart, t.downStep, t);
    moveFrom(g.fromRight_obj, {kPageEntryRightDistance, 0.0f, 0.0f}, t.rightStart, t.rightStep, t);
}
