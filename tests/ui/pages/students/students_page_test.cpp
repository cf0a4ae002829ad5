/*
 * Exercises the pupils page through a whole app frame: registering, editing, adding to a class,
 * deleting, and the photos drawn on the cards. Tests act as a user would, by typing in the form
 * and clicking inside the drawn list, then compare the toast, the list model and the database.
 * Anything posted directly to the API or written by SQL needs a reload before the page shows it.
 * Photos are checked by counting coloured pixels in a grab of the list, and because a first draw
 * is what requests a photo, those tests draw, settle, then draw again.
 */
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "ui/frame/app_frame.h"
#include "ui/pages/students/student_list_model.h"
#include "ui/pages/students/student_list_view.h"
#include "ui/pages/students/students_page.h"
#include "ui/support/frame_fixture.h"
#include "ui/support/phone_pictures.h"
#include "ui/support/waits.h"
#include "ui/widgets/image_picker.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/student_photos.h"
#include "ui/widgets/text_field.h"

using namespace kerovane;
using namespace kerovane::test;
using Control = ui::StudentCardDelegate::Control;

namespace {

// Form fields are found by object name, "field_" followed by the key, so "last_name" gives
// field_last_name. An unknown key gives null, which callers do not test for.
ui::TextField* field(QWidget* page, const char* key)
{
    return page->findChild<ui::TextField*>(QStringLiteral("field_") + QLatin1String(key));
}

// The controls of a card are painted by a delegate and are not widgets, so there is no button to
// find: the click goes to the viewport, at the centre of the control's rectangle.
void clickCard(ui::StudentListView* list, int row, Control control)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->controlRect(row, control).center());
}

// Reads the text from the model, so it is compared without depending on how the card is drawn.
QString line(ui::StudentListView* list, int row)
{
    return list->model()->index(row, 0).data(ui::StudentListModel::LineRole).toString();
}

}  // namespace

class StudentsPageTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<FrameFixture> m_fixture;
    // Taken from the fixture's frame, and taken again by a test that leaves the page and comes
    // back.
    ui::StudentsPage* m_page = nullptr;

    // Two classes, A then B, and the pupils page opened.
    void openWithTwoClasses()
    {
        m_fixture = std::make_unique<FrameFixture>();
        // The sort orders fix the positions the tests rely on: index 0 of the form's class list is
        // A, index 1 is B.
        m_fixture->request("/classes", "POST", {{"name", "A"}, {"sort_order", 1}});
        m_fixture->request("/classes", "POST", {{"name", "B"}, {"sort_order", 2}});
        m_fixture->reload();
        m_page = static_cast<ui::StudentsPage*>(m_fixture->open(QStringLiteral("students")));
    }
    long long classId(const char* name)
    {
        // The class must exist, since the first row is read without a check.
        return m_fixture->sql("SELECT id FROM classes WHERE name=?", Json::array({name}))[0]["id"].get<long long>();
    }
    Json enrolledClasses(const char* lastName)
    {
        // Gives one {"name": ...} object per enrolment, sorted by class name, and an empty array
        // for a pupil enrolled nowhere. Pupils are matched by last name, so a test must not give
        // two of them the same one.
        return m_fixture->sql("SELECT c.name FROM enrollments e JOIN classes c ON c.id=e.class_id"
                              " JOIN students s ON s.id=e.student_id WHERE s.last_name=? ORDER BY c.name",
                              Json::array({lastName}));
    }

