// The discovery book from its shipped templates: what play uncovers, the coins an item pays once, the
// collection on disk, the tabs, and the showcase of new finds.
#include "tests/meta/challenge/FeatureTestSupport.h"

#include "meta/challenge/ChallengeProgress.h"
#include "meta/discovery/DiscoveryEntry.h"
#include "meta/discovery/DiscoveryPage.h"
#include "shell/UIConst.h"

namespace {

using namespace featuretest;

constexpr int kLock = 21, kKey = 22;
constexpr int kRedRing = 1, kBlueRing = 2;

class DiscoveryTest : public FeatureTest {
public:
    DiscoveryDialog* OpenBook() {
        GameObject* go = UIPage::CreateFromPrefab(UIConst::DiscoveryDialog, true);
        auto* dialog = go ? go->GetComponent<DiscoveryDialog>() : nullptr;
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->Popup();
        Seconds(0.5f);
        return dialog;
    }
    static DiscoveryUIItem* Item(DiscoveryType kind, int id) {
        for (DiscoveryUIItem* item : FindObjectsOfType<DiscoveryUIItem>()) {
            if (item->gameObject().activeInHierarchy() && item->Kind() == kind && item->Id() == id) return item;
        }
        return nullptr;
    }
};

// Reaching a level uncovers its element; its coins wait behind a tap that pays them once, through
// the chest page, and from then on it shows its picture, also after the book is read again from disk.
TEST_F(DiscoveryTest, AFoundElementPaysItsCoinsOnce) {
    Profile().level = 9;
    DiscoveryDialog* book = OpenBook();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->SelectedKind(), DiscoveryType::Element);
    DiscoveryUIItem* lock = Item(DiscoveryType::Element, kLock);
    DiscoveryUIItem* key = Item(DiscoveryType::Element, kKey);
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(lock->IsUnlocked());
    EXPECT_FALSE(key->IsUnlocked());  // level 14 brings the key
    EXPECT_TRUE(lock->m_coinObj->activeSelf());
    EXPECT_EQ(lock->m_coinText->text(), "30");
    EXPECT_FALSE(lock->m_iconImage->gameObject().activeSelf());
    EXPECT_TRUE(lock->m_button->interactable());
    EXPECT_FALSE(key->m_button->interactable());
    EXPECT_EQ(key->m_iconImage->sprite(), "Sprite/discovery/question");
    EXPECT_TRUE(DiscoveryDialog::IsClaimable());

    const int coins = Profile().coins;
    TapOn(lock->m_button->gameObject());
    ASSERT_NE(Live<OpenChestPage>(), nullptr);
    EXPECT_EQ(Profile().coins, coins + 30);
    EXPECT_TRUE(lock->IsGot());
    EXPECT_FALSE(lock->m_coinObj->activeSelf());
    EXPECT_EQ(lock->m_iconImage->sprite(), "Sprite/element/lock");
    EXPECT_FALSE(lock->m_button->interactable());
    Seconds(1.5f);
    TapScreen();
    Seconds(1.f);
    EXPECT_EQ(Live<OpenChestPage>(), nullptr);

    // Tapped again, and tapped on a locked item: nothing more.
    lock->On_ClickMe();
    key->On_ClickMe();
    Seconds(0.5f);
    EXPECT_EQ(Live<OpenChestPage>(), nullptr);
    EXPECT_EQ(Profile().coins, coins + 30);
    // The boosters of levels 3, 6 and 9 still wait with their coins.
    EXPECT_TRUE(DiscoveryDialog::IsClaimable(DiscoveryType::Element));
    EXPECT_TRUE(DiscoveryDialog::Collection(DiscoveryType::Element).at(kLock));
}

