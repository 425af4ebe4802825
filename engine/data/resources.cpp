/*
 * Turns JSON templates, named by resources path, into trees of live objects. Text comes from disk
 * or from a definition made at run time. The parser turns it into a NodeSpec tree, merging in the
 * templates it uses and filling in placeholders, and a dry run then tries the field values against
 * that tree. Faults gather in one list and are thrown together, so only a tree without faults is
 * cached and built. Building creates the objects first and then applies the same values again,
 * this time to real components, because a reference may point anywhere in the tree.
 */
#include "engine/data/resources.hpp"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/data/loadcontext.hpp"
#include "engine/data/registry.hpp"
#include "engine/data/typeinfo.hpp"

namespace fl {

using Json = nlohmann::json;

namespace {
// Declared early because Cache holds pointers to it; the full definition follows further down in
// the same unnamed namespace.
struct NodeSpec;
}

// The maps compare with std::less<>, so a string_view can be looked up without first making a
// std::string.
struct Resources::Cache {
    // A std::map keeps its entries in place as others are added. The parser relies on this: it
    // holds a reference to one template's Json while loading the templates that one uses.
    std::map<std::string, Json, std::less<>> json;
    // Whether a file's texts hold ${var} placeholders (only those need a filled-in copy).
    std::map<std::string, bool, std::less<>> placeholders;
    // Templates already parsed and checked: building one again reads and checks nothing.
    std::map<std::string, std::unique_ptr<NodeSpec>, std::less<>> checked;
    // Templates made at run time, by resources path: never on disk.
    std::map<std::string, std::string, std::less<>> defined;
};

Resources::Resources(std::filesystem::path contentDir)
    : dir_(std::move(contentDir)), cache_(std::make_unique<Cache>()) {}

// The extension is appended, not swapped in, so a dot in the last part survives: "levels/a.b" with
// ".json" gives "levels/a.b.json".
std::filesystem::path Resources::file(std::string_view path, std::string_view ext) const {
    std::filesystem::path p = dir_ / std::filesystem::path(std::string(path));
    p += std::string(ext);
    return p;
}

bool Resources::exists(std::string_view path, std::string_view ext) const {
    // A template made at run time has no file, so it is looked for first, and only under ".json",
    // the one extension it can answer for.
    if (ext == ".json" && defined(path)) return true;
    // With an error_code, a lookup that fails gives false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(file(path, ext), ec);
}

std::string Resources::readText(std::string_view path, std::string_view ext) const {
    auto f = file(path, ext);
    std::error_code ec;
    auto status = std::filesystem::status(f, ec);
    if (ec || !std::filesystem::exists(status)) throw LoadError(f.string() + ": no such file in the content directory");
    // A FIFO would block the read for ever; a huge file would take the memory of many copies.
    if (!std::filesystem::is_regular_file(status)) throw LoadError(f.string() + ": not a regular file");
    auto size = std::filesystem::file_size(f, ec);
    // A file of exactly the limit still passes. The shift turns bytes into MiB for the message:
    // 16777216 >> 20 is 16.
    if (!ec && size > kMaxContentFileBytes)
        throw LoadError(f.string() + ": larger than " + std::to_string(kMaxContentFileBytes >> 20) + " MiB (" +
                        std::to_string(size) + " bytes)");
    std::ifstream in(f, std::ios::binary);
    if (!in) throw LoadError(f.string() + ": could not be read");
    std::stringstream ss;
    // An empty file inserts nothing and sets the fail bit of ss, but str() still returns an empty
    // text, so it is not an error here. As a template it fails later, in Json::parse.
    ss << in.rdbuf();
    return ss.str();
}

namespace {

// ---- the parsed, checked form of a template ------------------------------------------------

struct NodeSpec;

// One field's value as a file gave it. The Json is a copy, because the parsed source may be a
// filled-in temporary that is gone after parseFile returns. The file name serves the fault
// messages.
struct ValueSpec {
    std::string field;
    Json value;
    NodeSpec* fileRoot;  // "@..." references in this value start here
    std::string file;
};

// The file is the one that first added the component and does not change when an instance refines
// it; mergeComponent compares it to tell a template's component from one of its own file.
struct CompSpec {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<ValueSpec> values;
    std::string file;
};

// Kids are owned, while the parent is a plain back pointer. Nodes live on the heap, so pointers to
// them hold while the tree grows. The spec is cached and reused: built and builtComps describe
// only the latest instance, and builtComps[i] belongs to comps[i].
struct NodeSpec {
    std::string name = "Object";
    std::string tag = "Untagged";
    bool active = true;
    Vec3 pos{}, scale{1, 1, 1}, rot{};
    std::vector<CompSpec> comps;
    std::vector<std::unique_ptr<NodeSpec>> kids;
    NodeSpec* parent = nullptr;
    std::string file;
    Object* built = nullptr;
    std::vector<Component*> builtComps;

