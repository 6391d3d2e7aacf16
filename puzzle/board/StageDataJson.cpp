/*
 * Converts level records to JSON and back, as a tree or as text. Reading text first measures its
 * nesting, then parses it and hands the tree to StageDataFromJson, which unwraps a dump, replaces
 * its references, reads the members strictly and ends with the limits of LevelFile. Writing builds
 * the tree in StageDataToJson, and StageDataToText lays it out in lines. Reader and References
 * share the caller's error string and stop at the first failure, so the output record may be half
 * filled when the result is false.
 */
#include "puzzle/board/StageDataJson.h"

#include "puzzle/board/LevelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

// The shortest decimal that reads back as the same float32, so 0.1 stays 0.1 in a diff.
Json FloatJson(float v) {
    // A direct cast would turn 0.1f into 0.10000000149011612. Going through the text "0.1" gives
    // the double 0.1, which prints as 0.1 and still rounds to the same float when read.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    if (ec != std::errc()) return static_cast<double>(v);
    std::string text(buffer, end);
    double d = std::strtod(text.c_str(), nullptr);
    // Whole values are written as integers, so a camera size of 10 comes out as 10 and not 10.0.
    // The bound keeps the cast well inside int64.
    if (d == std::floor(d) && std::fabs(d) < 1e9) return static_cast<int64_t>(d);
    return d;
}

// A short description of a value for an error message: a bad value may be a huge array or text, and
// dumping it whole (recursively) would cost more than the mistake is worth.
std::string Excerpt(const Json& j) {
    constexpr size_t kLongest = 40;
    switch (j.type()) {
        case Json::value_t::object: return j.empty() ? "{}" : "an object";
        case Json::value_t::array: return j.empty() ? "[]" : "an array of " + std::to_string(j.size());
        case Json::value_t::string: {
            const std::string& text = j.get_ref<const std::string&>();
            if (text.size() <= kLongest) return j.dump(-1, ' ', false, Json::error_handler_t::replace);
            // The cut is made by bytes and may split a UTF-8 character. With the replace handler
            // dump puts a substitute there; the default handler would throw while an error is
            // being reported.
            return Json(text.substr(0, kLongest)).dump(-1, ' ', false, Json::error_handler_t::replace) + "...";
        }
        // Numbers, booleans and null are short enough to print whole.
        default: return j.dump();
    }
}

std::string IndexPath(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// A member name for a path in a message: an unknown one may be as long as the file.
std::string ShortKey(const std::string& key) {
    constexpr size_t kLongest = 40;
    return key.size() <= kLongest ? key : key.substr(0, kLongest) + "...";
}

// Brackets inside brackets, counted without recursion; stops once past `limit`.
int NestingDepth(const Json& root, int limit) {
    // A lone number has depth 0 and an empty array 1. {"cables": [{"mPins": []}]} has depth 4:
    // object, array, object, array. The explicit stack matters because this runs before the tree
    // is known to be shallow enough for recursive code.
    std::vector<std::pair<const Json*, int>> stack{{&root, 1}};
    int deepest = 0;
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        if (!node->is_structured()) continue;
        deepest = std::max(deepest, depth);
        if (deepest > limit) return deepest;
        for (const Json& child : *node) stack.emplace_back(&child, depth + 1);
    }
    return deepest;
}

// Values in `j`, itself included, counting no further than `limit` + 1.
size_t CountValues(const Json& j, size_t limit) {
    // {"mPins": [1, 2]} counts 4: the object, the array and two numbers. Resolve passes what is
    // left of its budget as the limit, so a huge target is not counted to its end.
    std::vector<const Json*> stack{&j};
    size_t count = 0;
    while (!stack.empty() && count <= limit) {
        const Json* node = stack.back();
        stack.pop_back();
        ++count;
        if (node->is_structured()) {
            for (const Json& child : *node) stack.push_back(&child);
        }
    }
    return count;
}

