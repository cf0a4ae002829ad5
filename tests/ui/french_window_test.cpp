// What a French secretary meets around the pages: refusals said in French,
// keyboard commands, the wheel over a select, confirmations that default to
// "Annuler", the pupil search.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "ui/frame/app_frame.h"
#include "ui/pages/students/student_list_view.h"
#include "ui/pages/students/students_page.h"
#include "ui/qt_dialogs.h"
#include "ui/support/frame_fixture.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/text_field.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

// Never returns null. QVERIFY cannot be used in a function that returns a value, so a missing
// child ends the whole test program with its name in the output.
template <class T> T* child(QWidget* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name);
    if (!found)
        qFatal("no child named %s", qPrintable(name));
    return found;
}

// The object name belongs to the whole field, not to the line edit inside it. Keys and focus
// checks therefore go through input().
ui::TextField* field(QWidget* page, const char* name)
{
    return child<ui::TextField>(page, QString::fromLatin1(name));
}

}  // namespace

// Most cases use a frame with scripted dialogs and a fresh database, type into the real fields and
// read the toast after settle(). Data sent with request() bypasses the frame, which knows of it
// only after reload(). The confirmation case is the exception: it opens a real message box.
class FrenchWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Each refusal a user can cause is said in French, in the danger style,
    // and the form keeps what was typed.
    void refusalsAreSaidInFrench()
    {
        FrameFixture fixture;
        ui::AppFrame& frame = fixture.frame();

        QWidget* years = fixture.open(QStringLiteral("years"));
        auto* name = child<ui::TextField>(years, QStringLiteral("newYear"));
        // A fresh fixture already has the year 2025-2026, so sending the same name collides with
        // it.
        retype(name, QStringLiteral("2025-2026"));
        QTest::keyClick(name->input(), Qt::Key_Return);
        fixture.settle();
        QCOMPARE(frame.toastText(), QStringLiteral("Une année scolaire porte déjà ce nom."));
        QVERIFY(frame.toastIsFailure());
        QCOMPARE(name->text(), QStringLiteral("2025-2026"));

        // A subject before any class exists: nothing is sent.
        QWidget* subjects = fixture.open(QStringLiteral("subjects"));
        retype(field(subjects, "subjectName"), QStringLiteral("Maths"));
        click(child<QPushButton>(subjects, QStringLiteral("saveSubject")));
        fixture.settle();
        QCOMPARE(frame.toastText(), QStringLiteral("Créez d'abord une classe."));
        QCOMPARE(js(fixture.sql("SELECT COUNT(*) AS n FROM subjects")[0]["n"]), js(Json(0)));

        // A coefficient that is not a number is refused before anything is sent.
        fixture.request("/classes", "POST", {{"name", "6e A"}});
        // The class was created behind the frame's back. Without this reload the page would still
        // refuse with the message about creating a class first.
        fixture.reload();
        retype(field(subjects, "subjectCoefficient"), QStringLiteral("deux"));
        // The subject's name is not typed again: "Maths" is still in the form after the first
        // refusal, and the two saves below rely on that as well.
        click(child<QPushButton>(subjects, QStringLiteral("saveSubject")));
        fixture.settle();
        QCOMPARE(frame.toastText(), QStringLiteral("« Coefficient » attend un nombre, par exemple 12,5."));
        QCOMPARE(js(fixture.sql("SELECT COUNT(*) AS n FROM subjects")[0]["n"]), js(Json(0)));
        // "1,5" is one and a half, not fifteen.
        retype(field(subjects, "subjectCoefficient"), QStringLiteral("1,5"));
        click(child<QPushButton>(subjects, QStringLiteral("saveSubject")));
        fixture.settle();
        // Row 0 is the subject just saved, because the count above was still zero after both
        // refusals.
        QCOMPARE(js(fixture.sql("SELECT coefficient FROM subjects")[0]["coefficient"]), js(Json(1.5)));

        QWidget* students = fixture.open(QStringLiteral("students"));
        // The first pass creates the pupil and the second sends the same matricule again. Every
        // field is retyped, so the test does not depend on whether a successful save empties the
        // form.
        for (int i = 0; i < 2; ++i) {
            retype(field(students, "field_matricule"), QStringLiteral("M-1"));
            retype(field(students, "field_last_name"), QStringLiteral("RABE"));
            retype(field(students, "field_first_name"), QStringLiteral("Aina"));
            click(child<QPushButton>(students, QStringLiteral("saveStudent")));
            fixture.settle();
        }
        QCOMPARE(frame.toastText(), QStringLiteral("Ce matricule est déjà utilisé par un autre élève."));
        QCOMPARE(field(students, "field_last_name")->text(), QStringLiteral("RABE"));

        // The demonstration data in a second year whose pupils exist already.
        fixture.request("/classes/1", "DELETE");
        // The class created above is the first one in this database, hence the id 1.
        QWidget* dashboard = fixture.open(QStringLiteral("dashboard"));
        click(child<QPushButton>(dashboard, QStringLiteral("demoButton")));
        // The pupils must be stored in the first year before the second year is created; otherwise
        // the later click would not meet existing matricules.
        fixture.settle();
        fixture.request("/academic-years", "POST", {{"name", "2026-2027"}});
        const Json years2 = fixture.sql("SELECT id FROM academic_years WHERE name='2026-2027'");
        // Creating a year does not make it the active one, so it is activated separately, and the
        // reload then moves the frame to it.
        fixture.request("/academic-years/" + std::to_string(years2[0]["id"].get<long long>()) + "/activate", "POST");
        fixture.reload();
        click(child<QPushButton>(dashboard, QStringLiteral("demoButton")));
        fixture.settle();
        QCOMPARE(frame.toastText(), QStringLiteral("Les élèves de démonstration (matricules 001 à 004) existent "
                                                   "déjà : la classe et ses matières ont été ajoutées, sans élèves."));
        // The class and its subjects were added, yet the message is shown in the danger style
        // because the pupils were left out.
        QVERIFY(frame.toastIsFailure());
    }

    void escapeLeavesAnEditAndTheEditedCardIsMarked()
    {
        FrameFixture fixture;
        fixture.request("/classes", "POST", {{"name", "TERMINALE"}});
        fixture.reload();
        QWidget* classes = fixture.open(QStringLiteral("classes"));
        // A small window makes the page taller than the view. Only then is there something to
        // scroll, and the edit button has to bring the form back.
        fixture.frame().resize(680, 500);
        // Lets the resize reach the layouts, so that the scroll bar's maximum used below is the
        // new one.
        QCoreApplication::processEvents();
        auto* scroll = child<QScrollArea>(&fixture.frame(), QStringLiteral("mainScroll"));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());

        click(child<QPushButton>(classes, QStringLiteral("editClass")));
        auto* name = field(classes, "className");
        QCOMPARE(name->text(), QStringLiteral("TERMINALE"));
        QCOMPARE(child<QPushButton>(classes, QStringLiteral("saveClass"))->text(), QStringLiteral("Modifier"));
        QVERIFY(name->input()->hasFocus());
        // The form is in view again.
        QWidget* form = child<QWidget>(classes, QStringLiteral("classForm"));
        // The form's top edge in viewport coordinates: negative means cut off above. The check
        // below also needs the bottom edge to fit, so the form must be wholly visible.
        const int top = form->mapTo(scroll->viewport(), QPoint(0, 0)).y();
        QVERIFY2(top >= 0 && top + form->height() <= scroll->viewport()->height(), qPrintable(QString::number(top)));
        // Card names end in an id, so the search uses the prefix. value(0) gives null on an empty
        // list, where indexing would be out of range.
        QWidget* folder = classes->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^folder_"))).value(0);
        QVERIFY(folder && folder->property("editing").toBool());

        QTest::keyClick(name->input(), Qt::Key_Escape);
        QCOMPARE(name->text(), QString());
        QCOMPARE(child<QPushButton>(classes, QStringLiteral("saveClass"))->text(), QStringLiteral("Ajouter"));
        // The card is looked up again because leaving the edit may have rebuilt it, which would
        // leave the earlier pointer dangling.
        folder = classes->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^folder_"))).value(0);
        QVERIFY(folder && !folder->property("editing").toBool());
    }

    void ctrlSSavesAndCtrlFSearches()
    {
        FrameFixture fixture;
        QWidget* classes = fixture.open(QStringLiteral("classes"));
        retype(field(classes, "className"), QStringLiteral("CM2"));
        // Sent to the line edit on purpose: the shortcut has to work while the user is typing,
        // when the input sees the key first.
        QTest::keyClick(field(classes, "className")->input(), Qt::Key_S, Qt::ControlModifier);
        fixture.settle();
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Classe enregistrée."));
        QTest::keyClick(field(classes, "className")->input(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(field(classes, "classSearch")->input()->hasFocus());
    }

    void theWheelOverAnUnfocusedSelectLeavesItsValue()
    {
        FrameFixture fixture;
        QWidget* students = fixture.open(QStringLiteral("students"));
        auto* gender = child<ui::SelectField>(students, QStringLiteral("field_gender"));
        QComboBox* combo = gender->input();
        QCOMPARE(combo->currentIndex(), 0);
        QVERIFY(!combo->hasFocus());
        const QPoint at = combo->rect().center();
        // An angle of -120 is one wheel notch downwards, which in a plain QComboBox moves to the
        // next entry. The event is sent straight to the combo box, so the mouse position does not
        // decide who receives it.
        QWheelEvent wheel(at, combo->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
        QCOMPARE(combo->currentIndex(), 0);

        // The counterpart of the check above: the same notch on the focused box moves from 0 to 1,
        // which shows that the first event was really ignored and not merely without effect.
        combo->setFocus();
        QWheelEvent focused(at, combo->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &focused);
        QCOMPARE(combo->currentIndex(), 1);
    }

    void confirmationsDefaultToAnnuler()
    {
        ui::QtDialogs dialogs;
        QString defaultCaption;
        QString detail;
        // confirm() blocks in its own event loop until the box is answered, so the timer must be
        // set before the call. It fires inside that loop, reads the box and closes it with Enter.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            defaultCaption = box->defaultButton()->text();
            detail = box->informativeText();
            QTest::keyClick(box, Qt::Key_Return);
        });
        const bool accepted = dialogs.confirm(nullptr, QStringLiteral("Supprimer cette classe ?"),
                                              QStringLiteral("La classe « 6e A » sera supprimée."));
        QCOMPARE(defaultCaption, QStringLiteral("Annuler"));
        QCOMPARE(detail, QStringLiteral("La classe « 6e A » sera supprimée."));
        // Enter presses the default button, so a false answer confirms that "Annuler" is not just
        // marked as default but is what the key triggers.
        QVERIFY(!accepted);  // Enter did not delete
    }

    void theStudentSearchKeepsNamesAndMatricules()
    {
        FrameFixture fixture;
        fixture.request("/students", "POST", {{"first_name", "Éloïse"}, {"last_name", "RASOA"}, {"matricule", "A-17"}});
        fixture.request("/students", "POST", {{"first_name", "Bako"}, {"last_name", "RAKOTO"}, {"matricule", "B-2"}});
        fixture.reload();
        // An unchecked cast: it depends on the "students" key opening a StudentsPage.
        auto* page = static_cast<ui::StudentsPage*>(fixture.open(QStringLiteral("students")));
        auto* search = field(page, "studentSearch");
        auto rows = [&] { return page->list()->model()->rowCount(); };
        QCOMPARE(rows(), 2);
        // "eloise" finds "Éloïse", so case and accents are ignored; "a-17" finds the matricule
        // A-17. "rak" matches RAKOTO alone, while "ra" matches RASOA as well, giving 2. "zz" must
        // leave an empty list.
        const std::pair<const char*, int> cases[] = {{"eloise", 1}, {"rak", 1}, {"a-17", 1}, {"ra", 2}, {"zz", 0}};
        for (const auto& [text, expected] : cases) {
            retype(search, QString::fromUtf8(text));
            // Read without settle(): the filter has to act as the text changes, with no request to
            // wait for.
            QCOMPARE(rows(), expected);
        }
    }
};

QTEST_MAIN(FrenchWindowTest)
#include "french_window_test.moc"
