/*
 * Checks the page that lists stored bulletins: what its columns show, how typing turns into
 * searches, and what deleting and consulting an entry do. Entries are saved through the bulk
 * request, then the page is opened and its two opening fetches are awaited, which makes two the
 * starting count for every search test. Actions are clicked at the place the table gives for them,
 * with the dialog answers queued beforehand. Results are read from the model, the toast and the
 * recorded dialogs, and from the database where rows must go or stay.
 */
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "images/data_uri.h"
#include "ui/frame/app_frame.h"
#include "ui/pages/bank/bank_list_model.h"
#include "ui/pages/bank/bank_page.h"
#include "ui/pages/bank/bank_table_view.h"
#include "ui/support/frame_fixture.h"
#include "ui/support/page_checks.h"
#include "ui/support/waits.h"
#include "ui/widgets/text_field.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

// Not a whole PDF: the page passes the stored bytes on as they are.
const QByteArray kPdf("%PDF-1.4\n% carte\n");

Json item(int studentId, const std::string& period, const std::string& name, const std::string& className,
          double average, int rank)
{
    // class_id is 1 whatever the class name, so the different names expected in the list can come
    // just from the stored text. The PDF travels as a data URI, and consulting must give back
    // exactly the bytes of kPdf.
    return {{"student_id", studentId},
            {"class_id", 1},
            {"period", period},
            {"student_name", name},
            {"class_name", className},
            {"average", average},
            {"rank", rank},
            {"pdf_data", images::pdfDataUri(kPdf.toStdString())}};
}

void fillBank(FrameFixture& fixture)
{
    // Two entries of 3ème A and one of 6ème B, so that a search for "3ème" leaves two rows and one
    // for "6èm" leaves one. The average 12.345 has a third decimal to be rounded away.
    fixture.request("/bulletin-bank/bulk-save", "POST",
                    {{"items", Json::array({item(1, "Trimestre 1", "RABE Soa", "3ème A", 12.345, 2),
                                            item(2, "Trimestre 1", "ANDRY Élodie", "3ème A", 15, 1),
                                            item(3, "Trimestre 2", "RAKOTO Jean", "6ème B", 9.5, 1)})}});
}

// Gives back a page whose list has arrived. The wait is for exactly two searches, so the first
// search a test types is the third in searchesSent.
ui::BankPage* openBank(FrameFixture& fixture)
{
    auto* page = qobject_cast<ui::BankPage*>(fixture.open(QStringLiteral("bank")));
    if (!page)
        qFatal("the bank page did not open");
    // The opening fetch and the one of the delay started with it.
    if (!QTest::qWaitFor([page] { return page->searchesSent().size() == 2; }, kerovane::test::kHangGuardMs))
        qFatal("the bank page did not fetch its list twice on opening");
    // The searches have been sent at this point, but their replies may still be under way.
    fixture.settle();
    return page;
}

QStringList column(ui::BankPage* page, int column)
{
    // Reads the display text from the top row down, in the model's own order, so comparisons also
    // check the sorting.
    QStringList texts;
    const ui::BankListModel& model = page->model();
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

void clickAction(ui::BankPage* page, int row, ui::BankTableView::Action action)
{
    ui::BankTableView* table = page->table();
    // Item views take their mouse events on the viewport, so the click goes there, to the middle
    // of the action's rectangle. The row must exist in the current, possibly filtered, list.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->actionRect(row, action).center());
}

size_t bankRows(FrameFixture& fixture)
{
    // Counts what is stored, which a search on the page does not change.
    return fixture.sql("SELECT id FROM bulletin_bank").size();
}

}  // namespace

