// Template and settings texts the JSON reader refuses in any way come back as one
// ContentError naming the file, whatever the reader's own kind of failure.
#include "platform/content/ContentError.h"
#include "platform/content/FieldsDocument.h"
#include "platform/content/Template.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonText, EveryRefusalIsAContentErrorNamingTheFile) {
    const std::string refused[] = {
        R"({"name": "A", "position": [1e999, 0, 0]})",  // a number too large for a double
        R"({"name": "A", "scale": [-1e400, 1, 1]})",
        R"({"name": "A",)",                              // cut short
        "{\"name\": \"\xff\xfe\"}",                      // bytes that are not UTF-8
        "",
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        try {
            eng::Template::Parse("Prefab/Bad", "content/Prefab/Bad.json", text);
            ADD_FAILURE() << "the template was accepted";
        } catch (const eng::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("content/Prefab/Bad.json: not valid JSON"), std::string::npos) << e.what();
        }
        try {
            eng::FieldsDocument::Parse(text, "content/Settings.json");
            ADD_FAILURE() << "the settings text was accepted";
        } catch (const eng::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("content/Settings.json: not valid JSON"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
