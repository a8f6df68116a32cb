#include "platform/render/GlRenderBackend.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2: OpenGL ES 3.0
#else
#include <GL/glcorearb.h>
#endif
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {
namespace {

// OpenGL ES has only the float form of glClearDepth.
#ifdef __EMSCRIPTEN__
#define DS_GL_CLEAR_DEPTH(X) X(PFNGLCLEARDEPTHFPROC, ClearDepthf)
#else
#define DS_GL_CLEAR_DEPTH(X) X(PFNGLCLEARDEPTHPROC, ClearDepth)
#endif

// Every GL entry point the backend uses; loaded once per backend through the caller's loader.
#define DS_GL_FUNCS(X)                                                                                    \
    X(PFNGLGETSTRINGPROC, GetString)                                                                      \
    X(PFNGLGETERRORPROC, GetError)                                                                        \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                        \
    X(PFNGLSCISSORPROC, Scissor)                                                                          \
    X(PFNGLENABLEPROC, Enable)                                                                            \
    X(PFNGLDISABLEPROC, Disable)                                                                          \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                    \
    DS_GL_CLEAR_DEPTH(X)                                                                                  \
    X(PFNGLCLEARPROC, Clear)                                                                              \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                      \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                      \
    X(PFNGLCULLFACEPROC, CullFace)                                                                        \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                      \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                      \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                    \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                              \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                    \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                    \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                              \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                          \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                    \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                          \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                          \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                  \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                                  \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                              \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                  \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                        \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                              \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                  \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                      \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                              \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                    \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                    \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                        \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                                                    \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                                                    \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                      \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                      \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                                \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                                              \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                  \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                            \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                  \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                    \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                                              \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                              \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                              \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                  \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                                                    \
    X(PFNGLREADPIXELSPROC, ReadPixels)

struct Gl {
#define DS_GL_FIELD(type, name) type name = nullptr;
    DS_GL_FUNCS(DS_GL_FIELD)
#undef DS_GL_FIELD
    bool load(GlRenderBackend::ProcLoader loader, std::string* missing) {
#define DS_GL_LOAD(type, name)                                                 \
    name = reinterpret_cast<type>(loader("gl" #name));                         \
    if (!name) {                                                               \
        if (missing) *missing = "gl" #name;                                    \
        return false;                                                          \
    }
        DS_GL_FUNCS(DS_GL_LOAD)
#undef DS_GL_LOAD
        return true;
    }
};

// ---- shaders ----------------------------------------------------------------------------------
// Written once, in GLSL 330 core with a "#version 330 core" first line. The browser build (WebGL 2)
// compiles them as GLSL ES 3.00: the first line is swapped for the ES version line and default
// precisions; the rest of the language is the same for what these shaders use.
std::string forThisGl(const char* source) {
#ifdef __EMSCRIPTEN__
    std::string_view s(source);
    constexpr std::string_view kDesktopLine = "#version 330 core\n";
    if (s.substr(0, kDesktopLine.size()) == kDesktopLine) s.remove_prefix(kDesktopLine.size());
    return strCat("#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n",
                  s);
#else
    return source;
#endif
}

// Lighting and fog are per vertex: the props are low-poly and llvmpipe pays for every fragment
// instruction at 1280 x 800.

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iTint;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uCamFwd;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFog; // start, 1 / (end - start), on (0 or 1)
uniform vec3 uFogColor;
out vec3 vColor;
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 wp = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    gl_Position = uViewProj * vec4(wp, 1.0);
    vec3 n = normalize(vec3(dot(iRow0.xyz, aNormal), dot(iRow1.xyz, aNormal), dot(iRow2.xyz, aNormal)));
    vec3 lit = aColor.rgb * iTint.rgb * (uAmbient + uLightColor * max(dot(n, uToLight), 0.0));
    float fog = uFog.z * clamp((dot(wp - uCamPos, uCamFwd) - uFog.x) * uFog.y, 0.0, 1.0);
    vColor = mix(lit, uFogColor, fog);
}
)";

const char* kMeshFs = R"(#version 330 core
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// Merged static cells: already in world space and tinted, so no instance data.
const char* kStaticVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uCamFwd;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec3 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vec3 lit = aColor.rgb * (uAmbient + uLightColor * max(dot(aNormal, uToLight), 0.0));
    float fog = uFog.z * clamp((dot(aPos - uCamPos, uCamFwd) - uFog.x) * uFog.y, 0.0, 1.0);
    vColor = mix(lit, uFogColor, fog);
}
)";

