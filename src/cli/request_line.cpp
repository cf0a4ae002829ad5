/*
 * Turns one line of JSON into a request, or into the French sentence that says what is wrong with
 * it. The checks run from the whole line to its members, and the first that fails gives the
 * answer.
 */
#include "cli/request_line.h"

#include <utility>

#include "common/json_reader.h"

namespace kerovane::cli {

std::variant<actions::ActionRequest, std::string> readRequestLine(std::string_view line)
{
    JsonReadResult read = readJson(line);
    // Tested first, so that too deep a line gets its own message rather than the general one
    // below.
    if (read.status == JsonReadStatus::TooDeep)
        return std::string("Requête invalide : imbrication trop profonde.");
    Json& parsed = read.value;
    if (read.status != JsonReadStatus::Ok || !parsed.is_object())
        return std::string("Requête illisible : chaque ligne doit être un objet JSON, par exemple "
                           "{\"path\":\"/bootstrap\"}.");
    actions::ActionRequest request;
    const auto path = parsed.find("path");
    if (path == parsed.end() || !path->is_string())
        return std::string("Requête incomplète : le membre « path » (texte) est obligatoire.");
    request.path = std::move(path->get_ref<std::string&>());
    // A null method or body counts as absent and leaves the request's initial value in place.
    if (const auto method = parsed.find("method"); method != parsed.end() && !method->is_null()) {
        if (!method->is_string())
            return std::string("Requête invalide : le membre « method » doit être un texte.");
        request.method = std::move(method->get_ref<std::string&>());
    }
    if (const auto body = parsed.find("body"); body != parsed.end() && !body->is_null()) {
        if (!body->is_object())
            return std::string("Requête invalide : le membre « body » doit être un objet JSON.");
        // Moved, not copied: a body can hold a whole backup.
        request.body = std::move(*body);
    }
    return request;
}

}  // namespace kerovane::cli
