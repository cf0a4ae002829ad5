/*
 * Writes a JSON value to a stream piece by piece, two spaces per level. Containers with content
 * recurse one level deeper for each child, while scalars and empty containers go through the
 * library's own dump, one leaf at a time.
 */
#include "common/json_stream.h"

#include <string>

namespace kerovane {

namespace {

constexpr int kIndent = 2;

void writeLeaf(std::ostream& out, const Json& value)
{
    out << value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void newLine(std::ostream& out, int depth)
{
    out << '\n' << std::string(static_cast<size_t>(depth * kIndent), ' ');
}

void write(std::ostream& out, const Json& value, int depth)
{
    // An empty object falls through to the leaf, which writes {} without a line break.
    if (value.is_object() && !value.empty()) {
        out << '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out << ',';
            first = false;
            newLine(out, depth + 1);
            // Wrapping the key in a Json string gives it the same quotes, escapes and U+FFFD
            // replacement as a value.
            writeLeaf(out, Json(it.key()));
            out << ": ";
            write(out, it.value(), depth + 1);
        }
        newLine(out, depth);
        out << '}';
    } else if (value.is_array() && !value.empty()) {
        out << '[';
        bool first = true;
        for (const Json& element : value) {
            if (!first)
                out << ',';
            first = false;
            newLine(out, depth + 1);
            write(out, element, depth + 1);
        }
        newLine(out, depth);
        out << ']';
    } else {
        writeLeaf(out, value);
    }
}

}  // namespace

void writeIndentedJson(std::ostream& out, const Json& value)
{
    write(out, value, 0);
}

}  // namespace kerovane
