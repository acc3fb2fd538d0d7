// readFile / readMemory: header, decompression, lexing, the object tree and the mesh.
#include "document.h"
#include "file_header.h"
#include "mesh_builder.h"
#include "mszip.h"
#include "parse_error.h"
#include <xfile/file_bytes.h>
#include <xfile/xfile.h>

#include <algorithm>

namespace xfile {
namespace {

using namespace detail;

ReadResult failure(const std::string& name, const std::string& what)
{
    ReadResult result;
    result.error = name + ": " + what;
    return result;
}

void release(std::vector<std::byte>& bytes)
{
    std::vector<std::byte>().swap(bytes);
}

// `data` is the file; when `owned` holds it, it is freed as soon as it has
// been read, so that the file and the mesh made of it are not held at once.
ReadResult read(std::span<const std::byte> data, const std::string& name, std::vector<std::byte>* owned)
{
    std::vector<std::byte> inflated;
    std::span<const std::byte> stream;
    FileHeader header;
    if (data.size() > kMaxFileBytes)
        return failure(name, "file larger than " + sizeText(kMaxFileBytes));
    try {
        header = parseHeader(data);
        stream = data.subspan(kHeaderBytes);
        if (header.compressed) {
            inflated = inflateMszip(data);
            stream = inflated;
            if (owned)
                release(*owned);
        }
    } catch (const ParseError& e) {
        return failure(name, "byte " + std::to_string(e.where) + ": " + e.what());
    } catch (const std::bad_alloc&) {
        return failure(name, "out of memory");
    }
    try {
        Document document = parseDocument(stream, header.binary, header.floatBytes);
        document.streamReleasable = header.compressed || owned;  // not the caller's memory
        ReadResult result;
        result.mesh = buildMesh(document, [&] {
            // Every fault of the file has been found: its text is needed no more.
            stream = {};
            if (header.compressed)
                release(inflated);
            else if (owned)
                release(*owned);
        });
        return result;
    } catch (const ParseError& e) {
        // Where errors point: a line in text, a byte offset in binary, counted in
        // the uncompressed file for compressed ones.
        std::string place;
        if (header.binary) {
            place = "byte " + std::to_string(kHeaderBytes + e.where);
        } else {
            const auto* text = reinterpret_cast<const char*>(stream.data());
            const size_t at = std::min<size_t>(e.where, stream.size());
            place = "line " + std::to_string(1 + std::count(text, text + at, '\n'));
        }
        if (header.compressed)
            place += " of the uncompressed data";
        return failure(name, place + ": " + e.what());
    } catch (const std::bad_alloc&) {
        return failure(name, "out of memory");
    }
}

}  // namespace

ReadResult readMemory(std::span<const std::byte> data, const std::string& name)
{
    return read(data, name, nullptr);
}

ReadResult readFile(const std::filesystem::path& path)
{
    const std::string name = path.string();
    std::vector<std::byte> data;
    if (std::string problem = readRegularFile(path, kMaxFileBytes, data); !problem.empty())
        return failure(name, problem);
    return read(data, name, &data);
}

}  // namespace xfile
