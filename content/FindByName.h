#pragma once
// Finds an object by name under the given roots (depth first, in sibling order): the first that
// is active, else the first hidden one; null when none carries the name. The scenes' object
// tables use it to answer "which button is NAME" the way a player sees the screen.
#include <initializer_list>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace content {

engine::GameObject* findByNameUnder(std::initializer_list<const engine::Ref<engine::GameObject>*> roots,
                                    std::string_view name);

}  // namespace content
