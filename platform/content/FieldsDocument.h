#pragma once
// A JSON text (a settings asset, say) read through Fields, so game code never parses JSON itself.
#include "platform/content/Fields.h"

#include <memory>
#include <optional>
#include <string>

namespace eng {

class FieldsDocument {
public:
    // Throws ContentError, naming `where`, when the text is not a JSON object.
    static FieldsDocument Parse(const std::string& text, const std::string& where);
    const Fields& Root() const { return *fields; }

private:
    FieldsDocument() = default;
    std::shared_ptr<const nlohmann::json> json;
    std::shared_ptr<const Fields> fields;
};

}  // namespace eng
