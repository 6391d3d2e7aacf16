/*
 * Follows templates from JSON to living objects: building the tree, filling fields, linking
 * references and waking components. EngineFixture supplies the engine, the log and the Photo and
 * Slot components; Photo records during Awake what it could already see, which exposes the order
 * of the loading steps. Faulty input is expected to cost just the faulty part and leave a log
 * line, so tests check both the objects and the log. The component registry is shared between
 * tests, so those that touch "RectTransform" set it up or remove it themselves.
 */
#include "TestSupport.h"

#include "engine/resources/Instantiate.h"
#include "engine/resources/RectTransformValues.h"
#include "engine/resources/SceneFiles.h"

namespace restest {
namespace {

using TemplateTest = EngineFixture;

// Rounds to three decimals, since turning rotations into angles and back leaves small float errors
// that an exact comparison would trip over.
Vector3 Round(Vector3 v) { return glm::round(v * 1000.f) / 1000.f; }

TEST_F(TemplateTest, BuildsTheTreeWithTransformsAndReferencesByPath) {
    GameObject& holder = GameObject::Create("Holder");
    // The offset tells local from world position: the clone keeps its local (1, 2, 3), while the
    // world position of "pos" below includes the extra 10.
    holder.transform().SetLocalPosition({10, 0, 0});
    GameObject* go = TryInstantiate(Resources::Template("Prefab/transporter"), &holder.transform());
    ASSERT_NE(go, nullptr) << log.All();
    EXPECT_TRUE(log.lines.empty()) << log.All();

    EXPECT_EQ(go->name(), "transporter(Clone)");
    EXPECT_EQ(go->parent(), &holder);
    EXPECT_EQ(go->tag(), "Transporter");
    EXPECT_EQ(go->layer(), 5);
    EXPECT_EQ(go->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(Round(go->transform().localEulerAngles()), Vector3(0, 0, 90));
    EXPECT_EQ(go->transform().localScale(), Vector3(2));

    // Find walks child names from the clone, so the path leaves out "transporter" itself. It also
    // has to reach inactive objects, as "pos" is one.
    Transform* pos = go->transform().Find("Root/box/pos");
    ASSERT_NE(pos, nullptr);
    EXPECT_FALSE(pos->gameObject().activeSelf());
    EXPECT_TRUE(go->activeSelf());
    // Parent (10,0,0), then scale 2 and a quarter turn about z: box (0,-1,0) and pos (0.5,0,-0.25)
    // below it end up at (10+1+2, 2+1, 3-0.5).
    EXPECT_EQ(Round(pos->position()), Vector3(13, 3, 2.5f));

    auto* photo = go->GetComponent<Photo>();
    ASSERT_NE(photo, nullptr);
    EXPECT_FLOAT_EQ(photo->m_speed, 2.5f);
    // The next two fields point at the same object through different types: the loader gives m_pos
    // the GameObject and m_anchor its Transform. m_holder shows that a reference may also lead
    // back to the root that owns the component.
    EXPECT_EQ(photo->m_pos.Get(), &pos->gameObject());
    EXPECT_EQ(photo->m_anchor, pos);
    EXPECT_EQ(photo->m_holder.Get(), go);
    // {"path": "Root/box", "index": 1} is the second Slot on box.
    ASSERT_TRUE(photo->m_slot);
    EXPECT_EQ(photo->m_slot->m_id, 2);
    EXPECT_EQ(&photo->m_slot->gameObject(), &pos->parent()->gameObject());
}

TEST_F(TemplateTest, AwakeRunsOnlyOnceEveryFieldAndReferenceIsSet) {
    // The Photo sits on the root, built before the objects it names: a loader that woke components as
    // it added them would show Awake a null reference.
    GameObject& go = Instantiate(Resources::Template("Prefab/transporter"));
    auto* photo = go.GetComponent<Photo>();
    ASSERT_NE(photo, nullptr);
    EXPECT_TRUE(photo->awoken);
    // These values were stored while Awake ran. Checking m_pos or m_slot now would prove nothing
    // about the order, because both are set by this time either way.
    EXPECT_TRUE(photo->awakeSawPos);
    EXPECT_EQ(photo->awakeSlotId, 2);
    EXPECT_FLOAT_EQ(photo->awakeSpeed, 2.5f);
}

TEST_F(TemplateTest, AnInactiveTemplateRootWakesWhenActivated) {
    engine::Template t = engine::Template::FromJson(Json::parse(R"({
        "name": "Hidden", "active": false,
        "components": [{"type": "Photo", "fields": {"m_pos": "child"}}],
        "children": [{"name": "child"}]})"));
    GameObject* go = TryInstantiate(t);
    ASSERT_NE(go, nullptr);
    auto* photo = go->GetComponent<Photo>();
    EXPECT_FALSE(go->activeSelf());
    // Awake is held back, not skipped: SetActive(true) runs it later, and the reference to "child"
    // is in place by then.
    EXPECT_FALSE(photo->awoken);
    go->SetActive(true);
    EXPECT_TRUE(photo->awoken);
    EXPECT_TRUE(photo->awakeSawPos);
}

// The two entry points differ in what a null template gives: TryInstantiate returns nullptr for
// callers that can cope, while Instantiate returns a reference and so must produce some object.
TEST_F(TemplateTest, MissingTemplateGivesNullOrAnEmptyStandIn) {
    engine::Template missing = Resources::Template("Prefab/nope");
    EXPECT_EQ(TryInstantiate(missing), nullptr);
    EXPECT_TRUE(log.Has("Resources: not found: Prefab/nope")) << log.All();
    EXPECT_TRUE(log.Has("Instantiate: no template \"Prefab/nope\"")) << log.All();

    GameObject& standIn = Instantiate(missing);
    EXPECT_EQ(standIn.GetComponent<Photo>(), nullptr);
    // The one component is the Transform that comes with the object; nothing else was added.
    EXPECT_EQ(standIn.components().size(), 1u);
    // A default template has no path and no data, and must take the same null route as a failed
    // load.
    EXPECT_EQ(TryInstantiate(engine::Template()), nullptr);

    EXPECT_EQ(TryInstantiate(Resources::Template("Prefab/broken")), nullptr);
    EXPECT_TRUE(log.Has("bad JSON")) << log.All();
}

TEST_F(TemplateTest, BadPartsAreLoggedAndLeftOutWhileTheRestBuilds) {
    // Nearly every part is wrong in its own way, with good values in between: the scale, m_speed,
    // an empty Slot and the child "kid" have to survive. The second argument is the path that log
    // messages give as the source.
    engine::Template t = engine::Template::FromJson(Json::parse(R"({
        "name": "Faulty",
        "layer": "five",
        "transform": {"position": [1, 2], "scale": [3, 3, 3], "skew": 1},
        "components": [
            {"type": "Jetpack", "fields": {"thrust": 9}},
            {"fields": {"m_id": 1}},
            "Slot",
            {"type": "Transform"},
            {"type": "Slot", "fields": {"m_id": "seven", "m_name": "x"}},
            {"type": "Photo", "fields": {"m_speed": 4, "m_pos": "Nowhere/here", "m_slot": "kid", "m_holder": 12}}
        ],
        "children": [
            {"name": "kid", "children": {"name": "not an array"}},
            7
        ]})"),
                                                  "Prefab/faulty");
    GameObject* go = TryInstantiate(t);
    ASSERT_NE(go, nullptr);
    struct Expect {
        const char* fragment;
    } expected[] = {
        {"\"layer\": expected a whole number"},
        {"transform.position: expected an array of 3 numbers"},
        {"transform has no \"skew\""},
        {"unknown component type \"Jetpack\""},
        {"a component needs a \"type\" name: {\"fields\""},
        {"a component needs a \"type\" name: \"Slot\""},
        {"Transform is set by the \"transform\""},
        {"Slot.m_id: expected a whole number, got \"seven\""},
        {"Slot has no field \"m_name\""},
        {"Photo.m_pos: nothing at \"Nowhere/here\""},
        {"Photo.m_slot: \"kid\" has no Slot"},
        {"Photo.m_holder: a reference is a path"},
        {"\"children\" must be an array"},
        {"a child must be a JSON object"},
    };
    // Looks for fragments instead of whole lines, so the order and the surrounding wording of the
    // messages stay free to change.
    for (auto& e : expected) EXPECT_TRUE(log.Has(e.fragment)) << e.fragment << "\n" << log.All();
    // The prefix names both the template and the object within it, which is how a message can be
    // traced to a place in a large tree.
    EXPECT_TRUE(log.Has("Instantiate: Prefab/faulty /Faulty(Clone)")) << log.All();

    EXPECT_EQ(go->layer(), 0);
    // Two numbers do not make a position, so none of it is applied and (1, 2) leaves no trace; the
    // valid scale in the same block still is.
    EXPECT_EQ(go->transform().localPosition(), Vector3(0));
    EXPECT_EQ(go->transform().localScale(), Vector3(3));
    auto* slot = go->GetComponent<Slot>();
    ASSERT_NE(slot, nullptr);
    // The bad value leaves the field at its default, but the Slot itself is kept.
    EXPECT_EQ(slot->m_id, 0);
    auto* photo = go->GetComponent<Photo>();
    ASSERT_NE(photo, nullptr);
    EXPECT_FLOAT_EQ(photo->m_speed, 4.f);
    EXPECT_FALSE(photo->m_pos);
    EXPECT_FALSE(photo->m_slot);
    // "kid" remains, and the number 7 is dropped. The bad "children" inside "kid" costs only that
    // list.
    EXPECT_EQ(go->children().size(), 1u);
}

TEST_F(TemplateTest, DeepNestingIsCutOffWithoutCrashing) {
    Json node = Json{{"name", "leaf"}};
    // Wraps the leaf from the inside out, giving 1001 levels. Moving the node at each turn avoids
    // copying the whole chain built so far.
    for (int i = 0; i < 1000; ++i) {
        Json parent{{"name", "n"}, {"children", Json::array()}};
        parent["children"].push_back(std::move(node));
        node = std::move(parent);
    }
    GameObject* go = TryInstantiate(engine::Template::FromJson(node));
    // The cut affects the deep part alone: the caller still gets the upper levels as a usable
    // object.
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(log.Has("objects nest too deep")) << log.All();
}

// Stands in for the UI's RectTransform, which registers itself under that name.
class TestRect : public Transform {
public:
    Vector2 anchorMin{0.5f}, sizeDelta{100.f};
    bool sawParent = false;
    // Registered as a Property, so the loader has to call this setter; anchorMin is a Field and is
    // written directly. The parent check therefore requires that an object is attached to its
    // parent before its values are applied.
    void SetSize(const Vector2& v) {
        sizeDelta = v;
        sawParent = gameObject().parent() != nullptr;  // setters may look at the hierarchy
    }
    const Vector2& size() const { return sizeDelta; }
};

TEST_F(TemplateTest, RectTransformBlockGoesToTheRegisteredRectTransformType) {
    REGISTER_COMPONENT_AS(TestRect, "RectTransform", Field("anchorMin", &TestRect::anchorMin),
                          Property("sizeDelta", &TestRect::size, &TestRect::SetSize));
    engine::Template t = engine::Template::FromJson(Json::parse(R"({
        "name": "Page", "children": [{"name": "Panel",
          "rectTransform": {"position": [0, 0, -1], "scale": [2, 2, 1], "anchorMin": [0, 1], "sizeDelta": [300, 40]}}]})"));
    GameObject* go = TryInstantiate(t);
    // Done before the first assertion, because a failing ASSERT leaves the test at once and would
    // keep TestRect registered for later tests.
    ComponentRegistry::Unregister("RectTransform");
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.All();
    Transform& panel = *go->transform().Find("Panel");
    // The object's own Transform must be the registered type, not a plain one with a TestRect
    // added beside it.
    auto* rect = dynamic_cast<TestRect*>(&panel);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchorMin, Vector2(0, 1));
    EXPECT_EQ(rect->sizeDelta, Vector2(300, 40));
    EXPECT_TRUE(rect->sawParent);
    // Position and scale inside the rectTransform block belong to the base Transform and must
    // reach it along with the rect values.
    EXPECT_EQ(panel.localPosition(), Vector3(0, 0, -1));
    EXPECT_EQ(panel.localScale(), Vector3(2, 2, 1));
}

TEST_F(TemplateTest, WithoutARectTransformTypeTheValuesStayOnTheObject) {
    // Makes the outcome independent of whether anything registered the type earlier.
    ComponentRegistry::Unregister("RectTransform");
    engine::Template t = engine::Template::FromJson(Json::parse(R"({
        "name": "Page", "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "pivot": [0, 1]}})"));
    GameObject* go = TryInstantiate(t);
    ASSERT_NE(go, nullptr);
    auto* values = go->GetComponent<RectTransformValues>();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->anchorMax, Vector2(1, 1));
    EXPECT_EQ(values->sizeDelta, Vector2(0, 0));
    EXPECT_EQ(values->pivot, Vector2(0, 1));
    // The JSON leaves this value out, so it keeps its default.
    EXPECT_EQ(values->anchoredPosition, Vector2(0, 0));
    // Cloning a live object does not go through the JSON again, so the stored values have to be
    // carried over by the copy itself.
    GameObject& copy = Instantiate(*go);
    ASSERT_NE(copy.GetComponent<RectTransformValues>(), nullptr);
    EXPECT_EQ(copy.GetComponent<RectTransformValues>()->pivot, Vector2(0, 1));
}

