/*
 * Examines PDF bytes by handing them to outside command-line programs. A call writes the bytes
 * into a fresh temporary folder, builds a shell line and gives it to a common runner, which looks
 * for the program first and then gathers its output through a pipe. The callers judge or parse
 * that text, except that rendering reads the image file the program leaves behind. The folder goes
 * when the call ends, so results are returned as copies.
 */
#include "support/pdf_tools.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace kerovane::test {

namespace {

// Built piece by piece: g++ 12 warns wrongly (-Wrestrict) about "'" + text.
std::string quoted(const std::filesystem::path& path)
{
    std::string out = "'";
    out += path.string();
    out += '\'';
    return out;
}

bool installed(std::string_view program)
{
    const std::string command = "command -v " + std::string(program) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Runs a shell command line, standard error joined to standard output.
ToolResult run(const std::string& line)
{
    // The line has to begin with the program's name: "qpdf --check x" gives "qpdf". A line without
    // a space is taken whole.
    const std::string program = line.substr(0, line.find(' '));
    ToolResult result;
    if (!installed(program)) {
        // Marks the test as failed but does not stop it; the caller goes on with the exit code
        // still at -1.
        ADD_FAILURE() << "`" << program << "` is not installed: the PDF checks need qpdf and poppler-utils "
                      << "(run scripts/install-deps.sh)";
        result.output = program + ": not installed";
        return result;
    }
    FILE* pipe = popen((line + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer{};
    size_t read = 0;
    // The pipe is read to its end before pclose, since closing it early could cut off a program
    // that is still writing.
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), read);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before a program opens it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

ToolResult runOnPdf(std::string_view command, std::string_view pdfBytes)
{
    TempDir dir;
    const auto path = dir / "document.pdf";
    writeFile(path, pdfBytes);
    const std::string file = quoted(path);
    std::string line(command);
    // The search goes on behind the inserted path, so a "{}" within the path itself is not
    // replaced again and the loop ends.
    for (size_t at = line.find("{}"); at != std::string::npos; at = line.find("{}", at + file.size()))
        line.replace(at, 2, file);
    return run(line);
}

::testing::AssertionResult qpdfCheckIsClean(std::string_view pdfBytes)
{
    // A pass needs three things together: exit code 0, no "WARNING" in the output, and qpdf's own
    // closing sentence. A change in that wording would therefore fail the check.
    const ToolResult check = runOnPdf("qpdf --check {}", pdfBytes);
    // qpdf exits with 3 when it only warns; any warning counts here.
    if (check.exitCode != 0 || check.output.find("WARNING") != std::string::npos ||
        check.output.find("No syntax or stream encoding errors found") == std::string::npos)
        return ::testing::AssertionFailure() << "qpdf --check exited with " << check.exitCode << ":\n" << check.output;
    return ::testing::AssertionSuccess();
}

std::string pdfText(std::string_view pdfBytes, int page)
{
    // Page 3 gives " -f 3 -l 3"; zero or less adds no range and so covers the whole document.
    const std::string pages = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    const ToolResult text = runOnPdf("pdftotext -enc UTF-8" + pages + " {} -", pdfBytes);
    EXPECT_EQ(text.exitCode, 0) << text.output;
    return text.output;
}

std::vector<ListedFont> pdfFonts(std::string_view pdfBytes)
{
    const ToolResult listed = runOnPdf("pdffonts {}", pdfBytes);
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    std::vector<ListedFont> fonts;
    std::istringstream lines(listed.output);
    std::string line;
    std::getline(lines, line);  // the titles
    std::getline(lines, line);  // the rule under them
    while (std::getline(lines, line)) {
        // name, type (one or two words: "Type 1", "TrueType"), encoding, emb…
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        // Shorter lines are passed over. Five words are what the longest case below needs: a
        // two-word type puts the encoding at index 3 and the embedded flag at index 4.
        if (words.size() < 5)
            continue;
        ListedFont font;
        font.name = words[0];
        // "CID TrueType" takes up words 1 and 2, so the encoding is word 3; with plain "TrueType"
        // it is word 2.
        const bool twoWordType = words[1] == "Type" || words[1] == "CID";
        font.type = twoWordType ? words[1] + " " + words[2] : words[1];
        const size_t next = twoWordType ? 3 : 2;
        font.encoding = words[next];
        font.embedded = words[next + 1] == "yes";
        fonts.push_back(font);
    }
    return fonts;
}

std::string pdfInfo(std::string_view pdfBytes)
{
    const ToolResult info = runOnPdf("pdfinfo {}", pdfBytes);
    EXPECT_EQ(info.exitCode, 0) << info.output;
    std::istringstream lines(info.output);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        // Without a colon, npos + 1 wraps to 0, which is harmless because such a line is kept
        // whole. For "Pages:" padded before a 3, substr(0, 7) keeps "Pages: " and the value
        // follows.
        const size_t value = line.find_first_not_of(' ', colon + 1);
        out += colon == std::string::npos || value == std::string::npos
                   ? line
                   : line.substr(0, colon + 2) + line.substr(value);
        out += '\n';
    }
    return out;
}

std::string renderPage(std::string_view pdfBytes, int page, int dpi)
{
    TempDir dir;
    writeFile(dir / "document.pdf", pdfBytes);
    // With -singlefile, pdftoppm adds only the extension to the given root and no page number, so
    // the result is page.png.
    const ToolResult rendered =
        run("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
            std::to_string(page) + " " + quoted(dir / "document.pdf") + " " + quoted(dir / "page"));
    EXPECT_EQ(rendered.exitCode, 0) << rendered.output;
    // When rendering left no file, the stream does not open and the result is an empty string.
    std::ifstream in(dir / "page.png", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace kerovane::test
