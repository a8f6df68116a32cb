/*
 * Draws frames with OpenGL: camera passes go into an offscreen picture at the render scale, which
 * one full-screen pass then puts on the screen under the UI. The calls run beginFrame,
 * drawShadowMap if shadows are wanted, then beginPass, draws and endPass for a camera, then drawUi
 * and endFrame. All share Impl, which holds the GL function table, lazily linked programs, and
 * caches of meshes, textures and targets. Meshes leave their cache when the caller reports them
 * freed; textures and kept pictures leave after a long idle time. A current GL context is needed
 * throughout, the destructor included.
 */
#include "platform/render/GlRenderBackend.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2: OpenGL ES 3.0
#else
#include <GL/glcorearb.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Shaders.h"

namespace engine {
namespace {

// OpenGL ES has only the float form of glClearDepth.
#ifdef __EMSCRIPTEN__
#define DS_GL_CLEAR_DEPTH(X) X(PFNGLCLEARDEPTHFPROC, ClearDepthf)
#else
// Desktop GL takes a double where ES takes a float; setClearDepthFar hides the difference from the
// rest of the code.
#define DS_GL_CLEAR_DEPTH(X) X(PFNGLCLEARDEPTHPROC, ClearDepth)
#endif

// Every GL entry point the backend uses; loaded once per backend through the caller's loader.
#define DS_GL_FUNCS(X)                                           \
    X(PFNGLGETSTRINGPROC, GetString)                             \
    X(PFNGLGETERRORPROC, GetError)                               \
    X(PFNGLVIEWPORTPROC, Viewport)                               \
    X(PFNGLSCISSORPROC, Scissor)                                 \
    X(PFNGLENABLEPROC, Enable)                                   \
    X(PFNGLDISABLEPROC, Disable)                                 \
    X(PFNGLCLEARCOLORPROC, ClearColor)                           \
    DS_GL_CLEAR_DEPTH(X)                                         \
    X(PFNGLCLEARPROC, Clear)                                     \
    X(PFNGLFLUSHPROC, Flush)                                     \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                             \
    X(PFNGLDEPTHMASKPROC, DepthMask)                             \
    X(PFNGLCULLFACEPROC, CullFace)                               \
    X(PFNGLFRONTFACEPROC, FrontFace)                             \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)             \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                           \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                     \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                           \
    X(PFNGLBUFFERDATAPROC, BufferData)                           \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                     \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)           \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                 \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)         \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)         \
    X(PFNGLCREATESHADERPROC, CreateShader)                       \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                       \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)               \
    X(PFNGLDELETESHADERPROC, DeleteShader)                       \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                     \
    X(PFNGLATTACHSHADERPROC, AttachShader)                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                         \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                     \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)           \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)               \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                           \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                           \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                             \
    X(PFNGLUNIFORM2FVPROC, Uniform2fv)                           \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                             \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                       \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)     \
    X(PFNGLGENTEXTURESPROC, GenTextures)                         \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                   \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                         \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                           \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                     \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                     \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                     \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                         \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                           \
    X(PFNGLREADPIXELSPROC, ReadPixels)                           \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                           \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                             \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                     \
    X(PFNGLCOLORMASKPROC, ColorMask)                             \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                         \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)           \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                 \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)       \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)   \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)               \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)         \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)               \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)         \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

// The GL function table, generated from DS_GL_FUNCS. The list expands once into null pointers and
// once into their loading, so a new GL call needs one new row there and nothing here. load() stops
// at the first name the loader cannot supply and reports it through `missing`, which may be null.
struct Gl {
#define DS_GL_FIELD(type, name) type name = nullptr;
    DS_GL_FUNCS(DS_GL_FIELD)
#undef DS_GL_FIELD
    bool load(GlRenderBackend::ProcLoader loader, std::string* missing) {
#define DS_GL_LOAD(type, name)                         \
    name = reinterpret_cast<type>(loader("gl" #name)); \
    if (!name) {                                       \
        if (missing) *missing = "gl" #name;            \
        return false;                                  \
    }
        DS_GL_FUNCS(DS_GL_LOAD)
#undef DS_GL_LOAD
        return true;
    }
};

// The layout in which meshes are uploaded. Colours shrink to four bytes, and the normalised
// attribute set up in meshFor turns them back into 0..1 for the shader.
struct MeshVertex {
    float pos[3];
    float normal[3];
    std::uint8_t color[4];
};
// 12 + 12 + 4 bytes, without padding. A field added here also needs an attribute in meshFor.
static_assert(sizeof(MeshVertex) == 28);

// Positions are screen pixels; drawUi gives the shader the screen size to go with them.
struct UiVertex {
    float pos[2];
    float uv[2];
    std::uint8_t color[4];
};
static_assert(sizeof(UiVertex) == 20);

// Has a third coordinate, unlike UiVertex, because sprites are depth-tested against the scene.
struct SpriteGpuVertex {
    float pos[3];
    float uv[2];
    std::uint8_t color[4];
};
static_assert(sizeof(SpriteGpuVertex) == 24);

// Rounds to the nearest step and clamps first, so bright values cannot wrap round: 0.5 becomes
// 128, and 1.7 becomes 255.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void packColor(std::uint8_t out[4], const glm::vec4& c) {
    out[0] = toByte(c.r);
    out[1] = toByte(c.g);
    out[2] = toByte(c.b);
    out[3] = toByte(c.a);
}

// A vao of 0 means nothing is uploaded yet. `version` is the Mesh version the buffers hold;
// meshFor compares the two to notice a changed mesh.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint64_t version = 0;
};

// Width and height describe the storage allocated on the GPU, so textureFor can tell whether new
// pixels fit into it. `lastUsed` is a frame number, read by the sweep in beginFrame.
struct GpuTexture {
    GLuint tex = 0;
    int width = 0, height = 0;
    std::uint64_t version = 0;
    long long lastUsed = 0;
};

// A shader program, linked the first time it is used (or ahead of that, a few a frame, by
// linkPending): a start links only what its first frames draw.
struct Program {
    const char* vs = nullptr;
    const char* fs = nullptr;
    std::string defines;
    // Neither flag set means linking has not been tried. ready() then sets one of the two, and a
    // broken program is not tried again.
    bool linked = false, broken = false;
    GLuint id = 0;
    // Uniform locations, filled in by link(). A program without the uniform keeps -1, which GL
    // ignores when a value is set.
    GLint viewProj = -1, camPos = -1, camFwd = -1, toLight = -1, lightColor = -1, ambientSky = -1,
          ambientGround = -1, fog = -1, fogColor = -1, sunGlow = -1, shadowMatrix = -1, shadowBias = -1,
          shadowMap = -1, cutA = -1, cutB = -1, invViewProj = -1, skyZenith = -1, sunColor = -1, tex = -1,
          screen = -1, scene = -1, texel = -1, skyCorners = -1;
};

#ifdef __EMSCRIPTEN__
constexpr shaders::Dialect kDialect = shaders::Dialect::Es;
#else
constexpr shaders::Dialect kDialect = shaders::Dialect::Desktop;
#endif

constexpr long long kTextureIdleFrames = 600;  // unused this long: the texture is freed
// 4096 quads take 16,384 vertices and 24,576 indices. drawSprites and drawUi split longer runs,
// since the shared index buffer ends there.
constexpr size_t kQuadsPerUiBatch = 4096;

// An offscreen target: a colour texture (none for a depth map) and depth.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;  // depth: a renderbuffer, or the depth texture of a map
    int width = 0, height = 0;
};

