/*
 * Checks a table, a colour field, number and date fields, a form and the theme colours by acting
 * as a user would, with simulated keys and clicks. Each widget test builds its own widgets, sets
 * values from code or types into the inner input, then compares the display with the signals a
 * QSignalSpy has gathered. Steps within a test build on each other: spies keep counting and fields
 * keep their text, so their order matters.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "ui/support/frame_fixture.h"
#include "ui/support/scripted_dialogs.h"
#include "ui/widgets/color_field.h"
#include "ui/widgets/form.h"
#include "ui/widgets/simple_table.h"
#include "ui/widgets/style.h"
#include "ui/widgets/text_field.h"

using namespace kerovane;
using namespace kerovane::test;

class WidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void simpleTableWithoutRowsSaysSoAcrossEveryColumn()
    {
        // With no data the wrapper counts 0 rows, but the inner table has 1: a message cell
        // stretched over the 3 columns.
        ui::SimpleTable table({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(table.table()->rowCount(), 1);
        QCOMPARE(table.table()->item(0, 0)->text(), QStringLiteral("Aucune donnée."));
        QCOMPARE(table.table()->columnSpan(0, 0), 3);

        table.setRows({{ui::TableCell::plain(QStringLiteral("1")), ui::TableCell::plain(QStringLiteral("2")),
                        ui::TableCell::of(new QPushButton(QStringLiteral("x")))}});
        QCOMPARE(table.table()->rowCount(), 1);
        QCOMPARE(table.cellText(0, 1), QStringLiteral("2"));
        // The wide message cell must not leave its span behind, or it would hide the second and
        // third cells of the real row.
        QCOMPARE(table.table()->columnSpan(0, 0), 1);
        QVERIFY(qobject_cast<QPushButton*>(table.cellWidget(0, 2)));

        table.setRows({});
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
        // Only # with six digits reaches the picker; the other values leave it black, while the
        // text still shows them. JSON null shows as empty text.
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

        dialogs.colorAnswers << QColor(0xAA, 0x10, 0xFF) << std::nullopt;
        field.setValue(Json(""));
        QTest::mouseClick(field.picker(), Qt::LeftButton);
        QCOMPARE(field.input()->text(), QStringLiteral("#aa10ff"));
        QCOMPARE(field.picker()->color(), QColor(0xaa, 0x10, 0xff));
        // The signal is removed here, so that the later count of 0 speaks for the cancelled second
        // click alone.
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

    // The number field passes on its text as it stands after each edit. The date field gives the
    // empty string until the text is a real date, so a half-typed date never goes out.
    void textFieldsGiveTheirRawText()
    {
        ui::TextField number(QStringLiteral("Nombre"), ui::FieldType::Number);
        QSignalSpy numberChanged(&number, &ui::TextField::changed);
        // Zero is a value and must show as 0, not as an empty field.
        number.setValue(Json(0));
        QCOMPARE(number.text(), QStringLiteral("0"));
        number.input()->selectAll();
        typeText(number.input(), QStringLiteral("1a2.5"));  // the letter does not enter
        QCOMPARE(numberChanged.last().at(0).toString(), QStringLiteral("12.5"));
        // Four characters, 12.5, are in the field because the letter was kept out; four Backspaces
        // therefore empty it.
        QTest::keyClick(number.input(), Qt::Key_Backspace);
        QTest::keyClick(number.input(), Qt::Key_Backspace);
        QTest::keyClick(number.input(), Qt::Key_Backspace);
        QTest::keyClick(number.input(), Qt::Key_Backspace);
        QCOMPARE(numberChanged.last().at(0).toString(), QString());

        ui::TextField date(QStringLiteral("Date"), ui::FieldType::Date);
        QSignalSpy dateChanged(&date, &ui::TextField::changed);
        typeText(date.input(), QStringLiteral("2024-02-3"));
        QCOMPARE(dateChanged.last().at(0).toString(), QString());
        typeText(date.input(), QStringLiteral("0"));
        QCOMPARE(dateChanged.last().at(0).toString(), QString());  // 30 February is no date
        // Two Backspaces leave "2024-02-". February 2024 has 29 days, so typing 29 completes a
        // date that exists.
        QTest::keyClick(date.input(), Qt::Key_Backspace);
        QTest::keyClick(date.input(), Qt::Key_Backspace);
        typeText(date.input(), QStringLiteral("29"));
        QCOMPARE(dateChanged.last().at(0).toString(), QStringLiteral("2024-02-29"));
        date.setValue(Json());
        QCOMPARE(date.text(), QString());
    }

    void formsSubmitOnlyWhenRequiredFieldsHoldSomething()
    {
        QWidget window;
        // The window deletes these children. It is declared before the form, so the form goes
        // first and never outlives its fields.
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
        // Focus is given only in an active window, so the hasFocus check below depends on this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::keyClick(other->input(), Qt::Key_Return);
        QCOMPARE(submitted.count(), 0);
        QVERIFY(required->input()->hasFocus());
        // The refused Enter has moved the focus here. A single space counts as content for this
        // form, so the next Enter submits.
        typeText(required->input(), QStringLiteral(" "));
        QTest::keyClick(other->input(), Qt::Key_Return);
        QCOMPARE(submitted.count(), 1);
        QTest::mouseClick(submit, Qt::LeftButton);
        QCOMPARE(submitted.count(), 2);
        // A disabled submit button: neither a click nor Enter submits.
        submit->setEnabled(false);
        QTest::mouseClick(submit, Qt::LeftButton);
        QTest::keyClick(required->input(), Qt::Key_Return);
        // The count is still the 2 from before: with the field filled, it is the disabled button
        // that stops both ways of submitting.
        QCOMPARE(submitted.count(), 2);
    }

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
            // QColor::name() gives # and six lower-case digits, so for #abc the style sheet must
            // contain #aabbcc, and for bleu the fallback #111111.
            QVERIFY(ui::buildStyleSheet(theme).contains(c.expected.name()));
        }
    }
};

// This provides main() and the application object, without which no widget can be created.
QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
