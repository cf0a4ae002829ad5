/*
 * Checks the functions that edit the settings form, a plain Json value, without router or
 * database. A test takes the default settings, passes them through one or more edits that each
 * return a new form, and looks at the result through formList, which gives the entries as the page
 * shows them. The form and its display can differ: an emptied list stays empty in the form while
 * the page shows the defaults.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/settings_form.h"
#include "actions/window_state.h"

using kerovane::Json;
using namespace kerovane::actions;

namespace {

// The settings as the page receives them: the defaults.
Json startingForm()
{
    return defaultState()["settings"];
}

std::vector<std::string> titles(const Json& entries)
{
    std::vector<std::string> out;
    for (const Json& entry : entries)
        out.push_back(entry["title"].get<std::string>());
    return out;
}

// Seven titles, which is also the number of removals needed below to empty the column list.
const std::vector<std::string> kDefaultColumnTitles{"DS 1/20",
                                                    "DS 2/20",
                                                    "COEF",
                                                    "Examen /20",
                                                    "Moyenne par matière",
                                                    "Rang par matière",
                                                    "Appréciation et Observation"};

TEST(SettingsForm, EditsFollowTheDisplayRules)
{
    struct Case {
        const char* name;
        // A function and not a ready form, so that each case starts from fresh defaults and can
        // chain several edits.
        std::function<Json(Json)> edit;
        FormList list;
        // A position in the shown list, which can differ from the one edited: once the first title
        // is made of blanks, entry 0 is the former second column.
        size_t index;  // the entry looked at
        // Compared as a whole entry, so a key too many or too few fails as well as a wrong value.
        Json shown;  // what the page shows of it
        size_t count;  // entries shown
    };
    // The cases pin these rules. A width under 8 is shown as 8, so 5 becomes 8. An emptied width
    // goes back to the default of its position: 18 for the first column, 12 for the third. An
    // emptied title goes back to its default in the same way, but a title made only of blanks
    // drops its row, leaving 6 of 7. Blanks around other text stay.
    const Case cases[] = {
        {"width 5 shows 8", [](Json f) { return withEntryEdited(f, FormList::Columns, 0, "width", "5"); },
         FormList::Columns, 0, Json{{"title", "DS 1/20"}, {"width", 8}}, 7},
        {"emptied first width shows 18", [](Json f) { return withEntryEdited(f, FormList::Columns, 0, "width", ""); },
         FormList::Columns, 0, Json{{"title", "DS 1/20"}, {"width", 18}}, 7},
        {"emptied third width shows COEF's 12",
         [](Json f) { return withEntryEdited(f, FormList::Columns, 2, "width", ""); }, FormList::Columns, 2,
         Json{{"title", "COEF"}, {"width", 12}}, 7},
        {"typed width 24.5 kept", [](Json f) { return withEntryEdited(f, FormList::Columns, 1, "width", "24.5"); },
         FormList::Columns, 1, Json{{"title", "DS 2/20"}, {"width", 24.5}}, 7},
        {"emptied first title shows DS 1/20",
         [](Json f) { return withEntryEdited(f, FormList::Columns, 0, "title", ""); }, FormList::Columns, 0,
         Json{{"title", "DS 1/20"}, {"width", 18}}, 7},
        {"title typed with blanks keeps them",
         [](Json f) { return withEntryEdited(f, FormList::Columns, 0, "title", " Note "); }, FormList::Columns, 0,
         Json{{"title", " Note "}, {"width", 18}}, 7},
        {"title of blanks drops its row",
         [](Json f) { return withEntryEdited(f, FormList::Columns, 0, "title", "   "); }, FormList::Columns, 0,
         Json{{"title", "DS 2/20"}, {"width", 18}}, 6},
        {"added column is Colonne 8 of width 20", [](Json f) { return withEntryAdded(f, FormList::Columns); },
         FormList::Columns, 7, Json{{"title", "Colonne 8"}, {"width", 20}}, 8},
        {"emptied eighth width shows 18",
         [](Json f) {
             // The column has to be added first, since index 7 lies past the seven defaults and an
             // edit there would change nothing. Once emptied, its width is shown as 18, not as the
             // 20 it was added with.
             return withEntryEdited(withEntryAdded(f, FormList::Columns), FormList::Columns, 7, "width", "");
         },
         FormList::Columns, 7, Json{{"title", "Colonne 8"}, {"width", 18}}, 8},
        {"emptied eighth title shows Colonne 8",
         [](Json f) {
             // Only the title is emptied, so the width of 20 stays. The title comes from the
             // position: index 7 gives "Colonne 8".
             return withEntryEdited(withEntryAdded(f, FormList::Columns), FormList::Columns, 7, "title", "");
         },
         FormList::Columns, 7, Json{{"title", "Colonne 8"}, {"width", 20}}, 8},
        {"removing the second shifts the rest", [](Json f) { return withEntryRemoved(f, FormList::Columns, 1); },
         FormList::Columns, 1, Json{{"title", "COEF"}, {"width", 12}}, 6},
        {"added summary row is Ligne 6 empty", [](Json f) { return withEntryAdded(f, FormList::SummaryRows); },
         FormList::SummaryRows, 5, Json{{"title", "Ligne 6"}, {"key", "empty"}}, 6},
        {"chosen key replaces the key",
         [](Json f) { return withEntryEdited(f, FormList::SummaryRows, 2, "key", "bestAverage"); },
         FormList::SummaryRows, 2, Json{{"title", "Rang"}, {"key", "bestAverage"}}, 5},
        {"emptied summary title shows TOTAL",
         [](Json f) { return withEntryEdited(f, FormList::SummaryRows, 0, "title", ""); }, FormList::SummaryRows, 0,
         Json{{"title", "TOTAL"}, {"key", "total"}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json shown = formList(c.edit(startingForm()), c.list);
        // ASSERT and not EXPECT, because reading shown[c.index] past the end is undefined. A wrong
        // count therefore also ends the cases that follow.
        ASSERT_EQ(shown.size(), c.count);
        EXPECT_EQ(shown[c.index], c.shown);
    }
}

TEST(SettingsForm, RemovingEveryEntryBringsTheDefaultsBack)
{
    Json form = startingForm();
    // Index 0 each time, because the remaining entries move down after a removal.
    for (int i = 0; i < 7; ++i)
        form = withEntryRemoved(form, FormList::Columns, 0);
    // What the form holds, and so sends, is the empty list: the store saves
    // the defaults for it.
    EXPECT_EQ(form["table_columns"], Json::array());
    // The same form shows all seven titles although its own list is empty.
    EXPECT_EQ(titles(formList(form, FormList::Columns)), kDefaultColumnTitles);

    for (int i = 0; i < 5; ++i)
        form = withEntryRemoved(form, FormList::SummaryRows, 0);
    EXPECT_EQ(titles(formList(form, FormList::SummaryRows)),
              (std::vector<std::string>{"TOTAL", "Moyenne Trimestrielle", "Rang", "Meilleure Moyenne",
                                        "Moyenne de classe"}));

    // Removing the one entry left of a list the user built.
    Json one = startingForm();
    // Shows that the fallback depends on the list being empty, not on which entries were removed.
    one["table_columns"] = Json::array({Json{{"title", "Note"}, {"width", 30}}});
    EXPECT_EQ(titles(formList(withEntryRemoved(one, FormList::Columns, 0), FormList::Columns)), kDefaultColumnTitles);
}

TEST(SettingsForm, AnEditKeepsTheOtherFieldsAndAnIndexPastTheListChangesNothing)
{
    Json form = startingForm();
    form["grade_max"] = "25";
    // The edit returns a new form and leaves form as it was, so the two can be compared and form
    // can be used again below.
    const Json edited = withEntryEdited(form, FormList::Columns, 3, "title", "Examen");
    EXPECT_EQ(edited["grade_max"], "25");
    EXPECT_EQ(edited["summary_rows"], form["summary_rows"]);
    EXPECT_EQ(edited["table_columns"][3]["title"], "Examen");
    // Index 7 is the first one past seven columns, so this tests the exact limit. Index 9 is well
    // past the five summary rows.
    EXPECT_EQ(formList(withEntryEdited(form, FormList::Columns, 7, "title", "x"), FormList::Columns),
              formList(form, FormList::Columns));
    EXPECT_EQ(formList(withEntryRemoved(form, FormList::SummaryRows, 9), FormList::SummaryRows),
              formList(form, FormList::SummaryRows));
}

TEST(SettingsForm, PaperSizeShownAndKeyLabels)
{
    // Case does not matter, so "a3" gives A3. Empty text, an unknown size and null all give A4.
    const struct {
        Json typed;
        const char* shown;
    } cases[] = {{"a3", "A3"}, {"A5", "A5"}, {"", "A4"}, {"Letter", "A4"}, {nullptr, "A4"}};
    for (const auto& c : cases) {
        Json form = startingForm();
        form["paper_size"] = c.typed;
        // The dump tells the cases apart in a failure message, even the empty text and null.
        EXPECT_EQ(formPaperSize(form), c.shown) << c.typed.dump();
    }
    std::vector<std::string> labels;
    // Joined in the order received, so the comparison checks the order of the keys as well as
    // their labels.
    for (const auto& [key, label] : summaryKeyLabels())
        labels.push_back(key + "=" + label);
    EXPECT_EQ(labels,
              (std::vector<std::string>{"total=Total", "average=Moyenne", "rank=Rang", "bestAverage=Meilleure moyenne",
                                        "classAverage=Moyenne de classe", "empty=Vide"}));
}

}  // namespace
