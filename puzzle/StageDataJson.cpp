/*
 * Converts level records to JSON and back, and lays the JSON out as diffable text. Writing builds
 * one ordered tree, which the text form then prints record by record. Reading first unwraps a dump
 * and replaces its references with copies, then walks the tree with a Reader, whose methods each
 * take a node, its path and a place for the result. The first failure stores path and reason in
 * the caller's error string and returns false through all the callers, so the output may then be
 * partly filled.
 */
#include "puzzle/StageDataJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

// The shortest decimal that reads back as the same float32, so 0.1 stays 0.1 in a diff.
Json FloatJson(float v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    // Widening the float directly would give 0.10000000149011612 for 0.1f; going through the text
    // "0.1" gives the double that prints as 0.1.
    if (ec != std::errc()) return static_cast<double>(v);
    std::string text(buffer, end);
    double d = std::strtod(text.c_str(), nullptr);
    // Whole values become integers, so 2.0f is written as 2 and not 2.0. The bound keeps the cast
    // within int64 and also turns away infinity, which equals its own floor.
    if (d == std::floor(d) && std::fabs(d) < 1e9) return static_cast<int64_t>(d);
    return d;
}

// Turns JSON nodes into record fields. It holds only a reference to the caller's error string, so
// that string must outlive it.
class Reader {
public:
    explicit Reader(std::string& error) : m_error(error) {}

    // Returns false so that a caller can report and leave in one statement. The message replaces
    // an earlier one, which lets an outer method put a broader reason over an inner one.
    bool Fail(const std::string& path, const std::string& what) {
        m_error = path + ": " + what;
        return false;
    }