class BankPageTest : public QObject {
    Q_OBJECT
private slots:
    void anEmptyBankShowsTheHeaderAloneAndSaysSo()
    {
        FrameFixture fixture;
        ui::BankPage* page = openBank(fixture);
        // Both opening fetches go out without any search text.
        QCOMPARE(page->searchesSent(), (QStringList{QString(), QString()}));
        QCOMPARE(page->model().rowCount(), 0);
        QStringList headers;
        for (int i = 0; i < page->model().columnCount(); ++i)
            headers << page->model().headerData(i, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{QStringLiteral("Classe"), QStringLiteral("Trimestre"), QStringLiteral("Élève"),
                                       QStringLiteral("Moyenne"), QStringLiteral("Rang"), QStringLiteral("Créé le"),
                                       QStringLiteral("Actions")}));
        QVERIFY(page->table()->horizontalHeader()->isVisible());
        auto* note = page->findChild<QLabel*>(QStringLiteral("bankEmpty"));
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("Aucun bulletin trouvé."));
        // An empty bank is a normal state: the note says it and no toast appears.
        QCOMPARE(fixture.frame().toastText(), QString());
    }

    void theListShowsEachEntryWithoutItsPdf()
    {
        FrameFixture fixture;
        fillBank(fixture);
        ui::BankPage* page = openBank(fixture);
        // Watches the model for as long as it lives and reports a broken rule of Qt's model
        // interface as a failure of this test.
        QAbstractItemModelTester tester(&page->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The order is that of saving, not the alphabet: ANDRY comes second.
        QCOMPARE(column(page, ui::BankListModel::StudentName),
                 (QStringList{QStringLiteral("RABE Soa"), QStringLiteral("ANDRY Élodie"),
                              QStringLiteral("RAKOTO Jean")}));
        QCOMPARE(column(page, ui::BankListModel::ClassName),
                 (QStringList{QStringLiteral("3ème A"), QStringLiteral("3ème A"), QStringLiteral("6ème B")}));
        // Two decimals and a comma: 12.345 becomes 12,35, 15 becomes 15,00 and 9.5 becomes 9,50.
        QCOMPARE(column(page, ui::BankListModel::Average),
                 (QStringList{QStringLiteral("12,35"), QStringLiteral("15,00"), QStringLiteral("9,50")}));
        QCOMPARE(column(page, ui::BankListModel::Rank),
                 (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1")}));
        // The date is set when the row is stored, so the expected text is read back from the
        // database.
        const QString created = QString::fromStdString(
            fixture.sql("SELECT created_at FROM bulletin_bank WHERE student_id=1")[0]["created_at"].get<std::string>());
        QCOMPARE(page->model().index(0, ui::BankListModel::CreatedAt).data().toString(), created);
        // The entries behind the rows must come without the PDF, not merely hide it.
        for (int row = 0; row < page->model().rowCount(); ++row)
            QVERIFY(!page->model().entry(row).contains("pdf_data"));
        QVERIFY(!page->findChild<QLabel*>(QStringLiteral("bankEmpty"))->isVisible());
    }

    void quickTypingSendsOneSearchAfterTheLastKey()
    {
        FrameFixture fixture;
        fillBank(fixture);
        ui::BankPage* page = openBank(fixture);
        auto* search = page->findChild<ui::TextField*>(QStringLiteral("bankSearch"));
        QCOMPARE(search->input()->placeholderText(), QStringLiteral("Classe, trimestre, nom de l’élève..."));
        typeText(search->input(), QStringLiteral("6èm"));
        QCOMPARE(page->searchesSent().size(), 2);  // nothing before the delay has run out
        // Longer than the page's typing delay, so the three keys have ended in their one search by
        // now.
        QTest::qWait(400);
        fixture.settle();
        QCOMPARE(page->searchesSent(), (QStringList{QString(), QString(), QStringLiteral("6èm")}));
        QCOMPARE(column(page, ui::BankListModel::StudentName), QStringList{QStringLiteral("RAKOTO Jean")});

        // Text that reads as a query's own signs is sent as a value.
        retype(search, QStringLiteral("a&search=z"));
        // Cut at the &, the search would be just "a", which RABE Soa contains. No row at all is
        // therefore expected when the text arrives whole.
        KEROVANE_WAIT_COMPARE(page->searchesSent().last(), QStringLiteral("a&search=z"));
        fixture.settle();
        QCOMPARE(page->model().rowCount(), 0);
        QVERIFY(page->findChild<QLabel*>(QStringLiteral("bankEmpty"))->isVisible());
    }

    void deletingAsksThenRemovesTheEntryKeepingTheSearchInAClosedYear()
    {
        FrameFixture fixture;
        fillBank(fixture);
        // The year is closed in the database and then reloaded into the frame, to show that
        // deleting from the bank remains possible.
        fixture.sql("UPDATE academic_years SET is_closed=1 WHERE is_active=1");
        fixture.reload();
        ui::BankPage* page = openBank(fixture);
        auto* search = page->findChild<ui::TextField*>(QStringLiteral("bankSearch"));
        typeText(search->input(), QStringLiteral("3ème"));
        KEROVANE_WAIT_COMPARE(page->searchesSent().size(), 3);
        fixture.settle();
        QCOMPARE(page->model().rowCount(), 2);

        fixture.dialogs().confirmAnswers.enqueue(false);
        // Row 1 of the filtered list is ANDRY Élodie. The first answer is no, so all three rows
        // stay stored.
        clickAction(page, 1, ui::BankTableView::Action::Remove);
        fixture.settle();
        QCOMPARE(fixture.dialogs().questions, QStringList{QStringLiteral("Supprimer ce bulletin ?")});
        QCOMPARE(fixture.dialogs().details, QStringList{QStringLiteral("ANDRY Élodie — 3ème A, Trimestre 1")});
        QCOMPARE(bankRows(fixture), size_t(3));

        fixture.dialogs().confirmAnswers.enqueue(true);
        clickAction(page, 1, ui::BankTableView::Action::Remove);
        fixture.settle();
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Bulletin supprimé."));
        QVERIFY(!fixture.frame().toastIsFailure());
        QCOMPARE(bankRows(fixture), size_t(2));
        // The filter survives the deletion: the field and the last search still hold "3ème", and
        // RAKOTO of 6ème B does not come back.
        QCOMPARE(page->searchesSent().last(), QStringLiteral("3ème"));
        QCOMPARE(search->text(), QStringLiteral("3ème"));
        QCOMPARE(column(page, ui::BankListModel::StudentName), QStringList{QStringLiteral("RABE Soa")});
    }

    void aDeletionThatFailsIsSaid()
    {
        FrameFixture fixture;
        fillBank(fixture);
        ui::BankPage* page = openBank(fixture);
        // Dropped once the page has its list, so the rows can still be clicked but the deletion
        // behind them fails.
        fixture.sql("DROP TABLE bulletin_bank");
        fixture.dialogs().confirmAnswers.enqueue(true);
        clickAction(page, 0, ui::BankTableView::Action::Remove);
        fixture.settle();
        QVERIFY(fixture.frame().toastIsFailure());
        QVERIFY(!fixture.frame().toastText().isEmpty());
        QCOMPARE(page->model().rowCount(), 3);  // the list stays as it was
    }

    void consultingShowsTheStoredPdfOrOffersItAsAFile()
    {
        FrameFixture fixture;
        fillBank(fixture);
        ui::BankPage* page = openBank(fixture);

        clickAction(page, 0, ui::BankTableView::Action::Consult);
        fixture.settle();
        QCOMPARE(fixture.dialogs().shownPdfs.size(), 1);
        QCOMPARE(fixture.dialogs().shownPdfs[0].bytes, kPdf);
        // The file name is built from the pupil's name with the space turned into an underscore.
        QCOMPARE(fixture.dialogs().shownPdfFileNames, QStringList{QStringLiteral("bulletin_RABE_Soa.pdf")});
        QVERIFY(fixture.dialogs().saved.isEmpty());

        // No viewer: the card is offered for saving under the bank's name.
        fixture.dialogs().showPdfAnswers.enqueue(false);
        // Queued before the key press, because a refused viewer leads on to the save dialog
        // without another action of the user.
        fixture.dialogs().saveAnswers.enqueue({ui::SaveOutcome::Saved, {}});
        // The keyboard way this time: Return on the current row consults it, as the click did
        // above.
        page->table()->setFocus();
        page->table()->setCurrentIndex(page->model().index(1, 0));
        QTest::keyClick(page->table(), Qt::Key_Return);
        fixture.settle();
        // Still the one from the first consultation, as a refused viewer shows nothing.
        QCOMPARE(fixture.dialogs().shownPdfs.size(), 1);
        QCOMPARE(fixture.dialogs().saved.size(), 1);
        QCOMPARE(fixture.dialogs().saved[0].name, QStringLiteral("bulletin_ANDRY_Élodie.pdf"));
        QCOMPARE(fixture.dialogs().saved[0].bytes, kPdf);
        QCOMPARE(fixture.frame().toastText(), QString());
        QVERIFY(fixture.dialogs().unexpected.isEmpty());
    }

    void aCardGoneMeanwhileIsSaid()
    {
        FrameFixture fixture;
        fillBank(fixture);
        ui::BankPage* page = openBank(fixture);
        // Removed from the database alone: the page still lists it in row 0, and learns that it is
        // gone when it asks for the PDF.
        fixture.sql("DELETE FROM bulletin_bank WHERE student_id=1");
        clickAction(page, 0, ui::BankTableView::Action::Consult);
        fixture.settle();
        QVERIFY(fixture.dialogs().shownPdfs.isEmpty());
        QCOMPARE(fixture.frame().toastText(), QStringLiteral("Ce bulletin n’est plus dans la banque."));
        QVERIFY(fixture.frame().toastIsFailure());
    }

    void everyControlIsReachableAndNamed()
    {
        FrameFixture fixture;
        fillBank(fixture);
        ui::BankPage* page = openBank(fixture);
        // Each problem comes back as a text, so a failure lists them all at once, one per line.
        const QStringList problems = controlsUnreachableOrUnnamed(page);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(BankPageTest)
#include "bank_page_test.moc"
