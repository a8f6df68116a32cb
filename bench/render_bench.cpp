// Drawing the real play scene at 1280 x 800, offscreen (Mesa llvmpipe through SDL's "offscreen"
// video driver; no display needed), in two views: the start of level 3 (the dinosaur standing at
// its start point) and the busiest view of level 19 (the frame with the most triangles drawn in
// the first minute of an autoplay game, reached again by replaying the same seed).
//
// For each view, our renderer (the play scene's RenderSystem with the GL backend: culling,
// static cells, batching, the shadow map, every camera, the sky, sprites, the post pass) is timed
// against a bare OpenGL program in the same binary that draws exactly the same geometry: what our
// renderer handed to its backend in one frame of that view, recorded, then drawn from one vertex
// buffer, one index buffer and one instance buffer with the same shaders and uniforms, no engine
// and no culling work. The UI is left out of both; the ratio is the renderer's own overhead.
// Frame time is the wall time of one frame's drawing plus glFinish (llvmpipe rasterises on its
// own threads); medians of several runs.
//
// Then the whole game frame (simulation, UI and drawing) is timed in each view at render scales
// 1.0, 0.85 and 0.7 and printed as frames per second, with the triangle and draw-call counts.
//
// LP_NUM_THREADS defaults to 2 here (the target phones have two fast cores); run it pinned:
//   taskset -c 0,1 ./build/render_bench
// The last line printed is
//   draw ratio R (ours A ms, bare B ms)
// with A and B the means of the two views' medians, R = A / B. For looking into costs, the
// environment may switch shadows (DS_SHADOWS=0/1), the shadow map's size (DS_SHADOW_SIZE), FXAA
// (DS_AA=0/1) and the render scale (DS_SCALE) of the draw timing, or keep one view (DS_ONLY=text).
#include <GL/glcorearb.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ads/bannerAd.h"
#include "content/Autoplay.h"
#include "content/GameSetup.h"
#include "content/Scenes.h"
#include "level/PlayArea.h"
#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Shaders.h"
#include "state/MyGameprefs.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800;
constexpr float kDt = 1.0f / 30.0f;
constexpr int kRuns = 5, kFramesPerRun = 10;
std::unique_ptr<engine::Window> gWindow;

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ---- one frame, recorded on its way to the GL backend ------------------------------------------

struct RecordedPass {
    engine::PassParams params;
    std::vector<engine::MeshBatch> batches;
    std::vector<engine::InstanceData> instances;
    bool sky = false;
    std::vector<engine::SpriteBatch> spriteBatches;
    std::vector<engine::SpriteVertex> spriteVertices;
};

struct RecordedFrame {
    engine::FrameParams frame;
    bool hasShadow = false;
    engine::ShadowPass shadow;
    std::vector<engine::MeshBatch> casters;
    std::vector<engine::InstanceData> casterInstances;
    std::vector<RecordedPass> passes;
};

class RecordingBackend : public engine::RenderBackend {
  public:
    explicit RecordingBackend(std::unique_ptr<engine::RenderBackend> inner) : inner_(std::move(inner)) {}
    const char* name() const override { return inner_->name(); }
    bool recording = false;
    RecordedFrame recorded;

    void beginFrame(const engine::FrameParams& f, std::span<const std::uint64_t> freed) override {
        if (recording) recorded = RecordedFrame{.frame = f};
        inner_->beginFrame(f, freed);
    }
    void drawShadowMap(const engine::ShadowPass& s, std::span<const engine::MeshBatch> casters,
                       std::span<const engine::InstanceData> instances) override {
        if (recording) {
            recorded.hasShadow = true;
            recorded.shadow = s;
            recorded.casters.assign(casters.begin(), casters.end());
            recorded.casterInstances.assign(instances.begin(), instances.end());
        }
        inner_->drawShadowMap(s, casters, instances);
    }
    void beginPass(const engine::PassParams& p) override {
        if (recording) recorded.passes.push_back({.params = p});
        inner_->beginPass(p);
    }
    void drawMeshes(std::span<const engine::MeshBatch> b, std::span<const engine::InstanceData> i) override {
        if (recording && !recorded.passes.empty()) {
            recorded.passes.back().batches.assign(b.begin(), b.end());
            recorded.passes.back().instances.assign(i.begin(), i.end());
        }
        inner_->drawMeshes(b, i);
    }
    void drawSky() override {
        if (recording && !recorded.passes.empty()) recorded.passes.back().sky = true;
        inner_->drawSky();
    }
    void drawSprites(std::span<const engine::SpriteBatch> b,
                     std::span<const engine::SpriteVertex> v) override {
        if (recording && !recorded.passes.empty()) {
            recorded.passes.back().spriteBatches.assign(b.begin(), b.end());
            recorded.passes.back().spriteVertices.assign(v.begin(), v.end());
        }
        inner_->drawSprites(b, v);
    }
    void drawUi(const engine::UiDrawList& l, int w, int h) override { inner_->drawUi(l, w, h); }
    void endFrame() override { inner_->endFrame(); }

