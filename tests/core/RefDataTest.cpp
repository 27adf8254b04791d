/*
 * Follows reference tables from tab-separated text to typed records. LoadTableByText splits the
 * text into rows keyed by their first cell, LoadByTable turns such rows into records, and
 * RefDataMgr does the whole way from the content root. Bad input does not throw in these cases: it
 * gives defaults, skipped rows or an empty map, so many checks read the captured log.
 */
#include "core/refdata/RefDataMgr.h"

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

namespace {
// Counts matching log lines, not matches within a line, so a test can demand that a message
// appears exactly once or not at all.
std::size_t Count(const eng::LogCapture& log, std::string_view fragment) {
    std::size_t n = 0;
    for (const auto& line : log.Lines())
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}
}  // namespace

TEST(RefData, CarriageReturnsAndShortRows) {
    eng::LogCapture log;
    const std::string text =
        "comment line\r\n"
        "ItemId\tUnLockType\tDesc\r\n"
        "1\tGold\tfirst\r\n"
        "\r\n"
        "2\tgold\r\n"
        "lonely\r\n"
        "3\tTask\tthird\tignored extra\r\n";
    // 2 and 3 are the line numbers, counted from 1, of the column names and the first data row. Of
    // the five lines from there on, the blank one and "lonely" give no row.
    const ParsedTable table = D2TableMgr::LoadTableByText("shop", text, 2, 3);
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].first, "1");
    EXPECT_EQ(table.rows[0].second.at("Desc"), "first");          // carriage return trimmed away
    EXPECT_EQ(table.rows[1].second.at("Desc"), "");               // missing cell reads ""
    EXPECT_EQ(table.rows[2].second.count("ignored extra"), 0u);   // cells past the last column are dropped
    // A single-cell row in a three-column table is reported with its line number, and skipped.
    EXPECT_EQ(Count(log, "这是一个空行,表:shop , 行:6"), 1u);
}

TEST(RefData, SingleColumnTablesAcceptSingleCells) {
    // With one column a single cell is a complete row, so 7 and 8 are kept where "lonely" above
    // was skipped.
    const ParsedTable table = D2TableMgr::LoadTableByText("units", "x\nUnitsID\n7\n8\n", 2, 3);
    EXPECT_EQ(table.rows.size(), 2u);
}

TEST(RefData, HeaderMissing) {
    eng::LogCapture log;
    const ParsedTable table = D2TableMgr::LoadTableByText("t", "only a comment\n", 3, 4);
    EXPECT_TRUE(table.rows.empty());
    const ParsedTable noHeader = D2TableMgr::LoadTableByText("t", "c\nh\nrow\n", 5, 2);
    EXPECT_TRUE(noHeader.rows.empty());
    EXPECT_EQ(Count(log, "ParseTable fieldCnt null(fieldLine: 5), name: t"), 1u);
}

TEST(RefData, RecordsReadTypedCells) {
    eng::LogCapture log;
    const std::string text =
        "shop items\n"
        "ItemId\tUnLockType\tParam\tDesc\n"
        "1\tgold\t250\tHat\n"
        "2\tTask\tabc\tBoots\n"
        "3\tNone\n";
    std::map<int, std::shared_ptr<RefShop>> records;
    D2TableMgr::LoadByTable(records, D2TableMgr::LoadTableByText("shop", text, 2, 3));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1]->UnLockType, UnLockType::Gold);  // enumerator names ignore case
    EXPECT_EQ(records[1]->Param, 250);
    EXPECT_EQ(records[2]->Param, 0);  // an int that does not parse reads 0 without an error line
    EXPECT_EQ(records[3]->Desc, "");
    EXPECT_EQ(records[2]->line, 4);   // rows count from 3 in file order
    // Neither the unparsable "abc" nor the cells missing from row 3 count as a filling error.
    EXPECT_EQ(Count(log, "数据填写错误"), 0u);
    EXPECT_EQ(Count(log, "LoadTable:<shop> end !!! cnt:3"), 1u);
}

TEST(RefData, MissingColumnIsReportedWithTableLine) {
    eng::LogCapture log;
    std::map<int, std::shared_ptr<RefUnits>> records;
    D2TableMgr::LoadByTable(records, D2TableMgr::LoadTableByText("units", "c\nUnitsID\n5\n", 2, 3));
    ASSERT_EQ(records.count(5), 1u);
    EXPECT_EQ(records[5]->Part, "");
    EXPECT_EQ(Count(log, "表\"RefUnits\"：第3行第Part列数据填写错误: "), 1u);
}

TEST(RefData, StartUpTablesLoadFromContent) {
    eng::Engine engine;  // the content root is the engine's
    eng::LogCapture log;
    RefDataMgr::Instance().InitBasic();
    // Nothing is pending once InitBasic returns, so the cache maps can be read straight away.
    EXPECT_EQ(RefDataMgr::pendings, 0);
    EXPECT_LT(log.IndexOf("LoadTable:<shop> start ..."), log.IndexOf("LoadTable:<units> start ..."));
    EXPECT_FALSE(RefShop::cacheMap.empty());
    EXPECT_FALSE(RefUnits::cacheMap.empty());
    // An unknown key gives null and an error line with the key, so callers have to check the
    // result.
    EXPECT_EQ(RefShop::GetRef(-99), nullptr);
    EXPECT_NE(log.IndexOf("error RefShop key:-99"), eng::LogCapture::npos);
}

TEST(RefData, MissingTableLeavesTheMapEmpty) {
    eng::Engine engine;  // the content root is the engine's
    eng::LogCapture log;
    std::map<int, std::shared_ptr<RefSign>> records;
    // Has to follow the engine's construction, since the content root belongs to the engine.
    eng::Resources::SetRoot("/nonexistent-content");
    RefDataMgr::Instance().LoadGeneric(records);
    EXPECT_TRUE(records.empty());
    EXPECT_NE(log.IndexOf("Failed Load_RefData from refdata/sign"), eng::LogCapture::npos);
    // A failed load still logs its end line, with a count of 0.
    EXPECT_NE(log.IndexOf("LoadTable:<sign> end !!! cnt:0"), eng::LogCapture::npos);
}