private slots:
    // Runs after each test function, even a failed one; resetting is harmless for the test that
    // builds a local fixture and leaves this one null.
    void cleanup() { m_fixture.reset(); }

    void registrationEnrolsInTheFormsClassAndEditingNeverMoves()
    {
        openWithTwoClasses();
        auto* classSelect = m_page->findChild<ui::SelectField*>(QStringLiteral("field_class_id"));
        QCOMPARE(classSelect->input()->currentText(), QStringLiteral("A"));
        // B is chosen because A is preselected: an enrolment in B can only come from the form.
        classSelect->input()->setCurrentIndex(1);
        retype(field(m_page, "last_name"), QStringLiteral("RAKOTO"));
        retype(field(m_page, "first_name"), QStringLiteral("Éric"));
        click(m_page->findChild<QPushButton*>(QStringLiteral("saveStudent")));
        m_fixture->settle();
        QCOMPARE(m_fixture->frame().toastText(), QStringLiteral("Élève enregistré."));
        QCOMPARE(js(enrolledClasses("RAKOTO")), js(Json::parse(R"([{"name":"B"}])")));
        QCOMPARE(js(m_fixture->sql("SELECT first_name FROM students")[0]["first_name"]), js(Json("Éric")));
        // The form is empty again, on the first class.
        QCOMPARE(field(m_page, "last_name")->text(), QString());
        QCOMPARE(classSelect->input()->currentText(), QStringLiteral("A"));
        QCOMPARE(m_page->list()->model()->rowCount(), 1);
        // The card's line joins the matricule, or its replacement text, and the class names.
        QCOMPARE(line(m_page->list(), 0), QStringLiteral("Sans matricule • B"));

        // Editing shows the pupil's class; choosing another and saving moves nothing.
        clickCard(m_page->list(), 0, Control::Edit);
        QCOMPARE(field(m_page, "first_name")->text(), QStringLiteral("Éric"));
        QCOMPARE(classSelect->input()->currentText(), QStringLiteral("B"));
        auto* save = m_page->findChild<QPushButton*>(QStringLiteral("saveStudent"));
        QCOMPARE(save->text(), QStringLiteral("Modifier l’élève"));
        QVERIFY(m_page->findChild<QPushButton*>(QStringLiteral("cancelEdit"))->isVisible());
        classSelect->input()->setCurrentIndex(0);
        retype(field(m_page, "matricule"), QStringLiteral("M-07"));
        // Return in a field saves the form, just as the button does.
        QTest::keyClick(field(m_page, "matricule")->input(), Qt::Key_Return);
        m_fixture->settle();
        QCOMPARE(m_fixture->frame().toastText(), QStringLiteral("Élève enregistré."));
        // The form said A when it was saved, yet the enrolment is still B: the class field counts
        // for a new pupil only.
        QCOMPARE(js(enrolledClasses("RAKOTO")), js(Json::parse(R"([{"name":"B"}])")));
        QCOMPARE(line(m_page->list(), 0), QStringLiteral("M-07 • B"));
        QCOMPARE(save->text(), QStringLiteral("Inscrire l’élève"));
    }

    void requiredNamesKeepTheFormFromBeingSent()
    {
        openWithTwoClasses();
        // Only the last name is filled in, so the focus must land on the first name, the field
        // that is missing.
        retype(field(m_page, "last_name"), QStringLiteral("RABE"));
        click(m_page->findChild<QPushButton*>(QStringLiteral("saveStudent")));
        m_fixture->settle();
        QCOMPARE(js(m_fixture->sql("SELECT COUNT(*) AS n FROM students")[0]["n"]), js(Json(0)));
        QVERIFY(field(m_page, "first_name")->input()->hasFocus());
        // Blanks are no name: the first name still asks for one.
        for (const QString& blank : {QStringLiteral(" "), QStringLiteral("\u00a0\t")}) {
            // Moves the focus away first; otherwise the check below would pass on the focus left
            // by the previous attempt. The second blank, a no-break space and a tab, shows that
            // more than the plain space is covered.
            field(m_page, "last_name")->input()->setFocus();
            field(m_page, "first_name")->input()->setText(blank);
            click(m_page->findChild<QPushButton*>(QStringLiteral("saveStudent")));
            m_fixture->settle();
            QCOMPARE(js(m_fixture->sql("SELECT COUNT(*) AS n FROM students")[0]["n"]), js(Json(0)));
            QVERIFY(field(m_page, "first_name")->input()->hasFocus());
        }
        // A leading space does not make a name blank, so this one is accepted and the count goes
        // from 0 to 1.
        retype(field(m_page, "first_name"), QStringLiteral(" Aina"));
        click(m_page->findChild<QPushButton*>(QStringLiteral("saveStudent")));
        m_fixture->settle();
        QCOMPARE(js(m_fixture->sql("SELECT COUNT(*) AS n FROM students")[0]["n"]), js(Json(1)));
    }

    void addingToAClassFromTheCard()
    {
        openWithTwoClasses();
        m_fixture->request("/students", "POST",
                           {{"last_name", "RABE"}, {"first_name", "Soa"}, {"class_id", classId("B")}});
        m_fixture->reload();
        ui::StudentListView* list = m_page->list();
        // The combo box does not exist until this control is clicked, so it is looked up
        // afterwards.
        clickCard(list, 0, Control::Select);
        auto* select = list->findChild<QComboBox*>(QStringLiteral("addToClass"));
        QVERIFY(select);
        QCOMPARE(select->itemText(0), QStringLiteral("Ajouter à une classe"));
        // The prompt at index 0 plus the two classes. Index 1 is therefore A, which joins B on the
        // card's line: adding keeps the existing enrolment.
        QCOMPARE(select->count(), 3);
        select->setCurrentIndex(1);
        m_fixture->settle();
        QCOMPARE(m_fixture->frame().toastText(), QStringLiteral("Élève ajouté à la classe."));
        QCOMPARE(line(list, 0), QStringLiteral("Sans matricule • A, B"));
        // The combo box may outlive the change that it triggered, so its removal is waited for.
        KEROVANE_WAIT_VERIFY(!list->findChild<QComboBox*>(QStringLiteral("addToClass")));
    }

    void deletingAsksFirst()
    {
        openWithTwoClasses();
        m_fixture->request("/students", "POST", {{"last_name", "RABE"}, {"first_name", "Soa"}});
        m_fixture->reload();
        // Answers are used in order: the first click is refused and must leave the row in place,
        // the second is accepted and empties the list.
        m_fixture->dialogs().confirmAnswers << false << true;
        clickCard(m_page->list(), 0, Control::Delete);
        m_fixture->settle();
        QCOMPARE(m_fixture->dialogs().questions.last(), QStringLiteral("Supprimer cet élève ?"));
        QCOMPARE(m_page->list()->model()->rowCount(), 1);
        clickCard(m_page->list(), 0, Control::Delete);
        m_fixture->settle();
        QCOMPARE(m_fixture->frame().toastText(), QStringLiteral("Élève supprimé."));
        QCOMPARE(m_page->list()->model()->rowCount(), 0);
    }

    void cardsOfStudentsWithoutNamesOrClasses()
    {
        // A local fixture is used because this test needs a database without any class, and
        // openWithTwoClasses always creates two.
        FrameFixture fixture;
        // Written by SQL because the form refuses blank names. Row 0 is the pupil without names,
        // row 1 the one in lower case.
        fixture.sql("INSERT INTO students (first_name, last_name) VALUES ('', ''), ('soa', 'rabe')");
        fixture.reload();
        auto* page = static_cast<ui::StudentsPage*>(fixture.open(QStringLiteral("students")));
        const QAbstractItemModel* model = page->list()->model();
        QCOMPARE(model->index(0, 0).data(ui::StudentListModel::InitialsRole).toString(), QStringLiteral("EL"));
        QCOMPARE(model->index(0, 0).data(ui::StudentListModel::LineRole).toString(),
                 QStringLiteral("Sans matricule • Non inscrit"));
        // Initials take the first name first and are put in capitals, "SR" for soa rabe, while the
        // displayed name starts with the last name and keeps its case.
        QCOMPARE(model->index(1, 0).data(ui::StudentListModel::InitialsRole).toString(), QStringLiteral("SR"));
        QCOMPARE(model->index(1, 0).data(Qt::DisplayRole).toString(), QStringLiteral("rabe soa"));

        // Without any class the form has none, and the new pupil is enrolled nowhere.
        QCOMPARE(page->findChild<ui::SelectField*>(QStringLiteral("field_class_id"))->count(), 0);
        retype(field(page, "last_name"), QStringLiteral("NOUVEAU"));
        retype(field(page, "first_name"), QStringLiteral("Né"));
        click(page->findChild<QPushButton*>(QStringLiteral("saveStudent")));
        fixture.settle();
        // Three is the two inserted pupils plus the one just registered.
        QCOMPARE(js(fixture.sql("SELECT COUNT(*) AS n FROM students")[0]["n"]), js(Json(3)));
        QCOMPARE(js(fixture.sql("SELECT COUNT(*) AS n FROM enrollments")[0]["n"]), js(Json(0)));
    }

    // Pixels of `color` in the drawn list, give or take the few levels a
    // photo stored as JPEG moves a flat colour: a photo filled with one
    // colour shows as thousands of them, initials on the gradient as none.
    int pixelsOf(QColor color)
    {
        // Grabbing renders the list, so this call can itself cause a photo to be requested. Qt
        // Test does not run this method or choosePhoto as tests, although both sit among the
        // private slots, because they take parameters.
        const QImage drawn = m_page->list()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int found = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                found += test::nearColor(QColor(drawn.pixel(x, y)), color, 4);
        return found;
    }

    // Chooses a picture of one colour in the form's photo field.
    void choosePhoto(const QTemporaryDir& dir, QColor color)
    {
        // The file is named after the colour without its "#", 2288cc.png for instance, so two
        // colours in one folder do not overwrite each other.
        const QString file = dir.filePath(color.name().mid(1) + QStringLiteral(".png"));
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(color);
        QVERIFY(image.save(file));
        // Must be queued before the click that opens the chooser.
        m_fixture->dialogs().fileAnswers << file;
        auto* picker = m_page->findChild<ui::ImagePicker*>(QStringLiteral("field_photo"));
        click(picker->chooseButton());
        // The picture is prepared after the click returns. Reading the value or saving before that
        // ends could miss it.
        KEROVANE_WAIT_VERIFY(!picker->isPreparing());
    }

    void aPhotoIsReadIntoTheFormAndDecodedOnce()
    {
        openWithTwoClasses();
        QTemporaryDir dir;
        const QColor blue(0x22, 0x88, 0xcc);
        choosePhoto(dir, blue);
        auto* photo = m_page->findChild<ui::ImagePicker*>(QStringLiteral("field_photo"));
        QCOMPARE(m_fixture->dialogs().fileRequests.last(), ui::FileKind::Image);
        // Stored as a photo is: a JPEG, whatever the file chosen.
        QVERIFY(QString::fromStdString(photo->value()).startsWith(QStringLiteral("data:image/jpeg;base64,")));
        QVERIFY(photo->preview()->isVisible());
        // The picture chosen is 300 by 200, yet its preview is square.
        QCOMPARE(photo->preview()->pixmap().size(), QSize(151, 151));
        // Closing the chooser without a choice keeps the picture.
        m_fixture->dialogs().fileAnswers << std::nullopt;
        click(photo->chooseButton());
        QVERIFY(!photo->value().empty());

        retype(field(m_page, "last_name"), QStringLiteral("RABE"));
        retype(field(m_page, "first_name"), QStringLiteral("Soa"));
        click(m_page->findChild<QPushButton*>(QStringLiteral("saveStudent")));
        m_fixture->settle();
        const std::string stored = m_fixture->sql("SELECT photo FROM students")[0]["photo"].get<std::string>();
        // rfind with position 0 can only match at the start, so this is a prefix test.
        QVERIFY(stored.rfind("data:image/jpeg;base64,", 0) == 0);
        QVERIFY(photo->value().empty());  // the form was emptied
        // The pupil in the frame's state carries a flag saying that a photo exists, so a card can
        // know to ask for it.
        QVERIFY(m_fixture->frame().state().students.at(0).hasPhoto);
        // The photo is fetched by id when the card is first drawn, then drawn.
        m_page->list()->grab();
        m_fixture->settle();
        QVERIFY(pixelsOf(blue) > 1000);
        // Both counters are read once the photo has been drawn. They must not move after a reload,
        // nor after leaving the page and coming back: the picture is then drawn from what is
        // already held.
        const int decodes = m_fixture->frame().photoCache().decodeCount();
        const int fetches = m_fixture->frame().studentPhotos().fetchCount();
        m_fixture->reload();
        m_page->list()->grab();
        m_fixture->open(QStringLiteral("dashboard"));
        // open returns the page to use from now on, and pixelsOf draws through m_page.
        m_page = static_cast<ui::StudentsPage*>(m_fixture->open(QStringLiteral("students")));
        QVERIFY(pixelsOf(blue) > 1000);
        QCOMPARE(m_fixture->frame().photoCache().decodeCount(), decodes);
        QCOMPARE(m_fixture->frame().studentPhotos().fetchCount(), fetches);
    }

    void aChangedPhotoIsDrawnAndAnEditKeepsThePhoto()
    {
        openWithTwoClasses();
        QTemporaryDir dir;
        const QColor green(0x2f, 0x85, 0x5a), orange(0xf9, 0x73, 0x16);
        // Two pupils are registered, the first with a green photo and the second with none, so
        // that every green pixel belongs to a single card.
        retype(field(m_page, "last_name"), QStringLiteral("RABE"));
        retype(field(m_page, "first_name"), QStringLiteral("Soa"));
        choosePhoto(dir, green);
        click(m_page->findChild<QPushButton*>(QStringLiteral("saveStudent")));
        m_fixture->settle();
        retype(field(m_page, "last_name"), QStringLiteral("SANS"));
        retype(field(m_page, "first_name"), QStringLiteral("Photo"));
        click(m_page->findChild<QPushButton*>(QStringLiteral("saveStudent")));
        m_fixture->settle();
        m_page->list()->grab();
        m_fixture->settle();
        QVERIFY(pixelsOf(green) > 1000);
        // A pupil without photo shows initials: one card of photo only.
        const int oneCard = pixelsOf(green);
        QCOMPARE(m_page->list()->model()->index(1, 0).data(ui::StudentListModel::InitialsRole).toString(),
                 QStringLiteral("PS"));

        // Editing another field sends the photo back as it was.
        clickCard(m_page->list(), 0, Control::Edit);
        // Lets the stored photo reach the form before the save. The next edit leaves this step out
        // on purpose.
        m_fixture->settle();
        QVERIFY(!m_page->findChild<ui::ImagePicker*>(QStringLiteral("field_photo"))->value().empty());
        retype(field(m_page, "matricule"), QStringLiteral("M-01"));
        click(m_page->findChild<QPushButton*>(QStringLiteral("saveStudent")));
        m_fixture->settle();
        const Json kept = m_fixture->sql("SELECT matricule, photo FROM students WHERE last_name='RABE'")[0];
        QCOMPARE(js(kept["matricule"]), js(Json("M-01")));
        QVERIFY(kept["photo"].get<std::string>().rfind("data:image/jpeg;base64,", 0) == 0);

        // A save right after opening the edit waits for the photo instead of erasing it.
        clickCard(m_page->list(), 0, Control::Edit);
        // No settle comes before the save here, so the form is sent while its photo may still be
        // on its way. The two settles after the click leave time for the photo and then for the
        // save.
        retype(field(m_page, "matricule"), QStringLiteral("M-02"));
        click(m_page->findChild<QPushButton*>(QStringLiteral("saveStudent")));
        m_fixture->settle();
        m_fixture->settle();
        // The comparison yields 1 when a photo is stored, which avoids comparing the whole encoded
        // picture.
        QCOMPARE(js(m_fixture->sql("SELECT matricule, photo <> '' AS has FROM students WHERE last_name='RABE'")[0]),
                 js(Json{{"matricule", "M-02"}, {"has", 1}}));

        // A new photo moves the cache key: the new picture replaces the old.
        clickCard(m_page->list(), 0, Control::Edit);
        m_fixture->settle();
        choosePhoto(dir, orange);
        click(m_page->findChild<QPushButton*>(QStringLiteral("saveStudent")));
        m_fixture->settle();
        // The first grab asks for the new photo and the settle lets it arrive; pixelsOf then draws
        // the list again with it.
        m_page->list()->grab();
        m_fixture->settle();
        // No green left means the old picture is not reused. Exactly oneCard orange pixels means
        // the new one fills the same area, on that card alone.
        QCOMPARE(pixelsOf(green), 0);
        QCOMPARE(pixelsOf(orange), oneCard);
    }
};

// Supplies main() with a QApplication; the moc output included below is needed because the test
// class lives in this .cpp file.
QTEST_MAIN(StudentsPageTest)
#include "students_page_test.moc"
