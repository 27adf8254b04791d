/*
 * Converts cells of the current row to typed values. LoadByLine must have filled the static
 * lineValue first, as the readers look there and not in the record. A missing column is reported
 * and yields a zero, false or empty value, so loading goes on.
 */
#include "core/refdata/RefBase.h"

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <cctype>

// Null means no such column, while an empty cell gives a pointer to an empty string. The pointer
// refers into lineValue and lasts only until the row is replaced or cleared.
const std::string* RefBase::Cell(std::string_view column) const {
    auto it = lineValue.find(std::string(column));
    return it == lineValue.end() ? nullptr : &it->second;
}

void RefBase::ReportCell(std::string_view column, std::string_view text) const {
    eng::Log::Error("表\"" + ClassName() + "\"：第" + std::to_string(line) + "行第" + std::string(column) +
                    "列数据填写错误: " + std::string(text));
}

int RefBase::GetInt(std::string_view column) const {
    const std::string* cell = Cell(column);
    if (!cell) {
        ReportCell(column, "");
        return 0;
    }
    // An empty or unreadable number becomes 0 without a report, unlike a bad word in GetBool.
    return eng::ParseInt(*cell).value_or(0);
}

float RefBase::GetFloat(std::string_view column) const {
    const std::string* cell = Cell(column);
    if (!cell) {
        ReportCell(column, "");
        return 0;
    }
    return eng::ParseFloat(*cell).value_or(0.0f);
}

bool RefBase::GetBool(std::string_view column) const {
    const std::string* cell = Cell(column);
    if (!cell) {
        ReportCell(column, "");
        return false;
    }
    if (cell->empty()) return false;
    std::string lower = *cell;
    // Taking unsigned char matters: tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "true") return true;
    if (lower == "false") return false;
    ReportCell(column, *cell);
    return false;
}

std::string RefBase::GetString(std::string_view column) const {
    const std::string* cell = Cell(column);
    if (!cell) {
        ReportCell(column, "");
        return "";
    }
    return *cell;
}
