#pragma once

#include "ui/pages/conduct/conduct_sheet.h"
#include "ui/pages/entry/entry_page.h"

namespace kerovane::ui {

class ConductModel;

// Conduct, absences, lateness and the general appreciation of every pupil
// of a class for a term or the year, saved in one request.
class ConductPage : public EntryPage {
    Q_OBJECT
public:
    explicit ConductPage(PageHost& host, QWidget* parent = nullptr);

    const ConductSheet& sheet() const { return m_sheet; }
    EntryGrid* grid() const { return m_grid; }
    ConductModel* model() const { return m_model; }

protected:
    void rebuild(const actions::WindowState& state, std::optional<std::uint64_t> carryAfter) override;
    int changedCount() const override { return m_sheet.changedStudents(); }
    std::uint64_t editMark() const override { return m_sheet.editMark(); }
    SaveRequest saveRequest(const Json& classId) override;
    SaveObstacles obstaclesToSave() override;

private:
    EntryGrid* m_grid;
    ConductModel* m_model;
    ConductSheet m_sheet;
};

}  // namespace kerovane::ui
