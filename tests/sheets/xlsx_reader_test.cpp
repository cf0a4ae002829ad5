/*
 * Builds workbooks in memory and checks what sheets::readSheet() makes of them. Each test passes
 * in bytes, from studentWorkbook() or from XML parts packed by zipBytes(), and compares the JSON
 * returned, or the message of the refusal, with values written out here. A row is expected as its
 * line number in the sheet plus an array of cells, where the index in the array is the column. The
 * tests share no state, so their order does not matter.
 */
#include "sheets/xlsx_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "sheets/sheet_reader.h"
#include "support/failure_message.h"
#include "support/xlsx_samples.h"

using kerovane::Json;
namespace sheets = kerovane::sheets;
using kerovane::test::messageOf;
using kerovane::test::WorkbookStrings;

namespace {

// Texts and numbers as the readers give them, whichever way the workbook
// stores its strings.
TEST(XlsxReader, ReadsTheFirstTabOfAClassList)
{
    const Json expected = Json::parse(R"x([
        {"line": 1, "cells": ["Liste des élèves 6e A"]},
        {"line": 3, "cells": ["N° matricule", "Nom", "Prénom(s)", "Sexe", "Date de naissance", "Lieu de naissance",
                              "Adresse"]},
        {"line": 4, "cells": [1024, "RAKOTO", "Jean Marie", "M", "2012-03-05", "Antsirabe", "Lot 12\nAmpefiloha"]},
        {"line": 5, "cells": ["A-2", "RABE", "Aina", "F", "31/12/2011", "Toamasina"]},
        {"line": 7, "cells": [1026, "RASOA", "Lova", "f", 40979]},
        {"line": 8, "cells": ["", "RAVO"]}
    ])x");
    for (const WorkbookStrings strings : {WorkbookStrings::Shared, WorkbookStrings::Inline}) {
        // Both passes make the same checks, so the trace is what tells which storage form failed.
        SCOPED_TRACE(strings == WorkbookStrings::Shared ? "shared strings" : "inline strings");
        const Json sheet = sheets::readSheet(kerovane::test::studentWorkbook(strings));
        EXPECT_EQ(sheet["format"], "xlsx");
        EXPECT_EQ(sheet["sheet"], "6e A");
        EXPECT_EQ(sheet["rows"], expected);
    }
}

// Parts as other programs write them: element prefixes, an absolute target,
// a sheet that is not sheet1.xml, rich text with a phonetic reading, escaped
// control characters, formula texts, booleans, errors, cells without a
// reference, a custom date format in French with a locale tag.
TEST(XlsxReader, ReadsWorkbooksWrittenByOtherPrograms)
{
    // The tab to read is the first one listed, "Élèves", although its sheetId is the higher and
    // its relationship is not the first. Its R9 has to be looked up in the relationships to find
    // the part.
    const std::string workbook = R"x(<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
            xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
  <x:sheets><x:sheet name="Élèves" sheetId="7" rel:id="R9"/><x:sheet name="B" sheetId="1" rel:id="R1"/></x:sheets>
</x:workbook>)x";
    // R9 leads to xl/worksheets/liste.xml by a target that starts at the root of the archive; the
    // other targets are relative to xl/, where workbook.xml lies.
    const std::string relationships = R"x(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
  <Relationship Id="R1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
  <Relationship Id="R9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/liste.xml"/>
  <Relationship Id="R3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="chaines.xml"/>
  <Relationship Id="R4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)x";
    // Cells refer to these entries by position, from 0. Entry 1 joins its two runs into "RAKOTO "
    // and leaves the phonetic text out. In entry 3, _x000D_ becomes a carriage return before the
    // line feed, and _x005F_ becomes an underscore, which leaves "_x0041_" as text: decoding a
    // second time would wrongly give "A".
    const std::string strings = R"x(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
  <si><t>Nom</t></si>
  <si><r><rPr><b/></rPr><t>RAKO</t></r><r><t xml:space="preserve">TO </t></r><rPh><t>ラコト</t></rPh></si>
  <si><t xml:space="preserve"> </t></si>
  <si><t>Rue 1_x000D_
Ville _x005F_x0041_</t></si>
</sst>)x";
    // A cell's s attribute is an index into cellXfs, not a format number: s="1" leads to format
    // 164, a date, and s="3" to the built-in date format 14. Format 165 has the letters d and y
    // only inside a quoted literal, so s="2" must stay a number.
    const std::string styles = R"x(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
  <numFmts count="2"><numFmt numFmtId="164" formatCode="[$-40C]d\ mmmm\ yyyy;@"/><numFmt numFmtId="165" formatCode="&quot;day&quot;0.00"/></numFmts>
  <cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="14"/></cellXfs>
