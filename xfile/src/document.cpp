#include "document.h"

#include "budget.h"
#include "parse_error.h"
#include "text_lexer.h"
#include <xfile/xfile.h>

#include <algorithm>
#include <array>
#include <optional>

namespace xfile::detail {
namespace {

struct KeptType {
    const char* name;
    NodeType type;
};

constexpr std::array<KeptType, 10> kKeptTypes {{
    {"Frame", NodeType::Frame},
    {"FrameTransformMatrix", NodeType::FrameTransformMatrix},
    {"Mesh", NodeType::Mesh},
    {"MeshNormals", NodeType::MeshNormals},
    {"MeshTextureCoords", NodeType::MeshTextureCoords},
    {"MeshVertexColors", NodeType::MeshVertexColors},
    {"MeshMaterialList", NodeType::MeshMaterialList},
    {"Material", NodeType::Material},
    {"TextureFilename", NodeType::TextureFilename},
    {"TextureFileName", NodeType::TextureFilename},
}};

std::optional<NodeType> keptType(std::string_view word)
{
    for (const KeptType& kept : kKeptTypes) {
        if (word == kept.name)
            return kept.type;
    }
    return std::nullopt;
}

bool equalsIgnoringCase(std::string_view word, std::string_view lower)
{
    if (word.size() != lower.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = (word[i] >= 'A' && word[i] <= 'Z') ? static_cast<char>(word[i] - 'A' + 'a') : word[i];
        if (c != lower[i])
            return false;
    }
    return true;
}

// "nan", "inf", "infinity" in any case, with or without a sign.
bool namesNonFinite(std::string_view word)
{
    if (!word.empty() && (word.front() == '+' || word.front() == '-'))
        word.remove_prefix(1);
    return equalsIgnoringCase(word, "nan") || equalsIgnoringCase(word, "inf") || equalsIgnoringCase(word, "infinity");
}

// What is wrong with a word that stands where a number belongs.
std::string numberProblem(std::string_view word)
{
    return shown(word) + (namesNonFinite(word) ? " is not a finite number" : " is not a decimal number");
}

class Parser {
public:
    Parser(std::span<const std::byte> stream, bool binary, unsigned floatBytes)
        : lexer_(makeLexer(stream, binary, floatBytes)),
          referencesLeft_(referenceLimit(stream.size())),
          treeLeft_(treeLimit(stream.size()))
    {
        doc_.stream = stream;
        doc_.binary = binary;
        doc_.floatBytes = floatBytes;
    }

    Document run()
    {
        for (;;) {
            const Token token = lexer_->next();
            switch (token.kind) {
            case TokenKind::End:
                doc_.end = lexer_->where();
                sortNames();
                return std::move(doc_);
            case TokenKind::Separator:
                break;
            case TokenKind::Template:
                skipTemplate();
                break;
            case TokenKind::Name:
                if (word(token) == "template") {
                    skipTemplate();
                } else {
                    const uint32_t node = parseObject(token, 1);
                    if (node != kNone) {
                        charge(2 * sizeof(uint32_t), token.where);  // a growing vector holds up to twice its items
                        doc_.roots.push_back(node);
                    }
                }
                break;
            default:
                throw ParseError(token.where, "expected a data object or a template");
            }
        }
    }

private:
    std::string_view word(const Token& token) const { return doc_.text(token.begin, token.length); }

    // template Name { <GUID> members [restrictions] } - the body has no braces of its own.
    void skipTemplate()
    {
        const Token name = lexer_->next();
        if (name.kind != TokenKind::Name)
            throw ParseError(name.where, "expected a template name");
        const Token open = lexer_->next();
        if (open.kind != TokenKind::OpenBrace)
            throw ParseError(open.where, "expected '{' after template " + shown(word(name)));
        for (;;) {
            const Token token = lexer_->next();
            if (token.kind == TokenKind::CloseBrace)
                return;
            if (token.kind == TokenKind::End)
                throw ParseError(lexer_->where(), "template " + shown(word(name)) + " is not closed");
            if (token.kind == TokenKind::OpenBrace)
                throw ParseError(token.where, "unexpected '{' in template");
        }
    }

