/*
 * Works out where each cell of a pasted block goes, without touching the grid. The constructor
 * does the whole job: it indexes the target rows, decides whether the first line is a header,
 * finds the cells that identify pupils, maps block columns to grid columns, then places the lines
 * by pupil or, failing that, by position. `placeColumns` must come before either placement,
 * because `placeLine` reads the column map it fills. Names and captions are folded on both sides
 * before they are compared, so case and accents do not matter.
 */
#include "ui/pages/entry/paste_plan.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

namespace kerovane::ui {

namespace {

// Number marks a column of order numbers: it is kept out of the values but does not identify a
// pupil.
enum class Identity { None, Number, Code, Last, First, Full };

// Header cells of a class list's identity columns, folded.
Identity identityOf(const QString& key)
{
    // Keys are written as `foldedKey` leaves them, without spaces, accents or signs. "N° d’ordre"
    // loses its degree sign and becomes "ndordre", while the ordinal sign in "Nº" decomposes to a
    // letter and gives "no".
    static const std::map<QString, Identity> kinds = {
        {QStringLiteral("n"), Identity::Number},
        {QStringLiteral("no"), Identity::Number},
        {QStringLiteral("num"), Identity::Number},
        {QStringLiteral("numero"), Identity::Number},
        {QStringLiteral("ndordre"), Identity::Number},
        {QStringLiteral("nodordre"), Identity::Number},
        {QStringLiteral("numerodordre"), Identity::Number},
        {QStringLiteral("rang"), Identity::Number},
        {QStringLiteral("matricule"), Identity::Code},
        {QStringLiteral("matricules"), Identity::Code},
        {QStringLiteral("mat"), Identity::Code},
        {QStringLiteral("matr"), Identity::Code},
        {QStringLiteral("nmatricule"), Identity::Code},
        {QStringLiteral("nomatricule"), Identity::Code},
        {QStringLiteral("numeromatricule"), Identity::Code},
        {QStringLiteral("numerodematricule"), Identity::Code},
        {QStringLiteral("nom"), Identity::Last},
        {QStringLiteral("noms"), Identity::Last},
        {QStringLiteral("nomdefamille"), Identity::Last},
        {QStringLiteral("prenom"), Identity::First},
        {QStringLiteral("prenoms"), Identity::First},
        {QStringLiteral("nomprenom"), Identity::Full},
        {QStringLiteral("nomprenoms"), Identity::Full},
        {QStringLiteral("nomsprenoms"), Identity::Full},
        {QStringLiteral("nometprenom"), Identity::Full},
        {QStringLiteral("nometprenoms"), Identity::Full},
        {QStringLiteral("nomsetprenoms"), Identity::Full},
        {QStringLiteral("nomcomplet"), Identity::Full},
        {QStringLiteral("eleve"), Identity::Full},
        {QStringLiteral("eleves"), Identity::Full},
        {QStringLiteral("nomdeleleve"), Identity::Full},
    };
    const auto found = kinds.find(key);
    return found == kinds.end() ? Identity::None : found->second;
}

// "Absences" names the column "Absence".
bool sameKey(const QString& a, const QString& b)
{
    // The empty test keeps a blank caption from naming a column whose own name folds to nothing.
    return !a.isEmpty() && (a == b || a + QLatin1Char('s') == b || a == b + QLatin1Char('s'));
}

QString cellAt(const QStringList& line, int i)
{
    // An index of -1, a part the layout does not have, reads as an empty cell, and so does a line
    // shorter than the others.
    return i >= 0 && i < line.size() ? line[i].trimmed() : QString();
}

bool isBlank(const QStringList& line)
{
    return std::all_of(line.begin(), line.end(), [](const QString& cell) { return cell.trimmed().isEmpty(); });
}

}  // namespace

// Where a line's identity sits: the cell of each part (-1 for none).
struct PastePlan::Layout {
    // Left out of `names()`, as it cannot find a pupil; it is kept so that `placeColumns` does not
    // take the column for values.
    int number = -1;
    int code = -1;
    int last = -1;
    int first = -1;
    int full = -1;

