/*
 * Parses a JSON text once and keeps the tree and its reader together, so copies of a document
 * share both.
 */
#include "platform/content/FieldsDocument.h"

#include "platform/content/ContentError.h"

#include <nlohmann/json.hpp>

namespace eng {

FieldsDocument FieldsDocument::Parse(const std::string& text, const std::string& where) {
    FieldsDocument document;
    try {
        document.json = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large for a double
        throw ContentError(where + ": not valid JSON: " + e.what());
    }
    if (!document.json->is_object()) throw ContentError(where + ": expected a JSON object");
    // Fields holds a bare pointer into the JSON, so the shared tree must live as long.
    document.fields = std::make_shared<const Fields>(*document.json, where);
    return document;
}

}  // namespace eng
