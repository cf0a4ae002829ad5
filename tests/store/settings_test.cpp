/*
 * Pins down how bulletin settings change between the form, the database row and the drawn card.
 * Saving applies one set of rules to typed values, normalizing a stored row applies a looser one,
 * and the display and drawing functions fill what is still empty. The fixture tests go through a
 * real row, while the others pass Json straight to the functions. The same input can rightly give
 * different results at each stage, so a rule changed in one place should be checked against the
 * others.
 */
#include <gtest/gtest.h>

#include "store/default_lists.h"
#include "store/settings.h"
#include "support/store_fixture.h"

using kerovane::Json;
using namespace kerovane::store;

namespace {

// Adds a save shortcut and a raw read of the settings row to the store fixture, so a test can
// compare what a save returns with what it wrote.
class SettingsTest : public kerovane::test::StoreTest {
protected:
    // Saves the form's object over the defaults with `changes` applied.
    Json save(const Json& changes)
    {
        // Starting from complete defaults means a case tests its own field alone, with no effect
        // from absent ones.
        Json body = defaultSettings();
        for (const auto& [key, value] : changes.items())
            body[key] = value;
        return saveSettings(db(), body);
    }
    // Reads the row without normalizing it, so the two lists appear as the JSON text held in their
    // columns.
    Json storedRow() { return firstRow("SELECT * FROM bulletin_settings WHERE id=1"); }
};

TEST_F(SettingsTest, FreshRowNormalisesToTheDefaults)
{
    const Json settings = normalizeSettings(storedRow());
    for (const auto& [key, value] : defaultSettings().items()) {
        if (key != "table_columns") {
            EXPECT_EQ(settings[key], value) << key;
        }
    }
    // A new file's columns are bound to what they show.
    EXPECT_EQ(settings["table_columns"], kerovane::store::newFileColumnsList());
    EXPECT_EQ(settings["title"], "BULLETIN SCOLAIRE");
    // The result keeps its fields in order, with the id first, and does not sort them by name.
    EXPECT_EQ(settings.begin().key(), "id");
    // Normalizing twice must change nothing. Comparing dumps also catches a change in key order or
    // number format.
    EXPECT_EQ(settings.dump(), normalizeSettings(settings).dump());
    const Json fromNull = normalizeSettings(nullptr);
    EXPECT_EQ(fromNull, defaultSettings());
}

TEST_F(SettingsTest, SavingAppliesEveryRule)
{
    // Numbers follow three paths. Text that is no number takes the default: "large" gives a
    // subject width of 32. Empty counts as zero and is then raised to the minimum, so "" and 5
    // both give 18. For table rows zero means the default of 10, while -3 is raised to 1, 2.9 is
    // cut to 2 and "12 lignes" is read up to its first non-digit part as 12.
    const struct {
        const char* name;
        Json changes;
        const char* field;
        Json stored;
    } cases[] = {
        {"grade max emptied", {{"grade_max", ""}}, "grade_max", 0},
        {"passing average emptied", {{"passing_average", ""}}, "passing_average", 0},
        {"grade max as decimal text", {{"grade_max", " 10.5 "}}, "grade_max", 10.5},
        {"grade max as a word", {{"grade_max", "vingt"}}, "grade_max", 20},
        {"subject width empty", {{"subject_width", ""}}, "subject_width", 18},
        {"subject width 5", {{"subject_width", 5}}, "subject_width", 18},
        {"subject width a word", {{"subject_width", "large"}}, "subject_width", 32},
        {"table rows empty", {{"table_rows", ""}}, "table_rows", 10},
        {"table rows 0", {{"table_rows", 0}}, "table_rows", 10},
        {"table rows a word", {{"table_rows", "dix"}}, "table_rows", 10},
        {"table rows -3", {{"table_rows", -3}}, "table_rows", 1},
        {"table rows 2.9", {{"table_rows", 2.9}}, "table_rows", 2},
        {"table rows 12 lignes", {{"table_rows", "12 lignes"}}, "table_rows", 12},
        {"summary row height empty", {{"summary_row_height", ""}}, "summary_row_height", 5},
        {"appreciation width 20", {{"appreciation_box_width", 20}}, "appreciation_box_width", 35},
        {"appreciation height 5", {{"appreciation_box_height", "5"}}, "appreciation_box_height", 12},
        {"label width 10", {{"summary_label_width", 10}}, "summary_label_width", 15},
        {"value width 1", {{"summary_value_width", 1}}, "summary_value_width", 10},
        {"paper a3", {{"paper_size", "a3"}}, "paper_size", "A3"},
        {"paper letter", {{"paper_size", "Letter"}}, "paper_size", "A4"},
        {"paper empty", {{"paper_size", ""}}, "paper_size", "A4"},
        {"colour emptied", {{"primary_color", ""}}, "primary_color", "#111111"},
        {"colour kept as sent", {{"secondary_color", "rouge"}}, "secondary_color", "rouge"},
        {"photo on", {{"show_student_photo", true}}, "show_student_photo", true},
        {"photo off", {{"show_student_photo", false}}, "show_student_photo", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json saved = save(c.changes);
        // Checks the object that the save returns, so a value must come back already corrected.
        EXPECT_EQ(saved[c.field], c.stored);
    }
}

TEST_F(SettingsTest, ListsAreStoredCompactlyAndNormalised)
{
    // Defaults go by the position in the list as sent, before entries are dropped. The second
    // entry goes because its title is only blanks, while the third, with an empty title, becomes
    // "COEF". The entry with just a width is fifth and so gets "Moyenne par matière", and the last
    // is named "Colonne 9" though it ends up eighth.
    const Json columns = Json::parse(R"([
        {"title": "  Note  ", "width": 18.5},
        {"title": "   ", "width": 10},
        {"title": "", "width": ""},
        {"title": "Extra"},
        {"width": 30}, {"title": "F"}, {"title": "G"}, {"title": "H"}, {}
    ])");
    const Json saved = save({{"table_columns", columns}});
    // Compared as text, so key order and the absence of spaces are part of what is checked.
    EXPECT_EQ(storedRow()["table_columns"],
              R"([{"title":"Note","width":18.5},{"title":"COEF","width":8},{"title":"Extra","width":22},)"
              R"({"title":"Moyenne par matière","width":30},{"title":"F","width":20},{"title":"G","width":40},)"
              R"({"title":"H","width":20},{"title":"Colonne 9","width":20}])");
    EXPECT_EQ(saved["table_columns"].size(), 8u);

    save({{"table_columns", Json::array()}});
    // An empty list is replaced by the default columns at saving; no "[]" reaches the row.
    EXPECT_EQ(storedRow()["table_columns"], storedListText(defaultColumns()));

    // A missing key comes from the position: "B" is second and gets "average". The sixth entry
    // lies past the five defaults, so it gets "custom".
    const Json rows = Json::parse(R"([{"title":"A","key":"rank"},{"title":"B"},{},{},{},{"title":"F"}])");
    save({{"summary_rows", rows}});
    EXPECT_EQ(storedRow()["summary_rows"],
              R"([{"title":"A","key":"rank"},{"title":"B","key":"average"},{"title":"Rang","key":"rank"},)"
              R"({"title":"Meilleure Moyenne","key":"bestAverage"},{"title":"Moyenne de classe","key":"classAverage"},)"
              R"({"title":"F","key":"custom"}])");
}

TEST(SettingsLists, StoredTextThatIsNotAListReadsAsTheDefaults)
{
    // Covers text that does not parse, valid JSON of the wrong shape, an empty list, and values
    // that are not text at all.
    for (const Json& stored : {Json("not json"), Json("[]"), Json("{}"), Json(""), Json(nullptr), Json(42)}) {
        SCOPED_TRACE(stored.dump());
        EXPECT_EQ(normalizeColumns(Json{{"table_columns", stored}}), defaultColumns());
        EXPECT_EQ(normalizeSummaryRows(Json{{"summary_rows", stored}}), defaultSummaryRows());
    }
    // SQLite keeps the flag as 0 or 1, and callers expect a real boolean.
    EXPECT_EQ(normalizeSettings(Json{{"show_student_photo", 1}})["show_student_photo"], true);
    EXPECT_EQ(normalizeSettings(Json{{"show_student_photo", 0}})["show_student_photo"], false);
    EXPECT_EQ(normalizeSettings(Json{{"title_color", ""}})["title_color"], "#111111");
    // Reading leaves an empty primary colour alone, unlike the title colour above. Saving is what
    // turns an empty primary colour into "#111111".
    EXPECT_EQ(normalizeSettings(Json{{"primary_color", ""}})["primary_color"], "");
}

TEST(SettingsLists, DisplayKeepsTypedTitlesAndPositionDefaults)
{
    // Unlike saving, display keeps the blanks around " A ". The third entry is dropped for its
    // blank title, yet "D" still counts as fourth and takes that position's width of 22 because
    // "abc" is no number. "H" is eighth, past the default columns, and gets 18.
    const Json settings = Json::parse(R"({
        "table_columns": [{"title":" A ","width":""},{"title":"B","width":0},{"title":"   "},
                          {"title":"D","width":"abc"},{},{},{},{"title":"H"}],
        "summary_rows": [{"title":" T "},{},{},{},{},{"title":"Six"}]
    })");
    EXPECT_EQ(displayColumns(settings).dump(),
              R"([{"title":" A ","width":18},{"title":"B","width":18},{"title":"D","width":22},)"
              R"({"title":"Moyenne par matière","width":24},{"title":"Rang par matière","width":20},)"
              R"({"title":"Appréciation et Observation","width":40},{"title":"H","width":18}])");
    const Json rows = displaySummaryRows(settings);
    EXPECT_EQ(rows[0].dump(), R"({"title":" T ","key":"total"})");
    // Display gives a sixth row without a key "empty", where saving gives it "custom".
    EXPECT_EQ(rows[5].dump(), R"({"title":"Six","key":"empty"})");
    EXPECT_EQ(displayColumns(Json{{"table_columns", "[]"}}), defaultColumns());
    EXPECT_EQ(displayColumns(normalizeSettings(nullptr)), defaultColumns());
}

