// What the team pages share: the player's level and team from the save store, the badge pictures,
// the texts the rows format, and the small helpers that set labels in the player's language.
#pragma once

#include "config/enLanguage.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Team {

// The level the player plays next (the profile's).
int PlayerLevel();
// The cached GroupInfo names a team.
bool HasTeam();
// The player's team-service id, empty without an account.
std::string MyId();
// The member count as rows show it: "12/50".
std::string CountText(int count);
// The picture of a badge of the team badge table, the first badge for an id the table does not know.
std::string BadgeSprite(int badge);
void SetBadge(const engine::Ref<engine::Image>& image, int badge);
// Weighted length: a CJK unified ideograph (U+4E00 to U+9FA5) counts two, anything else one.
int CharCount(std::string_view text);
// The age of a message as the chat shows it, from whole minutes since its last update.
std::string AgeText(int64_t minutes);

// A label's text as written, told the player's language.
void SetLine(const engine::Ref<engine::Text>& label, const std::string& text);
// A caption: upper-cased.
void SetCaption(const engine::Ref<engine::Text>& label, const std::string& text);
void SetCaption(const engine::Ref<engine::Text>& label, enLanguage id);

// Runs target->method on a click; the listener goes with the target.
template <class T>
void OnClick(const engine::Ref<engine::Button>& button, T* target, void (T::*method)()) {
    if (engine::Button* b = button.Get()) b->onClick.Add(target, method);
}

}  // namespace Team