TEST_F(TemplateTest, AddingAComponentChangesOnlyThatCopyOfTheTemplate) {
    engine::Template cached = Resources::Template("Prefab/transporter");
    engine::Template scaled = cached;
    // The template has Slots on Root/box, yet the answer is false: HasComponent looks at the root
    // object alone.
    EXPECT_FALSE(scaled.HasComponent("Slot"));
    scaled.AddComponent("Slot", {{"m_id", 42}});
    EXPECT_TRUE(scaled.HasComponent("Slot"));
    // The copy shared its data with the cached template until AddComponent; the changed one needs
    // an Id of its own so the two are not taken for the same template.
    EXPECT_NE(scaled.Id(), cached.Id());
    EXPECT_FALSE(Resources::Template("Prefab/transporter").HasComponent("Slot"));

    GameObject& a = Instantiate(scaled);
    ASSERT_NE(a.GetComponent<Slot>(), nullptr);
    EXPECT_EQ(a.GetComponent<Slot>()->m_id, 42);
    EXPECT_EQ(Instantiate(cached).GetComponent<Slot>(), nullptr);
}

TEST_F(TemplateTest, SceneFilesBuildEveryRootWithReferencesAcrossRoots) {
    // Install comes before LoadScene so that the scene name can be served from a file. The Tick
    // then lets the load run before anything is looked up.
    SceneFiles::Install();
    SceneManager::LoadScene("Stage");
    engine.Tick(0.f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Stage");
    GameObject* pins = GameObject::Find("/PinRoot");
    GameObject* line = GameObject::Find("/CableRoot/line");
    ASSERT_NE(pins, nullptr) << log.All();
    ASSERT_NE(line, nullptr);
    auto* photo = pins->GetComponent<Photo>();
    ASSERT_NE(photo, nullptr);
    // The Photo under PinRoot names an object under CableRoot, so paths in a scene must resolve
    // across all roots and not just within the tree that holds the component.
    EXPECT_EQ(photo->m_holder.Get(), line);
    EXPECT_TRUE(photo->awoken);
    EXPECT_EQ(line->GetComponent<Slot>()->m_id, 7);
    EXPECT_EQ(pins->name(), "PinRoot");  // scene objects keep their names

    // Load reports failure through its result, and the log shows that scene names are looked up
    // under "Scenes/".
    EXPECT_FALSE(SceneFiles::Load("NoSuchScene"));
    EXPECT_TRUE(log.Has("Resources: not found: Scenes/NoSuchScene")) << log.All();
}

}  // namespace
}  // namespace restest
