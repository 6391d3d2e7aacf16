// A lidded box over a pin. Each time a pull on the board ends the lid may flip between open and
// closed, at random and on its own; while it is closed the pin under it cannot be tapped. The box
// goes when its pin leaves the board, whatever the lid is doing.
#pragma once

#include "engine/core/Object.h"
#include "puzzle/board/ElementScript.h"

class BoxScript : public ElementScript {
public:
    static constexpr float LidDuration = 0.2f;
    static constexpr float LidClosedZ = -0.14f;
    // The open lid stands up and off the box toward the viewer. Our board camera sits at z -8.4 and
    // draws from 0.3 in front of it, so the lid stays well behind that; lifted this much on screen it
    // reads as a lid swung up.
    static constexpr float LidOpenZ = -2.f;
    static constexpr float LidOpenLift = 0.55f;

    engine::Ref<PointControlScript> mPoint;
    engine::Ref<engine::GameObject> mLidObj;  // the child "gaizi"
    bool mIsOpening = false;                  // while true the lid is shown closed

    void SetDisplay(const ElementData& data, StageScript& stage) override;
    ElementData GetData() override;
    void OpenLid();
    void CloseLid();
    // Takes the box off the board (it vanishes).
    void RemoveLock();
    PointControlScript* Point() const { return mPoint.Get(); }
    // The lid is down (or on its way down).
    bool LidClosed() const { return m_lidClosed; }

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "BoxScript"; }

    void On_ClickPin();
    void On_UnPin(engine::Component* pin);

private:
    void MoveLid(float y, float z);
    void TellRules() const;
    bool m_listening = false;
    bool m_lidClosed = true;
    bool m_removing = false;
};
