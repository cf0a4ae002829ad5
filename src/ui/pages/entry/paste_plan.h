#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace kerovane::ui {

// A row of the grid a block may be pasted into: its caption (a pupil's
// "NOM Prénoms"), a code that names it as well (the matricule, empty when
// none) and the grid row that shows it (-1 while a search hides it).
struct PasteRow {
    QString name;
    QString code;
    int row = -1;
};

// A column of the grid that takes values, by its caption (-1 while hidden).
struct PasteColumn {
    QString name;
    int column = -1;
};

// Everything a block may land on: every row and column of the sheet, the
// shown ones in grid order. Without `identities` the lines are never read
// as naming rows (the rows are no pupils).
struct PasteTarget {
    std::vector<PasteRow> rows;
    std::vector<PasteColumn> columns;
    bool identities = true;
};

// Where each value of a block copied from a spreadsheet goes. A block whose
// first columns name pupils (matricule, "NOM Prénoms", or the last name and
// the first names apart) goes pupil by pupil, whatever its order; without
// names it goes line by line from the current row. A first line naming the
// grid's columns (or the identity columns) is a header: values then go to
// the columns it names, else from the current column rightwards. Lines and
// columns that name nothing, or more than one thing, or the same thing twice,
// are left out and said; nothing is guessed.
class PastePlan {
public:
    struct Cell {
        int row;  // of the grid
        int column;
        QString text;
    };
    enum class Reason {
        UnknownRow,  // names no pupil of the class
        AmbiguousRow,  // fits several pupils, or its matricule and name differ
        RepeatedRow,  // the same pupil on several lines
        HiddenRow,  // a pupil the search hides
        UnknownColumn,
        AmbiguousColumn,
        RepeatedColumn,
        HiddenColumn,
    };
    struct Skipped {
        Reason reason;
        QString what;  // the line's name cells, or the header cell
    };

    PastePlan(const std::vector<QStringList>& block, const PasteTarget& target, int currentRow, int currentColumn);

    bool hasHeader() const { return m_header; }
    bool hasIdentities() const { return m_identities; }
    const std::vector<Cell>& cells() const { return m_cells; }
    const std::vector<Skipped>& skipped() const { return m_skipped; }
    // Values that fall below the last row or right of the last column.
    int outside() const { return m_outside; }
    // The block's lines, its header left out.
    int lineCount() const { return static_cast<int>(m_lines.size()); }
    // Rows the grid shows from the current row down.
    int rowsFromCurrent() const { return m_rowsFromCurrent; }
    // The first `count` lines as they would land line by line: the caption
    // of the row beside the values ("RAKOTO Hery : 12 ; 14,5").
    QStringList preview(int count) const;

    // Text compared with case, accents, apostrophes and runs of blanks folded.
    static QString foldedName(const QString& text);
    // Only the letters and digits of the folded text: header cells.
    static QString foldedKey(const QString& text);

private:
    struct Layout;
    struct Match;

    Match matchLine(const QStringList& line, const Layout& layout) const;
    Layout findLayout(const std::vector<QStringList>& lines) const;
    void placeColumns(const QStringList& header, const Layout& layout, int currentColumn);
    void placeByIdentity(const Layout& layout);
    void placeByPosition(int currentRow);
    void placeLine(const QStringList& line, int row);

    const PasteTarget& m_target;
    // Target rows by folded name and by folded matricule.
    QHash<QString, std::vector<int>> m_byName;
    QHash<QString, std::vector<int>> m_byCode;
    std::vector<QStringList> m_lines;
    // Per cell of a line: the grid column its values go to; -1 when the
    // column is left out, -2 when it falls outside the grid.
    std::vector<int> m_columnOf;
    std::vector<bool> m_identityColumn;
    std::vector<int> m_shownRows;  // target row by grid row
    std::vector<Cell> m_cells;
    std::vector<Skipped> m_skipped;
    int m_outside = 0;
    int m_rowsFromCurrent = 0;
    int m_currentRow = 0;
    bool m_header = false;
    bool m_identities = false;
};

}  // namespace kerovane::ui
