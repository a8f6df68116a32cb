/*
 * Quits through AppShell on yes; on no it hides the question panel, which is also hidden as soon
 * as the behaviour is created.
 */
#include "menu/ExitPopUp.h"

#include "services/AppShell.h"

ExitPopUp* ExitPopUp::instance = nullptr;

ExitPopUp::~ExitPopUp() {
    if (instance == this) instance = nullptr;
}

void ExitPopUp::onCreated() {
    instance = this;
    if (engine::GameObject* p = ExitInNoNet.get()) p->setActive(false);
}

void ExitPopUp::YesClick() {
    AppShell::Quit();
}

void ExitPopUp::NoClick() {
    if (engine::GameObject* p = ExitInNoNet.get()) p->setActive(false);
    isNativeExtiOpened = false;
}
