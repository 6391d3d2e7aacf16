#pragma once

#include <string>
#include <string_view>
#include <vector>

// One transporter's load: a slot per colour of its target, each filled or not.
//
// A slot is known by its key "slot_colour" (both plain decimal: "0_2" is slot 0 needing yellow,
// "2_104" is slot 2 needing special green). The entries keep slot order because they are only ever
// added by SetCurrentTpID, in order, and only removed all at once.
class TpData {
public:
    struct Entry {
        std::string key; // "slot_colour"
        int slot = 0;
        int colour = 0;
        bool filled = false;
    };

    // Set while the transporter's departure is being played; it takes no further departure until
    // the model resets it.
    bool isTransmission = false;

    // Forget the old slots and make one unfilled slot per colour of target, in order.
    void SetCurrentTpID(const std::vector<int>& target);

    // The colour of every slot, in slot order.
    std::vector<int> GetTpIDList() const;
    // The first unfilled slot that needs `id`, or -1.
    int GetNullIndex(int id) const;
    // The colour of the first unfilled slot, or -1 when every slot is filled or there are none.
    int GetNullId() const;
    // Fills the slot whose key is "slot_id"; no such key leaves everything as it was.
    void SetTpID(int id, int slot);

    // True when no slot is unfilled, so a transporter without slots counts as full.
    bool IsFull() const;
    bool IsEmpty() const;

    // Takes over other's slots with their filled marks; isTransmission stays as it was.
    void SetData(const TpData& other);
    void Clear();

    const std::vector<Entry>& Entries() const { return m_entries; }

    static std::string MakeKey(int slot, int colour);
    // Splits "slot_colour"; false for anything else ("3", "a_1", "1_", "1_2_3").
    static bool ParseKey(std::string_view key, int& slot, int& colour);

private:
    // The slot order of the keys, with the key's two numbers kept beside it so that no lookup has to
    // split a string again.
    std::vector<Entry> m_entries;
};
