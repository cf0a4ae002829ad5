#pragma once

#include <QStringList>

#include <vector>

#include "ui/pages/entry/paste_plan.h"

class QWidget;

namespace kerovane::ui {

class Dialogs;
class EntryGrid;
class EntryModel;

// Every row and column the model shows, named by its headers (a pupil's
// name, and its matricule on the header's second line).
PasteTarget shownTarget(const EntryModel& model);

// Pastes a block into an entry grid as its plan says, asking first when
// the block names no pupil (it then goes line by line: the first lines are
// shown beside the rows they would land on) and when empty cells would
// erase values; what was left out is said once the rest is pasted.
void pasteIntoGrid(EntryGrid& grid, const std::vector<QStringList>& block, const PasteTarget& target, Dialogs& dialogs,
                   QWidget* parent);

}  // namespace kerovane::ui