// Depth clears to the far plane.
void setClearDepthFar(const Gl& gl) {
#ifdef __EMSCRIPTEN__
    gl.ClearDepthf(1.0f);
#else
    gl.ClearDepth(1.0);
#endif
}

// Acts on the program in use, so `p` must be current. The matrices go without a test because GL
// ignores location -1; the tests on the others only save calls.
void setUniforms(const Gl& gl, const Program& p, const shaders::PassUniforms& u) {
    gl.UniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(u.viewProj));
    gl.UniformMatrix4fv(p.invViewProj, 1, GL_FALSE, glm::value_ptr(u.invViewProj));
    gl.UniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(u.shadowMatrix));
    const std::pair<GLint, const glm::vec3*> vec3s[] = {
        {p.camPos, &u.camPos},
        {p.camFwd, &u.camFwd},
        {p.toLight, &u.toLight},
        {p.lightColor, &u.lightColor},
        {p.ambientSky, &u.ambientSky},
        {p.ambientGround, &u.ambientGround},
        {p.fog, &u.fog},
        {p.fogColor, &u.fogColor},
        {p.sunGlow, &u.sunGlow},
        {p.skyZenith, &u.skyZenith},
        {p.sunColor, &u.sunColor},
    };
    for (const auto& [loc, v] : vec3s)
        if (loc >= 0) gl.Uniform3fv(loc, 1, glm::value_ptr(*v));
    if (p.shadowBias >= 0) gl.Uniform2f(p.shadowBias, u.shadowBias.x, u.shadowBias.y);
    if (p.cutA >= 0) gl.Uniform4fv(p.cutA, 1, glm::value_ptr(u.cutA));
    if (p.cutB >= 0) gl.Uniform4fv(p.cutB, 1, glm::value_ptr(u.cutB));
}

}  // namespace

// Owns every GL object of the backend by name. The names are released in ~GlRenderBackend, not by
// a destructor here, so a new object needs a line there too.
struct GlRenderBackend::Impl {
    Gl gl;
    // Mesh programs by variant: [instanced][cutaway][shadows].
    Program meshProg[2][2][2], shadowProg[2], skyProg, spriteProg, uiProg, postProg[2];  // post: [fxaa]
    // Keyed by Mesh::id(). Entries leave when beginFrame is given their id, not by age.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    // Keyed as textureFor computes it. Entries leave by age, since nobody reports a texture as
    // gone.
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    GLuint instanceVbo = 0;
    // In bytes. It grows and never shrinks, so after the first busy frames the size settles.
    size_t instanceCapacity = 0;
    GLuint spriteVao = 0, spriteVbo = 0;
    size_t spriteCapacity = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint quadIbo = 0;  // 0,1,2, 0,2,3 per quad, for kQuadsPerUiBatch quads
    GLuint whiteTex = 0;
    GLuint emptyVao = 0;       // full-screen triangles make their corners from gl_VertexID
    Target scene;              // the 3D picture at the render scale
    Target shadowMap;          // the sun's depth map
    Target stillMap;           // the still casters' part of it, kept between frames
    Target noShadow;           // a 1 x 1 depth map that shadows nothing, for passes without shadows
    bool shadowValid = false;  // drawn this frame
    bool stillValid = false;   // stillMap holds a drawn map
    // Cameras' kept pictures (PassParams::keep), by keepId.
    struct KeptPicture {
        Target target;
        long long lastUsed = 0;
    };
    std::unordered_map<std::uint64_t, KeptPicture> kept;
    glm::ivec4 passRect{0};  // the pass's rectangle in the 3D picture's pixels
    // Counted up by beginFrame, so the first frame is 1. It is the clock for the idle sweep and
    // for the delayed linking in endFrame.
    long long frame = 0;
    // The screen's size in pixels, not the scene's. It is 0 until the first beginFrame, which
    // readPixels takes as nothing to read, and at least 1 afterwards.
    int width = 0, height = 0;
    FrameParams frameParams;
    bool presented = false;  // the 3D picture is on the screen (the post pass ran)
    PassParams pass;
    // The scratch vectors live here so that their memory is reused from one upload to the next.
    std::vector<MeshVertex> meshScratch;
    std::vector<UiVertex> uiScratch;
    std::vector<SpriteGpuVertex> spriteScratch;
    bool warnedBadTexture = false;

