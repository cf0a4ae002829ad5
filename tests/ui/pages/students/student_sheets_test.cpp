/*
 * Drives the spreadsheet import and export of the pupils page through a whole app frame, with
 * queued answers in place of the file choosers, and judges the result by the widgets, the toast
 * and the database rows. Each test first calls openWithClass, which builds a new frame holding the
 * class "6e A". The import tests then write raw bytes to a temporary file and hand its path to
 * openImport, which returns the dialog they inspect. An answer has to be queued before the click
 * that asks for it, and toasts are cleared beforehand where a test must prove silence.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "sheets/sheet_reader.h"
#include "ui/frame/app_frame.h"
#include "ui/pages/students/import_dialog.h"
#include "ui/pages/students/student_sheets_panel.h"
#include "ui/pages/students/students_page.h"
#include "ui/support/frame_fixture.h"
#include "ui/support/waits.h"
#include "ui/widgets/select_field.h"

using namespace kerovane;
using namespace kerovane::test;

class StudentSheetsTest : public QObject {
    Q_OBJECT
private:
    // Owns the frame that m_page was obtained from, so the page pointer has to be taken again
    // whenever the fixture is replaced.
    std::unique_ptr<FrameFixture> m_fixture;
    ui::StudentsPage* m_page = nullptr;
    // Shared by the tests of this object and deleted with it, unlike the fixture, which is renewed
    // for each test.
    QTemporaryDir m_files;

    void openWithClass()
    {
        // The class is posted behind the frame's back, so the reload must come before the page is
        // opened and used. The cast is unchecked: "students" has to name a StudentsPage.
        m_fixture = std::make_unique<FrameFixture>();
        m_fixture->request("/classes", "POST", {{"name", "6e A"}});
        m_fixture->reload();
        m_page = static_cast<ui::StudentsPage*>(m_fixture->open(QStringLiteral("students")));
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        // WriteOnly truncates, so a name used by several tests, such as liste.csv, holds just the
        // latest bytes. The file is closed when the function returns, so the content is on disk
        // before the caller uses the path.
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    // Chooses the file as the user would and waits for the dialog's check.
    ui::ImportDialog* openImport(const QString& path)
    {
        // Queued first because the click itself consumes it. The dialog is looked up straight
        // after the click, with no wait, so the page has to create it within that click.
        m_fixture->dialogs().fileAnswers.enqueue(path);
        click(m_page->sheets()->importButton());
        auto* dialog = m_page->findChild<ui::ImportDialog*>();
        // Failures are reported as null, for the caller's QVERIFY to catch: the macro returns
        // without a value and cannot be used in a function that returns a pointer.
        if (dialog == nullptr)
            return nullptr;
        // Nothing can be imported before the file is read and checked.
        if (dialog->importButton()->isEnabled())
            return nullptr;
        // Gives the check time to run, but promises no outcome: callers still wait for the enabled
        // button or for the problem count.
        m_fixture->settle();
        m_fixture->settle();
        return dialog;
    }
    // Counts the whole table, whatever the class, so zero proves that nothing at all was stored.
    long long students() { return m_fixture->sql("SELECT COUNT(*) AS n FROM students")[0]["n"].get<long long>(); }

private slots:
    // Qt Test calls this after each test function, failed ones included, so no pupil or closed
    // year leaks into the next test.
    void cleanup() { m_fixture.reset(); }

    void theDialogPreviewsTheLinesThenImportsThemAll()
    {
        openWithClass();
        // The escapes are single Latin-1 bytes, not UTF-8, so the accents expected below prove
        // that the encoding is recognised. The two lines also write their dates differently,
        // 05/03/2012 and 2011-12-31.
        const QString path = writeFile(QStringLiteral("liste.csv"), "N\xb0;NOM;Pr\xe9noms;Date de naissance\r\n"
                                                                    "12;RAKOTO;Jean;05/03/2012\r\n"
                                                                    "13;RAB\xc9;A\xefna;2011-12-31\r\n");
        ui::ImportDialog* dialog = openImport(path);
        QVERIFY(dialog != nullptr);
        QCOMPARE(m_fixture->dialogs().fileRequests.last(), ui::FileKind::Spreadsheet);
        KEROVANE_WAIT_VERIFY(dialog->importButton()->isEnabled());
        QCOMPARE(dialog->findChild<ui::SelectField*>(QStringLiteral("importClass"))->input()->currentText(),
                 QStringLiteral("6e A"));
        QTableWidget* preview = dialog->preview();
        QCOMPARE(preview->rowCount(), 2);
        // Line, action, then the values as they will be stored.
        QCOMPARE(preview->item(1, 0)->text(), QStringLiteral("3"));
        QCOMPARE(preview->item(1, 1)->text(), QStringLiteral("Nouvel élève"));
        QCOMPARE(preview->item(1, 2)->text(), QStringLiteral("13"));
        QCOMPARE(preview->item(1, 3)->text(), QStringLiteral("RABÉ"));
        QCOMPARE(preview->item(1, 4)->text(), QStringLiteral("Aïna"));
        // The ISO date 2011-12-31 is shown day first, like the dates of the other form.
        QCOMPARE(preview->item(1, 6)->text(), QStringLiteral("31/12/2011"));
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("importColumns"))
                    ->text()
                    .contains(QStringLiteral("Matricule (« N° »)")));
        QCOMPARE(students(), 0);  // the check stored nothing
        // The literals are joined at compile time, so KEROVANE_BINARY_DIR must itself be a string
        // literal.
        const QString folder = QStringLiteral(KEROVANE_BINARY_DIR "/screenshots");
        // Saving an image does not create folders; mkpath does, and it also succeeds when the
        // folder is already there.
        QDir().mkpath(folder);
        QVERIFY(dialog->grab().save(folder + QStringLiteral("/import-dialog-ready.png")));

        click(dialog->importButton());
        m_fixture->settle();
        KEROVANE_WAIT_COMPARE(m_fixture->frame().toastText(),
                              QStringLiteral("2 élève(s) importé(s), 0 mis à jour, 2 inscrit(s) en 6e A."));
        // The inner join drops a pupil without an enrolment, so two rows prove both the import and
        // the enrolment. Ordering by id checks that the file's order was kept.
        QCOMPARE(js(m_fixture->sql("SELECT s.last_name FROM students s JOIN enrollments e ON e.student_id = s.id "
                                   "ORDER BY s.id")),
                 js(Json::parse(R"([{"last_name": "RAKOTO"}, {"last_name": "RABÉ"}])")));
        KEROVANE_WAIT_VERIFY(m_page->findChild<ui::ImportDialog*>() == nullptr);
        QVERIFY(m_fixture->dialogs().unexpected.isEmpty());
    }

    void aProblemKeepsImportDisabledAndStoresNothing()
    {
        openWithClass();
        // 31/02/2010 has the right shape but is no real day. The other line is good, yet it must
        // not be stored either: one refused line blocks the whole list.
        const QString path = writeFile(QStringLiteral("erreurs.csv"), "Nom;Prénom;Né le\n"
                                                                      "RAKOTO;Jean;05/03/2012\n"
                                                                      "RABE;Aina;31/02/2010\n");
        ui::ImportDialog* dialog = openImport(path);
        QVERIFY(dialog != nullptr);
        KEROVANE_WAIT_COMPARE(dialog->problems()->count(), 1);
        QCOMPARE(dialog->problems()->item(0)->text(),
                 QStringLiteral("Ligne 3 : date de naissance illisible « 31/02/2010 »."));
        QVERIFY(!dialog->importButton()->isEnabled());
        QCOMPARE(dialog->preview()->item(1, 1)->text(), QStringLiteral("Refusé"));
        // Another choice is checked again, and still refused.
        auto* existing = dialog->findChild<ui::SelectField*>(QStringLiteral("importExisting"));
        // The count must still be 1 after the new check: problems are replaced, not added to those
        // of the previous check.
        existing->input()->setCurrentIndex(1);
        m_fixture->settle();
        KEROVANE_WAIT_COMPARE(dialog->problems()->count(), 1);
        QVERIFY(!dialog->importButton()->isEnabled());
        click(dialog->findChild<QPushButton*>(QStringLiteral("importCancel")));
        m_fixture->settle();
        QCOMPARE(students(), 0);
    }

    // Enter means "Importer", the dialog's default button, once the check is
    // clean; Escape leaves without a word and without storing anything.
    void enterImportsACleanListAndEscapeLeavesQuietly()
    {
        openWithClass();
        const QString path = writeFile(QStringLiteral("liste.csv"), "Nom;Prénom\nRAKOTO;Jean\nRABE;Aina\n");

        // Escape on a clean check: nothing stored, nothing said.
        ui::ImportDialog* dialog = openImport(path);
        QVERIFY(dialog != nullptr);
        KEROVANE_WAIT_VERIFY(dialog->importButton()->isEnabled());
        QVERIFY(dialog->importButton()->isDefault());
        // Clears the toast, so that the empty text compared below can only mean that Escape said
        // nothing.
        m_fixture->frame().notify(QString());
        QPointer<ui::ImportDialog> guard(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        // The guard turns null once the dialog is destroyed. The second half depends on it too:
        // openImport takes an ImportDialog found under the page, which could otherwise be this old
        // one.
        KEROVANE_WAIT_VERIFY(!guard);
        m_fixture->settle();
        QCOMPARE(students(), 0);
        QCOMPARE(m_fixture->frame().toastText(), QString());

        // Enter on a clean check imports, once.
        dialog = openImport(path);
        QVERIFY(dialog != nullptr);
        KEROVANE_WAIT_VERIFY(dialog->importButton()->isEnabled());
        guard = dialog;
        QTest::keyClick(dialog, Qt::Key_Return);
        // The second key press must have no effect. Another import would show as more than 2
        // pupils or as a toast with other counts.
        QTest::keyClick(dialog, Qt::Key_Return);
        KEROVANE_WAIT_VERIFY(!guard);
        m_fixture->settle();
        QCOMPARE(m_fixture->frame().toastText(),
                 QStringLiteral("2 élève(s) importé(s), 0 mis à jour, 2 inscrit(s) en 6e A."));
        QCOMPARE(students(), 2);
        QVERIFY(m_fixture->dialogs().unexpected.isEmpty());
    }

    void enterDoesNothingWhileTheCheckFindsProblems()
    {
        openWithClass();
        const QString path = writeFile(QStringLiteral("erreurs.csv"), "Nom;Prénom\nRAKOTO;Jean\n   ;Aina\n");
        ui::ImportDialog* dialog = openImport(path);
        QVERIFY(dialog != nullptr);
        KEROVANE_WAIT_COMPARE(dialog->problems()->count(), 1);
        QCOMPARE(dialog->problems()->item(0)->text(), QStringLiteral("Ligne 3 : nom manquant."));
        // The button stays the default one while disabled, so Return reaches it without triggering
        // it. The open dialog, the unchanged problem, the empty table and the silent toast confirm
        // this.
        QVERIFY(dialog->importButton()->isDefault());
        QVERIFY(!dialog->importButton()->isEnabled());
        m_fixture->frame().notify(QString());
        QTest::keyClick(dialog, Qt::Key_Return);
        m_fixture->settle();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->problems()->count(), 1);
        QCOMPARE(students(), 0);
        QCOMPARE(m_fixture->frame().toastText(), QString());
        QPointer<ui::ImportDialog> guard(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        KEROVANE_WAIT_VERIFY(!guard);
        QCOMPARE(students(), 0);
    }

    void aFileWithoutNamesSaysWhichHeadersItFound()
    {
        openWithClass();
        // Commas separate the columns here, semicolons in the other lists. The message quotes the
        // two headers separately, so the separator was recognised even though no name column was.
        const QString path = writeFile(QStringLiteral("autre.csv"), "Code,Montant\nA,12\n");
        ui::ImportDialog* dialog = openImport(path);
        QVERIFY(dialog != nullptr);
        KEROVANE_WAIT_COMPARE(dialog->problems()->count(), 1);
        QVERIFY(dialog->problems()->item(0)->text().contains(QStringLiteral("« Code », « Montant »")));
        QVERIFY(!dialog->importButton()->isEnabled());
    }

    void aClosedYearOffersNoImportButStillExports()
    {
        openWithClass();
        // Closing goes through the API, then the reload brings the new state to the page already
        // open.
        m_fixture->request("/academic-years/1/close", "POST", {{"code", "480917"}});
        m_fixture->reload();
        QVERIFY(!m_page->sheets()->importButton()->isEnabled());
        QVERIFY(m_page->sheets()->exportListButton()->isEnabled());
        // Called directly because a click on a disabled button does nothing. The page must refuse
        // by itself, before asking for a file, and say why.
        m_page->importList();
        QVERIFY(m_fixture->dialogs().fileRequests.isEmpty());
        QCOMPARE(m_fixture->frame().toastText(), QStringLiteral("Année clôturée : modification impossible."));
    }

    void exportsWriteTheChosenClassWhereTheUserSaid()
    {
        openWithClass();
        // The leading zeros of 007 would be lost if the number were exported as a numeric value.
        m_fixture->request("/students", "POST",
                           {{"last_name", "RAKOTO"}, {"first_name", "Jean"}, {"class_id", 1}, {"matricule", "007"}});
        m_fixture->reload();
        const QString list = m_files.filePath(QStringLiteral("liste.csv"));
        m_fixture->dialogs().savePathAnswers.enqueue(list);
        click(m_page->sheets()->exportListButton());
        m_fixture->settle();
        // The space in "6e A" becomes an underscore in the proposed name. The proposal ends in
        // .xlsx, but the user's own .csv path is the one written.
        QCOMPARE(m_fixture->dialogs().proposedPaths.last(), QStringLiteral("eleves_6e_A.xlsx [xlsx, csv]"));
        KEROVANE_WAIT_COMPARE(m_fixture->frame().toastText(),
                              QStringLiteral("Liste des élèves exportée : liste.csv (1 élève(s))."));
        const Json read = sheets::readSheetFile(list.toStdString());
        // Row 0 is the header, so row 1 is the pupil, with the matricule in the first cell, still
        // as text.
        QCOMPARE(js(read["rows"][1]["cells"][0]), js("007"));

        auto* period = m_page->findChild<ui::SelectField*>(QStringLiteral("sheetsPeriod"));
        // Indexes start at 0, so 1 picks the second period, as "Trimestre_2" in the proposed name
        // confirms.
        period->input()->setCurrentIndex(1);
        const QString grades = m_files.filePath(QStringLiteral("notes.xlsx"));
        m_fixture->dialogs().savePathAnswers.enqueue(grades);
        click(m_page->sheets()->exportGradesButton());
        m_fixture->settle();
        QCOMPARE(m_fixture->dialogs().proposedPaths.last(), QStringLiteral("notes_6e_A_Trimestre_2.xlsx [xlsx]"));
        KEROVANE_WAIT_COMPARE(m_fixture->frame().toastText(),
                              QStringLiteral("Relevé de notes exporté : notes.xlsx (1 élève(s))."));
        QVERIFY(QFile::exists(grades));

        // A folder that does not exist: said in the toast, nothing written.
        m_fixture->dialogs().savePathAnswers.enqueue(m_files.filePath(QStringLiteral("absent/liste.xlsx")));
        click(m_page->sheets()->exportListButton());
        m_fixture->settle();
        // The wording of the failure is left open: the test waits for the previous toast to
        // change, then rules out a success message.
        KEROVANE_WAIT_VERIFY(m_fixture->frame().toastText() !=
                             QStringLiteral("Relevé de notes exporté : notes.xlsx (1 élève(s))."));
        QVERIFY(!m_fixture->frame().toastText().startsWith(QStringLiteral("Liste des élèves exportée")));
        QVERIFY(!QFile::exists(m_files.filePath(QStringLiteral("absent/liste.xlsx"))));
        QVERIFY(m_fixture->dialogs().unexpected.isEmpty());
    }

    void theImportDialogRendersOffscreen()
    {
        openWithClass();
        const QString path = writeFile(QStringLiteral("rendu.csv"), "Matricule;Nom;Prénoms;Sexe;Date de naissance\n"
                                                                    "1;RAKOTO;Jean;M;05/03/2012\n"
                                                                    "2;RABE;Aina;F;31/02/2010\n"
                                                                    "3;;Lova;F;\n");
        ui::ImportDialog* dialog = openImport(path);
        QVERIFY(dialog != nullptr);
        KEROVANE_WAIT_COMPARE(dialog->problems()->count(), 2);
        const QString folder = QStringLiteral(KEROVANE_BINARY_DIR "/screenshots");
        QDir().mkpath(folder);
        QVERIFY(dialog->grab().save(folder + QStringLiteral("/import-dialog.png")));
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_MAIN(StudentSheetsTest)
#include "student_sheets_test.moc"
