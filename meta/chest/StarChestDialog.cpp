/*
 * Builds the star chest dialog from its prefab, fills in the counts and plays its entrance. Open
 * calls SetProgress first, which writes the texts and stores the bar's final width, and then
 * animates the bar from zero to that width.
 */
#include "meta/chest/StarChestDialog.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "shell/DebugLog.h"
#include "shell/UIConst.h"
#include "ui/UISound.h"
#include "ui/UIText.h"

#include <algorithm>

using namespace engine;

// A prefab that lacks the dialog component counts as a failure too: the object already made is
// destroyed so that it does not stay on screen.
StarChestDialog* StarChestDialog::Open(int current, int full) {
    GameObject* go = CreateFromPrefab(UIConst::StarChestDialog, true);
    auto* dialog = go ? go->GetComponent<StarChestDialog>() : nullptr;
    if (!dialog) {
        DebugLog::LogError("no star chest dialog", "StarChestDialog");
        if (go) Destroy(*go);
        return nullptr;
    }
    dialog->SetText(LocManager::T(enLanguage::KEY_STAR_CHEST), "");
    // Must come before the bar's tween below, which reads m_targetWidth once as its end value.
    dialog->SetProgress(current, full);
    if (engine::Text* ok = dialog->m_okText.Get()) {
        ok->SetText(UIText::T(UIText::KEY_OK));
        UIText::TagLanguage(*ok);
    }
    if (Button* ok = dialog->m_okBtn.Get()) {
        Ref<StarChestDialog> self(*dialog);
        ok->onClick.Add([self] {
            if (!self) return;
            UISound::Click();
            self->Close();
        });
    }
    dialog->Popup();
    // The bar grows to its share and the chest springs in just after.
    if (RectTransform* bar = dialog->m_progressBar.Get()) {
        // Only the width is reset, so the bar keeps the height set in the template. OutBack
        // carries the width a little past its target before it settles.
        Vector2 size = bar->sizeDelta();
        size.x = 0.f;
        bar->SetSizeDelta(size);
        Ref<RectTransform> ref(*bar);
        const float width = dialog->m_targetWidth;
        DOTween::To([ref] { return ref ? ref->sizeDelta().x : 0.f; },
                    [ref](float w) {
                        if (ref) ref->SetSizeDelta(Vector2(w, ref->sizeDelta().y));
                    },
                    width, BarSeconds)
            .SetEase(Ease::OutBack, 2.f)
            .SetTarget(*bar);
    }
    if (Transform* item = dialog->m_itemImg.Get()) {
        // Set to zero at once because the tween waits 0.1 s, during which the picture would
        // otherwise show at full size.
        item->SetLocalScale(Vector3(0.f));
        item->DOScale(1.f, 0.2f).SetDelay(0.1f).SetEase(Ease::OutBack, 2.f);
    }
    return dialog;
}

void StarChestDialog::SetProgress(int current, int full) {
    if (engine::Text* t = m_progressText.Get()) t->SetText(LocManager::Format("{0} / {1}", current, full));
    // With a bar 600 wide, 7 of 20 gives 0.35 and a width of 210, and 25 of 20 is clamped to 600.
    // A full count of 0 shows a full bar and avoids the division.
    const float share = full > 0 ? std::clamp(static_cast<float>(current) / static_cast<float>(full), 0.f, 1.f) : 1.f;
    m_targetWidth = share * m_barWidth;
    if (engine::Text* need = m_needText.Get()) {
        const int missing = full - current;
        need->gameObject().SetActive(missing > 0);
        if (missing > 0) {
            need->SetText(LocManager::Format(LocManager::t(enLanguage::KEY_COLLECT_TO_UNLOCK), missing,
                                             LocManager::t(enLanguage::KEY_ITEM_STAR)));
            UIText::TagLanguage(*need);
        }
    }
}