    // Compiles one shader stage. The caller owns the shader that comes back; on failure the object
    // is already deleted, the result is 0, and `error`, if given, holds the driver's log cut to
    // 2047 characters.
    GLuint compile(GLenum type, const char* src, std::string* error) {
        GLuint s = gl.CreateShader(type);
        gl.ShaderSource(s, 1, &src, nullptr);
        gl.CompileShader(s);
        GLint ok = 0;
        gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
            if (error) *error = strCat("shader compile failed: ", log);
            gl.DeleteShader(s);
            return 0;
        }
        return s;
    }

    // Every program the backend may use, with its source; none is linked yet.
    std::vector<Program*> programs() {
        std::vector<Program*> all;
        // The eight mesh variants come first, then the seven others, 15 in all. linkPending works
        // through them in this order, and the destructor uses the same list to delete them, so a
        // new program must be added here.
        for (auto& plane : meshProg)
            for (auto& row : plane)
                for (Program& p : row) all.push_back(&p);
        for (Program* p :
             {&shadowProg[0], &shadowProg[1], &skyProg, &spriteProg, &uiProg, &postProg[0], &postProg[1]})
            all.push_back(p);
        return all;
    }

    // Ties each program to its sources and defines without calling GL. Only the source pointers
    // are stored, so the text must stay valid until the program is linked, which may be many
    // frames later.
    void declarePrograms() {
        namespace sh = shaders;
        const auto declare = [](Program& p, const char* vs, const char* fs, std::string defines) {
            p.vs = vs;
            p.fs = fs;
            p.defines = std::move(defines);
        };
        // The indices must agree with the choice made in drawMeshes: meshProg[1][0][1] is
        // instanced, without cutaway, with shadows.
        for (int inst = 0; inst < 2; ++inst)
            for (int cut = 0; cut < 2; ++cut)
                for (int shadow = 0; shadow < 2; ++shadow)
                    declare(meshProg[inst][cut][shadow], sh::kMeshVs, sh::kMeshFs,
                            sh::meshDefines(
                                {.instanced = inst == 1, .cutaway = cut == 1, .shadows = shadow == 1}));
        // Index 1 is the instanced variant, as drawShadowMap expects.
        for (int inst = 0; inst < 2; ++inst)
            declare(shadowProg[inst], sh::kShadowVs, sh::kShadowFs,
                    sh::meshDefines({.instanced = inst == 1}));
        declare(skyProg, sh::kSkyVs, sh::kSkyFs, "");
        declare(spriteProg, sh::kSpriteVs, sh::kSpriteFs, "");
        declare(uiProg, sh::kUiVs, sh::kUiFs, "");
        declare(postProg[0], sh::kPostVs, sh::kPostFs, "");
        declare(postProg[1], sh::kPostVs, sh::kPostFs, "DS_FXAA");
    }

    // Links `p` if it is not yet; false when it does not link (said once in the log).
    bool ready(Program& p, std::string* error = nullptr) {
        // Both outcomes are remembered. A program that failed is not compiled again each frame,
        // and `error` is filled only by the call that made the attempt.
        if (p.linked) return true;
        if (p.broken) return false;
        std::string why;
        p.linked = link(p, &why);
        if (!p.linked) {
            p.broken = true;
            logError(strCat("render: ", why));
            if (error) *error = why;
        }
        return p.linked;
    }

    // Makes `p` the current program, linking it first if need be; false when it cannot be used.
    bool use(Program& p) {
        if (!ready(p)) return false;
        gl.UseProgram(p.id);
        return true;
    }

    // Links up to `count` programs not linked yet.
    void linkPending(int count) {
        for (Program* p : programs()) {
            if (count <= 0) return;
            // Programs already settled cost nothing from the budget, while a failed attempt
            // counts, so one call makes at most `count` attempts.
            if (p->linked || p->broken) continue;
            ready(*p);
            --count;
        }
    }

    // Builds both stages with the same defines, links them and looks up the uniforms. It does not
    // check whether `p` already has a program, so it is called through ready(), which does.
    bool link(Program& p, std::string* error) {
        const std::string vs = shaders::shaderSource(p.vs, kDialect, p.defines);
        const std::string fs = shaders::shaderSource(p.fs, kDialect, p.defines);
        GLuint v = compile(GL_VERTEX_SHADER, vs.c_str(), error);
        if (!v) return false;
        GLuint f = compile(GL_FRAGMENT_SHADER, fs.c_str(), error);
        if (!f) {
            gl.DeleteShader(v);
            return false;
        }
        p.id = gl.CreateProgram();
        gl.AttachShader(p.id, v);
        gl.AttachShader(p.id, f);
        gl.LinkProgram(p.id);
        // Deleting an attached shader only marks it. GL drops it together with the program, so the
        // two names need no further tracking.
        gl.DeleteShader(v);
        gl.DeleteShader(f);
        GLint ok = 0;
        gl.GetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl.GetProgramInfoLog(p.id, sizeof log, nullptr, log);
            if (error) *error = strCat("shader link failed: ", log);
            return false;
        }
        struct Name {
            GLint Program::*field;
            const char* name;
        };
        // One table serves all the programs; a name that a program lacks or does not use yields
        // -1. A new uniform needs a field in Program, a row here and a place that sets it.
        static const Name kNames[] = {
            {&Program::viewProj, "uViewProj"},
            {&Program::camPos, "uCamPos"},
            {&Program::camFwd, "uCamFwd"},
            {&Program::toLight, "uToLight"},
            {&Program::lightColor, "uLightColor"},
            {&Program::ambientSky, "uAmbientSky"},
            {&Program::ambientGround, "uAmbientGround"},
            {&Program::fog, "uFog"},
            {&Program::fogColor, "uFogColor"},
            {&Program::sunGlow, "uSunGlow"},
            {&Program::shadowMatrix, "uShadowMatrix"},
            {&Program::shadowBias, "uShadowBias"},
            {&Program::shadowMap, "uShadowMap"},
            {&Program::cutA, "uCutA"},
            {&Program::cutB, "uCutB"},
            {&Program::invViewProj, "uInvViewProj"},
            {&Program::skyZenith, "uSkyZenith"},
            {&Program::sunColor, "uSunColor"},
            {&Program::tex, "uTex"},
            {&Program::screen, "uScreen"},
            {&Program::scene, "uScene"},
            {&Program::texel, "uTexel"},
            {&Program::skyCorners, "uSkyCorners"},
        };
        for (const Name& n : kNames) p.*n.field = gl.GetUniformLocation(p.id, n.name);
        return true;
    }

    // `depth` names a renderbuffer when there is a colour texture and a texture when there is
    // none, so `color` has to keep its value until depth is gone and the reset comes last. A
    // target that was never made has zero names and passes through untouched.
    void freeTarget(Target& t) {
        if (t.fbo) gl.DeleteFramebuffers(1, &t.fbo);
        if (t.color) gl.DeleteTextures(1, &t.color);
        if (t.depth && t.color) gl.DeleteRenderbuffers(1, &t.depth);
        if (t.depth && !t.color) gl.DeleteTextures(1, &t.depth);
        t = Target{};
    }

    void freeMesh(GpuMesh& m) {
        gl.DeleteVertexArrays(1, &m.vao);
        gl.DeleteBuffers(1, &m.vbo);
        gl.DeleteBuffers(1, &m.ibo);
        m = GpuMesh{};
    }

    // The GPU copy of a mesh, uploaded when new or changed. `instanced` meshes read the instance
    // attributes 3..6 (pointed at the frame's instance buffer before each draw).
    GpuMesh& meshFor(const Mesh& mesh, bool instanced) {
        // A mesh not seen before gets an empty entry, whose zero vao leads to the set-up below.
        GpuMesh& g = meshes[mesh.id()];
        // The version alone would not do: an empty entry has version 0 and could match a mesh
        // whose version is also 0.
        if (g.version == mesh.version() && g.vao) return g;
        if (!g.vao) {
            gl.GenVertexArrays(1, &g.vao);
            gl.GenBuffers(1, &g.vbo);
            gl.GenBuffers(1, &g.ibo);
            // The vertex array object records the attribute layout, the buffer behind each
            // attribute and the index buffer. A later world-space draw therefore only has to bind
            // it.
            gl.BindVertexArray(g.vao);
            gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
            gl.EnableVertexAttribArray(0);
            gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                   reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
            gl.EnableVertexAttribArray(1);
            gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                   reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            gl.EnableVertexAttribArray(2);
            gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                                   reinterpret_cast<void*>(offsetof(MeshVertex, color)));
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            // A divisor of 1 moves these attributes on once per instance instead of once per
            // vertex. They get no pointer here, because the place to read from differs per batch;
            // drawBatches sets it. The choice is made once, when the vertex array is created.
            if (instanced)
                for (GLuint a = 3; a <= 6; ++a) {
                    gl.EnableVertexAttribArray(a);
                    gl.VertexAttribDivisor(a, 1);
                }
        } else {
            gl.BindVertexArray(g.vao);
        }
        // Missing normals become straight up and missing colours white. Arrays that are present
        // must have one entry per vertex, as they are read with the same index as the positions.
        meshScratch.resize(mesh.vertexCount());
        for (size_t i = 0; i < mesh.vertexCount(); ++i) {
            MeshVertex& v = meshScratch[i];
            const glm::vec3& p = mesh.positions[i];
            const glm::vec3 n = mesh.normals.empty() ? glm::vec3(0, 1, 0) : mesh.normals[i];
            v.pos[0] = p.x, v.pos[1] = p.y, v.pos[2] = p.z;
            v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
            packColor(v.color, mesh.colors.empty() ? glm::vec4(1.0f) : mesh.colors[i]);
        }
        // Both buffers are replaced whole, so a changed mesh may have more or fewer vertices and
        // indices than before. The index data reaches g.ibo because the vertex array bound above
        // carries that binding.
        gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshScratch.size() * sizeof(MeshVertex)),
                      meshScratch.data(), GL_STATIC_DRAW);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                      mesh.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<GLsizei>(mesh.indices.size());
        g.version = mesh.version();
        return g;
    }

    // Returns the GL name to bind, uploading the pixels first if the texture is new or its version
    // has changed. Null gives the white texture, so untextured quads can use the same shader. The
    // texture is left bound on some paths only, so callers bind the result themselves.
    GLuint textureFor(const UiTexture* t) {
        if (!t) return whiteTex;
        // Textures without an id are known by their address. The top bit keeps those keys apart
        // from ids below 2^63.
        const std::uint64_t key = t->id ? t->id : (reinterpret_cast<std::uintptr_t>(t) | (1ull << 63));
        GpuTexture& g = textures[key];
        // Stamped on every request, even when nothing is uploaded, or a texture in steady use
        // would be swept as idle.
        g.lastUsed = frame;
        if (g.tex && g.version == t->version) return g.tex;
        // GL reads width x height x 4 bytes whatever the array holds: 64 x 32 needs 8192. A
        // shorter array would be read past its end, so a mismatch is drawn white. Its version is
        // not recorded, and the next request checks it again.
        const bool sane =
            t->width > 0 && t->height > 0 &&
            t->rgba.size() == static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4;
        if (!sane) {
            if (!warnedBadTexture) {
                warnedBadTexture = true;
                logWarning(strCat("render: texture ", t->id, " has ", t->rgba.size(), " bytes for ", t->width,
                                  "x", t->height, "; drawn white"));
            }
            return whiteTex;
        }
        if (!g.tex) {
            gl.GenTextures(1, &g.tex);
            gl.BindTexture(GL_TEXTURE_2D, g.tex);
            // No mipmaps are uploaded, and GL's default minifying filter would need them; without
            // this the texture would count as incomplete.
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else {
            gl.BindTexture(GL_TEXTURE_2D, g.tex);
        }
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Pixels of unchanged size go into the existing storage; otherwise new storage is
        // allocated. A new entry is 0 x 0 and so takes the second way.
        if (g.width == t->width && g.height == t->height) {
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE,
                             t->rgba.data());
        } else {
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          t->rgba.data());
            g.width = t->width;
            g.height = t->height;
        }
        g.version = t->version;
        return g.tex;
    }

    void setPassUniforms(const Program& p) {
        // shadowValid is false until drawShadowMap has succeeded in this frame, so an old map is
        // not used by mistake. The width passed below is then 0.
        const bool on = pass.shadows && shadowValid;
        const shaders::PassUniforms u = shaders::passUniforms(pass, on ? shadowMap.width : 0);
        setUniforms(gl, p, u);
        // The shadow map sits on unit 1 because pictures, sprites and UI textures use unit 0. Unit
        // 0 is made active again since later texture binds act on the active unit. Without shadows
        // the sampler still gets a depth map that compares, as its type requires.
        if (p.shadowMap >= 0) {
            gl.ActiveTexture(GL_TEXTURE1);
            gl.BindTexture(GL_TEXTURE_2D, on ? shadowMap.depth : noShadow.depth);
            gl.ActiveTexture(GL_TEXTURE0);
            gl.Uniform1i(p.shadowMap, 1);
        }
    }

    // Makes `t` a colour texture of w x h with a depth renderbuffer; false when the driver
    // refuses the combination.
    bool ensureColorTarget(Target& t, int w, int h) {
        // With the right size already there, no GL call is made and the bindings stay as they
        // were; otherwise t.fbo ends up bound. Callers therefore bind the framebuffer they want
        // afterwards.
        if (t.fbo && t.width == w && t.height == h) return true;
        if (!t.fbo) {
            gl.GenFramebuffers(1, &t.fbo);
            gl.GenTextures(1, &t.color);
            gl.GenRenderbuffers(1, &t.depth);
        }
        // Resizing gives new storage to the same names, so the framebuffer stays usable by its
        // name but the old picture is lost.
        gl.BindTexture(GL_TEXTURE_2D, t.color);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The post pass may stretch this texture over a larger screen, hence the linear filter.
        // Clamping stops samples at the border from taking in the opposite edge.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        t.width = w;
        t.height = h;
        return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // Makes `t` a depth-only map of size x size that compares on lookup (sampler2DShadow).
    bool ensureDepthMap(Target& t, int size, bool clearToFar) {
        // Maps are square, so the width alone decides. As with colour targets, a rebuilt map is
        // left bound and its contents are lost.
        if (t.fbo && t.width == size) return true;
        if (!t.fbo) {
            gl.GenFramebuffers(1, &t.fbo);
            gl.GenTextures(1, &t.depth);
        }
        gl.BindTexture(GL_TEXTURE_2D, t.depth);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                      GL_UNSIGNED_SHORT, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A lookup returns the outcome of a comparison instead of a depth, and the linear filter
        // can blend the outcomes of neighbouring texels. A point no further than the stored depth
        // counts as lit, so a map cleared to 1.0 shadows nothing.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
        // There is no colour attachment to write to or read from, and some desktop drivers call
        // the framebuffer incomplete while a colour buffer is still selected.
        const GLenum none = GL_NONE;
        gl.DrawBuffers(1, &none);
        gl.ReadBuffer(GL_NONE);
        t.width = t.height = size;
        const bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Wanted for the 1 x 1 map, into which nothing is drawn later. The sun's maps are cleared
        // or overwritten in drawShadowMap.
        if (ok && clearToFar) {
            gl.Viewport(0, 0, size, size);
            gl.DepthMask(GL_TRUE);
            setClearDepthFar(gl);
            gl.Clear(GL_DEPTH_BUFFER_BIT);
        }
        return ok;
    }

    // Puts the 3D picture on the screen (once per frame, before the UI): one full-screen pass that
    // scales it up to the screen and, with FXAA, smooths its edges on the way.
    void present() {
        if (presented) return;
        // drawUi, endFrame and readPixels all come here, and the first of them does the work for
        // the frame. drawUi also sets the flag itself when a page hides the whole picture.
        presented = true;
        // The last camera pass leaves its own state behind, and each of these four could drop or
        // blend parts of the full-screen draw.
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.Disable(GL_BLEND);
        gl.Disable(GL_SCISSOR_TEST);
        gl.BindVertexArray(emptyVao);
        gl.ActiveTexture(GL_TEXTURE0);
        // The screen stays bound after this, which the UI drawing relies on.
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.Viewport(0, 0, width, height);
        postPass(postProg[frameParams.antiAliasing == AntiAliasing::Fxaa ? 1 : 0], scene);
        gl.BindVertexArray(0);
    }

    // Draws nothing if the program cannot be used. The texel size is one source pixel in texture
    // coordinates: 0.000625 across for a picture 1600 wide.
    void postPass(Program& p, const Target& source) {
        if (!use(p)) return;
        gl.BindTexture(GL_TEXTURE_2D, source.color);
        gl.Uniform1i(p.scene, 0);
        gl.Uniform2f(p.texel, 1.0f / static_cast<float>(source.width),
                     1.0f / static_cast<float>(source.height));
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
    }

    // Pixels of the screen to pixels of the 3D picture.
    glm::ivec4 toScene(const glm::ivec4& r) const {
        // Rounds the edges, not the width, so that neighbouring rectangles still meet without a
        // gap or overlap. At a scale of 0.75, 0..333 and 333..666 become 0..250 and 250..500.
        const float sx = static_cast<float>(scene.width) / static_cast<float>(std::max(1, width));
        const float sy = static_cast<float>(scene.height) / static_cast<float>(std::max(1, height));
        const int x0 = static_cast<int>(std::lround(static_cast<float>(r.x) * sx));
        const int y0 = static_cast<int>(std::lround(static_cast<float>(r.y) * sy));
        const int x1 = static_cast<int>(std::lround(static_cast<float>(r.x + r.z) * sx));
        const int y1 = static_cast<int>(std::lround(static_cast<float>(r.y + r.w) * sy));
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }

    // Draws mesh batches with `programFor(batch)`, pointing instanced meshes at `instances`.
    template <typename ProgramFor, typename Setup>
    void drawBatches(std::span<const MeshBatch> batches, std::span<const InstanceData> instances,
                     ProgramFor programFor, Setup setup) {
        // The whole instance array is uploaded once per call; each batch then picks its part
        // through firstInstance.
        if (!instances.empty()) {
            const size_t bytes = instances.size() * sizeof(InstanceData);
            gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            // At least doubles when it has to grow, so slowly rising counts do not cause a new
            // size each frame: with 1000 bytes and a need for 1200 it goes to 2000.
            if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
            // Asking for storage with a null pointer lets the driver hand out fresh memory instead
            // of waiting until the GPU has finished with the previous contents.
            gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                          GL_STREAM_DRAW);
            gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
        }
        Program* current = nullptr;
        for (const MeshBatch& b : batches) {
            // Batches with nothing to draw are dropped before a program is chosen, so they cause
            // no linking and no switch.
            if (!b.mesh || b.instanceCount == 0 || !b.mesh->valid()) continue;
            Program* want = programFor(b);
            // Uniform values stay with the program, so `setup` runs only on a change. Batches
            // ordered by variant keep these switches few.
            if (want != current) {
                current = want;
                if (!use(*current)) continue;
                setup(*current);
            }
            // If use() failed above, `current` still points at that program, and the following
            // batches of the same variant end up here instead of being drawn with the previous
            // one.
            if (current->broken) continue;
            GpuMesh& g = meshFor(*b.mesh, !b.worldSpace);
            gl.BindVertexArray(g.vao);
            // Drawn once, without instance attributes; for these meshes instanceCount matters only
            // in the test for empty batches above.
            if (b.worldSpace) {
                gl.DrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
                continue;
            }
            gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            // Moving the pointers to the batch's first instance does the job of a base-instance
            // draw, which ES 3.0 lacks. The four vec4s lie 16 bytes apart: c = 2 reads from base +
            // 32.
            const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(InstanceData);
            for (GLuint c = 0; c < 4; ++c)
                gl.VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                       reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
            gl.DrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                     static_cast<GLsizei>(b.instanceCount));
        }
        // With the vertex array unbound, a later index buffer bind cannot alter the last mesh's.
        gl.BindVertexArray(0);
    }

    void ensureQuadIndices() {
        if (quadIbo) return;
        // Quad q owns the vertices 4q to 4q + 3, so quad 2 gives 8, 9, 10, 8, 10, 11. Whoever
        // fills the vertex buffer must write the corners in order around the quad.
        std::vector<std::uint32_t> idx(kQuadsPerUiBatch * 6);
        for (std::uint32_t q = 0; q < kQuadsPerUiBatch; ++q) {
            const std::uint32_t b = q * 4;
            const std::uint32_t v[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(v, v + 6, idx.begin() + q * 6);
        }
        gl.GenBuffers(1, &quadIbo);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)),
                      idx.data(), GL_STATIC_DRAW);
    }
};

