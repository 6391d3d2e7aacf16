// A collect area built as the game builds it (camera, panel, holders, six box slots from the shipped
// templates), driven by the real engine one 0.02 s frame at a time, with rings handed over the way the
// board hands them: a finished ring whose carrier holds its two discs.
#pragma once

#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "puzzle/board/CableComponent.h"
#include "puzzle/board/CableNode.h"
#include "puzzle/collect_area/CollectAreaScene.h"
#include "puzzle/collect_area/JamCollectArea.h"
#include "puzzle/collect_area/JamCollectBoxItem.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/collect_area/PhotoScript.h"
#include "puzzle/board/RegisterPuzzleBoardComponents.h"
#include "puzzle/collect_area/RegisterPuzzleCollectComponents.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

struct GameStateArgs {
    int state, param, steps;
    friend bool operator==(const GameStateArgs&, const GameStateArgs&) = default;
};

inline void PrintTo(const GameStateArgs& a, std::ostream* os) {
    *os << "(" << a.state << ", " << a.param << ", " << a.steps << ")";
}

inline const GameStateArgs kWin{3, 20, 0};
inline const GameStateArgs kLose{4, 0, 0};

class CollectAreaFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        engine::Screen::Reset();
        engine::Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        RegisterPuzzleBoardComponents();
        RegisterPuzzleCollectComponents();
        m_logListener = DebugLog::AddListener(
            [this](DebugLog::Level, const std::string&, const std::string& line) { logs.push_back(line); });
        m_stateHandle = EventBus::GameState.Add([this](int s, int p, int n) { states.push_back({s, p, n}); });
        scene = BuildCollectAreaScene();
        area = scene.area;
    }

    void TearDown() override {
        EventBus::GameState.Remove(m_stateHandle);
        DebugLog::RemoveListener(m_logListener);
        engine.Clear();
    }

    void Start(const std::vector<std::vector<int>>& targets, std::vector<int> boxes = std::vector<int>(5, -1)) {
        TargetList list;
        for (const auto& t : targets) {
            nrbf::List<int32_t> entry;
            entry.assign(t.begin(), t.end());
            list.push_back(entry);
        }
        area->StartLevel(boxes, list);
    }

    // A ring that has just left the board: finished, its two discs together under its carrier, the
    // carrier somewhere in the collect area's view above the row.
    LineControlScript& MakeRing(int colour) {
        const std::string name = "ring_" + std::to_string(m_ringCount++);
        auto& go = engine::GameObject::Create(name);
        auto& ring = go.AddComponent<LineControlScript>();
        ring.m_Color = static_cast<EnBottleType>(colour);
        ring.isFinish = true;
        auto& carrier = engine::GameObject::Create(name + "_carrier");
        carrier.transform().SetPosition(area->transform().position() + engine::Vector3(0.5f, 1.f, 0.f));
        carrier.transform().SetLocalEulerAngles({0.f, 0.f, 90.f});
        auto* cable = go.GetComponent<CableComponent>();
        for (int d = 0; d < 2; ++d) {
            auto& disc = engine::GameObject::Create("disc", &carrier.transform());
            auto& node = disc.AddComponent<CableNode>();
            node.radius = LineControlScript::DiscRadius;
            if (cable) cable->AddLink(node);
        }
        if (cable) cable->Setup();
        ring.mRingObj = engine::Ref<engine::GameObject>(carrier);
        return ring;
    }

    LineControlScript& Collect(int colour) {
        LineControlScript& ring = MakeRing(colour);
        area->Collect(ring);
        return ring;
    }

    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) engine.Tick(kFrame);
    }

    // Runs until `done` holds; false when it did not within `seconds`.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            engine.Tick(kFrame);
        }
        return done();
    }

    // Collects each ring and lets its flight finish before the next one.
    void CollectInTurn(const std::vector<int>& colours) {
        for (int c : colours) {
            Collect(c);
            Run(0.4f);
        }
    }

    std::vector<int> Boxes() const { return *area->Model()->BoxList(); }

    // Which box slots show a ring lying in them.
    std::vector<bool> BoxesShowingRings() const {
        std::vector<bool> out;
        for (const auto& item : area->m_boxItemList) out.push_back(item && item->FirstRing() != nullptr);
        return out;
    }

    PhotoScript* View(int holder) const {
        engine::GameObject* go = area->TransporterView(holder);
        return go ? go->GetComponent<PhotoScript>() : nullptr;
    }

    // Rings hanging on a transporter view.
    int LoadedRings(int holder) const {
        PhotoScript* view = View(holder);
        engine::Transform* pos = view ? view->GetPosTra(0) : nullptr;
        return pos ? pos->childCount() : -1;
    }

    int CountLogs(const std::string& text) const {
        int n = 0;
        for (const auto& l : logs) n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    engine::Engine engine;
    CollectAreaScene scene;
    JamCollectArea* area = nullptr;
    std::vector<GameStateArgs> states;
    std::vector<std::string> logs;

private:
    int m_stateHandle = 0;
    int m_logListener = 0;
    int m_ringCount = 0;
};
