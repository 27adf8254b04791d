/*
 * Turns tab-separated text into rows of named cells. LoadTableByText splits the text into lines,
 * takes the column names from fieldLine and pairs them with the cells of each line from
 * contentLine on. Faulty rows are logged and left out while the rest of the table still loads;
 * content without column names ends the parse.
 */
#include "core/refdata/D2TableMgr.h"

#include "platform/base/Log.h"

namespace {

// The pieces are views into text, which must outlive them. "a\t\tb" gives three pieces, or two
// with dropEmpty.
std::vector<std::string_view> Split(std::string_view text, char separator, bool dropEmpty) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // The <= lets a trailing separator yield a last empty piece, so "a\t" has two cells and an
    // empty final column is kept.
    while (start <= text.size()) {
        const std::size_t end = text.find(separator, start);
        const std::string_view piece = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        if (!(dropEmpty && piece.empty())) pieces.push_back(piece);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return pieces;
}

// The blanks include \r, so files with Windows line ends give the same names and values.
std::string Trim(std::string_view s) {
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return "";
    const std::size_t last = s.find_last_not_of(blanks);
    return std::string(s.substr(first, last - first + 1));
}

std::string Format(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string out(pattern);
    std::size_t i = 0;
    for (const std::string& a : args) {
        std::string marker = "{";
        marker += std::to_string(i++);
        marker += '}';
        // Replaces the first occurrence of each marker; a marker absent from the pattern leaves
        // its argument unused.
        if (auto at = out.find(marker); at != std::string::npos) out.replace(at, marker.size(), a);
    }
    return out;
}

}  // namespace

const TableRow* ParsedTable::Find(std::string_view key) const {
    for (const auto& [k, row] : rows)
        if (k == key) return &row;
    return nullptr;
}

ParsedTable D2TableMgr::LoadTable(const eng::TextAsset* asset, int fieldLine, int contentLine) {
    if (!asset) return {};
    return LoadTableByText(asset->name, asset->text, fieldLine, contentLine);
}

ParsedTable D2TableMgr::LoadTableByText(std::string_view tableName, std::string_view text, int fieldLine, int contentLine) {
    ParsedTable table;
    table.name = std::string(tableName);
    std::vector<std::string> columns;
    // Empty lines are dropped before numbering, so they do not shift fieldLine or contentLine. A
    // line holding just blanks is skipped below but still takes a number.
    const auto lines = Split(text, '\n', true);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const int n = static_cast<int>(index) + 1;
        const std::string_view piece = lines[index];
        if (Trim(piece).empty()) continue;
        if (n == fieldLine) {
            for (std::string_view name : Split(piece, '\t', false)) columns.push_back(Trim(name));
            if (columns.empty()) {
                eng::Log::Error(Format("ParseTable fieldCnt <= 0, name:{0}", {table.name}));
                return table;
            }
        } else if (n >= contentLine) {
            // Reached when a content line comes before any column names, for example with
            // fieldLine after contentLine.
            if (columns.empty()) {
                eng::Log::Error(Format("ParseTable fieldCnt null(fieldLine: {0}), name: {1}",
                                       {std::to_string(fieldLine), table.name}));
                return table;
            }
            const auto cells = Split(piece, '\t', false);
            // A lone cell is a fault only when the table has more columns; a one-column table
            // passes.
            if (cells.size() <= 1 && cells.size() < columns.size()) {
                eng::Log::Error(Format("这是一个空行,表:{0} , 行:{1}", {table.name, std::to_string(n)}));
                continue;
            }
            TableRow row;
            // Short rows are filled with empty strings, so every named column exists in the row;
            // cells beyond the last column are ignored.
            for (std::size_t c = 0; c < columns.size(); ++c) row[columns[c]] = c < cells.size() ? Trim(cells[c]) : "";
            std::string key(cells[0]);
            if (table.Find(key)) {
                // Two rows with one key: the first one stays, the designer hears about it.
                eng::Log::Error(Format("ParseTable duplicate key {0}, name:{1}, line:{2}", {key, table.name, std::to_string(n)}));
                continue;
            }
            table.rows.emplace_back(std::move(key), std::move(row));
        }
    }
    return table;
}
