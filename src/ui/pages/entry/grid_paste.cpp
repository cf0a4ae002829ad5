/*
 * Carries a pasted block from its plan into an entry grid, with the questions and the report
 * around it. `pasteIntoGrid` builds a PastePlan, lets the user refuse a block placed by position,
 * turns the planned cells into texts the grid accepts, asks about values that empty cells would
 * erase, and then applies what is left in one go. Nothing is written to the grid before both
 * questions are answered, and skipped rows and columns are told last.
 */
#include "ui/pages/entry/grid_paste.h"

#include <algorithm>
#include <map>

#include "ui/dialogs.h"
#include "ui/widgets/entry_grid.h"
#include "ui/widgets/entry_model.h"

namespace kerovane::ui {

namespace {

constexpr int kPreviewLines = 5;
constexpr int kNamesSaid = 10;

QString quoted(const QString& text)
{
    return QStringLiteral("«\u00a0%1\u00a0»").arg(text);
}

QString positionalDetail(const PastePlan& plan)
{
    QString detail = QStringLiteral("Aucune ligne du bloc ne nomme un élève : chaque ligne ira sur la ligne du "
                                    "tableau en face d’elle, à partir de la ligne choisie.\n\n");
    QStringList lines = plan.preview(kPreviewLines);
    if (plan.lineCount() > kPreviewLines)
        lines << QStringLiteral("…");
    detail += lines.join(QLatin1Char('\n'));
    // Says when the two sides do not line up. A block of 30 lines pasted at row 20 of a table of
    // 25 rows has 5 rows to land on, so both numbers are given.
    if (plan.lineCount() != plan.rowsFromCurrent()) {
        detail += QStringLiteral("\n\nLe bloc compte %1 ligne(s), le tableau en affiche %2 à partir de la ligne "
                                 "choisie.")
                      .arg(plan.lineCount())
                      .arg(plan.rowsFromCurrent());
    }
    return detail;
}

QString reasonText(PastePlan::Reason reason)
{
    switch (reason) {
    case PastePlan::Reason::UnknownRow:
        return QStringLiteral("Aucun élève de la classe ne correspond à");
    case PastePlan::Reason::AmbiguousRow:
        return QStringLiteral("Lignes qui désignent plusieurs élèves");
    case PastePlan::Reason::RepeatedRow:
        return QStringLiteral("Élèves nommés sur plusieurs lignes");
    case PastePlan::Reason::HiddenRow:
        return QStringLiteral("Élèves masqués par la recherche");
    case PastePlan::Reason::UnknownColumn:
        return QStringLiteral("Colonnes inconnues");
    case PastePlan::Reason::AmbiguousColumn:
        return QStringLiteral("Colonnes qui désignent plusieurs colonnes du tableau");
    case PastePlan::Reason::RepeatedColumn:
        return QStringLiteral("Colonnes nommées plusieurs fois");
    case PastePlan::Reason::HiddenColumn:
        return QStringLiteral("Colonnes masquées par la recherche");
    }
    return {};
}

QString skippedText(const std::vector<PastePlan::Skipped>& skipped)
{
    // The map groups the skipped items by reason, giving one bullet for each reason however the
    // items were mixed in the plan.
    std::map<PastePlan::Reason, QStringList> byReason;
    for (const PastePlan::Skipped& one : skipped)
        byReason[one.reason] << quoted(one.what);
    QString text = QStringLiteral("Une partie du bloc n’a pas été collée :");
    for (const auto& [reason, names] : byReason) {
        // Long lists are cut: with 13 names, the first 10 are written out and the rest become "et
        // 3 autre(s)".
        QString list = names.mid(0, kNamesSaid).join(QStringLiteral(", "));
        if (names.size() > kNamesSaid)
            list += QStringLiteral(" et %1 autre(s)").arg(names.size() - kNamesSaid);
        text += QStringLiteral("\n• %1 : %2.").arg(reasonText(reason), list);
    }
    return text;
}

// An empty cell of the block over a value that the input shows.
bool erases(const EntryModel& model, const EntryModel::TypedText& typed)
{
    if (!typed.text.trimmed().isEmpty())
        return false;
    // An input that already shows its cleared text loses nothing to an empty cell, so it does not
    // count as erased.
    const QString shown = model.inputText(typed.index, typed.input);
    return !shown.isEmpty() && shown != model.clearedText(typed.index, typed.input);
}

}  // namespace

PasteTarget shownTarget(const EntryModel& model)
{
    PasteTarget target;
    for (int r = 0; r < model.rowCount(); ++r) {
        target.rows.push_back({model.headerData(r, Qt::Vertical).toString(),
                               model.headerData(r, Qt::Vertical, EntryModel::kSecondLineRole).toString(), r});
    }
    for (int c = 0; c < model.columnCount(); ++c) {
        // Columns without an input cannot take a value. Leaving them out also makes a positional
        // paste step over them, since the plan lays the block's columns on the target's columns
        // alone.
        if (model.inputCount(model.index(0, c)) > 0)
            target.columns.push_back({model.headerData(c, Qt::Horizontal).toString(), c});
    }
    return target;
}

void pasteIntoGrid(EntryGrid& grid, const std::vector<QStringList>& block, const PasteTarget& target, Dialogs& dialogs,
                   QWidget* parent)
{
    const PastePlan plan(block, target, grid.currentIndex().row(), grid.currentIndex().column());
    // One line without a name goes where the user put it (a value copied
    // from another cell): only a block of lines can land on the wrong pupils.
    if (plan.lineCount() > 1 && !plan.hasIdentities() &&
        !dialogs.confirm(parent, QStringLiteral("Coller ce bloc ligne par ligne, sans nom d’élève ?"),
                         positionalDetail(plan)))
        return;
    const EntryModel& model = *grid.entryModel();
    std::vector<EntryModel::TypedText> texts;
    // Two losses add up here: values the plan found no place for, and cells below for which the
    // grid gives no text.
    int ignored = plan.outside();
    int erasing = 0;
    for (const PastePlan::Cell& cell : plan.cells()) {
        const auto typed = grid.pastedText(cell.row, cell.column, cell.text);
        if (!typed) {
            ++ignored;
            continue;
        }
        // Erasures are counted first, so that one question covers the whole block.
        erasing += erases(model, *typed) ? 1 : 0;
        texts.push_back(*typed);
    }
    if (erasing > 0 &&
        !dialogs
             .confirm(parent,
                      QStringLiteral("Effacer %1 valeur(s) déjà saisie(s) par des cases vides du bloc ?").arg(erasing),
                      QStringLiteral("Annuler garde ces valeurs et colle le reste du bloc."))) {
        // A refusal drops the erasing cells and keeps the others: of 20 texts with 3 erasing ones,
        // 17 are still pasted. The model has not changed since the count, so the same test picks
        // the same cells.
        texts.erase(std::remove_if(texts.begin(), texts.end(),
                                   [&](const EntryModel::TypedText& typed) { return erases(model, typed); }),
                    texts.end());
    }
    // The grid is also called with no text when values were ignored, so that their count still
    // reaches it.
    if (!texts.empty() || ignored > 0)
        grid.applyPaste(texts, ignored);
    if (!plan.skipped().empty())
        dialogs.alert(parent, skippedText(plan.skipped()));
}

}  // namespace kerovane::ui
