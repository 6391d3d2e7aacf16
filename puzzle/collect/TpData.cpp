/*
 * Keeps a transporter's slots as a vector in slot order and answers every question by scanning it
 * from the front. SetCurrentTpID builds the slots unfilled, GetNullIndex finds a place for a ring
 * and SetTpID then marks that place filled. When a target repeats a colour, the lowest free slot
 * is therefore used first.
 */
#include "puzzle/collect/TpData.h"

#include <charconv>

namespace {

bool ParseNumber(std::string_view text, int& value) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Parsing stops at the first character that is no digit, so the end check turns down "2_3"; a
    // number too large for int fails through ec.
    return ec == std::errc() && ptr == end;
}

} // namespace

void TpData::SetCurrentTpID(const std::vector<int>& target) {
    m_entries.clear();
    m_entries.reserve(target.size());
    for (size_t i = 0; i < target.size(); ++i) {
        const int slot = static_cast<int>(i);
        // Target {2, 2, 5} gives the keys "0_2", "1_2" and "2_5": the slot number keeps equal
        // colours apart.
        m_entries.push_back(Entry{MakeKey(slot, target[i]), slot, target[i], false});
    }
}

std::vector<int> TpData::GetTpIDList() const {
    std::vector<int> ids;
    ids.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        ids.push_back(entry.colour);
    }
    return ids;
}

int TpData::GetNullIndex(int id) const {
    for (const Entry& entry : m_entries) {
        if (!entry.filled && entry.colour == id) {
            return entry.slot;
        }
    }
    return -1;
}

int TpData::GetNullId() const {
    for (const Entry& entry : m_entries) {
        if (!entry.filled) {
            return entry.colour;
        }
    }
    return -1;
}

void TpData::SetTpID(int id, int slot) {
    for (Entry& entry : m_entries) {
        if (entry.slot == slot && entry.colour == id) {
            entry.filled = true;
            return;
        }
    }
}

bool TpData::IsFull() const {
    for (const Entry& entry : m_entries) {
        if (!entry.filled) {
            return false;
        }
    }
    return true;
}

bool TpData::IsEmpty() const {
    return m_entries.empty();
}

void TpData::SetData(const TpData& other) {
    if (&other == this) {
        return;
    }
    m_entries = other.m_entries;
}

void TpData::Clear() {
    m_entries.clear();
}

std::string TpData::MakeKey(int slot, int colour) {
    return std::to_string(slot) + "_" + std::to_string(colour);
}

bool TpData::ParseKey(std::string_view key, int& slot, int& colour) {
    const size_t underscore = key.find('_');
    if (underscore == std::string_view::npos) {
        return false;
    }
    // Parsed into locals, so slot and colour keep their old values when either half fails.
    int parsedSlot = 0;
    int parsedColour = 0;
    if (!ParseNumber(key.substr(0, underscore), parsedSlot) || !ParseNumber(key.substr(underscore + 1), parsedColour)) {
        return false;
    }
    slot = parsedSlot;
    colour = parsedColour;
    return true;
}