  private:
    std::unique_ptr<engine::RenderBackend> inner_;
};

// ---- the bare program ----------------------------------------------------------------------------

#define BARE_FUNCS(X)                                                                                        \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                           \
    X(PFNGLSCISSORPROC, Scissor)                                                                             \
    X(PFNGLCLEARCOLORPROC, ClearColor) X(PFNGLCLEARDEPTHPROC, ClearDepth) X(PFNGLCLEARPROC, Clear) X(        \
        PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable) X(PFNGLFRONTFACEPROC, FrontFace)               \
        X(PFNGLCULLFACEPROC, CullFace) X(PFNGLDEPTHFUNCPROC, DepthFunc) X(PFNGLDEPTHMASKPROC, DepthMask) X(  \
            PFNGLPOLYGONOFFSETPROC, PolygonOffset) X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)          \
            X(PFNGLGENBUFFERSPROC, GenBuffers) X(PFNGLBINDBUFFERPROC, BindBuffer) X(                         \
                PFNGLBUFFERDATAPROC, BufferData) X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                    \
                X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) X( \
                    PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays) X(PFNGLENABLEVERTEXATTRIBARRAYPROC,     \
                                                                       EnableVertexAttribArray)              \
                    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) X(                                  \
                        PFNGLVERTEXATTRIBDIVISORPROC,                                                        \
                        VertexAttribDivisor) X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, \
                                                                                      ShaderSource)          \
                        X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLCREATEPROGRAMPROC, CreateProgram) X( \
                            PFNGLATTACHSHADERPROC, AttachShader) X(PFNGLLINKPROGRAMPROC,                     \
                                                                   LinkProgram) X(PFNGLGETPROGRAMIVPROC,     \
                                                                                  GetProgramiv)              \
                            X(PFNGLUSEPROGRAMPROC, UseProgram) X(PFNGLDELETEPROGRAMPROC, DeleteProgram) X(   \
                                PFNGLGETUNIFORMLOCATIONPROC,                                                 \
                                GetUniformLocation) X(PFNGLUNIFORMMATRIX4FVPROC,                             \
                                                      UniformMatrix4fv) X(PFNGLUNIFORM3FVPROC, Uniform3fv)   \
                                X(PFNGLUNIFORM4FVPROC, Uniform4fv) X(PFNGLUNIFORM2FPROC, Uniform2f) X(       \
                                    PFNGLUNIFORM1IPROC, Uniform1i) X(PFNGLDRAWARRAYSPROC, DrawArrays)        \
                                    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex) X(            \
                                        PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXBASEINSTANCEPROC,                \
                                        DrawElementsInstancedBaseVertexBaseInstance) X(PFNGLGENTEXTURESPROC, \
                                                                                       GenTextures)          \
                                        X(PFNGLBINDTEXTUREPROC, BindTexture) X(                              \
                                            PFNGLDELETETEXTURESPROC, DeleteTextures) X(PFNGLTEXIMAGE2DPROC,  \
                                                                                       TexImage2D)           \
                                            X(PFNGLTEXPARAMETERIPROC, TexParameteri) X(                      \
                                                PFNGLACTIVETEXTUREPROC,                                      \
                                                ActiveTexture) X(PFNGLPIXELSTOREIPROC, PixelStorei)          \
                                                X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) X(              \
                                                    PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)               \
                                                    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers) X(    \
                                                        PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D) \
                                                        X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                 \
                                                            X(PFNGLREADBUFFERPROC, ReadBuffer) X(            \
                                                                PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers) \
                                                                X(PFNGLBINDRENDERBUFFERPROC,                 \
                                                                  BindRenderbuffer)                          \
                                                                    X(PFNGLRENDERBUFFERSTORAGEPROC,          \
                                                                      RenderbufferStorage)                   \
                                                                        X(PFNGLFRAMEBUFFERRENDERBUFFERPROC,  \
                                                                          FramebufferRenderbuffer)           \
                                                                            X(PFNGLDELETERENDERBUFFERSPROC,  \
                                                                              DeleteRenderbuffers)           \
                                                                                X(PFNGLFINISHPROC, Finish)

struct BareGl {
#define BARE_FIELD(type, name) type name = nullptr;
    BARE_FUNCS(BARE_FIELD)
#undef BARE_FIELD
    bool load() {
        bool ok = true;
#define BARE_LOAD(type, name)                                         \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    ok = ok && name != nullptr;
        BARE_FUNCS(BARE_LOAD)
#undef BARE_LOAD
        return ok;
    }
};

struct BareProgram {
    GLuint id = 0;
    std::map<std::string, GLint> loc;
    GLint at(const char* n) {
        auto it = loc.find(n);
        if (it == loc.end()) it = loc.emplace(n, -1).first;
        return it->second;
    }
};

