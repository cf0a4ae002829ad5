#pragma once

#include <cstdint>
#include <optional>

#include "ui/frame/page.h"
#include "ui/pages/conduct/term_sheet.h"

class QLabel;
class QPushButton;

namespace kerovane::ui {

class EntryGrid;
class SelectField;
class TermModel;

// Conduct, absences, lateness and the general appreciation of every pupil
// of a class for a term or the year, saved in one request.
class TermPage : public Page {
    Q_OBJECT
public:
    explicit TermPage(PageHost& host, QWidget* parent = nullptr);

    void showState(const actions::WindowState& state) override;
    int unsavedChanges() override;
    void saveForm() override { save(); }
    void cancelEdit() override;

    void save();

    const TermSheet& sheet() const { return m_sheet; }
    EntryGrid* grid() const { return m_grid; }
    TermModel* model() const { return m_model; }

private:
    void rebuild();
    void showCounter();

    SelectField* m_class;
    SelectField* m_periodSelect;
    QPushButton* m_save;
    QLabel* m_counter;
    EntryGrid* m_grid;
    TermModel* m_model;

    TermSheet m_sheet;
    QString m_classId;
    QString m_period = QStringLiteral("Trimestre 1");
    std::optional<std::uint64_t> m_carryAfter;
};

}  // namespace kerovane::ui
