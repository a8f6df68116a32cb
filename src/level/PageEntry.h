#pragma once
// The entry animation of the play scene's pages. Each page lists its own elements in five
// groups; every time the page becomes visible each listed element is tweened back to where it
// rests from an offset, element k of a group starting after d0 + k·step:
//   movefrom_obj   from `val` units higher
//   scalefrom_obj  from zero scale, its delays continuing the move group's counter
//   fromLeft_obj   from `val` units to the left
//   fromDown_obj   from `val` units lower
//   fromRight_obj  from 1000 units to the right
// Units are the elements' local units (canvas units for widgets). Dead entries are skipped but
// still advance the delay. Game time, so a frozen world holds the animation.
#include <functional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

using PageElements = std::vector<engine::Ref<engine::GameObject>>;

struct PageEntryTiming {
    float moveStart = 0.1f, moveStep = 0.1f;  // also the scale group's counter
    float leftStart = 0.8f, leftStep = 0.1f;
    float downStart = 1.0f, downStep = 0.1f;
    float rightStart = 1.0f, rightStep = 0.2f;
    float duration = 0.5f;
    engine::Ease ease = engine::Ease::OutExpo;
};

struct PageEntryGroups {
    float val;
    const PageElements& movefrom_obj;
    const PageElements& scalefrom_obj;
    const PageElements& fromLeft_obj;
    const PageElements& fromDown_obj;
    const PageElements& fromRight_obj;
};

// Starts the tweens. `onScaleElement(k, element)`, when given, runs for every live element of the
// scale group before its tween starts (a page may hide one there).
void playPageEntry(const PageEntryGroups& groups, const PageEntryTiming& timing = {},
                   const std::function<void(size_t, engine::GameObject&)>& onScaleElement = {});

// The distance, in the elements' units, of the right-hand group's start.
inline constexpr float kPageEntryRightDistance = 1000.0f;
