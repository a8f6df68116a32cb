#pragma once
// A member of the screen-fit family kept on the play scene's older screens; it does nothing.
#include "platform/core/Behaviour.h"

class GUIFixerInGame : public engine::Cloneable<GUIFixerInGame, engine::Behaviour> {};