    // Every record the tree keeps is charged to it as it is made.
    void charge(size_t bytes, uint32_t where,
        const char* problem =
            "the file's objects would take more memory than the reader allows for a file of this size")
    {
        if (bytes > treeLeft_)
            throw ParseError(where, problem);
        treeLeft_ -= bytes;
    }

    uint32_t newNode(NodeType type, uint32_t where, const Token* name)
    {
        charge(sizeof(Node), where);
        if (type == NodeType::Mesh)
            charge(kPartRecordBytes, where, kTooMuchMesh);
        Node& node = doc_.nodes.emplace_back();
        node.typeBits = static_cast<uint32_t>(type);
        node.where = where;
        if (name) {
            if (name->length >= kMaxNameLength)
                throw ParseError(name->where, "name longer than " + std::to_string(kMaxNameLength - 1) + " bytes");
            node.nameBegin = name->begin;
            node.nameLength = name->length;
        }
        return static_cast<uint32_t>(doc_.nodes.size() - 1);
    }

    // Appends `child` to the children of `parent`, whose last child so far is `last`.
    void link(uint32_t parent, uint32_t& last, uint32_t child)
    {
        if (last == kNone)
            doc_.nodes[parent].firstChild = child;
        else
            doc_.nodes[last].nextSibling = child;
        last = child;
    }

    // `typeToken` is the object's type word, already read. Returns the object's
    // node, or kNone when its type is not kept.
    uint32_t parseObject(const Token& typeToken, unsigned depth)
    {
        const std::string_view typeWord = word(typeToken);
        if (depth > kMaxDepth)
            throw ParseError(typeToken.where, "objects nested more than " + std::to_string(kMaxDepth) + " deep");
        const std::optional<NodeType> type = keptType(typeWord);
        // The object as messages name it, made only for a message.
        auto what = [&] { return type ? std::string(typeName(*type)) : shown(typeWord); };

        Token token = lexer_->next();
        std::optional<Token> name;
        if (token.kind == TokenKind::Name || token.kind == TokenKind::BadNumber) {
            name = token;
            token = lexer_->next();
        }
        if (token.kind != TokenKind::OpenBrace)
            throw ParseError(token.where, "expected '{' after " + what());

        const uint32_t index = type ? newNode(*type, typeToken.where, name ? &*name : nullptr) : kNone;
        if (name) {
            charge(sizeof(NamedObject), name->where);
            doc_.names.push_back({name->begin, name->length, index});
        }

        uint32_t lastChild = kNone;
        const size_t firstPending = pending_.size();
        uint32_t values = 0;
        bool inRun = false;  // the last thing read was a value
        auto addValues = [&](uint32_t where, uint32_t count) {
            if (!type || count == 0)
                return;
            if (!inRun) {
                charge(2 * sizeof(ValueRun), where);  // while its object is read, and in the tree
                pending_.push_back({where, 0});
            }
            pending_.back().count += count;
            values += count;
            inRun = true;
        };
        for (;;) {
            token = lexer_->next();
            switch (token.kind) {
            case TokenKind::CloseBrace:
                if (type) {
                    Node& node = doc_.nodes[index];
                    node.firstRun = static_cast<uint32_t>(doc_.runs.size());
                    node.valueCount = values;
                    doc_.runs.insert(
                        doc_.runs.end(), pending_.begin() + static_cast<std::ptrdiff_t>(firstPending), pending_.end());
                }
                pending_.resize(firstPending);
                return index;
            case TokenKind::End:
                throw ParseError(lexer_->where(), what() + " object is not closed");
            case TokenKind::Separator:
            case TokenKind::Guid:
                break;  // between values, or the class id of the object
            case TokenKind::Number:
                addValues(token.where, 1 + lexer_->skipNumbers());
                break;
            case TokenKind::Integer:
            case TokenKind::String:
                addValues(token.where, 1);
                break;
            case TokenKind::IntegerList:
            case TokenKind::FloatList:
                addValues(token.where, token.length);
                break;
            case TokenKind::BadNumber:
                throw ParseError(token.where, what() + ": " + numberProblem(word(token)));
            case TokenKind::OpenBrace: {
                inRun = false;
                const uint32_t child = parseReference(token.where, type ? &*type : nullptr);
                if (child != kNone)
                    link(index, lastChild, child);
                break;
            }
            case TokenKind::Name: {
                inRun = false;
                if (namesNonFinite(word(token)))
                    throw ParseError(token.where, what() + ": " + numberProblem(word(token)));
                const uint32_t child = parseObject(token, depth + 1);
                if (child != kNone && type)
                    link(index, lastChild, child);
                break;
            }
            case TokenKind::Template:
            case TokenKind::Other:
                throw ParseError(token.where, "unexpected token in " + what());
            }
        }
    }

