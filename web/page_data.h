// The page's data folder (PAGE/data: gull.bin, gull.json and textures/),
// replaced whole or not at all, as keyframe-gen replaces a set's folder.
//
// Every file goes into a staging folder beside it, ".data.web_pack_gull-XXXXXX"
// in PAGE, which commit() then puts in the place of PAGE/data in one step:
// renameat2(RENAME_EXCHANGE) swaps the two folders (where the file system
// cannot swap, PAGE/data is first moved aside and moved back on a failure),
// and the old data is removed after. A page reader sees the old data or the
// new, never a mix; on any failure before the swap PAGE/data stays as it was
// and the staging folder is removed. The page's own files (index.html, the
// modules, vendor/) are never written: only PAGE/data is.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

namespace web {

class PageData {
public:
    // Makes PAGE (and its parents) where missing, then the staging folder in
    // it; throws std::runtime_error naming what failed. A PAGE/data that is
    // there but is not a folder (a file, a symbolic link) is refused.
    explicit PageData(const std::filesystem::path& page);
    ~PageData();  // removes the staging folder unless commit() put it in place
    PageData(const PageData&) = delete;
    PageData& operator=(const PageData&) = delete;

    // Writes `bytes` as `name` (a path relative to the data folder, made by
    // the packer, never from a set: "gull.bin", "textures/a.png"); throws.
    void add(const std::string& name, std::span<const std::byte> bytes);
    // The staging folder in PAGE/data's place; throws, leaving the old data.
    void commit();

private:
    std::filesystem::path page_;
    std::filesystem::path staging_;  // empty once committed
};

}  // namespace web