    bool Int(const Json& j, const std::string& path, int32_t& out) {
        if (!j.is_number_integer()) {
            // A number written with a fraction part is accepted when that part is zero: 2.0 reads
            // as 2, while 2.5 falls through to the error.
            if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
                out = static_cast<int32_t>(j.get<double>());
                return true;
            }
            return Fail(path, "expected a whole number, got " + j.dump());
        }
        // Read at 64 bits first, so a value such as 3000000000 is reported instead of being cut to
        // 32 bits.
        const auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            return Fail(path, "does not fit 32 bits");
        }
        out = static_cast<int32_t>(v);
        return true;
    }

    bool Float(const Json& j, const std::string& path, float& out) {
        if (!j.is_number()) return Fail(path, "expected a number, got " + j.dump());
        out = static_cast<float>(j.get<double>());
        // Tested after narrowing, because a double such as 1e300 is finite but has no finite
        // float32.
        if (!std::isfinite(out)) return Fail(path, "is not a finite float");
        return true;
    }

    bool IntArray(const Json& j, const std::string& path, std::vector<int32_t>& out) {
        out.clear();
        // Null reads as an empty array; the vector cannot keep the difference, so such a null is
        // written back as [].
        if (j.is_null()) return true;
        if (!j.is_array()) return Fail(path, "expected an array of whole numbers");
        for (size_t i = 0; i < j.size(); ++i) {
            int32_t v = 0;
            if (!Int(j[i], path + "[" + std::to_string(i) + "]", v)) return false;
            out.push_back(v);
        }
        return true;
    }

    // Calls fn(key, value, path) for each member; unknown keys and notes are checked by the caller's list.
    template <class Fn>
    bool Members(const Json& j, const std::string& path, std::initializer_list<const char*> known, Fn fn) {
        // The level itself has an empty path, which would leave the message without a name in
        // front.
        if (!j.is_object()) return Fail(path.empty() ? "level" : path, "expected an object, got " + j.dump());
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            // Skipped before the lookup in the known names, so notes and markers are accepted in
            // every object read through here, whatever its member list.
            if (!key.empty() && (key[0] == '_' || key[0] == '$')) continue;  // notes and dump markers
            bool found = false;
            for (const char* k : known) found = found || key == k;
            // Paths grow as the walk goes down: "pins[3]" and key "fX" give "pins[3].fX", while
            // members of the level itself get no leading dot.
            const std::string memberPath = path.empty() ? key : path + "." + key;
            if (!found) return Fail(memberPath, "is not a member");
            // fn runs only for members that are present and known. A missing one therefore leaves
            // its field at the value the record was built with, and the callbacks may treat their
            // last name as the remaining case without testing it. A name added to a list needs its
            // own branch as well, or it lands in that last case.
            if (!fn(key, it.value(), memberPath)) return false;
        }
        return true;
    }

    bool Cable(const Json& j, const std::string& path, CableData& out) {
        return Members(j, path, {"mPins", "mPinTorsionalLevel", "mPinPutLevel", "mColor"},
                       [&](const std::string& key, const Json& v, const std::string& p) {
                           if (key == "mPins") return IntArray(v, p, out.mPins);
                           if (key == "mPinTorsionalLevel") return Int(v, p, out.mPinTorsionalLevel);
                           if (key == "mPinPutLevel") return Int(v, p, out.mPinPutLevel);
                           int32_t colour = 0;
                           if (!Int(v, p, colour)) return false;
                           // The cast takes whatever number fits 32 bits; whether it is a real
                           // colour is not decided here but in LevelFile::Check.
                           out.mColor = static_cast<EnBottleType>(colour);
                           return true;
                       });
    }

    bool Pin(const Json& j, const std::string& path, PinData& out) {
        return Members(j, path, {"fX", "fY", "fZ", "iType"},
                       [&](const std::string& key, const Json& v, const std::string& p) {
                           if (key == "fX") return Float(v, p, out.fX);
                           if (key == "fY") return Float(v, p, out.fY);
                           if (key == "fZ") return Float(v, p, out.fZ);
                           return Int(v, p, out.iType);
                       });
    }

    bool Vector(const Json& j, const std::string& path, VectorData& out) {
        return Members(j, path, {"mX", "mY", "mZ"}, [&](const std::string& key, const Json& v, const std::string& p) {
            if (key == "mX") return Float(v, p, out.mX);
            if (key == "mY") return Float(v, p, out.mY);
            return Float(v, p, out.mZ);
        });
    }

    // mElementData has three forms: nothing, a pin index, or a key with a pin index and a vector.
    // The form is picked from the JSON alone and mElementID plays no part, so the two members may
    // come in either order.
    bool Element(const Json& j, const std::string& path, ElementData& out) {
        return Members(j, path, {"mElementID", "mElementData"},
                       [&](const std::string& key, const Json& v, const std::string& p) {
                           if (key == "mElementID") return Int(v, p, out.mElementID);
                           if (v.is_null()) {
                               out.mElementData = std::monostate{};
                               return true;
                           }
                           // Must be tested before the general object case: there the "$type"
                           // marker would be skipped, but "value" would be refused as an unknown
                           // member.
                           if (v.is_object() && v.contains("$type") && v.contains("value")) {  // a dump's boxed Int32
                               int32_t boxed = 0;
                               if (!Int(v["value"], p + ".value", boxed)) return false;
                               out.mElementData = boxed;
                               return true;
                           }
                           if (v.is_object()) {
                               // Value-initialised, so a key without mPinIndex or mRotationEuler
                               // still has defined contents.
                               KeyData key{};
                               bool ok = Members(v, p, {"mPinIndex", "mRotationEuler"},
                                                 [&](const std::string& k, const Json& kv, const std::string& kp) {
                                                     if (k == "mPinIndex") return Int(kv, kp, key.mPinIndex);
                                                     return Vector(kv, kp, key.mRotationEuler);
                                                 });
                               if (!ok) return false;
                               out.mElementData = key;
                               return true;
                           }
                           int32_t pin = 0;
                           if (!Int(v, p, pin)) return false;
                           out.mElementData = pin;
                           return true;
                       });
    }

    // Shared by the cable, pin and element lists; read is the Reader method that fills one T.
    template <class T, class Fn>
    bool Entries(const Json& j, const std::string& path, std::vector<std::shared_ptr<T>>& out, Fn read) {
        out.clear();
        if (j.is_null()) return true;
        if (!j.is_array()) return Fail(path, "expected an array");
        for (size_t i = 0; i < j.size(); ++i) {
            if (j[i].is_null()) {
                // A null keeps its place in the list. Dropping it would move the later pins down
                // by one, and cables name their pins by index.
                out.push_back(nullptr);
                continue;
            }
            auto item = std::make_shared<T>();
            if (!(this->*read)(j[i], path + "[" + std::to_string(i) + "]", *item)) return false;
            out.push_back(std::move(item));
        }
        return true;
    }

    bool Targets(const Json& j, const std::string& path, TargetList& out) {
        out.clear();
        // A dump writes the list as {"_items": [...], "_size": n}; a hand-written level as an array.
        if (j.is_object()) {
            // The list's real length is _size, and _items may be longer. Only the first _size
            // entries are read below, so what fills the rest does not matter.
            const Json* items = j.contains("_items") ? &j["_items"] : nullptr;
            int32_t size = 0;
            if (!items || !j.contains("_size") || !Int(j["_size"], path + "._size", size)) {
                // Replaces the message Int may just have stored for _size, so this branch reports
                // the list as a whole.
                return Fail(path, "expected a list of lists of colours");
            }
            if (!items->is_array() || size < 0 || static_cast<size_t>(size) > items->size()) {
                return Fail(path, "a list whose _size does not fit its _items");
            }
            for (int32_t i = 0; i < size; ++i) {
                nrbf::List<int32_t> entry;
                if (!TargetEntry((*items)[static_cast<size_t>(i)], path + "[" + std::to_string(i) + "]", entry)) return false;
                out.push_back(std::move(entry));
            }
            return true;
        }
        if (!j.is_array()) return Fail(path, "expected a list of lists of colours");
        for (size_t i = 0; i < j.size(); ++i) {
            nrbf::List<int32_t> entry;
            if (!TargetEntry(j[i], path + "[" + std::to_string(i) + "]", entry)) return false;
            out.push_back(std::move(entry));
        }
        return true;
    }

    // Reads one target, either a plain array or a dumped list. In the dumped form _items is read
    // whole and then cut to _size: [2, 2, 5, 0] with _size 3 gives [2, 2, 5]. Unlike in the outer
    // list, the entries past _size must therefore be whole numbers too.
    bool TargetEntry(const Json& j, const std::string& path, nrbf::List<int32_t>& out) {
        std::vector<int32_t> values;
        if (j.is_object()) {
            int32_t size = 0;
            if (!j.contains("_items") || !j.contains("_size") || !Int(j["_size"], path + "._size", size) ||
                !IntArray(j["_items"], path + "._items", values) || size < 0 ||
                static_cast<size_t>(size) > values.size()) {
                return Fail(path, "expected a list of colours");
            }
            values.resize(static_cast<size_t>(size));
        } else if (!IntArray(j, path, values)) {
            return false;
        }
        out.assign(values.begin(), values.end());
        return true;
    }