const char* kSpriteVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uCamFwd;
uniform vec3 uFog;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vUv = aUv;
    vColor = aColor;
    vFog = uFog.z * clamp((dot(aPos - uCamPos, uCamFwd) - uFog.x) * uFog.y, 0.0, 1.0);
}
)";

const char* kSpriteFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vFog;
uniform sampler2D uTex;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    if (c.a < 0.004) discard;
    oColor = vec4(mix(c.rgb, uFogColor, vFog), c.a);
}
)";

const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

struct MeshVertex {
    float pos[3];
    float normal[3];
    std::uint8_t color[4];
};
static_assert(sizeof(MeshVertex) == 28);

struct UiVertex {
    float pos[2];
    float uv[2];
    std::uint8_t color[4];
};
static_assert(sizeof(UiVertex) == 20);

struct SpriteGpuVertex {
    float pos[3];
    float uv[2];
    std::uint8_t color[4];
};
static_assert(sizeof(SpriteGpuVertex) == 24);

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void packColor(std::uint8_t out[4], const glm::vec4& c) {
    out[0] = toByte(c.r);
    out[1] = toByte(c.g);
    out[2] = toByte(c.b);
    out[3] = toByte(c.a);
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint64_t version = 0;
};

struct GpuTexture {
    GLuint tex = 0;
    int width = 0, height = 0;
    std::uint64_t version = 0;
    long long lastUsed = 0;
};

struct Program {
    GLuint id = 0;
    GLint viewProj = -1, camPos = -1, camFwd = -1, toLight = -1, lightColor = -1, ambient = -1, fog = -1,
          fogColor = -1, tex = -1, screen = -1;
};

constexpr long long kTextureIdleFrames = 600;  // unused this long: the texture is freed
constexpr size_t kQuadsPerUiBatch = 4096;

}  // namespace

struct GlRenderBackend::Impl {
    Gl gl;
    Program meshProg, staticProg, spriteProg, uiProg;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    GLuint spriteVao = 0, spriteVbo = 0;
    size_t spriteCapacity = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint quadIbo = 0;  // 0,1,2, 0,2,3 per quad, for kQuadsPerUiBatch quads
    GLuint whiteTex = 0;
    long long frame = 0;
    int width = 0, height = 0;
    PassParams pass;
    std::vector<MeshVertex> meshScratch;
    std::vector<UiVertex> uiScratch;
    std::vector<SpriteGpuVertex> spriteScratch;
    bool warnedBadTexture = false;

