// Scaffolding of the localization tests: a throw-away resources folder with small language tables, a
// fresh preference store, and the device locales under the test's control.
#pragma once

#include "config/GameRes.h"
#include "config/LocManager.h"
#include "formats/proto/ConfigTables.pb.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "tests/config/TempResources.h"

#include <map>
#include <string>
#include <vector>

namespace loctest {

namespace tables = knotwell::tables;

// One row of the Localization table. The last member defaults to 1, so a test names it only to
// switch a language off with 0.
struct Language {
    int id = 0;
    std::string table;  // mLanguage
    std::string name;   // mLanguageDes
    int enabled = 1;
};

// The preference store, AlwaysUpper and the locale source are shared by the whole process, so
// SetUp gives them known values and TearDown resets them around each test.
class LocFixture : public TempResources {
protected:
    void SetUp() override {
        TempResources::SetUp();
        PrefStore::Instance().Open(m_root / "prefs");
        LocManager::AlwaysUpper = false;
        SetDevice({});
    }
    void TearDown() override {
        LocManager::SetLocaleSource(nullptr);
        LocManager::AlwaysUpper = false;
        // Closed before the base TearDown, since the store was opened under m_root, the folder
        // which the base looks after.
        PrefStore::Instance().Close();
        TempResources::TearDown();
    }

    void WriteLanguages(const std::vector<Language>& languages) {
        tables::Localization table;
        for (const Language& l : languages) {
            auto* row = table.add_mszdatalist();
            row->set_mid(l.id);
            row->set_mlanguage(l.table);
            row->set_mlanguagedes(l.name);
            row->set_menabled(l.enabled);
        }
        WriteTable("Localization", table);
    }
    void WriteTexts(const std::string& name, const std::map<int, std::string>& texts) {
        tables::Language table;
        for (const auto& [id, value] : texts) {
            auto* row = table.add_mszdatalist();
            row->set_mid(id);
            row->set_mvalue(value);
        }
        WriteTable(name, table);
    }

    static void SetDevice(std::vector<std::string> locales) {
        // The list is captured by copy, because LocManager calls this source long after SetDevice
        // has returned. An empty list stands for a device that reports no languages.
        LocManager::SetLocaleSource([locales] { return locales; });
    }
    // Writes the preference directly instead of through SetLanguage, so tests can also store ids
    // that no language has, such as 99 or -3.
    static void StoreLanguage(int id) { PrefStore::Instance().SetInt(LocalSettings::KEY_LANGUAGE_TYPE, id); }

    GameRes m_res;
    LocManager m_loc;
};

} // namespace loctest
