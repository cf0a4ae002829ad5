/*
 * Checks reading separated text from raw bytes to numbered rows. Decoding and separator detection
 * are tested on their own, and also through whole files, where the result reports the encoding and
 * separator found. Rows are compared as flat strings built by a helper, so a failure shows the
 * line number and cells together. The last cases cover UTF-16 input and the French messages for
 * files that cannot be read.
 */
#include "sheets/csv_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "sheets/sheet_reader.h"
#include "sheets/text_encoding.h"
#include "support/failure_message.h"

using kerovane::Json;
namespace sheets = kerovane::sheets;
using kerovane::test::messageOf;

namespace {

std::string fixture(const char* name)
{
    // The folder joins the path as an adjacent string literal, so KEROVANE_TEST_DATA_DIR must be
    // defined as a quoted literal at build time.
    return std::string(KEROVANE_TEST_DATA_DIR "/sheets/") + name;
}

// Every row as "line: cell | cell".
std::vector<std::string> lines(const Json& sheet)
{
    std::vector<std::string> out;
    for (const Json& row : sheet["rows"]) {
        std::string text = std::to_string(row["line"].get<long long>()) + ":";
        // Each cell is closed by its own bar, so an empty cell at the end of a row would still
        // show: "A" followed by an empty cell gives "2: A |  |". Expected rows without such an
        // ending prove that the reader drops trailing empty cells. A cell that is not a string
        // makes get throw.
        for (const Json& cell : row["cells"]) {
            text += ' ';
            text += cell.get<std::string>();
            text += " |";
        }
        out.push_back(text);
    }
    return out;
}

// Expected result for one file under the sheets folder. The encoding and separator are the labels
// the reader reports, such as "tabulation", and not the separator character itself.
struct FixtureCase {
    const char* file;
    const char* encoding;
    const char* separator;
    std::vector<std::string> rows;
};

// What a French spreadsheet program saves, in each of the forms it may take.
TEST(CsvReader, ReadsTheFixtureFilesAsTheyWereSaved)
{
    const FixtureCase cases[] = {
        {"point_virgule_windows1252.csv",
         "Windows-1252",
         ";",
         {"1: Matricule | NOM | Prénoms | Sexe | Date de naissance | Lieu de naissance | Parent / Tuteur | Téléphone |",
          "2: 1001 | RAKOTOARISOA | Hérilala Fenitra | F | 05/03/2012 | Fianarantsoa | Mme Rasoa Françoise | 034 12 "
          "345 "
          "67 |",
          "3: 1002 | RANDRIAMANANA | Jérôme | M | 2012-11-30 | Antsirabe | M. Rabé | 032 98 765 43 |",
          "4: 1003 | ANDRIAMBOLOLONA | Noëlle Ève | f | 1/9/2011 | Île Sainte-Marie | Sœur Marthe |"}},
        {"virgule_bom_adresse_multiligne.csv",
         "UTF-8 avec BOM",
         ",",
         {"1: matricule | nom | prenom | genre | date_naissance | adresse |",
          "2: A-17 | RAZAFY | Tiana | garçon | 14/07/2011 | Lot II A 12\nAnalakely, Antananarivo |",
          // The quoted line break does not shift the next record's line.
          "3: A-18 | RABE, dit \"Ben\" | Mamy | fille | 2011-02-01 | Rue 5 |"}},
        {"entetes_variantes_tabulation.csv",
         "UTF-8",
         "tabulation",
         {"1: Liste des élèves de 6e B |",
          "3: N° | NOM ET PRÉNOMS | GENRE | Né(e) le | Né(e) à | TÉL. | Observations |",
          "4: 12 | RAVELO Hery Nirina | masculin | 12.01.2012 | Mahajanga | 033 11 222 33 | Bon élève |",
          "5: 13 | DE LA FONTAINE Jean | M | 2012-05-06 | Antsiranana |"}},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.file);
        const Json sheet = sheets::readSheetFile(fixture(c.file));
        EXPECT_EQ(sheet["format"], "csv");
        EXPECT_EQ(sheet["encoding"], c.encoding);
        EXPECT_EQ(sheet["separator"], c.separator);
        // Only the bare file name is reported, although the reader was given the full path.
        EXPECT_EQ(sheet["file"], c.file);
        EXPECT_EQ(lines(sheet), c.rows);
    }
}

TEST(CsvReader, NumbersRecordsAsASpreadsheetShowsThemWhateverEndsTheLines)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> rows;
    };
    // Numbers count records, including those left out of the result. A blank line or a row of
    // separators alone uses up its number, so after "Nom", "A" and a blank line, "B" is row 4. A
    // line break inside quotes adds nothing: the record holding "x\r\ny" is row 2 and the next is
    // row 3, although it starts on the fourth physical line.
    const Case cases[] = {
        {"CR LF with a blank line", "Nom\r\nA\r\n\r\nB\r\n", {"1: Nom |", "2: A |", "4: B |"}},
        {"LF, no final break", "Nom\nA\n\nB", {"1: Nom |", "2: A |", "4: B |"}},
        {"CR alone (old Mac)", "Nom\rA\r\rB\r", {"1: Nom |", "2: A |", "4: B |"}},
        {"quoted CR LF inside a field",
         "Nom;Adresse\r\nA;\"x\r\ny\"\r\nB;z\r\n",
         {"1: Nom | Adresse |", "2: A | x\r\ny |", "3: B | z |"}},
        {"separators only: an empty row", "Nom;X\r\n;;\r\nB;\r\n", {"1: Nom | X |", "3: B |"}},
        {"blanks around unquoted fields dropped, quoted kept",
         "Nom;X\n  A  ;\" b \"\n",
         {"1: Nom | X |", "2: A |  b  |"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines(sheets::readCsv(c.text)), c.rows);
    }
}