    GLuint compile(GLenum type, const char* src, std::string* error) {
        GLuint s = gl.CreateShader(type);
        const std::string text = forThisGl(src);
        const char* source = text.c_str();
        gl.ShaderSource(s, 1, &source, nullptr);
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

    bool link(Program& p, const char* vs, const char* fs, std::string* error) {
        GLuint v = compile(GL_VERTEX_SHADER, vs, error);
        if (!v) return false;
        GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
        if (!f) {
            gl.DeleteShader(v);
            return false;
        }
        p.id = gl.CreateProgram();
        gl.AttachShader(p.id, v);
        gl.AttachShader(p.id, f);
        gl.LinkProgram(p.id);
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
        p.viewProj = gl.GetUniformLocation(p.id, "uViewProj");
        p.camPos = gl.GetUniformLocation(p.id, "uCamPos");
        p.camFwd = gl.GetUniformLocation(p.id, "uCamFwd");
        p.toLight = gl.GetUniformLocation(p.id, "uToLight");
        p.lightColor = gl.GetUniformLocation(p.id, "uLightColor");
        p.ambient = gl.GetUniformLocation(p.id, "uAmbient");
        p.fog = gl.GetUniformLocation(p.id, "uFog");
        p.fogColor = gl.GetUniformLocation(p.id, "uFogColor");
        p.tex = gl.GetUniformLocation(p.id, "uTex");
        p.screen = gl.GetUniformLocation(p.id, "uScreen");
        return true;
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
        GpuMesh& g = meshes[mesh.id()];
        if (g.version == mesh.version() && g.vao) return g;
        if (!g.vao) {
            gl.GenVertexArrays(1, &g.vao);
            gl.GenBuffers(1, &g.vbo);
            gl.GenBuffers(1, &g.ibo);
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
            if (instanced)
                for (GLuint a = 3; a <= 6; ++a) {
                    gl.EnableVertexAttribArray(a);
                    gl.VertexAttribDivisor(a, 1);
                }
        } else {
            gl.BindVertexArray(g.vao);
        }
        meshScratch.resize(mesh.vertexCount());
        for (size_t i = 0; i < mesh.vertexCount(); ++i) {
            MeshVertex& v = meshScratch[i];
            const glm::vec3& p = mesh.positions[i];
            const glm::vec3 n = mesh.normals.empty() ? glm::vec3(0, 1, 0) : mesh.normals[i];
            v.pos[0] = p.x, v.pos[1] = p.y, v.pos[2] = p.z;
            v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
            packColor(v.color, mesh.colors.empty() ? glm::vec4(1.0f) : mesh.colors[i]);
        }
        gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshScratch.size() * sizeof(MeshVertex)),
                      meshScratch.data(), GL_STATIC_DRAW);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                      mesh.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<GLsizei>(mesh.indices.size());
        g.version = mesh.version();
        return g;
    }

    GLuint textureFor(const UiTexture* t) {
        if (!t) return whiteTex;
        const std::uint64_t key = t->id ? t->id : (reinterpret_cast<std::uintptr_t>(t) | (1ull << 63));
        GpuTexture& g = textures[key];
        g.lastUsed = frame;
        if (g.tex && g.version == t->version) return g.tex;
        const bool sane = t->width > 0 && t->height > 0 &&
                          t->rgba.size() == static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4;
        if (!sane) {
            if (!warnedBadTexture) {
                warnedBadTexture = true;
                logWarning(strCat("render: texture ", t->id, " has ", t->rgba.size(), " bytes for ", t->width, "x",
                                  t->height, "; drawn white"));
            }
            return whiteTex;
        }
        if (!g.tex) {
            gl.GenTextures(1, &g.tex);
            gl.BindTexture(GL_TEXTURE_2D, g.tex);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else {
            gl.BindTexture(GL_TEXTURE_2D, g.tex);
        }
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (g.width == t->width && g.height == t->height) {
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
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
        const glm::mat4 vpm = pass.projection * pass.view;
        gl.UniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(vpm));
        gl.Uniform3fv(p.camPos, 1, glm::value_ptr(pass.cameraPosition));
        gl.Uniform3fv(p.camFwd, 1, glm::value_ptr(pass.cameraForward));
        const RenderSettings& s = pass.settings;
        const float range = std::max(s.fogEndDistance - s.fogStartDistance, 1e-3f);
        const glm::vec3 fog(s.fogStartDistance, 1.0f / range, s.fog ? 1.0f : 0.0f);
        gl.Uniform3fv(p.fog, 1, glm::value_ptr(fog));
        const glm::vec3 fogColor(s.fogColor);
        gl.Uniform3fv(p.fogColor, 1, glm::value_ptr(fogColor));
        if (p.toLight >= 0) {
            const float len = glm::length(s.lightDirection);
            const glm::vec3 toLight = len > 1e-6f ? -s.lightDirection / len : glm::vec3(0, 1, 0);
            gl.Uniform3fv(p.toLight, 1, glm::value_ptr(toLight));
            gl.Uniform3fv(p.lightColor, 1, glm::value_ptr(s.lightColor));
            gl.Uniform3fv(p.ambient, 1, glm::value_ptr(s.ambientColor));
        }
    }

    void ensureQuadIndices() {
        if (quadIbo) return;
        std::vector<std::uint32_t> idx(kQuadsPerUiBatch * 6);
        for (std::uint32_t q = 0; q < kQuadsPerUiBatch; ++q) {
            const std::uint32_t b = q * 4;
            const std::uint32_t v[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(v, v + 6, idx.begin() + q * 6);
        }
        gl.GenBuffers(1, &quadIbo);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                      GL_STATIC_DRAW);
    }
};

