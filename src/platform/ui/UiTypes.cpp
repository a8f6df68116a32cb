#include "platform/ui/UiTypes.h"

#include <atomic>

namespace engine {

std::uint64_t newUiTextureId() {
    // High range, so ids never meet the small ones other makers may count from 1.
    static std::atomic<std::uint64_t> next{1ull << 40};
    return next++;
}

}  // namespace engine
