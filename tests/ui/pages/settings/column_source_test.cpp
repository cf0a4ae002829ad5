#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "ui/pages/settings/settings_list_editor.h"
#include "ui/pages/settings/settings_page.h"
#include "ui/support/frame_fixture.h"
#include "ui/widgets/select_field.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

// Chooses an entry of a select by the keyboard, from its first entry down.
void choose(ui::SelectField* select, const QString& caption)
{
    QComboBox* input = select->input();
    input->setFocus();
    QTest::keyClick(input, Qt::Key_Home);
    while (input->currentText() != caption && input->currentIndex() + 1 < input->count())
        QTest::keyClick(input, Qt::Key_Down);
    QCOMPARE(input->currentText(), caption);
}

QStringList captions(ui::SelectField* select)
{
    QStringList all;
    for (int i = 0; i < select->count(); ++i)
        all << select->input()->itemText(i);
    return all;
}

}  // namespace

class ColumnSourceTest : public QObject {
    Q_OBJECT
private slots:

    // Each card column says what it prints: an assessment of the year, a
    // value of the subject or of the class, or (no source) what its title
    // says; the choice is stored and shown again.
    void theColumnSourceRoundTripsThroughTheSettings()
    {
        FrameFixture fixture;
        auto* page = qobject_cast<ui::SettingsPage*>(fixture.open(QStringLiteral("settings")));
        QVERIFY(page);
        fixture.settle();
        auto* list = page->findChild<ui::SettingsListEditor*>(QStringLiteral("columnList"));
        QCOMPARE(list->sourceInput(0)->input()->accessibleName(), QStringLiteral("Source"));
        QCOMPARE(captions(list->sourceInput(0)),
                 QStringList({"Selon le titre", "DS 1", "DS 2", "Examen", "Moyenne de la matière", "Coefficient",
                              "Points", "Rang", "Observation", "Moyenne de la classe", "Note la plus basse",
                              "Note la plus haute"}));
        // A new file's columns name what they show.
        QCOMPARE(list->sourceInput(0)->input()->currentText(), QStringLiteral("DS 1"));
        QCOMPARE(list->sourceInput(2)->input()->currentText(), QStringLiteral("Coefficient"));
        choose(list->sourceInput(0), QStringLiteral("Rang"));
        choose(list->sourceInput(1), QStringLiteral("Note la plus haute"));
        choose(list->sourceInput(2), QStringLiteral("Selon le titre"));
        click(page->findChild<QPushButton*>(QStringLiteral("saveSettings")));
        fixture.settle();

        const Json stored =
            Json::parse(fixture.sql("SELECT table_columns FROM bulletin_settings WHERE id=1")[0]["table_columns"]
                            .get<std::string>());
        QCOMPARE(js(stored[0]["source"]), QStringLiteral(R"("rank")"));
        QCOMPARE(js(stored[1]["source"]), QStringLiteral(R"("class_highest")"));
        QVERIFY2(!stored[2].contains("source"), qPrintable(js(stored[2])));
        QCOMPARE(js(stored[3]["source"]), QStringLiteral(R"("assessment:Examen")"));

        fixture.reload();
        QCOMPARE(list->sourceInput(0)->value().toString(), QStringLiteral("rank"));
        QCOMPARE(list->sourceInput(1)->input()->currentText(), QStringLiteral("Note la plus haute"));
        QCOMPARE(list->sourceInput(2)->input()->currentText(), QStringLiteral("Selon le titre"));
    }

    // A column of an assessment the year no longer has keeps its source,
    // said as absent, rather than falling back to another.
    void aSourceOfAnAbsentAssessmentIsKept()
    {
        FrameFixture fixture;
        fixture.request("/settings", "POST",
                        {{"table_columns",
                          Json::array({Json{{"title", "DS 9"}, {"width", 20}, {"source", "assessment:DS 9"}}})}});
        fixture.reload();
        auto* page = qobject_cast<ui::SettingsPage*>(fixture.open(QStringLiteral("settings")));
        auto* list = page->findChild<ui::SettingsListEditor*>(QStringLiteral("columnList"));
        QCOMPARE(list->sourceInput(0)->input()->currentText(), QStringLiteral("DS 9 (absente de l’année)"));
        QCOMPARE(list->sourceInput(0)->value().toString(), QStringLiteral("assessment:DS 9"));
    }
};

QTEST_MAIN(ColumnSourceTest)
#include "column_source_test.moc"