GlRenderBackend::GlRenderBackend() : impl_(std::make_unique<Impl>()) {}

// Returns a backend ready for beginFrame, or null with the reason in `error`, which may itself be
// null. The GL context must be current already, since programs are linked and buffers created
// right here.
std::unique_ptr<GlRenderBackend> GlRenderBackend::create(ProcLoader loader, std::string* error) {
    std::unique_ptr<GlRenderBackend> b(new GlRenderBackend());
    Impl& d = *b->impl_;
    std::string missing;
    if (!loader || !d.gl.load(loader, &missing)) {
        if (error) *error = strCat("OpenGL entry point missing: ", missing);
        return nullptr;
    }
    Gl& gl = d.gl;
    // The UI's program now (every frame draws it, and a driver that cannot link it cannot draw
    // the game); the others when first drawn, or a few a frame after the first frames.
    d.declarePrograms();
    if (!d.ready(d.uiProg, error)) return nullptr;
    gl.GenVertexArrays(1, &d.emptyVao);
    // Besides making the map for passes without shadows, this finds out early whether the driver
    // can render into a depth texture at all.
    if (!d.ensureDepthMap(d.noShadow, 1, true)) {
        if (error) *error = "OpenGL: no depth texture render target";
        return nullptr;
    }
    // Making the map left its framebuffer bound.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);

    gl.GenBuffers(1, &d.instanceVbo);
    // Has to come before the two vertex arrays below, because each of them records the name of
    // this index buffer.
    d.ensureQuadIndices();

    gl.GenVertexArrays(1, &d.spriteVao);
    gl.GenBuffers(1, &d.spriteVbo);
    // Bound first, because the attribute and index buffer settings that follow are stored in
    // whichever vertex array is current.
    gl.BindVertexArray(d.spriteVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, d.spriteVbo);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteGpuVertex),
                           reinterpret_cast<void*>(offsetof(SpriteGpuVertex, pos)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteGpuVertex),
                           reinterpret_cast<void*>(offsetof(SpriteGpuVertex, uv)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteGpuVertex),
                           reinterpret_cast<void*>(offsetof(SpriteGpuVertex, color)));
    // The vertex array remembers this binding, so drawSprites can draw indexed quads without
    // naming quadIbo.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.quadIbo);

    gl.GenVertexArrays(1, &d.uiVao);
    gl.GenBuffers(1, &d.uiVbo);
    gl.BindVertexArray(d.uiVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                           reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                           reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                           reinterpret_cast<void*>(offsetof(UiVertex, color)));
    // The sprites' index buffer serves the UI as well: both write four vertices per quad in the
    // same order.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.quadIbo);
    gl.BindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &d.whiteTex);
    gl.BindTexture(GL_TEXTURE_2D, d.whiteTex);
    // A single texel has no mipmaps, so the default minifying filter would make the texture
    // incomplete here as well.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    // GL holds on to an error until it is asked, so this one query covers all the set-up calls
    // above.
    if (const GLenum err = gl.GetError(); err != GL_NO_ERROR) {
        if (error) *error = strCat("OpenGL error ", static_cast<unsigned>(err), " while setting up");
        return nullptr;
    }
    // Comes last, so listening starts only for a backend that is complete. The destructor ends it
    // before anything is freed.
    meshlife::setListening(true);
    return b;
}