    std::string path() const {
        std::string p = name;
        // Goes up to the root, putting names in front: a Door in Room in Level gives
        // "Level/Room/Door".
        for (auto* n = parent; n; n = n->parent) p = n->name + "/" + p;
        return p;
    }
};

// Far more than any template needs, far less than what would overflow the stack.
constexpr std::size_t kMaxNesting = 200;

std::string where(const std::string& file, const NodeSpec& n) {
    return file + ": " + n.path();
}

// Replaces ${var} in every string of a prefab with the instance's values.
void substitute(Json& j, const std::map<std::string, std::string>& vars) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.find("${") == std::string::npos) return;
        std::string out;
        // With a = 1, "${a}-${b}" becomes "1-${b}": a name without a value stays as written.
        // Inserted text is not scanned again, so a value that itself holds "${b}" is left as it
        // is.
        for (std::size_t i = 0; i < s.size();) {
            if (s.compare(i, 2, "${") == 0) {
                auto end = s.find('}', i);
                if (end != std::string::npos) {
                    auto key = s.substr(i + 2, end - i - 2);
                    auto it = vars.find(key);
                    if (it != vars.end()) {
                        out += it->second;
                        i = end + 1;
                        continue;
                    }
                }
            }
            // Copies a single character, even at a "${" that could not be filled, so a placeholder
            // starting inside it is still found: with a = 1, "${x${a}" gives "${x1".
            out += s[i++];
        }
        // The result is still a JSON string, even when the filled text reads as a number.
        j = out;
    } else if (j.is_array() || j.is_object()) {
        // Iterating an object visits its values, so placeholders in keys are not filled in.
        for (auto& e : j) substitute(e, vars);
    }
}

