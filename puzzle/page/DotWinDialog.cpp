/*
 * Plays the win celebration, then pays the reward and moves on to the next level. Show reads the
 * progress from the stored profile and starts separate tween sequences for the title, the star and
 * the bar, the last of which unlocks the Next button. Pressing it launches one coroutine per coin,
 * and these share a countdown so that only the one finishing last leaves the level. Init must run
 * before that press, because it supplies the coin count. The tweens run on unscaled time and the
 * coin waits on real time.
 */
#include "puzzle/page/DotWinDialog.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "config/SpriteManager.h"
#include "config/enLocalization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Utf8.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "persistence/DataManager.h"
#include "ui/ProfileAssetCount.h"
#include "shell/ClassExt.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/managers/AudioManager.h"
#include "ui/AppTaskRunner.h"
#include "ui/ParticleEffect.h"
#include "ui/SpinAnimation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace engine;

namespace {

constexpr float kCoinScatter = 150.f;   // canvas units around the button where the coins appear
constexpr float kCoinScale = 0.7f;
constexpr float kPartDelay = 0.1f;      // between the title's parts
constexpr float kPartGrow = 0.3f;
constexpr float kCaptionDelay = 0.5f;
constexpr float kCaptionGrow = 0.5f;
constexpr float kStarDelay = 1.f;
constexpr float kStarFall = 0.4f;
// Used twice: for the star's fade-in as it starts to fall, and for its return to full size after
// the hit.
constexpr float kStarSettle = 2.f / 15.f;
constexpr float kStarStartScale = 2.5f;
constexpr float kStarStartTurn = 135.f;
constexpr float kStarDrop = 260.f;      // canvas units above its rest position where the star appears
// Distance between the centres of neighbouring characters, in the title's own units.
constexpr float kCnCharWidth = 118.f;
constexpr float kRaysTurn = 14.f;       // seconds per turn of the rays behind the star

// A random point of the unit disc, from the seeded generator so a run is reproducible.
Vector2 InsideUnitCircle() {
    for (;;) {
        // Draws from the square and rejects the corners, which keeps the points evenly spread over
        // the disc. About four draws in five are accepted, so the number of random values used
        // varies.
        Vector2 p{Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)};
        if (p.x * p.x + p.y * p.y <= 1.f) return p;
    }
}

// Gives null both when the path leads nowhere and when the object there has no Image, so callers
// need a single check.
Image* ImageAt(GameObject& root, std::string_view path) {
    Transform* t = root.transform().Find(path);
    return t ? t->gameObject().GetComponent<Image>() : nullptr;
}

// Fades a graphic's alpha on unscaled time; the tween dies with the graphic's object.
Tween FadeTo(Graphic& g, float alpha, float duration) {
    // Both lambdas hold this ref instead of the graphic itself: once the graphic is gone, the
    // getter answers white and the setter does nothing.
    Ref<Graphic> ref(&g);
    return DOTween::ToAlpha([ref] { return ref ? ref->color() : Color::White(); },
                            [ref](Color c) {
                                if (ref) ref->SetColor(c);
                            },
                            alpha, duration)
        .SetTarget(g.gameObject())
        .SetUpdate(true);
}

}  // namespace

// The share of the way covered: level 12 between starts 10 and 20 gives 2 / 10 = 0.2. A span of
// zero or less counts as full, which also avoids a division by zero. That happens past the last
// element, for example with a previous start of 120 against the default next start of 100.
float DotWinDialog::Progress::Value(int level) const {
    const int span = nextStart - previousStart;
    return span > 0 ? static_cast<float>(level - previousStart) / static_cast<float>(span) : 1.f;
}

// A row that starts exactly at the level counts as next, not previous. With starts 10 and 20,
// level 20 gives 10 to 20 and a full bar, while level 21 already has 20 behind it.
DotWinDialog::Progress DotWinDialog::ProgressFor(int level) {
    Progress p;
    // Needed because nextStart begins at 100: without the flag, a first match starting at 120
    // would not be smaller and would be passed over.
    bool haveNext = false;
    for (const auto& [id, row] : NumericManager::Instance().GetGameElementsConfig()) {
        if (row.mStartLevel < level) p.previousStart = std::max(p.previousStart, row.mStartLevel);
        // Strictly smaller, so the first row wins a tie.
        if (row.mStartLevel >= level && (!haveNext || row.mStartLevel < p.nextStart)) {
            haveNext = true;
            p.nextStart = row.mStartLevel;
            p.nextElementId = row.mID;
        }
    }
    return p;
}

