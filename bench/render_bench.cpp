// Drawing a generated city of 3,000 props at 1280 x 800, offscreen (Mesa llvmpipe through SDL's
// "offscreen" video driver; no display needed), seen from street level where the follow camera
// sits, against a bare OpenGL program in the same binary that draws the same meshes and instance
// matrices with one instanced draw per mesh, the same lighting and fog, static buffers and no
// culling. BM_OursFullDemo is the whole test scene (overview camera, map camera, sprites, UI) for
// reference.
//
// Frame time is wall time of one frame's drawing plus glFinish (llvmpipe rasterises on its own
// threads). LP_NUM_THREADS defaults to 2 here (the target machines have 2 cores); set it to
// override. The last line printed is
//   draw ratio R (ours A, bare B)
// with A and B in milliseconds per frame and R = A / B.
#include <GL/glcorearb.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DemoCity.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800, kProps = 3000;

std::unique_ptr<engine::Window> gWindow;
PFNGLFINISHPROC glFinishFn = nullptr;

engine::DemoCityOptions cityOptions(bool full) {
    engine::DemoCityOptions o;
    o.props = kProps;
    o.sprites = full;
    o.ui = full;
    o.miniMap = full;
    o.orbitCamera = full;
    // The city benchmark looks along a street from where the follow camera sits in play; the full
    // demo circles above the city.
    o.view = full ? engine::DemoCityOptions::View::Overview : engine::DemoCityOptions::View::Street;
    return o;
}

// Our renderer: the city's RenderSystem with the GL backend, one drawFrame per iteration.
void runOurs(benchmark::State& state, bool full) {
    engine::Engine e;
    e.setScreenSize(kWidth, kHeight);
    engine::buildDemoCity(e, cityOptions(full));
    std::string why;
    auto backend = engine::GlRenderBackend::create(&engine::Window::glProc, &why);
    if (!backend) {
        state.SkipWithError(why.c_str());
        return;
    }
    auto& rs = *e.system<engine::RenderSystem>();
    rs.setBackend(std::move(backend));
    // Uploads meshes, and lets still objects settle into their static cells.
    for (int i = 0; i < engine::RenderSystem::kStillFrames + 2; ++i) e.frame(1.0f / 60.0f);
    glFinishFn();
    for (auto _ : state) {
        if (full) {
            e.frame(1.0f / 60.0f);  // the whole frame: behaviours, UI list, every camera
        } else {
            rs.drawFrame();
        }
        glFinishFn();
    }
    const auto& s = rs.lastFrameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["culled"] = s.culled;
    state.counters["occluded"] = s.occluded;
    state.counters["cells"] = s.staticCells;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    rs.setBackend(nullptr);  // GL objects go while the context is current
}

void BM_OursCity(benchmark::State& state) { runOurs(state, false); }
BENCHMARK(BM_OursCity)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_OursFullDemo(benchmark::State& state) { runOurs(state, true); }
BENCHMARK(BM_OursFullDemo)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// ---- the bare program ---------------------------------------------------------------------------

struct BareGl {
#define BARE_FUNCS(X)                                                                                      \
    X(PFNGLVIEWPORTPROC, Viewport) X(PFNGLCLEARCOLORPROC, ClearColor) X(PFNGLCLEARPROC, Clear)               \
    X(PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable) X(PFNGLFRONTFACEPROC, FrontFace)                 \
    X(PFNGLGENBUFFERSPROC, GenBuffers) X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData) \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                    \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)          \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                              \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor) \
    X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)                            \
    X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLCREATEPROGRAMPROC, CreateProgram)                        \
    X(PFNGLATTACHSHADERPROC, AttachShader) X(PFNGLLINKPROGRAMPROC, LinkProgram)                              \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(PFNGLUSEPROGRAMPROC, UseProgram)                                \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)              \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv) X(PFNGLUNIFORM3FPROC, Uniform3f)                          \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)
#define BARE_FIELD(type, name) type name = nullptr;
    BARE_FUNCS(BARE_FIELD)
#undef BARE_FIELD
    bool load() {
        bool ok = true;
#define BARE_LOAD(type, name)                                                      \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));            \
    ok = ok && name != nullptr;
        BARE_FUNCS(BARE_LOAD)
#undef BARE_LOAD
        return ok;
    }
};