    bool names() const { return code >= 0 || last >= 0 || first >= 0 || full >= 0; }
    // One past the last identity cell: matricule 0, last 1 and first 2 give 3, and a layout with
    // no part gives 0.
    int width() const { return std::max({number, code, last, first, full}) + 1; }
};

struct PastePlan::Match {
    // The order of the kinds counts: `matchLine` takes the larger of two, so Ambiguous outranks
    // Unknown, and Blank gives way to the others.
    enum Kind { Blank, Found, Unknown, Ambiguous } kind = Blank;
    // An index into the target's rows, not a row of the grid; the grid row is read from the
    // PasteRow found there.
    int row = -1;  // of the target, when found
    int parts = 0;  // the parts of the identity (matricule, name) that name a pupil
    bool byName = false;  // the name names a pupil
};

// Compatibility decomposition splits "é" into a letter and a mark, and the mark is dropped. Runs
// of spaces become one, the apostrophe variants become one sign, and case is folded last: "
// Prénom   NOM " gives "prenom nom".
QString PastePlan::foldedName(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    bool blank = false;
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isSpace()) {
            // A space is held back until a visible character follows, so leading and trailing ones
            // are not written.
            blank = !folded.isEmpty();
            continue;
        }
        if (c == QChar(0x2019) || c == QChar(0x2018) || c == QChar(0x02BC) || c == QLatin1Char('`'))
            c = QLatin1Char('\'');
        if (blank)
            folded += QLatin1Char(' ');
        blank = false;
        folded += c;
    }
    return folded.toCaseFolded();
}

// Stricter than `foldedName`, for captions: spaces and punctuation go too, so "Nom et prénoms"
// gives "nometprenoms".
QString PastePlan::foldedKey(const QString& text)
{
    QString key;
    for (const QChar c : foldedName(text)) {
        if (c.isLetterOrNumber())
            key += c;
    }
    return key;
}

PastePlan::PastePlan(const std::vector<QStringList>& block, const PasteTarget& target, int currentRow,
                     int currentColumn)
    : m_target(target), m_currentRow(currentRow)
{
    for (size_t i = 0; i < target.rows.size(); ++i) {
        const PasteRow& row = target.rows[i];
        if (row.row >= 0) {
            // `m_shownRows` goes from a grid row to an index in `target.rows`. The target may list
            // rows in another order or with hidden ones among them, so gaps are filled with -1
            // until their row turns up.
            if (m_shownRows.size() <= static_cast<size_t>(row.row))
                m_shownRows.resize(static_cast<size_t>(row.row) + 1, -1);
            m_shownRows[static_cast<size_t>(row.row)] = static_cast<int>(i);
        }
        // Without identities both indexes stay empty, so no line can find a pupil and the block
        // goes by position.
        if (!target.identities)
            continue;
        // Pupils whose names fold alike share one entry, which is how `matchLine` later sees that
        // a name is ambiguous.
        m_byName[foldedName(row.name)].push_back(static_cast<int>(i));
        if (!row.code.trimmed().isEmpty())
            m_byCode[row.code.trimmed().toCaseFolded()].push_back(static_cast<int>(i));
    }
    m_rowsFromCurrent = std::max(0, static_cast<int>(m_shownRows.size()) - currentRow);
    if (block.empty())
        return;

    // A first line is a header when it names a column and no pupil.
    const QStringList& first = block.front();
    const bool namesColumn = std::any_of(first.begin(), first.end(), [&](const QString& cell) {
        const QString key = foldedKey(cell);
        return identityOf(key) != Identity::None ||
               std::any_of(target.columns.begin(), target.columns.end(),
                           [&](const PasteColumn& column) { return sameKey(foldedKey(column.name), key); });
    });
    // The first line is tried alone, with the layout that suits it best. A pupil found there keeps
    // the line as data even if one of its cells reads like a caption.
    const Match firstLine = matchLine(first, findLayout({first}));
    m_header = namesColumn && firstLine.kind != Match::Found;
    // A header is taken off here, so from now on index 0 of `m_lines` is the block's second line
    // when `m_header` is set.
    m_lines.assign(block.begin() + (m_header ? 1 : 0), block.end());

    Layout layout;
    if (m_header) {
        // When two captions mean the same part, the later cell is used; `placeColumns` still keeps
        // the earlier one out of the values by its caption.
        for (int j = 0; j < first.size(); ++j) {
            switch (identityOf(foldedKey(first[j]))) {
            case Identity::Number:
                layout.number = j;
                break;
            case Identity::Code:
                layout.code = j;
                break;
            case Identity::Last:
                layout.last = j;
                break;
            case Identity::First:
                layout.first = j;
                break;
            case Identity::Full:
                layout.full = j;
                break;
            case Identity::None:
                break;
            }
        }
        // A "Nom" column without first names holds the whole name.
        if (layout.last >= 0 && layout.first < 0 && layout.full < 0)
            std::swap(layout.last, layout.full);
    }
    // Reached without a header, or with one that names value columns alone. The parts are copied
    // one by one so that a number column found in the header is kept.
    if (target.identities && !layout.names()) {
        const Layout found = findLayout(m_lines);
        layout.code = found.code;
        layout.last = found.last;
        layout.first = found.first;
        layout.full = found.full;
    }
    m_identities = target.identities && layout.names();
    placeColumns(m_header ? first : QStringList(), layout, currentColumn);
    if (m_identities)
        placeByIdentity(layout);
    else
        placeByPosition(currentRow);
}