    // { Name }, { Name <GUID> } or { <GUID> }; the '{' is read. Only frames and
    // material lists use references; elsewhere they are checked and dropped.
    uint32_t parseReference(uint32_t where, const NodeType* parent)
    {
        Token token = lexer_->next();
        std::optional<Token> name;
        if (token.kind == TokenKind::Name || token.kind == TokenKind::BadNumber) {
            name = token;
            token = lexer_->next();
        }
        if (token.kind == TokenKind::Guid)
            token = lexer_->next();
        if (token.kind != TokenKind::CloseBrace)
            throw ParseError(token.where, "malformed reference");
        if (!parent || (*parent != NodeType::Frame && *parent != NodeType::MeshMaterialList))
            return kNone;
        if (!name) {
            // The reader finds objects by name; a frame's nameless reference can place nothing.
            if (*parent == NodeType::MeshMaterialList)
                throw ParseError(where, "MeshMaterialList: a reference without a name (materials are found by name)");
            return kNone;
        }
        // Refused here, not only when the builder places them: the tree of all
        // of them would cost many times the file first.
        if (referencesLeft_ == 0)
            throw ParseError(where, kTooManyReferences);
        --referencesLeft_;
        return newNode(NodeType::Reference, where, &*name);
    }

    void sortNames()
    {
        std::sort(doc_.names.begin(), doc_.names.end(), [this](const NamedObject& a, const NamedObject& b) {
            const std::string_view x = doc_.text(a.begin, a.length);
            const std::string_view y = doc_.text(b.begin, b.length);
            return x != y ? x < y : a.begin < b.begin;
        });
    }

    std::unique_ptr<Lexer> lexer_;
    Document doc_;
    std::vector<ValueRun> pending_;  // runs of the objects being read, innermost last
    size_t referencesLeft_;          // kept references that the file's size still pays for
    size_t treeLeft_;                // bytes of records that the tree may still take
};

}  // namespace

const char* typeName(NodeType type)
{
    switch (type) {
    case NodeType::Reference:
        return "reference";
    case NodeType::TextureFilename:
        return "TextureFilename";
    default:
        for (const KeptType& kept : kKeptTypes) {
            if (kept.type == type)
                return kept.name;
        }
        return "object";
    }
}

Document::Found Document::find(std::string_view name) const
{
    const auto found = std::lower_bound(names.begin(), names.end(), name,
        [this](const NamedObject& entry, std::string_view key) { return text(entry.begin, entry.length) < key; });
    if (found == names.end() || text(found->begin, found->length) != name)
        return {};
    return {true, found->node};
}

void Document::releaseTree()
{
    std::deque<Node>().swap(nodes);
    std::deque<ValueRun>().swap(runs);
    std::deque<NamedObject>().swap(names);
    std::vector<uint32_t>().swap(roots);
}

std::string shown(std::string_view word)
{
    constexpr size_t kPlainLength = 40;
    bool plain = !word.empty() && word.size() <= kPlainLength;
    for (const char c : word) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '-' || c == '+' || c == '.';
        plain = plain && ok;
    }
    return plain ? std::string(word) : quoted(word);
}

Document parseDocument(std::span<const std::byte> stream, bool binary, unsigned floatBytes)
{
    return Parser(stream, binary, floatBytes).run();
}

}  // namespace xfile::detail
