#include "common/classic_numbers.h"

#include <locale.h>

namespace kerovane {

namespace {

locale_t classicLocale()
{
    // Made once and never freed: the threads that use it may outlive any owner.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

}  // namespace

ClassicNumbers::ClassicNumbers()
{
    if (const locale_t classic = classicLocale())
        m_previous = uselocale(classic);
}

ClassicNumbers::~ClassicNumbers()
{
    if (m_previous)
        uselocale(static_cast<locale_t>(m_previous));
}

}  // namespace kerovane