</styleSheet>)x";
    const std::string sheet = R"x(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
  <sheetData>
    <row r="2"><c r="B2" t="s"><v>0</v></c><c t="str"><f>A1</f><v>Formule</v></c></row>
    <row><c r="A3" t="s"><v>1</v></c><c r="B3" s="1"><v>40979.75</v></c><c r="C3" s="2"><v>40979</v></c>
         <c r="D3" s="3"><v>1</v></c></row>
    <row r="5"><c r="A5" t="b"><v>1</v></c><c r="B5" t="e"><v>#N/A</v></c><c r="C5" t="s"><v>3</v></c>
         <c r="D5" t="s"><v>2</v></c><c r="E5"><v>1.5E3</v></c><c r="F5" t="d"><v>2011-02-01T00:00:00</v></c></row>
    <row r="6"><c r="A6" t="s"><v>2</v></c></row>
  </sheetData>
</worksheet>)x";
    // A decoy under the usual name sheet1.xml: a reader that opened the sheet by name, not through
    // R9, would return this text.
    const std::string other = R"x(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
  <sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>pas celle-ci</t></is></c></row></sheetData></worksheet>)x";
    const std::string bytes = kerovane::test::zipBytes({{"[Content_Types].xml", "<Types/>"},
                                                        {"xl/workbook.xml", workbook},
                                                        {"xl/_rels/workbook.xml.rels", relationships},
                                                        {"xl/chaines.xml", strings},
                                                        {"xl/styles.xml", styles},
                                                        {"xl/worksheets/sheet1.xml", other},
                                                        {"xl/worksheets/liste.xml", sheet}});
    const Json read = sheets::readSheet(bytes);
    EXPECT_EQ(read["sheet"], "Élèves");
    // B3 holds 40979.75: day 40979 is 2012-03-11 and the fraction, a time of day, is dropped. D3
    // has a date format too, but its value 1 is expected as a number. The lone space in D5 is kept
    // because its row has other content, while row 6, which holds nothing but that same space,
    // gives no entry.
    EXPECT_EQ(read["rows"], Json::parse(R"x([
        {"line": 2, "cells": ["", "Nom", "Formule"]},
        {"line": 3, "cells": ["RAKOTO ", "2012-03-11", 40979, 1]},
        {"line": 5, "cells": ["VRAI", "#N/A", "Rue 1\r\nVille _x0041_", " ", 1500, "2011-02-01"]}
    ])x"))
        << read.dump();
}

TEST(XlsxReader, RefusesWhatIsNoWorkbookInFrench)
{
    // One refused input: a label for the trace, the bytes given to the reader and the whole
    // message expected.
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const char* damaged = "Ce classeur .xlsx est illisible : le fichier est endommagé ou n’est pas un classeur.";
    // The cut archive passes its length, 8, because its bytes include zeros: without it the string
    // would end at the first zero, after five bytes. The last case lists a sheet but has neither
    // relationships nor a sheet1.xml, so it counts as damaged, unlike the workbook whose sheet
    // list is empty.
    const Case cases[] = {
        {"OpenDocument workbook",
         kerovane::test::zipBytes({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                   {"content.xml", "<office:document-content/>"}}),
         "Ce fichier est un classeur OpenDocument (.ods) : enregistrez-le au format .xlsx ou CSV, puis importez-le."},
        {"a ZIP of something else", kerovane::test::zipBytes({{"photo.jpg", "x"}}), damaged},
        {"a cut archive", std::string("PK\x03\x04\x14\x00\x00\x00", 8), damaged},
        {"broken XML", kerovane::test::zipBytes({{"xl/workbook.xml", "<workbook><sheets><sheet"}}), damaged},
        {"no sheet", kerovane::test::zipBytes({{"xl/workbook.xml", "<workbook><sheets/></workbook>"}}),
         "Ce classeur ne contient aucune feuille."},
        {"the sheet's part missing",
         kerovane::test::zipBytes({{"xl/workbook.xml", "<workbook><sheets><sheet name=\"A\"/></sheets></workbook>"}}),
         damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf([&] { sheets::readSheet(c.bytes); }), c.message);
    }
}

// A shared-string index past the list, a reference past the last column, a
// number that does not parse: read as something, never a crash.
TEST(XlsxReader, AbsorbsOutOfRangeReferences)
{
    // There is no list of shared strings at all, so index 99 gives an empty text. XFD is column
    // 16384: its value is left out, where keeping it would fill the row with thousands of empty
    // cells. B1 comes after it in the XML and still lands in the second column.
    const std::string sheet = R"x(<worksheet><sheetData>
        <row r="1"><c r="A1" t="s"><v>99</v></c><c r="XFD1"><v>1</v></c><c r="B1"><v>12abc</v></c></row>
    </sheetData></worksheet>)x";
    // With no relationships part, the reader is expected to fall back on xl/worksheets/sheet1.xml.
    const std::string bytes =
        kerovane::test::zipBytes({{"xl/workbook.xml", "<workbook><sheets><sheet name=\"A\"/></sheets></workbook>"},
                                  {"xl/worksheets/sheet1.xml", sheet}});
    EXPECT_EQ(sheets::readSheet(bytes)["rows"], Json::parse(R"x([{"line": 1, "cells": ["", "12abc"]}])x"));
}

}  // namespace
