/*
 * Checks the settings page of the report card: the editable lists of columns and summary rows, the
 * form around them, and the preview card drawn from what is typed. Edits reach the preview at once
 * but the database and the frame's theme only after a save, so tests look at page->preview()
 * before the save and at SQL or the theme after it. A refresh replaces the form with the stored
 * state. Each test opens its own FrameFixture and goes through openSettings(), which settles the
 * page before it is used.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include "ui/frame/app_frame.h"
#include "ui/frame/top_bar.h"
#include "ui/pages/settings/settings_list_editor.h"
#include "ui/pages/settings/settings_page.h"
#include "ui/support/frame_fixture.h"
#include "ui/support/page_checks.h"
#include "ui/support/waits.h"
#include "ui/widgets/card_view.h"
#include "ui/widgets/color_field.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/text_field.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

// Opens the page and returns it only once it is settled. qFatal ends the whole run on a wrong
// page: QVERIFY returns without a value, so it cannot be used in a function that returns a
// pointer.
ui::SettingsPage* openSettings(FrameFixture& fixture)
{
    auto* page = qobject_cast<ui::SettingsPage*>(fixture.open(QStringLiteral("settings")));
    if (!page)
        qFatal("the settings page did not open");
    fixture.settle();
    return page;
}

// Gives the titles as displayed, in row order, so one comparison covers their number, order and
// text.
QStringList titlesOf(ui::SettingsListEditor* list)
{
    QStringList titles;
    for (int i = 0; i < list->rowCount(); ++i)
        titles << list->titleInput(i)->text();
    return titles;
}

// Leaves the input as a user does, with Tab.
void leave(ui::TextField* field)
{
    // The rules for list values are applied to the visible text when focus leaves, so a test that
    // expects a corrected value has to call this after typing.
    QTest::keyClick(field->input(), Qt::Key_Tab);
}

// Returns the raw row: table_columns and summary_rows are JSON kept as text and need a second
// parse, and the tick box reads as 1 and not true.
Json storedSettings(FrameFixture& fixture)
{
    return fixture.sql("SELECT * FROM bulletin_settings WHERE id=1")[0];
}

// The seven titles a new file starts with. Tests address columns by index, so the order matters: 2
// is COEF and 6 is the last, widest one.
const QStringList kDefaultColumns{QStringLiteral("DS 1/20"),
                                  QStringLiteral("DS 2/20"),
                                  QStringLiteral("COEF"),
                                  QStringLiteral("Examen /20"),
                                  QStringLiteral("Moyenne par matière"),
                                  QStringLiteral("Rang par matière"),
                                  QStringLiteral("Appréciation et Observation")};

// The actions a data row can ask for; the switch in listRulesShowAsTheyAreTyped() carries them
// out, so a new value needs a case there.
enum class Edit { TypeWidth5, EmptyFirstWidth, EmptyFirstTitle, AddColumn, AddSummaryRow };

}  // namespace

// Lets an Edit travel through addColumn and QFETCH. The macro has to stand outside any namespace
// and before the first use of the type as a column.
Q_DECLARE_METATYPE(Edit)

class SettingsPageTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this table with the test of the same name and runs that test once per row.
    // Columns are matched by name and type, so both functions must change together.
    void listRulesShowAsTheyAreTyped_data()
    {
        QTest::addColumn<Edit>("edit");
        // True picks the column list, false the summary rows; it also decides how "second" is
        // compared.
        QTest::addColumn<bool>("columns");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("second");  // width, or the key chosen
        QTest::addColumn<int>("rows");
        // A width below the minimum is raised: 5 is shown as 8 once the field is left.
        QTest::newRow("width 5 shows 8") << Edit::TypeWidth5 << true << 0 << "DS 1/20"
                                         << "8" << 7;
        // An emptied width goes back to the first default column's 18, and not to the minimum of
        // 8.
        QTest::newRow("emptied first width shows 18") << Edit::EmptyFirstWidth << true << 0 << "DS 1/20"
                                                      << "18" << 7;
        QTest::newRow("emptied first title shows DS 1/20") << Edit::EmptyFirstTitle << true << 0 << "DS 1/20"
                                                           << "18" << 7;
        // Seven columns exist, so the new one has index 7 and is numbered 8 in its title.
        QTest::newRow("added column: Colonne 8, width 20") << Edit::AddColumn << true << 7 << "Colonne 8"
                                                           << "20" << 8;
        // Five summary rows exist, so the new one has index 5 and the title "Ligne 6". Its key is
        // "empty", shown to the user as "Vide".
        QTest::newRow("added row: Ligne 6, Vide") << Edit::AddSummaryRow << false << 5 << "Ligne 6"
                                                  << "empty" << 6;
    }

    // Performs one edit on a fresh page, then makes the same checks for each row: number of lines,
    // title, and width or key.
    void listRulesShowAsTheyAreTyped()
    {
        QFETCH(Edit, edit);
        QFETCH(bool, columns);
        QFETCH(int, row);
        QFETCH(QString, title);
        QFETCH(QString, second);
        QFETCH(int, rows);
        FrameFixture fixture;
        ui::SettingsPage* page = openSettings(fixture);
        ui::SettingsListEditor* list = columns ? page->columnList() : page->summaryRowList();
        switch (edit) {
        case Edit::TypeWidth5:
            retype(list->widthInput(0), QStringLiteral("5"));
            // Typed text stays while the input is being typed in; the form
            // and the card already follow the rule.
            QCOMPARE(list->widthInput(0)->text(), QStringLiteral("5"));
            // The form passes the width on as typed text, so the expected value is the string "5"
            // and not a number.
            QCOMPARE(js(page->preview()->settings()["table_columns"][0]["width"]), js(Json("5")));
            // Only after this does the visible text change, and the common check below finds 8.
            leave(list->widthInput(0));
            break;
        case Edit::EmptyFirstWidth:
            retype(list->widthInput(0), QString());
            leave(list->widthInput(0));
            break;
        // Only the title is emptied; the width of 18 checked below shows that the rest of the
        // column is left alone.
        case Edit::EmptyFirstTitle:
            retype(list->titleInput(0), QString());
            leave(list->titleInput(0));
            break;
        case Edit::AddColumn:
        case Edit::AddSummaryRow:
            click(list->addButton());
            break;
        }
        QCOMPARE(list->rowCount(), rows);
        QCOMPARE(list->titleInput(row)->text(), title);
        if (columns) {
            QCOMPARE(list->widthInput(row)->text(), second);
        } else {
            // Both sides of the select are checked: the value that would be stored and the caption
            // the user reads.
            QCOMPARE(list->keyInput(row)->value().toString(), second);
            QCOMPARE(list->keyInput(row)->input()->currentText(), QStringLiteral("Vide"));
        }
        // None of these edits may open a dialog, not even to complain about a bad value.
        QVERIFY(fixture.dialogs().unexpected.isEmpty());
        QCOMPARE(fixture.frame().toastText(), QString());  // nothing is sent
    }

    // An empty column list is never left on screen: removing the last entry puts the seven
    // defaults in its place, and a save stores those.
    void removingEveryColumnBringsTheDefaultsBackAndSavesThem()
    {
        FrameFixture fixture;
        // Two columns unlike the defaults, so that the return of the defaults can be told apart
        // from nothing having happened.
        fixture.request("/settings", "POST",
                        {{"table_columns", Json::array({Json{{"title", "Note"}, {"width", 30}},
                                                        Json{{"title", "Observation"}, {"width", 40}}})}});
        fixture.reload();
        ui::SettingsPage* page = openSettings(fixture);
        ui::SettingsListEditor* list = page->columnList();
        QCOMPARE(titlesOf(list), (QStringList{QStringLiteral("Note"), QStringLiteral("Observation")}));
        // The second column goes first, so the remaining one keeps index 0. With one left the list
        // is still the user's own, and no default appears.
        click(list->removeButton(1));
        QCOMPARE(titlesOf(list), QStringList{QStringLiteral("Note")});
        click(list->removeButton(0));
        QCOMPARE(titlesOf(list), kDefaultColumns);
        QCOMPARE(list->widthInput(6)->text(), QStringLiteral("40"));

        click(page->findChild<QPushButton*>(QStringLiteral("saveSettings")));
        fixture.settle();
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Personnalisation enregistrée."));
        const Json stored = Json::parse(storedSettings(fixture)["table_columns"].get<std::string>());
        QCOMPARE(stored.size(), size_t(7));
        // The whole object is compared, so an additional key such as "source" would fail here.
        QCOMPARE(js(stored[0]), js(Json{{"title", "DS 1/20"}, {"width", 18}}));
        QCOMPARE(js(stored[6]), js(Json{{"title", "Appréciation et Observation"}, {"width", 40}}));
        QCOMPARE(titlesOf(page->columnList()), kDefaultColumns);
    }

    // Changes one control of each kind, saves once, and checks that every change reached the
    // database, including those in the two lists.
    void savingSendsTheWholeFormAsTyped()
    {
        FrameFixture fixture;
        ui::SettingsPage* page = openSettings(fixture);
        retype(page->findChild<ui::TextField*>(QStringLiteral("field_grade_max")), QStringLiteral("25"));
        // A decimal comma is accepted and stored as the number 9.5.
        retype(page->findChild<ui::TextField*>(QStringLiteral("field_summary_row_height")), QStringLiteral("9,5"));
        page->findChild<ui::SelectField*>(QStringLiteral("field_paper_size"))->input()->setCurrentIndex(2);
        QTest::mouseClick(page->findChild<QCheckBox*>(QStringLiteral("field_show_student_photo")), Qt::LeftButton);
        auto* title = page->findChild<ui::ColorField*>(QStringLiteral("field_title_color"))->input();
        // The field already holds a colour, so it is selected for the typing to replace it and not
        // be added to it.
        title->selectAll();
        typeText(title, QStringLiteral("#0284c7"));
        // Only the title of the COEF column changes; its width of 12 and its source "coefficient"
        // must come through the save.
        retype(page->columnList()->titleInput(2), QStringLiteral("Coef."));
        // Entry 5 of the key list is "empty". The row's title is not touched, so it still reads
        // "Moyenne de classe" once stored.
        page->summaryRowList()->keyInput(4)->input()->setCurrentIndex(5);
        // Return in a field of the form saves it, without the save button.
        QTest::keyClick(page->findChild<ui::TextField*>(QStringLiteral("field_table_rows"))->input(), Qt::Key_Return);
        fixture.settle();

        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Personnalisation enregistrée."));
        const Json stored = storedSettings(fixture);
        QCOMPARE(stored["grade_max"].get<double>(), 25.0);
        QCOMPARE(stored["summary_row_height"].get<double>(), 9.5);
        QCOMPARE(js(stored["paper_size"]), js(Json("A3")));
        QCOMPARE(js(stored["show_student_photo"]), js(Json(1)));
        QCOMPARE(js(stored["title_color"]), js(Json("#0284c7")));
        // A new title keeps what the column shows.
        QCOMPARE(js(Json::parse(stored["table_columns"].get<std::string>())[2]),
                 js(Json{{"title", "Coef."}, {"width", 12}, {"source", "coefficient"}}));
        QCOMPARE(js(Json::parse(stored["summary_rows"].get<std::string>())[4]),
                 js(Json{{"title", "Moyenne de classe"}, {"key", "empty"}}));
        // The form now shows the saved values.
        QCOMPARE(page->findChild<ui::SelectField*>(QStringLiteral("field_paper_size"))->input()->currentText(),
                 QStringLiteral("A3"));
    }

    // Typing a colour changes the preview's settings only; the frame's theme and style sheet wait
    // for the save.
    void thePrimaryColourRecoloursOnlyOnceSaved()
    {
        FrameFixture fixture;
        ui::SettingsPage* page = openSettings(fixture);
        // The colour and the style sheet are both kept, since either could change without the
        // other.
        const QColor before = fixture.frame().theme().primary;
        const QString sheet = fixture.frame().styleSheet();
        auto* primary = page->findChild<ui::ColorField*>(QStringLiteral("field_primary_color"));
        primary->input()->selectAll();
        typeText(primary->input(), QStringLiteral("#2f855a"));
        // Proving that nothing happens needs some time to pass; without this wait a delayed
        // recolouring would be missed.
        QTest::qWait(50);
        QCOMPARE(fixture.frame().theme().primary, before);
        QCOMPARE(fixture.frame().styleSheet(), sheet);
        // The card already shows it (it colours nothing on the card, but the
        // form drawn is the one typed).
        QCOMPARE(js(page->preview()->settings()["primary_color"]), js(Json("#2f855a")));

        click(page->findChild<QPushButton*>(QStringLiteral("saveSettings")));
        fixture.settle();
        QCOMPARE(fixture.frame().theme().primary, QColor(0x2f, 0x85, 0x5a));
        QVERIFY(fixture.frame().styleSheet() != sheet);
    }

    // Leaves unsaved edits in a field and in a list, changes another setting behind the page's
    // back, and refreshes: the stored state wins everywhere.
    void theFormIsReplacedByEachState()
    {
        FrameFixture fixture;
        ui::SettingsPage* page = openSettings(fixture);
        retype(page->findChild<ui::TextField*>(QStringLiteral("field_subject_width")), QStringLiteral("50"));
        click(page->columnList()->addButton());
        QCOMPARE(page->columnList()->rowCount(), 8);
        // Only grade_max is sent, so the other stored settings keep their values and the width
        // must return to 32.
        fixture.request("/settings", "POST", {{"grade_max", 40}});
        click(fixture.frame().topBar()->refreshButton());
        fixture.settle();
        QCOMPARE(page->findChild<ui::TextField*>(QStringLiteral("field_subject_width"))->text(), QStringLiteral("32"));
        QCOMPARE(page->findChild<ui::TextField*>(QStringLiteral("field_grade_max"))->text(), QStringLiteral("40"));
        QCOMPARE(page->columnList()->rowCount(), 7);
        // The preview holds the number 32 again, where a typed width would be text.
        QCOMPARE(js(page->preview()->settings()["subject_width"]), js(Json(32)));
    }

    // Compares pictures of the preview, so a change has to be visible and not merely present in
    // the settings.
    void theCardIsRedrawnAsAWidthIsTyped()
    {
        FrameFixture fixture;
        ui::SettingsPage* page = openSettings(fixture);
        ui::CardView* preview = page->preview();
        // The card may not be drawn yet when the page opens; a picture taken too early would make
        // the later comparisons meaningless.
        KEROVANE_WAIT_VERIFY(preview->drawCount() > 0);
        const QImage before = preview->grab().toImage();
        // Read before the edit, so the wait below sees a new drawing and is not satisfied by the
        // first one.
        const int draws = preview->drawCount();

        retype(page->columnList()->widthInput(6), QStringLiteral("90"));
        KEROVANE_WAIT_VERIFY(preview->drawCount() > draws);
        QCOMPARE(js(preview->settings()["table_columns"][6]["width"]), js(Json("90")));
        QVERIFY(preview->grab().toImage() != before);

        // Back to the saved width: the very same card as before.
        retype(page->columnList()->widthInput(6), QStringLiteral("40"));
        // The width now comes from typed text and not from the stored number, and the pixels must
        // still be identical.
        QCOMPARE(preview->grab().toImage(), before);
    }

    // Looks at the same page twice, before and after the year has pupils.
    void theCardShowsTheFirstStudentOrAnInventedOne()
    {
        FrameFixture fixture;
        ui::SettingsPage* page = openSettings(fixture);
        auto* note = page->findChild<QLabel*>(QStringLiteral("previewNote"));
        // A year without pupils: an invented class.
        QCOMPARE(note->text(), QStringLiteral("Élève fictif : l’année n’a pas encore d’élève inscrit."));
        QCOMPARE(js(page->preview()->bulletin()["class"]["name"]), js(Json("6ème A")));

        // The dashboard's demo button supplies the pupils; the settings page is then opened again
        // to see them.
        fixture.open(QStringLiteral("dashboard"));
        click(fixture.frame().currentPage()->findChild<QPushButton*>(QStringLiteral("demoButton")));
        fixture.settle();
        // The page pointer is taken afresh, and the note is looked up again below, so nothing
        // relies on widgets found before the visit to the dashboard.
        page = openSettings(fixture);
        QCOMPARE(js(page->preview()->bulletin()["student"]["matricule"]), js(Json("001")));
        QCOMPARE(js(page->preview()->bulletin()["classSize"]), js(Json(4)));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("previewNote"))->text(),
                 QStringLiteral("RAKOTO Hery — TERMINALE, Trimestre 1"));
    }

    void everyControlIsReachableAndNamed()
    {
        FrameFixture fixture;
        ui::SettingsPage* page = openSettings(fixture);
        // The helper returns one text per problem found, and an empty list means success. Joined
        // by line breaks, they all appear in a single failure message.
        const QStringList problems = controlsUnreachableOrUnnamed(page);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Scrolling the page with the pointer over a select must not change its value; a plain
    // QComboBox would take the wheel even without focus.
    void theWheelLeavesAnUnfocusedSelectAlone()
    {
        FrameFixture fixture;
        ui::SettingsPage* page = openSettings(fixture);
        QComboBox* paper = page->findChild<ui::SelectField*>(QStringLiteral("field_paper_size"))->input();
        // Another input is focused on purpose, so the select is certain not to have the focus.
        page->columnList()->titleInput(0)->input()->setFocus();
        const int index = paper->currentIndex();
        // An angle of -120 is one notch towards the user, which would normally move a select to
        // its next entry.
        QWheelEvent wheel(QPointF(10, 10), paper->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers the event before it returns, so the index can be compared at once and
        // the event can live on the stack.
        QApplication::sendEvent(paper, &wheel);
        QCOMPARE(paper->currentIndex(), index);
    }
};

QTEST_MAIN(SettingsPageTest)
#include "settings_page_test.moc"