Vec3 readVec(const Json& v, const std::string& ctx, const char* key) {
    // A single number stands for three equal parts: 2 gives (2, 2, 2). A list of two leaves z at
    // 0: [4, 5] gives (4, 5, 0).
    if (v.is_number()) {
        if (!data::finiteFloat(v)) throw LoadError(ctx + ": \"" + key + "\": expected a finite number, got " + v.dump());
        float f = v.get<float>();
        return {f, f, f};
    }
    if (!v.is_array() || v.size() < 2 || v.size() > 3)
        throw LoadError(ctx + ": \"" + key + "\": expected [x, y, z], got " + v.dump());
    for (auto& e : v)
        if (!e.is_number() || !data::finiteFloat(e))
            throw LoadError(ctx + ": \"" + key + "\": expected [x, y, z] of finite numbers, got " + v.dump());
    return {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
}

// The variables a template declares: its "vars" defaults and every ${var} its texts use.
std::set<std::string> declaredVars(const Json& t) {
    std::set<std::string> out;
    // The contains test must come first: operator[] on a const Json may not be given a missing
    // key.
    if (t.is_object() && t.contains("vars") && t["vars"].is_object())
        for (auto it = t["vars"].begin(); it != t["vars"].end(); ++it) out.insert(it.key());
    std::vector<const Json*> todo{&t};
    while (!todo.empty()) {
        const Json* j = todo.back();
        todo.pop_back();
        if (j->is_structured()) {
            for (auto& e : *j) todo.push_back(&e);
        } else if (j->is_string()) {
            const std::string& s = j->get_ref<const std::string&>();
            // Moves on by two characters, not past the closing brace, so "${a${b}" yields both
            // "a${b" and "b", the same names substitute would look up.
            for (auto at = s.find("${"); at != std::string::npos; at = s.find("${", at + 2)) {
                auto end = s.find('}', at);
                // With no closing brace after this point, no later placeholder in the text can be
                // closed either.
                if (end == std::string::npos) break;
                out.insert(s.substr(at + 2, end - at - 2));
            }
        }
    }
    return out;
}

// Deepest nesting of arrays and objects, counted without recursion: a hostile file must not
// overflow the stack before it is refused.
std::size_t nesting(const Json& root) {
    std::size_t deepest = 0;
    // The root counts as level 1: {} gives 1, {"a": [1]} gives 2, and a bare number or text gives
    // 0.
    std::vector<std::pair<const Json*, std::size_t>> todo{{&root, 1}};
    while (!todo.empty()) {
        auto [j, d] = todo.back();
        todo.pop_back();
        if (!j->is_structured()) continue;
        deepest = std::max(deepest, d);
        // One value past the limit is enough to refuse the file, so the count stops there, and the
        // result is then 201 and not the true depth.
        if (d > kMaxNesting) break;
        for (auto& e : *j) todo.push_back({&e, d + 1});
    }
    return deepest;
}

// Reads a template and the templates it uses. A fault is noted and reading goes on, so one
// pass reports every fault of a file; only a file that cannot be read at all stops it.
class Parser {
public:
    // Keeps references only. The fault list belongs to parseAndCheck, which passes the same list
    // on to applyValues, so reading faults and value faults are reported together.
    Parser(Resources& res, Resources::Cache& cache, std::vector<std::string>& faults)
        : res_(res), cache_(cache), faults_(faults) {}

    // Looks in the cache, then among the templates made at run time, then on disk, so a defined
    // template hides a file of the same path. A text that fails to parse is not cached and is read
    // again on the next try. The reference returned holds until forget drops the path.
    const Json& load(const std::string& path) {
        auto it = cache_.json.find(path);
        if (it != cache_.json.end()) return it->second;
        auto made = cache_.defined.find(path);
        std::string text = made != cache_.defined.end() ? made->second : res_.readText(path, ".json");
        Json j;
        try {
            j = Json::parse(text);
        } catch (const Json::exception& e) {  // a syntax fault, or a number no type can hold
            throw LoadError(res_.file(path, ".json").string() + ": malformed JSON: " + e.what());
        }
        // Tested before caching, so the recursive steps that follow, substitute and parseNode,
        // only meet files within the limit.
        if (nesting(j) > kMaxNesting)
            throw LoadError(fileName(path) + ": nested more than " + std::to_string(kMaxNesting) +
                            " levels deep (objects and lists)");
        return cache_.json.emplace(path, std::move(j)).first->second;
    }

    // Scans the texts once per path, stopping at the first "${", and remembers the answer. It
    // describes the cached Json, so forget must drop both together.
    bool hasPlaceholders(const std::string& path, const Json& file) {
        auto it = cache_.placeholders.find(path);
        if (it == cache_.placeholders.end()) {
            bool any = false;
            std::vector<const Json*> todo{&file};
            while (!todo.empty() && !any) {
                const Json* j = todo.back();
                todo.pop_back();
                if (j->is_structured())
                    for (auto& e : *j) todo.push_back(&e);
                else if (j->is_string())
                    any = j->get_ref<const std::string&>().find("${") != std::string::npos;
            }
            it = cache_.placeholders.emplace(path, any).first;
        }
        return it->second;
    }

    // Runs one step of reading; a fault it throws is noted and reading goes on.
    template <class F>
    bool attempt(F&& step) {
        // Only LoadError is noted here. A Json exception passes through and ends the whole reading
        // in parseAndCheck. What the step had done before it threw stays done.
        try {
            step();
            return true;
        } catch (const LoadError& e) {
            faults_.push_back(e.what());
            return false;
        }
    }

    std::string fileName(const std::string& path) { return path + ".json"; }

    std::unique_ptr<NodeSpec> parseFile(const std::string& path, const std::map<std::string, std::string>& vars,
                                        NodeSpec* parent, int depth) {
        // The file asked for has depth 0 and each "use" adds one, so a chain of 17 files is
        // accepted. This is also what ends a template that uses itself.
        if (depth > 16) throw LoadError(fileName(path) + ": templates nest too deeply (a template uses itself?)");
        const Json& source = load(path);
        // A template's own "vars" are the defaults of its ${var} placeholders.
        std::map<std::string, std::string> all = vars;
        // emplace does not replace, so an instance's value wins over the default: with hp given as
        // "5" and a default of 3 the text gets "5", without it "3". Values that are not texts are
        // put in as their JSON spelling.
        if (source.is_object() && source.contains("vars")) {
            const Json& defaults = source.at("vars");
            if (!defaults.is_object())
                faults_.push_back(fileName(path) + ": \"vars\": expected an object of default values, got " +
                                  defaults.dump());
            else
                for (auto it = defaults.begin(); it != defaults.end(); ++it)
                    all.emplace(it.key(), it.value().is_string() ? it.value().get<std::string>() : it.value().dump());
        }
        // The cached file is read as it is; a copy is made only to fill in placeholders.
        if (all.empty() || !hasPlaceholders(path, source)) return parseNode(source, fileName(path), parent, nullptr, depth);
        // Filling the whole copy before parsing also fills the "vars" of templates used inside it,
        // so an outer variable can be handed on: "label": "${title}" reaches the inner template
        // with the title already in place.
        Json filled = source;
        substitute(filled, all);
        return parseNode(filled, fileName(path), parent, nullptr, depth);
    }

    // Builds one node and, through itself, its children. A null fileRoot marks the top node of a
    // file. Depth counts templates inside templates, not children, so it is passed to children
    // unchanged.
    std::unique_ptr<NodeSpec> parseNode(const Json& j, const std::string& file, NodeSpec* parent,
                                        NodeSpec* fileRoot, int depth) {
        // Spells out the path from the parent, because faults can arise before the node exists.
        auto ctxName = [&](const std::string& n) {
            std::string p = n;
            for (auto* q = parent; q; q = q->parent) p = q->name + "/" + p;
            return file + ": " + p;
        };
        if (!j.is_object()) throw LoadError(ctxName("?") + ": expected an object, got " + j.dump());
        static const std::set<std::string> keys = {"name", "tag", "active", "position", "scale", "rotation",
                                                   "components", "children", "use", "vars", "comment"};
        std::string name;
        if (j.contains("name")) {
            if (j["name"].is_string()) name = j["name"].get<std::string>();
            else faults_.push_back(ctxName("?") + ": \"name\": expected a text, got " + j["name"].dump());
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!keys.count(it.key()))
                faults_.push_back(ctxName(name.empty() ? "?" : name) + ": unknown key \"" + it.key() + "\"");

        // The used template is built first and the keys of this node are laid over it afterwards.
        // Turning the order round would let the template undo its instance's values.
        std::unique_ptr<NodeSpec> node;
        if (j.contains("use")) attempt([&] { node = parseUse(j, name, ctxName(name), parent, depth); });
        // Also reached when "use" failed: a plain node takes its place so that the rest of the
        // file is still checked. It is never built, since the noted fault makes parseAndCheck
        // throw.
        if (!node) {
            node = std::make_unique<NodeSpec>();
            node->parent = parent;
            node->file = file;
            if (!name.empty()) node->name = name;
        }
        // References written in this file start at this file's top node, even when the node itself
        // came from another template.
        NodeSpec* root = fileRoot ? fileRoot : node.get();
        std::string ctx = ctxName(node->name);
        // From here on only keys that are present change the node, so an instance keeps its
        // template's tag, position and so on where it names none.
        if (j.contains("tag")) attempt([&] {
                if (!j["tag"].is_string()) throw LoadError(ctx + ": \"tag\": expected a text, got " + j["tag"].dump());
                node->tag = j["tag"].get<std::string>();
            });
        if (j.contains("active")) attempt([&] {
                if (!j["active"].is_boolean())
                    throw LoadError(ctx + ": \"active\": expected true or false, got " + j["active"].dump());
                node->active = j["active"].get<bool>();
            });
        if (j.contains("position")) attempt([&] { node->pos = readVec(j["position"], ctx, "position"); });
        if (j.contains("scale")) attempt([&] { node->scale = readVec(j["scale"], ctx, "scale"); });
        if (j.contains("rotation")) attempt([&] { node->rot = readVec(j["rotation"], ctx, "rotation"); });
        if (j.contains("components")) {
            // Components are attempted one by one, so a faulty one does not hide the faults of
            // those after it.
            if (!j["components"].is_array())
                faults_.push_back(ctx + ": \"components\": expected a list, got " + j["components"].dump());
            else
                for (auto& cj : j["components"]) attempt([&] { mergeComponent(*node, cj, file, root, ctx); });
        }
        // Children are added after those the used template brought; they do not replace a child of
        // the same name.
        if (j.contains("children")) {
            if (!j["children"].is_array())
                faults_.push_back(ctx + ": \"children\": expected a list, got " + j["children"].dump());
            else
                for (auto& ch : j["children"])
                    attempt([&] { node->kids.push_back(parseNode(ch, file, node.get(), root, depth)); });
        }
        return node;
    }

    // An instance of another template: its own values are the template's variables.
    std::unique_ptr<NodeSpec> parseUse(const Json& j, const std::string& name, const std::string& ctx,
                                       NodeSpec* parent, int depth) {
        if (!j["use"].is_string()) throw LoadError(ctx + ": \"use\": expected a template path, got " + j["use"].dump());
        std::string usePath = j["use"].get<std::string>();
        // A template read before needs no second look at the disk.
        if (cache_.json.find(usePath) == cache_.json.end() && !res_.exists(usePath, ".json"))
            throw LoadError(ctx + ": \"use\": no template " + usePath + " in the content directory");
        const Json& used = load(usePath);
        std::map<std::string, std::string> vars;
        if (j.contains("vars")) {
            if (!j["vars"].is_object()) throw LoadError(ctx + ": \"vars\": expected an object, got " + j["vars"].dump());
            const std::set<std::string> declared = declaredVars(used);
            for (auto it = j["vars"].begin(); it != j["vars"].end(); ++it) {
                // A misspelt variable would be silently ignored and the template's default used.
                if (it.key() != "name" && !declared.count(it.key()))
                    faults_.push_back(ctx + ": \"vars\": " + usePath + " has no variable \"" + it.key() + "\"");
                vars[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
            }
        }
        // Lets a template write ${name}: an instance named Door1 turns "${name}_key" into
        // "Door1_key". The node's own name wins over a "name" in "vars"; with neither, the
        // placeholder becomes empty text.
        if (!name.empty()) vars["name"] = name;
        else vars.emplace("name", "");
        // Passing the parent links the template's top node into the using tree, so fault paths and
        // ".." references can go up past the template.
        auto node = parseFile(usePath, vars, parent, depth + 1);
        if (!name.empty()) node->name = name;
        return node;
    }

    void mergeComponent(NodeSpec& node, const Json& cj, const std::string& file, NodeSpec* root,
                        const std::string& ctx) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            throw LoadError(ctx + ": a component needs a \"type\", got " + cj.dump());
        std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = typeRegistry().find(typeName);
        if (!type) throw LoadError(ctx + ": unknown component type \"" + typeName + "\"");
        if (!type->create) throw LoadError(ctx + ": component type \"" + typeName + "\" cannot be created");
        // An instance refines the template's component of the same type, or of a base type
        // (a character kind replacing the plain character), else adds a new one.
        CompSpec* target = nullptr;
        // An exact match refines the component whichever file it came from, so a type listed twice
        // in one file gives one component. A base type matches only if another file added it: a
        // base and a derived type listed side by side stay two components. The first match in the
        // list wins.
        for (auto& c : node.comps)
            if (c.type == type || (type->isA(*c.type) && c.file != file)) {
                target = &c;
                break;
            }
        if (!target) {
            node.comps.push_back(CompSpec{type, true, {}, file});
            // Taken after push_back, which may move the list. Nothing is added to comps after
            // this, so the pointer holds to the end.
            target = &node.comps.back();
        } else if (target->type != type) {
            // Only the type changes. The component keeps its place, its enabled state and the
            // values set so far, which are later checked against the new type.
            target->type = type;
        }
        // nlohmann::json keeps object keys sorted, so values are stored, and later applied, by
        // field name and not in the order the file lists them.
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            if (it.key() == "type" || it.key() == "comment") continue;
            if (it.key() == "enabled") {
                if (!it.value().is_boolean()) throw LoadError(ctx + ": " + typeName + ".enabled: expected true or false");
                target->enabled = it.value().get<bool>();
                continue;
            }
            // Keeps one value per field: a template's speed of 3 refined to 5 leaves only the 5.
            // The new entry also carries its own root and file, so its references start in the
            // instance's file and faults name that file.
            std::erase_if(target->values, [&](auto& v) { return v.field == it.key(); });
            target->values.push_back(ValueSpec{it.key(), it.value(), root, file});
        }
    }

private:
    Resources& res_;
    Resources::Cache& cache_;
    std::vector<std::string>& faults_;
};

