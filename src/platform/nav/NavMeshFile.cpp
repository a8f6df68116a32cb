// Baked meshes. File layout (native byte order; a cache for this machine, not an exchange format):
//   header  magic "DSNM", format version, input hash, payload checksum, payload size,
//           Detour mesh parameters, bounds
//   payload per tile: byte count (u32) then Detour's tile data as Detour wrote it
// The checksum covers the payload, so a damaged file is refused before Detour reads any of it.
#include "platform/core/Log.h"
#include "platform/nav/NavMeshInternal.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <vector>

namespace engine {

namespace {

constexpr char kMagic[4] = {'D', 'S', 'N', 'M'};
// load() accepts this exact number only, so a change to FileHeader or to the payload layout must
// come with a new one.
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::uint64_t kMaxFileBytes = 512ull << 20;

// Written and read back as raw bytes, so the order, sizes and padding of the fields are part of
// the file format. The magic and the version together fill 8 bytes, which puts the 64-bit fields
// on their natural alignment.
struct FileHeader {
    char magic[4];
    std::uint32_t version;
    std::uint64_t inputHash;
    std::uint64_t payloadHash;
    std::uint64_t payloadBytes;
    std::uint32_t tileCount;
    std::int32_t maxTiles;
    std::int32_t maxPolys;
    std::int32_t detourVersion;
    float orig[3];
    float tileWidth, tileHeight;
    float boundsMin[3], boundsMax[3];
};

// Mixes in one byte at a time, by xor and then a multiplication that wraps at 64 bits, so the
// order of the bytes matters. save() and load() must use the same constants: with others, existing
// files would be refused as damaged.
std::uint64_t fnv1a(const unsigned char* p, size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

NavResult NavMeshSystem::save(const std::string& path) const {
    namespace fs = std::filesystem;
    if (!mesh_) return NavResult::failure("no navigation mesh to save");
    if (path.empty()) return NavResult::failure("no file name given");

    std::vector<unsigned char> payload;
    std::uint32_t tiles = 0;
    const dtNavMesh& mesh = *mesh_;
    // Slots without a tile are skipped and slot numbers are not stored: Detour places a tile by
    // the grid coordinates in its own header when load() adds it again.
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        const auto size = static_cast<std::uint32_t>(t->dataSize);
        // Each tile is appended as its size and then its bytes: a first tile of 1000 bytes fills 0
        // to 1003 and the next size starts at 1004. Sizes may fall on unaligned offsets, hence
        // memcpy.
        const size_t at = payload.size();
        payload.resize(at + sizeof size + size);
        std::memcpy(payload.data() + at, &size, sizeof size);
        std::memcpy(payload.data() + at + sizeof size, t->data, size);
        ++tiles;
    }

    FileHeader h{};
    std::memcpy(h.magic, kMagic, 4);
    h.version = kFormatVersion;
    h.inputHash = info_.inputHash;
    h.payloadHash = fnv1a(payload.data(), payload.size());
    h.payloadBytes = payload.size();
    h.tileCount = tiles;
    const dtNavMeshParams* p = mesh.getParams();
    h.maxTiles = p->maxTiles;
    h.maxPolys = p->maxPolys;
    h.detourVersion = DT_NAVMESH_VERSION;
    std::memcpy(h.orig, p->orig, sizeof h.orig);
    h.tileWidth = p->tileWidth;
    h.tileHeight = p->tileHeight;
    std::memcpy(h.boundsMin, &info_.boundsMin.x, sizeof h.boundsMin);
    std::memcpy(h.boundsMax, &info_.boundsMax.x, sizeof h.boundsMax);

    std::error_code ec;
    const fs::path target(path);
    // A path without a folder part skips this and leaves ec clear, so the check below passes. A
    // folder that already exists is no error either.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) return NavResult::failure(strCat("cannot make the folder for ", path, ": ", ec.message()));
    // Write beside the target and rename over it, so a reader never sees half a file.
    const std::string tmp = strCat(path, ".tmp-", static_cast<long long>(::getpid()));
    {
        // The inner scope closes the stream before the rename. The temporary name holds the
        // process id, so two processes baking the same mesh do not write into one file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return NavResult::failure(strCat("cannot write ", tmp));
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
        // Pushes buffered bytes out now, so that a full disk shows in the stream's state before
        // the file is renamed.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return NavResult::failure(strCat("writing ", tmp, " failed"));
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        // A separate error code, so that the clean-up does not overwrite the rename's reason
        // before it is reported.
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return NavResult::failure(strCat("cannot replace ", path, ": ", ec.message()));
    }
    return NavResult::success();
}

// Everything is checked and built in local objects, and the system's own mesh is touched only by
// adoptMesh() at the end; a refused file leaves the current mesh as it was. An expectedHash of 0
// accepts a mesh built from any layout.
NavResult NavMeshSystem::load(const std::string& path, std::uint64_t expectedHash) {
    const auto t0 = std::chrono::steady_clock::now();
    // Opened without blocking and checked before it is read: a FIFO, a device or a directory in
    // the cache's place must never hold up the level's start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return NavResult::failure(strCat("no navigation mesh file at ", path));
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the path is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return NavResult::failure(strCat(path, " is not a regular file"));
    const auto end = static_cast<std::uint64_t>(st.st_size);
    if (end < sizeof(FileHeader)) return NavResult::failure(strCat(path, " is too short to be a navigation mesh"));
    if (end > kMaxFileBytes) return NavResult::failure(strCat(path, " is too large to be a navigation mesh"));
    std::vector<unsigned char> bytes(static_cast<size_t>(end));
    size_t got = 0;
    while (got < bytes.size()) {
        // One read may return less than asked, so the loop goes on until the buffer is full. A
        // signal only repeats the call; a 0 means the file became shorter since fstat and counts
        // as failure.
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return NavResult::failure(strCat("reading ", path, " failed"));
        got += static_cast<size_t>(n);
    }

    FileHeader h{};
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, 4) != 0)
        return NavResult::failure(strCat(path, " is not a navigation mesh file"));
    if (h.version != kFormatVersion || h.detourVersion != DT_NAVMESH_VERSION)
        return NavResult::failure(strCat(path, " was written by another version"));
    if (expectedHash != 0 && h.inputHash != expectedHash)
        return NavResult::failure(strCat(path, " was built from another layout"));
    const unsigned char* payload = bytes.data() + sizeof h;
    const size_t payloadBytes = bytes.size() - sizeof h;
    // The size is compared first, so a file cut short is refused without hashing it.
    if (h.payloadBytes != payloadBytes || fnv1a(payload, payloadBytes) != h.payloadHash)
        return NavResult::failure(strCat(path, " is damaged (checksum mismatch)"));
    if (h.maxTiles <= 0 || h.maxPolys <= 0 || h.tileCount > static_cast<std::uint32_t>(h.maxTiles))
        return NavResult::failure(strCat(path, " has impossible mesh parameters"));

