#include "content/MenuLevelPreviews.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "content/CityScene.h"
#include "content/DinoModels.h"
#include "content/Models.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "state/LevelData.h"

namespace content {
namespace {

namespace fs = std::filesystem;

// Raise when the way the pictures are taken changes, so old ones are taken again.
constexpr int kPreviewVersion = 1;
// The menu's own first frames go to the screen before any picture is painted.
constexpr int kSettleFrames = 3;
// The city stays (hidden) this long after the last picture, for the next page that asks.
constexpr double kKeepCitySeconds = 3.0;
// Where the city is built while the menu runs: far beyond what the menu's camera sees, and the
// menu's stage far beyond the preview camera's reach.
const glm::vec3 kCityOffset{5000.0f, 0.0f, 0.0f};

struct Pictures {
    std::map<int, std::unique_ptr<engine::UiTexture>> textures;  // kept for the run: pages hold them
    std::vector<int> queue;                                      // levels to paint, first first
    bool stopped = false;                                        // painting is off for this run
};
Pictures& pictures() {
    static Pictures p;
    return p;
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

// The level page's plain panel, until the picture is there (of the picture's shape, for pages
// that keep it).
void showPanel(engine::UiTexture& tex) {
    tex.width = 3;
    tex.height = 2;
    tex.rgba.clear();
    for (int i = 0; i < tex.width * tex.height; ++i) tex.rgba.insert(tex.rgba.end(), {41, 61, 51, 255});
    ++tex.version;
}

void showPicture(engine::UiTexture& tex, engine::PixelImage&& img) {
    tex.width = img.width;
    tex.height = img.height;
    tex.rgba = std::move(img.rgba);
    ++tex.version;
}

void stopPainting(const std::string& why) {
    Pictures& p = pictures();
    if (!p.stopped)
        engine::logInfo(engine::strCat("level previews: ", why, "; the level page shows plain panels"));
    p.stopped = true;
    p.queue.clear();
}

class LevelPreviewPainter : public engine::Cloneable<LevelPreviewPainter, engine::Behaviour> {
  protected:
    void onLateUpdate() override {
        if (frames_ < kSettleFrames) {
            ++frames_;
            return;
        }
        engine::Engine& e = engine::Engine::current();
        Pictures& p = pictures();
        if (p.queue.empty() || p.stopped) {
            if (holder_ && e.unscaledTime() - lastPaint_ > kKeepCitySeconds) dropCity();
            return;
        }
        auto* rs = e.system<engine::RenderSystem>();
        if (!rs || !rs->drawingEnabled()) return;  // nothing on screen: the queue waits
        if (e.screenWidth() < kLevelPreviewWidth || e.screenHeight() < kLevelPreviewHeight) {
            stopPainting("the screen is smaller than a picture");
            return;
        }
        if (!holder_ && !buildCity(*rs)) return;
        const int level = p.queue.front();
        p.queue.erase(p.queue.begin());
        paint(e, *rs, level);
        lastPaint_ = e.unscaledTime();
        if (p.queue.empty()) {
            engine::logInfo(engine::strCat("level previews: ", painted_, " painted in ",
                                           static_cast<int>(paintMs_), " ms into ", levelPreviewDir()));
            painted_ = 0;
            paintMs_ = 0.0;
        }
    }

  private:
    // Builds the city (no navigation mesh, no people or traffic) with the dinosaur and the
    // camera, all hidden from the menu's frames.
    bool buildCity(engine::RenderSystem& rs) {
        std::error_code ec;
        fs::create_directories(levelPreviewDir(), ec);
        if (ec) {
            stopPainting(engine::strCat("cannot make ", levelPreviewDir(), ": ", ec.message()));
            return false;
        }
        const engine::RenderSettings menuLook = rs.settings();
        {
            engine::Engine::BuildScope scope(engine::Engine::current());
            engine::GameObject* holder = engine::GameObject::create("LevelPreviewCity");
            holder->transform().setPosition(kCityOffset);
            holder_ = holder;
            CityScene city =
                content::buildCity({.buildNavMesh = false, .useNavCache = false, .actors = false});
            if (engine::GameObject* root = city.root.get())
                root->transform().setParent(&holder->transform(), false);
            places_ = city.startPlaces;
            engine::GameObject* dino = buildDinoModel(0, nullptr);
            dino->transform().setParent(&holder->transform(), false);
            dino_ = dino;
            engine::GameObject* camObj = engine::GameObject::create("PreviewCamera", &holder->transform());
            auto* cam = camObj->addComponent<engine::Camera>();
            cam->backgroundColor = city.skyColor;
            cam->fieldOfView = 50.0f;
            cam->farClip = 700.0f;
            cam->cullingMask = ~(1u << kLayerMapIcons);
            cam->setEnabled(false);
            camera_ = cam;
        }
        // The city's sky and fog for its pictures; the menu keeps its own look.
        cityLook_ = rs.settings();
        cityLook_.renderScale = 1.0f;
        rs.settings() = menuLook;
        shown_.clear();
        for (engine::MeshRenderer* r : holder_->getComponentsInChildren<engine::MeshRenderer>())
            if (r->visible) {
                r->visible = false;  // hidden between pictures: never merged into the menu's batches
                shown_.push_back(r);
            }
        return true;
    }

    void dropCity() {
        if (engine::GameObject* h = holder_.get()) engine::GameObject::destroy(h);
        holder_ = {};
        shown_.clear();
    }

    void paint(engine::Engine& e, engine::RenderSystem& rs, int level) {
        const auto t0 = std::chrono::steady_clock::now();
        engine::GameObject* places = places_.get();
        engine::Transform* place = places ? places->transform().child(level - 1) : nullptr;
        engine::Camera* cam = camera_.get();
        engine::GameObject* dino = dino_.get();
        if (!place || !cam || !dino) {
            engine::logWarning(
                engine::strCat("level previews: the city has no start point for level ", level));
            return;
        }
        // The dinosaur starts facing +x: look over its shoulder from behind and above.
        const glm::vec3 start = place->position();
        dino->transform().setPosition(start);
        dino->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
        cam->transform().setPosition(start + glm::vec3(-34.0f, 30.0f, 10.0f));
        cam->transform().lookAt(start + glm::vec3(14.0f, 0.0f, 0.0f));
        cam->viewportRect = {0.0f, 0.0f,
                             static_cast<float>(kLevelPreviewWidth) / static_cast<float>(e.screenWidth()),
                             static_cast<float>(kLevelPreviewHeight) / static_cast<float>(e.screenHeight())};

        // Only the city, through the preview camera, with no page over it. The frame's own
        // picture is drawn over this one before anything reaches the screen.
        std::vector<engine::Camera*> others;
        for (engine::Camera* c : engine::Camera::allCameras())
            if (c != cam && c->isActiveAndEnabled()) others.push_back(c);
        for (engine::Camera* c : others) c->setEnabled(false);
        cam->setEnabled(true);
        for (engine::MeshRenderer* r : shown_) r->visible = true;
        const engine::RenderSettings menuLook = rs.settings();
        rs.settings() = cityLook_;
        const engine::UiDrawList* ui = rs.uiDrawList();
        rs.setUiDrawList(nullptr);

        rs.drawFrame();
        engine::PixelImage full;
        const bool read = rs.backend().readPixels(full.width, full.height, full.rgba);

        rs.setUiDrawList(ui);
        rs.settings() = menuLook;
        for (engine::MeshRenderer* r : shown_) r->visible = false;
        cam->setEnabled(false);
        for (engine::Camera* c : others) c->setEnabled(true);

        if (!read || full.width < kLevelPreviewWidth || full.height < kLevelPreviewHeight) {
            stopPainting("this renderer cannot read its pictures back");
            return;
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
            stopPainting(why);
            return;
        }
        if (auto it = pictures().textures.find(level); it != pictures().textures.end() && it->second)
            showPicture(*it->second, std::move(pic));
        ++painted_;
        paintMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }

    int frames_ = 0;
    engine::Ref<engine::GameObject> holder_, places_, dino_;
    engine::Ref<engine::Camera> camera_;
    std::vector<engine::MeshRenderer*> shown_;  // the city's renderers, shown only for a picture
    engine::RenderSettings cityLook_;
    double lastPaint_ = 0.0;
    int painted_ = 0;
    double paintMs_ = 0.0;
};

}  // namespace

std::string levelPreviewDir() {
    static const std::string dir =
        (fs::path(engine::NavMeshSystem::defaultCacheDir()) / "previews" / layoutHash()).string();
    return dir;
}

bool levelPreviewReady(int level) {
    std::error_code ec;
    return level >= 1 && level <= kLevelCount && fs::exists(picturePath(level), ec);
}

engine::Sprite levelPreviewSprite(int level) {
    if (level < 1 || level > kLevelCount) return {};
    Pictures& p = pictures();
    std::unique_ptr<engine::UiTexture>& tex = p.textures[level];
    bool cached = levelPreviewReady(level);
    if (!tex) {
        tex = std::make_unique<engine::UiTexture>();
        tex->id = engine::newUiTextureId();
        engine::PixelImage img;
        std::string why;
        if (cached && engine::readPng(picturePath(level), img, &why)) {
            showPicture(*tex, std::move(img));
        } else {
            if (cached) engine::logWarning(engine::strCat("level previews: ", why, "; painted again"));
            cached = false;
            showPanel(*tex);
        }
    }
    // Not in the cache (never painted, or the cache was cleared since): painted again.
    if (!cached && !p.stopped && std::find(p.queue.begin(), p.queue.end(), level) == p.queue.end())
        p.queue.push_back(level);
    engine::Sprite s;
    s.texture = tex.get();
    return s;
}

void addLevelPreviewPainter(engine::GameObject* owner) {
    owner->addComponent<LevelPreviewPainter>();
}

}  // namespace content