void DotWinDialog::Init(int level, int coin) {
    m_level = level;
    // Kept for the press on Next, which takes from it both the number of coins to fly and the
    // amount held back from the counter.
    m_coinCount = coin;
    if (engine::Text* t = m_levelText.Get()) t->SetText(LocManager::t(enLanguage::KEY_LEVEL) + std::to_string(level));
    if (engine::Text* t = m_rewardCoinText.Get()) t->SetText("+" + std::to_string(coin));
}

void DotWinDialog::Show() {
    UIDialog::Show();
    // The profile already holds the next level to play, so this is not the m_level that Init was
    // given for the caption.
    const int level = DataManager::Instance().GetProfile().level;
    const Progress progress = ProgressFor(level);
    if (engine::Text* t = m_nextText.Get()) {
        t->SetText(LocManager::Format("{0}/{1}", level - progress.previousStart, progress.nextStart - progress.previousStart));
    }
    if (GameObject* next = m_nextElementObj.Get()) {
        next->SetActive(progress.nextElementId >= 0);
        if (progress.nextElementId >= 0) {
            auto sprite = SpriteManager::GetSprite("element/element" + std::to_string(progress.nextElementId));
            if (sprite) {
                if (Image* img = m_nextImg.Get()) img->SetSprite(sprite->texture.path);
                // The height check keeps the ratio from dividing by zero.
                if (AspectRatioFitter* fit = m_fitter.Get(); fit && sprite->texture.height > 0.f) {
                    fit->SetAspectRatio(sprite->texture.width / sprite->texture.height);
                }
            }
        }
    }

    if (ProfileAssetCount* counter = m_coinAssetCount.Get()) counter->gameObject().SetActive(false);
    const bool chinese = LocManager::Instance().GetLanguage() == static_cast<int>(enLocalization::KEY_CN);
    if (GameObject* cn = m_titleCNObj.Get()) cn->SetActive(chinese);
    // The ordinary title also serves Chinese when the template has no Chinese one. The choice of
    // m_titleParent below must follow the same rule, or AnimateTitle would animate a hidden title.
    if (GameObject* other = m_titleObj.Get()) other->SetActive(!chinese || !m_titleCNObj);
    m_titleParent = chinese && m_titleCNObj ? m_titleCNObj : m_titleObj;
    // The characters must exist before AnimateTitle runs, since it walks the title's children to
    // give each its own pop.
    if (chinese) {
        if (GameObject* cn = m_titleCNObj.Get()) FillCnTitle(*cn);
    }
    // The fill tween reads the bar's current value through its getter, so this reset makes it
    // start from empty.
    if (Slider* bar = m_nextSlider.Get()) bar->SetValueWithoutNotify(0.f);

    AnimateTitle();
    AnimateStar();
    AnimateProgress(progress.Value(level));
}

