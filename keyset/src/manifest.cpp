#include <keyset/manifest.h>

#include <limits>
#include <map>
#include <stdexcept>

namespace keyset {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Why `text` is not UTF-8; empty when it is. Overlong forms, surrogates and
// values past U+10FFFF are refused, as a strict decoder does.
std::string utf8Refusal(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = bytes[i];
        std::size_t length = 0;
        uint32_t value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return "is not UTF-8 text";
        }
        if (i + length > text.size())
            return "is not UTF-8 text";
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return "is not UTF-8 text";
            value = (value << 6) | (bytes[i + k] & 0x3F);
        }
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return "is not UTF-8 text";
        i += length;
    }
    return {};
}

// Why entry `index` (its time after `previous`'s) breaks the rules of times; empty when it does not.
std::string timeRefusal(std::size_t index, int32_t time, int32_t previous)
{
    if (index == 0 && time != 0)
        return "the first entry's time is " + std::to_string(time) + " ms; it must be 0";
    if (index > 0 && time <= previous)
        return "time " + std::to_string(time) + " ms is not after the entry before it (" + std::to_string(previous) +
            " ms): times must strictly increase";
    return {};
}

std::string countRefusal(std::size_t count)
{
    if (count < kManifestMinEntries)
        return "holds " + std::to_string(count) + " entr" + (count == 1 ? "y" : "ies") + "; a set needs at least " +
            std::to_string(kManifestMinEntries) + " (the first pose at 0 and the end of the cycle)";
    if (count > kManifestMaxEntries)
        return "holds more than " + std::to_string(kManifestMaxEntries) + " entries";
    return {};
}

}  // namespace

std::string ManifestError::describe(std::string_view manifestPath) const
{
    if (line > 0)
        return std::string(manifestPath) + " line " + std::to_string(line) + ": " + message;
    return std::string(manifestPath) + ": " + message;
}

std::vector<std::string> Manifest::distinctFiles() const
{
    std::vector<std::string> files;
    std::map<std::string_view, std::size_t> seen;
    for (const ManifestEntry& entry : entries)
        if (seen.emplace(entry.file, files.size()).second)
            files.push_back(entry.file);
    return files;
}

std::vector<std::size_t> Manifest::fileIndices() const
{
    std::vector<std::size_t> indices;
    indices.reserve(entries.size());
    std::map<std::string_view, std::size_t> seen;
    for (const ManifestEntry& entry : entries)
        indices.push_back(seen.emplace(entry.file, seen.size()).first->second);
    return indices;
}

std::string poseFileNameRefusal(std::string_view name)
{
    if (name.empty())
        return "names no file";
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':')
            return "file name " + quoted(name) + " is not a plain name of the set's folder (it holds '" +
                std::string(1, c) + "')";
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "file name " + quoted(name) + " holds a control character";
    }
    if (name.find("..") != std::string_view::npos)
        return "file name " + quoted(name) + " holds \"..\"";
    if (name.size() < 3 || !name.ends_with(".x"))
        return "file name " + quoted(name) + " does not end in \".x\"";
    if (isBlank(name.front()))
        return "file name " + quoted(name) + " starts with a space";
    return {};
}

ManifestReading parseManifest(std::string_view text)
{
    ManifestReading reading;
    auto refuse = [&reading](int line, std::string message) {
        reading.manifest.entries.clear();
        reading.error = {line, std::move(message)};
        return reading;
    };
    if (std::string problem = utf8Refusal(text); !problem.empty())
        return refuse(0, problem);

    std::vector<ManifestEntry>& entries = reading.manifest.entries;
    int line = 0;
    for (std::size_t start = 0; start < text.size();) {
        ++line;
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view content = text.substr(start, end - start);
        start = end + 1;
        if (content.ends_with('\r'))
            content.remove_suffix(1);

        if (line == 1) {
            if (content != kManifestFirstLine)
                return refuse(1, "the first line must be " + quoted(kManifestFirstLine));
            continue;
        }
        if (content.find_first_not_of(" \t") == std::string_view::npos || content.front() == '#')
            continue;

        std::size_t digits = 0;
        while (digits < content.size() && isDigit(content[digits]))
            ++digits;
        if (digits == 0)
            return refuse(line, "expected \"TIME_MS FILE\": a whole number of milliseconds first");
        if (digits == content.size() || !isBlank(content[digits]))
            return refuse(line, "expected \"TIME_MS FILE\": spaces and a file name after the time");
        int64_t time = 0;
        for (std::size_t k = 0; k < digits; ++k) {
            time = time * 10 + (content[k] - '0');
            if (time > std::numeric_limits<int32_t>::max())
                return refuse(line,
                    "time " + std::string(content.substr(0, digits)) + " ms is larger than " +
                        std::to_string(std::numeric_limits<int32_t>::max()));
        }
        std::size_t nameStart = digits;
        while (nameStart < content.size() && isBlank(content[nameStart]))
            ++nameStart;
        const std::string_view name = content.substr(nameStart);
        if (std::string problem = poseFileNameRefusal(name); !problem.empty())
            return refuse(line, problem);
        if (entries.size() == kManifestMaxEntries)
            return refuse(line, "more than " + std::to_string(kManifestMaxEntries) + " entries");
        const auto time32 = static_cast<int32_t>(time);
        if (std::string problem = timeRefusal(entries.size(), time32, entries.empty() ? 0 : entries.back().timeMs);
            !problem.empty())
            return refuse(line, problem);
        entries.push_back({time32, std::string(name), line});
    }
    if (line == 0)
        return refuse(0, "is empty; the first line must be " + quoted(kManifestFirstLine));
    if (std::string problem = countRefusal(entries.size()); !problem.empty())
        return refuse(0, problem);
    return reading;
}

ManifestError manifestRefusal(const Manifest& manifest)
{
    if (std::string problem = countRefusal(manifest.entries.size()); !problem.empty())
        return {0, problem};
    for (std::size_t i = 0; i < manifest.entries.size(); ++i) {
        const ManifestEntry& entry = manifest.entries[i];
        std::string problem = poseFileNameRefusal(entry.file);
        if (problem.empty())
            problem = timeRefusal(i, entry.timeMs, i == 0 ? 0 : manifest.entries[i - 1].timeMs);
        if (problem.empty() && entry.timeMs < 0)
            problem = "time " + std::to_string(entry.timeMs) + " ms is negative";
        if (!problem.empty())
            return {0, "entry " + std::to_string(i) + ": " + problem};
    }
    return {};
}

std::string manifestText(const Manifest& manifest)
{
    if (ManifestError error = manifestRefusal(manifest); !error.message.empty())
        throw std::invalid_argument("a key-frame manifest " + error.message);
    std::string text = std::string(kManifestFirstLine) + "\n";
    for (const ManifestEntry& entry : manifest.entries)
        text += std::to_string(entry.timeMs) + " " + entry.file + "\n";
    return text;
}

}  // namespace keyset