// Resolves "@path[#Type]" against the parsed nodes; when installing, maps them to objects.
class SpecContext : public LoadContext {
public:
    SpecContext(NodeSpec& outer, bool installing) : outer_(outer), installing_(installing) {}
    // Where a reference without a leading slash starts. It must be set before a value is applied,
    // as applyValues does.
    NodeSpec* base = nullptr;

    bool installing() const override { return installing_; }

    // Walks a reference part by part. "@../Door#Lock" gives the type part "Lock", goes up to the
    // parent and then down to its child Door. "@" alone is the start itself, and "@/" is the top
    // of the template being checked or built. Throws FieldError when a step leads nowhere.
    NodeSpec* node(const std::string& ref, std::string* typePart) {
        if (ref.empty() || ref[0] != '@')
            throw FieldError{"expected a reference \"@path\", got \"" + ref + "\""};
        std::string body = ref.substr(1);
        auto hash = body.find('#');
        if (hash != std::string::npos) {
            if (typePart) *typePart = body.substr(hash + 1);
            body = body.substr(0, hash);
        }
        NodeSpec* cur = base;
        if (!body.empty() && body[0] == '/') {
            cur = &outer_;
            body = body.substr(1);
        }
        std::size_t pos = 0;
        while (pos <= body.size() && !body.empty()) {
            auto slash = body.find('/', pos);
            std::string part = body.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
            if (part == "..") {
                if (!cur->parent) throw FieldError{"dangling reference " + ref + ": no parent above " + cur->name};
                cur = cur->parent;
            } else if (!part.empty()) {
                NodeSpec* next = nullptr;
                // Among siblings of the same name, the first is taken.
                for (auto& k : cur->kids)
                    if (k->name == part) {
                        next = k.get();
                        break;
                    }
                if (!next)
                    throw FieldError{"dangling reference " + ref + ": no object \"" + part + "\" under " + cur->path()};
                cur = next;
            }
            // Must stop here: npos + 1 wraps to 0 and the walk would start over.
            if (slash == std::string::npos) break;
            pos = slash + 1;
        }
        return cur;
    }

