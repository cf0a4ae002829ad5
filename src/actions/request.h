#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json.h"

namespace kerovane::actions {

// The route path (compared as it stands: not decoded, trailing "/" kept) and
// the query text between the first "?" and a second one, if any.
struct SplitPath {
    std::string routePath;
    std::string queryText;
};
SplitPath splitPath(std::string_view path);

// Query parameters in their order of appearance, decoded as
// application/x-www-form-urlencoded ("+" is a space, percent escapes are
// UTF-8; malformed bytes become U+FFFD so the values are always valid text).
class QueryParameters {
public:
    explicit QueryParameters(std::string_view queryText = {});

    // The value of the first occurrence; none when the name does not occur.
    std::optional<std::string> value(std::string_view name) const;

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
};

// The record id that a route path carries as its third "/" piece
// ("/classes/12" and "/academic-years/3/close"), read as a decimal number with
// surrounding white space ignored: empty text gives 0, anything that is not a
// number gives null (which matches no row).
Json pathId(std::string_view routePath);

}  // namespace kerovane::actions
