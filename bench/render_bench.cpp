// Drawing the real play scene at 1280 x 800, offscreen (Mesa llvmpipe through SDL's "offscreen"
// video driver; no display needed), in two views: the start of level 3 (the dinosaur standing at
// its start point) and the busiest view of level 19 (the frame with the most triangles drawn in
// the first minute of an autoplay game, reached again by replaying the same seed).
//
// For each view, our renderer (the play scene's RenderSystem with the GL backend: culling,
// static cells, batching, the shadow map, every camera, the sky, sprites, the post pass) is timed
// against a bare OpenGL program in the same binary that draws exactly the same geometry: what our
// renderer handed to its backend in a cycle of frames of that view, recorded, then drawn from one
// vertex buffer, one index buffer and one instance buffer with the same shaders and uniforms, no
// engine and no culling work. What our backend keeps between frames the bare program keeps too,
// exactly when the recording says ours did: the still casters' shadow map (drawn afresh only on
// a frame that says so, copied into the frame's map every frame, the moving casters over it) and
// a kept camera's picture (the corner map: drawn into its own target every Nth frame, copied into
// the 3D picture every frame). A steady frame is a mean over one cycle of the corner map; the
// frame that draws every kept picture afresh is timed on its own. The UI is left out of both; the
// ratio is the renderer's own overhead. Frame time is the wall time of one frame's drawing plus
// glFinish (llvmpipe rasterises on its own threads); medians of several runs. The view is frozen,
// but what moves in play is touched before every frame so that it is drawn as in play (on its
// own, a moving shadow caster).
//
// Then the whole game frame (simulation, UI and drawing) is timed in each view at render scales
// 1.0, 0.85 and 0.7 and printed as frames per second, and the adaptive render scale is run as the
// window's loop runs it and the scale it settles on printed with its frame rate and the frame of
// its last change.
//
// LP_NUM_THREADS defaults to 2 here (the target phones have two fast cores); run it pinned:
//   taskset -c 0,1 ./build/render_bench
// The last line printed is
//   draw ratio R (ours A ms, bare B ms)
// with A and B the means of the views' steady frames, R = A / B. For looking into costs, the
// environment may switch shadows (DS_SHADOWS=0/1), the shadow map's size (DS_SHADOW_SIZE), FXAA
// (DS_AA=0/1), the render scale (DS_SCALE) of the draw timing and the map cameras (DS_NOMAP=1),
// keep one view (DS_ONLY=text), or list the biggest draws of each pass (DS_TOP=1). DS_PARTS=1 prints
// what each camera's triangles are (buildings, ground, trees, ...) and skips the timing; DS_FRAME=N
// takes level 19's view at frame N; DS_PASSES=SCALE times a whole frame at that scale call by call,
// with the fragments each call shaded (those that passed the depth test).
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
#include "camera/CameraMath.h"
#include "content/Autoplay.h"
#include "content/GameSetup.h"
#include "content/Models.h"
#include "content/Scenes.h"
#include "level/PlayArea.h"
#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderScaleController.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Shaders.h"
#include "state/MyGameprefs.h"
#include "tests/support/OffscreenWindow.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800;
// The length of one simulated step in the run-up to a view. Turning seconds into steps truncates:
// in float, 1.0f / kDt comes out just under 30 and gives 29 steps, and 60.0f / kDt gives 1799. The
// whole-frame timing further down steps the game by 1/60 instead.
constexpr float kDt = 1.0f / 30.0f;
// With five runs the median is the third smallest. Steady frames are timed in whole cycles of the
// kept pictures, so a run holds max(1, 10 / cycle) * cycle frames: 9 for a cycle of 3, 10 for a
// cycle of 5.
constexpr int kRuns = 5, kFramesPerRun = 10;
// Holds the GL context that both renderers draw in. main() opens it before the first view and
// resets it after the last, so whatever owns GL objects has to be gone by then.
std::unique_ptr<engine::Window> gWindow;

// Milliseconds on a clock that never steps backwards. The starting point is arbitrary, so only the
// difference of two readings means something.
double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU time of the whole process, which includes the driver's rasteriser threads. It can therefore
// run faster than the wall clock: two threads busy for 5 ms add 10 ms.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// CPU time of the calling thread alone. timed() uses it to tell the cost of issuing a call from
// the cost of the rasterising done on the driver's threads.
double threadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Takes the vector by value, so sorting leaves the caller's order alone. With an even count the
// upper of the two middle values is returned (index 2 of 4), and an empty list gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ---- one frame, recorded on its way to the GL backend ------------------------------------------

struct RecordedPass {
    // The batch, instance and sprite lists are copies, but a batch still points at the engine's
    // mesh and a sprite batch at its texture. Those objects have to stay alive until
    // BareRenderer::setUp() has read them into its own buffers.
    engine::PassParams params;
    std::vector<engine::MeshBatch> batches;
    std::vector<engine::InstanceData> instances;
    bool sky = false;
    std::vector<engine::SpriteBatch> spriteBatches;
    std::vector<engine::SpriteVertex> spriteVertices;
};

// One frame as the backend received it, in an order that can be replayed: the shadow map first,
// then the camera passes as they came. When hasShadow is false, the shadow fields hold nothing to
// use.
struct RecordedFrame {
    engine::FrameParams frame;
    bool hasShadow = false;
    engine::ShadowPass shadow;
    std::vector<engine::MeshBatch> stillCasters, casters;
    // Shared by stillCasters and casters: the firstInstance of a batch in either list counts from
    // the start of this one array.
    std::vector<engine::InstanceData> casterInstances;
    std::vector<RecordedPass> passes;
};

// An instanced batch counts its mesh once per instance, so a mesh of 200 triangles drawn 30 times
// adds 6000. The cast comes before the multiplication, so the product is formed in 64 bits.
long long trianglesOf(const std::vector<engine::MeshBatch>& batches) {
    long long t = 0;
    for (const auto& b : batches) t += static_cast<long long>(b.mesh->triangleCount()) * b.instanceCount;
    return t;
}

