/*
 * Runs bulletins from the database to the finished document. The fixture seeds the demonstration
 * class, adds grades and one term record, and has computeBulletins turn them into the set that the
 * drawing code takes. One test draws that set on a recording canvas and looks at the steps page by
 * page; the other builds the real PDF and inspects it with outside tools.
 */
#include <gtest/gtest.h>

#include "bulletins/bulletin_document.h"
#include "bulletins/compute.h"
#include "store/demo_data.h"
#include "support/pdf_tools.h"
#include "support/recording_canvas.h"
#include "support/store_fixture.h"

namespace {

using namespace kerovane::bulletins;
using namespace kerovane::pdf;
using kerovane::Json;
using kerovane::test::DrawStep;

class BulletinDocumentFromStore : public kerovane::test::StoreTest {
protected:
    // The demonstration class with every subject graded for every pupil and
    // one pupil's term record.
    Json computedSet()
    {
        kerovane::store::seedDemoData(db());
        const Json classRow = firstRow("SELECT * FROM classes");
        const Json classId = classRow["id"];
        const Json students = rows("SELECT * FROM students ORDER BY id");
        const Json subjects = rows("SELECT * FROM subjects WHERE class_id=?", Json::array({classId}));
        // Grades climb by 1.25 from 8 to 18 and then start again, a cycle of nine values. The
        // counter runs on from one pupil to the next, so pupils do not all get the same marks
        // unless the number of subjects is a multiple of nine.
        double grade = 8;
        for (const Json& student : students) {
            for (const Json& subject : subjects) {
                // OR REPLACE lets a grade the seed data may already hold under the same unique key
                // be overwritten instead of failing the insert.
                db().execute("INSERT OR REPLACE INTO grades (student_id, class_id, subject_id, period, grade, "
                             "observation) "
                             "VALUES (?, ?, ?, 'Trimestre 1', ?, 'Très bien')",
                             Json::array({student["id"], classId, subject["id"], grade}));
                grade = grade >= 18 ? 8 : grade + 1.25;
            }
        }
        // Just the first pupil gets a term record, so the others pass through the computation
        // without one.
        db().execute("INSERT INTO term_records (student_id, class_id, period, conduct, absences, delays, "
                     "general_appreciation) VALUES (?, ?, 'Trimestre 1', 'bonne', 3, 1, 'Élève appliquée.')",
                     Json::array({students[0]["id"], classId}));
        return computeBulletins(db(), classId, "Trimestre 1");
    }
};

TEST_F(BulletinDocumentFromStore, ComputedCardsDrawOnePageEachWithTheirValues)
{
    const Json set = computedSet();
    const Json& bulletins = set["bulletins"];
    // With a single card, neither the page order nor the class size would be put to the test.
    ASSERT_GE(bulletins.size(), 2u);
    kerovane::test::RecordingCanvas canvas(bulletinPaperSize(set["settings"]));
    drawBulletinDocument(canvas, bulletins, set["school"], set["settings"], set["classAverage"].get<double>(),
                         set["bestAverage"].get<double>());
    EXPECT_EQ(canvas.pageCount(), static_cast<int>(bulletins.size()));
    for (size_t i = 0; i < bulletins.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string lastName = bulletins[i]["student"]["last_name"];
        int found = 0;
        // Counts exact matches on page i, numbered from 0. Finding one there shows that pages
        // follow the order of the computed list and that the name is not drawn twice.
        for (const DrawStep& step : canvas.ofKind(DrawStep::Kind::Text))
            found += step.page == static_cast<int>(i) && step.text == lastName;
        EXPECT_EQ(found, 1);
    }
    // Rank over class size on every page, from the computed rank.
    const std::string rank = std::to_string(bulletins[0]["rank"].get<int>()) + " / " + std::to_string(bulletins.size());
    EXPECT_FALSE(canvas.texts(rank).empty());
}

TEST_F(BulletinDocumentFromStore, ComputedClassIsAValidPdfDocument)
{
    const Json set = computedSet();
    const std::string pdf = buildBulletinDocument(set["bulletins"], set["school"], set["settings"],
                                                  set["classAverage"].get<double>(), set["bestAverage"].get<double>())
                                .bytes();
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_TRUE(kerovane::test::qpdfCheckIsClean(pdf));
    const std::string info = kerovane::test::pdfInfo(pdf);
    // The newline closes the number: without it "Pages: 1" would also match a document of 10
    // pages.
    EXPECT_NE(info.find("Pages: " + std::to_string(set["bulletins"].size()) + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Title: Bulletins " + set["class"]["name"].get<std::string>() + " Trimestre 1\n"),
              std::string::npos)
        << info;
    // Finding accented words in the extracted text shows that the fonts' encoding can be mapped
    // back to characters, which a correct look on the page would not prove.
    const std::string text = kerovane::test::pdfText(pdf);
    EXPECT_NE(text.find("Élève appliquée."), std::string::npos);
    EXPECT_NE(text.find("Très bien"), std::string::npos);
}

}  // namespace
