/*
 * Looks up material properties by name and builds materials from JSON text. Floats and colours sit
 * in separate maps, and a missing name yields the caller's fallback. The loader checks each part's
 * type as it goes and gives up at the first bad one, so callers never receive a half-filled
 * material.
 */
#include "engine/graphics/Material.h"

#include <nlohmann/json.hpp>

namespace engine {

Color Material::color() const { return GetColor("_Color", Color::White()); }

float Material::GetFloat(const std::string& property, float fallback) const {
    auto it = m_floats.find(property);
    return it == m_floats.end() ? fallback : it->second;
}

Color Material::GetColor(const std::string& property, const Color& fallback) const {
    auto it = m_colors.find(property);
    return it == m_colors.end() ? fallback : it->second;
}

// True for a name in either map; the texture path doesn't count.
bool Material::HasProperty(const std::string& property) const {
    return m_floats.count(property) != 0 || m_colors.count(property) != 0;
}

namespace {
// Takes a string of 7 or 9 characters ('#' plus six or eight digits) or an array of three or four
// numbers, used unscaled: [1, 0.5, 0] gets alpha 1.
std::optional<Color> ParseColor(const nlohmann::json& j) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return std::nullopt;
        return Color::FromHex(s.c_str());
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (auto& v : j)
            if (!v.is_number()) return std::nullopt;
        return Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f);
    }
    return std::nullopt;
}
}  // namespace

std::shared_ptr<Material> Material::FromJson(const std::string& text, const std::string& name, std::string* error) {
    // `error` is written only on failure, so after a success it keeps its earlier text.
    auto fail = [&](const std::string& why) -> std::shared_ptr<Material> {
        if (error) *error = "material " + name + ": " + why;
        return nullptr;
    };
    // The false turns off parse exceptions; malformed text comes back as a discarded value, tested
    // next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    auto m = std::make_shared<Material>(j.value("name", name));
    if (j.contains("color")) {
        auto c = ParseColor(j["color"]);
        if (!c) return fail("bad colour");
        m->SetColor(*c);
    }
    if (j.contains("texture")) {
        if (!j["texture"].is_string()) return fail("texture must be a resource path");
        m->SetTexture(j["texture"].get<std::string>());
    }
    if (j.contains("floats")) {
        if (!j["floats"].is_object()) return fail("floats must be an object");
        for (auto& [k, v] : j["floats"].items()) {
            if (!v.is_number()) return fail("float property " + k + " is not a number");
            m->SetFloat(k, v.get<float>());
        }
    }
    // Read after "color", so a "_Color" entry here replaces the one set above.
    if (j.contains("colors")) {
        if (!j["colors"].is_object()) return fail("colors must be an object");
        for (auto& [k, v] : j["colors"].items()) {
            auto c = ParseColor(v);
            if (!c) return fail("colour property " + k + " is not a colour");
            m->SetColor(k, *c);
        }
    }
    return m;
}

}  // namespace engine
