// The player's booster stock (the item map of the main game in the save store): every change goes
// through here so the count never drops below 0, the stock is saved at once and the player hears it.
#pragma once

#include "shell/ItemCount.h"

#include <map>
#include <memory>
#include <vector>

// Told about every change of one item's stock (an extension point: nothing registers one yet).
class IBlockProps {
public:
    virtual ~IBlockProps() = default;
    virtual void OnAdd(int count) = 0;
};

class PropsManager {
public:
    // The game id whose item map holds the boosters.
    static constexpr int MainGameId = 6;

    static inline std::map<int, std::shared_ptr<IBlockProps>> m_props;

    static void Init() {}
    // Adds n (negative spends) to each item, at least 0; saves and plays the item sound when the
    // list was not empty.
    static void Add(int itemId, int n);
    static void Add(const std::vector<ItemCount>& items);
    // The stock of one item, 0 when it has none.
    static int Count(int itemId);
};
