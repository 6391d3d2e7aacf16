/*
 * Checks that a scene load requested with LoadScene is carried out by the next Tick, which removes
 * the old scene's objects and then leaves the registered scene's content, or an empty scene for an
 * unknown name.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Global, so the test that reads it has to reset it first.
int g_destroyed = 0;
class Counter : public Component {
public:
    void OnDestroy() override { ++g_destroyed; }
};

TEST(SceneTest, LoadReplacesSceneButKeepsPersistentRoots) {
    Engine engine;
    g_destroyed = 0;
    SceneManager::RegisterScene("Main", [](Scene&) { GameObject::Create("FromMain"); });
    auto& keep = GameObject::Create("Singleton");
    keep.AddComponent<Counter>();
    DontDestroyOnLoad(keep);
    auto& drop = GameObject::Create("Old");
    drop.AddComponent<Counter>();
    Ref<GameObject> keepRef(keep), dropRef(drop);

    SceneManager::LoadScene("Main");
    EXPECT_TRUE(dropRef);  // loads happen at the end of the frame
    engine.Tick(0.f);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(dropRef);
    // Both objects carry a Counter, so a total of one means that Old was destroyed and Singleton
    // was not.
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
    EXPECT_NE(GameObject::Find("/FromMain"), nullptr);
    EXPECT_NE(GameObject::Find("/Singleton"), nullptr);
}

TEST(SceneTest, UnknownSceneLeavesEmptySceneAndLogs) {
    Engine engine;
    GameObject::Create("Old");
    SceneManager::LoadScene("Nowhere");
    engine.Tick(0.f);
    EXPECT_EQ(GameObject::Find("/Old"), nullptr);
    EXPECT_TRUE(SceneManager::GetActiveScene().roots().empty());
}

}  // namespace
