#pragma once
// A downloaded advert picture, shared by every list entry and image that shows it (two promoted
// games with the same link share one). Empty until it arrived, and for good when the download
// failed or the data was no picture. The downloads keep a fetched picture's pixels for the whole
// run; a picture made here (tests) is kept alive by `owned`.
#include <cstddef>
#include <memory>

#include "platform/ui/UiTypes.h"

struct AdPicture {
    engine::Sprite image;
    std::shared_ptr<const engine::UiTexture> owned;

    static AdPicture of(std::shared_ptr<const engine::UiTexture> texture) {
        AdPicture p;
        p.image.texture = texture.get();
        p.owned = std::move(texture);
        return p;
    }
    explicit operator bool() const { return image.texture && image.texture->width > 0 && image.texture->height > 0; }
    // The whole picture; a null sprite when empty.
    engine::Sprite sprite() const { return *this ? image : engine::Sprite{}; }
    const engine::UiTexture* texture() const { return image.texture; }
    // Bytes of pixels held.
    std::size_t bytes() const { return image.texture ? image.texture->rgba.size() : 0; }
};
