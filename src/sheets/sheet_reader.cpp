/*
 * Chooses the reader for a spreadsheet by its first bytes and loads files for it. readSheetFile
 * checks the file and its size before reading it whole, passes the bytes to readSheet, then adds
 * the file name to the result.
 */
#include "sheets/sheet_reader.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "common/error.h"
#include "sheets/csv_reader.h"
#include "sheets/xlsx_reader.h"

namespace kerovane::sheets {

namespace {

// Copies the UTF-8 bytes of the name, so messages and Json do not depend on the platform's path
// encoding.
std::string displayName(const std::filesystem::path& file)
{
    const std::u8string name = file.filename().u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace

Json readSheet(std::string_view bytes)
{
    if (bytes.starts_with("PK\x03\x04"))
        return readXlsx(bytes);
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        throw Error("Ce fichier est un classeur Excel 97-2003 (.xls) : enregistrez-le au format .xlsx ou CSV, puis "
                    "importez-le.");
    // CSV has no signature, so it comes last and takes everything else, even empty bytes.
    return readCsv(bytes);
}

Json readSheetFile(const std::filesystem::path& file)
{
    const std::string name = displayName(file);
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    // The error is tested before the size, which means nothing after a failure.
    if (error || !std::filesystem::is_regular_file(file, error))
        throw Error("Impossible de lire le fichier « " + name + " » : il n’existe pas ou n’est pas accessible.");
    if (size > kMaxSheetFileSize)
        throw Error("Le fichier « " + name + " » est trop volumineux pour une liste d’élèves (plus de 32 Mo).");
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    bytes.reserve(size);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that failed to open also leaves no bytes; tested first, it is not reported as empty.
    if (!in.good() && !in.eof())
        throw Error("Impossible de lire le fichier « " + name + " ».");
    if (bytes.empty())
        throw Error("Le fichier « " + name + " » est vide.");
    Json sheet = readSheet(bytes);
    sheet["file"] = name;
    return sheet;
}

}  // namespace kerovane::sheets
