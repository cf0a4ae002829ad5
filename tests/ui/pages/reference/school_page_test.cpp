/*
 * Checks the school page: what the closure code field accepts, what a save refuses or stores, how
 * a refresh treats unsaved edits, and how the code is recovered with an answer. Each test opens
 * the page in a fresh FrameFixture, acts on the fields, calls settle() and then compares the
 * toast, the dialogs or the database. Stored values are read by SQL and not from the form, so a
 * field that merely looks right does not pass.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ui/frame/app_frame.h"
#include "ui/frame/top_bar.h"
#include "ui/support/frame_fixture.h"
#include "ui/widgets/text_field.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

// Finds a field by its key with "field_" put before it. An unknown key gives a null pointer, which
// the callers use without a check, so a renamed key crashes the test.
ui::TextField* field(QWidget* page, const char* key)
{
    return page->findChild<ui::TextField*>(QStringLiteral("field_") + QLatin1String(key));
}

// Reads the code from the database, so it can be compared before and after a save whatever the
// form displays.
Json storedCode(FrameFixture& fixture)
{
    return fixture.sql("SELECT closure_code FROM schools WHERE id=1")[0]["closure_code"];
}

}  // namespace

class SchoolPageTest : public QObject {
    Q_OBJECT
private slots:
    void theNewCodeTakesSixDigitsOnly()
    {
        FrameFixture fixture;
        QWidget* page = fixture.open(QStringLiteral("school"));
        QLineEdit* code = field(page, "new_closure_code")->input();
        QCOMPARE(code->placeholderText(), QStringLiteral("480917"));
        code->setFocus();
        typeText(code, QStringLiteral("12a3é4"));
        QCOMPARE(code->text(), QStringLiteral("1234"));
        code->clear();
        // The paste holds eight digits and two separators. Separators must go before the length is
        // cut: 12345678 shortened to six gives 123456, while cutting the raw text at six
        // characters would leave only 1234.
        QApplication::clipboard()->setText(QStringLiteral("12 34-5678"));
        code->paste();
        QCOMPARE(code->text(), QStringLiteral("123456"));
    }

    void savingTheSchoolAndAShortCode()
    {
        FrameFixture fixture;
        // Taken before the page is touched, to prove later that the refused save changed nothing.
        const Json codeBefore = storedCode(fixture);
        QWidget* page = fixture.open(QStringLiteral("school"));
        auto* save = page->findChild<QPushButton*>(QStringLiteral("saveSchool"));
        QCOMPARE(field(page, "country")->text(), QStringLiteral("Madagascar"));

        // The name is required.
        retype(field(page, "name"), QString());
        click(save);
        fixture.settle();
        // An empty toast shows that the save without a name reported no success.
        QCOMPARE(fixture.frame().toastText(), QString());

        retype(field(page, "name"), QStringLiteral("Lycée d’Ampefy"));
        typeText(field(page, "new_closure_code")->input(), QStringLiteral("1234"));
        click(save);
        fixture.settle();
        // Refused before anything is sent, and said.
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Le nouveau code doit compter 6 chiffres."));
        QVERIFY(fixture.frame().toastIsFailure());
        QCOMPARE(js(storedCode(fixture)), js(codeBefore));
        // The refused code stays in its field, and the next step needs it: typing "56" after
        // "1234" makes 123456.
        QCOMPARE(field(page, "new_closure_code")->text(), QStringLiteral("1234"));

        typeText(field(page, "new_closure_code")->input(), QStringLiteral("56"));
        // Nine characters of a ten-character date, so value() is empty although the field has
        // text. The "1" typed next completes 15/09/2001, stored as 2001-09-15.
        retype(field(page, "opening_date"), QStringLiteral("15/09/200"));
        QCOMPARE(field(page, "opening_date")->value(), QString());  // not a whole date yet
        typeText(field(page, "opening_date")->input(), QStringLiteral("1"));
        // Return is pressed in a field other than those just filled, which shows that it saves the
        // form like the button.
        QTest::keyClick(field(page, "city")->input(), Qt::Key_Return);
        fixture.settle();
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Informations de l’école enregistrées."));
        QCOMPARE(js(storedCode(fixture)), js(Json("123456")));
        QCOMPARE(js(fixture.sql("SELECT opening_date FROM schools")[0]["opening_date"]), js(Json("2001-09-15")));
        QCOMPARE(fixture.frame().topBar()->schoolText(), QStringLiteral("Lycée d’Ampefy"));
        QCOMPARE(field(page, "new_closure_code")->text(), QString());
    }

    // An edit that was not saved must give way to the stored value when the state is read again.
    void theFormFollowsEachState()
    {
        FrameFixture fixture;
        QWidget* page = fixture.open(QStringLiteral("school"));
        auto* answer = field(page, "recovery_answer");
        QCOMPARE(answer->input()->echoMode(), QLineEdit::Password);
        QCOMPARE(answer->text(), QStringLiteral("vortanpesky"));
        QCOMPARE(field(page, "city")->text(), QStringLiteral("Antananarivo"));
        retype(field(page, "city"), QStringLiteral("Antsirabe"));
        click(fixture.frame().topBar()->refreshButton());
        fixture.settle();
        QCOMPARE(field(page, "city")->text(), QStringLiteral("Antananarivo"));
    }

    // A wrong answer is reported by a toast and opens no alert; a right one shows the code in an
    // alert.
    void recoveringTheCode()
    {
        FrameFixture fixture;
        QWidget* page = fixture.open(QStringLiteral("school"));
        auto* answer = page->findChild<ui::TextField*>(QStringLiteral("recoveryAnswer"));
        auto* show = page->findChild<QPushButton*>(QStringLiteral("showCode"));
        retype(answer, QStringLiteral("autre"));
        click(show);
        fixture.settle();
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Réponse de récupération incorrecte."));
        QVERIFY(fixture.dialogs().alerts.isEmpty());

        // Blanks around the answer and its letter case are ignored, so this spelling is accepted.
        retype(answer, QStringLiteral(" VortanPesky "));
        click(show);
        fixture.settle();
        // Comparing the whole list also shows that there was exactly one alert.
        QCOMPARE(fixture.dialogs().alerts, QStringList{QStringLiteral("Code de clôture : 480917")});
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("defaultsNote"))->property("text").toString(),
                 QStringLiteral("Code par défaut première utilisation : 480917. Réponse par défaut : vortanpesky."));
    }
};

QTEST_MAIN(SchoolPageTest)
#include "school_page_test.moc"
