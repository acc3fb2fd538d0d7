#include "confined_files.h"

#include <cstdint>
#include <utility>

namespace keyframes::gltf {

ConfinedFolder::ConfinedFolder(const std::filesystem::path& folder, std::string what)
    : folder_(folder), what_(std::move(what))
{
}

ConfinedFolder::Look ConfinedFolder::said(const xfile::BeneathResult& result) const
{
    using xfile::BeneathRefusal;
    Look out;
    switch (result.refusal) {
    case BeneathRefusal::None:
        break;
    case BeneathRefusal::NotRelative:
        if (result.text == "an empty name")
            out.problem = "is empty";
        else if (result.text == "a name that holds a NUL byte")
            out.problem = "holds a NUL byte";
        else
            out.problem = "is an absolute path: only files inside " + what_ + " are read";
        break;
    case BeneathRefusal::LeadsOut:
        out.problem = "leads out of " + what_ + " (\"..\")";
        break;
    case BeneathRefusal::SymbolicLink:
        out.problem = "is " + result.text + " (only regular files inside " + what_ + " are read)";
        break;
    case BeneathRefusal::Missing:
        out.problem = "names no file in " + what_;
        out.missing = true;
        break;
    case BeneathRefusal::Folder:
        out.problem = "names a folder, not a file";
        break;
    case BeneathRefusal::NotRegular:
        out.problem = "names something that is not a regular file (a device, a FIFO or a socket)";
        break;
    case BeneathRefusal::TooLarge:
        out.problem = "names a file that is " + result.text;
        break;
    case BeneathRefusal::Unreadable:
        out.problem = folder_.problem().empty() ? "names a file that cannot be read: " + result.text
                                                : "cannot be looked for: " + what_ + " " + folder_.problem();
        break;
    }
    return out;
}

ConfinedFolder::Look ConfinedFolder::look(std::string_view name) const
{
    // The cap is the reader's to hold: the look only says whether there is a file.
    return said(folder_.look(name, UINTMAX_MAX));
}

std::string ConfinedFolder::read(std::string_view name, std::uintmax_t maxBytes, std::vector<std::byte>& bytes) const
{
    return said(folder_.read(name, maxBytes, bytes)).problem;
}

}  // namespace keyframes::gltf