// Turns JSON nodes into level records. The methods take the node's path for the message and return
// false once something does not fit; callers pass that false straight up, so the message names the
// first problem met.
class Reader {
public:
    explicit Reader(std::string& error) : m_error(error) {}

    // Returns false so that a caller can report and leave in a single statement.
    bool Fail(const std::string& path, const std::string& what) {
        m_error = path + ": " + what;
        return false;
    }

    // An exact whole number of 32 bits: 2 and 2.0 read, 2.5 and 1e20 are errors (casting them would
    // be undefined, not just wrong).
    bool Int(const Json& j, const std::string& path, int32_t& out) {
        constexpr auto kMin = std::numeric_limits<int32_t>::min();
        constexpr auto kMax = std::numeric_limits<int32_t>::max();
        // The parser stores 2 as unsigned, -2 as signed and 2.0 as a double, so each form has its
        // branch. Unsigned comes first because is_number_integer is true for it as well: read as
        // int64, 18446744073709551615 would become -1 and pass the range test.
        if (j.is_number_unsigned()) {
            const auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(kMax)) return Fail(path, Excerpt(j) + " does not fit 32 bits");
            out = static_cast<int32_t>(v);
            return true;
        }
        // Besides negative numbers this takes trees built in code, where an int32_t is stored as
        // signed even when it is positive.
        if (j.is_number_integer()) {
            const auto v = j.get<int64_t>();
            if (v < kMin || v > kMax) return Fail(path, Excerpt(j) + " does not fit 32 bits");
            out = static_cast<int32_t>(v);
            return true;
        }
        if (j.is_number_float()) {
            const double d = j.get<double>();
            if (!std::isfinite(d) || d != std::floor(d)) return Fail(path, "expected a whole number, got " + Excerpt(j));
            // Both int32 limits are exact as doubles, so the comparison does not round and the
            // cast below stays in range.
            if (d < static_cast<double>(kMin) || d > static_cast<double>(kMax)) {
                return Fail(path, Excerpt(j) + " does not fit 32 bits");
            }
            out = static_cast<int32_t>(d);
            return true;
        }
        return Fail(path, "expected a whole number, got " + Excerpt(j));
    }

    bool Float(const Json& j, const std::string& path, float& out) {
        if (!j.is_number()) return Fail(path, "expected a number, got " + Excerpt(j));
        const double d = j.get<double>();
        // Beyond the largest float the conversion is undefined; the level limits are far inside it.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
            return Fail(path, Excerpt(j) + " does not fit a float");
        }
        // Rounds to the nearest float, which brings back the value FloatJson wrote.
        out = static_cast<float>(d);
        return true;
    }

    bool IntArray(const Json& j, const std::string& path, std::vector<int32_t>& out) {
        out.clear();
        // Null reads as an empty array, but a null inside the array fails in Int.
        if (j.is_null()) return true;
        if (!j.is_array()) return Fail(path, "expected an array of whole numbers, got " + Excerpt(j));
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            int32_t v = 0;
            if (!Int(j[i], IndexPath(path, i), v)) return false;
            out.push_back(v);
        }
        return true;
    }

    // Calls fn(key, value, path) for each member in file order; an unknown key is an error, and so is
    // a known one that is not there.
    template <class Fn>
    bool Members(const Json& j, const std::string& path, std::initializer_list<const char*> known, Fn fn) {
        if (!j.is_object()) return Fail(path, "expected an object, got " + Excerpt(j));
        // One flag for each known name, in the order of the list, so that a missing member can be
        // named after the walk.
        std::vector<bool> seen(known.size(), false);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (!key.empty() && (key[0] == '_' || key[0] == '$')) continue;  // notes and dump markers
            size_t index = 0;
            while (index < known.size() && key != known.begin()[index]) ++index;
            // An unknown name is refused rather than skipped, so a misspelt member is reported by
            // its own name and not just as a missing one.
            if (index == known.size()) return Fail(path + "." + ShortKey(key), "is not a member");
            const std::string memberPath = path + "." + key;
            seen[index] = true;
            if (!fn(key, it.value(), memberPath)) return false;
        }
        // Runs after the present members were read, so a bad value is reported before a missing
        // member. Of several missing ones the first in the known list is named.
        for (size_t index = 0; index < known.size(); ++index) {
            if (!seen[index]) return Fail(path, "member " + std::string(known.begin()[index]) + " is missing");
        }
        return true;
    }

    // Members lets through just the listed names, so the last one needs no test of its own: what
    // is left after three comparisons is mColor. A name added to the list without a branch would
    // be read as the colour. The readers below lean on the same rule.
    bool Cable(const Json& j, const std::string& path, CableData& out) {
        return Members(j, path, {"mPins", "mPinTorsionalLevel", "mPinPutLevel", "mColor"},
                       [&](const std::string& key, const Json& v, const std::string& p) {
                           if (key == "mPins") return IntArray(v, p, out.mPins);
                           if (key == "mPinTorsionalLevel") return Int(v, p, out.mPinTorsionalLevel);
                           if (key == "mPinPutLevel") return Int(v, p, out.mPinPutLevel);
                           int32_t colour = 0;
                           if (!Int(v, p, colour)) return false;
                           // The colour is stored under its number, the form StageDataToJson
                           // writes with BottleType::ToInt.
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

    bool Element(const Json& j, const std::string& path, ElementData& out) {
        return Members(j, path, {"mElementID", "mElementData"},
                       [&](const std::string& key, const Json& v, const std::string& p) {
                           if (key == "mElementID") return Int(v, p, out.mElementID);
                           // The shape of the value decides what is stored, not mElementID, which
                           // may come later in the file. Null gives an empty variant, a boxed
                           // number or a plain one gives a pin index, and another object is read
                           // as a key.
                           if (v.is_null()) {
                               out.mElementData = std::monostate{};
                               return true;
                           }
                           // Must come before the general object case: there "$type" would be
                           // skipped as a marker and "value" refused as an unknown member.
                           if (v.is_object() && v.contains("$type") && v.contains("value")) {  // a dump's boxed Int32
                               int32_t boxed = 0;
                               if (!Int(v["value"], p + ".value", boxed)) return false;
                               out.mElementData = boxed;
                               return true;
                           }
                           if (v.is_object()) {
                               // Filled on the side and stored once complete, so a key that fails
                               // halfway does not reach the element.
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

    // Reads a list of shared records; read is the Reader method for a single entry, called on this
    // object. A null list gives an empty one.
    template <class T, class Fn>
    bool Entries(const Json& j, const std::string& path, std::vector<std::shared_ptr<T>>& out, Fn read) {
        out.clear();
        if (j.is_null()) return true;
        if (!j.is_array()) return Fail(path, "expected an array, got " + Excerpt(j));
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (j[i].is_null()) {
                // A null entry keeps its slot. Rings and elements name pins by index, so dropping
                // it would shift the pins after it.
                out.push_back(nullptr);
                continue;
            }
            auto item = std::make_shared<T>();
            if (!(this->*read)(j[i], IndexPath(path, i), *item)) return false;
            out.push_back(std::move(item));
        }
        return true;
    }

    bool Targets(const Json& j, const std::string& path, TargetList& out) {
        out.clear();
        // A dump writes the list as {"_items": [...], "_size": n}; a hand-written level as an array.
        if (j.is_object()) {
            // contains is asked first because operator[] on a const object must not be given a key
            // that is not there.
            const Json* items = j.contains("_items") ? &j["_items"] : nullptr;
            int32_t size = 0;
            if (!items || !j.contains("_size")) return Fail(path, "expected a list of lists of colours, got " + Excerpt(j));
            if (!Int(j["_size"], path + "._size", size)) return false;
            if (!items->is_array() || size < 0 || static_cast<size_t>(size) > items->size()) {
                return Fail(path, "a list whose _size does not fit its _items");
            }
            // The stored array may be longer than the list: four _items with _size 2 give two
            // entries. The spare slots are not read; a null there would otherwise become an empty
            // entry.
            for (int32_t i = 0; i < size; ++i) {
                nrbf::List<int32_t> entry;
                if (!TargetEntry((*items)[static_cast<size_t>(i)], IndexPath(path, static_cast<size_t>(i)), entry)) return false;
                out.push_back(std::move(entry));
            }
            return true;
        }
        if (!j.is_array()) return Fail(path, "expected a list of lists of colours, got " + Excerpt(j));
        for (size_t i = 0; i < j.size(); ++i) {
            nrbf::List<int32_t> entry;
            if (!TargetEntry(j[i], IndexPath(path, i), entry)) return false;
            out.push_back(std::move(entry));
        }
        return true;
    }

    // Reads one inner list, either a dump's object or a plain array. Null gives an empty list, by
    // way of IntArray.
    bool TargetEntry(const Json& j, const std::string& path, nrbf::List<int32_t>& out) {
        std::vector<int32_t> values;
        if (j.is_object()) {
            int32_t size = 0;
            if (!j.contains("_items") || !j.contains("_size")) return Fail(path, "expected a list of colours, got " + Excerpt(j));
            // Unlike the outer list, _items is read whole before it is cut, so the spare slots
            // must hold whole numbers too.
            if (!Int(j["_size"], path + "._size", size) || !IntArray(j["_items"], path + "._items", values)) return false;
            if (size < 0 || static_cast<size_t>(size) > values.size()) {
                return Fail(path, "a list whose _size does not fit its _items");
            }
            // Can only shorten, since a _size above the number of values was refused: 3, 5, 0, 0
            // with _size 2 leaves 3, 5.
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
    // Walks "$.cables[0].mPins" as the member cables, element 0, the member mPins. A plain "$"
    // gives the root itself. A missing member, an index past the end or a stray character gives
    // null.
    if (path.empty() || path[0] != '$') return nullptr;
    const Json* node = &root;
    size_t i = 1;
    while (i < path.size() && node) {
        if (path[i] == '.') {
            // A name runs up to the next dot or bracket, so a member whose name contains one of
            // these cannot be reached.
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

// Replaces every {"$ref": PATH} of a dump with a copy of what it names in `root`, the dump as written
// (a reference always points back to a place met earlier, so one pass in document order resolves
// chains as well). The copies share one budget of values.
class References {
public:
    // The root must be a different tree from the one being resolved: Resolve rewrites its nodes in
    // place, while the paths are looked up in the dump as written.
    References(const Json& root, std::string& error) : m_root(root), m_error(error) {}

    // Where a node sits, kept on the stack and only spelled out for an error: most dumps have no
    // reference at all, and a path string per value would cost more than the walk.
    struct Step {
        // Points to the step in the caller's stack frame, so the chain is valid just while those
        // calls are running.
        const Step* parent = nullptr;
        const std::string* key = nullptr;  // a member, or else
        size_t index = 0;                  // an element
    };

    // Walks the tree and replaces references in place. The depth grows when stepping into a child
    // and also when a reference is replaced, so one that names itself ends with an error instead
    // of running on.
    bool Resolve(Json& node, const Step* at = nullptr, int depth = 0) {
        if (depth > StageDataJson::MaxDepth) {
            return Fail(at, "references nest deeper than " + std::to_string(StageDataJson::MaxDepth));
        }
        if (node.is_object() && node.size() == 1 && node.contains("$ref")) {
            const Json& ref = node["$ref"];
            const Json* target = ref.is_string() ? FollowPath(m_root, ref.get<std::string>()) : nullptr;
            if (!target) return Fail(at, "reference " + Excerpt(ref) + " names nothing");
            // The count stops at one past the budget, enough to know that the copy does not fit.
            // The subtraction further down therefore cannot go below 0.
            const size_t values = CountValues(*target, m_left);
            if (values > m_left) {
                return Fail(at, "references copy more than " + std::to_string(StageDataJson::MaxReferenceCopies) +
                                    " values in all");
            }
            m_left -= values;
            Json copy = *target;
            // ref lies inside node and is gone after this assignment.
            node = std::move(copy);
            // The copy may hold references of its own, or be one, so it goes through the same
            // steps and draws on the same budget.
            return Resolve(node, at, depth + 1);
        }
        if (node.is_object()) {
            for (auto it = node.begin(); it != node.end(); ++it) {
                const Step step{at, &it.key(), 0};
                if (!Resolve(it.value(), &step, depth + 1)) return false;
            }
        } else if (node.is_array()) {
            for (size_t i = 0; i < node.size(); ++i) {
                const Step step{at, nullptr, i};
                if (!Resolve(node[i], &step, depth + 1)) return false;
            }
        }
        return true;
    }

private:
    // The chain leads from the failing node up to the root, so it is collected first and printed
    // backwards: steps mPins, 0, cables become "$.cables[0].mPins".
    bool Fail(const Step* at, const std::string& what) {
        std::vector<const Step*> steps;
        for (const Step* s = at; s; s = s->parent) steps.push_back(s);
        std::string path = "$";
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            path += (*it)->key ? "." + ShortKey(*(*it)->key) : "[" + std::to_string((*it)->index) + "]";
        }
        m_error = path + ": " + what;
        return false;
    }

    const Json& m_root;
    std::string& m_error;
    // What the whole dump may still copy. Many references to one large list each pay its full
    // size.
    size_t m_left = StageDataJson::MaxReferenceCopies;
};

}  // namespace

// Builds a tree that StageDataFromJson can read back, without the wrapper or references of a dump.
// An ordered object keeps the order of assignment, so the order of these statements is the order
// in the file.
nlohmann::ordered_json StageDataToJson(const StageData& level) {
    Json root = Json::object();
    Json cables = Json::array();
    for (const auto& c : level.cables) {
        // A null record is written as null in its place, which keeps the indexes of the entries
        // after it.
        if (!c) {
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

    // Null and an empty list are different things in a level, so a missing list becomes null while
    // an empty one becomes [].
    if (!level.mElements) {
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
            // A pin index is written as a bare number and a key as an object, the shapes by which
            // Reader::Element tells them apart.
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
        // Written as plain nested arrays, the second form Targets accepts, with no _items or
        // _size.
        for (const auto& entry : *level.targetList) targets.push_back(std::vector<int32_t>(entry.begin(), entry.end()));
        root["targetList"] = std::move(targets);
    }
    // The stored value, not CameraSize(), so an unset 0 stays 0 instead of turning into 10.
    root["fCameraSize"] = FloatJson(level.fCameraSize);
    return root;
}

bool StageDataFromJson(const nlohmann::ordered_json& json, StageData& out, std::string& error) {
    // Clears what an earlier level left behind. After a failure the members read so far remain, so
    // use the record only when the result is true.
    out = StageData{};
    // Repeated for callers that bring a tree of their own and did not come through
    // StageDataFromText. It has to precede Resolve, which recurses.
    if (NestingDepth(json, StageDataJson::MaxDepth) > StageDataJson::MaxDepth) {
        error = "$: nested deeper than " + std::to_string(StageDataJson::MaxDepth) + " levels";
        return false;
    }
    Reader r(error);
    const Json* root = &json;
    // A dump of a whole file wraps the level as {"root": {...}} and may refer back to shared objects.
    Json resolved;
    // A bare level has five members, so an object with root alone cannot be mistaken for one.
    // References are followed just in this wrapped form.
    if (json.is_object() && json.size() == 1 && json.contains("root")) {
        const Json& dumpRoot = json["root"];
        // Two trees are needed: resolved is rewritten while dumpRoot stays as the source the paths
        // point into. A path's "$" means the level inside the wrapper.
        resolved = dumpRoot;
        if (!References(dumpRoot, error).Resolve(resolved)) return false;
        root = &resolved;
    }
    const bool read = r.Members(*root, "$", {"cables", "pins", "mElements", "targetList", "fCameraSize"},
                                [&](const std::string& key, const Json& v, const std::string& p) {
                                    if (key == "cables") return r.Entries(v, p, out.cables, &Reader::Cable);
                                    if (key == "pins") return r.Entries(v, p, out.pins, &Reader::Pin);
                                    if (key == "mElements") {
                                        // Tested here because Entries reads null as an empty list,
                                        // and the difference between none and empty would be lost.
                                        if (v.is_null()) {
                                            out.mElements.reset();
                                            return true;
                                        }
                                        out.mElements.emplace();
                                        return r.Entries(v, p, *out.mElements, &Reader::Element);
                                    }
                                    if (key == "targetList") {
                                        // Targets would refuse null, so it is handled before the
                                        // call.
                                        if (v.is_null()) {
                                            out.targetList.reset();
                                            return true;
                                        }
                                        out.targetList.emplace();
                                        return r.Targets(v, p, *out.targetList);
                                    }
                                    return r.Float(v, p, out.fCameraSize);
                                });
    if (!read) return false;
    // The same limits as a level file's: what the game would refuse to load is no level here either.
    const std::vector<std::string> problems = LevelFile::CheckLimits(out);
    if (!problems.empty()) {
        error = LevelFile::Summary(problems);
        return false;
    }
    return true;
}

bool StageDataFromText(std::string_view text, StageData& out, std::string& error) {
    out = StageData{};
    // Measured on the text: the parser would build the whole tree first, and 200,000 brackets deep is
    // no level whatever the parser thinks of it.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    size_t line = 1, column = 0;
    for (char c : text) {
        // Columns count bytes from 1: a newline sets the column to 0 and the next byte raises it
        // to 1.
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
        }
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > StageDataJson::MaxDepth) {
                error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": nested deeper than " +
                        std::to_string(StageDataJson::MaxDepth) + " levels";
                return false;
            }
        } else if (c == '}' || c == ']') {
            // A closing bracket too many takes the count below 0, which needs no care here: the
            // parser refuses such text.
            --depth;
        }
    }
    Json json;
    try {
        json = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // syntax errors, and numbers past a double's range
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the library's
        // tag, and short: the message quotes what it last read, which may be a whole long string.
        std::string message = e.what();
        if (const size_t at = message.find("] "); message.rfind("[json.exception", 0) == 0 && at != std::string::npos) {
            message.erase(0, at + 2);
        }
        constexpr size_t kLongest = 200;
        if (message.size() > kLongest) message = message.substr(0, kLongest) + "...";
        error = message;
        return false;
    }
    // A text that parses can still fail here, on its members or on the level limits.
    return StageDataFromJson(json, out, error);
}

// Lays the level out by hand so that each ring, pin and element has its own line, and a change to
// one pin shows as one changed line. The other members, and empty lists, stay on a single line.
std::string StageDataToText(const StageData& level) {
    const Json json = StageDataToJson(level);
    std::string out = "{\n";
    bool first = true;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        // The name goes in without escaping, which holds because the names are the five plain ones
        // set in StageDataToJson.
        out += "  \"" + it.key() + "\": ";
        const Json& v = it.value();
        if (v.is_array() && !v.empty() && (it.key() == "cables" || it.key() == "pins" || it.key() == "mElements")) {
            out += "[\n";
            for (size_t i = 0; i < v.size(); ++i) {
                // An indent of -1 prints the record compactly on one line.
                out += "    " + v[i].dump(-1, ' ', false, Json::error_handler_t::replace);
                // JSON allows no comma after the last entry, so that one gets just the newline.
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