// Every frame drawn while `recording` is appended to `frames`. With `timing` on, each call into
// the GL backend is closed with a glFinish and its wall time summed under its name (what each
// pass costs on its own; the finishes keep the driver's threads from overlapping the passes).
class RecordingBackend : public engine::RenderBackend {
  public:
    // Takes ownership of the real backend and forwards each call to it. The GL entry points are
    // looked up here, so the context must already be current when the recorder is built. They are
    // called only while `timing` is on.
    explicit RecordingBackend(std::unique_ptr<engine::RenderBackend> inner)
        : inner_(std::move(inner)),
          finish_(reinterpret_cast<PFNGLFINISHPROC>(SDL_GL_GetProcAddress("glFinish"))),
          genQueries_(reinterpret_cast<PFNGLGENQUERIESPROC>(SDL_GL_GetProcAddress("glGenQueries"))),
          beginQuery_(reinterpret_cast<PFNGLBEGINQUERYPROC>(SDL_GL_GetProcAddress("glBeginQuery"))),
          endQuery_(reinterpret_cast<PFNGLENDQUERYPROC>(SDL_GL_GetProcAddress("glEndQuery"))),
          queryResult_(
              reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"))) {}
    bool timing = false;
    std::map<std::string, double> spent;  // ms by call, summed over the timed frames
    // Runs `call` directly when timing is off. Otherwise it brackets the call with finishes and a
    // samples-passed query and adds the results under the name `what`. GL allows one active query
    // per target, so timed calls may follow one another but must not be nested.
    template <typename F>
    void timed(const std::string& what, F&& call) {
        if (!timing) return call();
        // Drains work queued by earlier calls first; otherwise their rasterising would be charged
        // to this one.
        finish_();
        if (!query_) genQueries_(1, &query_);
        beginQuery_(GL_SAMPLES_PASSED, query_);
        const double t0 = wallMs(), c0 = threadMs();
        call();
        // Read before the finish, so it covers only the time this thread spent issuing the call.
        // The wall time below is read after the finish and includes the rasterising.
        const double c1 = threadMs();
        finish_();
        spent[what] += wallMs() - t0;
        mainThread[what] += c1 - c0;
        endQuery_(GL_SAMPLES_PASSED);
        GLuint n = 0;
        // Asking for GL_QUERY_RESULT waits until the count is ready. The query has been ended and
        // the work finished by now, and the time has already been taken, so the wait does not
        // enter the sums.
        queryResult_(query_, GL_QUERY_RESULT, &n);
        fragments[what] += n;
    }
    // Fragments that passed the depth test (and so were shaded), by call, summed over the timed frames.
    std::map<std::string, double> fragments;
    std::map<std::string, double> mainThread;  // of which the calling thread's CPU time, up to the finish
    const char* name() const override { return inner_->name(); }
    bool recording = false;
    std::vector<RecordedFrame> frames;

    // Opens a new record when recording. The shadow and pass overrides below write to
    // frames.back(), so `recording` has to be switched on between frames, never after a frame has
    // begun.
    void beginFrame(const engine::FrameParams& f, std::span<const std::uint64_t> freed) override {
        if (recording) frames.push_back(RecordedFrame{.frame = f});
        timed("begin frame", [&] { inner_->beginFrame(f, freed); });
    }
    void drawShadowMap(const engine::ShadowPass& s, std::span<const engine::MeshBatch> still,
                       std::span<const engine::MeshBatch> casters,
                       std::span<const engine::InstanceData> instances) override {
        // Spans only point at the caller's arrays, while the replay happens much later, so the
        // contents are copied out here. The same holds for the mesh and sprite spans below.
        if (recording) {
            RecordedFrame& r = frames.back();
            r.hasShadow = true;
            r.shadow = s;
            r.stillCasters.assign(still.begin(), still.end());
            r.casters.assign(casters.begin(), casters.end());
            r.casterInstances.assign(instances.begin(), instances.end());
        }
        // Frames that redraw the still casters are summed under a name of their own. Otherwise
        // their cost would be blended with that of the frames that reuse the kept map.
        timed(s.redrawStill ? "shadow map, still casters redrawn" : "shadow map",
              [&] { inner_->drawShadowMap(s, still, casters, instances); });
    }
    void beginPass(const engine::PassParams& p) override {
        if (recording) frames.back().passes.push_back({.params = p});
        // Builds the label under which the rest of this pass is timed; meshes, sky, sprites and
        // end reuse it until the next beginPass(). viewport.z is the width: an unkept pass wider
        // than 400 pixels is called the main camera, a narrower one a clear. A kept pass is named
        // by whether its picture is drawn now or reused.
        pass_ = p.keep == engine::PassParams::Keep::No       ? (p.viewport.z > 400 ? "main camera" : "clear")
                : p.keep == engine::PassParams::Keep::Redraw ? "corner map drawn"
                                                             : "corner map kept";
        timed(pass_ + ": begin (clear)", [&] { inner_->beginPass(p); });
    }
    void drawMeshes(std::span<const engine::MeshBatch> b, std::span<const engine::InstanceData> i) override {
        // assign() replaces rather than appends, so a recorded pass holds the batches of its last
        // drawMeshes() call. A call that comes before any pass has begun is forwarded but not
        // recorded.
        if (recording && !frames.back().passes.empty()) {
            frames.back().passes.back().batches.assign(b.begin(), b.end());
            frames.back().passes.back().instances.assign(i.begin(), i.end());
        }
        timed(pass_ + ": meshes", [&] { inner_->drawMeshes(b, i); });
    }
    void drawSky() override {
        // A flag is enough, because the replay works out the sky's shape and colours again from
        // the recorded pass parameters.
        if (recording && !frames.back().passes.empty()) frames.back().passes.back().sky = true;
        timed(pass_ + ": sky", [&] { inner_->drawSky(); });
    }
    void drawSprites(std::span<const engine::SpriteBatch> b,
                     std::span<const engine::SpriteVertex> v) override {
        if (recording && !frames.back().passes.empty()) {
            frames.back().passes.back().spriteBatches.assign(b.begin(), b.end());
            frames.back().passes.back().spriteVertices.assign(v.begin(), v.end());
        }
        timed(pass_ + ": sprites", [&] { inner_->drawSprites(b, v); });
    }
    void endPass() override {
        timed(pass_ + ": end (copy)", [&] { inner_->endPass(); });
    }
    // Forwards the UI without recording it, which keeps it out of the bare program's frames. While
    // timing, the inner backend is called twice, so that the post pass and the UI proper get
    // separate entries.
    void drawUi(const engine::UiDrawList& l, int w, int h) override {
        if (timing) {
            // The post pass first (an empty list only puts the 3D picture on the screen).
            timed("post pass", [&] { inner_->drawUi(engine::UiDrawList{}, w, h); });
            // Adds up the size of the quads and the number of draws they need in list order. A new
            // run starts wherever the texture or clip differs from the previous quad: textures A,
            // A, B, A under one clip make 3 runs.
            double area = 0;
            int runs = 0;
            for (size_t i = 0; i < l.quads.size(); ++i) {
                const engine::UiQuad& q = l.quads[i];
                area += static_cast<double>(q.max.x - q.min.x) * static_cast<double>(q.max.y - q.min.y);
                runs += i == 0 || q.texture != l.quads[i - 1].texture || q.clip != l.quads[i - 1].clip;
            }
            // uiQuads is still 0 only until a timed frame with quads has been added below, so the
            // list of the 15 largest quads is printed for one frame and not for each.
            if (std::getenv("DS_UIDUMP") && uiQuads == 0) {
                std::vector<std::pair<double, const engine::UiQuad*>> big;
                for (const auto& q : l.quads) big.push_back({(q.max.x - q.min.x) * (q.max.y - q.min.y), &q});
                std::sort(big.begin(), big.end(), [](auto& a, auto& b) { return a.first > b.first; });
                for (size_t i = 0; i < big.size() && i < 15; ++i)
                    std::printf(
                        "  ui quad %.0f px at %.0f,%.0f tex %p (%dx%d) alpha %.2f\n", big[i].first,
                        big[i].second->min.x, big[i].second->min.y, (const void*)big[i].second->texture,
                        big[i].second->texture ? big[i].second->texture->width : 0,
                        big[i].second->texture ? big[i].second->texture->height : 0, big[i].second->color.a);
            }
            uiQuads += static_cast<double>(l.quads.size());
            uiRuns += runs;
            // Area in units of one screen, with overlaps counted each time. Two quads that each
            // fill the window add 2.0, so the figure shows overdraw and not just coverage.
            uiArea += area / (static_cast<double>(w) * h);
        }
        timed("UI", [&] { inner_->drawUi(l, w, h); });
    }
    double uiQuads = 0, uiRuns = 0, uiArea = 0;  // summed over the timed frames
    void endFrame() override {
        timed("end frame (post pass)", [&] { inner_->endFrame(); });
    }

  private:
    std::unique_ptr<engine::RenderBackend> inner_;
    PFNGLFINISHPROC finish_;
    PFNGLGENQUERIESPROC genQueries_;
    PFNGLBEGINQUERYPROC beginQuery_;
    PFNGLENDQUERYPROC endQuery_;
    PFNGLGETQUERYOBJECTUIVPROC queryResult_;
    // 0 until the first timed call creates the query object; later calls reuse it.
    GLuint query_ = 0;
    std::string pass_;
};

// ---- the bare program ----------------------------------------------------------------------------

#define BARE_FUNCS(X)                                                                                        \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                           \
    X(PFNGLSCISSORPROC, Scissor)                                                                             \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                       \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                                                                       \
    X(PFNGLCLEARPROC, Clear) X(PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable) X(                      \
        PFNGLFRONTFACEPROC, FrontFace) X(PFNGLCULLFACEPROC, CullFace) X(PFNGLDEPTHFUNCPROC, DepthFunc)       \
        X(PFNGLDEPTHMASKPROC, DepthMask) X(PFNGLPOLYGONOFFSETPROC, PolygonOffset) X(                         \
            PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate) X(PFNGLGENBUFFERSPROC,                            \
                                                             GenBuffers) X(PFNGLBINDBUFFERPROC, BindBuffer)  \
            X(PFNGLBUFFERDATAPROC, BufferData) X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) X(                   \
                PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) X(PFNGLBINDVERTEXARRAYPROC,                       \
                                                             BindVertexArray) X(PFNGLDELETEVERTEXARRAYSPROC, \
                                                                                DeleteVertexArrays)          \
                X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) X(                              \
                    PFNGLVERTEXATTRIBPOINTERPROC,                                                            \
                    VertexAttribPointer) X(PFNGLVERTEXATTRIBDIVISORPROC,                                     \
                                           VertexAttribDivisor) X(PFNGLCREATESHADERPROC, CreateShader)       \
                    X(PFNGLSHADERSOURCEPROC, ShaderSource) X(PFNGLCOMPILESHADERPROC, CompileShader) X(       \
                        PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLATTACHSHADERPROC, AttachShader)        \
                        X(PFNGLLINKPROGRAMPROC, LinkProgram) X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(       \
                            PFNGLUSEPROGRAMPROC, UseProgram) X(PFNGLDELETEPROGRAMPROC, DeleteProgram)        \
                            X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) X(                            \
                                PFNGLUNIFORMMATRIX4FVPROC,                                                   \
                                UniformMatrix4fv) X(PFNGLUNIFORM3FVPROC, Uniform3fv) X(PFNGLUNIFORM4FVPROC,  \
                                                                                       Uniform4fv)           \
                                X(PFNGLUNIFORM2FPROC, Uniform2f) X(PFNGLUNIFORM2FVPROC, Uniform2fv) X(       \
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
                                                        X(PFNGLDRAWBUFFERSPROC, DrawBuffers) X(              \
                                                            PFNGLREADBUFFERPROC, ReadBuffer)                 \
                                                            X(PFNGLGENRENDERBUFFERSPROC,                     \
                                                              GenRenderbuffers) X(PFNGLBINDRENDERBUFFERPROC, \
                                                                                  BindRenderbuffer)          \
                                                                X(PFNGLRENDERBUFFERSTORAGEPROC,              \
                                                                  RenderbufferStorage)                       \
                                                                    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC,      \
                                                                      FramebufferRenderbuffer)               \
                                                                        X(PFNGLDELETERENDERBUFFERSPROC,      \
                                                                          DeleteRenderbuffers)               \
                                                                            X(PFNGLFINISHPROC, Finish)       \
                                                                                X(PFNGLBLITFRAMEBUFFERPROC,  \
                                                                                  BlitFramebuffer)

// The GL functions the bare program calls, as plain pointers. BARE_FUNCS is expanded twice, once
// into the fields and once into the lookups, so adding a function to that list is enough to
// declare it and load it.
struct BareGl {
#define BARE_FIELD(type, name) type name = nullptr;
    BARE_FUNCS(BARE_FIELD)
#undef BARE_FIELD
    bool load() {
        bool ok = true;
// #name turns the field's name into text: the entry for Clear is looked up as "glClear". One name
// that is not found makes the result false, but the remaining ones are still loaded.
#define BARE_LOAD(type, name)                                         \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    ok = ok && name != nullptr;
        BARE_FUNCS(BARE_LOAD)
#undef BARE_LOAD
        return ok;
    }
};

// A linked program with its uniform locations, which link() looks up once so that drawing does not
// have to ask the driver again.
struct BareProgram {
    GLuint id = 0;
    std::map<std::string, GLint> loc;
    // A name that is not in the table is entered as -1. GL ignores a glUniform call to location
    // -1, which lets setUniforms() pass one fixed set of values to programs that use only some of
    // them.
    GLint at(const char* n) {
        auto it = loc.find(n);
        if (it == loc.end()) it = loc.emplace(n, -1).first;
        return it->second;
    }
};

