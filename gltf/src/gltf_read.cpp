#include "gltf_read.h"

#include "json_scan.h"
#include <gltf/message_text.h>

#include <xfile/file_bytes.h>

#include <algorithm>
#include <cstring>

namespace keyframes::gltf {
namespace {

// The base folder that tinygltf is given: it joins each URI to it as
// "<marker>/<URI>", and the callbacks below take the URI back from that. A
// lookup without the marker is tinygltf's second try, in the working folder,
// which is never made.
const std::string kFolderMarker = "\x01glTF-folder";

// What a JSON value and an object member cost as the JSON library holds
// them (a value 16 bytes, a member a map node with its name) and tinygltf
// copies them into its own vectors and maps.
constexpr std::uint64_t kJsonValueBytes = 32;
constexpr std::uint64_t kJsonMemberBytes = 128;

struct Callbacks {
    const ConfinedFolder* folder = nullptr;
    ImportBudget* budget = nullptr;
    const tinygltf::Model* model = nullptr;  // as tinygltf fills it
    std::size_t bufferCount = 0;             // the buffers of the file, from the scan
    std::vector<std::string> refusals;       // each ends the import
    std::vector<std::string> notes;          // images left out
};

// What the file being looked up belongs to: tinygltf reads every buffer, in
// order, before the first image.
bool lookingForImage(const Callbacks& c)
{
    return c.model->buffers.size() >= c.bufferCount;
}

std::string referrer(const Callbacks& c)
{
    return lookingForImage(c) ? "image " + std::to_string(c.model->images.size())
                              : "buffer " + std::to_string(c.model->buffers.size());
}

void record(Callbacks& c, const std::string& uri, const std::string& problem, bool missing)
{
    const std::string message = referrer(c) + ": its URI " + quotedText(uri) + " " + problem;
    if (missing && lookingForImage(c))
        c.notes.push_back(message + "; the image is left out");
    else
        c.refusals.push_back(message);
}

bool uriOf(const std::string& joined, std::string& uri)
{
    if (joined.size() <= kFolderMarker.size() || joined.compare(0, kFolderMarker.size(), kFolderMarker) != 0 ||
        joined[kFolderMarker.size()] != '/')
        return false;
    uri = joined.substr(kFolderMarker.size() + 1);
    return true;
}

std::string expandFilePath(const std::string& path, void*)
{
    return path;  // no expansion of any kind
}

bool fileExists(const std::string& path, void* user)
{
    auto& c = *static_cast<Callbacks*>(user);
    std::string uri;
    if (!uriOf(path, uri))
        return false;  // the working folder
    const ConfinedFolder::Look where = c.folder->look(uri);
    if (where.ok())
        return true;
    record(c, uri, where.problem, where.missing);
    return false;
}

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user)
{
    auto& c = *static_cast<Callbacks*>(user);
    std::string uri;
    if (!uriOf(path, uri)) {
        if (err)
            *err += "not looked for outside the glTF file's folder\n";
        return false;
    }
    const std::uint64_t left = kMaxInputBytes - std::min(kMaxInputBytes, c.budget->inputBytes());
    std::vector<std::byte> bytes;
    std::string problem = c.folder->read(uri, left, bytes);
    if (problem.rfind("names a file that is larger than", 0) == 0)
        problem = "names a file that takes the input past " + xfile::sizeText(kMaxInputBytes) + ", the most that " +
            "keyframe-gen reads (the glTF file and the files its URIs name)";
    else if (problem.empty() && bytes.empty())
        problem = "names an empty file";
    if (!problem.empty()) {
        record(c, uri, problem, false);
        if (err)
            *err += "refused\n";
        return false;
    }
    c.budget->addInput(bytes.size());
    const auto* first = reinterpret_cast<const unsigned char*>(bytes.data());
    out->assign(first, first + bytes.size());
    return true;
}

bool writeNothing(std::string* err, const std::string&, const std::vector<unsigned char>&, void*)
{
    if (err)
        *err += "the import writes no files\n";
    return false;
}

// Keeps an image as the file has it: a URI's bytes (tinygltf has them only
// for this call), nothing for an image in a buffer view, which stays there.
bool keepEncoded(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
    int size, void*)
{
    image->as_is = true;
    if (image->bufferView < 0 && bytes && size > 0)
        image->image.assign(bytes, bytes + size);
    return true;
}

std::uint32_t word(std::span<const std::byte> bytes, std::size_t at)
{
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;  // GLB is little-endian, as every machine keyframe-gen runs on
}

// A GLB file's JSON chunk, with every chunk checked against the length.
// tinygltf 2.7.0 does not count the BIN chunk's 8-byte header in its check,
// and reads up to 8 bytes past the end of the file.
std::string_view glbJson(std::span<const std::byte> bytes)
{
    constexpr std::uint32_t kJson = 0x4E4F534A, kBin = 0x004E4942;
    if (bytes.size() < 20)
        fail("a GLB file cut short: " + std::to_string(bytes.size()) + " bytes, less than its header and a chunk");
    if (const std::uint32_t version = word(bytes, 4); version != 2)
        fail("a GLB file of version " + std::to_string(version) + ": keyframe-gen reads glTF 2.0");
    const std::uint64_t length = word(bytes, 8);
    if (length > bytes.size())
        fail("a GLB file cut short: its header says " + std::to_string(length) + " bytes, the file has " +
            std::to_string(bytes.size()));
    const std::uint64_t jsonLength = word(bytes, 12);
    if (word(bytes, 16) != kJson)
        fail("a GLB file whose first chunk is not JSON");
    if (jsonLength == 0 || 20 + jsonLength > length)
        fail("a GLB file whose JSON chunk (" + std::to_string(jsonLength) + " bytes) does not fit in its " +
            std::to_string(length) + " bytes");
    const std::uint64_t rest = length - 20 - jsonLength;
    if (rest > 0) {
        if (rest < 8)
            fail("a GLB file that ends inside the header of its second chunk");
        const std::uint64_t binLength = word(bytes, 20 + jsonLength);
        if (word(bytes, 24 + jsonLength) != kBin)
            fail("a GLB file whose second chunk is not BIN");
        if (8 + binLength > rest)
            fail("a GLB file whose BIN chunk (" + std::to_string(binLength) + " bytes) runs past its end");
    }
    return {reinterpret_cast<const char*>(bytes.data()) + 20, static_cast<std::size_t>(jsonLength)};
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Extensions that change only what the viewer cannot show anyway.
bool readableExtension(const std::string& name)
{
    return name.rfind("KHR_materials_", 0) == 0 || name == "KHR_texture_transform";
}

}  // namespace

std::string oneLine(const std::string& text)
{
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line = std::string_view(text).substr(start, end - start);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '.'))
            line.remove_suffix(1);
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        if (!line.empty())
            out += (out.empty() ? "" : "; ") + escapedText(line);
        start = end + 1;
    }
    return out;
}