    dtNavMeshParams p{};
    std::memcpy(p.orig, h.orig, sizeof p.orig);
    p.tileWidth = h.tileWidth;
    p.tileHeight = h.tileHeight;
    p.maxTiles = h.maxTiles;
    p.maxPolys = h.maxPolys;
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&p)))
        return NavResult::failure(strCat(path, ": Detour refused the mesh parameters"));

    size_t at = 0;
    for (std::uint32_t i = 0; i < h.tileCount; ++i) {
        std::uint32_t size = 0;
        // `at` never passes payloadBytes, so this subtraction cannot wrap, whereas at + size could
        // overflow. With 3 bytes left, the 4-byte size does not fit and the file is refused.
        if (payloadBytes - at < sizeof size)
            return NavResult::failure(strCat(path, " ends inside tile ", i));
        std::memcpy(&size, payload + at, sizeof size);
        at += sizeof size;
        if (size < sizeof(dtMeshHeader) || payloadBytes - at < size)
            return NavResult::failure(strCat(path, ": tile ", i, " has a bad size"));
        // Each tile gets its own dtAlloc'd copy, because the mesh later frees it with dtFree; it
        // could not free a piece of `bytes`.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) return NavResult::failure("out of memory loading the navigation mesh");
        std::memcpy(data, payload + at, size);
        at += size;
        if (dtStatusFailed(mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return NavResult::failure(strCat(path, ": Detour refused tile ", i));
        }
    }
    if (at != payloadBytes) return NavResult::failure(strCat(path, " has data after its last tile"));

    NavMeshInfo info;
    info.fromCache = true;
    info.tiles = static_cast<int>(h.tileCount);
    info.polygons = navdetail::countPolygons(*mesh);
    info.inputHash = h.inputHash;
    info.boundsMin = {h.boundsMin[0], h.boundsMin[1], h.boundsMin[2]};
    info.boundsMax = {h.boundsMax[0], h.boundsMax[1], h.boundsMax[2]};
    if (info.polygons == 0) return NavResult::failure(strCat(path, " holds no polygons"));
    info.milliseconds = msSince(t0);
    adoptMesh(mesh.release(), info);
    return NavResult::success();
}

// Tries the cheapest source first: the mesh already held, then the cache file, then a full build.
// A cache that cannot be used costs a warning and a rebuild, so only the build itself can make
// this fail.
NavResult NavMeshSystem::buildOrLoad(const NavBuildInput& input, const NavBuildSettings& settings,
                                     const std::string& cachePath) {
    const std::uint64_t hash = navInputHash(input, settings);
    // The play scene loaded again over the same layout: the mesh in hand is the one asked for.
    if (mesh_ && info_.inputHash == hash) return NavResult::success();
    if (!cachePath.empty()) {
        std::error_code ec;
        if (std::filesystem::exists(cachePath, ec)) {
            NavResult r = load(cachePath, hash);
            if (r) {
                logInfo(strCat("navigation mesh loaded from ", cachePath, " in ", info_.milliseconds, " ms"));
                return r;
            }
            logWarning(strCat("navigation cache not used, rebuilding: ", r.reason));
        }
    }
    NavResult r = build(input, settings);
    if (!r) return r;
    // A threshold of 0 bakes each new build and a negative one turns baking off. With 500, a build
    // that took 320 ms is not saved, as building it again is cheap enough.
    const bool bake = !cachePath.empty() && settings.bakeThresholdMs >= 0.0f &&
                      info_.milliseconds >= settings.bakeThresholdMs;
    if (bake) {
        // A failed save is only logged: the mesh is already in use, so the result stays that of
        // the build.
        NavResult saved = save(cachePath);
        if (saved) {
            info_.savedToCache = true;
            logInfo(strCat("navigation mesh built in ", info_.milliseconds, " ms, baked to ", cachePath));
        } else {
            logWarning(strCat("navigation mesh not baked: ", saved.reason));
        }
    }
    return r;
}

std::string NavMeshSystem::defaultCacheDir() {
    namespace fs = std::filesystem;
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask, and an empty
    // variable counts as unset. With neither variable usable, the folder is relative to the
    // working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute())
        return (fs::path(x) / "dinostomp" / "cache").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "dinostomp" / "cache").string();
    return (fs::path("dinostomp") / "cache").string();
}

}  // namespace engine
