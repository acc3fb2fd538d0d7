#include "gltf/confined_files.h"

#include <xfile/file_bytes.h>

#include <system_error>
#include <utility>

namespace keyframes::gltf {
namespace {

// Whether `path` is `folder` itself or lies below it (both canonical).
bool inside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty())
            continue;  // the empty last part of a folder that ends in a separator
        if (p == path.end() || *p != *f)
            return false;
    }
    return true;
}

}  // namespace

ConfinedFolder::ConfinedFolder(const std::filesystem::path& folder, std::string what) : what_(std::move(what))
{
    std::error_code error;
    folder_ = std::filesystem::canonical(folder.empty() ? std::filesystem::path(".") : folder, error);
    if (error) {
        folder_.clear();
        problem_ = "cannot be looked for: " + what_ + " cannot be resolved (" + error.message() + ")";
    }
}

ConfinedFolder::Resolution ConfinedFolder::resolve(std::string_view name) const
{
    Resolution out;
    if (name.empty()) {
        out.problem = "is empty";
        return out;
    }
    if (name.find('\0') != std::string_view::npos) {
        out.problem = "holds a NUL byte";
        return out;
    }
    const std::filesystem::path relative {std::string(name)};
    if (relative.has_root_path()) {
        out.problem = "is an absolute path: only files inside " + what_ + " are read";
        return out;
    }
    const std::filesystem::path normal = relative.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") {
        out.problem = "leads out of " + what_ + " (\"..\")";
        return out;
    }
    if (!problem_.empty()) {
        out.problem = problem_;
        return out;
    }
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder_ / relative, error);
    if (error) {
        out.problem = "cannot be resolved: " + error.message();
        return out;
    }
    if (!inside(resolved, folder_)) {
        out.problem = "leads out of " + what_ + " (through a symbolic link)";
        return out;
    }
    const std::filesystem::file_status status = std::filesystem::status(resolved, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        out.problem = "names no file in " + what_;
        out.missing = true;
        return out;
    }
    if (error) {
        out.problem = "cannot be looked at: " + error.message();
        return out;
    }
    if (status.type() == std::filesystem::file_type::directory) {
        out.problem = "names a folder, not a file";
        return out;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        out.problem = "names something that is not a regular file (a device, a FIFO or a socket)";
        return out;
    }
    out.path = resolved;
    return out;
}

std::string ConfinedFolder::read(std::string_view name, std::uintmax_t maxBytes, std::vector<std::byte>& bytes) const
{
    bytes.clear();
    const Resolution where = resolve(name);
    if (!where.ok())
        return where.problem;
    // readRegularFile checks again what it opens: a file swapped for a FIFO
    // or a device since the look above is still refused, without blocking.
    const std::string problem = xfile::readRegularFile(where.path, maxBytes, bytes);
    if (problem.empty())
        return problem;
    if (problem.rfind("not ", 0) == 0 || problem.rfind("larger ", 0) == 0)
        return "names a file that is " + problem;
    return "names a file that cannot be read: " + problem;
}

}  // namespace keyframes::gltf
