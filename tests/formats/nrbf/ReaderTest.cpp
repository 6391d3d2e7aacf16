// Hand-made streams: every kind of damage gives an error with a useful message, never a crash, a
// throw or an allocation the input cannot back; records without member types decode as records.
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "formats/nrbf/Reader.h"
#include "formats/nrbf/Writer.h"
#include "tests/formats/nrbf/NrbfTestSupport.h"

namespace nrbf_test {
namespace {

// The chain ends in a reference to the temporary builder, and returning by value copies it out
// before the temporary dies.
Bytes Library(int32_t id) { return Bytes().U8(12).I32(id).Str("GameRecords"); }
// BinaryObjectString: the string carries an object id of its own, so a Reference elsewhere in the
// stream can point at it.
Bytes String(int32_t id, std::string_view text) { return Bytes().U8(6).I32(id).Str(text); }
// MemberReference: the id may belong to a record earlier or later in the stream.
Bytes Reference(int32_t id) { return Bytes().U8(9).I32(id); }
// ClassWithMembersAndTypes of library 2 with one member typed Object; its value follows.
Bytes ObjectHolder(int32_t id) { return Bytes().U8(5).I32(id).Str("Holder").I32(1).Str("m").U8(2).I32(2); }
// ClassWithMembersAndTypes of library 2 with one Int32 member; its value follows.
Bytes IntHolder(int32_t id) { return Bytes().U8(5).I32(id).Str("Count").I32(1).Str("n").U8(0).U8(8).I32(2); }

// One level past the reader's limit for records written inside one another.
constexpr int kMaxNesting = nrbf::kMaxInlineNesting + 1;

// Each holder is written as the member value of the one before it, so the records themselves nest;
// the null, type 10, fills the innermost member. The inner ids run down from -2, which keeps them
// distinct from the root's id 1.
Bytes NestedTooDeep() {
    Bytes b = Bytes().Header().Append(Library(2)).Append(ObjectHolder(1));
    for (int i = 0; i < kMaxNesting; ++i) b.Append(ObjectHolder(-2 - i));
    b.U8(10).End();
    return b;
}
// Here the records stand side by side and each refers to the next, so the depth exists in the
// graph alone. That exercises kMaxGraphDepth without touching the limit on inline nesting. The
// last object holds a null, so the chain has an end and is not a cycle.
Bytes ChainTooLong() {
    Bytes b = Bytes().Header().Append(Library(2));
    const int n = nrbf::kMaxGraphDepth + 10;
    for (int i = 1; i <= n; ++i) b.Append(ObjectHolder(i)).Append(i < n ? Reference(i + 1) : Bytes().U8(10));
    return b.End();
}
// The same chain with each object after the one it refers to: every reference points back.
Bytes ChainTooLongBackward() {
    Bytes b = Bytes().Header().Append(Library(2));
    const int n = nrbf::kMaxGraphDepth + 10;
    // Counting down puts object n, which holds the null, first and the root, id 1, last. Each id
    // is therefore already defined when a reference to it is read.
    for (int i = n; i >= 1; --i) b.Append(ObjectHolder(i)).Append(i < n ? Reference(i + 1) : Bytes().U8(10));
    return b.End();
}

struct Malformed {
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const Malformed& x, std::ostream* os) { *os << x.name; }
    const char* name;
    Bytes bytes;
    const char* message;
};

// Builds one small stream for each kind of damage, paired with a fragment of the expected error.
// The builder methods change their object, so each entry starts from its own copy of the header.
std::vector<Malformed> Cases() {
    const Bytes h = Bytes().Header();
    const Bytes lib = Library(2);
    // An entry without End() must be refused at its damage; the expected message tells that from a
    // stream that merely stops early. Some numbers: two lengths of 65536 multiply to 2^32, past
    // the 2^31 in the message. The overlong string prefix has five bytes with the high bit set, 35
    // bits of length, before its last byte. In array_beyond_the_input a null run of five bytes
    // claims INT32_MAX elements, so the count must be refused before memory is set aside for it.
    return {
        {"no_message_end", Bytes(h).Append(String(1, "x")), "data ends before MessageEnd"},
        {"not_a_header", Bytes().U8(5).I32(1), "not a binary object stream"},
        {"header_cut_short", Bytes().U8(0).I32(1), "data ends inside the header"},
        {"unknown_record_type", Bytes(h).U8(0x63), "unknown record type 99"},
        {"method_call", Bytes(h).U8(21), "unexpected MethodCall record between records"},
        {"boxed_value_between_records", Bytes(h).U8(8).U8(8).I32(1), "unexpected MemberPrimitiveTyped record"},
        {"root_missing", Bytes().Header(1).Append(String(2, "x")).End(), "root object id 1 is not in the stream"},
        {"string_past_end", Bytes(h).U8(6).I32(1).U8(0x7F).U8s({'a', 'b'}), "string of 127 bytes runs past the end"},
        {"string_length_prefix_too_long", Bytes(h).U8(6).I32(1).U8s({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}), "out of range"},
        {"primitive_array_past_end", Bytes(h).U8(15).I32(1).I32(1'000'000'000).U8(8), "runs past the end"},
        {"array_beyond_the_input", Bytes(h).U8(16).I32(1).I32(INT32_MAX).U8(14).I32(INT32_MAX).End(), "2147483647 values are more than this input can hold"},
        {"member_count_past_end", Bytes(h).U8(5).I32(1).Str("C").I32(1'000'000), "member count 1000000 runs past the end"},
        {"negative_member_count", Bytes(h).U8(5).I32(1).Str("C").I32(-3), "negative member count"},
        {"reference_to_missing_object", Bytes(h).Append(lib).Append(ObjectHolder(1)).Append(Reference(7)).End(),
         "reference to missing object id 7"},
        {"two_objects_in_a_cycle",
         Bytes(h).Append(lib).Append(ObjectHolder(1)).Append(Reference(3)).Append(ObjectHolder(3)).Append(Reference(1)).End(),
         "cyclic reference"},
        {"object_refers_to_itself", Bytes(h).Append(lib).Append(ObjectHolder(1)).Append(Reference(1)).End(), "cyclic reference"},
        {"chain_deeper_than_the_limit", ChainTooLong(), "objects nested deeper than"},
        {"chain_deeper_than_the_limit_referring_back", ChainTooLongBackward(), "objects nested deeper than"},
        {"records_nested_too_deeply", NestedTooDeep(), "records nested too deeply"},
        {"class_with_id_unknown_metadata", Bytes(h).U8(1).I32(1).I32(42), "unknown metadata id 42"},
        {"unknown_library", Bytes(h).U8(5).I32(1).Str("C").I32(0).I32(9), "unknown library id 9"},
        {"library_defined_twice", Bytes(h).Append(lib).Append(lib), "library id 2 defined twice"},
        {"object_id_defined_twice", Bytes(h).Append(String(1, "a")).Append(String(1, "b")).End(), "object id 1 defined twice"},
        {"invalid_primitive_type", Bytes(h).U8(15).I32(1).I32(1).U8(4), "invalid primitive type 4"},
        {"invalid_binary_type", Bytes(h).Append(lib).U8(5).I32(1).Str("C").I32(1).Str("m").U8(9), "invalid binary type 9"},
        {"null_run_past_the_array", Bytes(h).U8(17).I32(1).I32(2).U8(13).U8(3).End(), "null run of 3 overruns the array of 2"},
        {"empty_null_run", Bytes(h).U8(17).I32(1).I32(1).U8(13).U8(0).End(), "a null run of no nulls"},
        {"null_run_in_a_member", Bytes(h).Append(lib).Append(ObjectHolder(1)).U8(13).U8(2).End(), "a null run outside an array"},
        {"negative_array_length", Bytes(h).U8(15).I32(1).I32(-1).U8(8), "negative array length -1"},
        {"array_rank_zero", Bytes(h).U8(7).I32(1).U8(0).I32(0), "invalid array rank 0"},
        {"single_array_of_rank_two", Bytes(h).U8(7).I32(1).U8(0).I32(2).I32(1).I32(1), "a one-dimensional array type with rank 2"},
        {"array_type_out_of_range", Bytes(h).U8(7).I32(1).U8(6).I32(1).I32(1), "invalid array type 6"},
        {"rectangular_array_too_large", Bytes(h).U8(7).I32(1).U8(2).I32(2).I32(65536).I32(65536), "more than 2^31"},
        {"char_not_utf8", Bytes(h).U8(15).I32(1).I32(1).U8(3).U8(0xFF), "invalid UTF-8 in a Char"},
        {"message_end_inside_a_record", Bytes(h).Append(lib).Append(ObjectHolder(1)).End(),
         "unexpected MessageEnd record where a value belongs"},
        {"int_member_cut_short", Bytes(h).Append(lib).Append(IntHolder(1)).U8s({1, 0}), "data ends inside an Int32"},
    };
}

class NrbfMalformed : public ::testing::TestWithParam<Malformed> {};

// The fragment check matters as much as the failure itself: a stream refused for another reason
// than its intended damage fails here.
TEST_P(NrbfMalformed, GivesAnError) {
    const nrbf::ReadResult root = nrbf::Read(GetParam().bytes.Data());
    ASSERT_FALSE(root) << "decoded although damaged";
    EXPECT_NE(root.ErrorMessage().find(GetParam().message), std::string::npos) << root.ErrorMessage();
}

INSTANTIATE_TEST_SUITE_P(Streams, NrbfMalformed, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The root, object 1, holds a boxed Int32 (record type 8, primitive type 8), a string defined in
// place as id 3 and a forward reference to object 4. Object 4 follows as a top-level record and
// refers back to string 3, so both directions of reference are resolved for untyped members.
TEST(NrbfReader, ReadsRecordsWithoutMemberTypesAsRecords) {
    // ClassWithMembers and SystemClassWithMembers carry no types; their values are whole records.
    const Bytes b = Bytes()
                        .Header()
                        .Append(Library(2))
                        .U8(3).I32(1).Str("Untyped").I32(3).Str("n").Str("s").Str("o").I32(2)
                        .U8(8).U8(8).I32(5)
                        .Append(String(3, "x"))
                        .Append(Reference(4))
                        .U8(2).I32(4).Str("System.Tuple").I32(1).Str("item")
                        .Append(Reference(3))
                        .End();
    const nrbf::ReadResult root = nrbf::Read(b.Data());
    ASSERT_TRUE(root) << root.ErrorMessage();
    const nrbf::Object& untyped = *root.Value().AsObject();
    EXPECT_FALSE(untyped.Info().hasMemberTypes);
    EXPECT_EQ(untyped.Info().library, "GameRecords");
    // As gives a null pointer when the value is of another kind, so this check must come before
    // the value is dereferenced.
    ASSERT_NE(untyped.Member("n")->As<int32_t>(), nullptr);
    EXPECT_EQ(*untyped.Member("n")->As<int32_t>(), 5);
    EXPECT_EQ(*untyped.Member("s")->AsString(), "x");
    const nrbf::Object* system = untyped.Member("o")->AsObject();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->Info().IsSystem());
    EXPECT_EQ(*system->Member("item")->AsString(), "x");

    // Written back with Object-typed members, which keeps every value.
    const nrbf::WriteResult written = nrbf::Write(root.Value());
    ASSERT_TRUE(written) << written.ErrorMessage();
    const nrbf::ReadResult again = nrbf::Read(written.Value());
    ASSERT_TRUE(again) << again.ErrorMessage();
    const nrbf::Object& back = *again.Value().AsObject();
    // The flag was false on the first read. It is true now because the writer stored member types,
    // so the second read takes the typed path and must give the same values.
    EXPECT_TRUE(back.Info().hasMemberTypes);
    EXPECT_EQ(*back.Member("n")->As<int32_t>(), 5);
    EXPECT_EQ(*back.Member("s")->AsString(), "x");
    EXPECT_EQ(*back.Member("o")->AsObject()->Member("item")->AsString(), "x");
}

// The array declares 1000 slots; one run record (type 14) stands for 999 nulls and one string
// fills the rest. Indexes 0 to 998 are thus null and the string lands at 999, which shows that the
// run advances the position by exactly its count.
TEST(NrbfReader, NullRunsWithinTheBudgetExpand) {
    // A list emptied by Clear keeps its capacity: many null slots from a few bytes are legitimate.
    const Bytes b = Bytes().Header().U8(17).I32(1).I32(1000).U8(14).I32(999).Append(String(2, "last")).End();
    const nrbf::ReadResult root = nrbf::Read(b.Data());
    ASSERT_TRUE(root) << root.ErrorMessage();
    const auto& elements = root.Value().AsArray()->Elements();
    ASSERT_EQ(elements.size(), 1000u);
    EXPECT_TRUE(elements[998].IsNull());
    EXPECT_EQ(*elements[999].AsString(), "last");
}

TEST(NrbfReader, SameLayoutBytesOfAnotherLibraryStayApart) {
    // Layouts are shared between decodes by their bytes; the library they name is part of the match.
    auto stream = [](std::string_view library) {
        // The streams differ in the library's name alone: its id, the class record and the value 7
        // are the same bytes each time.
        return Bytes().Header().U8(12).I32(2).Str(library).Append(IntHolder(1)).I32(7).End();
    };
    // "First" comes round again after "Second", so a layout kept from the second read must not
    // answer for the third either.
    for (const char* library : {"First", "Second", "First"}) {
        const nrbf::ReadResult root = nrbf::Read(stream(library).Data());
        ASSERT_TRUE(root) << root.ErrorMessage();
        EXPECT_EQ(root.Value().AsObject()->Info().library, library);
        EXPECT_EQ(*root.Value().AsObject()->Member("n")->As<int32_t>(), 7);
    }
}

TEST(NrbfReader, CompactFormOfTheStandardWriterIsReportedNotMisread) {
    // With member types left out, primitives sit raw in the record: only the class definitions could
    // tell where they end.
    const nrbf::ReadResult root =
        nrbf::Read(LoadFile(std::string(KNOTWELL_SOURCE_ROOT) + "/tests/formats/nrbf/fuzz/corpus/untyped_members.bytes"));
    EXPECT_FALSE(root);
}

}  // namespace
}  // namespace nrbf_test
