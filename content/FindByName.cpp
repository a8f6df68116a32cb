/*
 * Walks each root's tree in turn with an explicit stack rather than recursion. An active match
 * ends the search at once, while the first inactive one is only kept as the fallback.
 */
#include "content/FindByName.h"

#include <vector>

#include "platform/core/Transform.h"

namespace content {

engine::GameObject* findByNameUnder(std::initializer_list<const engine::Ref<engine::GameObject>*> roots,
                                    std::string_view name) {
    engine::GameObject* firstHidden = nullptr;
    for (const engine::Ref<engine::GameObject>* root : roots) {
        // Null entries and empty references are skipped.
        engine::GameObject* c = root ? root->get() : nullptr;
        if (!c) continue;
        std::vector<engine::Transform*> stack{&c->transform()};
        while (!stack.empty()) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            engine::GameObject* o = t->gameObject();
            if (o->name() == name) {
                if (o->activeInHierarchy()) return o;
                if (!firstHidden) firstHidden = o;
            }
            // Pushed last to first, so the first child is popped next.
            for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
        }
    }
    return firstHidden;
}

}  // namespace content