// Looks the matricule and the name up separately, then combines the answers. A matricule found
// with an unknown name gives that pupil with one part; a matricule found with an ambiguous name
// also gives the matricule's pupil, which settles who is meant, with two parts.
PastePlan::Match PastePlan::matchLine(const QStringList& line, const Layout& layout) const
{
    const auto lookup = [](const QHash<QString, std::vector<int>>& index, const QString& key) {
        Match match;
        if (key.isEmpty())
            return match;
        const auto found = index.find(key);
        if (found == index.end())
            match.kind = Match::Unknown;
        else if (found->size() > 1)
            match = {Match::Ambiguous, -1, 1, false};
        else
            match = {Match::Found, found->front(), 1, false};
        return match;
    };
    const Match byCode = lookup(m_byCode, cellAt(line, layout.code).toCaseFolded());
    // Without a full name the two halves are joined by a space; if either or both are missing,
    // folding removes the stray space, and an empty name counts as Blank.
    const QString name = layout.full >= 0 ? cellAt(line, layout.full)
                                          : cellAt(line, layout.last) + QLatin1Char(' ') + cellAt(line, layout.first);
    const Match byName = lookup(m_byName, foldedName(name));
    Match match{std::max(byCode.kind, byName.kind), -1, byCode.parts + byName.parts, byName.parts > 0};
    // A matricule unknown here does not hide a name that is known, nor the
    // reverse; a matricule and a name of two different pupils name nobody.
    if (byCode.kind == Match::Found && byName.kind == Match::Found && byCode.row != byName.row)
        match.kind = Match::Ambiguous;
    else if (byCode.kind == Match::Found || byName.kind == Match::Found)
        match = {Match::Found, byCode.kind == Match::Found ? byCode.row : byName.row, match.parts, match.byName};
    return match;
}

PastePlan::Layout PastePlan::findLayout(const std::vector<QStringList>& lines) const
{
    // The ways a class list names a pupil; the one that names pupils on the
    // most lines wins, then the one with the most parts naming a pupil, then
    // the narrowest.
    std::array<Layout, 5> layouts{};
    // In order: whole name; last and first name; matricule alone; matricule and whole name;
    // matricule, last and first name. Each starts at the block's first cell.
    layouts[0].full = 0;
    layouts[1].last = 0;
    layouts[1].first = 1;
    layouts[2].code = 0;
    layouts[3].code = 0;
    layouts[3].full = 1;
    layouts[4].code = 0;
    layouts[4].last = 1;
    layouts[4].first = 2;
    Layout best;
    std::tuple<int, int, int> bestScore{0, 0, 0};
    int bestNamed = 0;
    for (const Layout& layout : layouts) {
        int found = 0, parts = 0, named = 0;
        for (const QStringList& line : lines) {
            const Match match = matchLine(line, layout);
            // Ambiguous lines count too: a name shared by two pupils still shows that the cell
            // holds names.
            if (match.parts == 0)
                continue;
            ++found;
            parts += match.parts;
            named += match.byName ? 1 : 0;
        }
        // Tuples compare from left to right, and the negated width makes the narrower layout win a
        // tie. For 20 lines of matricule and whole name, the matricule alone scores (20, 20, -1)
        // and the pair (20, 40, -2), so the pair wins on parts.
        const std::tuple<int, int, int> score{found, parts, -layout.width()};
        if (found > 0 && score > bestScore) {
            best = layout;
            bestScore = score;
            bestNamed = named;
        }
    }
    // A value may equal a matricule now and then: matricules alone must
    // name most lines.
    const auto filled = std::count_if(lines.begin(), lines.end(), [](const QStringList& l) { return !isBlank(l); });
    // With no line matched by name, matricules must cover more than half of the lines that are not
    // blank: 10 of 20 is turned down, 11 of 20 passes. The empty layout returned otherwise means
    // that no identity was found.
    if (bestNamed == 0 && 2 * std::get<0>(bestScore) <= filled)
        return {};
    return best;
}