TEST_F(DiscoveryTest, ThePaidFlagIsReadBackFromItsFile) {
    Profile().level = 9;
    DiscoveryDialog::Save(DiscoveryType::Element, kLock, true);
    DiscoveryDialog::Save(DiscoveryType::Element, 999, true);  // not in the book: nothing
    const auto saved = DataManager::Instance().LoadObject<DiscoveryMap>(DataManager::STR_DISCOVERY_ELEMENT_DAT);
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->at(kLock));
    EXPECT_EQ(saved->count(999), 0u);
    EXPECT_EQ(saved->size(), DiscoveryBook::Items(DiscoveryType::Element).size());

    // Another run: the flag comes back from disk.
    DataManager::Instance().GetProfile() = PlayerProfile{};
    Profile().level = 9;
    DiscoveryDialog::Load();
    EXPECT_TRUE(DiscoveryDialog::Collection(DiscoveryType::Element).at(kLock));
    EXPECT_FALSE(DiscoveryDialog::Collection(DiscoveryType::Element).at(kKey));

    DiscoveryDialog::Clear();
    EXPECT_FALSE(std::filesystem::exists(DataManager::Instance().SavedPath(DataManager::STR_DISCOVERY_ELEMENT_DAT)));
    EXPECT_FALSE(DiscoveryDialog::Collection(DiscoveryType::Element).at(kLock));
}

// A ring pattern is found by collecting a ring of its colour (a special ring counts as its colour);
// the tab then shows it, and the other tab's dot says that coins wait there.
TEST_F(DiscoveryTest, CollectedRingsUncoverTheirPatterns) {
    ChallengeProgress::OnRingCollected(100);  // the special red
    ChallengeProgress::OnRingCollected(1);
    DiscoveryDialog* book = OpenBook();
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->m_items.size(), 2u);
    DiscoveryItem* elements = book->m_items[0].Get();
    DiscoveryItem* patterns = book->m_items[1].Get();
    ASSERT_EQ(patterns->Kind(), DiscoveryType::Pattern);
    EXPECT_TRUE(patterns->m_tagTip->activeSelf());
    EXPECT_EQ(patterns->m_tagImage->sprite(), book->m_unselectedTag);

    TapOn(patterns->m_tagButton->gameObject());
    EXPECT_EQ(book->SelectedKind(), DiscoveryType::Pattern);
    EXPECT_FALSE(elements->m_gridParent->gameObject().activeSelf());
    EXPECT_TRUE(patterns->m_gridParent->gameObject().activeSelf());
    EXPECT_EQ(patterns->m_tagImage->sprite(), book->m_selectedTag);
    const struct {
        int id;
        bool found;
    } cases[] = {{kRedRing, true}, {kBlueRing, true}, {3, false}, {6, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        DiscoveryUIItem* item = Item(DiscoveryType::Pattern, c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->IsUnlocked(), c.found);
    }
}

// New finds are presented once on the showcase page, which sends them to the entry on a tap; the
// entry's dot stays while their coins wait.
TEST_F(DiscoveryTest, NewFindsAreShownOnceAndFlyToTheEntry) {
    Profile().level = 8;  // the lock, the extra box and the scissors
    DiscoveryEntry* entry = PlaceEntry<DiscoveryEntry>("DiscoveryEntry");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(DiscoveryDialog::CheckNewUnlock().size(), 3u);
    EXPECT_TRUE(entry->m_tipObj->activeSelf());
    ASSERT_TRUE(entry->CheckPopup());
    int done = 0;
    entry->Popup([&] { ++done; });
    Seconds(0.5f);
    DiscoveryPage* page = Live<DiscoveryPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(DiscoveryDialog::CheckNewUnlock().empty());
    TapScreen();
    Seconds(0.2f);
    EXPECT_EQ(done, 0);  // still flying
    Seconds(1.5f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Live<DiscoveryPage>(), nullptr);
    EXPECT_FALSE(entry->CheckPopup());
    EXPECT_TRUE(entry->m_tipObj->activeSelf());

    // The next level's find is new again.
    Profile().level = 9;
    const auto next = DiscoveryDialog::CheckNewUnlock();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next.begin()->first, 26);  // the second transporter
}

}  // namespace
