// Renders every page at the three window arrangements to PNG files under
// <build>/screenshots, for looking at, and checks that no page is wider than
// the window at any of them.
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "ui/frame/app_frame.h"
#include "ui/pages/bulletins/bulletin_list_view.h"
#include "ui/pages/bulletins/bulletins_page.h"
#include "ui/pages/bulletins/class_check_panel.h"
#include "ui/pages/page_table.h"
#include "ui/support/frame_fixture.h"
#include "ui/support/waits.h"
#include "ui/widgets/card_view.h"
#include "ui/widgets/select_field.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

// Builds a stand-alone image as a data URI, so the rows that store it need no image file on disk.
// The colour fills the background, which makes one pupil's photo easy to tell from another's in
// the pictures.
std::string photoDataUri(QColor color)
{
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setBrush(QColor(0xf1, 0xc2, 0x7d));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(70, 40, 100, 110));
    // The shape runs from y = 160 to 260 in an image 240 high, so its lower rounded corners fall
    // outside and it meets the bottom edge flat.
    painter.drawRoundedRect(QRect(40, 160, 160, 100), 40, 40);
    // The painter has to finish before the image is saved, since it is still attached to the
    // image's pixels until then.
    painter.end();
    QByteArray bytes;
    // The buffer writes into the byte array it is given, so the array must outlive it and holds
    // the JPEG once the save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return "data:image/jpeg;base64," + bytes.toBase64().toStdString();
}

