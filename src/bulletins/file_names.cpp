#include "bulletins/file_names.h"

#include "common/text.h"
#include "common/values.h"
#include "store/settings.h"

namespace kerovane::bulletins {

namespace {

bool isForbiddenInFileName(char c)
{
    switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
        return true;
    default:
        return false;
    }
}

}  // namespace

std::string studentDisplayName(const Json& student)
{
    return trimWhiteSpace(textOrEmpty(member(student, "last_name")) + " " + textOrEmpty(member(student, "first_name")));
}

std::string safeFileName(std::string_view text)
{
    if (text.empty())
        text = "bulletin";

    std::string dashed;
    dashed.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (!isForbiddenInFileName(text[i])) {
            dashed += text[i++];
            continue;
        }
        dashed += '-';
        while (i < text.size() && isForbiddenInFileName(text[i]))
            ++i;
    }

    // Continuation bytes of a multi-byte character never start white space,
    // so walking byte by byte keeps every other character whole.
    const std::string_view source = dashed;
    std::string out;
    out.reserve(source.size());
    for (size_t i = 0; i < source.size();) {
        const std::string_view rest = source.substr(i);
        const size_t run = rest.size() - trimWhiteSpaceStart(rest).size();
        if (run == 0) {
            out += source[i++];
            continue;
        }
        out += '_';
        i += run;
    }
    return out;
}

namespace {

// An empty value (absent, null, "", 0, false) counts as empty text.
std::string safeFileNameOf(const Json& text)
{
    return safeFileName(textOrEmpty(&text));
}

}  // namespace

std::string studentPdfFileName(const Json& student, const Json& period, const Json& paperSize)
{
    return "bulletin_" + safeFileName(studentDisplayName(student)) + "_" + safeFileNameOf(period) + "_" +
           store::normalizePaperSize(paperSize) + ".pdf";
}

std::string classZipFileName(const Json& className, const Json& period, const Json& paperSize)
{
    return "bulletins_" + safeFileNameOf(className) + "_" + safeFileNameOf(period) + "_" +
           store::normalizePaperSize(paperSize) + ".zip";
}

std::string classPdfFileName(const Json& className, const Json& period, const Json& paperSize)
{
    return "bulletins_" + safeFileNameOf(className) + "_" + safeFileNameOf(period) + "_" +
           store::normalizePaperSize(paperSize) + ".pdf";
}

std::string bankEntryFileName(const Json& studentName)
{
    return "bulletin_" + safeFileNameOf(studentName) + ".pdf";
}

}  // namespace kerovane::bulletins
