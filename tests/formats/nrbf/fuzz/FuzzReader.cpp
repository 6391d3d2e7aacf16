// libFuzzer target: any input decodes or gives an error, never a crash, a leak or undefined behaviour.
// A decoded graph goes through everything that takes decoded graphs: the JSON dump, the record
// mapping, and the writer, whose output must decode again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/nrbf/Reader.h"
#include "formats/nrbf/Record.h"
#include "formats/nrbf/Writer.h"
#include "tests/formats/nrbf/TestRecords.h"
#include "tools/nrbf/JsonDump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nrbf::ReadResult root = nrbf::Read(std::span<const uint8_t>(data, size));
    if (!root) return 0;
    (void)nrbf::ToJson(root.Value()).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    (void)nrbf::FromValue<nrbf_test::StageData>(root.Value());
    (void)nrbf::FromValue<nrbf_test::ChatRecordList>(root.Value());
    (void)nrbf::FromValue<nrbf_test::LeaderboardCache>(root.Value());
    (void)nrbf::FromValue<nrbf_test::NpcStatusMap>(root.Value());
    (void)nrbf::FromValue<nrbf_test::BlackList>(root.Value());
    const nrbf::WriteResult written = nrbf::Write(root.Value());
    if (written && !nrbf::Read(written.Value())) __builtin_trap();  // we wrote something we cannot read
    return 0;
}