// The Chinese title is a ribbon and one part per character of the localized title, side by side, so
// each character can pop in on its own. The template holds one inactive character ("Char") to copy.
void DotWinDialog::FillCnTitle(GameObject& title) {
    Transform* proto = title.transform().Find("Char");
    if (!proto) return;
    // Clears the copies of an earlier Show. It runs backwards so that removals don't shift the
    // indices still to come, and destroys at once so that AnimateTitle doesn't count old copies as
    // parts.
    for (int i = title.transform().childCount() - 1; i >= 0; --i) {
        Transform* c = title.transform().GetChild(i);
        if (c->gameObject().name() == "CharCopy") DestroyImmediate(c->gameObject());
    }
    const std::string text = LocManager::t(enLanguage::KEY_WIN_WELL_DONE);
    std::vector<std::string> chars;
    // Steps by whole UTF-8 characters, so a three-byte character moves i by 3. A decode length of
    // 0 ends the loop, which would otherwise never advance.
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t length = engine::utf8::DecodeOne(text, i, cp);
        if (length == 0) break;
        // Spaces and exclamation marks, half or full width, get no part and leave no gap in the
        // row.
        if (cp != U' ' && cp != U'!' && cp != U'\uFF01') chars.push_back(text.substr(i, length));
        i += length;
    }
    // AnimateTitle skips inactive children, so the prototype takes no turn. Each copy is switched
    // on explicitly below.
    proto->gameObject().SetActive(false);
    for (size_t i = 0; i < chars.size(); ++i) {
        GameObject& copy = Instantiate(proto->gameObject(), &title.transform());
        copy.SetName("CharCopy");
        copy.SetActive(true);
        for (engine::Text* label : copy.GetComponentsInChildren<engine::Text>(true)) label->SetText(chars[i]);
        if (auto* rt = dynamic_cast<RectTransform*>(&copy.transform())) {
            // Centres the row on x = 0: four characters land at -177, -59, 59 and 177.
            const float x = (static_cast<float>(i) - static_cast<float>(chars.size() - 1) * 0.5f) * kCnCharWidth;
            rt->SetAnchoredPosition({x, proto->localPosition().y});
        }
    }
}

void DotWinDialog::AnimateTitle() {
    if (GameObject* title = m_titleParent.Get()) {
        int part = 0;
        for (int i = 0; i < title->transform().childCount(); ++i) {
            Transform* t = title->transform().GetChild(i);
            // A hidden child is passed over before part is raised, so it leaves no pause in the
            // rhythm. The visible parts start at 0, 0.1, 0.2 seconds and so on.
            if (!t->gameObject().activeSelf()) continue;
            t->SetLocalScale(Vector3(0.f));
            Sequence()
                .AppendInterval(kPartDelay * static_cast<float>(part++))
                .Append(t->DOScale(1.f, kPartGrow).SetEase(Ease::OutBack, 2.f))
                .SetTarget(*t)
                .SetUpdate(true);
        }
    }
    // The caption runs on its own clock and doesn't wait for the title. With more than five parts,
    // the last ones start after the caption does.
    if (GameObject* caption = m_txtCompletedObj.Get()) {
        Transform& t = caption->transform();
        t.SetLocalScale(Vector3(0.f));
        Sequence().AppendInterval(kCaptionDelay).Append(t.DOScale(1.f, kCaptionGrow).SetEase(Ease::OutBack, 2.f)).SetTarget(t).SetUpdate(true);
    }
}

