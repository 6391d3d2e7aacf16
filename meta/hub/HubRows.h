// Filling the rows of the hub's list pages: a label or a picture found by its path under a row.
#pragma once

#include "engine/core/GameObject.h"

#include <string>
#include <string_view>

namespace hub {

// Sets the text of the label at `path` under `row` (tagged with the current language); nothing when
// there is none.
void SetRowText(engine::GameObject& row, std::string_view path, const std::string& text);
void SetRowSprite(engine::GameObject& row, std::string_view path, const std::string& sprite);
// The first component of type T at `path` under `row`, or null.
template <class T>
T* RowPart(engine::GameObject& row, std::string_view path) {
    engine::Transform* t = row.transform().Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}
// A copy of `rowTemplate` under `parent`, active.
engine::GameObject* AddRow(const engine::GameObject& rowTemplate, engine::Transform& parent);

}  // namespace hub