    Object* resolveObject(const std::string& ref) override {
        NodeSpec* n = node(ref, nullptr);
        // While checking there is no object yet, so null means the reference is good; a dangling
        // one has already thrown.
        return installing_ ? n->built : nullptr;
    }

    // Finds the first component that fits both the type the field wants and the type named after
    // "#", and sets n to its node. An index is returned because it serves comps while checking and
    // builtComps while installing. An unknown type name matches nothing and ends in the throw
    // below.
    std::size_t componentIndex(const std::string& ref, const TypeInfo* wanted, NodeSpec*& n) {
        std::string typePart;
        n = node(ref, &typePart);
        for (std::size_t i = 0; i < n->comps.size(); ++i) {
            const TypeInfo* t = n->comps[i].type;
            if (wanted && !t->isA(*wanted)) continue;
            if (!typePart.empty()) {
                const TypeInfo* named = typeRegistry().find(typePart);
                if (!named || !t->isA(*named)) continue;
            }
            return i;
        }
        throw FieldError{"dangling reference " + ref + ": " + n->path() + " has no " +
                         (!typePart.empty() ? typePart : wanted ? wanted->name : std::string("such")) +
                         " component"};
    }

    Component* resolveComponent(const std::string& ref, const TypeInfo* wanted) override {
        NodeSpec* n = nullptr;
        std::size_t i = componentIndex(ref, wanted, n);
        return installing_ ? n->builtComps[i] : nullptr;
    }