// Draws a recorded frame with nothing but GL: every mesh it names sits in one vertex and one
// index buffer, every instance of every pass in one instance buffer.
class BareRenderer {
  public:
    BareRenderer(BareGl& gl, const RecordedFrame& f) : gl_(gl), f_(f) {}
    ~BareRenderer() {
        const GLuint bufs[] = {vbo_, ibo_, inst_, spriteVbo_, quadIbo_};
        gl_.DeleteBuffers(5, bufs);
        const GLuint vaos[] = {meshVao_, staticVao_, spriteVao_, emptyVao_};
        gl_.DeleteVertexArrays(4, vaos);
        for (auto& [k, t] : textures_) gl_.DeleteTextures(1, &t);
        gl_.DeleteTextures(1, &white_);
        gl_.DeleteTextures(1, &sceneTex_);
        gl_.DeleteTextures(1, &shadowTex_);
        gl_.DeleteRenderbuffers(1, &sceneDepth_);
        gl_.DeleteFramebuffers(1, &sceneFbo_);
        gl_.DeleteFramebuffers(1, &shadowFbo_);
        for (auto& plane : mesh_)
            for (auto& row : plane)
                for (BareProgram& p : row) gl_.DeleteProgram(p.id);
        for (BareProgram* p : {&shadow_[0], &shadow_[1], &sky_, &sprite_, &post_}) gl_.DeleteProgram(p->id);
    }

    bool setUp() {
        namespace sh = engine::shaders;
        for (int inst = 0; inst < 2; ++inst)
            for (int cut = 0; cut < 2; ++cut)
                for (int shadow = 0; shadow < 2; ++shadow)
                    if (!link(mesh_[inst][cut][shadow], sh::kMeshVs, sh::kMeshFs,
                              sh::meshDefines(
                                  {.instanced = inst == 1, .cutaway = cut == 1, .shadows = shadow == 1})))
                        return false;
        for (int inst = 0; inst < 2; ++inst)
            if (!link(shadow_[inst], sh::kShadowVs, sh::kShadowFs, sh::meshDefines({.instanced = inst == 1})))
                return false;
        const bool fxaa = f_.frame.antiAliasing == engine::AntiAliasing::Fxaa;
        if (!link(sky_, sh::kSkyVs, sh::kSkyFs, "") || !link(sprite_, sh::kSpriteVs, sh::kSpriteFs, "") ||
            !link(post_, sh::kPostVs, sh::kPostFs, fxaa ? "DS_FXAA" : ""))
            return false;
        packMeshes();
        packSprites();
        makeTargets();
        return true;
    }

    long long triangles() const { return triangles_; }
    int drawCalls() const { return drawCalls_; }

    void draw() {
        drawCalls_ = 0;
        triangles_ = 0;
        if (f_.hasShadow) drawShadow();
        gl_.BindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        for (size_t p = 0; p < f_.passes.size(); ++p) drawPass(p);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl_.Viewport(0, 0, f_.frame.width, f_.frame.height);
        gl_.Disable(GL_DEPTH_TEST);
        gl_.Disable(GL_CULL_FACE);
        gl_.Disable(GL_BLEND);
        gl_.UseProgram(post_.id);
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.BindTexture(GL_TEXTURE_2D, sceneTex_);
        gl_.Uniform1i(post_.at("uScene"), 0);
        gl_.Uniform2f(post_.at("uTexel"), 1.0f / static_cast<float>(sceneW_),
                      1.0f / static_cast<float>(sceneH_));
        gl_.BindVertexArray(emptyVao_);
        gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    }

  private:
    struct Placed {
        GLint baseVertex = 0;
        size_t firstIndex = 0;
        GLsizei indexCount = 0;
    };

    bool link(BareProgram& p, const char* vs, const char* fs, const std::string& defines) {
        auto shader = [&](GLenum type, const char* body) {
            const std::string src =
                engine::shaders::shaderSource(body, engine::shaders::Dialect::Desktop, defines);
            const char* c = src.c_str();
            GLuint s = gl_.CreateShader(type);
            gl_.ShaderSource(s, 1, &c, nullptr);
            gl_.CompileShader(s);
            return s;
        };
        p.id = gl_.CreateProgram();
        gl_.AttachShader(p.id, shader(GL_VERTEX_SHADER, vs));
        gl_.AttachShader(p.id, shader(GL_FRAGMENT_SHADER, fs));
        gl_.LinkProgram(p.id);
        GLint ok = 0;
        gl_.GetProgramiv(p.id, GL_LINK_STATUS, &ok);
        for (const char* n :
             {"uViewProj",   "uInvViewProj", "uShadowMatrix",  "uCamPos", "uCamFwd",   "uToLight",
              "uLightColor", "uAmbientSky",  "uAmbientGround", "uFog",    "uFogColor", "uSunGlow",
              "uSkyZenith",  "uSunColor",    "uShadowBias",    "uCutA",   "uCutB",     "uShadowMap",
              "uTex",        "uScene",       "uTexel"})
            p.loc[n] = gl_.GetUniformLocation(p.id, n);
        return ok != 0;
    }

