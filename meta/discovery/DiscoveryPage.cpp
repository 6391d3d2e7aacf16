/*
 * Presents a row of pictures and then flies them to a target before the page goes away.
 * SetSpriteList must run before Show, which animates only the copies made by then. Show opens the
 * page to input after a short wait, Update turns a release into Close, and Close either ends the
 * page directly or lets the last landing do it.
 */
#include "meta/discovery/DiscoveryPage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/input/Input.h"
#include "engine/resources/Instantiate.h"
#include "ui/ParticleEffect.h"

#include <memory>

using namespace engine;

namespace {
bool ShowcaseReleased() {
    if (Input::GetMouseButtonUp(0)) return true;
    // Only the first touch counts, and only in the frame in which it ends.
    return Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Ended;
}
}  // namespace

void DiscoveryPage::SetSpriteList(const std::vector<std::string>& sprites) {
    GameObject* prototype = m_itemTemplate.Get();
    // Without a set parent, the copies go beside the template.
    Transform* parent = m_itemParent ? m_itemParent.Get() : (prototype ? prototype->transform().parent() : nullptr);
    if (!prototype || !parent) return;
    for (const std::string& sprite : sprites) {
        GameObject& copy = Instantiate(*prototype, parent);
        copy.SetActive(true);
        if (Transform* pic = copy.transform().Find("Picture")) {
            if (auto* img = pic->gameObject().GetComponent<Image>()) img->SetSprite(sprite);
        }
        m_shown.emplace_back(copy);
    }
}

void DiscoveryPage::Show() {
    UIPage::Show();
    m_touchable = false;
    if (m_title) {
        Transform& t = m_title->transform();
        t.SetLocalScale(Vector3(0.f, 0.f, 1.f));
        t.DOScale(Vector3(1.f, 1.f, 1.f), 0.4f).SetEase(Ease::OutElastic);
    }
    for (const Ref<GameObject>& item : m_shown) {
        if (!item) continue;
        Transform& t = item->transform();
        // The copy's own scale is the end of the growth, so a template scaled to 0.8 grows to 0.8.
        // Only x and y start at zero.
        const Vector3 own = t.localScale();
        t.SetLocalScale(Vector3(0.f, 0.f, own.z));
        t.DOScale(own, 0.3f).SetEase(Ease::OutBack);
    }
    Ref<DiscoveryPage> self(this);
    // Input opens after 0.3 seconds, when the items have grown, so the release of an earlier tap
    // doesn't close the page at once.
    Sequence().AppendInterval(0.3f).AppendCallback([self] {
        if (self) self->m_touchable = true;
    }).SetTarget(gameObject());
}

void DiscoveryPage::Update() {
    if (!m_touchable || m_leaving || !ShowcaseReleased()) return;
    Close();
}

void DiscoveryPage::Close() {
    // A second call during the flight would start the tweens again.
    if (m_leaving) return;
    m_touchable = false;
    if (m_target == Vector3(0.f) || m_shown.empty()) {
        UIPage::Close();
        return;
    }
    m_leaving = true;
    if (m_mask) {
        Ref<Image> mask = m_mask;
        DOTween::ToAlpha([mask] { return mask ? mask->color() : Color::White(); },
                [mask](Color c) {
                    if (mask) mask->SetColor(c);
                },
                0.f, 0.5f)
            .SetTarget(m_mask->gameObject());
    }
    Ref<DiscoveryPage> self(this);
    // Shared by the landing callbacks, which count it down; whichever brings it to zero closes the
    // page.
    auto left = std::make_shared<int>(static_cast<int>(m_shown.size()));
    for (size_t i = 0; i < m_shown.size(); ++i) {
        GameObject* item = m_shown[i].Get();
        if (!item) {
            // An item already destroyed will never land, so it is taken off the count here.
            --*left;
            continue;
        }
        Transform& t = item->transform();
        if (t.childCount() > 0) t.GetChild(0)->gameObject().SetActive(false);  // the halo stays behind
        Ref<GameObject> itemRef(item);
        const Vector3 target = m_target;
        // Starts are 0.2 seconds apart and each flight takes 0.5: the third item leaves at 0.4 and
        // lands at 0.9.
        Sequence()
            .AppendInterval(0.2f * static_cast<float>(i))
            .Append(t.DOScale(Vector3(1.f, 1.f, 1.f), 0.5f))
            .Join(t.DOMove(target, 0.5f).SetEase(Ease::InCubic))
            .AppendCallback([self, itemRef, left, target] {
                ParticleEffect::HitGlow(target);
                if (GameObject* o = itemRef.Get()) Destroy(*o);
                // Names the base version because this class's Close returns at once while
                // m_leaving is set.
                if (--*left == 0 && self) self->UIPage::Close();
            })
            .SetTarget(gameObject());
    }
    // With each item already gone there is no landing to close the page.
    if (*left == 0) UIPage::Close();
}
