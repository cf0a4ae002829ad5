#include "common/collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace kerovane {

namespace {

// One collator per thread: a collator is cheap to use but not to open, and
// the database thread and the drawing threads sort at the same time.
const icu::Collator* frenchCollator()
{
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getFrench(), status));
        return U_FAILURE(status) ? nullptr : std::move(made);
    }();
    return collator.get();
}

int byteOrder(std::string_view a, std::string_view b)
{
    const int order = a.compare(b);
    return order < 0 ? -1 : order > 0;
}

}  // namespace

int compareFrench(std::string_view a, std::string_view b)
{
    const icu::Collator* collator = frenchCollator();
    if (!collator)
        return byteOrder(a, b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status))
        return byteOrder(a, b);
    // Equal for the collator (texts that differ only in ignorable marks)
    // still need one stable order.
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : byteOrder(a, b);
}

std::string frenchSortKey(std::string_view text)
{
    const icu::Collator* collator = frenchCollator();
    if (!collator)
        return std::string(text) + '\0';
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::vector<uint8_t> key(64 + static_cast<size_t>(unicode.length()) * 4);
    int32_t length = collator->getSortKey(unicode, key.data(), static_cast<int32_t>(key.size()));
    if (length > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<size_t>(length));
        length = collator->getSortKey(unicode, key.data(), length);
    }
    // The key ends with its one zero byte, so keys put one after the other
    // still compare field by field.
    return std::string(reinterpret_cast<const char*>(key.data()), static_cast<size_t>(length));
}

PersonOrder::PersonOrder(std::string_view lastName, std::string_view firstName, std::string_view matricule)
    : key(frenchSortKey(lastName) + frenchSortKey(firstName) + frenchSortKey(matricule))
{
}

}  // namespace kerovane
