// Components, registration and log capture shared by the resources tests.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace restest {

using namespace engine;

inline std::string FixtureDir() { return std::string(KNOTWELL_SOURCE_ROOT) + "/tests/engine/resources/fixtures"; }

class Slot : public Component {
public:
    int m_id = 0;
};

// Mixes the kinds of field a component can register: a plain float, references to objects and to
// another component, and a raw Transform pointer. Awake copies what it sees into the awake fields,
// so a test can tell afterwards whether the values were filled in before Awake ran.
class Photo : public Component {
public:
    float m_speed = 0.f;
    Ref<GameObject> m_pos;
    Ref<Slot> m_slot;
    Transform* m_anchor = nullptr;
    Ref<GameObject> m_holder;

    // What Awake found: game code expects fields and references ready there.
    bool awoken = false;
    bool awakeSawPos = false;
    // Stays -1 when Awake has not run or found no slot, which keeps both cases apart from a slot
    // with the default id 0.
    int awakeSlotId = -1;
    float awakeSpeed = -1.f;
    void Awake() override {
        awoken = true;
        awakeSawPos = static_cast<bool>(m_pos);
        awakeSlotId = m_slot ? m_slot->m_id : -1;
        awakeSpeed = m_speed;
    }
};

inline void RegisterTestComponents() {
    REGISTER_COMPONENT(Slot, Field("m_id", &Slot::m_id));
    REGISTER_COMPONENT(Photo,
                       Field("m_speed", &Photo::m_speed),
                       Field("m_pos", &Photo::m_pos),
                       Field("m_slot", &Photo::m_slot),
                       Field("m_anchor", &Photo::m_anchor),
                       Field("m_holder", &Photo::m_holder));
}

// Collects log lines while alive, muting stderr.
class LogCapture {
public:
    LogCapture() {
        Log::SetStderr(false);
        // The sink holds this, so the capture must stay at one address until the destructor
        // removes the sink.
        m_id = Log::AddSink([this](LogLevel, std::string_view text) { lines.emplace_back(text); });
    }
    ~LogCapture() {
        Log::RemoveSink(m_id);
        Log::SetStderr(true);
    }
    // Counts matching lines, not matches: a line that holds the fragment twice adds one, and an
    // empty fragment matches every line.
    int Count(std::string_view fragment) const {
        int n = 0;
        for (auto& l : lines)
            if (l.find(fragment) != std::string::npos) ++n;
        return n;
    }
    bool Has(std::string_view fragment) const { return Count(fragment) > 0; }
    std::string All() const {
        std::string out;
        for (auto& l : lines) out += l + "\n";
        return out;
    }

    std::vector<std::string> lines;

private:
    int m_id = 0;
};

// An engine, the test components and the fixture folder as the resources root.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestComponents();
        Resources::SetRoot(FixtureDir());
    }
    // Declared before log, so it is built first and destroyed last: lines written while the engine
    // starts or shuts down do not land in log.
    Engine engine;
    LogCapture log;
};

}  // namespace restest
