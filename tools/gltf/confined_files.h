// Files that a stranger's file names, read only from inside one folder: the
// buffers and images that a glTF file's URIs name (inside the glTF file's own
// folder, or below it), the texture that a key-frame set names (inside the
// set's folder).
//
// A name is taken as a path relative to the folder, as it is (the glTF
// reader has already percent-decoded a URI: it is not decoded again). It is
// refused when it is empty or holds a NUL byte, when it is absolute, when
// its ".." parts lead out of the folder, when it resolves (every symbolic
// link followed) to a place outside the canonical folder, and when what it
// names is not a regular file (a folder, a device, a FIFO, a socket). The
// file is then read through xfile::readRegularFile, which never blocks and
// caps the size. Nothing is ever looked for in the working folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace keyframes::gltf {

class ConfinedFolder {
public:
    // `folder` as given ("" for the working folder, where the file is given
    // without one); `what` names it in messages.
    explicit ConfinedFolder(const std::filesystem::path& folder, std::string what = "the glTF file's folder");

    struct Resolution {
        std::filesystem::path path;  // the file, canonical; empty when refused
        std::string problem;         // why not, to follow the name: "leads out of the glTF file's folder", ...
        bool missing = false;        // the problem is only that there is no such file
        bool ok() const { return problem.empty(); }
    };
    Resolution resolve(std::string_view name) const;

    // Reads the file that `name` names, at most `maxBytes`. Empty string on
    // success, else why not, to follow the name ("names a file that is larger
    // than 64 MiB").
    std::string read(std::string_view name, std::uintmax_t maxBytes, std::vector<std::byte>& bytes) const;

    // The folder, canonical; empty when it cannot be resolved.
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::string what_;
    std::string problem_;  // why the folder cannot be resolved
};

}  // namespace keyframes::gltf
