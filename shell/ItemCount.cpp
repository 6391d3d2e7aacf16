/*
 * Turns reward lists into '#'-separated text and back: ParseList cuts the text into fields and
 * then reads them in pairs, and FormatList writes the pairs out.
 */
#include "shell/ItemCount.h"

#include "shell/NumberText.h"

std::vector<ItemCount> ItemCount::ParseList(std::string_view text) {
    std::vector<ItemCount> items;
    if (text.empty()) {
        return items;
    }
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t hash = text.find('#', start);
        if (hash == std::string_view::npos) {
            // What follows the last '#' counts as a field even when empty, so "1#50#" has three
            // fields and gives an empty list.
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, hash - start));
        start = hash + 1;
    }
    if (fields.size() % 2 != 0) {
        return items;
    }
    items.reserve(fields.size() / 2);
    for (size_t i = 0; i < fields.size(); i += 2) {
        items.emplace_back(ClassExt::ToInt(fields[i], 0), ClassExt::ToInt(fields[i + 1], 0));
    }
    return items;
}

std::string ItemCount::FormatList(const std::vector<ItemCount>& items) {
    std::string text;
    for (const ItemCount& item : items) {
        // The text is empty only before the first item, so no separator leads.
        if (!text.empty()) {
            text += '#';
        }
        text += std::to_string(item.id);
        text += '#';
        text += std::to_string(item.count);
    }
    return text;
}