    // Answers from the spec, so the type is known during a check too, when resolveComponent can
    // only give null.
    const TypeInfo* resolveComponentType(const std::string& ref, const TypeInfo* wanted) override {
        NodeSpec* n = nullptr;
        std::size_t i = componentIndex(ref, wanted, n);
        return n->comps[i].type;
    }

private:
    NodeSpec& outer_;
    bool installing_;
};

// Visits a node before its kids, so when installing, a parent's fields are set before its
// children's.
void forEachNode(NodeSpec& n, const std::function<void(NodeSpec&)>& fn) {
    fn(n);
    for (auto& k : n.kids) forEachNode(*k, fn);
}

// Checks (or, installing, sets) every field value; the faults of a check are all noted.
void applyValues(NodeSpec& outer, bool installing, std::vector<std::string>& faults) {
    SpecContext ctx(outer, installing);
    forEachNode(outer, [&](NodeSpec& n) {
        for (std::size_t ci = 0; ci < n.comps.size(); ++ci) {
            auto& c = n.comps[ci];
            for (auto& v : c.values) {
                // Looked up on the merged type, which is settled only once the whole tree is
                // parsed, since an instance may have replaced it.
                const FieldInfo* f = c.type->findField(v.field);
                if (!f) {
                    faults.push_back(where(v.file, n) + ": " + c.type->name + "." + v.field + ": unknown field of " +
                                     c.type->name);
                    continue;
                }
                // Set for each value, not per component, because one component can hold values
                // from several files, with different starting points.
                ctx.base = v.fileRoot;
                try {
                    // A null target makes apply validate only, so the check and the installing run
                    // go through the same code.
                    f->apply(installing ? n.builtComps[ci] : nullptr, v.value, ctx);
                } catch (const FieldError& e) {
                    faults.push_back(where(v.file, n) + ": " + c.type->name + "." + v.field + ": " + e.what);
                }
            }
        }
    });
}

