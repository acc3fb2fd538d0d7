#include "json_scan.h"

#include <gltf/message_text.h>

#include <tiny_gltf.h>

#include <map>

namespace keyframes::gltf {
namespace {

// Member names are compared decoded; a name longer than this is none that matters here.
constexpr std::size_t kKeyLimit = 64;

// What tinygltf makes of each element of an array, by the member that holds the array.
struct ElementRecord {
    const char* key;
    bool topLevel;  // a member of the top-level object, else of any other object
    std::size_t bytes;
};
constexpr ElementRecord kRecords[] = {
    {"accessors", true, sizeof(tinygltf::Accessor)},
    {"animations", true, sizeof(tinygltf::Animation)},
    {"buffers", true, sizeof(tinygltf::Buffer)},
    {"bufferViews", true, sizeof(tinygltf::BufferView)},
    {"cameras", true, sizeof(tinygltf::Camera)},
    {"images", true, sizeof(tinygltf::Image)},
    {"materials", true, sizeof(tinygltf::Material)},
    {"meshes", true, sizeof(tinygltf::Mesh)},
    {"nodes", true, sizeof(tinygltf::Node)},
    {"samplers", true, sizeof(tinygltf::Sampler)},
    {"scenes", true, sizeof(tinygltf::Scene)},
    {"skins", true, sizeof(tinygltf::Skin)},
    {"textures", true, sizeof(tinygltf::Texture)},
    {"primitives", false, sizeof(tinygltf::Primitive)},
    {"targets", false, sizeof(std::map<std::string, int>)},
    {"channels", false, sizeof(tinygltf::AnimationChannel)},
    {"samplers", false, sizeof(tinygltf::AnimationSampler)},
};

std::size_t elementBytes(const std::string& key, bool topLevel)
{
    for (const ElementRecord& record : kRecords)
        if (record.topLevel == topLevel && key == record.key)
            return record.bytes;
    return 0;
}

// Members whose numbers tinygltf reads as doubles: an integer there may be of any size.
bool numberMember(const std::string& key)
{
    static const char* const kNames[] = {"matrix", "translation", "rotation", "scale", "weights", "min", "max",
        "baseColorFactor", "emissiveFactor", "metallicFactor", "roughnessFactor", "alphaCutoff", "strength", "yfov",
        "znear", "zfar", "aspectRatio", "xmag", "ymag"};
    for (const char* name : kNames)
        if (key == name)
            return true;
    return false;
}

enum class Role : std::uint8_t { Other, Root, Asset, Buffers, Buffer };

struct Level {
    bool object = false;
    Role role = Role::Other;
    bool sawUri = false;
    std::size_t elementBytes = 0;  // arrays: what tinygltf makes of each element
    std::size_t count = 0;         // arrays: elements so far; objects: members so far
    std::string key;               // objects: the current member's name, decoded (cut at kKeyLimit)
};

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hexValue(char c)
{
    return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

void appendUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Scanner {
public:
    Scanner(std::string_view text, JsonScan& out) : t_(text), out_(out) { }

    std::string run()
    {
        if (t_.size() >= 3 && t_.substr(0, 3) == "\xEF\xBB\xBF")
            p_ = 3;  // a UTF-8 byte order mark, which the JSON library skips too
        skipSpace();
        if (atEnd() || t_[p_] != '{')
            return "not a glTF 2.0 file: neither a GLB file nor JSON whose top level is an object";
        enum class State { Value, FirstMember, Member, FirstElement, After } state = State::Value;
        for (;;) {
            skipSpace();
            if (state == State::After) {
                if (levels_.empty()) {
                    if (!atEnd())
                        return broken("more text after the end of the top-level object");
                    break;
                }
                if (atEnd())
                    return broken("the text ends inside an object or array");
                const bool object = levels_.back().object;
                const char c = t_[p_];
                if (c == ',') {
                    ++p_;
                    state = object ? State::Member : State::Value;
                } else if (c == (object ? '}' : ']')) {
                    ++p_;
                    close();
                } else {
                    return broken(object ? "expected , or }" : "expected , or ]");
                }
                continue;
            }
            if (atEnd())
                return broken(levels_.empty() ? "the text is empty" : "the text ends where a value should be");
            const char c = t_[p_];
            if (state == State::FirstMember || state == State::Member) {
                if (state == State::FirstMember && c == '}') {
                    ++p_;
                    close();
                    state = State::After;
                    continue;
                }
                if (c != '"')
                    return broken("expected a member name in double quotes");
                std::string key;
                if (!string(&key))
                    return problem_;
                skipSpace();
                if (atEnd() || t_[p_] != ':')
                    return broken("expected : after a member name");
                ++p_;
                member(std::move(key));
                state = State::Value;
                continue;
            }
            if (state == State::FirstElement && c == ']') {
                ++p_;
                close();
                state = State::After;
                continue;
            }
            state = State::After;
            beginValue(c);
            if (c == '{' || c == '[') {
                if (levels_.size() >= kMaxJsonDepth)
                    return "its JSON nests deeper than " + std::to_string(kMaxJsonDepth) +
                        " levels of [ and { (at byte " + std::to_string(p_) + ")";
                push(c == '{');
                ++p_;
                state = c == '{' ? State::FirstMember : State::FirstElement;
                continue;
            }
            bool ok = false;
            if (c == '"') {
                const bool version = !levels_.empty() && levels_.back().role == Role::Asset &&
                    levels_.back().key == "version" && !unused_;
                std::string text;
                ok = string(version ? &text : nullptr);
                if (ok && version) {
                    out_.version = std::move(text);
                    sawVersion_ = true;
                }
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                ok = number();
            } else if (c == 't' || c == 'f' || c == 'n') {
                ok = literal();
            } else {
                return broken("expected a value");
            }
            if (!ok)
                return problem_;
            endValue();
        }
        if (!sawAsset_)
            return "not a glTF 2.0 file: it has no \"asset\" object";
        if (!sawVersion_)
            return "not a glTF 2.0 file: its \"asset\" has no \"version\"";
        if (out_.version.rfind("2.", 0) != 0)
            return "a glTF file of version " + quotedText(out_.version) + ": keyframe-gen reads glTF 2.0";
        return {};
    }

private:
    bool atEnd() const { return p_ >= t_.size(); }

    void skipSpace()
    {
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\n' || t_[p_] == '\r'))
            ++p_;
    }

    std::string broken(const char* what)
    {
        problem_ = "not a glTF 2.0 file: its JSON is broken at byte " + std::to_string(p_) + ": " + what;
        return problem_;
    }

    bool fail(const char* what)
    {
        broken(what);
        return false;
    }

    void beginValue(char c)
    {
        if (!unused_)
            ++out_.values;
        if (levels_.empty())
            return;
        Level& parent = levels_.back();
        if (!parent.object) {
            ++parent.count;
            if (!unused_)
                out_.modelBytes += 2 * static_cast<std::uint64_t>(parent.elementBytes);
        } else if (!unused_ && (parent.key == "extras" || parent.key == "extensions") &&
            (c == '{' || c == '[' || c == '"')) {
            unused_ = true;
            unusedStart_ = p_;
            unusedDepth_ = levels_.size();
        }
    }

    void push(bool object)
    {
        Level level;
        level.object = object;
        if (levels_.empty()) {
            level.role = Role::Root;
        } else if (!unused_) {
            const Level& parent = levels_.back();
            if (parent.role == Role::Root) {
                if (object && parent.key == "asset") {
                    level.role = Role::Asset;
                    sawAsset_ = true;
                } else if (!object) {
                    level.elementBytes = elementBytes(parent.key, true);
                    if (parent.key == "buffers")
                        level.role = Role::Buffers;
                }
            } else if (parent.role == Role::Buffers && object) {
                level.role = Role::Buffer;
            } else if (parent.object && !object) {
                level.elementBytes = elementBytes(parent.key, false);
            }
        }
        levels_.push_back(std::move(level));
    }

    void member(std::string key)
    {
        Level& level = levels_.back();
        ++level.count;
        level.key = std::move(key);
        if (unused_)
            return;
        ++out_.members;
        if (level.role == Role::Buffer && level.key == "uri")
            level.sawUri = true;
    }

    void close()
    {
        const Level level = std::move(levels_.back());
        levels_.pop_back();
        if (level.role == Role::Buffers)
            out_.buffers += level.count;
        if (level.role == Role::Buffer && !level.sawUri)
            ++out_.buffersWithoutUri;
        endValue();
    }

    void endValue()
    {
        if (unused_ && levels_.size() == unusedDepth_) {
            if (p_ - unusedStart_ > 2)
                out_.unused.emplace_back(unusedStart_, p_);
            unused_ = false;
        }
    }

    // Where the value being read sits: accessors[3].sparse.count.
    std::string path() const
    {
        std::string text;
        for (size_t i = 1; i < levels_.size() + 1; ++i) {
            const Level& level = levels_[i - 1];
            if (level.object)
                text += (text.empty() ? "" : ".") + escapedText(level.key);
            else
                text += "[" + std::to_string(level.count == 0 ? 0 : level.count - 1) + "]";
        }
        return text;
    }

    // The member whose value the number is or lies in (directly, or as an element of an array).
    const std::string* nearestKey() const
    {
        for (auto level = levels_.rbegin(); level != levels_.rend(); ++level)
            if (level->object)
                return &level->key;
        return nullptr;
    }

    bool string(std::string* decoded)
    {
        ++p_;  // the opening quote
        auto keep = [&](char c) {
            if (decoded && decoded->size() < kKeyLimit)
                *decoded += c;
        };
        for (;;) {
            if (atEnd())
                return fail("the text ends inside a string");
            const auto c = static_cast<unsigned char>(t_[p_]);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20)
                return fail("a control character inside a string");
            if (c == '\\') {
                if (++p_ >= t_.size())
                    return fail("the text ends inside a string");
                const char e = t_[p_++];
                switch (e) {
                case '"':
                case '\\':
                case '/':
                    keep(e);
                    continue;
                case 'b':
                    keep('\b');
                    continue;
                case 'f':
                    keep('\f');
                    continue;
                case 'n':
                    keep('\n');
                    continue;
                case 'r':
                    keep('\r');
                    continue;
                case 't':
                    keep('\t');
                    continue;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp))
                        return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low = 0;
                        if (p_ + 1 >= t_.size() || t_[p_] != '\\' || t_[p_ + 1] != 'u')
                            return fail("a high surrogate \\u escape without its low one");
                        p_ += 2;
                        if (!hex4(low))
                            return false;
                        if (low < 0xDC00 || low > 0xDFFF)
                            return fail("a high surrogate \\u escape without its low one");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return fail("a low surrogate \\u escape without its high one");
                    }
                    if (decoded && decoded->size() < kKeyLimit)
                        appendUtf8(*decoded, cp);
                    continue;
                }
                default:
                    --p_;
                    return fail("an unknown escape in a string");
                }
            }
            if (c < 0x80) {
                keep(static_cast<char>(c));
                ++p_;
                continue;
            }
            if (!utf8())
                return false;
        }
    }

    bool hex4(unsigned& cp)
    {
        if (t_.size() - p_ < 4)
            return fail("a \\u escape without four hex digits");
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            if (!isHex(t_[p_]))
                return fail("a \\u escape without four hex digits");
            cp = cp * 16 + hexValue(t_[p_++]);
        }
        return true;
    }

    // One multi-byte UTF-8 sequence, as RFC 3629 allows them.
    bool utf8()
    {
        const auto lead = static_cast<unsigned char>(t_[p_]);
        unsigned char low = 0x80, high = 0xBF;
        std::size_t length = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else {
            return fail("a byte that is not UTF-8 in a string");
        }
        if (t_.size() - p_ < length)
            return fail("a byte that is not UTF-8 in a string");
        for (std::size_t i = 1; i < length; ++i) {
            const auto c = static_cast<unsigned char>(t_[p_ + i]);
            const unsigned char from = i == 1 ? low : 0x80, to = i == 1 ? high : 0xBF;
            if (c < from || c > to)
                return fail("a byte that is not UTF-8 in a string");
        }
        p_ += length;
        return true;
    }

    bool digits()
    {
        const std::size_t from = p_;
        while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9')
            ++p_;
        return p_ > from;
    }

    bool number()
    {
        const std::size_t start = p_;
        if (t_[p_] == '-')
            ++p_;
        if (atEnd() || t_[p_] < '0' || t_[p_] > '9')
            return fail("a minus sign without digits");
        if (t_[p_] == '0')
            ++p_;
        else
            digits();
        bool integer = true;
        if (p_ < t_.size() && t_[p_] == '.') {
            ++p_;
            integer = false;
            if (!digits())
                return fail("a decimal point without digits after it");
        }
        if (p_ < t_.size() && (t_[p_] == 'e' || t_[p_] == 'E')) {
            ++p_;
            integer = false;
            if (p_ < t_.size() && (t_[p_] == '+' || t_[p_] == '-'))
                ++p_;
            if (!digits())
                return fail("an exponent without digits");
        }
        if (!integer || unused_)
            return true;
        const std::string* key = nearestKey();
        if (key && numberMember(*key))
            return true;
        const std::string_view text = t_.substr(start, p_ - start);
        const bool negative = text.front() == '-';
        const std::string_view magnitude = text.substr(negative ? 1 : 0);
        bool fits = magnitude.size() <= 10;
        std::int64_t value = 0;
        if (fits) {
            for (const char d : magnitude)
                value = value * 10 + (d - '0');
            fits = negative ? value <= 2147483648LL : value <= 2147483647LL;
        }
        // tinygltf 2.7.0 throws std::out_of_range on a GLB buffer of no bytes.
        if (fits && value == 0 && key && *key == "byteLength" && levels_.back().role == Role::Buffer) {
            problem_ = path() + " is 0: a buffer holds at least 1 byte";
            return false;
        }
        if (!fits) {
            problem_ = path() + " is " + std::string(text.substr(0, 40)) + (text.size() > 40 ? "..." : "") +
                ", beyond the 32-bit integers that glTF indices and counts are read as (" +
                (negative ? "down to -2147483648" : "up to 2147483647") + ")";
            return false;
        }
        return true;
    }

    bool literal()
    {
        for (const std::string_view word : {"true", "false", "null"}) {
            if (t_.substr(p_, word.size()) == word) {
                p_ += word.size();
                return true;
            }
        }
        return fail("expected a value");
    }

    std::string_view t_;
    JsonScan& out_;
    std::size_t p_ = 0;
    std::vector<Level> levels_;
    bool unused_ = false;  // inside the value of an extras or extensions member
    std::size_t unusedStart_ = 0;
    std::size_t unusedDepth_ = 0;
    bool sawAsset_ = false;
    bool sawVersion_ = false;
    std::string problem_;
};

}  // namespace

std::string scanJson(std::string_view text, JsonScan& out)
{
    out = {};
    return Scanner(text, out).run();
}

void blankUnused(std::string& text, const JsonScan& scan)
{
    for (const auto& [begin, end] : scan.unused) {
        if (end > text.size() || end - begin < 2)
            continue;
        text[begin] = '{';
        text[begin + 1] = '}';
        for (std::size_t i = begin + 2; i < end; ++i)
            text[i] = ' ';
    }
}

}  // namespace keyframes::gltf
