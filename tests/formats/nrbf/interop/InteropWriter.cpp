// Our side of the Mono interop test (run_interop.sh):
//   nrbf_interop_writer write DIR      one file per record kind, written with our writer
//   nrbf_interop_writer dump FILE...   each file read with our reader, as the canonical text that
//                                      NrbfInterop.cs prints for what BinaryFormatter reads
//   nrbf_interop_writer layouts        list capacities and dictionary bucket counts we write
// The canonical text: primitives as TYPE:VALUE (floats by their bits), strings quoted with non-ASCII
// bytes escaped, arrays as ELEMENT[LENGTHS]{...}, objects as CLASS{member=value,...} with the stored
// members in stored order; an object or array met more than once is marked #N at its first visit and
// written @N afterwards.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/nrbf/Reader.h"
#include "formats/nrbf/Record.h"
#include "formats/nrbf/TypeNames.h"
#include "formats/nrbf/Writer.h"
#include "tests/formats/nrbf/EveryKind.h"
#include "tests/formats/nrbf/NrbfTestSupport.h"
#include "tests/formats/nrbf/TestRecords.h"

namespace nrbf_test {
namespace {

using namespace nrbf;

// Upper case, padded with zeros to at least the given width and never cut: 0x41 gives "41" for two
// digits and "0041" for four. The buffer has room for the 16 digits of a full 64-bit value and the
// terminator.
std::string Hex(uint64_t v, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*" PRIX64, digits, v);
    return text;
}

// Gives the full .NET name that stands before the brackets of an array. System classes and other
// classes both use the stored class name, without their library. The switch has no default, so a
// compiler can warn when a new enumerator is not handled; the "?" covers values outside the
// enumeration.
std::string ElementTypeName(const TypeInfo& t) {
    switch (t.binaryType) {
        case BinaryType::Primitive: return PrimitiveFullName(t.primitive);
        case BinaryType::String: return "System.String";
        case BinaryType::Object: return "System.Object";
        case BinaryType::SystemClass:
        case BinaryType::Class: return t.className;
        case BinaryType::ObjectArray: return "System.Object[]";
        case BinaryType::StringArray: return "System.String[]";
        case BinaryType::PrimitiveArray: return PrimitiveFullName(t.primitive) + "[]";
    }
    return "?";
}

// Works in two passes over the same graph. The mark #N belongs at the first visit, when a single
// pass could not yet know whether the object will be met again, so Count finds the repeats and
// Write then prints. Both maps keep their entries after a dump, so an instance serves one root.
class Canonical {
public:
    // An array that holds one object twice comes out as ELEMENT[2]{#1 CLASS{...},@1}, while an
    // object met once carries no mark.
    std::string Dump(const Value& root) {
        Count(root);
        std::string out;
        Write(root, out);
        return out;
    }

private:
    // Null means that the value has no identity to track. That holds for value types, which are
    // laid out inline, and also for strings, primitives and nulls, so all of these are written in
    // full wherever they occur.
    static const void* Identity(const Value& v) {
        if (const Object* o = v.AsObject()) return o->IsValueType() ? nullptr : o;
        return v.AsArray();
    }

    void Count(const Value& v) {
        const void* id = Identity(v);
        // The count goes up on every arrival, but the contents are walked on the first one alone.
        // That also ends the walk on a graph that refers back to itself. Values without an
        // identity are walked each time.
        if (id && m_visits[id]++ > 0) return;
        if (const Object* o = v.AsObject()) {
            for (const auto& m : o->Values()) Count(m);
        } else if (const Array* a = v.AsArray()) {
            for (const auto& e : a->Elements()) Count(e);
        }
    }

