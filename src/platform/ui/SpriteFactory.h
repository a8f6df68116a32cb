#pragma once
// Pictures made in code (no binary art is committed): white shapes on transparency, to be tinted
// by the Image's or GuiTexture's colour. Edges are anti-aliased.
//
// Every call with the same arguments returns the same texture; textures live until the process
// ends, so a Sprite from here never dangles.
#include "platform/ui/UiTypes.h"

namespace engine {

enum class Icon {
    Pause,
    Play,
    Home,
    Retry,
    Close,
    Camera,
    Map,
    Jump,
    Star,
    Lock,
    Coin,
    SoundOn,
    SoundOff,
    Plus,
    Minus,
    Check,
    Gift,
    Cart,
    Video,
    Share,
    Menu
};

enum class ArrowDirection { Left, Right, Up, Down };

struct SpriteFactory {
    static Sprite roundedRect(int width, int height, int radius);
    static Sprite circle(int diameter);
    static Sprite ring(int diameter, int thickness);
    static Sprite arrow(ArrowDirection direction, int size = 128);
    static Sprite icon(Icon icon, int size = 128);
    // A 1 × 1 white texture (a flat colour with a real texture).
    static Sprite white();
};

}  // namespace engine