void readGltf(std::span<const std::byte> bytes, const ConfinedFolder& folder, ImportBudget& budget,
    tinygltf::Model& model, std::vector<std::string>& notes)
{
    if (bytes.empty())
        fail("the file is empty");
    if (bytes.size() > kMaxInputBytes)
        fail("the file is larger than " + xfile::sizeText(kMaxInputBytes));
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    const std::string_view json =
        binary ? glbJson(bytes) : std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    JsonScan scan;
    if (std::string problem = scanJson(json, scan); !problem.empty()) {
        if (binary) {
            problem = replaced(problem, "its JSON ", "its JSON chunk ");
            problem = replaced(problem, "neither a GLB file nor JSON whose top level is an object",
                "its JSON chunk is not a JSON object");
        }
        fail(problem);
    }
    if (binary && scan.buffersWithoutUri > 1)
        fail(std::to_string(scan.buffersWithoutUri) +
            " buffers have no URI: only one, the first, may stand for the GLB file's BIN chunk");
    budget.spend(json.size(), 2, "the JSON text");
    budget.spend(scan.values, kJsonValueBytes, "the JSON's " + std::to_string(scan.values) + " values");
    budget.spend(scan.members, kJsonMemberBytes, "the JSON's " + std::to_string(scan.members) + " object members");
    budget.spend(scan.modelBytes, "tinygltf's records of the file's elements");

    // The values that keyframe-gen does not use, blanked in a copy.
    std::vector<std::byte> blanked;
    const std::byte* data = bytes.data();
    if (!scan.unused.empty()) {
        budget.spend(bytes.size(), "a copy of the file");
        blanked.assign(bytes.begin(), bytes.end());
        std::string text(json);
        blankUnused(text, scan);
        const std::size_t offset = binary ? 20 : 0;
        std::memcpy(blanked.data() + offset, text.data(), text.size());
        data = blanked.data();
    }

    Callbacks callbacks;
    callbacks.folder = &folder;
    callbacks.budget = &budget;
    callbacks.model = &model;
    callbacks.bufferCount = scan.buffers;
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(keepEncoded, nullptr);
    loader.SetFsCallbacks({fileExists, expandFilePath, readWholeFile, writeNothing, &callbacks});
    std::string error, warning;
    const auto* first = reinterpret_cast<const unsigned char*>(data);
    const auto size = static_cast<unsigned int>(bytes.size());
    const bool loaded = binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, first, size, kFolderMarker)
                               : loader.LoadASCIIFromString(&model, &error, &warning,
                                     reinterpret_cast<const char*>(first), size, kFolderMarker);
    std::vector<std::byte>().swap(blanked);
    if (!callbacks.refusals.empty())
        fail(callbacks.refusals.front());
    notes.insert(notes.end(), callbacks.notes.begin(), callbacks.notes.end());
    // tinygltf 2.7.0 warns only of image files it could not load, which the notes above tell.
    if (callbacks.notes.empty() && !warning.empty())
        notes.push_back("glTF reader: " + oneLine(replaced(warning, kFolderMarker + "/", "")));
    if (!loaded) {
        if (error.rfind("[json.exception", 0) == 0)
            fail("not a glTF 2.0 file: its JSON cannot be parsed");
        fail(error.empty() ? std::string("not a glTF file that can be read")
                           : oneLine(replaced(error, kFolderMarker + "/", "")));
    }
    for (const tinygltf::Buffer& buffer : model.buffers)
        budget.spend(buffer.data.size(), "the buffers");
    for (const tinygltf::Image& image : model.images)
        budget.spend(image.image.size(), "the encoded images");
    for (const std::string& extension : model.extensionsRequired)
        if (!readableExtension(extension))
            fail("needs the extension " + escapedText(extension) + ", which keyframe-gen cannot read");
}

std::string decodeModelImage(
    const tinygltf::Model& model, const AccessorReader& reader, int index, ImportBudget& budget, Image& out)
{
    const tinygltf::Image& image = model.images[static_cast<std::size_t>(index)];
    std::span<const std::byte> encoded;
    if (image.bufferView >= 0) {
        std::span<const unsigned char> view;
        if (std::string problem = reader.viewBytes(image.bufferView, view); !problem.empty())
            return problem;
        encoded = std::as_bytes(view);
    } else {
        encoded = std::as_bytes(std::span<const unsigned char>(image.image));
    }
    if (encoded.empty())
        return image.uri.empty() ? "no data" : "no data: its file was not read";
    int width = 0, height = 0, components = 0;
    if (std::string problem = imageSize(encoded, width, height, components); !problem.empty())
        return problem;
    budget.spend(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height), 4,
        "image " + std::to_string(index) + " (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)");
    if (image.bufferView >= 0 &&
        ((image.width > 0 && image.width != width) || (image.height > 0 && image.height != height)))
        return "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, not the " +
            std::to_string(image.width) + " x " + std::to_string(image.height) + " that the file says";
    return decodeImage(encoded, out);
}

}  // namespace keyframes::gltf
