#include "platform/services/StorePage.h"

#include "platform/core/Log.h"

namespace engine::services {

bool openStorePage(const std::string& address) {
    logInfo(strCat("store: ", address));
    return address.rfind("market://", 0) == 0;
}

}  // namespace engine::services