void PastePlan::placeColumns(const QStringList& header, const Layout& layout, int currentColumn)
{
    int width = static_cast<int>(header.size());
    for (const QStringList& line : m_lines)
        width = std::max(width, static_cast<int>(line.size()));
    // In `m_columnOf`, a value from 0 up is a grid column, -1 means left out on purpose, and -2
    // means past the grid's last column, where `placeLine` counts filled cells as outside. The
    // width covers the longest line, so each cell of each line has an entry.
    m_columnOf.assign(static_cast<size_t>(width), -2);
    m_identityColumn.assign(static_cast<size_t>(width), false);
    for (const int j : {layout.number, layout.code, layout.last, layout.first, layout.full}) {
        if (j >= 0 && j < width)
            m_identityColumn[static_cast<size_t>(j)] = true;
    }
    if (m_header) {
        std::map<int, std::vector<int>> named;  // grid column: the block's columns naming it
        for (int j = 0; j < width; ++j) {
            int& to = m_columnOf[static_cast<size_t>(j)];
            // Starts as left out, so each way out of the loop below that finds no single shown
            // column leaves it so.
            to = -1;
            const QString caption = cellAt(header, j);
            const QString key = foldedKey(caption);
            if (m_identityColumn[static_cast<size_t>(j)] || identityOf(key) != Identity::None)
                continue;
            std::vector<const PasteColumn*> matches;
            for (const PasteColumn& column : m_target.columns) {
                if (sameKey(foldedKey(column.name), key))
                    matches.push_back(&column);
            }
            if (matches.empty()) {
                // A column without a title is reported when it holds something, by its number
                // counted from 1; an empty one passes in silence.
                const bool holdsValues = std::any_of(m_lines.begin(), m_lines.end(), [j](const QStringList& line) {
                    return !cellAt(line, j).isEmpty();
                });
                if (!caption.isEmpty())
                    m_skipped.push_back({Reason::UnknownColumn, caption});
                else if (holdsValues)
                    m_skipped.push_back({Reason::UnknownColumn, QStringLiteral("colonne %1 sans titre").arg(j + 1)});
            } else if (matches.size() > 1) {
                m_skipped.push_back({Reason::AmbiguousColumn, caption});
            } else if (matches.front()->column < 0) {
                m_skipped.push_back({Reason::HiddenColumn, matches.front()->name});
            } else {
                to = matches.front()->column;
                named[to].push_back(j);
            }
        }
        // Two block columns for one grid column, such as "Absence" and "Absences", leave no way to
        // tell which is meant. Both are left out and reported once.
        for (const auto& [column, cells] : named) {
            if (cells.size() < 2)
                continue;
            for (const int j : cells)
                m_columnOf[static_cast<size_t>(j)] = -1;
            m_skipped.push_back({Reason::RepeatedColumn, cellAt(header, cells.front())});
        }
        return;
    }
    // Without a header the values go rightwards from the current column, in grid order whatever
    // the order of the target. With target columns 1, 2 and 4 and the current one at 2, three
    // value columns get 2, 4 and -2. Identity columns take no place in that count.
    std::vector<int> rightwards;
    for (const PasteColumn& column : m_target.columns) {
        if (column.column >= currentColumn)
            rightwards.push_back(column.column);
    }
    std::sort(rightwards.begin(), rightwards.end());
    size_t next = 0;
    for (int j = 0; j < width; ++j) {
        if (m_identityColumn[static_cast<size_t>(j)])
            m_columnOf[static_cast<size_t>(j)] = -1;
        else if (next < rightwards.size())
            m_columnOf[static_cast<size_t>(j)] = rightwards[next++];
    }
}

