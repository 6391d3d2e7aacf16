/*
 * Checks how component fields are read from JSON, copied between objects and registered. A
 * component with a member for each tested type is registered under short field names; Build turns
 * a JSON object of fields into a template, instantiates it and hands back the component. Good
 * values must arrive without a log line, while wrong ones must log a message and leave the
 * default. The last tests copy a filled component and register a derived one. SetUp has to
 * register the type before a template can name it.
 */
#include "TestSupport.h"

#include "engine/resources/Instantiate.h"

#include <functional>

namespace restest {
namespace {

// The jump to 7 makes the stored number differ from the position in the list, so reading an enum
// by index would show.
enum class Mode { Idle = 0, Run = 1, Jump = 7 };

// The defaults matter here: the tests for wrong values compare with a newly constructed AllTypes
// to see that nothing was written.
class AllTypes : public Component {
public:
    bool m_bool = false;
    int m_int = 0;
    uint8_t m_byte = 0;
    int64_t m_long = 0;
    float m_float = 0.f;
    double m_double = 0.0;
    std::string m_text;
    Vector2 m_v2{0.f};
    Vector3 m_v3{0.f};
    Vector4 m_v4{0.f};
    // The constructor takes w first, so this is the identity rotation.
    Quaternion m_rot{1, 0, 0, 0};
    Color m_color = Color::White();
    Mode m_mode = Mode::Idle;
    std::vector<int> m_ints;
    std::vector<std::string> m_names;
    // std::vector<bool> hands out proxy objects rather than references to bool, so it cannot be
    // filled in quite the same way as the other vectors.
    std::vector<bool> m_flags;
    std::vector<Vector2> m_points;
    // References come in three forms here: a Ref handle, a raw component pointer and a raw object
    // pointer. Each is written in JSON as a path.
    std::vector<Ref<GameObject>> m_items;
    std::vector<Slot*> m_slots;
    GameObject* m_object = nullptr;