    void packMeshes() {
        struct V {
            float p[3], n[3];
            unsigned char c[4];
        };
        std::vector<V> verts;
        std::vector<std::uint32_t> idx;
        auto add = [&](const engine::Mesh* m) {
            if (!m || placed_.count(m)) return;
            Placed pl{static_cast<GLint>(verts.size()), idx.size(), static_cast<GLsizei>(m->indices.size())};
            for (size_t i = 0; i < m->vertexCount(); ++i) {
                const glm::vec3 n = m->normals.empty() ? glm::vec3(0, 1, 0) : m->normals[i];
                const glm::vec4 c =
                    m->colors.empty() ? glm::vec4(1.0f) : glm::clamp(m->colors[i], 0.0f, 1.0f);
                verts.push_back({{m->positions[i].x, m->positions[i].y, m->positions[i].z},
                                 {n.x, n.y, n.z},
                                 {static_cast<unsigned char>(std::lround(c.r * 255.0f)),
                                  static_cast<unsigned char>(std::lround(c.g * 255.0f)),
                                  static_cast<unsigned char>(std::lround(c.b * 255.0f)),
                                  static_cast<unsigned char>(std::lround(c.a * 255.0f))}});
            }
            idx.insert(idx.end(), m->indices.begin(), m->indices.end());
            placed_[m] = pl;
        };
        // One instance buffer: the shadow casters' instances, then each pass's.
        std::vector<engine::InstanceData> inst = f_.casterInstances;
        for (const auto& b : f_.casters) add(b.mesh);
        for (const RecordedPass& p : f_.passes) {
            passInstanceBase_.push_back(static_cast<GLuint>(inst.size()));
            inst.insert(inst.end(), p.instances.begin(), p.instances.end());
            for (const auto& b : p.batches) add(b.mesh);
        }
        gl_.GenBuffers(1, &vbo_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(V)), verts.data(),
                       GL_STATIC_DRAW);
        gl_.GenBuffers(1, &ibo_);
        gl_.GenBuffers(1, &inst_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, inst_);
        gl_.BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(std::max<size_t>(1, inst.size()) * sizeof(inst[0])),
                       inst.data(), GL_STATIC_DRAW);
        for (GLuint* vao : {&meshVao_, &staticVao_}) {
            gl_.GenVertexArrays(1, vao);
            gl_.BindVertexArray(*vao);
            gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
            gl_.EnableVertexAttribArray(0);
            gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(0));
            gl_.EnableVertexAttribArray(1);
            gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(12));
            gl_.EnableVertexAttribArray(2);
            gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<void*>(24));
            gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
            if (vao == &meshVao_) {
                gl_.BindBuffer(GL_ARRAY_BUFFER, inst_);
                for (GLuint c = 0; c < 4; ++c) {
                    gl_.EnableVertexAttribArray(3 + c);
                    gl_.VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(engine::InstanceData),
                                            reinterpret_cast<void*>(static_cast<size_t>(c) * 16));
                    gl_.VertexAttribDivisor(3 + c, 1);
                }
            }
        }
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                       GL_STATIC_DRAW);
        gl_.BindVertexArray(0);
    }

    void packSprites() {
        struct SV {
            float p[3], uv[2];
            unsigned char c[4];
        };
        std::vector<SV> verts;
        for (const RecordedPass& p : f_.passes) {
            spriteBase_.push_back(verts.size() / 4);
            for (const auto& v : p.spriteVertices) {
                const glm::vec4 c = glm::clamp(v.color, 0.0f, 1.0f);
                verts.push_back({{v.position.x, v.position.y, v.position.z},
                                 {v.uv.x, v.uv.y},
                                 {static_cast<unsigned char>(std::lround(c.r * 255.0f)),
                                  static_cast<unsigned char>(std::lround(c.g * 255.0f)),
                                  static_cast<unsigned char>(std::lround(c.b * 255.0f)),
                                  static_cast<unsigned char>(std::lround(c.a * 255.0f))}});
            }
            for (const auto& b : p.spriteBatches) texture(b.texture);
        }
        std::vector<std::uint32_t> idx;
        for (std::uint32_t q = 0; q < std::max<size_t>(1, verts.size() / 4); ++q)
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
        gl_.GenVertexArrays(1, &spriteVao_);
        gl_.BindVertexArray(spriteVao_);
        gl_.GenBuffers(1, &spriteVbo_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
        gl_.BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(std::max<size_t>(1, verts.size()) * sizeof(SV)), verts.data(),
                       GL_STATIC_DRAW);
        gl_.EnableVertexAttribArray(0);
        gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SV), reinterpret_cast<void*>(0));
        gl_.EnableVertexAttribArray(1);
        gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SV), reinterpret_cast<void*>(12));
        gl_.EnableVertexAttribArray(2);
        gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SV), reinterpret_cast<void*>(20));
        gl_.GenBuffers(1, &quadIbo_);
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                       GL_STATIC_DRAW);
        gl_.BindVertexArray(0);
        gl_.GenVertexArrays(1, &emptyVao_);
    }

    GLuint texture(const engine::UiTexture* t) {
        if (!t) {
            if (!white_) white_ = upload(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255}.data());
            return white_;
        }
        auto it = textures_.find(t);
        if (it != textures_.end()) return it->second;
        return textures_[t] = upload(t->width, t->height, t->rgba.data());
    }
    GLuint upload(int w, int h, const std::uint8_t* rgba) {
        GLuint tex = 0;
        gl_.GenTextures(1, &tex);
        gl_.BindTexture(GL_TEXTURE_2D, tex);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return tex;
    }

    void makeTargets() {
        const float scale = std::clamp(f_.frame.renderScale, 0.5f, 1.0f);
        sceneW_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(f_.frame.width) * scale)));
        sceneH_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(f_.frame.height) * scale)));
        gl_.GenTextures(1, &sceneTex_);
        gl_.BindTexture(GL_TEXTURE_2D, sceneTex_);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneW_, sceneH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.GenRenderbuffers(1, &sceneDepth_);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneW_, sceneH_);
        gl_.GenFramebuffers(1, &sceneFbo_);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex_, 0);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
        const int size = f_.hasShadow ? f_.shadow.size : 1;
        gl_.GenTextures(1, &shadowTex_);
        gl_.BindTexture(GL_TEXTURE_2D, shadowTex_);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                       GL_UNSIGNED_SHORT, nullptr);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl_.GenFramebuffers(1, &shadowFbo_);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        const GLenum none = GL_NONE;
        gl_.DrawBuffers(1, &none);
        gl_.ReadBuffer(GL_NONE);
        gl_.ClearDepth(1.0);
        gl_.Clear(GL_DEPTH_BUFFER_BIT);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void drawMeshBatch(const engine::MeshBatch& b, GLuint instanceBase) {
        const Placed& p = placed_.at(b.mesh);
        const void* first = reinterpret_cast<void*>(p.firstIndex * 4);
        if (b.worldSpace) {
            gl_.DrawElementsBaseVertex(GL_TRIANGLES, p.indexCount, GL_UNSIGNED_INT, const_cast<void*>(first),
                                       p.baseVertex);
        } else {
            gl_.DrawElementsInstancedBaseVertexBaseInstance(GL_TRIANGLES, p.indexCount, GL_UNSIGNED_INT,
                                                            first, static_cast<GLsizei>(b.instanceCount),
                                                            p.baseVertex, instanceBase + b.firstInstance);
        }
        ++drawCalls_;
        triangles_ += static_cast<long long>(p.indexCount / 3) * b.instanceCount;
    }

    void drawShadow() {
        const int size = f_.shadow.size;
        gl_.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        gl_.Viewport(0, 0, size, size);
        gl_.DepthMask(GL_TRUE);
        gl_.Clear(GL_DEPTH_BUFFER_BIT);
        gl_.Enable(GL_DEPTH_TEST);
        gl_.DepthFunc(GL_LESS);
        gl_.Disable(GL_CULL_FACE);
        gl_.Disable(GL_BLEND);
        gl_.Enable(GL_POLYGON_OFFSET_FILL);
        gl_.PolygonOffset(1.5f, 2.0f);
        for (int inst = 0; inst < 2; ++inst) {
            gl_.UseProgram(shadow_[inst].id);
            gl_.UniformMatrix4fv(shadow_[inst].at("uViewProj"), 1, GL_FALSE, &f_.shadow.viewProj[0][0]);
            gl_.BindVertexArray(inst ? meshVao_ : staticVao_);
            for (const auto& b : f_.casters)
                if (b.worldSpace == (inst == 0)) drawMeshBatch(b, 0);
        }
        gl_.Disable(GL_POLYGON_OFFSET_FILL);
    }

    void setUniforms(BareProgram& p, const engine::shaders::PassUniforms& u) {
        gl_.UniformMatrix4fv(p.at("uViewProj"), 1, GL_FALSE, &u.viewProj[0][0]);
        gl_.UniformMatrix4fv(p.at("uInvViewProj"), 1, GL_FALSE, &u.invViewProj[0][0]);
        gl_.UniformMatrix4fv(p.at("uShadowMatrix"), 1, GL_FALSE, &u.shadowMatrix[0][0]);
        const std::pair<const char*, const glm::vec3*> v3[] = {{"uCamPos", &u.camPos},
                                                               {"uCamFwd", &u.camFwd},
                                                               {"uToLight", &u.toLight},
                                                               {"uLightColor", &u.lightColor},
                                                               {"uAmbientSky", &u.ambientSky},
                                                               {"uAmbientGround", &u.ambientGround},
                                                               {"uFog", &u.fog},
                                                               {"uFogColor", &u.fogColor},
                                                               {"uSunGlow", &u.sunGlow},
                                                               {"uSkyZenith", &u.skyZenith},
                                                               {"uSunColor", &u.sunColor}};
        for (const auto& [n, v] : v3) gl_.Uniform3fv(p.at(n), 1, &v->x);
        gl_.Uniform2f(p.at("uShadowBias"), u.shadowBias.x, u.shadowBias.y);
        gl_.Uniform4fv(p.at("uCutA"), 1, &u.cutA.x);
        gl_.Uniform4fv(p.at("uCutB"), 1, &u.cutB.x);
        gl_.Uniform1i(p.at("uShadowMap"), 1);
        gl_.Uniform1i(p.at("uTex"), 0);
    }

    void drawPass(size_t index) {
        const RecordedPass& rp = f_.passes[index];
        const engine::PassParams& pass = rp.params;
        const float sx = static_cast<float>(sceneW_) / static_cast<float>(f_.frame.width);
        const float sy = static_cast<float>(sceneH_) / static_cast<float>(f_.frame.height);
        const int x0 = static_cast<int>(std::lround(static_cast<float>(pass.viewport.x) * sx));
        const int y0 = static_cast<int>(std::lround(static_cast<float>(pass.viewport.y) * sy));
        const int x1 =
            static_cast<int>(std::lround(static_cast<float>(pass.viewport.x + pass.viewport.z) * sx));
        const int y1 =
            static_cast<int>(std::lround(static_cast<float>(pass.viewport.y + pass.viewport.w) * sy));
        gl_.Viewport(x0, y0, x1 - x0, y1 - y0);
        if (pass.clear != engine::CameraClear::Nothing) {
            gl_.Enable(GL_SCISSOR_TEST);
            gl_.Scissor(x0, y0, x1 - x0, y1 - y0);
            gl_.DepthMask(GL_TRUE);
            gl_.ClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1.0f);
            gl_.Clear(GL_DEPTH_BUFFER_BIT |
                      (pass.clear == engine::CameraClear::SolidColor ? GL_COLOR_BUFFER_BIT : 0u));
            gl_.Disable(GL_SCISSOR_TEST);
        }
        const engine::shaders::PassUniforms u =
            engine::shaders::passUniforms(pass, f_.hasShadow ? f_.shadow.size : 0);
        gl_.ActiveTexture(GL_TEXTURE1);
        gl_.BindTexture(GL_TEXTURE_2D, shadowTex_);
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.Enable(GL_DEPTH_TEST);
        gl_.DepthFunc(GL_LESS);
        gl_.DepthMask(GL_TRUE);
        gl_.Disable(GL_BLEND);
        gl_.Enable(GL_CULL_FACE);
        gl_.CullFace(GL_BACK);
        gl_.FrontFace(GL_CW);
        // In the recorded order, switching program only where the variant changes.
        const BareProgram* current = nullptr;
        for (const auto& b : rp.batches) {
            BareProgram& want =
                mesh_[b.worldSpace ? 0 : 1][b.cutaway ? 1 : 0][pass.shadows && f_.hasShadow ? 1 : 0];
            if (&want != current) {
                current = &want;
                gl_.UseProgram(want.id);
                setUniforms(want, u);
                gl_.BindVertexArray(b.worldSpace ? staticVao_ : meshVao_);
            }
            drawMeshBatch(b, passInstanceBase_[index]);
        }
        if (rp.sky) {
            gl_.DepthFunc(GL_LEQUAL);
            gl_.DepthMask(GL_FALSE);
            gl_.Disable(GL_CULL_FACE);
            gl_.UseProgram(sky_.id);
            setUniforms(sky_, u);
            gl_.BindVertexArray(emptyVao_);
            gl_.DrawArrays(GL_TRIANGLES, 0, 3);
            ++drawCalls_;
            gl_.DepthMask(GL_TRUE);
        }
        if (!rp.spriteBatches.empty()) {
            gl_.DepthFunc(GL_LEQUAL);
            gl_.DepthMask(GL_FALSE);
            gl_.Disable(GL_CULL_FACE);
            gl_.Enable(GL_BLEND);
            gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            gl_.UseProgram(sprite_.id);
            setUniforms(sprite_, u);
            gl_.BindVertexArray(spriteVao_);
            for (const auto& b : rp.spriteBatches) {
                gl_.BindTexture(GL_TEXTURE_2D, texture(b.texture));
                const size_t first = (spriteBase_[index] + b.firstQuad) * 6 * 4;
                gl_.DrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6),
                                           GL_UNSIGNED_INT, reinterpret_cast<void*>(first), 0);
                ++drawCalls_;
                triangles_ += 2LL * b.quadCount;
            }
            gl_.DepthMask(GL_TRUE);
        }
        gl_.BindVertexArray(0);
    }

    BareGl& gl_;
    const RecordedFrame& f_;
    BareProgram mesh_[2][2][2], shadow_[2], sky_, sprite_, post_;
    std::unordered_map<const engine::Mesh*, Placed> placed_;
    std::unordered_map<const engine::UiTexture*, GLuint> textures_;
    std::vector<GLuint> passInstanceBase_;
    std::vector<size_t> spriteBase_;
    GLuint vbo_ = 0, ibo_ = 0, inst_ = 0, meshVao_ = 0, staticVao_ = 0, spriteVao_ = 0, spriteVbo_ = 0,
           quadIbo_ = 0, emptyVao_ = 0, white_ = 0, sceneTex_ = 0, sceneDepth_ = 0, sceneFbo_ = 0,
           shadowTex_ = 0, shadowFbo_ = 0;
    int sceneW_ = 1, sceneH_ = 1;
    int drawCalls_ = 0;
    long long triangles_ = 0;
};

