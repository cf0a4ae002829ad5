#pragma once

#include <string>
#include <string_view>

namespace kerovane::test {

// Whether a command-line program is on the PATH (poppler-utils, qpdf).
bool toolAvailable(std::string_view program);

struct ToolResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

// Writes the PDF to a temporary file and runs `command` with the file's path
// in place of every "{}".
ToolResult runOnPdf(std::string_view command, std::string_view pdfBytes);

}  // namespace kerovane::test
