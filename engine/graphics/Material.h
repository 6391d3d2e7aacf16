// What a renderer draws with: a base colour, named float and colour properties ("_Color", "_Scale"),
// an optional picture. Materials are shared by default; Renderer::material() makes a private copy.
#pragma once

#include "engine/core/Math.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // The draw colour: "_Color" when set, else the base colour.
    Color color() const;
    void SetColor(const Color& c) { m_colors["_Color"] = c; }

    void SetFloat(const std::string& property, float value) { m_floats[property] = value; }
    float GetFloat(const std::string& property, float fallback = 0.f) const;
    void SetColor(const std::string& property, const Color& value) { m_colors[property] = value; }
    Color GetColor(const std::string& property, const Color& fallback = Color::White()) const;
    bool HasProperty(const std::string& property) const;

    const std::string& texture() const { return m_texture; }
    void SetTexture(std::string resourcePath) { m_texture = std::move(resourcePath); }

    // JSON: {"name": "...", "color": "#RRGGBB[AA]", "texture": "Sprite/x",
    //        "floats": {"_Scale": 1}, "colors": {"_Color": "#..."}}
    // Gives null, with the reason in `error`, when the text is not such an object.
    static std::shared_ptr<Material> FromJson(const std::string& text, const std::string& name,
                                              std::string* error = nullptr);

private:
    std::string m_name;
    std::string m_texture;
    std::map<std::string, float> m_floats;
    std::map<std::string, Color> m_colors;
};

}  // namespace engine
