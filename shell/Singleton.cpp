/*
 * Holds the parts of the singleton base that do not depend on the managed type: readable class
 * names, the log lines and the shared root object. Singleton<T>::Instance uses them while finding
 * or creating a manager, and PageSingleton borrows ClassName to name its plain objects.
 */
#include "shell/Singleton.h"

#include "engine/core/Log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Brisko {

std::string SingletonBase::ClassName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it must be released with std::free rather
    // than delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    // When demangling fails the raw type name stands in, so the caller still gets a usable name.
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Scene objects are named the way the rest of the game names classes: "Brisko.GlobalStatus".
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
    return name;
}

void SingletonBase::WarnQuitting(const std::string& typeName) {
    engine::Log::Warning("[Singleton<" + typeName + ">] Instance will not be returned because the application is quitting.");
}

// The count includes the instance that is kept: with 3 found, Instance destroys 2.
void SingletonBase::WarnSeveral(const std::string& typeName, size_t count) {
    engine::Log::Warning("[Singleton<" + typeName + ">] There should never be more than one Singleton of type " +
                         typeName + " in the scene, but " + std::to_string(count) +
                         " were found. The first instance found will be used, and all others will be destroyed.");
}

void SingletonBase::LogCreating(const std::string& typeName) {
    engine::Log::Info("[Singleton<" + typeName +
                      ">] An instance is needed in the scene and no existing instances were found, so a new instance "
                      "will be created.");
}

engine::GameObject& SingletonBase::Holder() {
    // The root is looked up on each call instead of being cached, so managers of different types
    // share one holder.
    if (engine::GameObject* found = engine::GameObject::Find("/Singleton")) return *found;
    engine::GameObject& holder = engine::GameObject::Create("Singleton");
    engine::DontDestroyOnLoad(holder);
    return holder;
}

}  // namespace Brisko