void DotWinDialog::AnimateStar() {
    if (GameObject* fx = m_hitEffectObj.Get()) fx->SetActive(false);
    if (GameObject* fx = m_starEffectObj.Get()) fx->SetActive(false);
    GameObject* star = m_starObj.Get();
    if (!star) return;
    star->SetActive(false);
    Transform& t = star->transform();
    // The rest position and scale are read before the sequence moves anything. They are the pose
    // the star returns to, so they must not be taken from a star in flight.
    const Vector3 rest = t.localPosition();
    const Vector3 restScale = t.localScale();
    Ref<GameObject> starRef(star);
    Ref<GameObject> hit = m_hitEffectObj;
    Ref<GameObject> shine = m_starEffectObj;
    Image* picture = star->GetComponent<Image>();
    Ref<Image> pictureRef(picture);
    Sequence seq;
    // Sets the raised, enlarged, turned and transparent pose just before the fall. It has to come
    // ahead of the tweens below, which bring the star from that pose to rest. The refs let it do
    // nothing if the star is gone by then.
    seq.AppendInterval(kStarDelay).AppendCallback([starRef, rest, restScale, pictureRef] {
        if (!starRef) return;
        Transform& st = starRef->transform();
        starRef->SetActive(true);
        st.SetLocalPosition(rest + Vector3(0.f, kStarDrop, 0.f));
        st.SetLocalScale(restScale * kStarStartScale);
        st.SetLocalEulerAngles(Vector3(0.f, 0.f, kStarStartTurn));
        if (pictureRef) pictureRef->SetAlpha(0.f);
    });
    // The fall ends at 0.8 of the rest scale, and the last step of the sequence grows the star
    // back to full size, which reads as a bounce on impact. The joined tweens run alongside this
    // one.
    seq.Append(t.DOScale(restScale * 0.8f, kStarFall).SetEase(Ease::InQuad));
    seq.Join(t.DOLocalMove(rest, kStarFall).SetEase(Ease::InQuad));
    seq.Join(t.DOLocalRotate(Vector3(0.f), kStarFall).SetEase(Ease::InQuad));
    // The fade takes about 0.13 of the 0.4 seconds of falling, so the star is opaque well before
    // it hits.
    if (picture) seq.Join(FadeTo(*picture, 1.f, kStarSettle));
    // Reached at about 1.4 seconds: the 1 second delay plus the fall.
    seq.AppendCallback([hit, shine] {
        AudioManager::PlaySfx("starHit", 0.7f);
        if (hit) hit->SetActive(true);
        if (!shine) return;
        shine->SetActive(true);
        // The rays behind the star turn slowly for as long as the dialog is open.
        if (Transform* rays = shine->transform().Find("Rays"); rays && !DOTween::IsTweening(*rays)) {
            // One full relative turn at constant speed ends where it began, so the endless loop
            // shows no jump. FastBeyond360 is needed because the shortest way to a 360 degree turn
            // is not to move at all.
            rays->DOLocalRotate(Vector3(0.f, 0.f, -360.f), kRaysTurn, RotateMode::FastBeyond360)
                .SetRelative()
                .SetEase(Ease::Linear)
                .SetLoops(-1)
                .SetUpdate(true);
        }
    });
    seq.Append(t.DOScale(restScale, kStarSettle));
    seq.SetTarget(t).SetUpdate(true);
}

// Timeline from Show: 1.5 seconds of waiting, 0.5 in which the bar fills and the button grows, and
// another 0.5 before the button accepts presses, 2.5 in all.
void DotWinDialog::AnimateProgress(float value) {
    Slider* bar = m_nextSlider.Get();
    if (bar) bar->gameObject().SetActive(false);
    Button* next = m_nextBtn.Get();
    if (next) {
        // The id check keeps a second Show from adding the handler twice.
        if (m_nextListener == 0) m_nextListener = next->onClick.Add(this, &DotWinDialog::On_ClickNextLevel);
        next->SetInteractable(false);
        next->transform().SetLocalScale(Vector3(0.f));
    }
    Ref<Slider> barRef(bar);
    Ref<Button> nextRef(next);
    Ref<Image> img = m_nextImg;
    Sequence seq;
    seq.AppendInterval(ProgressDelay).AppendCallback([barRef] {
        if (barRef) barRef->gameObject().SetActive(true);
    });
    if (bar) {
        seq.Append(DOTween::To([barRef] { return barRef ? barRef->value() : 0.f; },
                               [barRef](float v) {
                                   if (barRef) barRef->SetValueWithoutNotify(v);
                               },
                               value, ProgressTime)
                       .SetEase(Ease::OutBack, 2.f));
    } else {
        // Without a bar, an equal pause keeps the timing and gives the button's growth below a
        // step to join.
        seq.AppendInterval(ProgressTime);
    }
    if (next) seq.Join(next->transform().DOScale(1.f, ProgressTime).SetEase(Ease::OutBack, 2.f));
    seq.AppendInterval(ProgressTime).AppendCallback([barRef, nextRef, img] {
        // Checked only after the fill has ended: OutBack overshoots on the way, so an earlier look
        // could take a nearly full bar for a full one.
        if (barRef && barRef->value() >= 1.f && img) ClassExt::DoBeat(img->transform(), 0.8f, 0.5f);
        if (nextRef) nextRef->SetInteractable(true);
    });
    seq.SetTarget(transform()).SetUpdate(true);
}

