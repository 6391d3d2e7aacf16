/*
 * Ties the field names used in templates to the members of UILocText. The quoted names are part of
 * the template format, so renaming one means changing the templates that use it.
 */
#include "config/RegisterConfigComponents.h"

#include "config/LanguageFieldTraits.h"
#include "config/UILocText.h"
#include "engine/resources/ComponentRegistry.h"

void RegisterConfigComponents() {
    REGISTER_COMPONENT(UILocText,
                       Field("locID", &UILocText::locID),
                       Field("locType", &UILocText::locType),
                       Field("upperCase", &UILocText::upperCase),
                       Field("noUpperCase", &UILocText::noUpperCase),
                       Field("bestFit", &UILocText::bestFit),
                       Field("_fontSize", &UILocText::_fontSize));
}