GlRenderBackend::~GlRenderBackend() {
    meshlife::setListening(false);
    Impl& d = *impl_;
    Gl& gl = d.gl;
    for (auto& [id, m] : d.meshes) d.freeMesh(m);
    for (auto& [id, t] : d.textures) gl.DeleteTextures(1, &t.tex);
    gl.DeleteTextures(1, &d.whiteTex);
    const GLuint buffers[] = {d.instanceVbo, d.spriteVbo, d.uiVbo, d.quadIbo};
    gl.DeleteBuffers(4, buffers);
    const GLuint vaos[] = {d.spriteVao, d.uiVao};
    gl.DeleteVertexArrays(2, vaos);
    // Tests the id and not `linked`, because a program whose link step failed still has a GL
    // object to delete.
    for (Program* p : d.programs())
        if (p->id) gl.DeleteProgram(p->id);
    gl.DeleteVertexArrays(1, &d.emptyVao);
    for (Target* t : {&d.scene, &d.shadowMap, &d.stillMap, &d.noShadow}) d.freeTarget(*t);
    for (auto& [id, k] : d.kept) d.freeTarget(k.target);
}

std::string GlRenderBackend::rendererName() const {
    // GL returns null when it cannot answer, and then a question mark is printed.
    const auto* r = reinterpret_cast<const char*>(impl_->gl.GetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(impl_->gl.GetString(GL_VERSION));
    return strCat(r ? r : "?", " / ", v ? v : "?");
}

void GlRenderBackend::beginFrame(const FrameParams& frame, std::span<const std::uint64_t> freedMeshes) {
    Impl& d = *impl_;
    Gl& gl = d.gl;
    ++d.frame;
    // A window of size 0 still gives a 1 x 1 frame, which avoids empty targets and divisions by
    // zero.
    d.width = std::max(1, frame.width);
    d.height = std::max(1, frame.height);
    d.frameParams = frame;
    d.presented = false;
    // Shadows have to be drawn anew each frame; without a drawShadowMap call the passes use the
    // programs without shadows. stillValid is left alone, since that map is meant to outlast the
    // frame.
    d.shadowValid = false;
    // The list may name meshes that were never drawn here and so have no entry. Freeing comes
    // before any drawing of the new frame.
    for (std::uint64_t id : freedMeshes) {
        auto it = d.meshes.find(id);
        if (it == d.meshes.end()) continue;
        d.freeMesh(it->second);
        d.meshes.erase(it);
    }
    // The sweep runs every 60th frame, so idle entries go a little later than the limit: one last
    // used in frame 100 is still there at 660, 560 frames on, and goes at 720.
    if (d.frame % 60 == 0) {
        for (auto it = d.kept.begin(); it != d.kept.end();) {
            if (d.frame - it->second.lastUsed > kTextureIdleFrames) {
                d.freeTarget(it->second.target);
                it = d.kept.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = d.textures.begin(); it != d.textures.end();) {
            if (d.frame - it->second.lastUsed > kTextureIdleFrames) {
                gl.DeleteTextures(1, &it->second.tex);
                it = d.textures.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The scene is drawn at half to full size: 1920 x 1080 at 0.75 gives 1440 x 810, and a scale
    // of 0.2 counts as 0.5. The UI is not affected, as it is drawn on the screen itself.
    const float scale = std::clamp(frame.renderScale, 0.5f, 1.0f);
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(d.width) * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(d.height) * scale)));
    if (!d.ensureColorTarget(d.scene, sw, sh) && !d.warnedBadTexture) {
        d.warnedBadTexture = true;
        logWarning("render: the 3D picture's offscreen target is incomplete");
    }
    // Needed whether or not the target was rebuilt, because the previous frame ended with the
    // screen bound.
    gl.BindFramebuffer(GL_FRAMEBUFFER, d.scene.fbo);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_SCISSOR_TEST);
}

void GlRenderBackend::drawShadowMap(const ShadowPass& shadow, std::span<const MeshBatch> stillCasters,
                                    std::span<const MeshBatch> casters,
                                    std::span<const InstanceData> instances) {
    Impl& d = *impl_;
    Gl& gl = d.gl;
    // Keeps the map between 256 and 4096 a side, whatever the settings ask for.
    const int size = std::clamp(shadow.size, 256, 4096);
    // Must be tested before ensureDepthMap, which gives the map its new size and so loses what was
    // drawn in it.
    if (d.stillMap.width != size) d.stillValid = false;
    // On failure shadowValid stays false and the frame goes on without shadows. The scene is bound
    // again because the attempt may have left a map's framebuffer bound.
    if (!d.ensureDepthMap(d.shadowMap, size, false) || !d.ensureDepthMap(d.stillMap, size, false)) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, d.scene.fbo);
        return;
    }
    gl.Disable(GL_SCISSOR_TEST);
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.Disable(GL_BLEND);
    // Both faces go into the map (thin props, open shapes); a slope-scaled offset keeps lit faces
    // from shadowing themselves.
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(1.5f, 2.0f);
    const auto program = [&](const MeshBatch& b) { return &d.shadowProg[b.worldSpace ? 0 : 1]; };
    // The shadow programs get just the sun's matrix; the camera's uniforms play no part here.
    const auto setup = [&](const Program& p) {
        gl.UniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(shadow.viewProj));
    };
    gl.Viewport(0, 0, size, size);
    // The still casters are drawn only when asked for or when the kept map is missing or was
    // resized, so most of the shadow work can be saved in frames where only the `casters` change.
    if (shadow.redrawStill || !d.stillValid) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, d.stillMap.fbo);
        setClearDepthFar(gl);
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        d.drawBatches(stillCasters, instances, program, setup);
        d.stillValid = true;
    }
    // The frame's map: the kept one, and the moving casters over it.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, d.stillMap.fbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, d.shadowMap.fbo);
    // Copying depth needs the nearest filter and matching formats. Both maps come from
    // ensureDepthMap with the same size, so this is a plain copy, and it also spares clearing the
    // frame's map.
    gl.BlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, d.shadowMap.fbo);
    d.drawBatches(casters, instances, program, setup);
    // Turned off again, or the offset would push the meshes of the coming passes back too.
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    d.shadowValid = true;
    // The passes expect the scene to be the current target.
    gl.BindFramebuffer(GL_FRAMEBUFFER, d.scene.fbo);
}

