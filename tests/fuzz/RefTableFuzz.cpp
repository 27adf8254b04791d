// The designer-table reader on any text, as the start-up reads a table (column names on
// line 2, rows from line 3), with every record type reading the rows it gives.
#include "core/refdata/D2TableMgr.h"
#include "core/refdata/RefRecords.h"
#include "tests/fuzz/FuzzContent.h"

#include <cstdlib>
#include <set>

namespace {

template <class R>
void ReadRecords(const ParsedTable& table) {
    R::cacheMap.clear();
    D2TableMgr::LoadByTable(R::cacheMap, table);
    if (R::cacheMap.size() > table.rows.size()) std::abort();  // records come from rows only
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::UseGameContent();
    const eng::TextAsset asset{"fuzz", fuzzing::Text(data, size)};
    const ParsedTable table = D2TableMgr::LoadTable(&asset, 2, 3);
    std::set<std::string> keys;
    for (const auto& [key, row] : table.rows)
        if (!keys.insert(key).second) std::abort();  // a second row with one key is dropped
    ReadRecords<RefShop>(table);
    ReadRecords<RefSign>(table);
    ReadRecords<RefTask>(table);
    ReadRecords<RefUnits>(table);
    return 0;
}