private:
    std::string& m_error;
};

// The node a dump's {"$ref": "$.cables[0].mPins"} points at, or null when the path leads nowhere.
const Json* FollowPath(const Json& root, const std::string& path) {
    // The leading $ stands for root itself, so the path "$" alone returns the whole tree.
    if (path.empty() || path[0] != '$') return nullptr;
    const Json* node = &root;
    size_t i = 1;
    // Each round consumes one step. For "$.cables[0].mPins" the steps are the key cables, the
    // index 0 and the key mPins. A step that does not match sets node to null, which ends the loop
    // and becomes the result.
    while (i < path.size() && node) {
        if (path[i] == '.') {
            // A key runs up to the next dot or bracket, or to the end of the path, so a key that
            // itself contains either character cannot be reached.
            size_t end = path.find_first_of(".[", i + 1);
            std::string key = path.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            node = node->is_object() && node->contains(key) ? &(*node)[key] : nullptr;
            i = end == std::string::npos ? path.size() : end;
        } else if (path[i] == '[') {
            size_t end = path.find(']', i);
            if (end == std::string::npos) return nullptr;
            size_t index = std::strtoul(path.substr(i + 1, end - i - 1).c_str(), nullptr, 10);
            node = node->is_array() && index < node->size() ? &(*node)[index] : nullptr;
            i = end + 1;
        } else {
            return nullptr;
        }
    }
    return node;
}

// Replaces every {"$ref": PATH} of a dump with a copy of what it names (a reference always points
// back to a place met earlier, so one pass in document order resolves chains as well).
bool ResolveRefs(Json& node, const Json& root, std::string& error, int depth = 0) {
    // The depth counts both nesting and followed references. A reference that leads back to itself
    // would recurse for good; here it ends in an error.
    if (depth > 64) {
        error = "references nest too deep";
        return false;
    }
    // Only an object whose sole member is $ref is a reference; with other members beside it, it is
    // walked like an ordinary object.
    if (node.is_object() && node.size() == 1 && node.contains("$ref")) {
        const Json* target = node["$ref"].is_string() ? FollowPath(root, node["$ref"].get<std::string>()) : nullptr;
        if (!target) {
            error = "reference " + node["$ref"].dump() + " names nothing";
            return false;
        }
        Json copy = *target;
        node = std::move(copy);
        // The copy comes from the untouched root and may hold references of its own, so it is
        // resolved again in place.
        return ResolveRefs(node, root, error, depth + 1);
    }
    if (node.is_object() || node.is_array()) {
        for (auto& child : node) {
            if (!ResolveRefs(child, root, error, depth + 1)) return false;
        }
    }
    return true;
}

}  // namespace

