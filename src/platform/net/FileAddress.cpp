// file addresses, read on the worker: only regular files inside the file root, after every
// symbolic link and ".." is resolved.
//
//   file:config/a.xml                relative to the root
//   file:/abs/path, file:///abs/path, file://localhost/abs/path
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/net/NetInternal.h"

namespace engine::net::detail {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoded path; false for a bad escape or a NUL byte.
bool decodePath(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '%') {
            if (i + 2 >= in.size()) return false;
            const int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        if (c == '\0') return false;
        out.push_back(c);
    }
    return true;
}

bool realPath(const std::string& path, std::string& out, int& err) {
    char buf[PATH_MAX];
    if (!::realpath(path.c_str(), buf)) {
        err = errno;
        return false;
    }
    out = buf;
    return true;
}

}  // namespace

void readFileAddress(Job& job) {
    std::string rest = job.url.substr(job.url.find(':') + 1);
    // Drop a query or fragment: they mean nothing for a file.
    if (const auto q = rest.find_first_of("?#"); q != std::string::npos) rest.resize(q);
    bool relative = false;
    if (rest.rfind("//", 0) == 0) {
        const auto slash = rest.find('/', 2);
        const std::string authority =
            rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!authority.empty() && authority != "localhost") return job.fail("not a local file");
        rest = slash == std::string::npos ? "/" : rest.substr(slash);
    } else if (rest.empty() || rest[0] != '/') {
        relative = true;
    }
    std::string path;
    if (!decodePath(rest, path)) return job.fail("bad address");

    std::string root, real;
    int err = 0;
    if (!realPath(job.fileRoot, root, err)) return job.fail("content folder missing");
    if (!realPath(relative ? job.fileRoot + "/" + path : path, real, err))
        return job.fail(err == ENOENT || err == ENOTDIR ? "not found" : "cannot read");
    if (real.size() <= root.size() || real.compare(0, root.size(), root) != 0 || real[root.size()] != '/')
        return job.fail("outside the content folder");

    const int fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return job.fail("cannot read");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return job.fail("not a file");
    }
    const std::size_t cap = job.maxBytes();
    if (static_cast<unsigned long long>(st.st_size) > cap) {
        ::close(fd);
        return job.fail("too large");
    }
    // Read to the cap and one byte more, so a file that grew since fstat is still caught.
    std::string body;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return job.fail("cannot read");
        }
        if (n == 0) break;
        body.append(chunk, static_cast<std::size_t>(n));
        if (body.size() > cap) {
            ::close(fd);
            return job.fail("too large");
        }
    }
    ::close(fd);
    acceptBody(job, std::move(body));
}

}  // namespace engine::net::detail
