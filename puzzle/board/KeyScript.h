// A key riding on a ring. When its ring leaves the board (pulled off or cut) it flies to a lock whose
// pin shares a ring with another locked pin and opens it; board taps wait while it flies.
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "puzzle/board/ElementScript.h"

#include <functional>
#include <vector>

class LineControlScript;
class LockScript;

class KeyScript : public ElementScript {
public:
    static constexpr float AlignDelay = 0.1f;
    static constexpr float StepDuration = 0.2f;
    static constexpr float SearchRadius = 1000.f;
    static constexpr float LiftedZ = -1.5f;
    static constexpr float InsertZ = -1.f;
    static constexpr float BelowLock = 0.4f;  // the key ends this far below the lock's pin, in its keyhole
    static constexpr float ArcHeight = 0.8f;

    engine::Ref<LineControlScript> mLineControl;
    engine::Vector3 mSavePos{0.f};

    void SetDisplay(const ElementData& data, StageScript& stage) override;
    ElementData GetData() override;
    // Finds the ring nearest the saved position, sits on its nearest edge and rides it. True when a
    // ring was found.
    bool AligningLine();
    // A lock to open among `locks`: one whose pin shares a ring with another lock's pin, at random
    // (weighted by how many such other locks it has); null when none qualifies.
    static LockScript* SelectLock(const std::vector<LockScript*>& locks);
    // The locks a key may open: each once for every other lock whose pin shares a ring with its pin.
    static std::vector<LockScript*> CandidateLocks(const std::vector<LockScript*>& locks);
    // Lets the lock be chosen so that the level can still be won: the program installs one that asks
    // the solver (from above this folder). Given the stage, the rules' index of the key's ring and the
    // pins of the candidate locks, it answers a pin among them, NoPreference (the draw above decides)
    // or NotYet (the board or the collect area is still moving: ask again next frame).
    static constexpr int NoPreference = -1;
    static constexpr int NotYet = -2;
    static constexpr float ChooserPatience = 5.f;  // seconds a lifted key waits for a still board
    static inline std::function<int(const StageScript&, int keyRing, const std::vector<int>& candidatePins)> LockChooser;
    // The rings of the two pins have one in common.
    static bool IsInLine(const LockScript& a, const LockScript& b);
    bool IsFlying() const { return m_flying; }
    // Placed but not yet on its ring (it looks for the ring a moment after the board is built).
    bool IsAligning() const { return m_aligning; }

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "KeyScript"; }

    void On_CollectRing(engine::Component* ring);

private:
    engine::Coroutine AlignLater();
    engine::Coroutine FlyToLock();
    void Unbind();

    bool m_listening = false;
    bool m_flying = false;
    bool m_aligning = false;
    int m_ringIndex = -1;  // the rules' index of the ring it rides
};
