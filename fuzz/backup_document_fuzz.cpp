// A backup file: parsed as `kerovane-cli backup import` and the backup page
// parse it, then restored on a scratch database, which is then exported and
// written in the file form. A refused document must leave the store as it
// was, so the next input starts from whatever the last accepted one left.
//
// A finding is a crash, a sanitizer report, or an exception that is not one
// of the program's French messages (kerovane::Error).
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string_view>

#include "common/error.h"
#include "common/json_reader.h"
#include "common/json_stream.h"
#include "store/backup.h"
#include "support/scratch_database.h"

using namespace kerovane;

namespace {

// Counts what is written and keeps nothing.
class CountingBuffer : public std::streambuf {
public:
    std::size_t count = 0;

protected:
    int_type overflow(int_type c) override
    {
        ++count;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        count += static_cast<std::size_t>(n);
        return n;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const JsonReadResult read = readJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (read.status != JsonReadStatus::Ok)
        return 0;

    db::Database& db = fuzz::scratchDatabase().session().openDatabase();
    try {
        store::importBackup(db, read.value);
    } catch (const Error&) {
        return 0;
    }
    CountingBuffer sink;
    std::ostream out(&sink);
    writeIndentedJson(out, store::exportBackup(db));
    return 0;
}