nlohmann::ordered_json StageDataToJson(const StageData& level) {
    Json root = Json::object();
    Json cables = Json::array();
    for (const auto& c : level.cables) {
        if (!c) {
            // Written as null and not skipped, so the list keeps its length and order when read
            // back.
            cables.push_back(nullptr);
            continue;
        }
        Json j = Json::object();
        j["mPins"] = c->mPins;
        j["mPinTorsionalLevel"] = c->mPinTorsionalLevel;
        j["mPinPutLevel"] = c->mPinPutLevel;
        j["mColor"] = BottleType::ToInt(c->mColor);
        cables.push_back(std::move(j));
    }
    root["cables"] = std::move(cables);

    Json pins = Json::array();
    for (const auto& p : level.pins) {
        if (!p) {
            pins.push_back(nullptr);
            continue;
        }
        Json j = Json::object();
        j["fX"] = FloatJson(p->fX);
        j["fY"] = FloatJson(p->fY);
        j["fZ"] = FloatJson(p->fZ);
        j["iType"] = p->iType;
        pins.push_back(std::move(j));
    }
    root["pins"] = std::move(pins);

    if (!level.mElements) {
        // An absent list is written as null and an empty one as [], and reading keeps them apart;
        // the same holds for targetList below.
        root["mElements"] = nullptr;
    } else {
        Json elements = Json::array();
        for (const auto& e : *level.mElements) {
            if (!e) {
                elements.push_back(nullptr);
                continue;
            }
            Json j = Json::object();
            j["mElementID"] = e->mElementID;
            // At most one of the two accessors gives a pointer; when neither does, the element
            // carries no data and null is written.
            if (const int32_t* pin = e->PinIndex()) {
                j["mElementData"] = *pin;
            } else if (const KeyData* key = e->Key()) {
                Json k = Json::object();
                k["mPinIndex"] = key->mPinIndex;
                k["mRotationEuler"] = Json{{"mX", FloatJson(key->mRotationEuler.mX)},
                                           {"mY", FloatJson(key->mRotationEuler.mY)},
                                           {"mZ", FloatJson(key->mRotationEuler.mZ)}};
                j["mElementData"] = std::move(k);
            } else {
                j["mElementData"] = nullptr;
            }
            elements.push_back(std::move(j));
        }
        root["mElements"] = std::move(elements);
    }

    if (!level.targetList) {
        root["targetList"] = nullptr;
    } else {
        Json targets = Json::array();
        for (const auto& entry : *level.targetList) targets.push_back(std::vector<int32_t>(entry.begin(), entry.end()));
        root["targetList"] = std::move(targets);
    }
    root["fCameraSize"] = FloatJson(level.fCameraSize);
    return root;
}

bool StageDataFromJson(const nlohmann::ordered_json& json, StageData& out, std::string& error) {
    // Clears what the caller's record held before, so members missing from the JSON get the record
    // defaults and not old values.
    out = StageData{};
    Reader r(error);
    const Json* root = &json;
    // A dump of a whole file wraps the level as {"root": {...}} and may refer back to shared objects.
    Json resolved;
    // The wrapper is recognised only when root is the sole member.
    if (json.is_object() && json.size() == 1 && json.contains("root")) {
        resolved = json["root"];
        // A second copy stays unchanged while resolved is rewritten, so the pointers FollowPath
        // returns do not point into the tree being changed. Paths start at the content of "root",
        // not at the wrapper: "$.cables[0]" is the level's first cable.
        const Json dumpRoot = resolved;
        if (!ResolveRefs(resolved, dumpRoot, error)) return false;
        // resolved is declared outside this block because root points at it until the walk below
        // is done.
        root = &resolved;
    }
    return r.Members(*root, "", {"cables", "pins", "mElements", "targetList", "fCameraSize"},
                     [&](const std::string& key, const Json& v, const std::string& p) {
                         if (key == "cables") return r.Entries(v, p, out.cables, &Reader::Cable);
                         if (key == "pins") return r.Entries(v, p, out.pins, &Reader::Pin);
                         if (key == "mElements") {
                             if (v.is_null()) {
                                 out.mElements.reset();
                                 return true;
                             }
                             // The list must exist before Entries fills it; an empty array then
                             // leaves a present but empty list.
                             out.mElements.emplace();
                             return r.Entries(v, p, *out.mElements, &Reader::Element);
                         }
                         if (key == "targetList") {
                             if (v.is_null()) {
                                 out.targetList.reset();
                                 return true;
                             }
                             out.targetList.emplace();
                             return r.Targets(v, p, *out.targetList);
                         }
                         return r.Float(v, p, out.fCameraSize);
                     });
}

std::string StageDataToText(const StageData& level) {
    const Json json = StageDataToJson(level);
    std::string out = "{\n";
    bool first = true;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += "  \"" + it.key() + "\": ";
        const Json& v = it.value();
        // Only the three record lists are spread over lines. An empty one goes to the other branch
        // and prints as [], and targetList stays on one line.
        if (v.is_array() && !v.empty() && (it.key() == "cables" || it.key() == "pins" || it.key() == "mElements")) {
            out += "[\n";
            for (size_t i = 0; i < v.size(); ++i) {
                // Indent -1 prints the record without line breaks. The replace handler puts a
                // substitute character for invalid UTF-8, where the default handler would throw.
                out += "    " + v[i].dump(-1, ' ', false, Json::error_handler_t::replace);
                out += i + 1 < v.size() ? ",\n" : "\n";
            }
            out += "  ]";
        } else {
            out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
    }
    out += "\n}\n";
    return out;
}
