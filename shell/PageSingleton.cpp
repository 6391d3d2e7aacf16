#include "shell/PageSingleton.h"

#include "engine/core/Log.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"

namespace Brisko {

engine::GameObject& PageSingletonBase::Holder() {
    if (engine::GameObject* found = engine::GameObject::Find("/Single")) return *found;
    engine::GameObject& holder = engine::GameObject::Create("Single");
    engine::DontDestroyOnLoad(holder);
    return holder;
}

engine::GameObject* PageSingletonBase::MakeFromTemplate(std::string_view templatePath) {
    // A missing template is logged by the loader; the caller falls back to a plain object.
    return engine::TryInstantiate(engine::Resources::Template(templatePath), &Holder().transform());
}

void PageSingletonBase::WarnNoComponent(std::string_view templatePath, const std::string& typeName) {
    engine::Log::Warning("PageSingleton: the template " + std::string(templatePath) + " has no " + typeName +
                         "; a plain object is made instead");
}

}  // namespace Brisko
