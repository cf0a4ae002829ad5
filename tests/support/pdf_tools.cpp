#include "support/pdf_tools.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/temp_dir.h"

namespace kerovane::test {

bool toolAvailable(std::string_view program)
{
    const std::string command = "command -v " + std::string(program) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

ToolResult runOnPdf(std::string_view command, std::string_view pdfBytes)
{
    TempDir dir;
    const auto path = dir / "document.pdf";
    std::ofstream(path, std::ios::binary).write(pdfBytes.data(), static_cast<std::streamsize>(pdfBytes.size()));
    std::string quoted = "'";
    quoted += path.string();
    quoted += '\'';
    std::string line(command);
    for (size_t at = line.find("{}"); at != std::string::npos; at = line.find("{}", at + quoted.size()))
        line.replace(at, 2, quoted);
    line += " 2>&1";
    ToolResult result;
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer{};
    size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), read);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace kerovane::test