TEST(CsvReader, DetectsTheSeparatorFromTheBusiestOfTheFirstRecords)
{
    struct Case {
        const char* text;
        char separator;
    };
    // The record with the most separators decides. The title "Classe de 6e, année 2025" has one
    // comma but the header below it has three semicolons, so the semicolon wins. In "A;12,5" both
    // occur once, and a tie goes to the semicolon. Text with no separator at all gives a comma.
    const Case cases[] = {
        {"Nom;Prénom;Sexe\nA;B;C\n", ';'},
        {"Nom,Prénom,Sexe\nA,B,C\n", ','},
        {"Nom\tPrénom\tSexe\n", '\t'},
        // A title with a comma above a header separated by semicolons.
        {"Classe de 6e, année 2025\nNom;Prénom;Sexe;Date\n", ';'},
        // Decimal commas in the data do not outvote the header.
        {"Nom;Note\nA;12,5\n", ';'},
        // Separators inside quotes do not count.
        {"\"a;b;c;d\",x,y\n", ','},
        {"Nom\nRAKOTO\n", ','},
        // A tie: the French separator.
        {"a;b,c\n", ';'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sheets::detectSeparator(c.text), c.separator);
    }
}

TEST(CsvReader, DecodesEveryEncodingASpreadsheetProgramSaves)
{
    struct Case {
        const char* name;
        std::string bytes;
        sheets::TextEncoding encoding;
        std::string text;
    };
    // The UTF-16 samples pass their length because they contain zero bytes, at which a plain C
    // string would end. The "e" in the first is written \x65 since a bare "e" would join the \x00
    // escape before it. The bytes 3D D8 00 DE are the surrogate pair D83D DE00, which must become
    // the one character U+1F600; half a pair becomes U+FFFD. Bytes that are not valid UTF-8 are
    // read as Windows-1252, so C0 AF gives "À¯".
    const Case cases[] = {
        {"UTF-8", "Élève", sheets::TextEncoding::Utf8, "Élève"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF\xC3\x89l\xC3\xA8ve", sheets::TextEncoding::Utf8WithBom, "Élève"},
        {"Windows-1252", "\xC9l\xE8ve \x80 \x9C \x92", sheets::TextEncoding::Windows1252, "Élève € œ ’"},
        // A BOM in front of bytes that are not UTF-8: the bytes win.
        {"BOM then Windows-1252", "\xEF\xBB\xBF\xC9l\xE8ve", sheets::TextEncoding::Windows1252, "Élève"},
        {"UTF-16 little endian", std::string("\xFF\xFE\xC9\x00l\x00\xE8\x00v\x00\x65\x00\x3D\xD8\x00\xDE", 16),
         sheets::TextEncoding::Utf16, "Élève\xF0\x9F\x98\x80"},
        {"UTF-16 big endian", std::string("\xFE\xFF\x00\xC9\x00l", 6), sheets::TextEncoding::Utf16, "Él"},
        {"UTF-16 lone surrogate", std::string("\xFF\xFE\x3D\xD8", 4), sheets::TextEncoding::Utf16, "\xEF\xBF\xBD"},
        // Overlong and surrogate encodings are no UTF-8.
        {"overlong slash", "\xC0\xAF", sheets::TextEncoding::Windows1252, "\xC3\x80\xC2\xAF"},
        {"encoded surrogate", "\xED\xA0\x80", sheets::TextEncoding::Windows1252, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sheets::DecodedText decoded = sheets::decodeText(c.bytes);
        EXPECT_EQ(decoded.encoding, c.encoding);
        EXPECT_EQ(decoded.text, c.text);
    }
}

TEST(CsvReader, ATabSeparatedUnicodeTextFileReads)
{
    // What a spreadsheet program saves as "Texte Unicode": UTF-16 with tabs.
    std::string bytes = "\xFF\xFE";
    // Adding a zero byte after each character makes little-endian UTF-16. This works for the
    // accented letters too, because E9 and EF are also the Unicode numbers of "é" and "ï". The
    // loop visits each char of a std::string, which has no terminating zero to add.
    for (const char c : std::string("Nom\tPr\xE9nom\r\nRABE\tA\xEFna\r\n")) {
        bytes += c;
        bytes += '\0';
    }
    const Json sheet = sheets::readSheet(bytes);
    EXPECT_EQ(sheet["separator"], "tabulation");
    EXPECT_EQ(lines(sheet), (std::vector<std::string>{"1: Nom | Prénom |", "2: RABE | Aïna |"}));
}

TEST(CsvReader, RefusesAnOldBinaryWorkbookAndUnreadableFilesInFrench)
{
    // The eight signature bytes of an OLE compound file, followed by four bytes of filler: the
    // signature alone must be enough for the refusal.
    const std::string xls("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", 12);
    EXPECT_EQ(messageOf([&] { sheets::readSheet(xls); }),
              "Ce fichier est un classeur Excel 97-2003 (.xls) : enregistrez-le au format .xlsx ou CSV, puis "
              "importez-le.");
    // The message quotes the file name without its folder, so the expected text does not depend on
    // where the test data lies.
    EXPECT_EQ(messageOf([&] { sheets::readSheetFile(fixture("absent.csv")); }),
              "Impossible de lire le fichier « absent.csv » : il n’existe pas ou n’est pas accessible.");
}

}  // namespace