// ---- the two views -----------------------------------------------------------------------------

struct Game {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<content::Autoplay> driver;
};

bool playing() {
    return PlayArea::mYScript && PlayArea::mYScript->Is_GameStarted;
}

// A new game of `level` from the start scene, with the level open in a store held in memory.
Game startGame(int level, bool idle) {
    bannerAd::instance = nullptr;
    engine::Prefs::installInMemory();
    engine::Prefs::setInt(MyGameprefs::UnLckLevels1, level);
    Game g;
    g.engine = std::make_unique<engine::Engine>();
    g.engine->setScreenSize(kWidth, kHeight);
    content::setUpGame(*g.engine, {.audio = false, .drawing = true, .seed = 7, .navCache = true});
    g.driver = std::make_unique<content::Autoplay>(level, idle);
    g.engine->loadSceneNow(content::kStartScene);
    return g;
}

void step(Game& g, int frames) {
    for (int i = 0; i < frames && !g.driver->finished(); ++i) {
        g.driver->beforeFrame(*g.engine);
        g.engine->frame(kDt);
    }
}

// Frames until the level has run `seconds` (with the null backend).
int framesToStart(Game& g, float seconds) {
    int f = 0;
    while (!playing() && f < 4000) step(g, 1), ++f;
    return f + static_cast<int>(seconds / kDt);
}

