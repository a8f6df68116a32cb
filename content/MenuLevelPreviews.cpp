#include "content/MenuLevelPreviews.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "content/CityScene.h"
#include "content/DinoModels.h"
#include "content/Models.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "state/LevelData.h"

namespace content {
namespace {

namespace fs = std::filesystem;

// Raise when the way the pictures are taken changes, so old ones are taken again.
constexpr int kPreviewVersion = 1;

std::map<int, std::unique_ptr<engine::UiTexture>>& loaded() {
    static std::map<int, std::unique_ptr<engine::UiTexture>> textures;
    return textures;
}

std::string layoutHash() {
    std::ifstream in(defaultCityLayoutPath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::ostringstream hex;
    hex << std::hex << std::hash<std::string>{}(text.str()) << "-v" << kPreviewVersion;
    return hex.str();
}

std::string picturePath(int level) {
    return (fs::path(levelPreviewDir()) / engine::strCat("level", level, ".png")).string();
}

}  // namespace

std::string levelPreviewDir() {
    static const std::string dir =
        (fs::path(engine::NavMeshSystem::defaultCacheDir()) / "previews" / layoutHash()).string();
    return dir;
}

bool levelPreviewsReady() {
    std::error_code ec;
    for (int level = 1; level <= kLevelCount; ++level)
        if (!fs::exists(picturePath(level), ec)) return false;
    return true;
}

bool bakeLevelPreviews(engine::Engine& e) {
    if (levelPreviewsReady()) return true;
    auto* rs = e.system<engine::RenderSystem>();
    const int sw = e.screenWidth(), sh = e.screenHeight();
    if (!rs || sw < kLevelPreviewWidth || sh < kLevelPreviewHeight) {
        engine::logInfo("level previews: no screen large enough to draw them on; the level page shows none");
        return false;
    }
    std::error_code ec;
    fs::create_directories(levelPreviewDir(), ec);
    if (ec) {
        engine::logError(
            engine::strCat("level previews: cannot make ", levelPreviewDir(), ": ", ec.message()));
        return false;
    }
    const auto t0 = std::chrono::steady_clock::now();
    CityScene city;
    engine::GameObject* camObj = nullptr;
    engine::GameObject* dino = nullptr;
    {
        engine::Engine::BuildScope scope(e);
        city = buildCity({.buildNavMesh = false, .useNavCache = false, .actors = false});
        dino = buildDinoModel(0, nullptr);
        camObj = engine::GameObject::create("PreviewCamera");
        auto* cam = camObj->addComponent<engine::Camera>();
        cam->backgroundColor = city.skyColor;
        cam->fieldOfView = 50.0f;
        cam->farClip = 700.0f;
        cam->cullingMask = ~(1u << kLayerMapIcons);
        cam->viewportRect = {0.0f, 0.0f, static_cast<float>(kLevelPreviewWidth) / static_cast<float>(sw),
                             static_cast<float>(kLevelPreviewHeight) / static_cast<float>(sh)};
    }
    const bool wasDrawing = rs->drawingEnabled();
    rs->setDrawingEnabled(true);
    // Only the city: no screen of a page over it.
    const engine::UiDrawList* ui = rs->uiDrawList();
    rs->setUiDrawList(nullptr);
    int written = 0;
    engine::GameObject* places = city.startPlaces.get();
    for (int level = 1; level <= kLevelCount && places; ++level) {
        engine::Transform* place = places->transform().child(level - 1);
        if (!place) break;
        // The dinosaur starts facing +x: look over its shoulder from behind and above.
        const glm::vec3 start = place->position();
        dino->transform().setPosition(start);
        dino->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
        camObj->transform().setPosition(start + glm::vec3(-34.0f, 30.0f, 10.0f));
        camObj->transform().lookAt(start + glm::vec3(14.0f, 0.0f, 0.0f));
        e.frame(1.0f / 30.0f);
        engine::PixelImage full;
        if (!rs->backend().readPixels(full.width, full.height, full.rgba) ||
            full.width < kLevelPreviewWidth || full.height < kLevelPreviewHeight) {
            engine::logInfo("level previews: this renderer cannot read its pictures back; none are made");
            break;
        }
        engine::PixelImage pic;
        pic.width = kLevelPreviewWidth;
        pic.height = kLevelPreviewHeight;
        pic.rgba.resize(static_cast<size_t>(pic.width) * pic.height * 4);
        for (int y = 0; y < pic.height; ++y)
            std::copy_n(full.rgba.begin() + static_cast<std::ptrdiff_t>(y) * full.width * 4, pic.width * 4,
                        pic.rgba.begin() + static_cast<std::ptrdiff_t>(y) * pic.width * 4);
        std::string why;
        if (!engine::writePng(picturePath(level), pic, &why)) {
            engine::logError(engine::strCat("level previews: ", why));
            break;
        }
        ++written;
    }
    if (engine::GameObject* root = city.root.get()) engine::GameObject::destroy(root);
    engine::GameObject::destroy(dino);
    engine::GameObject::destroy(camObj);
    rs->setDrawingEnabled(false);
    e.frame(1.0f / 30.0f);  // the removals take effect
    rs->setDrawingEnabled(wasDrawing);
    rs->setUiDrawList(ui);
    loaded().clear();
    engine::logInfo(engine::strCat(
        "level previews: ", written, " pictures drawn in ",
        static_cast<int>(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count()),
        " ms into ", levelPreviewDir()));
    return written == kLevelCount;
}

engine::Sprite levelPreviewSprite(int level) {
    if (level < 1 || level > kLevelCount) return {};
    auto& cache = loaded();
    auto it = cache.find(level);
    if (it == cache.end()) {
        std::unique_ptr<engine::UiTexture> tex;
        engine::PixelImage img;
        std::error_code ec;
        if (fs::exists(picturePath(level), ec)) {
            std::string why;
            if (engine::readPng(picturePath(level), img, &why)) {
                tex = std::make_unique<engine::UiTexture>();
                tex->width = img.width;
                tex->height = img.height;
                tex->rgba = std::move(img.rgba);
                tex->id = engine::newUiTextureId();
            } else {
                engine::logWarning(engine::strCat("level previews: ", why));
            }
        }
        it = cache.emplace(level, std::move(tex)).first;
    }
    if (!it->second) return {};
    engine::Sprite s;
    s.texture = it->second.get();
    return s;
}

}  // namespace content
