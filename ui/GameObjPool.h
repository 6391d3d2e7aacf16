// Recycles objects made from templates and thrown away often (flying reward icons, effects, list rows).
// Request gives a parked object of the same template (the one parked longest first) or a new clone;
// Return parks an object this pool made, inactive, under the hidden child "Hidden", and destroys
// anything else. Objects keep their local scale across uses; position and rotation are reset.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/resources/Template.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>

class GameObjPool : public engine::Component {
public:
    // Templates by resource name. Request by name looks here first; nothing fills it on its own.
    std::map<std::string, engine::Template> m_templateCache;
    // Parked objects per template id, longest parked first.
    std::map<uint64_t, std::deque<engine::Ref<engine::GameObject>>> m_ObjCache;
    // Which template each object this pool made came from (object id -> template id).
    std::map<uint64_t, uint64_t> m_ObjRef;
    engine::Ref<engine::GameObject> m_hiddenRoot;

    // An object "GameObjPool" with an inactive child "Hidden"; under `parent` at local position 0 and
    // scale 1 when given.
    static GameObjPool& Create(engine::Transform* parent = nullptr);
    // The shared pool for scene objects, made on first use (again after a scene change took it).
    static GameObjPool& Shared();
    // The shared pool for UI objects, made on first use under "/Canvas".
    static GameObjPool& UIShared();

    // Null when there is no such template.
    engine::GameObject* Request(const std::string& name, engine::Transform* parent);
    engine::GameObject* Request(const engine::Template& tpl, engine::Transform* parent);
    void Return(engine::GameObject& obj);
    // With a positive delay, parks the object that many seconds later, if it still exists then.
    void Return(engine::GameObject& obj, float delay);
    // Destroys every parked object and forgets everything; objects out at the time are destroyed when
    // they come back.
    void Clear();

    // Parked objects of a template.
    size_t ParkedCount(const engine::Template& tpl) const;

    void OnDestroy() override;

    const char* TypeName() const override { return "GameObjPool"; }

private:
    engine::Coroutine ReturnLater(engine::Ref<engine::GameObject> obj, float delay);

    static inline engine::Ref<GameObjPool> _shared;
    static inline engine::Ref<GameObjPool> _uiShared;
};