// The frame of the first `seconds` of play at which the most triangles were drawn.
int busiestFrame(int level, float seconds) {
    Game g = startGame(level, false);
    int f = 0;
    while (!playing() && f < 4000) step(g, 1), ++f;
    auto& rs = *g.engine->system<engine::RenderSystem>();
    long long most = -1;
    int at = f;
    for (int i = 0; i < static_cast<int>(seconds / kDt) && !g.driver->finished(); ++i, ++f) {
        step(g, 1);
        const long long t = rs.lastFrameStats().triangles + rs.lastFrameStats().shadowTriangles;
        if (t > most) most = t, at = f + 1;
    }
    return at;
}

struct ViewResult {
    std::string name;
    double ours = 0, bare = 0;
    double oursCpu = 0, bareCpu = 0;  // CPU time of all threads (the driver's too)
    engine::RenderSystem::FrameStats stats;
    int bareDrawCalls = 0;
    long long bareTriangles = 0;
    double fps[3] = {};  // whole frames at render scales 1.0, 0.85, 0.7
};
constexpr float kScales[3] = {1.0f, 0.85f, 0.7f};

ViewResult measure(const std::string& name, int level, bool idle, int frames) {
    ViewResult r{.name = name};
    Game g = startGame(level, idle);
    auto& rs = *g.engine->system<engine::RenderSystem>();
    if (const char* v = std::getenv("DS_SHADOWS")) rs.settings().shadows = std::atoi(v) != 0;
    if (const char* v = std::getenv("DS_SHADOW_SIZE")) rs.settings().shadowMapSize = std::atoi(v);
    if (const char* v = std::getenv("DS_AA"))
        rs.settings().antiAliasing = std::atoi(v) ? engine::AntiAliasing::Fxaa : engine::AntiAliasing::None;
    if (const char* v = std::getenv("DS_SCALE")) rs.settings().renderScale = static_cast<float>(std::atof(v));
    if (const char* v = std::getenv("DS_ONLY"))
        if (name.find(v) == std::string::npos) return r;
    rs.setDrawingEnabled(false);
    step(g, std::max(0, frames - engine::RenderSystem::kStillFrames - 2));
    std::string why;
    auto gl = engine::GlRenderBackend::create(&engine::Window::glProc, &why);
    if (!gl) {
        std::printf("%s: no GL backend: %s\n", name.c_str(), why.c_str());
        return r;
    }
    auto* recorder = new RecordingBackend(std::move(gl));
    rs.setBackend(std::unique_ptr<engine::RenderBackend>(recorder));
    rs.setDrawingEnabled(true);
    step(g, engine::RenderSystem::kStillFrames + 2);  // still objects settle into their cells

    BareGl bgl;
    bgl.load();
    // The 3D picture, frozen: no UI in either.
    const engine::UiDrawList* ui = rs.uiDrawList();
    rs.setUiDrawList(nullptr);
    recorder->recording = true;
    rs.drawFrame();
    recorder->recording = false;
    r.stats = rs.lastFrameStats();
    BareRenderer bare(bgl, recorder->recorded);
    if (!bare.setUp()) {
        std::printf("%s: the bare program's shaders did not link\n", name.c_str());
        return r;
    }
    std::vector<double> ours, theirs, oursCpu, bareCpu;
    for (int run = 0; run < kRuns; ++run) {
        bgl.Finish();
        double t0 = wallMs(), c0 = cpuMs();
        for (int i = 0; i < kFramesPerRun; ++i) {
            rs.drawFrame();
            bgl.Finish();
        }
        ours.push_back((wallMs() - t0) / kFramesPerRun);
        oursCpu.push_back((cpuMs() - c0) / kFramesPerRun);
        t0 = wallMs();
        c0 = cpuMs();
        for (int i = 0; i < kFramesPerRun; ++i) {
            bare.draw();
            bgl.Finish();
        }
        theirs.push_back((wallMs() - t0) / kFramesPerRun);
        bareCpu.push_back((cpuMs() - c0) / kFramesPerRun);
    }
    r.ours = median(ours);
    r.bare = median(theirs);
    r.oursCpu = median(oursCpu);
    r.bareCpu = median(bareCpu);
    r.bareDrawCalls = bare.drawCalls();
    r.bareTriangles = bare.triangles();
    rs.setUiDrawList(ui);

    // Whole frames, the game going on (the autoplay driver keeps playing on the busy view).
    for (int s = 0; s < 3; ++s) {
        rs.settings().renderScale = kScales[s];
        std::vector<double> runs;
        for (int run = 0; run < kRuns; ++run) {
            const double t0 = wallMs();
            for (int i = 0; i < kFramesPerRun; ++i) {
                if (!g.driver->finished()) g.driver->beforeFrame(*g.engine);
                g.engine->frame(1.0f / 60.0f);
                bgl.Finish();
            }
            runs.push_back((wallMs() - t0) / kFramesPerRun);
        }
        r.fps[s] = 1000.0 / median(runs);
    }
    rs.settings().renderScale = 1.0f;
    rs.setBackend(nullptr);  // GL objects go while the context is current
    return r;
}

}  // namespace

