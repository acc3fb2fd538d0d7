// Files that a stranger's file names, read only from beneath one folder: the
// buffers and images that a glTF file's URIs name (inside the glTF file's own
// folder, or below it), the texture that a key-frame set names (inside the
// set's folder).
//
// The folder is opened once, when this is made, and every name is opened
// relative to it by xfile's OpenFolder (xfile/file_beneath.h): a name is taken
// as a path relative to the folder, as it is (the glTF reader has already
// percent-decoded a URI: it is not decoded again), and refused when it is
// empty or holds a NUL byte, when it is absolute, when its ".." parts lead out
// of the folder, when it or a folder on its way is a symbolic link (none is
// followed, not even one that stays inside), and when what it names is not a
// regular file (a folder, a device, a FIFO, a socket) or passes the cap. What
// was checked is what is read: nothing swapped in after the check can lead
// elsewhere. Nothing is ever looked for in the working folder.
#pragma once

#include <xfile/file_beneath.h>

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

    struct Look {
        std::string problem;   // why not, to follow the name: "leads out of the glTF file's folder", ...
        bool missing = false;  // the problem is only that there is no such file
        bool ok() const { return problem.empty(); }
    };
    // Opens the file that `name` names and checks it, reading nothing.
    Look look(std::string_view name) const;

    // Reads the file that `name` names, at most `maxBytes`. Empty string on
    // success, else why not, to follow the name ("names a file that is larger
    // than 64 MiB").
    std::string read(std::string_view name, std::uintmax_t maxBytes, std::vector<std::byte>& bytes) const;

private:
    Look said(const xfile::BeneathResult& result) const;

    xfile::OpenFolder folder_;
    std::string what_;
};

}  // namespace keyframes::gltf
