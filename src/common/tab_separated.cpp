#include "common/tab_separated.h"

namespace kerovane {

std::vector<std::vector<std::string>> parseTabSeparated(std::string_view text)
{
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> line;
    std::string cell;
    size_t i = 0;
    const auto endLine = [&] {
        line.push_back(std::move(cell));
        cell.clear();
        lines.push_back(std::move(line));
        line.clear();
    };
    while (i < text.size()) {
        if (cell.empty() && text[i] == '"') {
            // A quoted cell; what follows its closing quote up to the next
            // separator is kept as written.
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text[i++];
            }
            continue;
        }
        const char c = text[i];
        if (c == '\t') {
            line.push_back(std::move(cell));
            cell.clear();
            ++i;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            endLine();
            i += 2;
        } else if (c == '\n') {
            endLine();
            ++i;
        } else {
            cell += c;
            ++i;
        }
    }
    // The last line, unless the text ended with its line break.
    if (!cell.empty() || !line.empty())
        endLine();
    return lines;
}

}  // namespace kerovane
