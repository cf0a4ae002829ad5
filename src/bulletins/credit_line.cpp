/*
 * Builds the French credit text, asking for the year on each call.
 */
#include "bulletins/credit_line.h"

#include "common/clock.h"

namespace kerovane::bulletins {

std::string creditLine()
{
    return "Bulletin établi avec Kerovane — © " + std::to_string(currentYear());
}

}  // namespace kerovane::bulletins