void DotWinDialog::On_ClickNextLevel() {
    // The flag is never cleared, so each dialog pays out once. Without it, a second press would
    // launch more coins and a second change of level.
    if (m_nextPressed) return;
    m_nextPressed = true;
    AudioManager::Click();
    Vector3 from = transform().position();
    if (Button* next = m_nextBtn.Get()) {
        next->SetInteractable(false);
        from = next->transform().position();
        next->transform().DOScale(0.f, 0.5f).SetEase(Ease::InBack, 2.f).SetUpdate(true);
    }
    AudioManager::CoinALot();

    // The counter shows the total before the reward, so the coins can be seen bringing it.
    Ref<Transform> target = m_coinTarget;
    Vector3 fallback = transform().position();
    if (ProfileAssetCount* counter = m_coinAssetCount.Get()) {
        counter->gameObject().SetActive(true);
        // With 250 as the shown value and 20 coins won, the counter opens at 230.
        if (AnimatedNumber* n = counter->AnimatedText()) n->SetValue(ProfileAssetCount::ShownValue() - m_coinCount);
        // The destination is m_coinTarget if set, else the counter, else the middle of the dialog
        // through the fallback position.
        if (!target) target = counter->transform();
        fallback = counter->transform().position();
    }

    // The number of coins in the air is capped and does not stand for the amount: a reward of 20
    // flies 10 coins, a reward of 3 flies 3.
    const int count = std::min(m_coinCount, MaxFlyingCoins);
    // Turns canvas units into world units for the scatter, because the coins are placed by world
    // position. A scale that is not positive falls back to 1.
    const float unit = transform().lossyScale().x > 0.f ? transform().lossyScale().x : 1.f;
    m_coins.clear();
    m_flying = std::max(count, 0);
    Ref<DotWinDialog> self(this);
    // The index of -1 tells FlyCoin to skip the flight and the countdown.
    if (count <= 0) {
        // Nothing to fly: straight on to the next level.
        AppTaskRunner::Run(FlyCoin(self, {}, target, fallback, -1, std::make_shared<int>(0)));
        return;
    }
    // Set to the full count before the first coroutine runs, so an early finisher can't mistake
    // itself for the last. It is shared by pointer because the coroutines may outlive the dialog.
    auto remaining = std::make_shared<int>(count);
    for (int i = 0; i < count; ++i) {
        const Vector2 scatter = InsideUnitCircle() * (kCoinScatter * unit);
        GameObject* coin = MakeCoin(from + Vector3(scatter.x, scatter.y, 0.f));
        // A coin that could not be made is still entered and still gets its coroutine, so the
        // indices stay aligned and the countdown can reach zero.
        m_coins.emplace_back(coin);
        AppTaskRunner::Run(FlyCoin(self, Ref<GameObject>(coin), target, fallback, i, remaining));
    }
}

GameObject* DotWinDialog::MakeCoin(const Vector3& at) {
    Template tpl = Resources::Template(CoinTemplate);
    // The coin is a child of the dialog and is destroyed with it, which is why FlyCoin checks the
    // coin again after each wait.
    GameObject* coin = tpl ? TryInstantiate(tpl, &transform()) : nullptr;
    if (!coin) {
        DebugLog::LogError(std::string("no coin template ") + CoinTemplate, kModule);
        return nullptr;
    }
    // Later siblings draw on top, so the coins pass over the panel.
    coin->transform().SetAsLastSibling();
    coin->transform().SetPosition(at);
    coin->transform().SetLocalScale(Vector3(kCoinScale, kCoinScale, 1.f));
    // All coins are made at once but leave in turn, so picture and shadow stay transparent until
    // FlyCoin fades them in.
    if (Image* pic = ImageAt(*coin, "Body/Pic")) pic->SetColor(Color(1.f, 1.f, 1.f, 0.f));
    if (Image* shadow = ImageAt(*coin, "Body/Shadow")) shadow->SetColor(Color(0.f, 0.f, 0.f, 0.f));
    return coin;
}

