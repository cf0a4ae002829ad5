// One line of `kerovane-cli dispatch`: read as the command reads it, then,
// when it is a request, dispatched through the router and its answer written
// as the command writes it. Runs on a scratch database holding the
// demonstration school; each line's changes are rolled back so every input
// starts from the same store.
//
// A finding is a crash, a sanitizer report, or an exception that is not one
// of the program's French messages (kerovane::Error).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "actions/router.h"
#include "cli/request_line.h"
#include "common/error.h"
#include "database/database.h"
#include "store/demo_data.h"
#include "support/scratch_database.h"

using namespace kerovane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\n'));  // the command reads line by line

    auto read = cli::readRequestLine(line);
    const auto* request = std::get_if<actions::ActionRequest>(&read);
    if (request == nullptr)
        return 0;

    store::Session& session = fuzz::scratchDatabase().session();
    static const bool seeded = [&] {
        store::seedDemoData(session.openDatabase());
        return true;
    }();
    (void)seeded;
    db::Transaction undo(session.openDatabase());  // never committed
    Json answer;
    try {
        answer = Json{{"ok", true}, {"result", actions::dispatchAction(session, *request)}};
    } catch (const Error& error) {
        answer = Json{{"ok", false}, {"error", error.what()}};
    }
    const std::string written = answer.dump(-1, ' ', false, Json::error_handler_t::replace);
    (void)written;
    return 0;
}