// A change of size reaches the outer layouts one level per turn of the
// event loop: turns enough for the deepest page, without waiting for time.
void settleLayouts()
{
    for (int i = 0; i < 20; ++i) {
        // Posted layout requests are delivered first, for all receivers. The turn of the loop
        // after it then handles the resizes and repaints they cause, which may post requests for
        // the next level out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Grades and term records for the demonstration class: a few observations,
// a cell without grade, one grade above the maximum (shown in red).
void fillDemoClass(FrameFixture& fixture)
{
    // The demonstration class must already be loaded: the record built for each pupil reads
    // subjects[0], so at least one subject has to exist. The fixed orders of both queries tie the
    // special cells below to the same pupil and subject on each run.
    const Json students = fixture.sql("SELECT s.id FROM students s JOIN enrollments e ON e.student_id = s.id "
                                      "ORDER BY s.last_name, s.first_name");
    const Json subjects = fixture.sql("SELECT id, class_id FROM subjects ORDER BY sort_order");
    const char* observations[] = {"Très bon travail", "", "Peut mieux faire", "", "Bien", "", "Assidu", ""};
    Json grades = Json::array();
    Json records = Json::array();
    for (size_t p = 0; p < students.size(); ++p) {
        for (size_t s = 0; s < subjects.size(); ++s) {
            // Gives half steps from 8 to 20 that vary by pupil and subject. For p = 3 and s = 1,
            // (21 + 5) % 25 = 1, so the grade is 8.5; the largest remainder, 24, gives 20. The
            // value is held as Json because the two cases below replace the number with an empty
            // string and with an integer.
            Json grade = 8 + double((p * 7 + s * 5) % 25) / 2;
            if (p == 1 && s == 2)
                grade = "";
            // The third pupil's grade in the fourth subject. It is the only one above 20, as the
            // formula cannot exceed that.
            if (p == 2 && s == 3)
                grade = 23;
            // The remark is picked by (p + s) % 8, so it shifts by one from each pupil to the
            // next, and every second entry of the list is empty. Pupil 1 in subject 1 gets entry
            // 2, "Peut mieux faire".
            grades.push_back({{"student_id", students[p]["id"]},
                              {"class_id", subjects[s]["class_id"]},
                              {"subject_id", subjects[s]["id"]},
                              {"period", "Trimestre 1"},
                              {"grade", grade},
                              {"observation", observations[(p + s) % 8]}});
        }
        const char* conduct[] = {"Bonne", "Moyenne", "", "Mauvaise"};
        // One record per pupil, in the class of the first subject, so this supposes that all the
        // subjects belong to one class. Pupil 4 gets conduct[0] "Bonne", 8 absences and 1 delay.
        // The long appreciation goes to the first pupil alone, which shows both a filled and an
        // empty text.
        records.push_back({{"student_id", students[p]["id"]},
                           {"class_id", subjects[0]["class_id"]},
                           {"period", "Trimestre 1"},
                           {"conduct", conduct[p % 4]},
                           {"absences", p * 2},
                           {"delays", p % 3},
                           {"general_appreciation", p == 0 ? "Élève sérieux et appliqué, des résultats "
                                                             "réguliers sur tout le trimestre."
                                                           : ""}});
    }
    // Sent after the loops as two lists, one request each, instead of a request for every cell.
    fixture.request("/grades/bulk", "POST", {{"items", grades}});
    fixture.request("/term-records/bulk", "POST", {{"items", records}});
}

}  // namespace

class PageGalleryTest : public QObject {
    Q_OBJECT
private slots:
    // Loads the demonstration data, adds what it lacks, then walks through the pages. The steps
    // share one window and one store, so their order matters: the size, theme and open page left
    // by one step are what the next starts from, and the year is closed last because the earlier
    // pictures need it open. A failed check leaves the function at once, so later pictures are
    // then not written.
    void everyPageFitsEveryArrangement()
    {
        FrameFixture fixture;
        fixture.open(QStringLiteral("dashboard"));
        QTest::mouseClick(fixture.frame().currentPage()->findChild<QWidget*>(QStringLiteral("demoButton")),
                          Qt::LeftButton);
        fixture.settle();
        fixture.request("/academic-years", "POST", {{"name", "2026-2027"}});
        fixture.request("/classes", "POST", {{"name", "6ème A"}, {"cycle", "COLLEGE"}, {"sort_order", 5}});
        // The photo goes straight into the table, bound as a parameter. Only two of the pupils get
        // one, so lists show rows with and without a photo.
        fixture.sql("UPDATE students SET photo=? WHERE matricule='001'",
                    Json::array({photoDataUri(QColor(0x38, 0xbd, 0xf8))}));
        fixture.sql("UPDATE students SET photo=? WHERE matricule='003'",
                    Json::array({photoDataUri(QColor(0x2f, 0x85, 0x5a))}));
        fixture.sql("UPDATE schools SET logo=?", Json::array({photoDataUri(QColor(0xff, 0xf3, 0x6d))}));
        fillDemoClass(fixture);
        Json bankItems = Json::array();
        const char* names[] = {"RABE Soa", "ANDRY Élodie", "RAKOTO Jean", "RASOA Fanja"};
        // Pupils 1 to 4 of class 1, with averages falling by 2.25: 15.5, 13.25, 11 and 8.75. The
        // ranks follow the same order, so the two columns agree. The ids are written out and rely
        // on the demonstration data having been loaded into a new store.
        for (int i = 0; i < 4; ++i)
            bankItems.push_back({{"student_id", i + 1},
                                 {"class_id", 1},
                                 {"period", "Trimestre 1"},
                                 {"student_name", names[i]},
                                 {"class_name", "6ème A"},
                                 {"average", 15.5 - 2.25 * i},
                                 {"rank", i + 1},
                                 {"pdf_data", "data:application/pdf;base64,JVBERi0="}});
        fixture.request("/bulletin-bank/bulk-save", "POST", {{"items", bankItems}});
        // Comes after all the writes above, which were made through the fixture and not through
        // the pages, so that the window takes them up before the first picture.
        fixture.reload();

        const QString folder = QStringLiteral(KEROVANE_BINARY_DIR "/screenshots");
        QDir().mkpath(folder);
        ui::AppFrame& frame = fixture.frame();
        // The scroll area belongs to the frame and is looked up once. Its content widget is asked
        // for again after each change of page or size.
        auto* mainScroll = frame.findChild<QScrollArea*>(QStringLiteral("mainScroll"));
        const QSize sizes[] = {{1280, 820}, {1000, 800}, {680, 800}};
        for (const auto& entry : ui::kPages) {
            const QString key = QString::fromLatin1(entry.key);
            // Each page is opened once and then resized while open, so the pictures also show how
            // a live page adapts from one width to the next.
            fixture.open(key);
            for (const QSize& size : sizes) {
                frame.resize(size);
                // Layouts settle over a few turns of the event loop.
                QWidget* content = mainScroll->widget();
                // Waits until the content is as tall as its width requires; text that wraps in a
                // narrower window needs more height. A widget whose height does not depend on its
                // width answers -1 and passes at once.
                KEROVANE_WAIT_VERIFY(content->height() >= content->heightForWidth(content->width()));
                settleLayouts();
                // The first call fills in folder and key together, the second the width, giving
                // for example "<folder>/grades-680". The extension is added at each save, because
                // the whole-page picture uses the same stem.
                const QString name = QStringLiteral("%1/%2-%3").arg(folder, key).arg(size.width());
                QVERIFY(frame.grab().save(name + QStringLiteral(".png")));
                // Checked after the picture is saved, so when a page is too wide its picture is
                // already on disk to look at.
                QVERIFY2(mainScroll->widget()->width() <= mainScroll->viewport()->width(),
                         qPrintable(QStringLiteral("%1 at %2 px is %3 px wide")
                                        .arg(key)
                                        .arg(size.width())
                                        .arg(mainScroll->widget()->width())));
                // The whole page: the window made as tall as its content.
                const int missing = content->height() - mainScroll->viewport()->height();
                // A page that already fits gets no "-full" picture, since it would equal the
                // first.
                if (missing > 0) {
                    frame.resize(size.width(), size.height() + missing);
                    settleLayouts();
                    QVERIFY(frame.grab().save(name + QStringLiteral("-full.png")));
                    // Without this, the last size of a page would leave the window stretched, and
                    // the next page would be opened in it.
                    frame.resize(size);
                }
            }
        }
        // The toast over a page.
        fixture.open(QStringLiteral("years"));
        // The loop above ends at the narrowest size, so the window is widened again. The pictures
        // up to the assessments rely on this size and carry 1280 in their names.
        frame.resize(1280, 820);
        frame.notify(QStringLiteral("Année scolaire créée."));
        QVERIFY(frame.grab().save(folder + QStringLiteral("/toast-1280.png")));
        // The focus ring, in the theme's colour.
        fixture.request("/settings", "POST", {{"primary_color", "#2f855a"}, {"secondary_color", "#0284c7"}});
        fixture.reload();
        QWidget* school = fixture.open(QStringLiteral("school"));
        // A widget gets keyboard focus only while its window is active. Without the activation and
        // the wait, setFocus() would merely be remembered and no ring would be drawn.
        school->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(school->window()));
        // The inner widget is looked up inside its field, as "input" alone does not say which
        // field is meant.
        school->findChild<QWidget*>(QStringLiteral("field_motto"))
            ->findChild<QWidget*>(QStringLiteral("input"))
            ->setFocus();
        settleLayouts();
        QVERIFY(frame.grab().save(folder + QStringLiteral("/focus-1280.png")));
        // Grade entry: one pupil, a search, a cell being typed in.
        QWidget* grades = fixture.open(QStringLiteral("grades"));
        // The mode buttons are taken by position: the second switches to one pupil, and the click
        // on the first further down returns to the whole class. A change in their order would
        // change what the pictures show.
        QTest::mouseClick(grades->findChild<QWidget*>(QStringLiteral("gradeMode"))->findChildren<QPushButton*>()[1],
                          Qt::LeftButton);
        settleLayouts();
        QVERIFY(frame.grab().save(folder + QStringLiteral("/grades-individuel-1280.png")));
        QTest::mouseClick(grades->findChild<QWidget*>(QStringLiteral("gradeMode"))->findChildren<QPushButton*>()[0],
                          Qt::LeftButton);
        auto* search = grades->findChild<QWidget*>(QStringLiteral("gradeSearch"))->findChild<QLineEdit*>();
        typeText(search, QStringLiteral("ma"));
        settleLayouts();
        QVERIFY(frame.grab().save(folder + QStringLiteral("/grades-search-1280.png")));
        // clear() changes the text without the textEdited signal that typing sends. The space and
        // the backspace empty the field through real key presses, so code that listens for typing
        // also sees the search end.
        search->clear();
        typeText(search, QStringLiteral(" "));
        QTest::keyClick(search, Qt::Key_Backspace);
        auto* grid = grades->findChild<QTableView*>(QStringLiteral("groupedGrid"));
        // Item views take mouse events on their viewport, and visualRect() answers in the
        // viewport's coordinates, so both the target and the point come from there. The cell is
        // the second row and second column.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
        settleLayouts();
        // The editor has no name to find it by; it is whatever holds the focus once the click has
        // been handled, hence the settling before. Nothing confirms the entry, so the picture
        // shows the cell in the middle of typing.
        QTest::keyClicks(QApplication::focusWidget(), "13,5");
        settleLayouts();
        QVERIFY(frame.grab().save(folder + QStringLiteral("/grades-editing-1280.png")));
        // An assessment's marks beside the term grades they give, when the
        // year has assessments.
        auto* assessment = grades->findChild<ui::SelectField*>(QStringLiteral("gradeAssessment"));
        // isVisibleTo() asks whether the field is hidden within the page, whatever the state of
        // the window. A second entry must exist too, as index 1 is selected next; otherwise this
        // whole part is skipped without failing.
        if (assessment->isVisibleTo(grades) && assessment->count() > 1) {
            assessment->input()->setCurrentIndex(1);
            for (const QSize& size : sizes) {
                // The whole page, the window as tall as its content.
                frame.resize(size);
                settleLayouts();
                QWidget* content = mainScroll->widget();
                // The max keeps the window from shrinking below its size when the content is
                // shorter than the viewport. No size is put back here, because each pass begins by
                // setting its own.
                frame.resize(size.width(),
                             size.height() + std::max(0, content->height() - mainScroll->viewport()->height()));
                settleLayouts();
                QVERIFY(frame.grab().save(folder + QStringLiteral("/grades-assessment-%1.png").arg(size.width())));
            }
            // Back to the first entry and the first size, so that the grid is photographed again
            // now that no single assessment is chosen.
            assessment->input()->setCurrentIndex(0);
            frame.resize(sizes[0]);
            settleLayouts();
            QVERIFY(frame.grab().save(folder + QStringLiteral("/grades-computed-1280.png")));
            // The click has to return while the dialog stays open, since the lines below find,
            // photograph and close it. The dialog is looked up among the page's children.
            QTest::mouseClick(grades->findChild<QPushButton*>(QStringLiteral("editAssessments")), Qt::LeftButton);
            auto* dialog = grades->findChild<QDialog*>(QStringLiteral("assessmentsDialog"));
            QVERIFY(dialog);
            settleLayouts();
            QVERIFY(dialog->grab().save(folder + QStringLiteral("/grades-assessments-dialog.png")));
            dialog->close();
        }
        // The cell typed into above was never saved by this test. The answer is queued beforehand
        // so that a confirmation raised while leaving for another page gets a yes.
        fixture.dialogs().confirmAnswers << true;
        fixture.open(QStringLiteral("conduct"));
        // A closed year: notes and disabled buttons.
        fixture.request("/academic-years/1/close", "POST", {{"code", "480917"}});
        fixture.reload();
        // The window is 1280 by 820 here whether or not the assessments were photographed, so
        // these pictures share one size and their names leave it out.
        for (const char* key : {"classes", "students", "subjects", "dashboard", "grades", "conduct"}) {
            fixture.open(QString::fromLatin1(key));
            settleLayouts();
            QVERIFY(frame.grab().save(folder + QStringLiteral("/closed-%1.png").arg(QLatin1String(key))));
        }
    }

    // The bulletin page with the demonstration class graded: a pupil with
    // his photo, the exact view, a class being drawn, the toast after a
    // save, the closed year. The card shown in the exact view is also
    // written as PDF (bulletin-exact.pdf) to compare with a rendering of it.
    void bulletinPageStates()
    {
        // A new fixture, so nothing from the other test, such as its closed year, is relied on and
        // the demonstration data is loaded again.
        FrameFixture fixture;
        fixture.open(QStringLiteral("dashboard"));
        QTest::mouseClick(fixture.frame().currentPage()->findChild<QWidget*>(QStringLiteral("demoButton")),
                          Qt::LeftButton);
        fixture.settle();
        // The join yields one grade for each enrolled pupil in each subject of the class. Values
        // go from 7.5 to 18.5 in half steps: pupil 1 in subject 1 gives 12 % 23 = 12, so 13.5.
        // Dividing by 2.0 matters, as dividing by the integer 2 would drop the halves. Every third
        // subject id carries a remark.
        fixture.sql("INSERT INTO grades (student_id, class_id, subject_id, period, grade, observation) "
                    "SELECT e.student_id, e.class_id, s.id, 'Trimestre 1', ((e.student_id * 7 + s.id * 5) % 23) / 2.0 "
                    "+ 7.5, CASE WHEN s.id % 3 = 0 THEN 'Bon travail, continuez ainsi' ELSE '' END "
                    "FROM enrollments e JOIN subjects s ON s.class_id = e.class_id");
        fixture.sql("INSERT INTO term_records (student_id, class_id, period, conduct, absences, delays, "
                    "general_appreciation) SELECT student_id, class_id, 'Trimestre 1', 'Bonne', 2, 1, "
                    "'Élève sérieux ; des efforts à poursuivre en anglais.' FROM enrollments");
        fixture.sql("UPDATE students SET photo=? WHERE matricule='001'",
                    Json::array({photoDataUri(QColor(0x38, 0xbd, 0xf8))}));
        fixture.sql("UPDATE schools SET logo=?", Json::array({photoDataUri(QColor(0xff, 0xf3, 0x6d))}));
        fixture.request("/settings", "POST",
                        {{"show_student_photo", 1}, {"primary_color", "#2f855a"}, {"secondary_color", "#0284c7"}});
        fixture.reload();

        const QString folder = QStringLiteral(KEROVANE_BINARY_DIR "/screenshots");
        QDir().mkpath(folder);
        ui::AppFrame& frame = fixture.frame();
        frame.resize(1600, 1000);
        auto* page = qobject_cast<ui::BulletinsPage*>(fixture.open(QStringLiteral("bulletins")));
        QVERIFY(page);
        // The set is not there as soon as the page opens. A picture taken before it arrives would
        // show a page without results.
        KEROVANE_WAIT_VERIFY(page->computedSet());
        settleLayouts();
        QVERIFY(frame.grab().save(folder + QStringLiteral("/bulletins-graded-1600.png")));
        for (const QSize size : {QSize(1280, 900), QSize(1000, 900), QSize(680, 900)}) {
            frame.resize(size);
            settleLayouts();
            QVERIFY(frame.grab().save(folder + QStringLiteral("/bulletins-graded-%1.png").arg(size.width())));
            auto* scroller = frame.findChild<QScrollArea*>(QStringLiteral("mainScroll"));
            // The same rule as for the other pages: the content may not be wider than the
            // viewport, here with a graded class.
            QVERIFY(scroller->widget()->width() <= scroller->viewport()->width());
        }
        frame.resize(1600, 1000);
        settleLayouts();
        // Scrolled: the list stays in view.
        auto* mainScroll = frame.findChild<QScrollArea*>(QStringLiteral("mainScroll"));
        // A scroll bar limits the value to its range, so a shorter page would simply stop at its
        // end. It is set back to 0 afterwards so that the next pictures start from the top.
        mainScroll->verticalScrollBar()->setValue(600);
        settleLayouts();
        QVERIFY(frame.grab().save(folder + QStringLiteral("/bulletins-scrolled-1600.png")));
        mainScroll->verticalScrollBar()->setValue(0);

        page->findChild<QPushButton*>(QStringLiteral("previewSwitchExact"))->click();
        settleLayouts();
        QVERIFY(frame.grab().save(folder + QStringLiteral("/bulletins-exact-1600.png")));
        // Rendered by the view itself, not grabbed from the window, so the picture holds the card
        // without the page around it.
        QVERIFY(page->exactView()->renderPage(2.0).save(folder + QStringLiteral("/bulletin-exact.png")));

        // The printed card of the same pupil, saved as it is offered.
        fixture.dialogs().saveAnswers << ui::SaveResult{ui::SaveOutcome::Saved, {}, folder + "/bulletin-exact.pdf"};
        page->findChild<QPushButton*>(QStringLiteral("studentPdfButton"))->click();
        KEROVANE_WAIT_VERIFY(!page->busy());
        // Exactly one save must have been recorded, which also makes reading entry 0 below valid.
        QCOMPARE(fixture.dialogs().saved.size(), 1);
        QFile pdf(folder + QStringLiteral("/bulletin-exact.pdf"));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        // The fixture's dialogs keep the bytes that were offered, and the test writes them out
        // itself so that the PDF can be compared with the picture of the exact view.
        pdf.write(fixture.dialogs().saved[0].bytes);
        pdf.close();
        QVERIFY(frame.grab().save(folder + QStringLiteral("/bulletins-saved-1600.png")));

        // The class check, with a grade and a conduct record missing.
        fixture.sql("DELETE FROM grades WHERE id = (SELECT MIN(id) FROM grades)");
        fixture.sql("DELETE FROM term_records WHERE id = (SELECT MAX(id) FROM term_records)");
        page->findChild<QPushButton*>(QStringLiteral("checkButton"))->click();
        KEROVANE_WAIT_VERIFY(page->checkPanel()->isVisible());
        // The layout is settled twice for each size: first so that the panel has its place at the
        // new width before it is scrolled to, then so that the scrolling is done before the
        // picture.
        for (const QSize size : {QSize(1600, 1000), QSize(1000, 900), QSize(680, 900)}) {
            frame.resize(size);
            settleLayouts();
            frame.ensureVisible(page->checkPanel());
            settleLayouts();
            QVERIFY(frame.grab().save(folder + QStringLiteral("/bulletins-check-%1.png").arg(size.width())));
        }
        frame.resize(1600, 1000);
        settleLayouts();

        // A big class being drawn: the bar moves while the window answers.
        const long long big = fixture.request("/classes", "POST", {{"name", "Grande classe"}})["id"];
        const std::string year = fixture.sql("SELECT name FROM academic_years WHERE is_active=1")[0]["name"];
        for (int i = 0; i < 120; ++i) {
            fixture.sql("INSERT INTO students (last_name, first_name) VALUES (?, 'Élève')",
                        Json::array({"NOM " + std::to_string(i)}));
            // MAX(id) is the pupil inserted just before, so the two statements must stay together
            // and in this order.
            fixture.sql("INSERT INTO enrollments (student_id, class_id, school_year) "
                        "SELECT MAX(id), ?, ? FROM students",
                        Json::array({big, year}));
        }
        fixture.reload();
        QComboBox* classes = page->findChild<ui::SelectField*>(QStringLiteral("field_class"))->input();
        // The entries are found by id, held as text, so the number is converted first; an id that
        // is not found would give index -1 and select nothing.
        classes->setCurrentIndex(classes->findData(QString::number(big)));
        page->findChild<QPushButton*>(QStringLiteral("computeButton"))->click();
        // Waiting for any set would pass at once on that of the class shown before, so the wait is
        // for the new class's name.
        KEROVANE_WAIT_COMPARE(js((*page->computedSet())["class"]["name"]), js("Grande classe"));
        // The answer is queued before the click. The save is cancelled because only the progress
        // matters here.
        fixture.dialogs().saveAnswers << ui::SaveResult{ui::SaveOutcome::Cancelled, {}};
        page->findChild<QPushButton*>(QStringLiteral("zipButton"))->click();
        auto* progress = page->findChild<QProgressBar*>(QStringLiteral("generationProgress"));
        // The second condition covers a run that ends before the bar is seen past 10, which would
        // otherwise wait until the time limit.
        KEROVANE_WAIT_VERIFY(progress->value() > 10 || !page->busy());
        QVERIFY(frame.grab().save(folder + QStringLiteral("/bulletins-progress-1600.png")));
        // The drawing must be over before the year is closed under the page and the window
        // reloaded.
        KEROVANE_WAIT_VERIFY(!page->busy());

        fixture.sql("UPDATE academic_years SET is_closed=1 WHERE is_active=1");
        fixture.reload();
        for (const QSize size : {QSize(1280, 820), QSize(1000, 800), QSize(680, 800)}) {
            frame.resize(size);
            settleLayouts();
            QVERIFY(frame.grab().save(folder + QStringLiteral("/closed-bulletins-%1.png").arg(size.width())));
        }
    }
};

QTEST_MAIN(PageGalleryTest)
#include "page_gallery_test.moc"
