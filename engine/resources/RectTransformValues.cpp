/*
 * Registers RectTransformValues with the component registry, tying each of its layout fields to
 * the name it is read and written under.
 */
#include "engine/resources/RectTransformValues.h"

#include "engine/resources/ComponentRegistry.h"

namespace engine {

void RegisterResourcesComponents() {
    // Lets callers repeat the call: a type already found is not registered again.
    if (ComponentRegistry::Find<RectTransformValues>()) return;
    REGISTER_COMPONENT(RectTransformValues,
                       Field("anchorMin", &RectTransformValues::anchorMin),
                       Field("anchorMax", &RectTransformValues::anchorMax),
                       Field("pivot", &RectTransformValues::pivot),
                       Field("anchoredPosition", &RectTransformValues::anchoredPosition),
                       Field("sizeDelta", &RectTransformValues::sizeDelta));
}

}  // namespace engine
