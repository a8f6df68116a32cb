#include "platform/core/Engine.h"

#include <cstdio>

int main() {
    engine::Engine e;
    e.runFor(1.0f);
    std::printf("dinostomp: engine core built; the game is not assembled yet\n");
    return 0;
}
