/*
 * Drives the table, colour, text, select and form widgets through simulated keys and clicks, and
 * checks both what they show and what they report. Values go in through calls such as setValue and
 * setRows, edits through the inner input widgets, and a QSignalSpy collects what comes out; where
 * typing may emit many signals, just the last is read. The class has no fields, so no test leaves
 * state for the next.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "ui/support/frame_fixture.h"
#include "ui/support/scripted_dialogs.h"
#include "ui/widgets/color_field.h"
#include "ui/widgets/form.h"
#include "ui/widgets/record_binding.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/simple_table.h"
#include "ui/widgets/style.h"
#include "ui/widgets/text_field.h"

using namespace kerovane;
using namespace kerovane::test;

// Qt Test runs the private slots one by one. A slot whose name ends in _data is no test: it fills
// the rows for its namesake, which then runs once per row.
class WidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void simpleTableWithoutRowsSaysSoAcrossEveryColumn()
    {
        ui::SimpleTable table({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // The message row is not counted as data: the wrapper reports 0 rows while the inner table
        // holds 1, whose first cell spans all 3 columns.
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(table.table()->rowCount(), 1);
        QCOMPARE(table.table()->item(0, 0)->text(), QStringLiteral("Aucune donnée."));
        QCOMPARE(table.table()->columnSpan(0, 0), 3);

        table.setRows({{ui::TableCell::plain(QStringLiteral("1")), ui::TableCell::plain(QStringLiteral("2")),
                        ui::TableCell::of(new QPushButton(QStringLiteral("x")))}});
        QCOMPARE(table.table()->rowCount(), 1);
        QCOMPARE(table.cellText(0, 1), QStringLiteral("2"));
        // The span of 3 has to be undone, or the first real cell would cover its neighbours.
        QCOMPARE(table.table()->columnSpan(0, 0), 1);
        QVERIFY(qobject_cast<QPushButton*>(table.cellWidget(0, 2)));

        table.setRows({});
        // The message is switched off while it is on show, and has to go at once: 0 inner rows
        // instead of 1.
        table.setEmptyRowShown(false);
        QCOMPARE(table.table()->rowCount(), 0);
    }

    void colorFieldShowsSixDigitColoursOnly()
    {
        ScriptedDialogs dialogs;
        ui::ColorField field(QStringLiteral("Couleur"), dialogs);
        QSignalSpy changed(&field, &ui::ColorField::changed);
        struct Case {
            Json value;
            const char* text;
            QColor picker;
        };
        // The text shows the stored value as it is, letter case included. The picker is stricter
        // than QColor, which reads #abc: here that leaves it black, like a word or JSON null.
        const Case cases[] = {
            {Json(""), "", Qt::black},           {Json(), "", Qt::black},
            {Json("#abc"), "#abc", Qt::black},   {Json("#12AbEf"), "#12AbEf", QColor(0x12, 0xab, 0xef)},
            {Json("rouge"), "rouge", Qt::black},
        };
        for (const Case& c : cases) {
            field.setValue(c.value);
            QVERIFY2(field.input()->text() == QString::fromUtf8(c.text), c.text);
            QVERIFY2(field.picker()->color() == c.picker, c.text);
        }
        QCOMPARE(changed.count(), 0);

        // One answer for each click: the first picks a colour, the second, nullopt, is a dialog
        // closed without a choice.
        dialogs.colorAnswers << QColor(0xAA, 0x10, 0xFF) << std::nullopt;
        field.setValue(Json(""));
        QTest::mouseClick(field.picker(), Qt::LeftButton);
        QCOMPARE(field.input()->text(), QStringLiteral("#aa10ff"));
        QCOMPARE(field.picker()->color(), QColor(0xaa, 0x10, 0xff));
        // Taking the signal out empties the spy, so the count of 0 after the second click shows
        // that it emitted nothing.
        QCOMPARE(changed.takeFirst().at(0).toString(), QStringLiteral("#aa10ff"));
        // A closed picker changes nothing.
        QTest::mouseClick(field.picker(), Qt::LeftButton);
        QCOMPARE(field.input()->text(), QStringLiteral("#aa10ff"));
        QCOMPARE(changed.count(), 0);

        field.input()->selectAll();
        typeText(field.input(), QStringLiteral("#00ff00"));
        QCOMPARE(field.picker()->color(), QColor(Qt::green));
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("#00ff00"));
    }

    // The value column is what the last changed signal must carry. A refused number still goes out
    // as typed, abc as abc, while an accepted one is tidied: "12," gives 12.
    void numberFieldsTakeADecimalCommaAndShowWhatIsNotANumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("comma") << "1,5"
                               << "1.5" << false;
        QTest::newRow("point") << "1.5"
                               << "1.5" << false;
        QTest::newRow("blanks") << " 12,5 "
                                << "12.5" << false;
        QTest::newRow("trailing comma") << "12,"
                                        << "12" << false;
        QTest::newRow("word") << "abc"
                              << "abc" << true;
        QTest::newRow("two commas") << "1,2,3"
                                    << "1,2,3" << true;
        QTest::newRow("cleared") << ""
                                 << "" << false;
    }

    void numberFieldsTakeADecimalCommaAndShowWhatIsNotANumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(bool, refused);
        ui::TextField number(QStringLiteral("Coefficient"), ui::FieldType::Number);
        QSignalSpy changed(&number, &ui::TextField::changed);
        // Setting 1 and deleting it makes the field change even in the cleared row, which types
        // nothing; changed.last() needs at least one signal.
        number.setValue(Json(1));
        number.input()->selectAll();
        QTest::keyClick(number.input(), Qt::Key_Backspace);
        typeText(number.input(), typed);
        QCOMPARE(number.text(), typed);  // shown as typed, never silently changed
        QCOMPARE(changed.last().at(0).toString(), value);
        QCOMPARE(number.input()->property("invalid").toBool(), refused);
        QCOMPARE(number.problem(),
                 refused ? QStringLiteral("« Coefficient » attend un nombre, par exemple 12,5.") : QString());
        QCOMPARE(number.input()->toolTip(), number.problem());
    }

    // Unlike a refused number, a refused date goes out as the empty string, so the refused column
    // is what tells 31/02/2012 from an empty field.
    void dateFieldsTakeTheFrenchFormAndRefuseImpossibleDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("french") << "14/05/2012"
                                << "2012-05-14" << false;
        QTest::newRow("short day and month") << "1/9/2001"
                                             << "2001-09-01" << false;
        QTest::newRow("iso") << "2012-05-14"
                             << "2012-05-14" << false;
        QTest::newRow("leap day") << "29/02/2024"
                                  << "2024-02-29" << false;
        QTest::newRow("impossible") << "31/02/2012"
                                    << "" << true;
        QTest::newRow("incomplete") << "14/05/201"
                                    << "" << true;
        QTest::newRow("empty") << ""
                               << "" << false;
    }

    void dateFieldsTakeTheFrenchFormAndRefuseImpossibleDates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(bool, refused);
        ui::TextField date(QStringLiteral("Date de naissance"), ui::FieldType::Date);
        QCOMPARE(date.input()->placeholderText(), QStringLiteral("JJ/MM/AAAA"));
        QSignalSpy changed(&date, &ui::TextField::changed);
        // The x and the Backspace leave the typed text as it was, but make the field change even
        // in the empty row, so that changed.last() has something to read. The x must enter the
        // field, or Backspace would take a digit.
        typeText(date.input(), typed + QStringLiteral("x"));
        QTest::keyClick(date.input(), Qt::Key_Backspace);
        QCOMPARE(changed.last().at(0).toString(), value);
        QCOMPARE(date.problem().isEmpty(), !refused);
        // Sent by hand, since the focus does not leave the field here. The problem text is checked
        // before this signal, the invalid mark after it.
        emit date.input()->editingFinished();
        QCOMPARE(date.input()->property("invalid").toBool(), refused);
    }

    // The shown and the stored form differ: 2012-05-14 appears as 14/05/2012, and value() turns it
    // back, so an unedited date comes out unchanged.
    void dateFieldsShowStoredDatesTheFrenchWay()
    {
        ui::TextField date(QStringLiteral("Date"), ui::FieldType::Date);
        date.setValue(Json("2012-05-14"));
        QCOMPARE(date.text(), QStringLiteral("14/05/2012"));
        QCOMPARE(date.value(), QStringLiteral("2012-05-14"));
        date.setValue(Json());
        QCOMPARE(date.text(), QString());
        QVERIFY(date.findChild<QToolButton*>(QStringLiteral("calendarButton")));
    }

    void formsSubmitOnlyWhenRequiredFieldsHoldSomething()
    {
        QWidget window;
        // The window owns the fields and the button. The form is declared after the window, so it
        // is destroyed first, while they still exist.
        auto* required = new ui::TextField(QStringLiteral("Nom"), ui::FieldType::Text, &window);
        required->setRequired(true);
        auto* other = new ui::TextField(QStringLiteral("Autre"), ui::FieldType::Text, &window);
        auto* submit = new QPushButton(QStringLiteral("OK"), &window);
        ui::Form form;
        form.addField(required);
        form.addField(other);
        form.setSubmitButton(submit);
        QSignalSpy submitted(&form, &ui::Form::submitted);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::keyClick(other->input(), Qt::Key_Return);
        QCOMPARE(submitted.count(), 0);
        QVERIFY(required->input()->hasFocus());
        // White space alone is nothing, as the store sees it.
        for (const QString& blank : {QStringLiteral(" "), QStringLiteral("   "), QStringLiteral("\t"),
                                     QStringLiteral("\u00a0"), QStringLiteral(" \u202f\u3000\ufeff ")}) {
            // The last blank holds U+FEFF, which QString::trimmed() does not take for white space;
            // trimming alone would leave one character.
            required->input()->setText(blank);
            // The refusal before left the focus in the required field. Moving it away lets the
            // next check prove that Enter brought it back.
            other->input()->setFocus();
            QTest::keyClick(other->input(), Qt::Key_Return);
            QVERIFY2(required->input()->hasFocus(), qPrintable(blank));
            QTest::mouseClick(submit, Qt::LeftButton);
            QCOMPARE(submitted.count(), 0);
        }
        required->input()->clear();
        typeText(required->input(), QStringLiteral(" A"));
        QTest::keyClick(other->input(), Qt::Key_Return);
        QCOMPARE(submitted.count(), 1);
        QTest::mouseClick(submit, Qt::LeftButton);
        QCOMPARE(submitted.count(), 2);
        // A disabled submit button: neither a click nor Enter submits.
        submit->setEnabled(false);
        // The required field is still filled, so the disabled button alone holds the form back.
        QTest::mouseClick(submit, Qt::LeftButton);
        QTest::keyClick(required->input(), Qt::Key_Return);
        QCOMPARE(submitted.count(), 2);
    }

    void recordBindingsWriteEachEditAndSendTheBoundKeysInOrder()
    {
        Json record{{"id", 7}, {"sort_order", 3}, {"name", "Alpha"}, {"class_id", 12}, {"photo", true}};
        ui::TextField name(QStringLiteral("Nom"));
        ui::TextField order(QStringLiteral("Ordre"), ui::FieldType::Number);
        ui::SelectField schoolClass(QStringLiteral("Classe"));
        schoolClass.setOptions(
            {{QStringLiteral("6e"), QStringLiteral("11")}, {QStringLiteral("5e"), QStringLiteral("12")}});
        QCheckBox photo;
        // The binding works on this very record: edits below show up in record.dump(), and a
        // record assigned later is what the next show() displays. So the record must live as long
        // as the binding is used.
        ui::RecordBinding binding(record, nullptr);
        binding.bind("name", &name);
        binding.bind("sort_order", &order);
        // With Integer the option's text is written as a number: choosing 6e stores 11, not "11".
        binding.bind("class_id", &schoolClass, ui::RecordBinding::Choice::Integer);
        binding.bind("photo", &photo);
        QSignalSpy edited(&binding, &ui::RecordBinding::edited);

        // Filling the fields from the record emits no edited, so showing a record does not count
        // as changing it.
        binding.show();
        QCOMPARE(name.text(), QStringLiteral("Alpha"));
        QCOMPARE(order.text(), QStringLiteral("3"));
        QCOMPARE(schoolClass.value().toString(), QStringLiteral("12"));
        QVERIFY(photo.isChecked());
        QCOMPARE(edited.count(), 0);
        // Bound keys only, in the order bound, whatever the record's own order.
        QCOMPARE(binding.body().dump(), R"({"name":"Alpha","sort_order":3,"class_id":12,"photo":true})");

        retype(&order, QStringLiteral("2,5"));
        schoolClass.input()->setCurrentIndex(0);
        photo.click();
        QCOMPARE(edited.last().at(0).value<std::string>(), std::string("photo"));
        // Each key keeps its place and the unbound id is untouched. The edited order is now the
        // string "2.5", no longer a number, with a point for the comma.
        QCOMPARE(record.dump(), R"({"id":7,"sort_order":"2.5","name":"Alpha","class_id":11,"photo":false})");

        // A key the record lacks shows as an empty field and is sent as null.
        record = Json{{"id", 8}};
        binding.show();
        QCOMPARE(name.text(), QString());
        QCOMPARE(order.text(), QString());
        QVERIFY(!photo.isChecked());
        // Showing a record adds nothing to it: the missing photo appears as an unticked box, yet
        // is sent as null, not false.
        QCOMPARE(binding.body().dump(), R"({"name":null,"sort_order":null,"class_id":null,"photo":null})");
    }

    // Three digits are doubled, so #abc becomes #aabbcc; a word, an empty text or five digits give
    // #111111. The style sheet must hold the resolved colour.
    void themeColoursFallBackWhenTheyAreNoColours()
    {
        struct Case {
            const char* primary;
            QColor expected;
        };
        const Case cases[] = {
            {"#2f855a", QColor(0x2f, 0x85, 0x5a)}, {"#abc", QColor(0xaa, 0xbb, 0xcc)},
            {"bleu", QColor(0x11, 0x11, 0x11)},    {"", QColor(0x11, 0x11, 0x11)},
            {"#12345", QColor(0x11, 0x11, 0x11)},
        };
        for (const Case& c : cases) {
            const ui::Theme theme = ui::themeFromSettings(Json{{"primary_color", c.primary}});
            QVERIFY2(theme.primary == c.expected, c.primary);
            QVERIFY(ui::buildStyleSheet(theme).contains(c.expected.name()));
        }
    }
};

// The macro supplies main() with the application object that widgets need. The moc include follows
// because the Q_OBJECT class is declared in this .cpp, not in a header.
QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