// Static, with its arguments taken by value: the coroutine keeps copies across its waits, while a
// reference or a this pointer could dangle once the dialog is destroyed.
Coroutine DotWinDialog::FlyCoin(Ref<DotWinDialog> dialog, Ref<GameObject> coin, Ref<Transform> target,
                                Vector3 fallback, int index, std::shared_ptr<int> remaining) {
    // Coin 0 leaves at once and coin 9 after 0.9 seconds. With a 1.5 second flight, the tenth
    // lands at about 2.4 seconds.
    if (index > 0) co_await Wait::Realtime(CoinInterval * static_cast<float>(index));

    bool landed = false;
    // Read after the wait, so each coin aims at where the target is when it sets off.
    Vector3 at = target ? target->position() : fallback;
    if (index >= 0) {
        if (!coin || coin->IsDestroyPending()) {
            DebugLog::LogWarning("Coin Obj has been destroyed", kModule);
        } else {
            if (auto* spin = coin->GetComponent<SpinAnimation>()) spin->Play(CoinClip);
            Transform& t = coin->transform();
            Sequence move;
            move.Append(t.DOMove(at, CoinFlight).SetEase(Ease::InBack, 1.2f));
            if (Image* pic = ImageAt(*coin, "Body/Pic")) move.Join(FadeTo(*pic, 1.f, 0.2f));
            if (Image* shadow = ImageAt(*coin, "Body/Shadow")) move.Join(FadeTo(*shadow, 0.3f, 0.2f));
            move.SetTarget(t).SetUpdate(true);
            const bool done = co_await move;
            // The coin may have gone during the flight, so both the tween's result and the object
            // are checked before the coin counts as landed.
            if (done && coin && !coin->IsDestroyPending()) {
                landed = true;
                // The position is read, and the glow attached to the coin's parent, before
                // Destroy, so that the effect doesn't vanish with the coin.
                at = coin->transform().position();
                AudioManager::Coin();
                ParticleEffect::HitGlowSmall(at, coin->transform().parent());
                Destroy(*coin);
            } else {
                DebugLog::LogWarning("Coin Obj has been destroyed", kModule);
            }
        }
        if (DotWinDialog* d = dialog.Get()) {
            // Lowered for lost coins too, so m_flying still reaches zero. Only coins that landed
            // go on to CoinLanded.
            --d->m_flying;
            if (landed) d->CoinLanded(index, at);
        }
        if (landed && index == 0) EventBus::ProfileChange.Invoke();
    }
    // The coin that ends last (the last one sent, unless coins went missing) starts the next level; it
    // starts even when coins were lost on the way, so a win never strands the player.
    if (index >= 0 && --*remaining > 0) co_return;
    // Of ten coroutines, nine return above and only the one that brings the countdown to zero gets
    // here. A run with index -1 comes straight through without touching the countdown.
    co_await Wait::Realtime(NextLevelDelay);
    // Played from the hub, the win goes back there; else the next level starts here.
    if (!ReturnScene.empty() && SceneManager::GetActiveScene().name() != ReturnScene) {
        SpriteManager::ClearCache();
        SceneManager::LoadScene(ReturnScene);
        co_return;
    }
    // The level comes from the profile, not the dialog, so the next game starts even if the dialog
    // is gone. Only closing it depends on the ref.
    EventBus::NewGame.Invoke(0, DataManager::Instance().GetProfile().level);
    if (DotWinDialog* d = dialog.Get(); d && !d->IsDestroyPending()) d->Close();
}

void DotWinDialog::CoinLanded(int, const Vector3&) {
    ++m_landed;
    if (ProfileAssetCount* counter = m_coinAssetCount.Get()) {
        Transform& t = counter->transform();
        // Finishes a punch still under way, so the scale is back at rest before the next one
        // starts. Coins land 0.1 seconds apart and a punch lasts 0.25, so they overlap, and the
        // counter would otherwise drift in size.
        DOTween::Kill(t, true);
        t.DOPunchScale(Vector3(0.15f, 0.15f, 0.f), 0.25f, 4).SetUpdate(true);
    }
}

// Removes only the button handler. Coin coroutines still running are not stopped here: they find
// their refs empty and carry on to the change of level.
void DotWinDialog::OnDestroy() {
    if (Button* next = m_nextBtn.Get(); next && m_nextListener) next->onClick.Remove(m_nextListener);
    m_nextListener = 0;
    UIDialog::OnDestroy();
}
