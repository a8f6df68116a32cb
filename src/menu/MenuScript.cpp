#include "menu/MenuScript.h"

MenuScript* MenuScript::myScript = nullptr;
bool MenuScript::ComingForLevels = false;
std::array<std::optional<std::string>, 4> MenuScript::TaskTextt{};

MenuScript::~MenuScript() {
    if (myScript == this) myScript = nullptr;
}

void MenuScript::onCreated() {
    myScript = this;
}