    // The order of the tests matters: nulls, strings and primitives return first, the reference
    // marks come next, and arrays and objects are opened last.
    void Write(const Value& v, std::string& out) {
        if (v.IsNull()) {
            out += "null";
            return;
        }
        if (const std::string* s = v.AsString()) {
            out += '"';
            // Goes byte by byte, so a multi-byte UTF-8 character becomes several escapes. The type
            // must be unsigned: as a negative char, a byte such as E6 would be widened to 16 hex
            // digits. The quote and the backslash are escaped too, which keeps the end of the
            // string and the escapes unambiguous.
            for (unsigned char c : *s) {
                if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
                    out += static_cast<char>(c);
                } else {
                    out += "\\x" + Hex(c, 2);
                }
            }
            out += '"';
            return;
        }
        if (auto type = v.Primitive()) {
            out += std::string(PrimitiveName(*type)) + ":" + PrimitiveText(v);
            return;
        }
        if (const void* id = Identity(v); id && m_visits[id] > 1) {
            // The size is taken before the insertion, so the numbers run 1, 2, 3 in the order of
            // output. The number is entered before the contents are written; an object that
            // contains itself therefore finds it and prints @N instead of recursing forever.
            auto [it, first] = m_numbers.try_emplace(id, static_cast<int>(m_numbers.size()) + 1);
            if (!first) {
                out += "@" + std::to_string(it->second);
                return;
            }
            out += "#" + std::to_string(it->second) + " ";
        }
        if (const Array* a = v.AsArray()) {
            out += ElementTypeName(a->ElementType()) + "[";
            // Rectangular arrays print the length of each dimension, such as [1,2,2], and the
            // others print their element count. Lower bounds do not appear in the text.
            if (a->Shape() == ArrayShape::Rectangular || a->Shape() == ArrayShape::RectangularOffset) {
                for (size_t i = 0; i < a->Lengths().size(); ++i) out += (i ? "," : "") + std::to_string(a->Lengths()[i]);
            } else {
                out += std::to_string(a->Elements().size());
            }
            out += "]{";
            for (size_t i = 0; i < a->Elements().size(); ++i) {
                if (i) out += ",";
                Write(a->Elements()[i], out);
            }
            out += "}";
            return;
        }
        // Everything else has returned by now, so the value must be an object. A new kind of value
        // has to be handled above this line, or the null pointer is dereferenced here.
        const Object& o = *v.AsObject();
        out += o.ClassName() + "{";
        for (size_t i = 0; i < o.Values().size(); ++i) {
            if (i) out += ",";
            // Names and values are parallel lists, matched by index.
            out += o.Info().memberNames[i] + "=";
            Write(o.Values()[i], out);
        }
        out += "}";
    }

    // Gives the text after the colon; Write has already put the type name in front. Every number
    // must look the same as on the C# side, so nothing here depends on a locale or a rounding
    // rule.
    static std::string PrimitiveText(const Value& v) {
        switch (v.Kind()) {
            case ValueKind::Boolean: return *v.As<bool>() ? "true" : "false";
            case ValueKind::Byte: return std::to_string(*v.As<uint8_t>());
            case ValueKind::SByte: return std::to_string(*v.As<int8_t>());
            // One UTF-16 code unit, not a whole character: 'A' gives U+0041, and half of a
            // surrogate pair is printed as it is.
            case ValueKind::Char: return "U+" + Hex(*v.As<char16_t>(), 4);
            case ValueKind::Int16: return std::to_string(*v.As<int16_t>());
            case ValueKind::UInt16: return std::to_string(*v.As<uint16_t>());
            case ValueKind::Int32: return std::to_string(*v.As<int32_t>());
            case ValueKind::UInt32: return std::to_string(*v.As<uint32_t>());
            case ValueKind::Int64: return std::to_string(*v.As<int64_t>());
            case ValueKind::UInt64: return std::to_string(*v.As<uint64_t>());
            // The bits are copied with memcpy, which avoids an aliasing violation. Printing them
            // leaves no room for rounding differences between two runtimes and keeps -0 apart from
            // 0: -1.5 gives 0xBFC00000.
            case ValueKind::Single: {
                uint32_t bits = 0;
                std::memcpy(&bits, v.As<float>(), 4);
                return "0x" + Hex(bits, 8);
            }
            case ValueKind::Double: {
                uint64_t bits = 0;
                std::memcpy(&bits, v.As<double>(), 8);
                return "0x" + Hex(bits, 16);
            }
            case ValueKind::Decimal: return v.As<Decimal>()->text;
            case ValueKind::TimeSpan: return std::to_string(v.As<TimeSpan>()->ticks);
            // The kind is printed beside the ticks, because a local and a UTC time can have equal
            // ticks and still be different values.
            case ValueKind::DateTime: {
                const DateTime d = *v.As<DateTime>();
                return std::to_string(d.Ticks()) + ":" + std::string(DateTimeKindName(d.Kind()));
            }
            default: return "?";
        }
    }

