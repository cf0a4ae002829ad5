/*
 * Checks where the cells of a pasted, tab-separated block land when a PastePlan is built from the
 * block, a small class grid and the current cell. The data rows of the main test give the text,
 * the current cell and the changes to the target. The plan's shape, cells, skipped items and
 * outside count are then turned into strings or numbers and compared, order included. Two shorter
 * tests look at the preview of a block of values and at a target whose rows are not pupils.
 */
#include <QTest>

#include "ui/pages/entry/paste_plan.h"

using namespace kerovane;
using ui::PastePlan;

namespace {

// A class in the grid's order, which is not the French order of a class
// list, and three subjects.
const char* const kStudents[][2] = {
    {"BÉDARD Émilie", "E-01"},   {"N'DIAYE Awa", "E-04"},
    {"RAKOTO Hery", "e-05"},     {"RANDRIANARIVELO Tahiana Fanomezantsoa", "E-06"},
    {"de LA TOUR Anne", "E-02"}, {"ÉMOND Luc", ""},
};
const char* const kSubjects[] = {"Mathématiques", "Français", "Éducation physique"};

// The target, with `hidden` (a pupil's name) hidden by a search and, with
// `twins`, a second RAKOTO Hery.
ui::PasteTarget makeTarget(const QString& hidden, bool twins)
{
    ui::PasteTarget target;
    int row = 0;
    for (const auto& [name, code] : kStudents) {
        const QString caption = QString::fromUtf8(name);
        // A hidden pupil keeps an entry, with row -1, and uses up no number, so the pupils after
        // it move up. With RAKOTO Hery hidden, RANDRIANARIVELO gets 2, de LA TOUR 3 and ÉMOND 4.
        // An empty `hidden` matches no caption, and the rows run from 0 to 5.
        target.rows.push_back({caption, QString::fromUtf8(code), caption == hidden ? -1 : row++});
    }
    // The twin has the same caption but its own matricule, so only the name is shared. With nobody
    // hidden it takes row 6.
    if (twins)
        target.rows.push_back({QStringLiteral("RAKOTO Hery"), QStringLiteral("E-07"), row++});
    int column = 0;
    for (const char* subject : kSubjects)
        target.columns.push_back({QString::fromUtf8(subject), column++});
    return target;
}

// Cuts the text into lines and cells. Empty parts are kept: a tab at the end of a line gives a
// last empty cell, and an empty text gives one line with one empty cell.
std::vector<QStringList> block(const QString& text)
{
    std::vector<QStringList> lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(line.split(QLatin1Char('\t')));
    return lines;
}

// Gives each reason the word the data rows use for it. There is no default case, so a compiler can
// point out a new reason without a word; a value outside the cases gives an empty string.
QString reasonName(PastePlan::Reason reason)
{
    switch (reason) {
    case PastePlan::Reason::UnknownRow:
        return QStringLiteral("unknown");
    case PastePlan::Reason::AmbiguousRow:
        return QStringLiteral("ambiguous");
    case PastePlan::Reason::RepeatedRow:
        return QStringLiteral("repeated");
    case PastePlan::Reason::HiddenRow:
        return QStringLiteral("hidden");
    case PastePlan::Reason::UnknownColumn:
        return QStringLiteral("unknown column");
    case PastePlan::Reason::AmbiguousColumn:
        return QStringLiteral("ambiguous column");
    case PastePlan::Reason::RepeatedColumn:
        return QStringLiteral("repeated column");
    case PastePlan::Reason::HiddenColumn:
        return QStringLiteral("hidden column");
    }
    return {};
}

}  // namespace

class PastePlanTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this function with the slot of the same name without "_data" and runs that
    // slot once for each row below. The values of a row must follow the order and the types of the
    // columns.
    void aBlockLandsWhereItsNamesAndHeaderSay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<bool>("twins");
        QTest::addColumn<QString>("shape");  // "header", "names", "header names", or "" for neither
        QTest::addColumn<QStringList>("cells");  // "row,column=text"
        QTest::addColumn<QStringList>("skipped");
        QTest::addColumn<int>("outside");

        // The lines name their pupils, so the current row 5 plays no part; only the current
        // column, 0, says where the values start. The cells are expected in the order of the
        // block, not of the grid.
        QTest::newRow("names in French order, whatever the grid's")
            << "BÉDARD Émilie\t12\t14\nde LA TOUR Anne\t9\t11\nÉMOND Luc\t7\t8" << 5 << 0 << "" << false << "names"
            << QStringList{"0,0=12", "0,1=14", "4,0=9", "4,1=11", "5,0=7", "5,1=8"} << QStringList() << 0;
        // The apostrophe is the typographic one and one of the blanks is a no-break space; both
        // still meet the captions of the grid.
        QTest::newRow("names with case, accents, apostrophes and blanks folded")
            << "bedard  emilie\t12\nN’DIAYE awa\t15\n Randrianarivelo Tahiana\u00a0 Fanomezantsoa \t8\nemond luc\t3"
            << 2 << 0 << "" << false << "names" << QStringList{"0,0=12", "1,0=15", "3,0=8", "5,0=3"} << QStringList()
            << 0;
        // E-05 finds the pupil stored as "e-05". The values go to column 1 because that is the
        // current one.
        QTest::newRow("matricules, any case, from the current column")
            << "E-06\t13\nE-01\t7\nE-05\t5" << 0 << 1 << "" << false << "names"
            << QStringList{"3,1=13", "0,1=7", "2,1=5"} << QStringList() << 0;
        // Three cells identify the pupil here, so the first value is the fourth cell and lands on
        // the current column.
        QTest::newRow("matricule, last name and first names apart")
            << "E-02\tde LA TOUR\tAnne\t10\t11\nE-04\tN'DIAYE\tAwa\t9\t8" << 0 << 0 << "" << false << "names"
            << QStringList{"4,0=10", "4,1=11", "1,0=9", "1,1=8"} << QStringList() << 0;
        QTest::newRow("last name and first names apart")
            << "RAKOTO\tHery\t16\nÉMOND\tLuc\t4" << 0 << 2 << "" << false << "names" << QStringList{"2,2=16", "5,2=4"}
            << QStringList() << 0;
        // X-99 is taken as part of the identity and not as a value; otherwise 10 would land one
        // column further right.
        QTest::newRow("a matricule unknown here beside a known name")
            << "X-99\tÉMOND Luc\t10" << 0 << 0 << "" << false << "names" << QStringList{"5,0=10"} << QStringList() << 0;
        // With names on both sides the current cell (3,1) has no effect. 18 comes before 11 in the
        // result because the cells follow the block from left to right.
        QTest::newRow("a header names the columns, in another order")
            << "Nom et prénoms\tÉducation physique\tMathématiques\nRAKOTO Hery\t18\t11" << 3 << 1 << "" << false
            << "header names" << QStringList{"2,2=18", "2,0=11"} << QStringList() << 0;
        // The running number under "N°" is neither a value nor an identity, and FRANCAIS finds
        // Français, column 1.
        QTest::newRow("a class list's header, without accents or case, plural")
            << "N°\tMatricule\tNom\tPrénom(s)\tFRANCAIS\n1\tE-02\tde LA TOUR\tAnne\t14" << 0 << 0 << "" << false
            << "header names" << QStringList{"4,1=14"} << QStringList() << 0;
        // The 9 under Physique is dropped and the column is reported once. The last header cell is
        // blank, and it adds nothing to the cells, the skipped items or the outside count.
        QTest::newRow("a header's unknown column is left out and said")
            << "Nom\tMathématiques\tPhysique\t\nBÉDARD Émilie\t12\t9\t" << 0 << 0 << "" << false << "header names"
            << QStringList{"0,0=12"} << QStringList{"unknown column Physique"} << 0;
        // Both values are dropped, rather than the first or the last one winning, and the column
        // is reported once.
        QTest::newRow("a column named twice goes nowhere")
            << "Nom\tMathématiques\tmathematiques\nRAKOTO Hery\t1\t2" << 0 << 0 << "" << false << "header names"
            << QStringList() << QStringList{"repeated column Mathématiques"} << 0;
        // The header line takes up no row: the first line of values lands on the current row 2.
        // The current column is ignored since the header names the columns.
        QTest::newRow("a header without names: columns by name, rows from the current one")
            << "Français\tMathématiques\n12\t13\n14\t15" << 2 << 2 << "" << false << "header"
            << QStringList{"2,1=12", "2,0=13", "3,1=14", "3,0=15"} << QStringList() << 0;
        QTest::newRow("values only: from the current cell rightwards and downwards")
            << "12\t14\n9\t11" << 1 << 1 << "" << false << "" << QStringList{"1,1=12", "1,2=14", "2,1=9", "2,2=11"}
            << QStringList() << 0;
        // The class ends at row 5, so from row 4 the third line has no row. It is counted as
        // outside and not listed as skipped.
        QTest::newRow("values only, taller than the class")
            << "1\n2\n3" << 4 << 0 << "" << false << "" << QStringList{"4,0=1", "5,0=2"} << QStringList() << 1;
        // From column 1 only two columns are left, so 1 and 2 land and the values 3 and 4 make an
        // outside count of 2.
        QTest::newRow("values right of the last column")
            << "RAKOTO Hery\t1\t2\t3\t4" << 0 << 1 << "" << false << "names" << QStringList{"2,1=1", "2,2=2"}
            << QStringList() << 2;
        // The empty cell gives a cell with empty text at 2,0; leaving it out would hide that the
        // block had a blank there.
        QTest::newRow("empty cells are cells") << "RAKOTO Hery\t\t14" << 0 << 0 << "" << false << "names"
                                               << QStringList{"2,0=", "2,1=14"} << QStringList() << 0;
        // One known name is enough for the block to count as named, even when the first line's
        // pupil is unknown.
        QTest::newRow("an unknown name is left out and said")
            << "DUPONT Marc\t12\nRAKOTO Hery\t15" << 0 << 0 << "" << false << "names" << QStringList{"2,0=15"}
            << QStringList{"unknown DUPONT Marc"} << 0;
        // The second spelling differs only in case and still counts as the same pupil. The pair is
        // reported once.
        QTest::newRow("the same pupil on two lines: neither")
            << "RAKOTO Hery\t12\nrakoto hery\t13\nÉMOND Luc\t9" << 0 << 0 << "" << false << "names"
            << QStringList{"5,0=9"} << QStringList{"repeated RAKOTO Hery"} << 0;
        QTest::newRow("a name two pupils bear") << "RAKOTO Hery\t12\nÉMOND Luc\t13" << 0 << 0 << "" << true << "names"
                                                << QStringList{"5,0=13"} << QStringList{"ambiguous RAKOTO Hery"} << 0;
        // E-01 is BÉDARD Émilie's matricule, so the line points at two rows and goes to neither.
        // The report joins both identity cells with a blank.
        QTest::newRow("a matricule and a name of two pupils")
            << "E-01\tRAKOTO Hery\t12\nE-04\tN'DIAYE Awa\t13" << 0 << 0 << "" << false << "names"
            << QStringList{"1,0=13"} << QStringList{"ambiguous E-01 RAKOTO Hery"} << 0;
        // Hiding row 2 moves the later pupils up: ÉMOND is at 4 instead of 5 and de LA TOUR at 3
        // instead of 4.
        QTest::newRow("a pupil the search hides is said, the others go to their rows")
            << "RAKOTO Hery\t12\nÉMOND Luc\t13\nde LA TOUR Anne\t14" << 0 << 0 << "RAKOTO Hery" << false << "names"
            << QStringList{"4,0=13", "3,0=14"} << QStringList{"hidden RAKOTO Hery"} << 0;
    }

    void aBlockLandsWhereItsNamesAndHeaderSay()
    {
        QFETCH(QString, text);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, hidden);
        QFETCH(bool, twins);
        QFETCH(QString, shape);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, skipped);
        QFETCH(int, outside);

        const ui::PasteTarget target = makeTarget(hidden, twins);
        const PastePlan plan(block(text), target, row, column);
        QStringList shapeFound;
        if (plan.hasHeader())
            shapeFound << QStringLiteral("header");
        if (plan.hasIdentities())
            shapeFound << QStringLiteral("names");
        QCOMPARE(shapeFound.join(QLatin1Char(' ')), shape);
        QStringList cellsFound;
        // The text is filled in last, so a "%1" inside a pasted cell could not be replaced by a
        // later arg().
        for (const PastePlan::Cell& cell : plan.cells())
            cellsFound << QStringLiteral("%1,%2=%3").arg(cell.row).arg(cell.column).arg(cell.text);
        QCOMPARE(cellsFound, cells);
        QStringList skippedFound;
        for (const PastePlan::Skipped& one : plan.skipped())
            skippedFound << reasonName(one.reason) + QLatin1Char(' ') + one.what;
        QCOMPARE(skippedFound, skipped);
        QCOMPARE(plan.outside(), outside);
    }

    // A values-only block is shown beside the rows it would land on.
    void thePreviewPairsRowsAndValues()
    {
        // N'DIAYE Awa is hidden, so the visible rows are 0 to 4 and row 2 is RANDRIANARIVELO.
        const ui::PasteTarget target = makeTarget(QStringLiteral("N'DIAYE Awa"), false);
        const PastePlan plan(block(QStringLiteral("12\t14,5\n\t11\n1\t2\t3\t4\t5\t6\t7\n2")), target, 2, 0);
        QVERIFY(!plan.hasIdentities());
        QCOMPARE(plan.lineCount(), 4);
        // Rows 2, 3 and 4 are left from the current one, so the fourth line has no row to land on.
        QCOMPARE(plan.rowsFromCurrent(), 3);
        // A blank cell is shown as "(vide)", and after six values the rest of a line, here the 7,
        // becomes "…".
        QCOMPARE(plan.preview(3),
                 QStringList({"RANDRIANARIVELO Tahiana Fanomezantsoa : 12 ; 14,5", "de LA TOUR Anne : (vide) ; 11",
                              "ÉMOND Luc : 1 ; 2 ; 3 ; 4 ; 5 ; 6 ; …"}));
        // Asking for more lines than the block has stops at the fourth, which falls below the last
        // row and gets a label instead of a pupil.
        QCOMPARE(plan.preview(9).last(), QStringLiteral("(hors du tableau) : 2"));
    }

    // Rows that are no pupils are never named by a block.
    void withoutIdentitiesEveryBlockGoesByPosition()
    {
        ui::PasteTarget target = makeTarget({}, false);
        target.identities = false;
        const PastePlan plan(block(QStringLiteral("RAKOTO Hery\t12")), target, 1, 0);
        QVERIFY(!plan.hasIdentities());
        // The name is an ordinary value here. Taken as an identity it would leave one cell, 12, on
        // the row of RAKOTO Hery.
        QCOMPARE(plan.cells().size(), size_t(2));
        QCOMPARE(plan.cells().front().row, 1);
        QCOMPARE(plan.cells().front().text, QStringLiteral("RAKOTO Hery"));
    }
};

// The class with Q_OBJECT is defined in this source file, so the output of moc has to be included
// after it.
QTEST_MAIN(PastePlanTest)
#include "paste_plan_test.moc"
