#pragma once

#include "config/enLanguage.h"
#include "engine/resources/FieldTraits.h"

#include <string>

namespace engine {

// Text ids in templates and scenes are written by name ("locType": "KEY_TAP_TO_OPEN"), so a template
// says which text it shows; a number is read too, for ids without a name. An unknown name is an error
// of the template, reported like any bad field value.
template <>
struct FieldTraits<enLanguage> {
    static constexpr bool kReference = false;
    static bool Read(const Json& j, enLanguage& out, const ReferenceScope& scope, std::string& error) {
        if (j.is_string()) {
            auto id = TextIdByName(j.get<std::string>());
            if (!id) {
                error = "unknown text id " + j.dump();
                return false;
            }
            out = *id;
            return true;
        }
        int32_t value = 0;
        if (!FieldTraits<int32_t>::Read(j, value, scope, error)) {
            error = "expected a text id name or number, got " + j.dump();
            return false;
        }
        out = static_cast<enLanguage>(value);
        return true;
    }
    static Json Write(enLanguage v, const ReferenceScope&) {
        const std::string_view name = NameOfTextId(static_cast<int32_t>(v));
        if (name.empty()) return static_cast<int32_t>(v);
        return std::string(name);
    }
};

} // namespace engine