TEST(DrawingSettings, EmptyAndZeroFieldsTakeTheirDefaultsAndTypedValuesStay)
{
    // Every field empty: the defaults, the same as a fresh record's.
    Json blank = Json::object();
    // Zero stands in for an empty value in the scalar fields, colours and paper size included, so
    // a field of the wrong type must also fall back to its default.
    for (const auto& [key, value] : defaultSettings().items())
        blank[key] = key == "table_columns" || key == "summary_rows" ? Json::array() : Json(0);
    // A missing record, a blank one and a normalized one must all draw the same card.
    for (const Json& source : {Json(nullptr), blank, normalizeSettings(nullptr)}) {
        SCOPED_TRACE(source.dump());
        const BulletinSettings s = drawingSettings(source);
        EXPECT_EQ(s.backgroundColor, "#FFF36D");
        EXPECT_EQ(s.tableBorderColor, "#444444");
        EXPECT_EQ(s.paperSize, "A4");
        EXPECT_EQ(s.gradeMax, 20);
        EXPECT_EQ(s.tableRows, 10);
        EXPECT_EQ(s.subjectWidth, 32);
        EXPECT_EQ(s.summaryLabelWidth, 35);
        EXPECT_EQ(s.summaryValueWidth, 18);
        EXPECT_EQ(s.summaryRowHeight, 8);
        EXPECT_EQ(s.appreciationBoxWidth, 88);
        EXPECT_EQ(s.appreciationBoxHeight, 26);
        EXPECT_FALSE(s.showStudentPhoto);
        // ASSERT ends the test on a wrong size, because the next line would index past the end.
        ASSERT_EQ(s.tableColumns.size(), 7u);
        EXPECT_EQ(s.tableColumns[6].title, "Appréciation et Observation");
        ASSERT_EQ(s.summaryRows.size(), 5u);
        EXPECT_EQ(s.summaryRows[3].key, "bestAverage");
    }

    // Values typed in the form, text included, are read as they are.
    const BulletinSettings typed =
        drawingSettings(Json{{"grade_max", "10"},
                             {"table_rows", 12.7},
                             {"paper_size", "a3"},
                             {"title_color", "#abc"},
                             {"appreciation_box_height", 40},
                             {"show_student_photo", true},
                             {"table_columns", Json::array({{{"title", "Note"}, {"width", 5}}})}});
    EXPECT_EQ(typed.gradeMax, 10);
    // The fraction is cut, not rounded: 12.7 gives 12.
    EXPECT_EQ(typed.tableRows, 12);
    EXPECT_EQ(typed.paperSize, "A3");
    EXPECT_EQ(typed.titleColor, "#abc");
    EXPECT_EQ(typed.appreciationBoxHeight, 40);
    EXPECT_TRUE(typed.showStudentPhoto);
    // One typed column stays one column; the defaults do not pad the list.
    ASSERT_EQ(typed.tableColumns.size(), 1u);
    EXPECT_EQ(typed.tableColumns[0].width, 8);  // the narrowest column a card draws
}

}  // namespace
