#include "config/GameRes.h"

#include "config/AssetBundleMgr.h"
#include "config/LocManager.h"
#include "engine/resources/Resources.h"
#include "shell/DebugLog.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <exception>
#include <limits>
#include <vector>

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

bool GameRes::isInited = false;

GameRes& GameRes::Instance() {
    static GameRes instance;
    return instance;
}

void GameRes::Init() {
    if (isInited) return;
    LocManager::Instance().Initlize();
    isInited = true;
}

const GameRes::RowMap* GameRes::GetData(std::string_view rowClassName) const {
    auto it = mGameResDataBase.find(rowClassName);
    return it == mGameResDataBase.end() ? nullptr : &it->second;
}

void GameRes::Clear() { mGameResDataBase.clear(); }

namespace {

// The raw bytes of a table, or why there are none.
enum class Fetch { Ok, Missing, NotBytes };

Fetch FetchTable(std::string_view tablePath, bool fromBundle, std::vector<uint8_t>& bytes) {
    if (fromBundle) {
        auto asset = AssetBundleMgr::GetAssetObject(enResType::enResType_Export, tablePath);
        if (!asset) return Fetch::Missing;
        if (!asset->isRawBytes) return Fetch::NotBytes;
        bytes = asset->bytes;
        return Fetch::Ok;
    }
    const std::string path = "CsvBin/" + std::string(tablePath);
    // Asked first so that a missing table is reported once, in our words, not as a failed load.
    if (!engine::Resources::Exists(path)) return Fetch::Missing;
    auto data = engine::Resources::LoadBytes(path);
    if (!data) return Fetch::NotBytes;
    bytes = std::move(*data);
    return Fetch::Ok;
}

// Where the bytes came from, for a person who has to fix it.
std::string Source(std::string_view tablePath, bool fromBundle) {
    if (fromBundle) return "the table package's " + std::string(tablePath);
    return "the resource CsvBin/" + std::string(tablePath);
}

} // namespace

bool GameRes::LoadTable(Message& table, std::string_view rowClassName, std::string_view strTablePath,
                        std::string_view strKeyName, bool mergeSameKey, bool fromBundle) {
    // The boot runs the table steps before the saves and the clocks start; nothing of a table may end it.
    try {
        return LoadTableRows(table, rowClassName, strTablePath, strKeyName, mergeSameKey, fromBundle);
    } catch (const std::exception& e) {
        DebugLog::LogError("LoadData " + std::string(strTablePath) + ": " + e.what() +
                               "; treated as missing, its features use their defaults",
                           LogModule);
        return false;
    }
}

bool GameRes::LoadTableRows(Message& table, std::string_view rowClassName, std::string_view strTablePath,
                            std::string_view strKeyName, bool mergeSameKey, bool fromBundle) {
    const std::string path(strTablePath);
    std::vector<uint8_t> bytes;
    switch (FetchTable(strTablePath, fromBundle, bytes)) {
        case Fetch::Missing:
            DebugLog::LogError(path + " not exist !!!", LogModule);
            return false;
        case Fetch::NotBytes:
            DebugLog::LogError("LoadData " + path + " Error !!!  Please Check FileName!!!", LogModule);
            return false;
        case Fetch::Ok:
            break;
    }

    // The table and row classes come from code, so a mismatch is a programming slip: say which.
    const FieldDescriptor* rowsField = table.GetDescriptor()->FindFieldByNumber(1);
    if (!rowsField || !rowsField->is_repeated() || rowsField->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE ||
        rowsField->message_type()->name() != rowClassName) {
        DebugLog::LogError("LoadData " + path + ": table " + table.GetDescriptor()->name() + " does not hold " +
                               std::string(rowClassName) + " rows",
                           LogModule);
        return false;
    }
    const FieldDescriptor* keyField = rowsField->message_type()->FindFieldByName(std::string(strKeyName));
    if (!keyField || keyField->is_repeated() || keyField->cpp_type() != FieldDescriptor::CPPTYPE_INT32) {
        DebugLog::LogError("LoadData " + path + ": " + std::string(rowClassName) + " has no int column " +
                               std::string(strKeyName),
                           LogModule);
        return false;
    }

    // A table that does not decode is handled exactly like a missing one: the boot still has saves, the
    // lives clock and analytics to start, and every feature already falls back when its rows are absent.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        !table.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        DebugLog::LogError("LoadData " + path + ": not a " + table.GetDescriptor()->name() + " table (" +
                               std::to_string(bytes.size()) + " bytes of " + Source(strTablePath, fromBundle) +
                               "); treated as missing, its features use their defaults. "
                               "Rebuild the tables (tools/tables) or reinstall",
                           LogModule);
        return false;
    }

    RowMap fresh;
    auto existing = mGameResDataBase.find(rowClassName);
    RowMap& target = (mergeSameKey && existing != mGameResDataBase.end()) ? existing->second : fresh;
    const auto* reflection = table.GetReflection();
    const int count = reflection->FieldSize(table, rowsField);
    for (int i = 0; i < count; ++i) {
        Message* decoded = reflection->MutableRepeatedMessage(&table, rowsField, i);
        std::shared_ptr<Message> row(decoded->New());
        row->GetReflection()->Swap(row.get(), decoded);
        const int key = row->GetReflection()->GetInt32(*row, keyField);
        target[key] = std::move(row);
    }
    if (&target == &fresh) mGameResDataBase.insert_or_assign(std::string(rowClassName), std::move(fresh));

    DebugLog::Log("CsvBin loaded: " + path, LogModule);
    return true;
}