// A `row` of -1 places nothing: its filled cells count as outside, except in columns left out on
// purpose.
void PastePlan::placeLine(const QStringList& line, int row)
{
    for (int j = 0; j < line.size(); ++j) {
        const int column = m_columnOf[static_cast<size_t>(j)];
        // Empty cells are placed as well, since they can clear a value; past the grid they are not
        // counted, as nothing is lost.
        if (column >= 0 && row >= 0)
            m_cells.push_back({row, column, line[j]});
        else if (column != -1 && !line[j].trimmed().isEmpty())
            ++m_outside;
    }
}

void PastePlan::placeByIdentity(const Layout& layout)
{
    std::vector<Match> matches;
    // Counted over the whole block before anything is placed, since the first of two lines naming
    // a pupil must be held back as well as the second.
    std::map<int, int> lines;  // target row: lines naming it
    for (const QStringList& line : m_lines) {
        matches.push_back(matchLine(line, layout));
        if (matches.back().kind == Match::Found)
            ++lines[matches.back().row];
    }
    QSet<int> repeatedSaid;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const QStringList& line = m_lines[i];
        if (isBlank(line))
            continue;
        QStringList name;
        for (const int j : {layout.code, layout.full, layout.last, layout.first}) {
            if (!cellAt(line, j).isEmpty())
                name << cellAt(line, j);
        }
        const QString what = name.isEmpty() ? QStringLiteral("ligne %1 sans nom").arg(i + 1 + (m_header ? 1 : 0))
                                            : name.join(QLatin1Char(' '));
        const Match& match = matches[i];
        if (match.kind == Match::Ambiguous) {
            m_skipped.push_back({Reason::AmbiguousRow, what});
        } else if (match.kind != Match::Found) {
            m_skipped.push_back({Reason::UnknownRow, what});
        } else {
            const PasteRow& row = m_target.rows[static_cast<size_t>(match.row)];
            // None of the lines naming the same pupil is pasted, and the set has the pupil
            // reported once rather than once a line.
            if (lines[match.row] > 1) {
                if (!repeatedSaid.contains(match.row))
                    m_skipped.push_back({Reason::RepeatedRow, row.name});
                repeatedSaid.insert(match.row);
            } else if (row.row < 0) {
                m_skipped.push_back({Reason::HiddenRow, row.name});
            } else {
                placeLine(line, row.row);
            }
        }
    }
}

void PastePlan::placeByPosition(int currentRow)
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const size_t row = static_cast<size_t>(currentRow) + i;
        placeLine(m_lines[i], row < m_shownRows.size() && m_shownRows[row] >= 0 ? static_cast<int>(row) : -1);
    }
}

QStringList PastePlan::preview(int count) const
{
    QStringList shown;
    for (size_t i = 0; i < m_lines.size() && i < static_cast<size_t>(count); ++i) {
        // The same sum as in `placeByPosition`, so each line is shown beside the row it would
        // really land on.
        const size_t row = static_cast<size_t>(m_currentRow) + i;
        const QString name = row < m_shownRows.size() && m_shownRows[row] >= 0
                                 ? m_target.rows[static_cast<size_t>(m_shownRows[row])].name
                                 : QStringLiteral("(hors du tableau)");
        QStringList values;
        for (int j = 0; j < m_lines[i].size(); ++j) {
            // Skips the columns left out on purpose but keeps those marked -2, so values that
            // would fall past the grid's right edge still show.
            if (m_columnOf[static_cast<size_t>(j)] == -1)
                continue;
            const QString value = m_lines[i][j].trimmed();
            values << (value.isEmpty() ? QStringLiteral("(vide)") : value);
        }
        constexpr int kValues = 6;
        // At most six values are shown for a line; a seventh turns the rest into an ellipsis.
        if (values.size() > kValues) {
            values = values.mid(0, kValues);
            values << QStringLiteral("…");
        }
        shown << name + QStringLiteral(" : ") + values.join(QStringLiteral(" ; "));
    }
    return shown;
}

}  // namespace kerovane::ui
