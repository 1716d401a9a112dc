/*
 * Logs only the context and size of bad text; callers must test is_discarded() before using the
 * result.
 */
#include "engine/core/JsonRecord.h"

namespace JsonRecord {

Json parse(const std::string& text, const std::string& context) {
    Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        Log::error("json: {} is not valid JSON ({} bytes)", context, text.size());
    }
    return j;
}

}  // namespace JsonRecord