GlRenderBackend::GlRenderBackend() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<GlRenderBackend> GlRenderBackend::create(ProcLoader loader, std::string* error) {
    std::unique_ptr<GlRenderBackend> b(new GlRenderBackend());
    Impl& d = *b->impl_;
    std::string missing;
    if (!loader || !d.gl.load(loader, &missing)) {
        if (error) *error = strCat("OpenGL entry point missing: ", missing);
        return nullptr;
    }
    Gl& gl = d.gl;
    if (!d.link(d.meshProg, kMeshVs, kMeshFs, error) || !d.link(d.staticProg, kStaticVs, kMeshFs, error) ||
        !d.link(d.spriteProg, kSpriteVs, kSpriteFs, error) ||
        !d.link(d.uiProg, kUiVs, kUiFs, error))
        return nullptr;

    gl.GenBuffers(1, &d.instanceVbo);
    d.ensureQuadIndices();

    gl.GenVertexArrays(1, &d.spriteVao);
    gl.GenBuffers(1, &d.spriteVbo);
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
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.quadIbo);

    gl.GenVertexArrays(1, &d.uiVao);
    gl.GenBuffers(1, &d.uiVbo);
    gl.BindVertexArray(d.uiVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                           reinterpret_cast<void*>(offsetof(UiVertex, color)));
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.quadIbo);
    gl.BindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &d.whiteTex);
    gl.BindTexture(GL_TEXTURE_2D, d.whiteTex);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    if (const GLenum err = gl.GetError(); err != GL_NO_ERROR) {
        if (error) *error = strCat("OpenGL error ", static_cast<unsigned>(err), " while setting up");
        return nullptr;
    }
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
    gl.DeleteProgram(d.meshProg.id);
    gl.DeleteProgram(d.staticProg.id);
    gl.DeleteProgram(d.spriteProg.id);
    gl.DeleteProgram(d.uiProg.id);
}

std::string GlRenderBackend::rendererName() const {
    const auto* r = reinterpret_cast<const char*>(impl_->gl.GetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(impl_->gl.GetString(GL_VERSION));
    return strCat(r ? r : "?", " / ", v ? v : "?");
}

void GlRenderBackend::beginFrame(int width, int height, std::span<const std::uint64_t> freedMeshes) {
    Impl& d = *impl_;
    ++d.frame;
    d.width = width;
    d.height = height;
    for (std::uint64_t id : freedMeshes) {
        auto it = d.meshes.find(id);
        if (it == d.meshes.end()) continue;
        d.freeMesh(it->second);
        d.meshes.erase(it);
    }
    if (d.frame % 60 == 0) {
        for (auto it = d.textures.begin(); it != d.textures.end();) {
            if (d.frame - it->second.lastUsed > kTextureIdleFrames) {
                d.gl.DeleteTextures(1, &it->second.tex);
                it = d.textures.erase(it);
            } else {
                ++it;
            }
        }
    }
    d.gl.DepthMask(GL_TRUE);
    d.gl.Disable(GL_SCISSOR_TEST);
}

void GlRenderBackend::beginPass(const PassParams& pass) {
    Impl& d = *impl_;
    Gl& gl = d.gl;
    d.pass = pass;
    gl.Viewport(pass.viewport.x, pass.viewport.y, pass.viewport.z, pass.viewport.w);
    if (pass.clear == CameraClear::Nothing) return;
    // Clearing obeys the scissor box, not the viewport: limit it to the camera's rectangle.
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(pass.viewport.x, pass.viewport.y, pass.viewport.z, pass.viewport.w);
    gl.DepthMask(GL_TRUE);
    GLbitfield bits = GL_DEPTH_BUFFER_BIT;
    if (pass.clear == CameraClear::SolidColor) {
        gl.ClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
#ifdef __EMSCRIPTEN__
    gl.ClearDepthf(1.0f);
#else
    gl.ClearDepth(1.0);
#endif
    gl.Clear(bits);
    gl.Disable(GL_SCISSOR_TEST);
}

void GlRenderBackend::drawMeshes(std::span<const MeshBatch> batches, std::span<const InstanceData> instances) {
    Impl& d = *impl_;
    Gl& gl = d.gl;
    if (batches.empty()) return;
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    // Meshes wind anticlockwise about their outward normal in world space; the z flip into GL's
    // eye space mirrors the picture, so front faces reach the window clockwise.
    gl.FrontFace(GL_CW);
    gl.UseProgram(d.meshProg.id);
    d.setPassUniforms(d.meshProg);

    if (!instances.empty()) {
        const size_t bytes = instances.size() * sizeof(InstanceData);
        gl.BindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
        if (bytes > d.instanceCapacity) d.instanceCapacity = std::max(bytes, d.instanceCapacity * 2);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instanceCapacity), nullptr, GL_STREAM_DRAW);
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    }

    const Program* current = &d.meshProg;
    for (const MeshBatch& b : batches) {
        if (!b.mesh || b.instanceCount == 0 || !b.mesh->valid()) continue;
        const Program* want = b.worldSpace ? &d.staticProg : &d.meshProg;
        if (want != current) {
            current = want;
            gl.UseProgram(current->id);
            d.setPassUniforms(*current);
        }
        GpuMesh& g = d.meshFor(*b.mesh, !b.worldSpace);
        gl.BindVertexArray(g.vao);
        if (b.worldSpace) {
            gl.DrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
            continue;
        }
        gl.BindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
        const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(InstanceData);
        for (GLuint c = 0; c < 4; ++c)
            gl.VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                   reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
        gl.DrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                 static_cast<GLsizei>(b.instanceCount));
    }
    gl.BindVertexArray(0);
}

