#pragma once
// A downloaded advert picture: the decoded pixels, shared by every list entry and image that
// shows it (two promoted games with the same link share one). Empty until it arrived, and for
// good when the download failed or the data was no picture.
#include <cstddef>
#include <memory>

#include "platform/ui/UiTypes.h"

struct AdPicture {
    std::shared_ptr<const engine::UiTexture> texture;

    explicit operator bool() const { return texture && texture->width > 0 && texture->height > 0; }
    // The whole picture (pivot at its lower-left corner); a null sprite when empty. Valid while
    // this picture (or a copy) is held.
    engine::Sprite sprite() const {
        engine::Sprite s;
        if (*this) s.texture = texture.get();
        return s;
    }
    // Bytes of pixels held.
    std::size_t bytes() const { return texture ? texture->rgba.size() : 0; }
};
