#pragma once
// Base of the typed records read from the designer tables. A record reads the current row
// through the cell readers, which report a missing column with the table's own error line.
#include "core/refdata/D2TableMgr.h"
#include "core/refdata/RefEnums.h"

#include <string>
#include <string_view>

class RefBase {
public:
    static inline TableRow lineValue;
    int line = 0;

    virtual ~RefBase() = default;
    virtual std::string GetFirstKeyName() const { return "refbase"; }
    virtual void LoadByLine(const TableRow& row, int lineNumber) {
        lineValue = row;
        line = lineNumber;
    }
    // The class name used in error lines ("RefShop").
    virtual std::string ClassName() const { return "RefBase"; }

    int GetInt(std::string_view column) const;
    float GetFloat(std::string_view column) const;
    bool GetBool(std::string_view column) const;
    std::string GetString(std::string_view column) const;
    template <class E>
    E GetEnum(std::string_view column) const {
        const std::string* cell = Cell(column);
        if (!cell) {
            ReportCell(column, "");
            return E{};
        }
        if (cell->empty()) return E{};
        if (auto value = ParseEnum<E>(*cell)) return *value;
        ReportCell(column, *cell);  // a name that is no enumerator: the default, reported
        return E{};
    }

protected:
    const std::string* Cell(std::string_view column) const;
    void ReportCell(std::string_view column, std::string_view text) const;
};
