// Lives given by a team mate and banked, the elements of "lifebank.dat".
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/Text.h"

#include <cstdint>

struct LifeBankRecord {
    int32_t count = 0;
    ::Text source;  // who or what gave them

    static constexpr auto Members() {
        return nrbf::ClassLayout("LifeBankRecord", nrbf::Field("count", &LifeBankRecord::count),
                                 nrbf::Field("source", &LifeBankRecord::source));
    }
    bool operator==(const LifeBankRecord&) const = default;
};
