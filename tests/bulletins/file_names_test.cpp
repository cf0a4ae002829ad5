/*
 * Checks how bulletin file names and a student's display name are built, comparing each result
 * with an exact expected string. Names for student PDFs, class archives and bank entries are
 * tested whole, while safeFileName, which cleans one piece of text, is tested alone and shows the
 * same separators and fallback word. Where a test is a table, a loop walks it and SCOPED_TRACE
 * identifies the failing case. The student helper builds the JSON rows, so a missing, null or
 * empty name can each be passed.
 */
#include <gtest/gtest.h>

#include "bulletins/file_names.h"

using kerovane::Json;
using namespace kerovane::bulletins;

namespace {

// A discarded argument leaves its key out of the row, while nullptr stores the key with a null
// value.
Json student(Json lastName, Json firstName)
{
    Json row = {{"id", 1}};
    if (!lastName.is_discarded())
        row["last_name"] = std::move(lastName);
    if (!firstName.is_discarded())
        row["first_name"] = std::move(firstName);
    return row;
}

// Discarded is a different state from null, which lets student tell "no key" from "key holding
// null".
const Json kAbsent = Json::value_t::discarded;

TEST(FileNames, StudentPdfNames)
{
    // The fallback word replaces the joined name, not each half: two missing names give a second
    // "bulletin", but "Aina" alone stands by itself. Paper is upper-cased, so a5 gives A5, and
    // "letter" or an empty paper gives A4.
    const struct {
        Json student;
        Json period;
        Json paper;
        const char* expected;
    } cases[] = {
        {student("NOM", "Prenom"), "Trimestre 1", "A4", "bulletin_NOM_Prenom_Trimestre_1_A4.pdf"},
        {student("", ""), "Trimestre 1", "A4", "bulletin_bulletin_Trimestre_1_A4.pdf"},
        {student(kAbsent, kAbsent), "Trimestre 1", "A4", "bulletin_bulletin_Trimestre_1_A4.pdf"},
        {student(kAbsent, "Aina"), "Annuel", "a5", "bulletin_Aina_Annuel_A5.pdf"},
        {student(nullptr, " Aina "), "Trimestre 2", "", "bulletin_Aina_Trimestre_2_A4.pdf"},
        {student("RAKOTO", "Jean  Marc"), "Trimestre 3", "A3", "bulletin_RAKOTO_Jean_Marc_Trimestre_3_A3.pdf"},
        {student("N'DIAYE", "Élodie"), "Trimestre 1", "letter", "bulletin_N'DIAYE_Élodie_Trimestre_1_A4.pdf"},
        {student("A/B", "c:d"), "", "A4", "bulletin_A-B_c-d_bulletin_A4.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(studentPdfFileName(c.student, c.period, c.paper), c.expected);
    }
}

TEST(FileNames, ClassZipPdfAndBankNames)
{
    EXPECT_EQ(classZipFileName("3ème A/B", "Annuel", "A3"), "bulletins_3ème_A-B_Annuel_A3.zip");
    EXPECT_EQ(classZipFileName("6e: Rouge", "Trimestre 1", "A4"), "bulletins_6e-_Rouge_Trimestre_1_A4.zip");
    EXPECT_EQ(classZipFileName(nullptr, "Trimestre 2", "A5"), "bulletins_bulletin_Trimestre_2_A5.zip");
    EXPECT_EQ(classPdfFileName("3ème A/B", "Annuel", "a3"), "bulletins_3ème_A-B_Annuel_A3.pdf");
    EXPECT_EQ(classPdfFileName("6e: Rouge", "Trimestre 1", "B5"), "bulletins_6e-_Rouge_Trimestre_1_A4.pdf");
    EXPECT_EQ(classPdfFileName(nullptr, "", "A5"), "bulletins_bulletin_bulletin_A5.pdf");
    EXPECT_EQ(bankEntryFileName("RABE Soa"), "bulletin_RABE_Soa.pdf");
    EXPECT_EQ(bankEntryFileName(""), "bulletin_bulletin.pdf");
}

TEST(FileNames, SafeFileNameReplacesRunsAndKeepsTheRest)
{
    // A whole run becomes one sign: forbidden characters give "-", white space gives "_". In "a /
    // b" three separate runs meet, hence "a_-_b".
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "bulletin"},       {"a\\/:*?\"<>|b", "a-b"},  {"a / b", "a_-_b"},
        {"a \t\r\n b", "a_b"},  {"a\u00A0\u202Fb", "a_b"},  // no-break spaces
        {"  x  ", "_x_"},  // not trimmed
        {"Éè.ô’'ñ", "Éè.ô’'ñ"},  // accents, dots, apostrophes
        {"中文 名", "中文_名"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(safeFileName(std::string_view(c.text)), c.expected);
    }
}

TEST(FileNames, ControlCharactersAreDroppedAndWhiteSpaceStillJoins)
{
    const struct {
        // Must be a std::string: the first text holds a NUL, and the explicit length 3 keeps the x
        // behind it.
        std::string text;
        const char* expected;
    } cases[] = {
        {std::string("a\0x", 3), "ax"},
        {"\x1b[31mRouge\x1b[0m", "[31mRouge[0m"},
        {"DEL\x7f", "DEL"},
        {"C1\xC2\x80\xC2\x85\xC2\x9F", "C1"},
        {"\xC2\xA0\xC2\xA9", "_\xC2\xA9"},  // no-break space, then ©: not controls
        {"a\tb\r\nc\vd\fe", "a_b_c_d_e"},  // control white space joins, as before
        {"\x01\x02", "bulletin"},  // nothing left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(safeFileName(c.text), c.expected);
    }
}

TEST(FileNames, LongNamesAreCutAt200BytesOnACharacterBoundaryBeforeTheExtension)
{
    std::string accented;
    for (int i = 0; i < 35'000; ++i)
        accented += "é";
    // The prefix takes 9 bytes and each é takes 2 in UTF-8, so 95 of them end at byte 199. One
    // more would end at 201, and half a character may not be kept.
    std::string accentedStem = "bulletin_";
    for (int i = 0; i < 95; ++i)
        accentedStem += "é";
    const struct {
        std::string got;
        std::string expected;
    } cases[] = {
        {studentPdfFileName(student(std::string(70'000, 'N'), "Soa"), "Trimestre 1", "A4"),
         "bulletin_" + std::string(191, 'N') + ".pdf"},
        {studentPdfFileName(student(accented, ""), "Trimestre 1", "A4"), accentedStem + ".pdf"},
        {classZipFileName(std::string(300, 'C'), "Annuel", "A3"), "bulletins_" + std::string(190, 'C') + ".zip"},
        {bankEntryFileName(accented), accentedStem + ".pdf"},
        // Exactly 200 bytes before the extension: kept whole.
        {bankEntryFileName(std::string(191, 'b')), "bulletin_" + std::string(191, 'b') + ".pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(FileNames, DisplayNameTrimsAndJoins)
{
    EXPECT_EQ(studentDisplayName(student("RAKOTO", "Jean")), "RAKOTO Jean");
    EXPECT_EQ(studentDisplayName(student("", "Jean")), "Jean");
    EXPECT_EQ(studentDisplayName(student("RAKOTO", nullptr)), "RAKOTO");
    // Joining gives " A " + " " + " B ". Only the outer ends are trimmed, so three spaces stay
    // inside.
    EXPECT_EQ(studentDisplayName(student(" A ", " B ")), "A   B");
    EXPECT_EQ(studentDisplayName(nullptr), "");
}

}  // namespace