// Draws recorded frames with nothing but GL: every mesh they name sits in one vertex and one
// index buffer, every instance of every frame in one instance buffer. It keeps what our backend
// keeps, and only when the recording says ours did: the still casters' shadow map (drawn when a
// frame's shadow says redrawStill, copied into the frame's map every frame) and a camera's picture
// (drawn into its own target on a Redraw pass, copied into the 3D picture on Redraw and Reuse).
class BareRenderer {
  public:
    // Keeps references only: the function table and the frames must outlive the drawing, and the
    // frame list must not change after setUp(), whose offsets are stored per frame and per pass.
    BareRenderer(BareGl& gl, const std::vector<RecordedFrame>& frames) : gl_(gl), frames_(frames) {}
    // Needs the context current but reads no recorded frame, since measure() drops the recorder,
    // and the frames with it, before this runs. GL ignores the name 0 in these delete calls, so an
    // object whose setUp() stopped early is cleaned up by the same code.
    ~BareRenderer() {
        const GLuint bufs[] = {vbo_, ibo_, inst_, spriteVbo_, quadIbo_};
        gl_.DeleteBuffers(5, bufs);
        const GLuint vaos[] = {meshVao_, staticVao_, spriteVao_, emptyVao_};
        gl_.DeleteVertexArrays(4, vaos);
        for (auto& [k, t] : textures_) gl_.DeleteTextures(1, &t);
        gl_.DeleteTextures(1, &white_);
        freeColor(scene_);
        for (auto& [id, c] : kept_) freeColor(c);
        gl_.DeleteTextures(1, &shadowTex_);
        gl_.DeleteTextures(1, &stillTex_);
        gl_.DeleteFramebuffers(1, &shadowFbo_);
        gl_.DeleteFramebuffers(1, &stillFbo_);
        for (auto& plane : mesh_)
            for (auto& row : plane)
                for (BareProgram& p : row) gl_.DeleteProgram(p.id);
        for (BareProgram* p : {&shadow_[0], &shadow_[1], &sky_, &sprite_, &post_, &copy_})
            gl_.DeleteProgram(p->id);
    }

    // Must succeed before the first draw(). It links the programs, packs the recorded geometry
    // into static buffers and makes the render targets, so that draw() uploads no vertex or index
    // data inside the timed part.
    bool setUp() {
        namespace sh = engine::shaders;
        // Eight mesh programs, 2 x 2 x 2, indexed by instanced, cutaway and shadowed in that
        // order. drawPassInto() picks with the same order, so the two places have to be changed
        // together.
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
        // The two programs for the final pass share one source. post_ is built with DS_FXAA
        // defined and copy_ without it, and draw() chooses between them by the recorded
        // anti-aliasing setting.
        if (!link(sky_, sh::kSkyVs, sh::kSkyFs, "") || !link(sprite_, sh::kSpriteVs, sh::kSpriteFs, "") ||
            !link(post_, sh::kPostVs, sh::kPostFs, "DS_FXAA") || !link(copy_, sh::kPostVs, sh::kPostFs, ""))
            return false;
        // packMeshes() goes first because it creates the per-frame entry in bases_ that
        // packSprites() then adds its quad offsets to.
        packMeshes();
        packSprites();
        makeTargets();
        return true;
    }

    // Counts for the most recent draw() only, which starts them again from zero. Summing over a
    // cycle is left to the caller.
    long long triangles() const { return triangles_; }
    int drawCalls() const { return drawCalls_; }

    // Draws recorded frame `i`.
    void draw(size_t i) {
        // Replays one frame in the backend's order: shadow map, camera passes into the 3D picture,
        // then the picture onto the screen. Frames lean on what earlier ones left behind, namely
        // the still casters' map and the kept pictures, so frame 0, which draws the kept pictures
        // afresh, has to be drawn before the others.
        const RecordedFrame& f = frames_[i];
        drawCalls_ = 0;
        triangles_ = 0;
        // Before the passes, because they sample the map it fills.
        if (f.hasShadow) drawShadow(i);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
        for (size_t p = 0; p < f.passes.size(); ++p) drawPass(i, p);
        // The post pass as ours: one pass onto the screen, scaling up and with FXAA smoothing.
        gl_.Disable(GL_DEPTH_TEST);
        // The final pass covers the window with one triangle, so depth testing, culling, blending
        // and scissoring left over from the camera passes are switched off; any of them could drop
        // or mix its pixels.
        gl_.Disable(GL_CULL_FACE);
        gl_.Disable(GL_BLEND);
        gl_.Disable(GL_SCISSOR_TEST);
        // A core profile context refuses to draw without a vertex array bound, even when the
        // shader takes no attributes.
        gl_.BindVertexArray(emptyVao_);
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl_.Viewport(0, 0, f.frame.width, f.frame.height);
        post(f.frame.antiAliasing == engine::AntiAliasing::Fxaa ? post_ : copy_, scene_);
    }

  private:
    // Where a mesh sits in the shared buffers. firstIndex counts indices, not bytes. Because
    // baseVertex is added by GL at draw time, the mesh's own indices can be stored unchanged.
    struct Placed {
        GLint baseVertex = 0;
        size_t firstIndex = 0;
        GLsizei indexCount = 0;
    };
    // A colour texture with its depth buffer, used for the 3D picture and for each kept camera. An
    // fbo of 0 means that the target has not been made yet, which drawPass() tests for.
    struct Color {
        GLuint fbo = 0, tex = 0, depth = 0;
        int w = 0, h = 0;
    };
    // Offsets of one frame's data in the shared buffers: instances for casters and passes, quads
    // for sprites. If the first frame has 3 caster instances and passes of 10 and 4, casters is 0,
    // passes is {3, 13} and the next frame's casters start at 17.
    struct Bases {
        GLuint casters = 0;
        std::vector<GLuint> passes;
        std::vector<size_t> sprites;
    };

    // Draws `from` over the current framebuffer with one triangle whose corners come from the
    // shader. The caller has to bind a vertex array and make texture unit 0 active. uTexel is the
    // size of one source pixel in texture coordinates.
    void post(BareProgram& p, const Color& from) {
        gl_.UseProgram(p.id);
        gl_.BindTexture(GL_TEXTURE_2D, from.tex);
        gl_.Uniform1i(p.at("uScene"), 0);
        gl_.Uniform2f(p.at("uTexel"), 1.0f / static_cast<float>(from.w), 1.0f / static_cast<float>(from.h));
        gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    }