void GlRenderBackend::drawSprites(std::span<const SpriteBatch> batches, std::span<const SpriteVertex> vertices) {
    Impl& d = *impl_;
    Gl& gl = d.gl;
    if (batches.empty() || vertices.empty()) return;
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.UseProgram(d.spriteProg.id);
    d.setPassUniforms(d.spriteProg);
    gl.Uniform1i(d.spriteProg.tex, 0);
    gl.ActiveTexture(GL_TEXTURE0);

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
    gl.DepthMask(GL_TRUE);
}

void GlRenderBackend::drawUi(const UiDrawList& list, int width, int height) {
    Impl& d = *impl_;
    Gl& gl = d.gl;
    if (list.quads.empty()) return;
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.UseProgram(d.uiProg.id);
    gl.Uniform2f(d.uiProg.screen, static_cast<float>(width), static_cast<float>(height));
    gl.Uniform1i(d.uiProg.tex, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(d.uiVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, d.uiVbo);

    // Runs of quads that share a texture and a clip rectangle go in one draw.
    const auto& quads = list.quads;
    size_t i = 0;
    while (i < quads.size()) {
        const UiTexture* tex = quads[i].texture;
        const glm::vec4 clip = quads[i].clip;
        size_t j = i;
        d.uiScratch.clear();
        while (j < quads.size() && quads[j].texture == tex && quads[j].clip == clip && j - i < kQuadsPerUiBatch) {
            const UiQuad& q = quads[j];
            UiVertex v[4];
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
        const bool clipped = clip.z > clip.x && clip.w > clip.y;
        if (clipped) {
            gl.Enable(GL_SCISSOR_TEST);
            const int x0 = static_cast<int>(std::floor(clip.x)), y0 = static_cast<int>(std::floor(clip.y));
            const int x1 = static_cast<int>(std::ceil(clip.z)), y1 = static_cast<int>(std::ceil(clip.w));
            gl.Scissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            gl.Disable(GL_SCISSOR_TEST);
        }
        gl.BindTexture(GL_TEXTURE_2D, d.textureFor(tex));
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.uiScratch.size() * sizeof(UiVertex)),
                      d.uiScratch.data(), GL_STREAM_DRAW);
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>((j - i) * 6), GL_UNSIGNED_INT, nullptr);
        i = j;
    }
    gl.Disable(GL_SCISSOR_TEST);
    gl.BindVertexArray(0);
}

void GlRenderBackend::endFrame() {}

bool GlRenderBackend::readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) {
    Impl& d = *impl_;
    if (d.width <= 0 || d.height <= 0) return false;
    width = d.width;
    height = d.height;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    d.gl.ReadBuffer(GL_BACK);
    d.gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    d.gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return d.gl.GetError() == GL_NO_ERROR;
}

}  // namespace engine
