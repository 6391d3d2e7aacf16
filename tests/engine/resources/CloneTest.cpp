/*
 * Checks copying of live object trees, as opposed to building them from a template. The tests
 * build a source tree, change or link its components, clone it with Instantiate or TryInstantiate,
 * and compare the copy with the source. The central rule is how references are treated: those
 * pointing into the copied tree move to the matching object in the copy, and those pointing
 * elsewhere keep their target. The log of the fixture shows whether a copy went through without
 * complaints.
 */
#include "TestSupport.h"

#include "engine/resources/Instantiate.h"

namespace restest {
namespace {

using CloneTest = EngineFixture;

// Deliberately not registered with the component registry, so a copy has no field list for it.
class Unlisted : public Component {};

// Walks up the parents until it meets root. The root counts as inside itself, and a null object
// gives false, so an unset reference fails the check instead of crashing.
bool IsInside(const GameObject* go, const GameObject& root) {
    for (; go; go = go->parent())
        if (go == &root) return true;
    return false;
}

TEST_F(CloneTest, CopyKeepsValuesAndPointsInternalReferencesAtTheCopy) {
    GameObject& original = Instantiate(Resources::Template("Prefab/transporter"));
    auto* photo = original.GetComponent<Photo>();
    photo->m_speed = 9.f;  // state set at run time, not in the template
    original.transform().SetLocalPosition({4, 5, 6});

    GameObject* copy = TryInstantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.All();
    // Each instantiation adds one "(Clone)": the first came from the template, the second from
    // this copy.
    EXPECT_EQ(copy->name(), "transporter(Clone)(Clone)");
    EXPECT_EQ(copy->tag(), "Transporter");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->transform().localPosition(), Vector3(4, 5, 6));
    EXPECT_EQ(copy->transform().localScale(), Vector3(2));
    // Compared as a difference with a small tolerance, so rounding in the rotation does not fail
    // the test.
    EXPECT_LT(glm::length(copy->transform().localRotation() - original.transform().localRotation()), 1e-6f);

    auto* p = copy->GetComponent<Photo>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->m_speed, 9.f);
    EXPECT_FLOAT_EQ(p->awakeSpeed, 9.f);
    Transform* pos = copy->transform().Find("Root/box/pos");
    ASSERT_NE(pos, nullptr);
    EXPECT_FALSE(pos->gameObject().activeSelf());
    // The reference must match the object found by path in the copy; still pointing at the
    // original's "pos" would mean it was not redirected.
    EXPECT_EQ(p->m_pos.Get(), &pos->gameObject());
    EXPECT_EQ(p->m_anchor, pos);
    // The root itself is part of the copied tree, so a reference to it is redirected as well.
    EXPECT_EQ(p->m_holder.Get(), copy);
    ASSERT_TRUE(p->m_slot);
    EXPECT_EQ(p->m_slot->m_id, 2);
    EXPECT_TRUE(IsInside(&p->m_slot->gameObject(), *copy));
    EXPECT_TRUE(p->awakeSawPos);

    // The original is untouched.
    EXPECT_EQ(photo->m_holder.Get(), &original);
    EXPECT_TRUE(IsInside(photo->m_pos.Get(), original));
}

TEST_F(CloneTest, ReferencesAmongSameNamedSiblingsLandOnTheRightCopy) {
    // Pooled rows are often named alike; a path would find the first "Item" every time.
    GameObject& list = GameObject::Create("List");
    GameObject& first = GameObject::Create("Item", &list.transform());
    GameObject& second = GameObject::Create("Item", &list.transform());
    first.AddComponent<Slot>().m_id = 1;
    second.AddComponent<Slot>().m_id = 2;
    auto& photo = list.AddComponent<Photo>();
    // Both references aim at the second "Item". A lookup by name would land on the first, whose
    // Slot has id 1 instead of 2.
    photo.m_pos = Ref<GameObject>(second);
    photo.m_slot = second.GetComponent<Slot>();

    GameObject& copy = Instantiate(list);
    auto* p = copy.GetComponent<Photo>();
    ASSERT_EQ(copy.children().size(), 2u);
    EXPECT_EQ(p->m_pos.Get(), copy.children()[1].get());
    EXPECT_EQ(p->m_slot->m_id, 2);
    EXPECT_EQ(&p->m_slot->gameObject(), copy.children()[1].get());
}