int main() {
    setenv("LP_NUM_THREADS", "2", 0);
    engine::setLogLevel(engine::LogLevel::Error);
    engine::WindowOptions wo;
    wo.width = kWidth;
    wo.height = kHeight;
    wo.offscreen = true;
    wo.vsync = false;
    wo.resizable = false;
    std::string why;
    gWindow = engine::Window::open(wo, &why);
    if (!gWindow) {
        std::printf("draw ratio unavailable (no offscreen OpenGL 3.3: %s)\n", why.c_str());
        return 1;
    }
    std::printf("LP_NUM_THREADS=%s, %dx%d, shadows and FXAA on\n", std::getenv("LP_NUM_THREADS"), kWidth,
                kHeight);

    std::vector<ViewResult> views;
    int start = 0;
    {
        Game g = startGame(3, true);
        start = framesToStart(g, 1.0f);
    }
    views.push_back(measure("level 3 start", 3, true, start));
    views.push_back(measure("level 19 busiest", 19, false, busiestFrame(19, 60.0f)));

    std::vector<double> ours, bare;
    for (const ViewResult& v : views) {
        const auto& s = v.stats;
        std::printf(
            "%s: ours %.2f ms, bare %.2f ms (ratio %.2f); %lld triangles in %d draws (bare %lld in %d), "
            "shadow map "
            "%lld triangles in %d draws of %d casters, %d cameras, %d cut away\n",
            v.name.c_str(), v.ours, v.bare, v.bare > 0 ? v.ours / v.bare : 0.0, s.triangles, s.drawCalls,
            v.bareTriangles, v.bareDrawCalls, s.shadowTriangles, s.shadowDrawCalls, s.shadowCasters,
            s.cameras, s.cutaway);
        std::printf("%s: CPU time of all threads per drawn frame: ours %.2f ms, bare %.2f ms\n",
                    v.name.c_str(), v.oursCpu, v.bareCpu);
        std::printf("%s: whole frames %.1f fps at render scale 1.0, %.1f at 0.85, %.1f at 0.7\n",
                    v.name.c_str(), v.fps[0], v.fps[1], v.fps[2]);
        ours.push_back(v.ours);
        bare.push_back(v.bare);
    }
    gWindow.reset();
    double a = 0, b = 0;
    for (size_t i = 0; i < ours.size(); ++i) a += ours[i], b += bare[i];
    a /= static_cast<double>(std::max<size_t>(1, ours.size()));
    b /= static_cast<double>(std::max<size_t>(1, bare.size()));
    if (b <= 0) {
        std::printf("draw ratio unavailable (a view did not draw)\n");
        return 1;
    }
    std::printf("draw ratio %.2f (ours %.2f ms, bare %.2f ms)\n", a / b, a, b);
    return 0;
}
