// The board element templates as they ship: each one builds without a complaint from the template
// loader, has the children its script looks up, and every picture it draws is there to draw.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "puzzle/board/RegisterPuzzleBoardComponents.h"
#include "puzzle/collect_area/RegisterPuzzleCollectComponents.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct ElementCase {
    const char* path;
    std::vector<std::string> children;  // looked up by name by the element's script
};

void PrintTo(const ElementCase& c, std::ostream* os) { *os << c.path; }

const ElementCase kElements[] = {
    {"Prefab/element_box", {"gaizi"}},
    {"Prefab/element_lock", {}},
    {"Prefab/element_key", {}},
};

class ElementTemplatesBase : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        RegisterPuzzleBoardComponents();
        RegisterPuzzleCollectComponents();
        m_sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level != engine::LogLevel::Info) m_complaints.emplace_back(text);
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(m_sink);
        m_engine.Clear();
        engine::Resources::SetRoot("resources");
    }

    engine::Engine m_engine;
    std::vector<std::string> m_complaints;

private:
    int m_sink = 0;
};

class ElementTemplates : public ElementTemplatesBase, public ::testing::WithParamInterface<ElementCase> {};
using ElementTemplatesBox = ElementTemplatesBase;

TEST_P(ElementTemplates, BuildCleanlyWithTheirChildrenAndPictures) {
    const ElementCase& element = GetParam();
    engine::Template t = engine::Resources::Template(element.path);
    ASSERT_TRUE(t) << element.path;
    engine::GameObject* go = engine::TryInstantiate(t);
    ASSERT_NE(go, nullptr) << element.path;
    // An unknown component type or a bad field value is logged and left out, so a clean log is the
    // only sign that everything in the file took.
    EXPECT_EQ(m_complaints, std::vector<std::string>{}) << element.path;

    for (const std::string& child : element.children)
        EXPECT_NE(go->transform().Find(child), nullptr) << element.path << " has no child " << child;

    const auto sprites = go->GetComponentsInChildren<engine::SpriteRenderer>();
    EXPECT_FALSE(sprites.empty()) << element.path << " draws nothing";
    for (const engine::SpriteRenderer* sprite : sprites) {
        const engine::TextureInfo texture = engine::Resources::Texture(sprite->sprite());
        EXPECT_FALSE(texture.Empty()) << element.path << ": no picture " << sprite->sprite();
        EXPECT_GT(sprite->size().x, 0.f) << sprite->sprite();
        EXPECT_GT(sprite->size().y, 0.f) << sprite->sprite();
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ElementTemplates, ::testing::ValuesIn(kElements),
                         [](const ::testing::TestParamInfo<ElementCase>& info) {
                             return std::string(info.param.path).substr(std::string("Prefab/").size());
                         });

// A closed box shows its lid: the lid draws over the box in every case, whatever the depths.
TEST_F(ElementTemplatesBox, TheLidDrawsOverTheBox) {
    engine::GameObject* go = engine::TryInstantiate(engine::Resources::Template("Prefab/element_box"));
    ASSERT_NE(go, nullptr);
    engine::Transform* lid = go->transform().Find("gaizi");
    ASSERT_NE(lid, nullptr);
    const auto* lidSprite = lid->gameObject().GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(lidSprite, nullptr) << "the lid has no picture";
    for (const engine::SpriteRenderer* sprite : go->GetComponentsInChildren<engine::SpriteRenderer>()) {
        if (sprite == lidSprite) continue;
        const bool above = lidSprite->sortingLayer() > sprite->sortingLayer() ||
                           (lidSprite->sortingLayer() == sprite->sortingLayer() &&
                            lidSprite->sortingOrder() > sprite->sortingOrder());
        EXPECT_TRUE(above) << sprite->sprite() << " draws over the lid";
    }
}

}  // namespace
