/*
 * Builds a reward view from its template and fills it from a props row, a sprite or a sprite name.
 * The Init overloads end in SetPicture and SetCountText, which skip references the template leaves
 * unset. The tween methods return their animation so that callers can chain or wait on it. The
 * stored item id and count are kept apart from what is displayed, so a caller can read them back
 * at any point.
 */
#include "ui/UIItemCount.h"

#include "config/NumericManager.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/DebugLog.h"
#include "ui/UIPage.h"

using namespace engine;

namespace {

constexpr const char* kItemCountModule = "UIItemCount";

// The bytes are the multiplication sign in UTF-8, written as escapes so the source file's encoding
// doesn't matter.
std::string Times(int count) { return "\xC3\x97" + std::to_string(count); }  // "×3"

}  // namespace

UIItemCount* UIItemCount::Create(Transform* parent) {
    if (!parent) {
        GameObject* canvas = GameObject::Find("/Canvas");
        if (!canvas) {
            DebugLog::LogError("no /Canvas for a reward item", kItemCountModule);
            return nullptr;
        }
        parent = &canvas->transform();
    }
    GameObject* go = TryInstantiate(UIPage::LoadUIPrefab(TemplateName), parent);
    if (!go) {
        DebugLog::LogError(std::string("template missing: ") + TemplateName, kItemCountModule);
        return nullptr;
    }
    UIItemCount* item = go->GetComponent<UIItemCount>();
    // A template without the component gets a bare one; its references are unset, so Init then
    // stores the numbers but changes no picture or text.
    if (!item) item = &go->AddComponent<UIItemCount>();
    return item;
}

void UIItemCount::SetPicture(const std::shared_ptr<const Sprite>& sprite) {
    Image* icon = m_icon.Get();
    if (!icon) return;
    // A missing sprite hides the icon rather than leaving the previous item's picture next to the
    // new count.
    if (!sprite) {
        icon->SetSprite("");
        icon->gameObject().SetActive(false);
        return;
    }
    icon->gameObject().SetActive(true);
    icon->SetSprite(sprite->texture.path);
    // Sizes must be positive before the division; a 200x100 texture gives the fitter a ratio of 2.
    if (sprite->texture.width > 0.f && sprite->texture.height > 0.f) {
        icon->SetSpriteSize({sprite->texture.width, sprite->texture.height});
        if (AspectRatioFitter* fit = m_fitter.Get()) fit->SetAspectRatio(sprite->texture.width / sprite->texture.height);
    }
}

void UIItemCount::SetCountText(const std::string& text) {
    if (engine::Text* t = m_countText.Get()) {
        t->SetText(text);
        // Empty text hides its object, and a later non-empty text shows it again.
        t->gameObject().SetActive(!text.empty());
    }
}

void UIItemCount::Init(const ::ItemCount& item) {
    // Stored before the table lookup, so ItemCount() reports the item even when the table has no
    // row for it.
    m_itemId = item.id;
    m_count = item.count;
    const auto row = NumericManager::Instance().GetGamePropsItem(item.id);
    if (!row) return;  // the template's picture and text stay
    GameObject* marker = m_doubleObj.Get();
    if (marker) marker->SetActive(row->mType == 2);
    std::string spriteName = row->mSprite;
    // A count of 15 shows "15m", and element 3 gives the picture "block/item3" in place of the
    // row's own.
    if (row->mType == 2) {
        SetCountText(std::to_string(item.count) + "m");
        spriteName = "block/item" + std::to_string(row->mElementId);
    } else if (row->mType == 1) {
        SetCountText(std::to_string(item.count) + "m");
    } else {
        // A count of 1 shows no text here, whereas the sprite overload shows "×1".
        SetCountText(item.count < 2 ? std::string() : Times(item.count));
    }
    auto sprite = SpriteManager::GetSprite(spriteName);
    if (!sprite) DebugLog::LogWarning("no picture " + spriteName + " for item " + std::to_string(item.id), kItemCountModule);
    SetPicture(sprite);
}

// Leaves the stored item id as it was, so ItemCount() pairs the earlier id with this count.
void UIItemCount::Init(std::shared_ptr<const Sprite> sprite, int count) {
    m_count = count;
    SetPicture(sprite);
    SetCountText(Times(count));
}

void UIItemCount::Init(const std::string& spriteStr, int count) { Init(SpriteManager::GetSprite(spriteStr), count); }

// Changes only what is shown; the stored id and count stay.
void UIItemCount::Init(std::shared_ptr<const Sprite> sprite, const std::string& content) {
    SetPicture(sprite);
    SetCountText(content);
}

Tween UIItemCount::ShowWithFade(float duration) {
    gameObject().SetActive(true);
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group) group = &gameObject().AddComponent<CanvasGroup>();
    group->SetAlpha(0.f);
    // The tween may outlast the group, so both callbacks check the Ref before touching it.
    Ref<CanvasGroup> ref(group);
    return DOTween::To([ref] { return ref ? ref->alpha() : 1.f; },
                       [ref](float a) {
                           if (ref) ref->SetAlpha(a);
                       },
                       1.f, duration)
        .SetTarget(transform())
        .SetUpdate(true);
}

Tween UIItemCount::ShowWithScale(float scale, float duration) {
    gameObject().SetActive(true);
    // Only x and y start at zero; z stays 1 throughout.
    transform().SetLocalScale(Vector3(0.f, 0.f, 1.f));
    return transform().DOScale(Vector3(scale, scale, 1.f), duration).SetEase(Ease::OutBack, 2.f).SetUpdate(true);
}

// The object stays active at zero scale, and hiding or destroying it is left to the caller.
Tween UIItemCount::DisWithScale(float duration) {
    return transform().DOScale(Vector3(0.f, 0.f, 1.f), duration).SetEase(Ease::InBack, 2.f).SetUpdate(true);
}

void UIItemCount::NumAnim(int target) {
    // Count() reports the target at once, while the displayed number may still be running.
    m_count = target;
    if (AnimatedNumber* n = m_number.Get()) {
        n->Animate(target, NumAnimSeconds);
        return;
    }
    SetCountText(Times(target));
}

Sequence UIItemCount::NumJump(float delay) {
    engine::Text* t = m_countText.Get();
    // Without a count text the caller still gets a sequence, just an empty one.
    if (!t) return Sequence();
    Transform& tr = t->transform();
    return Sequence()
        .AppendInterval(delay)
        .Append(tr.DOScale(Vector3(1.5f, 1.5f, 1.f), 0.2f))
        .Append(tr.DOScale(Vector3(1.f, 1.f, 1.f), 0.2f))
        .SetTarget(tr)
        .SetUpdate(true);
}