    // How often each object or array is reached; Write just asks whether it was more than once.
    // The keys are addresses, so the entries mean something only while the graph is alive.
    std::unordered_map<const void*, int> m_visits;
    std::unordered_map<const void*, int> m_numbers;
};

// One sample of every record kind the game stores, with values in every field.
std::vector<std::pair<std::string, WriteResult>> Samples() {
    // The results are kept unchecked; WriteSamples reports the first one that failed, together
    // with its file name.
    std::vector<std::pair<std::string, WriteResult>> files;
    auto add = [&](std::string name, WriteResult bytes) { files.emplace_back(std::move(name), std::move(bytes)); };

    // The same pointer goes into the pin list twice, with another pin between, so the file holds a
    // shared reference and not just equal pins.
    auto pin = std::make_shared<PinData>(PinData{-1.5f, 2, 0.25f, 102});
    StageData stage;
    stage.cables = {std::make_shared<CableData>(CableData{{0, 1, 2}, 1, 2, EnBottleType::green}), nullptr};
    stage.pins = {pin, std::make_shared<PinData>(PinData{1, -1, 0, 4}), pin};
    // The three elements carry different payloads: an integer, a key and no value at all.
    stage.mElements = std::vector<ElementData>{{2, int32_t{1}}, {3, KeyData{0, {0.5f, -1.25f, 0}}}, {0, std::monostate{}}};
    stage.targetList = nrbf::List<nrbf::List<int32_t>>{{4, 4, 102}, {1, 1, 1}, {}, {5, 5, 5}, {0, 0, 0}};
    stage.fCameraSize = 9.5f;
    add("stage.bytes", WriteRecord(stage));

    // Both lists are set but empty, which is a different case from leaving them unset.
    StageData bare;
    bare.mElements = std::vector<ElementData>{};
    bare.targetList = nrbf::List<nrbf::List<int32_t>>{};
    add("stage_empty.bytes", WriteRecord(bare));

    PlayerProfile profile;
    profile.playerName = "City_a1b2c3";
    // Non-ASCII text given as UTF-8 bytes, which Canonical prints as escapes.
    profile.playerAccount = "\xE6\xB5\x8B\xE8\xAF\x95";
    profile.gender = "";
    profile.coins = 1234;
    profile.level = 17;
    profile.updateTimestamp = 1798761600;
    add("profile.bytes", WriteRecord(profile));

    add("progress.bytes", WriteRecord(GameProgress{{3, 1, 2, 3, 3, 0, 1, 2, 3}}));
    add("calendar.bytes", WriteRecord(CalendarData{{{20261221, {{120, 0, 0, 0, 7}}}, {20261222, {{0, 0, 45, 0, 0}}}}}));
    add("npcstatus.bytes", WriteRecord(NpcStatusMap{{7, {7, true, 3, 1}}, {9, {9, false, 0, 2}}}));
    add("lifebank.bytes", WriteRecord(LifeBank{{2, "u_9"}, {1, std::nullopt}}));
    add("starmatch.bytes", WriteRecord(StarMatch{{"u_me", "City_a1b2c3", 4}, {"npc_3", "Lena", 6}, {"npc_4", "", 0}}));

    const DateTime local = DateTime::FromParts(2026, 12, 21, 23, 59, 59, DateTimeKind::Local);
    // The score of 5000000000 does not fit in 32 bits, so a narrowed field would show up in the
    // comparison.
    RankRecord top{1, "u_top", "Top", 5000000000, 42, local, "g_1", "Knots", 3};
    RankRecord self{12, "u_me", "City_a1b2c3", 880, 3, DateTime::FromParts(2026, 12, 22, 9, 0, 0, DateTimeKind::Utc), "", "", 0};
    add("leaderboard.bytes", WriteRecord(LeaderboardCache{{"p2", {top, self}}, self, DateTime::FromParts(2026, 12, 22, 9, 5, 0, DateTimeKind::Local)}));

    ChatContent help{ChatContent::Act::AskForHelp, "", "", 5, 2, 5, "need lives"};
    ChatRecord first{"ch_team_42", 0, local, "g_42", "m_001", true, "team", "u_7", local, std::nullopt, std::nullopt,
                     "Ann", ChatContent{ChatContent::Act::Chat, std::nullopt, std::nullopt, 0, 0, 0, "hello team"},
                     false, false};
    ChatRecord second{"ch_team_42", 1, local, "g_42", "m_002", true, "team", "u_9", local, "", "", "Bo", help, false, true};
    ChatRecord removed;
    removed.content = std::nullopt;
    add("chat.bytes", WriteRecord(ChatRecordList{"c_0001", {first, second, removed, first, second}}));

    add("account.bytes", WriteRecord(AccountInfo{"u_me", "City_a1b2c3", "City_a1b2c3", std::nullopt, "en", "DE", "Europe/Berlin", 26, 880, 4, 1}));
    add("group.bytes", WriteRecord(GroupInfo{"g_42", "Knot Club", "friendly team", std::nullopt, "en", true, 50, "u_7",
                                                 DateTime::FromParts(2026, 11, 30, 12, 0, 0, DateTimeKind::Local), 2, 3,
                                                 4, 25, 1500, 9}));
    add("timers.bytes", WriteRecord(Timers{{3, DateTime::FromParts(2026, 12, 22, 10, 30, 0, DateTimeKind::Local)},
                                               {10, DateTime::FromParts(2000, 1, 1)},
                                               {11, DateTime::FromParts(2027, 1, 1, 0, 0, 0, DateTimeKind::Utc)}}));
    GameProps props;
    // Keys 100 to 119 with values from -7 to 50; the first three values are negative.
    for (int32_t id = 0; id < 20; ++id) props[100 + id] = id * 3 - 7;
    add("gameprops.bytes", WriteRecord(props));
    add("gameprops_empty.bytes", WriteRecord(GameProps{}));
    add("discovery.bytes", WriteRecord(Discovery{{1, true}, {2, false}, {5, true}}));
    add("blacklist.bytes", WriteRecord(BlackList{"u1", "u2", "", "u1", "u5"}));
    // Covers a negative value, a non-ASCII key and, with 1LL << 40, a value that needs more than
    // 32 bits.
    add("names.bytes", WriteRecord(std::map<std::string, int64_t>{{"alpha", -1}, {"\xE2\x9C\x93", 1LL << 40}}));
    add("every_kind.bytes", Write(MakeEveryKind()));
    return files;
}

// Stops at the first sample that cannot be encoded or stored and returns 1, leaving the files
// already written in place. The directory must exist, since fopen does not create it.
int WriteSamples(const std::string& dir) {
    for (auto& [name, bytes] : Samples()) {
        if (!bytes) {
            std::cerr << name << ": " << bytes.ErrorMessage() << "\n";
            return 1;
        }
        // Binary mode, so that no platform turns a 0A byte into a line ending of its own.
        FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        if (!f || std::fwrite(bytes.Value().data(), 1, bytes.Value().size(), f) != bytes.Value().size()) {
            std::cerr << "cannot write " << dir << "/" << name << "\n";
            if (f) std::fclose(f);
            return 1;
        }
        std::fclose(f);
    }
    return 0;
}

// A file that cannot be decoded prints an ERROR line in its place, and the loop goes on with the
// next; the return value stays 0. The heading has the file name without its directory, so the
// output does not depend on where the files lie.
int DumpFiles(int count, char** paths) {
    for (int i = 0; i < count; ++i) {
        std::cout << "== " << std::filesystem::path(paths[i]).filename().string() << "\n";
        const ReadResult root = Read(LoadFile(paths[i]));
        if (!root) {
            std::cout << "ERROR " << root.ErrorMessage() << "\n";
            continue;
        }
        // A new instance for each file restarts the numbering at 1. It also keeps out old
        // addresses, which the next graph might reuse once this one is freed.
        Canonical canonical;
        std::cout << canonical.Dump(root.Value()) << "\n";
    }
    return 0;
}

// Prints what the layout rules give for sizes on and around the points where a container would
// grow, such as 4 and 5, 8 and 9 or 16, 17 and 18. The version printed is the element count
// itself.
int Layouts() {
    for (size_t n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 18, 33, 100, 1000, 5000}) {
        std::cout << "list " << n << " capacity=" << ListCapacity(n) << " version=" << n << "\n";
        std::cout << "dict " << n << " hashsize=" << DictionaryHashSize(n) << " version=" << n << "\n";
    }
    return 0;
}

}  // namespace
}  // namespace nrbf_test

// Returns 2 for a wrong command line, which keeps it apart from the 1 of a failed write. The dump
// mode also accepts an empty list of files and then prints nothing.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 3) return nrbf_test::WriteSamples(argv[2]);
    if (mode == "dump") return nrbf_test::DumpFiles(argc - 2, argv + 2);
    if (mode == "layouts" && argc == 2) return nrbf_test::Layouts();
    std::cerr << "usage: nrbf_interop_writer write DIR | dump FILE... | layouts\n";
    return 2;
}