Object* build(World& world, NodeSpec& n, Object* parent) {
    Object& o = world.createObject(n.name, parent);
    // The spec is reused by the next instantiate. Without this, new components would be appended
    // behind those of the previous instance, and the indexes would lead to the old ones.
    n.builtComps.clear();
    o.setTag(n.tag);
    o.setActive(n.active);
    o.setLocalPosition(n.pos);
    o.setLocalScale(n.scale);
    o.setLocalEulerAngles(n.rot);
    n.built = &o;
    // Adding in the order of comps keeps the indexes of builtComps matched to it, which
    // applyValues and resolveComponent depend on.
    for (auto& c : n.comps) {
        Component* comp = o.addComponent(*c.type);
        comp->setEnabled(c.enabled);
        n.builtComps.push_back(comp);
    }
    for (auto& k : n.kids) build(world, *k, &o);
    return &o;
}

// Returns the cached spec or makes it. A faulty template is not cached as checked, so asking again
// reports its faults again. The reference holds until forget drops the path.
NodeSpec& parseAndCheck(Resources& res, Resources::Cache& cache, std::string_view path) {
    if (auto it = cache.checked.find(path); it != cache.checked.end()) return *it->second;
    std::vector<std::string> faults;
    Parser parser(res, cache, faults);
    std::unique_ptr<NodeSpec> root;
    try {
        root = parser.parseFile(std::string(path), {}, nullptr, 0);
        // Runs after the whole tree is parsed, because a reference may name a node that comes
        // later in the file.
        applyValues(*root, false, faults);
    } catch (const Json::exception& e) {  // a value of a type no check above expected
        throw LoadError(std::string(path) + ".json: " + e.what());
    }
    if (!faults.empty()) {
        std::string all;
        for (auto& f : faults) all += (all.empty() ? "" : "\n") + f;
        throw LoadError(all);
    }
    return *cache.checked.emplace(std::string(path), std::move(root)).first->second;
}

}  // namespace

