#pragma once
// Reads the rows of a table asset: a JSON object whose member "list" is an
// array of row objects. Whatever is wrong with the asset is logged and reads
// as fewer rows (or none); it never stops the game.
#include <string>
#include <vector>

#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "game/device/AssetManager.h"

struct TableText {
    template <class Row>
    static std::vector<Row> Load(const std::string& asset) {
        return Parse<Row>(AssetManager::inst().LoadText(asset, ""), asset);
    }

    // The rows of a table asset's text; `asset` names it in the log.
    template <class Row>
    static std::vector<Row> Parse(const std::string& text, const std::string& asset) {
        std::vector<Row> rows;
        if (text.empty()) {
            Log::error("table: '{}' is missing or empty; the table is empty", asset);
            return rows;
        }
        const JsonRecord::Json doc = JsonRecord::parse(text, "table '" + asset + "'");
        if (doc.is_discarded()) return rows;
        const auto list = doc.is_object() ? doc.find("list") : doc.end();
        if (!doc.is_object() || list == doc.end() || !list->is_array()) {
            Log::error("table: '{}' has no array member 'list'; the table is empty", asset);
            return rows;
        }
        for (size_t i = 0; i < list->size(); ++i) {
            const auto& row = (*list)[i];
            if (row.is_null()) continue;  // an empty row
            Row r{};
            if (!JsonRecord::fromJson(row, r, asset + ".list[" + std::to_string(i) + "]")) continue;
            rows.push_back(std::move(r));
        }
        return rows;
    }
};
