#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

// The PDF checks run the readers a school meets: qpdf and poppler-utils,
// installed by scripts/install-deps.sh. A missing program fails the test
// that needs it, saying which program and where it comes from.
namespace kerovane::test {

struct ToolResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

// Writes the PDF to a temporary file and runs `command` with the file's path
// in place of every "{}".
ToolResult runOnPdf(std::string_view command, std::string_view pdfBytes);

// `qpdf --check` finds neither an error nor a warning.
::testing::AssertionResult qpdfCheckIsClean(std::string_view pdfBytes);

// pdftotext's UTF-8 text of the whole document, or of one page (from 1).
std::string pdfText(std::string_view pdfBytes, int page = 0);

// One line of pdffonts.
struct ListedFont {
    std::string name;
    std::string type;
    std::string encoding;
    bool embedded = false;
};
std::vector<ListedFont> pdfFonts(std::string_view pdfBytes);

// pdfinfo's "Key: value" lines, as "Key: value" with the padding removed.
std::string pdfInfo(std::string_view pdfBytes);

// One page (from 1) rendered by pdftoppm as PNG bytes at `dpi`.
std::string renderPage(std::string_view pdfBytes, int page, int dpi);

}  // namespace kerovane::test