void GlRenderBackend::beginPass(const PassParams& pass) {
    Impl& d = *impl_;
    Gl& gl = d.gl;
    d.pass = pass;
    // The viewport arrives in screen pixels, while the passes draw at the render scale. endPass
    // uses the same rectangle to place a kept picture.
    d.passRect = d.toScene(pass.viewport);
    const glm::ivec4 vp = d.passRect;
    if (pass.keep == PassParams::Keep::Reuse) return;  // endPass shows the kept picture
    gl.Enable(GL_SCISSOR_TEST);
    if (pass.keep == PassParams::Keep::Redraw) {
        // Drawn into the camera's own picture, which is opaque: cleared whatever the camera says.
        Impl::KeptPicture& k = d.kept[pass.keepId];
        k.lastUsed = d.frame;
        // A texture of size zero cannot be drawn into, so an empty rectangle still gets one pixel.
        // When the pass changes size, the picture is allocated anew.
        d.ensureColorTarget(k.target, std::max(1, vp.z), std::max(1, vp.w));
        gl.BindFramebuffer(GL_FRAMEBUFFER, k.target.fbo);
        // Starts at 0, 0 because the target holds this pass alone; endPass moves the picture to
        // its place in the scene.
        gl.Viewport(0, 0, vp.z, vp.w);
        // The picture is the pass's size: the whole target is cleared, without a scissor box (a
        // software rasteriser clears a whole target by marking its tiles, a boxed one by drawing).
        gl.Disable(GL_SCISSOR_TEST);
        gl.DepthMask(GL_TRUE);
        const glm::vec4 c =
            pass.sky ? pass.settings.fogColor : pass.clearColor;  // the horizon's, under a sky
        gl.ClearColor(c.r, c.g, c.b, 1.0f);
        setClearDepthFar(gl);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.Disable(GL_SCISSOR_TEST);
        return;
    }
    gl.Viewport(vp.x, vp.y, vp.z, vp.w);
    // The picture and depth of the earlier cameras remain, and this pass draws straight over them.
    if (pass.clear == CameraClear::Nothing) {
        gl.Disable(GL_SCISSOR_TEST);
        return;
    }
    // Clearing obeys the scissor box, not the viewport: limit it to the camera's rectangle, unless
    // that is the whole picture (a software rasteriser clears a whole target by marking its tiles,
    // a boxed part by drawing over it).
    if (vp.x <= 0 && vp.y <= 0 && vp.x + vp.z >= d.scene.width && vp.y + vp.w >= d.scene.height)
        gl.Disable(GL_SCISSOR_TEST);
    else
        gl.Scissor(vp.x, vp.y, vp.z, vp.w);
    // A depth clear obeys the depth mask, so writing must be on first.
    gl.DepthMask(GL_TRUE);
    // Depth is cleared in every case that gets this far; the colour joins in for a sky or a solid
    // background.
    GLbitfield bits = GL_DEPTH_BUFFER_BIT;
    if (pass.sky) {
        // The sky, drawn last at the far plane, covers what nothing else did above a line low
        // under the horizon (shaders::skyPolygon); below it the horizon's colour shows.
        const glm::vec4 horizon = pass.settings.fogColor;
        // A pass with a sky clears the colour even when the camera asks for depth only, because
        // the sky polygon does not reach the whole rectangle.
        gl.ClearColor(horizon.r, horizon.g, horizon.b, 1.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    } else if (pass.clear == CameraClear::SolidColor) {
        gl.ClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    setClearDepthFar(gl);
    gl.Clear(bits);
    gl.Disable(GL_SCISSOR_TEST);
}

void GlRenderBackend::endPass() {
    Impl& d = *impl_;
    Gl& gl = d.gl;
    // A pass drawn directly into the scene needs no copy.
    if (d.pass.keep == PassParams::Keep::No) return;
    auto it = d.kept.find(d.pass.keepId);
    const glm::ivec4 vp = d.passRect;
    // If no kept picture exists under this id, nothing is copied and the scene stays as it was in
    // that rectangle.
    if (it != d.kept.end() && it->second.target.fbo) {
        const Target& t = it->second.target;
        // Showing a picture counts as use, so one that is reused for a long time is not swept.
        it->second.lastUsed = d.frame;
        // Blits obey the scissor box.
        gl.Disable(GL_SCISSOR_TEST);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, d.scene.fbo);
        // Copies pixel for pixel, without scaling, so the part common to both sizes is taken.
        const int w = std::min(t.width, vp.z), h = std::min(t.height, vp.w);
        gl.BlitFramebuffer(0, 0, w, h, vp.x, vp.y, vp.x + w, vp.y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, d.scene.fbo);
    // Marks the pass as finished; a second endPass then does nothing.
    d.pass.keep = PassParams::Keep::No;
}

void GlRenderBackend::drawMeshes(std::span<const MeshBatch> batches,
                                 std::span<const InstanceData> instances) {
    Impl& d = *impl_;
    Gl& gl = d.gl;
    if (batches.empty()) return;
    // Each draw method sets all the state it depends on, since sprites, sky and shadow map leave
    // theirs behind.
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    // Meshes wind anticlockwise about their outward normal in world space; the z flip into GL's
    // eye space mirrors the picture, so front faces reach the window clockwise.
    gl.FrontFace(GL_CW);
    d.drawBatches(
        batches, instances,
        [&](const MeshBatch& b) {
            // Picks the variant: instanced unless the mesh is in world space, cut away if the
            // batch says so, shadowed only if the pass wants shadows, the map was drawn this frame
            // and the batch does not opt out.
            return &d.meshProg[b.worldSpace ? 0 : 1][b.cutaway ? 1 : 0]
                              [d.pass.shadows && d.shadowValid && !b.unshadowed ? 1 : 0];
        },
        [&](const Program& p) { d.setPassUniforms(p); });
}

void GlRenderBackend::drawSky() {
    Impl& d = *impl_;
    Gl& gl = d.gl;
    gl.Enable(GL_DEPTH_TEST);
    // The sky lies at the far plane, where the cleared depth is 1.0 as well, so it needs "less or
    // equal" to appear where nothing was drawn. It writes no depth.
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_CULL_FACE);
    Program& p = d.skyProg;
    glm::vec2 corners[5];
    const int n =
        shaders::skyPolygon(shaders::passUniforms(d.pass, 0), d.pass.clear == CameraClear::Nothing, corners);
    // With no corners there is no sky to draw. Depth writing is switched on again on this way out
    // too, because clears and meshes depend on it.
    if (n == 0 || !d.use(p)) {
        gl.DepthMask(GL_TRUE);
        return;
    }
    d.setPassUniforms(p);
    gl.Uniform2fv(p.skyCorners, n, glm::value_ptr(corners[0]));
    // The corners come from a uniform, not from attributes, but a core profile still wants some
    // vertex array bound for a draw.
    gl.BindVertexArray(d.emptyVao);
    gl.DrawArrays(GL_TRIANGLE_FAN, 0, n);
    gl.BindVertexArray(0);
    gl.DepthMask(GL_TRUE);
}

void GlRenderBackend::drawSprites(std::span<const SpriteBatch> batches,
                                  std::span<const SpriteVertex> vertices) {
    Impl& d = *impl_;
    Gl& gl = d.gl;
    if (batches.empty() || vertices.empty()) return;
    gl.Enable(GL_DEPTH_TEST);
    // Sprites are hidden by what stands in front of them but write no depth themselves, so
    // overlapping ones blend in the order of the batches instead of cutting each other out. The
    // order is the caller's concern.
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    // Colour blends by alpha, while the alpha channel uses a factor of one, so an opaque picture
    // stays opaque: 0.5 + 1 x 0.5 = 1.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!d.use(d.spriteProg)) return;
    d.setPassUniforms(d.spriteProg);
    gl.Uniform1i(d.spriteProg.tex, 0);
    gl.ActiveTexture(GL_TEXTURE0);

    // All vertices are converted and uploaded in one go; the batches below only select ranges of
    // them.
    d.spriteScratch.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const SpriteVertex& s = vertices[i];
        SpriteGpuVertex& v = d.spriteScratch[i];
        v.pos[0] = s.position.x, v.pos[1] = s.position.y, v.pos[2] = s.position.z;
        v.uv[0] = s.uv.x, v.uv[1] = s.uv.y;
        packColor(v.color, s.color);
    }
    gl.BindVertexArray(d.spriteVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, d.spriteVbo);
    const size_t bytes = d.spriteScratch.size() * sizeof(SpriteGpuVertex);
    // Grows by at least doubling and asks for fresh storage each time, as drawBatches does for its
    // instances.
    if (bytes > d.spriteCapacity) d.spriteCapacity = std::max(bytes, d.spriteCapacity * 2);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.spriteCapacity), nullptr, GL_STREAM_DRAW);
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), d.spriteScratch.data());

    for (const SpriteBatch& b : batches) {
        gl.BindTexture(GL_TEXTURE_2D, d.textureFor(b.texture));
        gl.BindVertexArray(d.spriteVao);
        // The shared quad index list covers kQuadsPerUiBatch quads; longer runs go in pieces,
        // each re-basing the vertex pointers.
        for (std::uint32_t done = 0; done < b.quadCount;) {
            const std::uint32_t n = std::min<std::uint32_t>(b.quadCount - done, kQuadsPerUiBatch);
            // Four vertices of 24 bytes make 96 bytes a quad. A run of 5000 quads starting at quad
            // 0 goes as 4096 and 904, the second piece reading from byte 393,216.
            const size_t base = static_cast<size_t>(b.firstQuad + done) * 4 * sizeof(SpriteGpuVertex);
            gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteGpuVertex),
                                   reinterpret_cast<void*>(base + offsetof(SpriteGpuVertex, pos)));
            gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteGpuVertex),
                                   reinterpret_cast<void*>(base + offsetof(SpriteGpuVertex, uv)));
            gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteGpuVertex),
                                   reinterpret_cast<void*>(base + offsetof(SpriteGpuVertex, color)));
            gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_INT, nullptr);
            done += n;
        }
    }
    gl.BindVertexArray(0);
    // Restores depth writing for whatever is drawn or cleared next.
    gl.DepthMask(GL_TRUE);
}

