// Making objects from templates and copies of live objects. The new tree is built inactive, every
// field and reference is set, and only then is it activated: Awake and OnEnable see a finished tree.
// A new root is named like its template's root (or the original) plus "(Clone)".
#pragma once

#include "engine/core/GameObject.h"
#include "engine/resources/Template.h"

#include <concepts>

namespace engine {

// nullptr (and a log line) when the template is missing or is no object. Unknown component types and
// bad fields are logged and left out; the rest is still built.
GameObject* TryInstantiate(const Template& original, Transform* parent = nullptr);
// As above, but never null: a missing template yields an empty stand-in object, so code that looks up
// a component on the result finds none and falls back.
GameObject& Instantiate(const Template& original, Transform* parent = nullptr);

// A copy of a live object and its subtree, made through the registered field getters: registered
// components with their field values, transforms, names, tags, layers and active flags. References to
// objects inside the copied tree point at their copies; references outside stay as they are.
// Components of unregistered types are left out (logged once per type).
GameObject* TryInstantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);

// A copy of the component's object; returns the copy's counterpart of `original`.
template <std::derived_from<Component> T>
T* Instantiate(const T& original, Transform* parent = nullptr);

namespace detail {
Component* CounterpartOf(const Component& original, const GameObject& copy);
}

template <std::derived_from<Component> T>
T* Instantiate(const T& original, Transform* parent) {
    GameObject* copy = TryInstantiate(original.gameObject(), parent);
    return copy ? dynamic_cast<T*>(detail::CounterpartOf(original, *copy)) : nullptr;
}

}  // namespace engine