    // Compiles both stages and links them. Compile errors are not read one by one: a stage that
    // failed to compile makes the link fail, and that is the result returned.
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
        // One list serves every program. A uniform that a program lacks gets location -1 here and
        // is skipped silently when it is set.
        for (const char* n :
             {"uViewProj",   "uInvViewProj", "uShadowMatrix",  "uCamPos",    "uCamFwd",   "uToLight",
              "uLightColor", "uAmbientSky",  "uAmbientGround", "uFog",       "uFogColor", "uSunGlow",
              "uSkyZenith",  "uSunColor",    "uShadowBias",    "uCutA",      "uCutB",     "uShadowMap",
              "uTex",        "uScene",       "uTexel",         "uSkyCorners"})
            p.loc[n] = gl_.GetUniformLocation(p.id, n);
        return ok != 0;
    }

    // Puts each distinct mesh once into a shared vertex and index buffer and all recorded
    // instances into a third, and notes in placed_ and bases_ where everything went. All frames
    // are packed together, so switching frames only changes offsets.
    void packMeshes() {
        // 28 bytes per vertex: position at 0, normal at 12, colour bytes at 24. The attribute
        // pointers below repeat these offsets and must follow any change here.
        struct V {
            float p[3], n[3];
            unsigned char c[4];
        };
        std::vector<V> verts;
        std::vector<std::uint32_t> idx;
        auto add = [&](const engine::Mesh* m) {
            // The same mesh turns up in many batches, passes and frames; only its first appearance
            // is stored.
            if (!m || placed_.count(m)) return;
            // Taken before anything is appended, so the current sizes are where this mesh begins.
            Placed pl{static_cast<GLint>(verts.size()), idx.size(), static_cast<GLsizei>(m->indices.size())};
            for (size_t i = 0; i < m->vertexCount(); ++i) {
                // Meshes may come without normals or colours. They are given an upward normal and
                // white, so that one vertex layout fits them all.
                const glm::vec3 n = m->normals.empty() ? glm::vec3(0, 1, 0) : m->normals[i];
                // Colours are clamped before they become bytes, since a value above 1 would not
                // fit. 0.5 becomes 127.5 and rounds to 128.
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
        // One instance buffer: per frame, the shadow casters' instances, then each pass's.
        std::vector<engine::InstanceData> inst;
        // The order of appending defines the offsets: casters first, then the passes in sequence.
        // Each offset is read before its instances are added.
        for (const RecordedFrame& f : frames_) {
            Bases b;
            b.casters = static_cast<GLuint>(inst.size());
            inst.insert(inst.end(), f.casterInstances.begin(), f.casterInstances.end());
            for (const auto& c : f.stillCasters) add(c.mesh);
            for (const auto& c : f.casters) add(c.mesh);
            for (const RecordedPass& p : f.passes) {
                b.passes.push_back(static_cast<GLuint>(inst.size()));
                inst.insert(inst.end(), p.instances.begin(), p.instances.end());
                for (const auto& m : p.batches) add(m.mesh);
            }
            bases_.push_back(std::move(b));
        }
        gl_.GenBuffers(1, &vbo_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(V)), verts.data(),
                       GL_STATIC_DRAW);
        gl_.GenBuffers(1, &ibo_);
        gl_.GenBuffers(1, &inst_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, inst_);
        gl_.BufferData(
            GL_ARRAY_BUFFER,
            static_cast<GLsizeiptr>(std::max<size_t>(1, inst.size()) * sizeof(engine::InstanceData)),
            inst.data(), GL_STATIC_DRAW);
        // Two vertex arrays over the same vertices and indices. meshVao_ also feeds the
        // per-instance attributes, while staticVao_ leaves them out for world-space batches, which
        // need no instance data.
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
            // The index buffer binding is stored in the vertex array, so it has to be made for
            // each of the two while that one is bound.
            gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
            if (vao == &meshVao_) {
                gl_.BindBuffer(GL_ARRAY_BUFFER, inst_);
                // Attributes 3 to 6 read four groups of four floats at byte offsets 0, 16, 32 and
                // 48 of an instance. The divisor of 1 moves them on once per instance instead of
                // once per vertex.
                for (GLuint c = 0; c < 4; ++c) {
                    gl_.EnableVertexAttribArray(3 + c);
                    gl_.VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(engine::InstanceData),
                                            reinterpret_cast<void*>(static_cast<size_t>(c) * 16));
                    gl_.VertexAttribDivisor(3 + c, 1);
                }
            }
        }
        // Uploads through the binding of the vertex array bound last in the loop. Both arrays
        // refer to the same buffer, so one upload serves both, but it has to come before the array
        // is unbound, which takes the index buffer binding with it.
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                       GL_STATIC_DRAW);
        gl_.BindVertexArray(0);
    }

    // Packs the sprite quads of all frames into one static vertex buffer, uploads their textures
    // and builds an index list that fits any quad. Also makes the empty vertex array used by the
    // sky and the final pass.
    void packSprites() {
        struct SV {
            float p[3], uv[2];
            unsigned char c[4];
        };
        std::vector<SV> verts;
        for (size_t i = 0; i < frames_.size(); ++i)
            for (const RecordedPass& p : frames_[i].passes) {
                // Four vertices make a quad, so the offset is kept in quads: after 8 vertices the
                // next pass starts at quad 2.
                bases_[i].sprites.push_back(verts.size() / 4);
                for (const auto& v : p.spriteVertices) {
                    const glm::vec4 c = glm::clamp(v.color, 0.0f, 1.0f);
                    verts.push_back({{v.position.x, v.position.y, v.position.z},
                                     {v.uv.x, v.uv.y},
                                     {static_cast<unsigned char>(std::lround(c.r * 255.0f)),
                                      static_cast<unsigned char>(std::lround(c.g * 255.0f)),
                                      static_cast<unsigned char>(std::lround(c.b * 255.0f)),
                                      static_cast<unsigned char>(std::lround(c.a * 255.0f))}});
                }
                // Called only to get the texture uploaded now. Otherwise the first frame to use it
                // would pay for the upload while being timed.
                for (const auto& b : p.spriteBatches) texture(b.texture);
            }
        std::vector<std::uint32_t> idx;
        // Two triangles per quad, with absolute vertex numbers: quad 1 gives 4, 5, 6, 4, 6, 7.
        // Sprites can therefore be drawn with a base vertex of 0. At least one quad is written
        // even when no sprite was recorded.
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

    // Returns the GL copy of a texture, uploading it on first use and finding it by address
    // afterwards. A null texture gets one shared white pixel, so sprites without a picture go
    // through the same program.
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
        // The default minifying filter expects mipmaps. None are made here, so without this
        // setting the texture would be incomplete and could not be sampled.
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return tex;
    }

    // Makes a colour target of the given size and leaves its framebuffer bound; callers bind the
    // one they need next. The linear filter matters for the 3D picture, which the final pass
    // scales up when it is smaller than the window.
    void makeColor(Color& c, int w, int h) {
        c.w = w;
        c.h = h;
        gl_.GenTextures(1, &c.tex);
        gl_.BindTexture(GL_TEXTURE_2D, c.tex);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.GenRenderbuffers(1, &c.depth);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, c.depth);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        gl_.GenFramebuffers(1, &c.fbo);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, c.fbo);
        gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.tex, 0);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, c.depth);
    }
    void freeColor(Color& c) {
        gl_.DeleteTextures(1, &c.tex);
        gl_.DeleteRenderbuffers(1, &c.depth);
        gl_.DeleteFramebuffers(1, &c.fbo);
    }

    // Makes a depth-only target that shaders can sample. The frame's map and the still casters'
    // map are both made here, so their size and format match, as the depth copy between them
    // requires.
    void makeDepthMap(GLuint& tex, GLuint& fbo, int size) {
        gl_.GenTextures(1, &tex);
        gl_.BindTexture(GL_TEXTURE_2D, tex);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                       GL_UNSIGNED_SHORT, nullptr);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a lookup returns the result of testing a reference depth against the
        // map instead of the stored depth. Combined with the linear filter, neighbouring results
        // can be blended.
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl_.GenFramebuffers(1, &fbo);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
        // There is no colour attachment, so drawing and reading colour are turned off; in OpenGL
        // 3.3 the framebuffer would otherwise count as incomplete.
        const GLenum none = GL_NONE;
        gl_.DrawBuffers(1, &none);
        gl_.ReadBuffer(GL_NONE);
        // 1.0 is the farthest depth, so a map that nothing has been drawn into puts nothing in
        // shadow.
        gl_.ClearDepth(1.0);
        gl_.Clear(GL_DEPTH_BUFFER_BIT);
    }

    // Sizes come from the first recorded frame and serve all of them, which holds because the
    // recording is of one frozen view.
    void makeTargets() {
        const RecordedFrame& f = frames_.front();
        // The 3D picture may be smaller than the window: 1280 x 800 at a scale of 0.85 is 1088 x
        // 680. Scales outside 0.5 to 1 are pulled back into that range.
        const float scale = std::clamp(f.frame.renderScale, 0.5f, 1.0f);
        const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.frame.width) * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.frame.height) * scale)));
        makeColor(scene_, w, h);
        // Without a shadow pass the maps shrink to a single texel instead of being left out, so
        // the texture unit bound in each pass still has a valid texture.
        const int size = f.hasShadow ? f.shadow.size : 1;
        makeDepthMap(shadowTex_, shadowFbo_, size);
        makeDepthMap(stillTex_, stillFbo_, size);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Draws one batch from the shared buffers. The caller has already bound the program and the
    // vertex array that fit b.worldSpace. A mesh that packMeshes() did not place makes at() throw.
    void drawMeshBatch(const engine::MeshBatch& b, GLuint instanceBase) {
        const Placed& p = placed_.at(b.mesh);
        // Indices are 32 bits wide, so the byte offset is four times the index position.
        const void* first = reinterpret_cast<void*>(p.firstIndex * 4);
        if (b.worldSpace) {
            gl_.DrawElementsBaseVertex(GL_TRIANGLES, p.indexCount, GL_UNSIGNED_INT, const_cast<void*>(first),
                                       p.baseVertex);
        } else {
            // A batch counts its instances from the start of its own pass. instanceBase moves that
            // to the place of the pass in the shared buffer: pass offset 13 and firstInstance 2
            // read from instance 15.
            gl_.DrawElementsInstancedBaseVertexBaseInstance(GL_TRIANGLES, p.indexCount, GL_UNSIGNED_INT,
                                                            first, static_cast<GLsizei>(b.instanceCount),
                                                            p.baseVertex, instanceBase + b.firstInstance);
        }
        ++drawCalls_;
        triangles_ += static_cast<long long>(p.indexCount / 3) * b.instanceCount;
    }

    // Goes through the list twice, world-space batches first and instanced ones second, so there
    // are at most two program switches whatever the order of the batches. Only depth is kept, so
    // the order does not change the result.
    void drawCasters(const std::vector<engine::MeshBatch>& casters, const RecordedFrame& f, GLuint base) {
        for (int inst = 0; inst < 2; ++inst) {
            gl_.UseProgram(shadow_[inst].id);
            gl_.UniformMatrix4fv(shadow_[inst].at("uViewProj"), 1, GL_FALSE, &f.shadow.viewProj[0][0]);
            gl_.BindVertexArray(inst ? meshVao_ : staticVao_);
            for (const auto& b : casters)
                if (b.worldSpace == (inst == 0)) drawMeshBatch(b, base);
        }
    }

    // Rebuilds the frame's shadow map from the kept one: redraw the still casters if the frame
    // asks for it, copy their map over, then draw the moving casters on top.
    void drawShadow(size_t i) {
        const RecordedFrame& f = frames_[i];
        const int size = f.shadow.size;
        gl_.Viewport(0, 0, size, size);
        // The state is set in full because the previous frame's final pass left depth testing off.
        // Depth writes must be on for the clear to work, and the scissor box must be off, since
        // clears and copies both obey it.
        gl_.DepthMask(GL_TRUE);
        gl_.Enable(GL_DEPTH_TEST);
        gl_.DepthFunc(GL_LESS);
        gl_.Disable(GL_CULL_FACE);
        gl_.Disable(GL_BLEND);
        gl_.Disable(GL_SCISSOR_TEST);
        gl_.Enable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, more so on slopes, so that a lit
        // surface does not shade itself through rounding in the map.
        gl_.PolygonOffset(1.5f, 2.0f);
        if (f.shadow.redrawStill) {
            gl_.BindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
            gl_.Clear(GL_DEPTH_BUFFER_BIT);
            drawCasters(f.stillCasters, f, bases_[i].casters);
        }
        // The copy covers the whole map, so the frame's map needs no clear of its own. Depth can
        // only be copied with GL_NEAREST.
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
        gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
        gl_.BlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        // The depth test is still on, so a moving caster replaces a texel only where it is nearer
        // to the light than the still one.
        drawCasters(f.casters, f, bases_[i].casters);
        gl_.Disable(GL_POLYGON_OFFSET_FILL);
    }

    // glUniform writes to the program in use, so `p` has to be bound first. Uniform values belong
    // to a program, which is why this is called again after each switch of program within a pass.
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
        // Texture units agreed with drawPassInto(): the shadow map on unit 1, the sprite texture
        // on unit 0.
        gl_.Uniform1i(p.at("uShadowMap"), 1);
        gl_.Uniform1i(p.at("uTex"), 0);
    }

    // Places a recorded pass in the 3D picture. An ordinary pass is drawn straight into it; a kept
    // one is drawn into its own target when due and copied from there.
    void drawPass(size_t frame, size_t index) {
        const RecordedFrame& f = frames_[frame];
        const RecordedPass& rp = f.passes[index];
        const engine::PassParams& pass = rp.params;
        const float sx = static_cast<float>(scene_.w) / static_cast<float>(f.frame.width);
        const float sy = static_cast<float>(scene_.h) / static_cast<float>(f.frame.height);
        // Both edges are scaled and rounded, and the width is their difference, so viewports that
        // touch still touch afterwards. At 0.85, x 51 with width 51 runs from 43 to 87, which is
        // 44 wide; rounding the width by itself would give 43 and leave a gap before a neighbour
        // that starts at 102.
        const int x0 = static_cast<int>(std::lround(static_cast<float>(pass.viewport.x) * sx));
        const int y0 = static_cast<int>(std::lround(static_cast<float>(pass.viewport.y) * sy));
        const int x1 =
            static_cast<int>(std::lround(static_cast<float>(pass.viewport.x + pass.viewport.z) * sx));
        const int y1 =
            static_cast<int>(std::lround(static_cast<float>(pass.viewport.y + pass.viewport.w) * sy));
        const int w = x1 - x0, h = y1 - y0;
        using Keep = engine::PassParams::Keep;
        if (pass.keep != Keep::No) {
            // The first use of an id adds an empty entry, and the first Redraw makes its target. A
            // pass that only reuses the picture therefore needs an earlier Redraw of the same id,
            // which recorded frame 0 supplies.
            Color& k = kept_[pass.keepId];
            if (pass.keep == Keep::Redraw && !k.fbo) makeColor(k, w, h);
            if (pass.keep == Keep::Redraw) {
                gl_.BindFramebuffer(GL_FRAMEBUFFER, k.fbo);
                drawPassInto(frame, index, 0, 0, w, h, true);
            }
            // A copy between framebuffers is cut by the scissor box, so it is switched off first.
            // The copy is one to one and takes colour only, leaving the 3D picture's depth as it
            // was.
            gl_.Disable(GL_SCISSOR_TEST);
            gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, k.fbo);
            gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_.fbo);
            gl_.BlitFramebuffer(0, 0, w, h, x0, y0, x0 + w, y0 + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            // The passes that follow expect the 3D picture to be bound for drawing.
            gl_.BindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
            return;
        }
        drawPassInto(frame, index, x0, y0, w, h, false);
    }

    // Draws the pass's meshes, then its sky, then its sprites into the framebuffer that is bound.
    // `opaque` is set for a kept camera's own target, where the picture fills everything and so
    // colour and depth are both cleared, whatever the camera's clear mode.
    void drawPassInto(size_t frame, size_t index, int x0, int y0, int w, int h, bool opaque) {
        const RecordedFrame& f = frames_[frame];
        const RecordedPass& rp = f.passes[index];
        const engine::PassParams& pass = rp.params;
        gl_.Viewport(x0, y0, w, h);
        if (pass.clear != engine::CameraClear::Nothing || opaque) {
            // A whole target is cleared without a scissor box (the driver's quick clear).
            const bool whole = opaque || (x0 <= 0 && y0 <= 0 && x0 + w >= scene_.w && y0 + h >= scene_.h);
            // glClear ignores the viewport and is limited only by the scissor box. Without it, a
            // small camera's clear would wipe the rest of the 3D picture.
            if (!whole) gl_.Enable(GL_SCISSOR_TEST);
            gl_.Scissor(x0, y0, w, h);
            // A depth clear does nothing while depth writes are off.
            gl_.DepthMask(GL_TRUE);
            // With a sky the background is cleared to the fog colour, and the sky is drawn over it
            // later in the pass.
            const glm::vec4 c = rp.sky ? pass.settings.fogColor : pass.clearColor;
            gl_.ClearColor(c.r, c.g, c.b, 1.0f);
            gl_.Clear(GL_DEPTH_BUFFER_BIT |
                      (pass.clear == engine::CameraClear::SolidColor || opaque || rp.sky ? GL_COLOR_BUFFER_BIT
                                                                                         : 0u));
            gl_.Disable(GL_SCISSOR_TEST);
        }
        const engine::shaders::PassUniforms u =
            engine::shaders::passUniforms(pass, f.hasShadow ? f.shadow.size : 0);
        gl_.ActiveTexture(GL_TEXTURE1);
        gl_.BindTexture(GL_TEXTURE_2D, shadowTex_);
        // Back to unit 0 after binding the shadow map, because the sprite textures below are bound
        // to whichever unit is active.
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.Enable(GL_DEPTH_TEST);
        gl_.DepthFunc(GL_LESS);
        gl_.DepthMask(GL_TRUE);
        gl_.Disable(GL_BLEND);
        gl_.Enable(GL_CULL_FACE);
        gl_.CullFace(GL_BACK);
        // Triangles wound clockwise on the screen count as front faces, the opposite of GL's
        // default. With the default, culling would remove the visible sides.
        gl_.FrontFace(GL_CW);
        // In the recorded order, switching program only where the variant changes.
        const BareProgram* current = nullptr;
        for (const auto& b : rp.batches) {
            // The shadowed variant is used only if the pass wants shadows, the frame has a map and
            // the batch is not marked as lying outside it. The indices are in the order in which
            // setUp() linked the programs.
            BareProgram& want = mesh_[b.worldSpace ? 0 : 1][b.cutaway ? 1 : 0]
                                     [pass.shadows && f.hasShadow && !b.unshadowed ? 1 : 0];
            if (&want != current) {
                // World-space and instanced batches use different programs, so the vertex array
                // can only need changing when the program does. `current` starts as null, which
                // makes the first batch bind everything.
                current = &want;
                gl_.UseProgram(want.id);
                setUniforms(want, u);
                gl_.BindVertexArray(b.worldSpace ? staticVao_ : meshVao_);
            }
            drawMeshBatch(b, bases_[frame].passes[index]);
        }
        if (rp.sky) {
            // Drawn after the meshes, so the depth test discards sky pixels they already cover.
            // LEQUAL instead of LESS lets a fragment at the far depth pass where the depth buffer
            // still holds its cleared value.
            gl_.DepthFunc(GL_LEQUAL);
            gl_.DepthMask(GL_FALSE);
            gl_.Disable(GL_CULL_FACE);
            glm::vec2 corners[5];
            // Returns the number of corners written to the array. They are drawn as a fan, and a
            // count of 0 draws nothing.
            const int n = engine::shaders::skyPolygon(u, pass.clear == engine::CameraClear::Nothing, corners);
            gl_.UseProgram(sky_.id);
            setUniforms(sky_, u);
            gl_.Uniform2fv(sky_.at("uSkyCorners"), n, &corners[0].x);
            gl_.BindVertexArray(emptyVao_);
            if (n > 0) gl_.DrawArrays(GL_TRIANGLE_FAN, 0, n);
            ++drawCalls_;
            gl_.DepthMask(GL_TRUE);
        }
        if (!rp.spriteBatches.empty()) {
            // Sprites come last because they blend with what is behind them. They are tested
            // against the scene's depth but do not write it, so overlapping sprites do not cut
            // holes in one another.
            gl_.DepthFunc(GL_LEQUAL);
            gl_.DepthMask(GL_FALSE);
            gl_.Disable(GL_CULL_FACE);
            gl_.Enable(GL_BLEND);
            // Colour is mixed by the sprite's alpha. Alpha itself uses a source factor of one: 0.5
            // over 0.5 gives 0.75, where the colour factors would give 0.5.
            gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            gl_.UseProgram(sprite_.id);
            setUniforms(sprite_, u);
            gl_.BindVertexArray(spriteVao_);
            for (const auto& b : rp.spriteBatches) {
                gl_.BindTexture(GL_TEXTURE_2D, texture(b.texture));
                // A byte offset into the index buffer, six 4-byte indices per quad. A pass that
                // starts at quad 2 and a batch with firstQuad 3 give 5 * 6 * 4 = 120.
                const size_t first = (bases_[frame].sprites[index] + b.firstQuad) * 6 * 4;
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
    const std::vector<RecordedFrame>& frames_;
    BareProgram mesh_[2][2][2], shadow_[2], sky_, sprite_, post_, copy_;
    std::unordered_map<const engine::Mesh*, Placed> placed_;
    std::unordered_map<const engine::UiTexture*, GLuint> textures_;
    std::vector<Bases> bases_;
    // Pictures of kept cameras by the pass's keepId. They live as long as the renderer, so a later
    // frame can copy what an earlier one drew.
    std::unordered_map<std::uint64_t, Color> kept_;
    Color scene_;
    GLuint vbo_ = 0, ibo_ = 0, inst_ = 0, meshVao_ = 0, staticVao_ = 0, spriteVao_ = 0, spriteVbo_ = 0,
           quadIbo_ = 0, emptyVao_ = 0, white_ = 0, shadowTex_ = 0, shadowFbo_ = 0, stillTex_ = 0,
           stillFbo_ = 0;
    int drawCalls_ = 0;
    long long triangles_ = 0;
};

// ---- the two views -----------------------------------------------------------------------------

struct Game {
    // Members are destroyed in reverse order, so the driver goes before the engine it plays on.
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<content::Autoplay> driver;
};

bool playing() {
    // False as long as no play area is registered, so it can be asked from the first frame on,
    // before the level has opened.
    return PlayArea::mYScript && PlayArea::mYScript->Is_GameStarted;
}

// A new game of `level` from the start scene, with the level open in a store held in memory.
Game startGame(int level, bool idle) {
    // Several games run one after another in this process. Clearing this static and installing a
    // new in-memory store keep one game from seeing what the last one left, and the unlocked level
    // is written only once that store is in place.
    bannerAd::instance = nullptr;
    engine::Prefs::installInMemory();
    engine::Prefs::setInt(MyGameprefs::UnLckLevels1, level);
    Game g;
    g.engine = std::make_unique<engine::Engine>();
    g.engine->setScreenSize(kWidth, kHeight);
    // The seed is the same for every game started here. A frame number found by one game, as
    // busiestFrame() does, therefore leads to the same view in the next, provided both are stepped
    // alike.
    content::setUpGame(*g.engine, {.audio = false, .drawing = true, .seed = 7, .navCache = true});
    g.driver = std::make_unique<content::Autoplay>(level, idle);
    g.engine->loadSceneNow(content::kStartScene);
    return g;
}

// Advances up to `frames` frames and stops early once the driver has finished. The driver acts
// before each engine frame, so its input counts in that frame.
void step(Game& g, int frames) {
    for (int i = 0; i < frames && !g.driver->finished(); ++i) {
        g.driver->beforeFrame(*g.engine);
        g.engine->frame(kDt);
    }
}

// Frames until the level has run `seconds` (with the null backend).
int framesToStart(Game& g, float seconds) {
    // Counts the frames until play begins. The limit of 4000, about 133 seconds of game time, ends
    // the wait if the level never starts.
    int f = 0;
    while (!playing() && f < 4000) step(g, 1), ++f;
    return f + static_cast<int>(seconds / kDt);
}

// The frame of the first `seconds` of play at which the most triangles were drawn.
int busiestFrame(int level, float seconds) {
    // Plays a game of its own to the end of the period and returns a frame count from the start
    // scene, which measure() then steps a second game to.
    Game g = startGame(level, false);
    int f = 0;
    while (!playing() && f < 4000) step(g, 1), ++f;
    auto& rs = *g.engine->system<engine::RenderSystem>();
    long long most = -1;
    int at = f;
    for (int i = 0; i < static_cast<int>(seconds / kDt) && !g.driver->finished(); ++i, ++f) {
        step(g, 1);
        // Shadow triangles count too, since they are part of the cost of a frame.
        const long long t = rs.lastFrameStats().triangles + rs.lastFrameStats().shadowTriangles;
        // f is raised only after the loop body, so f + 1 is the number of frames stepped so far:
        // with play starting after 200, the first one looked at is 201. The strict comparison
        // keeps the earliest of equal frames.
        if (t > most) most = t, at = f + 1;
    }
    return at;
}

// What one view yielded. `measured` stays false if the view was skipped, could not be set up or
// was only listed, and main() then leaves it out of the means.
struct ViewResult {
    std::string name;
    bool measured = false;
    int cycle = 1;
    double ours = 0, bare = 0;                       // steady frames, means over the kept pictures' cycle
    double oursFresh = 0, bareFresh = 0;             // frames that draw every kept picture afresh
    double oursCpu = 0, bareCpu = 0;                 // CPU time of all threads (the driver's too), steady
    std::vector<std::string> passes;                 // what the frames draw
    // Both sides are counted over one cycle, so the two printed numbers show whether the bare
    // program really drew the same geometry.
    long long oursTriangles = 0, bareTriangles = 0;  // summed over the cycle
    double fps[3] = {};                              // whole frames at render scales 1.0, 0.85, 0.7
    float settledScale = 1.0f;
    double settledFps = 0;
    int settledAfter = 0;  // frames until the scale's last change
};
constexpr float kScales[3] = {1.0f, 0.85f, 0.7f};

// Turns a recorded frame into text, one line for the shadow map and one for each camera. It is
// given the frame that draws every kept picture afresh, so a kept camera's triangles are in it.
std::string describe(const RecordedFrame& f, int cycle) {
    char line[512];
    std::string out;
    if (f.hasShadow) {
        std::snprintf(line, sizeof line,
                      "  shadow map %dx%d: still casters %lld triangles in %zu draws (drawn again only when "
                      "the map moves a step or a cell changes), moving casters %lld triangles in %zu draws\n",
                      f.shadow.size, f.shadow.size, trianglesOf(f.stillCasters), f.stillCasters.size(),
                      trianglesOf(f.casters), f.casters.size());
        out += line;
    }
    for (size_t i = 0; i < f.passes.size(); ++i) {
        const RecordedPass& p = f.passes[i];
        size_t unshadowed = 0;
        for (const auto& b : p.batches) unshadowed += b.unshadowed ? 1 : 0;
        // The text with the cycle is built in a temporary string that lives until the call
        // returns, so passing its c_str() is fine here. Output longer than the buffer is cut off,
        // not written past the end.
        std::snprintf(line, sizeof line,
                      "  camera %zu (%dx%d at %d,%d)%s: %lld triangles in %zu draws (%zu outside the shadow "
                      "map)%s, %zu "
                      "sprites\n",
                      i + 1, p.params.viewport.z, p.params.viewport.w, p.params.viewport.x,
                      p.params.viewport.y,
                      p.params.keep != engine::PassParams::Keep::No
                          ? (", kept, drawn every " + std::to_string(cycle) + "th frame").c_str()
                          : "",
                      trianglesOf(p.batches), p.batches.size(), unshadowed, p.sky ? " + sky" : "",
                      p.spriteVertices.size() / 4);
        out += line;
    }
    return out;
}

// What a camera's triangles are, by kind of object: every mesh renderer it would draw (layer,
// cull distance, frustum, the few-pixels rule for perspective views, far meshes; static cells and
// occlusion left out, so the sums are close to the pass's, not equal).
std::string breakdown(const engine::Camera& cam, bool detail) {
    // The six frustum planes are read from the combined matrix: the last row plus or minus row i
    // gives left and right, bottom and top, near and far. glm stores columns first, so row i is
    // made of m[0][i] to m[3][i]. A point is inside when each plane gives a value of at least 0.
    const glm::mat4 m = cam.projectionMatrix() * cam.viewMatrix();
    glm::vec4 planes[6];
    for (int i = 0; i < 3; ++i) {
        const glm::vec4 ri(m[0][i], m[1][i], m[2][i], m[3][i]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[2 * i] = r3 + ri;
        planes[2 * i + 1] = r3 - ri;
    }
    const glm::vec3 camPos = cam.transform().position(), fwd = cam.transform().forward();
    std::map<std::string, std::pair<long long, int>> kinds;  // triangles, renderers
    for (const engine::MeshRenderer* r : engine::MeshRenderer::all()) {
        if (!r->mesh || !r->visible || !r->isActiveAndEnabled()) continue;
        const int layer = r->gameObject()->layer();
        if (!(cam.cullingMask & (1u << static_cast<unsigned>(layer)))) continue;
        const glm::vec4 s = r->worldSphere();
        // Distance of the sphere's centre along the view direction, not straight from the camera.
        // It is negative behind the camera.
        const float along = glm::dot(glm::vec3(s) - camPos, fwd);
        // Out if even the near side of the sphere lies beyond the layer's cull distance, or, in a
        // perspective view, if the radius is less than 1/400 of the distance: at 200 units,
        // anything smaller than 0.5.
        bool out = along - s.w > cam.cullDistanceFor(layer) || (!cam.orthographic && s.w < along / 400.0f);
        // The planes are not normalised, so the radius is multiplied by the length of the plane's
        // normal to compare like with like.
        for (const glm::vec4& p : planes)
            out = out || glm::dot(glm::vec3(p), glm::vec3(s)) + p.w < -s.w * glm::length(glm::vec3(p));
        const engine::Mesh* drawn = r->meshAt(along, cam.farMeshes);
        if (out || !drawn) continue;
        const engine::Mesh& mesh = *drawn;
        std::string kind = "other";
        bool person = false, building = false;
        // Looks at the object and all its parents, since the tag or name usually sits on the root
        // of a model and the meshes below it.
        for (const engine::Transform* t = &r->transform(); t; t = t->parent()) {
            person = person || t->gameObject()->tag() == "People";
            building = building || t->gameObject()->name() == "Building";
        }
        switch (layer) {
            case camera_math::kPlayerLayer:
                kind = "dinosaur";
                break;
            case content::kLayerProps:
                kind = "props";
                break;
            case content::kLayerVehicles:
                kind = "vehicles";
                break;
            case content::kLayerActors:
                kind = person ? "people" : "animals";
                break;
            case content::kLayerVegetation:
                kind = "trees";
                break;
            case content::kLayerMapIcons:
                kind = "map icons";
                break;
            case content::kLayerDefault:
                // The default layer has no kind of its own: parts of a building are told by their
                // ancestor's name, and of the rest a mesh less than 0.3 high counts as ground.
                kind = building ? "buildings" : mesh.bounds().size().y < 0.3f ? "ground" : "other";
                break;
            default:
                break;
        }
        if (detail) {
            // The model: the nearest tagged object up the chain, else the renderer's own.
            const engine::GameObject* model = r->gameObject();
            for (const engine::Transform* t = &r->transform(); t; t = t->parent())
                if (t->gameObject()->tag() != "Untagged") {
                    model = t->gameObject();
                    break;
                }
            kind += "/" + model->name() + "[" + model->tag() + "]";
        }
        auto& k = kinds[kind];
        k.first += static_cast<long long>(mesh.triangleCount());
        ++k.second;
    }
    std::string out = "   ";
    char part[96];
    for (const auto& [kind, n] : kinds) {
        // A name too long for the buffer is cut off. The kinds come out in alphabetical order
        // because they are the keys of a map.
        std::snprintf(part, sizeof part, " %s %lld (%d)", kind.c_str(), n.first, n.second);
        out += part;
    }
    return out + "\n";
}

// Brings a fresh game to the wanted frame, freezes it, records what the renderer hands to the
// backend, and times our drawing against the replay. After that it lets the game go on and times
// whole frames. Returning early leaves `measured` false.
ViewResult measure(const std::string& name, int level, bool idle, int frames) {
    ViewResult r{.name = name};
    if (const char* v = std::getenv("DS_ONLY"))
        if (name.find(v) == std::string::npos) return r;
    Game g = startGame(level, idle);
    auto& rs = *g.engine->system<engine::RenderSystem>();
    if (const char* v = std::getenv("DS_SHADOWS")) rs.settings().shadows = std::atoi(v) != 0;
    if (const char* v = std::getenv("DS_SHADOW_SIZE")) rs.settings().shadowMapSize = std::atoi(v);
    if (const char* v = std::getenv("DS_AA"))
        rs.settings().antiAliasing = std::atoi(v) ? engine::AntiAliasing::Fxaa : engine::AntiAliasing::None;
    if (const char* v = std::getenv("DS_SCALE")) rs.settings().renderScale = static_cast<float>(std::atof(v));
    // Drawing is off during the run-up, since only the game's state at the target frame matters
    // there.
    rs.setDrawingEnabled(false);
    // The run-up stops short by what is still stepped below: kStillFrames + 2 frames with drawing
    // on and 1 to see what moves. Together they add up to `frames`. If `frames` is smaller than
    // kStillFrames + 3, the view falls on that later frame instead.
    step(g, std::max(0, frames - engine::RenderSystem::kStillFrames - 3));
    std::string why;
    auto gl = engine::GlRenderBackend::create(&engine::Window::glProc, &why);
    if (!gl) {
        std::printf("%s: no GL backend: %s\n", name.c_str(), why.c_str());
        return r;
    }
    // The render system owns the recorder from the next line on. This pointer, and the reference
    // to its frames further down, are good only until setBackend(nullptr).
    auto* recorder = new RecordingBackend(std::move(gl));
    rs.setBackend(std::unique_ptr<engine::RenderBackend>(recorder));
    rs.setDrawingEnabled(true);
    step(g, engine::RenderSystem::kStillFrames + 2);  // still objects settle into their cells
    if (std::getenv("DS_NOMAP"))
        for (engine::Camera* c : engine::Camera::allCameras())
            if (c->orthographic) c->setEnabled(false);
    // What moves while the game goes on (what one more frame moved) is touched before every
    // frozen frame below, so that it stays out of the static cells as it would in play.
    std::unordered_map<const engine::MeshRenderer*, std::uint64_t> versions;
    // Notes the version of each transform, steps one frame and collects those whose version
    // changed. A renderer that first appeared in that frame has no earlier version and counts as
    // moving too.
    for (const engine::MeshRenderer* m : engine::MeshRenderer::all()) versions[m] = m->transform().version();
    step(g, 1);
    std::vector<engine::Transform*> moving;
    for (engine::MeshRenderer* m : engine::MeshRenderer::all())
        if (auto it = versions.find(m); it == versions.end() || it->second != m->transform().version())
            moving.push_back(&m->transform());
    // Writes each position back unchanged, so the object counts as moved while the picture stays
    // the same. The pointers belong to the frozen moment, so this must not be called once the game
    // goes on.
    const auto touch = [&moving] {
        for (engine::Transform* t : moving) t->setLocalPosition(t->localPosition());
    };
    // What came to rest in the last few frames before the freeze (a car at a light, a person
    // standing) joins its cell now, not during the timed runs: otherwise ours redraws the still
    // casters' map on the frames it settles and draws other batches than the recording.
    for (int i = 0; i < engine::RenderSystem::kStillFrames + 2; ++i) {
        touch();
        rs.drawFrame();
    }
    // The longest redraw interval among the active cameras, at least 1. It is the number of frames
    // after which the pattern of drawn and reused pictures repeats.
    for (const engine::Camera* c : engine::Camera::allCameras())
        if (c->isActiveAndEnabled()) r.cycle = std::max(r.cycle, c->redrawInterval);

    // Declared before the bare renderer, which refers to it up to and including its destructor.
    BareGl bgl;
    bgl.load();
    // The 3D picture, frozen: no UI in either. Recorded: one frame drawing every kept picture
    // afresh, then one cycle of the kept pictures' schedule.
    const engine::UiDrawList* ui = rs.uiDrawList();
    rs.setUiDrawList(nullptr);
    rs.redrawKeptPictures();
    recorder->recording = true;
    // One frame more than a cycle: index 0 draws every kept picture, 1 to cycle are the steady
    // frames. A cycle of 3 records 4 frames.
    for (int i = 0; i <= r.cycle; ++i) {
        touch();
        rs.drawFrame();
    }
    recorder->recording = false;
    // A reference, not a copy: recording must stay off from here on, or the frames the bare
    // program draws from would change under it.
    const std::vector<RecordedFrame>& rec = recorder->frames;
    if (std::getenv("DS_TOP")) {
        auto top = [](const char* what, const std::vector<engine::MeshBatch>& bs) {
            std::vector<std::pair<long long, const engine::MeshBatch*>> v;
            for (const auto& b : bs) v.push_back({(long long)b.mesh->triangleCount() * b.instanceCount, &b});
            std::sort(v.begin(), v.end(), [](auto& x, auto& y) { return x.first > y.first; });
            for (size_t i = 0; i < v.size() && i < 25; ++i)
                std::printf("  %s: %lld tris = %zu x %u%s r=%.1f\n", what, v[i].first,
                            v[i].second->mesh->triangleCount(), v[i].second->instanceCount,
                            v[i].second->worldSpace ? " cell" : "", v[i].second->mesh->boundingRadius());
        };
        // Counts single instanced draws in the first pass by bounding radius, rounded down to a
        // whole number. World-space cells are left out, as they are merged already.
        std::map<int, int> radii;
        for (const auto& b : rec[0].passes[0].batches)
            if (!b.worldSpace && b.instanceCount == 1) ++radii[static_cast<int>(b.mesh->boundingRadius())];
        for (auto& [r, n] : radii) std::printf("  radius %d: %d single draws\n", r, n);
        top("moving casters", rec[0].casters);
        top("main", rec[0].passes[0].batches);
        if (rec[0].passes.size() > 1) top("map", rec[0].passes[1].batches);
    }
    r.passes.push_back(describe(rec.front(), r.cycle));
    if (std::getenv("DS_PARTS")) {
        std::printf("%s: what a frame draws:\n%s", name.c_str(), r.passes.front().c_str());
        std::printf("  static cells drawn (all cameras): %d\n", rs.lastFrameStats().staticCells);
        for (const engine::Camera* c : engine::Camera::allCameras())
            if (c->isActiveAndEnabled())
                std::printf("  %s camera, triangles (renderers) by kind:\n%s",
                            c->orthographic ? "map" : "main",
                            breakdown(*c, std::atoi(std::getenv("DS_PARTS")) > 1).c_str());
        // Listing only: the UI list goes back and the backend is released while the context is
        // current. `measured` stays false, so this view adds nothing to the ratio.
        rs.setUiDrawList(ui);
        rs.setBackend(nullptr);
        return r;
    }
    BareRenderer bare(bgl, rec);
    if (!bare.setUp()) {
        std::printf("%s: the bare program's shaders did not link\n", name.c_str());
        return r;
    }
    // Untimed: it makes the kept cameras' targets and draws the pictures that the steady frames
    // copy from.
    bare.draw(0);  // what the kept pictures start from
    bgl.Finish();
    // Whole cycles only, so that the frame that redraws the corner map has its proper share in the
    // mean. With a cycle of 3 this is 3 cycles, or 9 frames; a cycle longer than 10 is run once.
    const int cycles = std::max(1, kFramesPerRun / r.cycle);
    std::vector<double> ours, theirs, oursCpu, bareCpu, oursFresh, bareFresh;
    // Each run times ours and the bare program in turn, steady frames and then fresh ones, so a
    // slow stretch of the machine tends to reach both sides.
    for (int run = 0; run < kRuns; ++run) {
        double ms = 0, cpu = 0;
        r.oursTriangles = 0;
        for (int i = 0; i < cycles * r.cycle; ++i) {
            touch();
            // Empties the GL queue before the clock starts. Touching the moving objects also stays
            // outside the timed part, because it is the benchmark's work and not the renderer's.
            bgl.Finish();
            const double t0 = wallMs(), c0 = cpuMs();
            rs.drawFrame();
            bgl.Finish();
            ms += wallMs() - t0;
            cpu += cpuMs() - c0;
            // Counted over the first cycle of a run only, to match the bare side. The sum starts
            // again with every run, so the last run's count is what is reported.
            if (i < r.cycle)
                r.oursTriangles += rs.lastFrameStats().triangles + rs.lastFrameStats().shadowTriangles;
        }
        ours.push_back(ms / (cycles * r.cycle));
        oursCpu.push_back(cpu / (cycles * r.cycle));
        bgl.Finish();
        double t0 = wallMs(), c0 = cpuMs();
        r.bareTriangles = 0;
        for (int c = 0; c < cycles; ++c)
            for (int i = 1; i <= r.cycle; ++i) {
                // Starts at frame 1, since frame 0 draws everything afresh and is timed separately
                // below. There is a finish after each frame, as on our side, so neither can
                // overlap one frame with the next.
                bare.draw(static_cast<size_t>(i));
                bgl.Finish();
                if (c == 0) r.bareTriangles += bare.triangles();
            }
        theirs.push_back((wallMs() - t0) / (cycles * r.cycle));
        bareCpu.push_back((cpuMs() - c0) / (cycles * r.cycle));
        ms = 0;
        for (int i = 0; i < kFramesPerRun / 2; ++i) {
            touch();
            // Asked for before the clock starts, so that only the redrawing itself is timed.
            rs.redrawKeptPictures();
            bgl.Finish();
            t0 = wallMs();
            rs.drawFrame();
            bgl.Finish();
            ms += wallMs() - t0;
        }
        oursFresh.push_back(ms / (kFramesPerRun / 2));
        t0 = wallMs();
        // The counterpart of the loop above: frame 0 replayed the same number of times, with a
        // finish after each.
        for (int i = 0; i < kFramesPerRun / 2; ++i) {
            bare.draw(0);
            bgl.Finish();
        }
        bareFresh.push_back((wallMs() - t0) / (kFramesPerRun / 2));
    }
    r.ours = median(ours);
    r.bare = median(theirs);
    r.oursCpu = median(oursCpu);
    r.bareCpu = median(bareCpu);
    r.oursFresh = median(oursFresh);
    r.bareFresh = median(bareFresh);
    r.measured = true;
    // From here on the game moves again and its UI is drawn. The recorded frames no longer match
    // the scene, so the bare program is not drawn after this.
    rs.setUiDrawList(ui);

    // Whole frames, the game going on (the autoplay driver keeps playing on the busy view).
    const auto wholeFrame = [&] {
        const double t0 = wallMs();
        if (!g.driver->finished()) g.driver->beforeFrame(*g.engine);
        g.engine->frame(1.0f / 60.0f);
        bgl.Finish();
        return wallMs() - t0;
    };
    if (const char* v = std::getenv("DS_PASSES")) {
        // Where a whole frame's time goes, call by call, each closed with a glFinish.
        rs.settings().renderScale = static_cast<float>(std::atof(v) > 0 ? std::atof(v) : 1.0);
        // Eight frames without timing, so that what the change of scale sets off is over before
        // the sums begin.
        for (int i = 0; i < 8; ++i) wholeFrame();
        recorder->timing = true;
        // Sums from earlier timing are dropped, because the figures printed below are divided by
        // kTimed.
        recorder->spent.clear();
        recorder->mainThread.clear();
        recorder->fragments.clear();
        recorder->uiQuads = recorder->uiRuns = recorder->uiArea = 0;
        constexpr int kTimed = 40;
        double total = 0;
        for (int i = 0; i < kTimed; ++i) total += wholeFrame();
        recorder->timing = false;
        std::printf("%s: a whole frame at scale %.2f, call by call (glFinish after each), mean of %d:\n",
                    name.c_str(), rs.settings().renderScale, kTimed);
        double drawn = 0;
        for (const auto& [what, ms] : recorder->spent) {
            std::printf("  %-40s %6.2f ms (main thread %5.2f before the finish), %5.2f M fragments\n",
                        what.c_str(), ms / kTimed, recorder->mainThread[what] / kTimed,
                        recorder->fragments[what] / kTimed * 1e-6);
            drawn += ms / kTimed;
        }
        // The sum of the separate calls next to the whole frame: the difference is what was spent
        // outside the backend, such as simulation and culling. The extra finishes keep work from
        // overlapping, so these frames can take longer than those timed below.
        std::printf("  %-40s %6.2f ms (whole frame %.2f ms)\n", "all drawing", drawn, total / kTimed);
        std::printf("  UI: %.0f quads in %.0f draws covering %.2f screens\n", recorder->uiQuads / kTimed,
                    recorder->uiRuns / kTimed, recorder->uiArea / kTimed);
    }
    // For each scale, the median of five runs of ten frames, turned into a rate: a median of 20 ms
    // gives 50 frames per second. The game keeps advancing, so the scales are timed on successive
    // stretches of play.
    for (int s = 0; s < 3; ++s) {
        rs.settings().renderScale = kScales[s];
        std::vector<double> runs;
        for (int run = 0; run < kRuns; ++run) {
            double ms = 0;
            for (int i = 0; i < kFramesPerRun; ++i) ms += wholeFrame();
            runs.push_back(ms / kFramesPerRun);
        }
        r.fps[s] = 1000.0 / median(runs);
    }
    // The adaptive render scale, as the window's loop runs it.
    engine::RenderScaleController scaler;
    // Each frame is drawn at the scale the controller chose from the frames before it, starting
    // with its initial one.
    rs.settings().renderScale = scaler.scale();
    for (int i = 0; i < 200; ++i) {
        const float before = scaler.scale();
        // The controller takes seconds, while wholeFrame() returns milliseconds.
        rs.settings().renderScale = scaler.update(static_cast<float>(wholeFrame() / 1000.0));
        if (scaler.scale() != before) r.settledAfter = i + 1;
    }
    double ms = 0;
    // After 200 frames to settle, 60 more give the frame rate. The controller stays on, so a late
    // change still counts and is numbered on from 200. 60 frames in 1500 ms make 40 frames per
    // second.
    for (int i = 0; i < 60; ++i) {
        const double t = wholeFrame();
        ms += t;
        const float before = scaler.scale();
        rs.settings().renderScale = scaler.update(static_cast<float>(t / 1000.0));
        if (scaler.scale() != before) r.settledAfter = 200 + i + 1;
    }
    r.settledScale = scaler.scale();
    r.settledFps = 1000.0 * 60.0 / ms;
    rs.settings().renderScale = 1.0f;
    rs.setBackend(nullptr);  // GL objects go while the context is current
    return r;
}

}  // namespace

int main() {
    // The last argument keeps a value already set in the environment. It has to come before the
    // window is opened, because the driver reads the variable when it starts.
    setenv("LP_NUM_THREADS", "2", 0);
    engine::setLogLevel(engine::LogLevel::Error);
    std::string why;
    gWindow = test_support::openOffscreenWindow(kWidth, kHeight, &why);
    if (!gWindow) {
        std::printf("draw ratio unavailable (no offscreen OpenGL 3.3: %s)\n", why.c_str());
        return 1;
    }
    std::printf("LP_NUM_THREADS=%s, %dx%d, shadows and FXAA on\n", std::getenv("LP_NUM_THREADS"), kWidth,
                kHeight);
    const char* only = std::getenv("DS_ONLY");
    // The same test as in measure(), made earlier because finding the frame to look at already
    // means playing a game, for level 19 up to a minute of it.
    const auto wanted = [only](const char* name) {
        return !only || std::string(name).find(only) != std::string::npos;
    };

    std::vector<ViewResult> views;
    if (wanted("level 3 start")) {
        int start = 0;
        {
            // This game only finds out how many frames to step. The block ends its life before
            // measure() starts another, so there are never two games sharing the static state.
            Game g = startGame(3, true);
            start = framesToStart(g, 1.0f);
        }
        views.push_back(measure("level 3 start", 3, true, start));
    }
    if (wanted("level 19 busiest")) {
        // DS_FRAME=N: the view of frame N instead (to compare two builds on one view).
        const char* at = std::getenv("DS_FRAME");
        // A given frame number skips the search through the first minute of play.
        const int frame = at ? std::atoi(at) : busiestFrame(19, 60.0f);
        if (std::getenv("DS_PARTS")) std::printf("level 19 busiest: frame %d\n", frame);
        views.push_back(measure("level 19 busiest", 19, false, frame));
    }

    std::printf(
        "A measured frame is the frozen view drawn again (no UI): the moving objects outside the static "
        "cells,\n"
        "the shadow map's still casters kept from an earlier frame (the view does not move) and copied, the "
        "moving\n"
        "casters drawn over them, and a kept camera (the corner map) drawn afresh once per cycle of its "
        "frames\n"
        "and copied from its kept picture in the others; the bare program replays the same frames. 'Every "
        "kept\n"
        "picture redrawn' is the frame after the shadow map moved a step while the corner map is due.\n");
    double a = 0, b = 0;
    int n = 0;
    for (const ViewResult& v : views) {
        if (!v.measured) continue;
        std::printf("%s: what a frame draws:\n%s", v.name.c_str(), v.passes.front().c_str());
        std::printf(
            "%s: steady frames (cycle of %d): ours %.2f ms, bare %.2f ms (ratio %.2f); triangles over the "
            "cycle ours %lld, bare %lld\n",
            v.name.c_str(), v.cycle, v.ours, v.bare, v.bare > 0 ? v.ours / v.bare : 0.0, v.oursTriangles,
            v.bareTriangles);
        std::printf("%s: every kept picture redrawn: ours %.2f ms, bare %.2f ms (ratio %.2f)\n",
                    v.name.c_str(), v.oursFresh, v.bareFresh,
                    v.bareFresh > 0 ? v.oursFresh / v.bareFresh : 0.0);
        std::printf("%s: CPU time of all threads per steady frame: ours %.2f ms, bare %.2f ms\n",
                    v.name.c_str(), v.oursCpu, v.bareCpu);
        std::printf(
            "%s: whole frames %.1f fps at render scale 1.0, %.1f at 0.85, %.1f at 0.7; the adaptive scale "
            "settles at %.2f (its last change at frame %d): %.1f fps\n",
            v.name.c_str(), v.fps[0], v.fps[1], v.fps[2], v.settledScale, v.settledAfter, v.settledFps);
        a += v.ours;
        b += v.bare;
        ++n;
    }
    // The views have released their GL objects by now, so the context can go.
    gWindow.reset();
    // Also guards the divisions below: without a measured view n would be 0.
    if (n == 0 || b <= 0) {
        std::printf("draw ratio unavailable (a view did not draw)\n");
        return 1;
    }
    // The ratio is taken between the means, so a heavier view weighs more. With ours 4 and 8 ms
    // against bare 2 and 8 ms it is 6 / 5 = 1.2, whereas the mean of the two ratios would be 1.5.
    a /= n;
    b /= n;
    std::printf("draw ratio %.2f (ours %.2f ms, bare %.2f ms)\n", a / b, a, b);
    return 0;
}