namespace {

// The last quad that hides everything under it: a flat, opaque colour over the whole screen (a
// page's backdrop). Null when there is none.
const UiQuad* lastScreenCover(const std::vector<UiQuad>& quads, int width, int height) {
    // Searched from the end, because later quads lie on top: the last cover found hides the most.
    for (auto it = quads.rbegin(); it != quads.rend(); ++it) {
        const UiQuad& q = *it;
        // A clip rectangle without area means no clipping, as in drawUi; one that contains the
        // whole screen has no effect either.
        const bool unclipped =
            !(q.clip.z > q.clip.x && q.clip.w > q.clip.y) ||
            (q.clip.x <= 0.0f && q.clip.y <= 0.0f && q.clip.z >= static_cast<float>(width) &&
             q.clip.w >= static_cast<float>(height));
        // A textured quad never counts, as its pixels might be transparent even when its colour is
        // opaque.
        if (!q.texture && q.color.a >= 1.0f && unclipped && q.min.x <= 0.0f && q.min.y <= 0.0f &&
            q.max.x >= static_cast<float>(width) && q.max.y >= static_cast<float>(height))
            return &q;
    }
    return nullptr;
}

}  // namespace

void GlRenderBackend::drawUi(const UiDrawList& list, int width, int height) {
    Impl& d = *impl_;
    Gl& gl = d.gl;
    // Under a page that covers the whole screen nothing shows: the 3D picture is not put on the
    // screen and the quads under it are not drawn; the screen is cleared to the page's colour.
    const UiQuad* cover = d.presented ? nullptr : lastScreenCover(list.quads, width, height);
    if (cover) {
        // Makes the call to present() below do nothing, which saves the full-screen pass. The
        // search for a cover is made only while the picture is not on the screen yet, so a second
        // list in the same frame is simply drawn over the first.
        d.presented = true;
        std::uint8_t c[4];
        packColor(c, cover->color);  // the bytes the quad itself would have written
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.Disable(GL_SCISSOR_TEST);
        gl.ClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    // Comes before the test for an empty list, so the 3D picture reaches the screen without any UI
    // as well.
    d.present();
    if (list.quads.empty()) return;
    // The UI is laid out in the caller's screen size. After a cover, present() has set no
    // viewport, so the scene's would still be in force.
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!d.use(d.uiProg)) return;
    gl.Uniform2f(d.uiProg.screen, static_cast<float>(width), static_cast<float>(height));
    gl.Uniform1i(d.uiProg.tex, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(d.uiVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, d.uiVbo);

    // Runs of quads that share a texture and a clip rectangle go in one draw.
    const auto& quads = list.quads;
    // Starts just behind the cover, whose colour the clear has already put on the screen. The
    // subtraction works because `cover` points into this same vector.
    size_t i = cover ? static_cast<size_t>(cover - quads.data()) + 1 : 0;
    while (i < quads.size()) {
        const UiTexture* tex = quads[i].texture;
        const glm::vec4 clip = quads[i].clip;
        size_t j = i;
        d.uiScratch.clear();
        // Only neighbouring quads are joined, never reordered, since later ones must be drawn over
        // earlier ones. The limit is the length of the shared index list.
        while (j < quads.size() && quads[j].texture == tex && quads[j].clip == clip &&
               j - i < kQuadsPerUiBatch) {
            const UiQuad& q = quads[j];
            UiVertex v[4];
            // The corners run around the quad from `min`, matching the index pattern 0, 1, 2, 0,
            // 2, 3; the texture coordinates follow in the same order.
            const glm::vec2 p[4] = {q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}};
            const glm::vec2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
            for (int k = 0; k < 4; ++k) {
                v[k].pos[0] = p[k].x, v[k].pos[1] = p[k].y;
                v[k].uv[0] = uv[k].x, v[k].uv[1] = uv[k].y;
                packColor(v[k].color, q.color);
                d.uiScratch.push_back(v[k]);
            }
            ++j;
        }
        // Also the way to say "no clip": a rectangle without area leaves the quads whole instead
        // of hiding them.
        const bool clipped = clip.z > clip.x && clip.w > clip.y;
        if (clipped) {
            gl.Enable(GL_SCISSOR_TEST);
            // Rounds outwards so that a partly covered pixel is kept: 10.4 to 20.2 becomes 10 to
            // 21, a width of 11. The values go to GL as they are, so they count from the
            // bottom-left corner.
            const int x0 = static_cast<int>(std::floor(clip.x)), y0 = static_cast<int>(std::floor(clip.y));
            const int x1 = static_cast<int>(std::ceil(clip.z)), y1 = static_cast<int>(std::ceil(clip.w));
            gl.Scissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            gl.Disable(GL_SCISSOR_TEST);
        }
        gl.BindTexture(GL_TEXTURE_2D, d.textureFor(tex));
        // Each run replaces the buffer's contents. GL makes sure that earlier draws still waiting
        // in the queue see the data they were issued with.
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.uiScratch.size() * sizeof(UiVertex)),
                      d.uiScratch.data(), GL_STREAM_DRAW);
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>((j - i) * 6), GL_UNSIGNED_INT, nullptr);
        i = j;
    }
    // The last run may have been clipped, and the box would also limit later clears and blits.
    gl.Disable(GL_SCISSOR_TEST);
    gl.BindVertexArray(0);
}