    // The value behind this pair is private, so it can only be registered as a property with a
    // getter and a setter, not as a member pointer.
    float hidden() const { return m_hidden; }
    void SetHidden(float v) { m_hidden = v; }

private:
    float m_hidden = 0.f;
};

// The first argument of each field is its JSON key, which need not match the member: "int" fills
// m_int. Error messages use the same key.
void RegisterAllTypes() {
    REGISTER_COMPONENT(AllTypes,
                       Field("bool", &AllTypes::m_bool), Field("int", &AllTypes::m_int),
                       Field("byte", &AllTypes::m_byte), Field("long", &AllTypes::m_long),
                       Field("float", &AllTypes::m_float), Field("double", &AllTypes::m_double),
                       Field("text", &AllTypes::m_text), Field("v2", &AllTypes::m_v2),
                       Field("v3", &AllTypes::m_v3), Field("v4", &AllTypes::m_v4),
                       Field("rot", &AllTypes::m_rot), Field("color", &AllTypes::m_color),
                       Field("mode", &AllTypes::m_mode), Field("ints", &AllTypes::m_ints),
                       Field("names", &AllTypes::m_names), Field("flags", &AllTypes::m_flags),
                       Field("points", &AllTypes::m_points), Field("items", &AllTypes::m_items),
                       Field("slots", &AllTypes::m_slots), Field("object", &AllTypes::m_object),
                       Property("hidden", &AllTypes::hidden, &AllTypes::SetHidden));
}

class FieldTest : public EngineFixture {
protected:
    // GoogleTest calls only the override, so the base set-up has to be called by hand. Registering
    // again before every test is fine, as a later registration replaces the earlier one.
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterAllTypes();
    }
    // Builds {"name": "Obj", components: [AllTypes with `fields`], children: a, b (with a Slot)}.
    AllTypes* Build(const Json& fields) {
        // Children "a" and "b" are there as targets for reference fields; only "b" has a Slot, so
        // a component reference has to name "b".
        Json t = {{"name", "Obj"},
                  {"components", Json::array({Json{{"type", "AllTypes"}, {"fields", fields}}})},
                  {"children", Json::array({Json{{"name", "a"}},
                                            Json{{"name", "b"}, {"components", Json::parse(R"([{"type": "Slot"}])")}}})}};
        GameObject* go = TryInstantiate(engine::Template::FromJson(t, "Prefab/fields"));
        // Null when the template could not be built, so callers assert on the result before using
        // it.
        return go ? go->GetComponent<AllTypes>() : nullptr;
    }
};

TEST_F(FieldTest, EveryFieldTypeReadsItsJsonForms) {
    // A JSON value for one field, and a check that the component built from it holds the right
    // result.
    struct Case {
        const char* field;
        Json value;
        std::function<bool(const AllTypes&)> check;
    };
    // Several values sit on an edge. 3.0 counts as a whole number, and 9007199254740993 is 2^53 +
    // 1, which a double cannot hold, so a long must not pass through one. A rotation with three
    // numbers is Euler degrees; with four it is x, y, z, w, so {0, 0, 1, 0} equals Quaternion(0,
    // 0, 0, 1) with w first. A colour's last hex pair is alpha, 0x80 giving 128 / 255, and alpha
    // is 1 when left out. The path "." means the object itself.
    const Case cases[] = {
        {"bool", true, [](auto& c) { return c.m_bool; }},
        {"bool", 1, [](auto& c) { return c.m_bool; }},
        {"int", -12, [](auto& c) { return c.m_int == -12; }},
        {"int", 3.0, [](auto& c) { return c.m_int == 3; }},
        {"byte", 255, [](auto& c) { return c.m_byte == 255; }},
        {"long", 9007199254740993LL, [](auto& c) { return c.m_long == 9007199254740993LL; }},
        {"float", 1.5, [](auto& c) { return c.m_float == 1.5f; }},
        {"float", 2, [](auto& c) { return c.m_float == 2.f; }},
        {"double", 0.1, [](auto& c) { return c.m_double == 0.1; }},
        {"text", "héllo", [](auto& c) { return c.m_text == "héllo"; }},
        {"v2", {1, 2}, [](auto& c) { return c.m_v2 == Vector2(1, 2); }},
        {"v3", {1, 2, 3}, [](auto& c) { return c.m_v3 == Vector3(1, 2, 3); }},
        {"v4", {1, 2, 3, 4}, [](auto& c) { return c.m_v4 == Vector4(1, 2, 3, 4); }},
        {"rot", {0, 90, 0}, [](auto& c) { return glm::length(c.m_rot - QuaternionFromEuler({0, 90, 0})) < 1e-6f; }},
        {"rot", {0, 0, 1, 0}, [](auto& c) { return c.m_rot == Quaternion(0, 0, 0, 1); }},
        {"color", "#FF000080", [](auto& c) { return c.m_color == Color(1, 0, 0, 128 / 255.f); }},
        {"color", "#00ff00", [](auto& c) { return c.m_color == Color(0, 1, 0, 1); }},
        {"color", {0.25, 0.5, 0.75}, [](auto& c) { return c.m_color == Color(0.25f, 0.5f, 0.75f, 1); }},
        {"mode", 7, [](auto& c) { return c.m_mode == Mode::Jump; }},
        {"ints", {3, 1, 2}, [](auto& c) { return c.m_ints == std::vector<int>{3, 1, 2}; }},
        {"names", {"a", "b"}, [](auto& c) { return c.m_names == std::vector<std::string>{"a", "b"}; }},
        {"flags", {true, false}, [](auto& c) { return c.m_flags == std::vector<bool>{true, false}; }},
        {"points", {{0, 1}, {2, 3}}, [](auto& c) { return c.m_points == std::vector<Vector2>{{0, 1}, {2, 3}}; }},
        {"items", {"b", nullptr, "a"},
         [](auto& c) {
             return c.m_items.size() == 3 && c.m_items[0]->name() == "b" && !c.m_items[1] && c.m_items[2]->name() == "a";
         }},
        {"slots", Json::array({"b"}), [](auto& c) { return c.m_slots.size() == 1 && c.m_slots[0] && c.m_slots[0]->gameObject().name() == "b"; }},
        {"object", ".", [](auto& c) { return c.m_object == &c.gameObject(); }},
        {"hidden", 6.5, [](auto& c) { return c.hidden() == 6.5f; }},
    };
    for (auto& c : cases) {
        // A new object for each case, so a value from an earlier case cannot make a later check
        // pass.
        AllTypes* comp = Build({{c.field, c.value}});
        ASSERT_NE(comp, nullptr);
        EXPECT_TRUE(c.check(*comp)) << c.field << " = " << c.value.dump() << "\n" << log.All();
    }
    // Checked once after the loop, so it covers every case. The null entry in "items" is therefore
    // a valid empty reference and not an error.
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(FieldTest, WrongValuesAreLoggedAndLeaveTheDefault) {
    struct Case {
        const char* field;
        Json value;
        const char* error;
    };
    // The limits follow the C++ type: 3000000000 exceeds the int maximum of 2147483647, and a byte
    // takes 0 to 255. Enums are read by number, so the name "Run" is refused. In a list the
    // message gives the position counted from 0, so the "x" in {1, "x", 3} is item 1.
    const Case cases[] = {
        {"bool", "yes", "expected true or false"},
        {"bool", 2, "expected true or false"},
        {"int", 1.5, "expected a whole number"},
        {"int", 3000000000LL, "out of range"},
        {"byte", 256, "out of range"},
        {"byte", -1, "out of range"},
        {"float", "1", "expected a number"},
        {"text", 5, "expected a string"},
        {"v3", {1, 2}, "expected an array of 3 numbers"},
        {"v2", {1, "2"}, "expected an array of 2 numbers"},
        {"rot", {1, 2}, "expected Euler degrees"},
        {"color", "#12345", "expected \"#RRGGBB\""},
        {"color", "#GG0000", "expected \"#RRGGBB\""},
        {"color", {1, 2}, "expected a colour"},
        {"mode", "Run", "expected a whole number"},
        {"ints", {1, "x", 3}, "item 1: expected a whole number"},
        {"ints", 5, "expected an array"},
        {"flags", {true, 3}, "item 1: expected true or false"},
        {"hidden", "x", "expected a number"},
    };
    for (auto& c : cases) {
        // Without clearing, a message left by an earlier case for the same field could satisfy the
        // check below.
        log.lines.clear();
        AllTypes* comp = Build({{c.field, c.value}});
        ASSERT_NE(comp, nullptr);
        // The expected text is built as type, field, then reason: "AllTypes.int: expected a whole
        // number".
        EXPECT_TRUE(log.Has(std::string("AllTypes.") + c.field + ": " + c.error)) << c.field << "\n" << log.All();
        // Supplies the defaults, so this test needs no second list of them.
        AllTypes fresh;
        EXPECT_EQ(comp->m_bool, fresh.m_bool);
        EXPECT_EQ(comp->m_int, fresh.m_int);
        EXPECT_EQ(comp->m_byte, fresh.m_byte);
        EXPECT_EQ(comp->m_text, fresh.m_text);
        EXPECT_EQ(comp->m_v2, fresh.m_v2);
        EXPECT_EQ(comp->m_color, fresh.m_color);
        // One bad item rejects a whole list of plain values: after {1, "x", 3} the vector is empty
        // and does not hold 1 and 3.
        EXPECT_EQ(comp->m_ints, fresh.m_ints);
        EXPECT_EQ(comp->hidden(), fresh.hidden());
    }
}

TEST_F(FieldTest, ABrokenEntryInAReferenceListIsNullAndTheOthersStay) {
    AllTypes* comp = Build({{"items", {"a", "missing", "b"}}});
    ASSERT_NE(comp, nullptr);
    // The broken entry keeps its place as null, so the entries after it do not shift: "b" is still
    // at index 2.
    ASSERT_EQ(comp->m_items.size(), 3u);
    EXPECT_EQ(comp->m_items[0]->name(), "a");
    EXPECT_FALSE(comp->m_items[1]);
    EXPECT_EQ(comp->m_items[2]->name(), "b");
    EXPECT_TRUE(log.Has("AllTypes.items: item 1: nothing at \"missing\"")) << log.All();
}

TEST_F(FieldTest, EveryFieldTypeSurvivesACopy) {
    // No fields are given, so the component starts from its defaults and the values below are set
    // in code.
    AllTypes* comp = Build(Json::object());
    ASSERT_NE(comp, nullptr);
    GameObject& src = comp->gameObject();
    GameObject* a = &src.transform().Find("a")->gameObject();
    GameObject* bObj = &src.transform().Find("b")->gameObject();
    comp->m_bool = true;
    comp->m_int = -7;
    comp->m_byte = 200;
    // Below the range of a 32-bit int, so a copy that narrows the value would show.
    comp->m_long = -(1LL << 40);
    comp->m_float = 0.1f;  // no short decimal: a lossy copy would show
    comp->m_double = 1.0 / 3.0;
    comp->m_text = "text \"quoted\"";
    comp->m_v2 = {0.3f, -1};
    comp->m_v3 = {1, 2, 3};
    comp->m_v4 = {4, 3, 2, 1};
    comp->m_rot = glm::normalize(Quaternion(0.3f, 0.1f, 0.7f, 0.2f));
    comp->m_color = {0.123f, 0.456f, 0.789f, 0.5f};  // between hex steps
    comp->m_mode = Mode::Run;
    comp->m_ints = {5, 6};
    comp->m_names = {"x"};
    comp->m_flags = {false, true};
    comp->m_points = {{1, 1}};
    // Listed as b, then a, the reverse of the child order, so the copy has to keep the list's
    // order and not the tree's.
    comp->m_items = {Ref<GameObject>(bObj), Ref<GameObject>(a)};
    comp->m_slots = {bObj->GetComponent<Slot>()};
    comp->m_object = a;
    comp->SetHidden(2.25f);

    GameObject& copy = Instantiate(src);
    auto* c = copy.GetComponent<AllTypes>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.All();
    // The copy's own children, needed because its references must point at these and no longer at
    // a and bObj.
    GameObject* ca = &copy.transform().Find("a")->gameObject();
    GameObject* cb = &copy.transform().Find("b")->gameObject();
    EXPECT_EQ(c->m_bool, true);
    EXPECT_EQ(c->m_int, -7);
    EXPECT_EQ(c->m_byte, 200);
    EXPECT_EQ(c->m_long, -(1LL << 40));
    // Exact comparison is intended, here and for the vectors, rotation and colour: a copy must not
    // lose a single bit, where EXPECT_FLOAT_EQ would let small rounding pass.
    EXPECT_EQ(c->m_float, 0.1f);
    EXPECT_EQ(c->m_double, 1.0 / 3.0);
    EXPECT_EQ(c->m_text, comp->m_text);
    EXPECT_EQ(c->m_v2, comp->m_v2);
    EXPECT_EQ(c->m_v3, comp->m_v3);
    EXPECT_EQ(c->m_v4, comp->m_v4);
    EXPECT_EQ(c->m_rot, comp->m_rot);
    EXPECT_EQ(c->m_color, comp->m_color);
    EXPECT_EQ(c->m_mode, Mode::Run);
    EXPECT_EQ(c->m_ints, comp->m_ints);
    EXPECT_EQ(c->m_names, comp->m_names);
    EXPECT_EQ(c->m_flags, comp->m_flags);
    EXPECT_EQ(c->m_points, comp->m_points);
    ASSERT_EQ(c->m_items.size(), 2u);
    // Checks order and redirection together: the entry for b comes first and belongs to the copied
    // tree.
    EXPECT_EQ(c->m_items[0].Get(), cb);
    EXPECT_EQ(c->m_items[1].Get(), ca);
    ASSERT_EQ(c->m_slots.size(), 1u);
    EXPECT_EQ(c->m_slots[0], cb->GetComponent<Slot>());
    EXPECT_EQ(c->m_object, ca);
    EXPECT_EQ(c->hidden(), 2.25f);
}

class Base : public Component {
public:
    int m_level = 0;
};
// Adds one field of its own to the one it inherits, so the registered list should hold two.
class Derived : public Base {
public:
    std::string m_title;
};

TEST_F(FieldTest, InheritCopiesTheBaseFieldsAndReRegisteringReplaces) {
    REGISTER_COMPONENT(Base, Field("m_level", &Base::m_level));
    // Inherit takes over the fields registered for Base, so Base is registered first. They come in
    // the order of the arguments, which puts m_level at index 0.
    REGISTER_COMPONENT(Derived, Inherit<Base>(), Field("m_title", &Derived::m_title));
    const ComponentType* d = ComponentRegistry::Find("Derived");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->fields.size(), 2u);
    EXPECT_EQ(d->fields[0].name, "m_level");

    // Fills one inherited and one own field in the same component, to show that a field declared
    // for Base also works on a Derived object.
    GameObject* go = TryInstantiate(engine::Template::FromJson(Json::parse(
        R"({"components": [{"type": "Derived", "fields": {"m_level": 3, "m_title": "T"}}]})")));
    ASSERT_NE(go, nullptr);
    auto* derived = go->GetComponent<Derived>();
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->m_level, 3);
    EXPECT_EQ(derived->m_title, "T");
    // Lookup by type and lookup by name must reach the same entry.
    EXPECT_EQ(ComponentRegistry::Find<Derived>(), d);

    REGISTER_COMPONENT(Derived);  // again, now without fields
    // Looks the type up again instead of reading through d, since registering replaced the entry.
    // The field list is empty and not merged with the earlier one, and the replacement logs
    // nothing.
    EXPECT_TRUE(ComponentRegistry::Find("Derived")->fields.empty());
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

}  // namespace
}  // namespace restest
