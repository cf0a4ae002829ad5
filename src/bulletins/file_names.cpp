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

// The text without its control characters (C0, DEL, C1), but for the white
// space among them, which becomes "_" with the rest of the white space.
std::string withoutControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t control = controlCharacterLength(text, i);
        const bool whiteSpace = control == 1 && text[i] >= '\t' && text[i] <= '\r';
        if (control != 0 && !whiteSpace) {
            i += control;
            continue;
        }
        out += text[i++];
    }
    return out;
}

// Every desktop file system takes 255 bytes per name; this leaves room for
// an archive's " (2)" and the extension.
constexpr size_t kMaxStemBytes = 200;

// `stem` cut to kMaxStemBytes at a character boundary, then `extension`.
std::string fileName(std::string stem, std::string_view extension)
{
    if (stem.size() > kMaxStemBytes) {
        size_t cut = kMaxStemBytes;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut;
        stem.resize(cut);
    }
    stem += extension;
    return stem;
}

}  // namespace

std::string studentDisplayName(const Json& student)
{
    return trimWhiteSpace(textOrEmpty(member(student, "last_name")) + " " + textOrEmpty(member(student, "first_name")));
}

std::string safeFileName(std::string_view text)
{
    // A control character would end the name early (NUL) or make it one no
    // file system or archive tool takes.
    const std::string visible = withoutControls(text);
    text = visible;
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
    return fileName("bulletin_" + safeFileName(studentDisplayName(student)) + "_" + safeFileNameOf(period) + "_" +
                        store::normalizePaperSize(paperSize),
                    ".pdf");
}

namespace {

std::string classFileStem(const Json& className, const Json& period, const Json& paperSize)
{
    return "bulletins_" + safeFileNameOf(className) + "_" + safeFileNameOf(period) + "_" +
           store::normalizePaperSize(paperSize);
}

}  // namespace

std::string classZipFileName(const Json& className, const Json& period, const Json& paperSize)
{
    return fileName(classFileStem(className, period, paperSize), ".zip");
}

std::string classPdfFileName(const Json& className, const Json& period, const Json& paperSize)
{
    return fileName(classFileStem(className, period, paperSize), ".pdf");
}

std::string bankEntryFileName(const Json& studentName)
{
    return fileName("bulletin_" + safeFileNameOf(studentName), ".pdf");
}

}  // namespace kerovane::bulletins