void GlRenderBackend::endFrame() {
    // Covers frames in which drawUi was not called; otherwise the picture is up already and
    // nothing happens.
    impl_->present();
    // A swap flushes a window's frame, but not a surface without one (SDL's offscreen driver): the
    // driver would keep every frame's commands, and the buffers they use, queued for ever.
    impl_->gl.Flush();
    // While the driver draws the frame: one of the programs not drawn yet, from the third frame
    // on (the first two, in which a start page slides in far enough to be pressed, go without).
    if (impl_->frame >= 3) impl_->linkPending(1);
}

bool GlRenderBackend::linkAll(std::string* error) {
    // Links everything at once instead of one program a frame, and stops at the first that fails,
    // leaving the rest for later.
    for (Program* p : impl_->programs())
        if (!impl_->ready(*p, error)) return false;
    return true;
}

bool GlRenderBackend::readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) {
    Impl& d = *impl_;
    // Before the first beginFrame there is no size and nothing to read.
    if (d.width <= 0 || d.height <= 0) return false;
    width = d.width;
    height = d.height;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // Makes sure the frame's picture is on the screen even if no UI was drawn. Pixels are read
    // from the back buffer, whose contents are undefined after a swap, so read before swapping.
    d.present();
    d.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    d.gl.ReadBuffer(GL_BACK);
    d.gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL delivers the bottom row first, so `rgba` starts at the lower left corner of the picture.
    d.gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The window's alpha channel may be missing or hold blending leftovers, so every pixel is made
    // opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return d.gl.GetError() == GL_NO_ERROR;
}

}  // namespace engine
