// Process-wide flags and the staged initialisation. The loading scene asks for the instance (which
// makes it, under the persistent "Singleton") and calls Init; the sequence then runs one step per
// frame on this object, so it carries on in the main scene if the loading page hands over first.
//
// Steps, each ending with its progress message and one frame:
//   1 "Loading resources ..."          the sequence has started
//   2 "Loading numeric data ..."       config tables, upper-case texts
//   3 "Loading cache & saved data ..." numeric tables
//   4 "Preparing analytics ..."        save store and profile, timers
//   5 "Initializing Facebook SDK ..."  install ticket, analytics
//   6 "Initializing task done"         social SDK; Inited
// Its object also carries the back key (UIBackKey), which cancels the top page.
#pragma once

#include "engine/core/Coroutine.h"
#include "shell/Singleton.h"

#include <functional>
#include <string>

namespace Brisko {

class GlobalStatus : public Singleton<GlobalStatus> {
public:
    static constexpr const char* LogModule = "AppInit";
    static constexpr int StepCount = 6;

    // The level the game page plays next; 0 = continue from the profile.
    static inline int m_level = 0;
    // Set when the sequence starts; never cleared.
    static inline bool m_initing = false;
    // Progress messages issued so far, and the last one.
    static inline int m_initStep = 0;
    static inline std::string m_initMsg;
    // The sequence has run its last step.
    static bool Inited() { return s_inited; }

    // Starts the sequence unless it is running or done; safe to call any number of times.
    void Init();
    // Records a progress message and writes it to the log under "AppInit".
    static void Info(const std::string& msg);

    // Holds the sequence before a step (2 to 6) until the gate says it may go on: how tests stand in
    // for a slow device. Nothing in the game sets one. Null removes it.
    using StepGate = std::function<bool(int step)>;
    static void SetStepGate(StepGate gate) { s_gate = std::move(gate); }
    // Back to "not started", for tests that boot more than once in a process.
    static void ResetForTests();

    // Puts the back key on this persistent object and routes the framework's own sounds through the
    // audio manager, so they obey the player's sound switch.
    void OnAwake() override;

private:
    engine::Coroutine InitSequence();
    engine::Coroutine AwaitGate(int step);

    static inline bool s_inited = false;
    static inline StepGate s_gate;
};

}  // namespace Brisko
