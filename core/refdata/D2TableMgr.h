#pragma once
// Tab-separated designer tables: line 1 free text, line 2 the column names, rows from line 3.
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/content/Resources.h"

#include <memory>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TableRow = std::map<std::string, std::string>;

// Rows by key (the row's first cell, untrimmed), in file order.
struct ParsedTable {
    std::string name;
    std::vector<std::pair<std::string, TableRow>> rows;
    const TableRow* Find(std::string_view key) const;
};

class D2TableMgr {
public:
    static ParsedTable LoadTable(const eng::TextAsset* asset, int fieldLine, int contentLine);
    static ParsedTable LoadTableByText(std::string_view tableName, std::string_view text, int fieldLine, int contentLine);

    // Turns every row into a record of R, keyed by the record's key column; logs the count.
    template <class R>
    static bool LoadByTable(std::map<int, std::shared_ptr<R>>& records, const ParsedTable& table) {
        int line = 3;
        for (const auto& [key, row] : table.rows) LoadGenericLineBySelf(records, row, line++);
        eng::Log::Info("LoadTable:<" + R::TableName() + "> end !!! cnt:" + std::to_string(records.size()));
        return true;
    }

    template <class R>
    static void LoadGenericLineBySelf(std::map<int, std::shared_ptr<R>>& records, const TableRow& row, int line) {
        auto record = std::make_shared<R>();
        auto cell = row.find(record->GetFirstKeyName());
        const int key = cell == row.end() ? 0 : eng::ParseInt(cell->second).value_or(0);
        record->LoadByLine(row, line);
        R::lineValue.clear();
        records[key] = std::move(record);  // a later row with the same key replaces the earlier one
    }
};
