/*
 * Fills and copies list rows, passing quietly over a label or picture that the row's template does
 * not have.
 */
#include "meta/hub/HubRows.h"

#include "engine/resources/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIText.h"

namespace hub {

using namespace engine;

void SetRowText(GameObject& row, std::string_view path, const std::string& text) {
    if (auto* label = RowPart<engine::Text>(row, path)) {
        label->SetText(text);
        UIText::TagLanguage(*label);
    }
}

void SetRowSprite(GameObject& row, std::string_view path, const std::string& sprite) {
    if (auto* image = RowPart<Image>(row, path)) image->SetSprite(sprite);
}

GameObject* AddRow(const GameObject& rowTemplate, Transform& parent) {
    GameObject* row = TryInstantiate(rowTemplate, &parent);
    if (row) {
        // The copy takes the template's name and is switched on here, since the list pages keep
        // their template inactive. A failed copy comes back as null.
        row->SetName(rowTemplate.name());
        row->SetActive(true);
    }
    return row;
}

}  // namespace hub