TEST_F(CloneTest, OutsideReferencesStayAndUnregisteredComponentsAreLeftOut) {
    GameObject& outside = GameObject::Create("Outside");
    auto& outsideSlot = outside.AddComponent<Slot>();
    GameObject& src = GameObject::Create("Src");
    src.AddComponent<Unlisted>();
    auto& photo = src.AddComponent<Photo>();
    // All three kinds of reference, to an object, a component and a transform, point outside Src
    // and must come through unchanged.
    photo.m_holder = Ref<GameObject>(outside);
    photo.m_slot = Ref<Slot>(outsideSlot);
    photo.m_anchor = &outside.transform();
    auto& disabled = src.AddComponent<Slot>();
    disabled.SetEnabled(false);

    GameObject& copy = Instantiate(src);
    auto* p = copy.GetComponent<Photo>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_holder.Get(), &outside);
    EXPECT_EQ(p->m_slot.Get(), &outsideSlot);
    EXPECT_EQ(p->m_anchor, &outside.transform());
    EXPECT_EQ(copy.GetComponent<Unlisted>(), nullptr);
    EXPECT_EQ(log.Count("is not registered, so copies of it are left out"), 1) << log.All();
    ASSERT_NE(copy.GetComponent<Slot>(), nullptr);
    // The enabled state is copied along with the fields, so a disabled component does not wake up
    // enabled in the copy.
    EXPECT_FALSE(copy.GetComponent<Slot>()->enabled());

    // The count stays at 1 after a second copy, as the warning is given once for the type and not
    // once for each copy.
    Instantiate(src);
    EXPECT_EQ(log.Count("is not registered"), 1);  // once per type
}

TEST_F(CloneTest, CloningAComponentReturnsItsCounterpart) {
    GameObject& src = GameObject::Create("Src");
    src.AddComponent<Slot>().m_id = 1;
    // Two components of the same type on one object: the id of 2 proves that the counterpart is
    // matched by position and is not simply the first Slot found.
    auto& second = src.AddComponent<Slot>();
    second.m_id = 2;
    GameObject& parent = GameObject::Create("Parent");

    // The whole game object is cloned even though a component is passed in, and the new object
    // goes under the given parent.
    Slot* copy = Instantiate(second, &parent.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &second);
    EXPECT_EQ(copy->m_id, 2);
    EXPECT_EQ(copy->gameObject().parent(), &parent);
    Transform* t = Instantiate(src.transform());
    ASSERT_NE(t, nullptr);
    EXPECT_NE(&t->gameObject(), &src);
    EXPECT_EQ(t->gameObject().GetComponent<Slot>()->m_id, 1);
}

TEST_F(CloneTest, ObjectsBeingDestroyedAreNotCopied) {
    GameObject& src = GameObject::Create("Src");
    GameObject& dying = GameObject::Create("Dying", &src.transform());
    GameObject::Create("Kept", &src.transform());
    // The child must be skipped by the copy from this point on, leaving only "Kept".
    Destroy(dying);
    GameObject& copy = Instantiate(src);
    ASSERT_EQ(copy.children().size(), 1u);
    EXPECT_EQ(copy.children()[0]->name(), "Kept");
    Destroy(src);
    // The source is still passed in after Destroy, so this relies on the object staying in memory
    // until later. Copying it must give null, which is why the Try form is used.
    EXPECT_EQ(TryInstantiate(src), nullptr);
}

}  // namespace
}  // namespace restest
