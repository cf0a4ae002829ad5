/*
 * Confirms that a backup file on the disk holds what was written to it. SealingBuffer hands bytes
 * to another stream buffer and adds those it accepted to a WrittenBytes, a length with a running
 * checksum. checkBackupFile reads the file in chunks into a second WrittenBytes, compares the two,
 * then parses the same file and compares row counts with the document. The first difference
 * throws, so a normal return means that both comparisons held.
 */
#include "store/backup_check.h"

#include <array>
#include <fstream>
#include <string>

#include "common/error.h"
#include "common/json_reader.h"

namespace kerovane::store {

namespace {

constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

[[noreturn]] void notWhole(const std::string& difference)
{
    throw Error("La sauvegarde écrite ne se relit pas intacte : " + difference + ".");
}

// A missing table and one that is not an array both count as 0 rows, so they match an empty table
// of the document.
std::size_t rowsOf(const Json& tables, const std::string& table)
{
    if (!tables.is_object())
        return 0;
    const auto found = tables.find(table);
    return found != tables.end() && found->is_array() ? found->size() : 0;
}

std::string byteCount(std::uintmax_t bytes)
{
    return std::to_string(bytes) + (bytes < 2 ? " octet" : " octets");
}

std::string rowCount(std::size_t rows)
{
    return std::to_string(rows) + (rows < 2 ? " ligne" : " lignes");
}

}  // namespace

void WrittenBytes::add(const char* bytes, std::size_t count)
{
    size += count;
    for (std::size_t i = 0; i < count; ++i) {
        // The cast keeps the byte within 0 to 255; where char is signed, 0xE9 would otherwise
        // widen to a negative number and flip the upper bits too.
        checksum ^= static_cast<unsigned char>(bytes[i]);
        checksum *= kFnvPrime;
    }
}

WrittenBytes writtenBytesOf(std::string_view bytes)
{
    WrittenBytes written;
    written.add(bytes.data(), bytes.size());
    return written;
}

SealingBuffer::int_type SealingBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    if (traits_type::eq_int_type(m_target.sputc(byte), traits_type::eof()))
        return traits_type::eof();
    m_written.add(&byte, 1);
    return c;
}

std::streamsize SealingBuffer::xsputn(const char* bytes, std::streamsize count)
{
    // The target may take fewer bytes than offered; counting just those keeps the seal equal to
    // what it accepted.
    const std::streamsize passed = m_target.sputn(bytes, count);
    if (passed > 0)
        m_written.add(bytes, static_cast<std::size_t>(passed));
    return passed;
}

void checkBackupFile(const std::filesystem::path& file, const Json& document, const WrittenBytes& written)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        notWhole("le fichier " + file.string() + " ne peut pas être lu");
    WrittenBytes read;
    std::array<char, 1 << 16> chunk{};
    while (in) {
        // A short read sets the fail bit and ends the loop, while gcount still gives the bytes
        // obtained: 150000 bytes arrive as 65536, 65536 and 18928.
        in.read(chunk.data(), chunk.size());
        read.add(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad())
        notWhole("le fichier " + file.string() + " ne peut pas être lu");
    if (read.size != written.size)
        notWhole("le fichier fait " + byteCount(read.size) + " au lieu de " + byteCount(written.size));
    if (read.checksum != written.checksum)
        notWhole("son contenu diffère de ce qui a été écrit");

    // Reading to the end left the stream failed, and seekg does not move a failed stream, so its
    // state is cleared first.
    in.clear();
    in.seekg(0);
    const JsonReadResult parsed = readJson(in);
    if (parsed.status != JsonReadStatus::Ok)
        notWhole("le fichier n’est plus un document JSON valide");
    const Json* writtenTables = document.is_object() && document.contains("tables") ? &document["tables"] : nullptr;
    const Json* readTables =
        parsed.value.is_object() && parsed.value.contains("tables") ? &parsed.value["tables"] : nullptr;
    if (!writtenTables || !readTables)
        notWhole("le document relu n’a pas de tables");
    for (const auto& [table, rows] : writtenTables->items()) {
        const std::size_t expected = rows.is_array() ? rows.size() : 0;
        const std::size_t found = rowsOf(*readTables, table);
        if (found != expected)
            notWhole("la table " + table + " compte " + rowCount(found) + " au lieu de " + rowCount(expected));
    }
}

}  // namespace kerovane::store