const char* kBareVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iTint;
uniform mat4 uViewProj;
uniform vec3 uCamPos, uCamFwd, uToLight, uFog;
out vec3 vColor;
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 wp = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    gl_Position = uViewProj * vec4(wp, 1.0);
    vec3 n = normalize(vec3(dot(iRow0.xyz, aNormal), dot(iRow1.xyz, aNormal), dot(iRow2.xyz, aNormal)));
    vec3 lit = aColor.rgb * iTint.rgb * (vec3(0.42, 0.45, 0.52) + vec3(0.75, 0.72, 0.66) * max(dot(n, uToLight), 0.0));
    float fog = clamp((dot(wp - uCamPos, uCamFwd) - uFog.x) * uFog.y, 0.0, 1.0);
    vColor = mix(lit, vec3(0.72, 0.79, 0.86), fog);
}
)";
const char* kBareFs = R"(#version 330 core
in vec3 vColor;
out vec4 o;
void main() { o = vec4(vColor, 1.0); }
)";

struct BareMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, inst = 0;
    GLsizei indices = 0, instances = 0;
};

void BM_BareCity(benchmark::State& state) {
    BareGl gl;
    if (!gl.load()) {
        state.SkipWithError("GL entry points missing");
        return;
    }
    // Take the same scene's meshes, matrices and camera, then let the engine go.
    struct Snapshot {
        std::shared_ptr<const engine::Mesh> mesh;
        std::vector<engine::InstanceData> instances;
    };
    std::unordered_map<const engine::Mesh*, Snapshot> byMesh;
    glm::mat4 viewProj(1.0f);
    glm::vec3 camPos(0.0f), camFwd(0, 0, 1);
    glm::vec4 background(0.0f);
    {
        engine::Engine e;
        e.setScreenSize(kWidth, kHeight);
        const auto info = engine::buildDemoCity(e, cityOptions(false));
        for (engine::MeshRenderer* r : engine::MeshRenderer::all()) {
            auto& s = byMesh[r->mesh.get()];
            s.mesh = r->mesh;
            s.instances.emplace_back(r->transform().localToWorld(), r->color);
        }
        viewProj = info.mainCamera->projectionMatrix() * info.mainCamera->viewMatrix();
        camPos = info.mainCamera->transform().position();
        camFwd = info.mainCamera->transform().forward();
        background = info.mainCamera->backgroundColor;
    }

    auto shader = [&](GLenum type, const char* src) {
        GLuint s = gl.CreateShader(type);
        gl.ShaderSource(s, 1, &src, nullptr);
        gl.CompileShader(s);
        return s;
    };
    GLuint prog = gl.CreateProgram();
    gl.AttachShader(prog, shader(GL_VERTEX_SHADER, kBareVs));
    gl.AttachShader(prog, shader(GL_FRAGMENT_SHADER, kBareFs));
    gl.LinkProgram(prog);
    GLint linked = 0;
    gl.GetProgramiv(prog, GL_LINK_STATUS, &linked);
    if (!linked) {
        state.SkipWithError("bare shader did not link");
        return;
    }

    std::vector<BareMesh> meshes;
    long long triangles = 0;
    for (auto& [ptr, s] : byMesh) {
        const engine::Mesh& m = *s.mesh;
        struct V {
            float p[3], n[3];
            unsigned char c[4];
        };
        std::vector<V> verts(m.vertexCount());
        for (size_t i = 0; i < verts.size(); ++i) {
            verts[i] = {{m.positions[i].x, m.positions[i].y, m.positions[i].z},
                        {m.normals[i].x, m.normals[i].y, m.normals[i].z},
                        {static_cast<unsigned char>(m.colors[i].r * 255), static_cast<unsigned char>(m.colors[i].g * 255),
                         static_cast<unsigned char>(m.colors[i].b * 255), 255}};
        }
        BareMesh b;
        gl.GenVertexArrays(1, &b.vao);
        gl.BindVertexArray(b.vao);
        gl.GenBuffers(1, &b.vbo);
        gl.BindBuffer(GL_ARRAY_BUFFER, b.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(V)), verts.data(), GL_STATIC_DRAW);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(0));
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(12));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<void*>(24));
        gl.GenBuffers(1, &b.ibo);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 4), m.indices.data(),
                      GL_STATIC_DRAW);
        gl.GenBuffers(1, &b.inst);
        gl.BindBuffer(GL_ARRAY_BUFFER, b.inst);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.instances.size() * sizeof(engine::InstanceData)),
                      s.instances.data(), GL_STATIC_DRAW);
        for (GLuint c = 0; c < 4; ++c) {
            gl.EnableVertexAttribArray(3 + c);
            gl.VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(engine::InstanceData),
                                   reinterpret_cast<void*>(static_cast<size_t>(c) * 16));
            gl.VertexAttribDivisor(3 + c, 1);
        }
        b.indices = static_cast<GLsizei>(m.indices.size());
        b.instances = static_cast<GLsizei>(s.instances.size());
        triangles += static_cast<long long>(m.triangleCount()) * b.instances;
        meshes.push_back(b);
    }
    gl.BindVertexArray(0);

    const glm::vec3 toLight = -glm::normalize(glm::vec3(-0.45f, -1.0f, 0.35f));
    auto draw = [&] {
        gl.Viewport(0, 0, kWidth, kHeight);
        gl.ClearColor(background.r, background.g, background.b, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.Enable(GL_DEPTH_TEST);
        gl.Enable(GL_CULL_FACE);
        gl.FrontFace(GL_CW);
        gl.UseProgram(prog);
        gl.UniformMatrix4fv(gl.GetUniformLocation(prog, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
        gl.Uniform3f(gl.GetUniformLocation(prog, "uCamPos"), camPos.x, camPos.y, camPos.z);
        gl.Uniform3f(gl.GetUniformLocation(prog, "uCamFwd"), camFwd.x, camFwd.y, camFwd.z);
        gl.Uniform3f(gl.GetUniformLocation(prog, "uToLight"), toLight.x, toLight.y, toLight.z);
        gl.Uniform3f(gl.GetUniformLocation(prog, "uFog"), 60.0f, 1.0f / 360.0f, 1.0f);
        for (const BareMesh& b : meshes) {
            gl.BindVertexArray(b.vao);
            gl.DrawElementsInstanced(GL_TRIANGLES, b.indices, GL_UNSIGNED_INT, nullptr, b.instances);
        }
        gl.BindVertexArray(0);
    };
    draw();
    glFinishFn();
    for (auto _ : state) {
        draw();
        glFinishFn();
    }
    state.counters["draw_calls"] = static_cast<double>(meshes.size());
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    for (BareMesh& b : meshes) {
        const GLuint bufs[] = {b.vbo, b.ibo, b.inst};
        gl.DeleteBuffers(3, bufs);
        gl.DeleteVertexArrays(1, &b.vao);
    }
    gl.DeleteProgram(prog);
}
BENCHMARK(BM_BareCity)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double perUnit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            millis[run.run_name.function_name] = run.GetAdjustedRealTime() / perUnit * 1e3;
        }
    }
    std::map<std::string, double> millis;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    engine::setLogLevel(engine::LogLevel::Warning);

    engine::WindowOptions wo;
    wo.width = kWidth;
    wo.height = kHeight;
    wo.offscreen = true;
    wo.vsync = false;
    wo.resizable = false;
    std::string why;
    gWindow = engine::Window::open(wo, &why);
    if (gWindow) glFinishFn = reinterpret_cast<PFNGLFINISHPROC>(SDL_GL_GetProcAddress("glFinish"));
    if (!gWindow || !glFinishFn) {
        std::cout << "draw ratio unavailable (no offscreen OpenGL 3.3: " << why << ")" << std::endl;
        return 1;
    }
    std::printf("LP_NUM_THREADS=%s, %d props, %dx%d\n", std::getenv("LP_NUM_THREADS"), kProps, kWidth, kHeight);

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    gWindow.reset();

    const auto ours = reporter.millis.find("BM_OursCity");
    const auto bare = reporter.millis.find("BM_BareCity");
    if (ours == reporter.millis.end() || bare == reporter.millis.end() || bare->second <= 0) {
        std::cout << "draw ratio unavailable (a draw benchmark did not run)" << std::endl;
        return 1;
    }
    std::cout << engine::strCat("draw ratio ", ours->second / bare->second, " (ours ", ours->second, ", bare ",
                                bare->second, ")")
              << std::endl;
    return 0;
}