// Leaves the checked spec in the cache, so a later instantiate goes straight to building.
void Resources::check(World&, std::string_view path) { parseAndCheck(*this, *cache_, path); }

Object* Resources::instantiate(World& world, std::string_view path, Object* parent) {
    // Throws on a fault before anything is created, so a bad template leaves the world unchanged.
    NodeSpec* root = &parseAndCheck(*this, *cache_, path);
    // Everything is checked: now build without running any lifecycle, wire the fields, and
    // only then wake and enable, so no component sees a half-built template.
    World::Batch batch(world);
    // The whole tree must exist before the second applyValues, which reads the object and
    // component pointers that build stores in the spec.
    Object* obj = build(world, *root, parent);
    std::vector<std::string> faults;  // none: the template was checked
    applyValues(*root, true, faults);
    return obj;
}

void Resources::forget(std::string_view path) {
    // The three entries go together: an old placeholder answer could leave new text unfilled, and
    // an old checked spec would be built without reading anything. The defined text is left alone.
    if (auto it = cache_->json.find(path); it != cache_->json.end()) cache_->json.erase(it);
    if (auto it = cache_->placeholders.find(path); it != cache_->placeholders.end()) cache_->placeholders.erase(it);
    if (auto it = cache_->checked.find(path); it != cache_->checked.end()) cache_->checked.erase(it);
}

void Resources::define(std::string_view path, std::string_view jsonText) {
    // The same limits as a file: a made template is read by the same parser.
    if (jsonText.size() > kMaxContentFileBytes)
        throw LoadError(std::string(path) + ": larger than " + std::to_string(kMaxContentFileBytes >> 20) + " MiB");
    // Tested before anything is changed, so a refused text leaves an earlier definition in use.
    // Nesting, keys and values are looked at only when the template is read.
    if (!Json::accept(jsonText)) throw LoadError(std::string(path) + ": malformed JSON");
    forget(path);
    // insert_or_assign is needed because emplace would keep the earlier text of a path defined
    // before.
    cache_->defined.insert_or_assign(std::string(path), std::string(jsonText));
}

bool Resources::defined(std::string_view path) const { return cache_->defined.find(path) != cache_->defined.end(); }

// Here, where the cached templates' type is complete.
Resources::~Resources() = default;

}  // namespace fl
