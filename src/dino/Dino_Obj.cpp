/*
 * Holds the shared instance pointer, null until a Dino_Obj starts.
 */
#include "dino/Dino_Obj.h"

Dino_Obj* Dino_Obj::mee = nullptr;
