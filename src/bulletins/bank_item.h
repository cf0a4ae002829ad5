#pragma once

#include <string>

#include "common/json.h"

namespace kerovane::bulletins {

// The BankItem of a computed Bulletin whose PDF is `dataUri`.
Json bankItemFromBulletin(const Json& bulletin, std::string dataUri);

}  // namespace kerovane::bulletins
