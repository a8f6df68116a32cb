#pragma once
// A plain reference holder for scene content (the object the map views refer to); no behaviour.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class myrefMaps : public engine::Cloneable<myrefMaps, engine::Component> {
public:
    engine::Ref<engine::GameObject> RefMap;
};
