#pragma once

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

#include "common/json.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace kerovane::ui {

class Backend;
class SelectField;

// Pupils in from a spreadsheet file, checked before anything is stored: the
// file is read and every line checked on the database's thread, the first
// lines are shown as they will be stored with the columns recognised and the
// problems found, and "Importer" stays disabled while there is a problem or
// a check is under way. "Importer" is the default button: Enter imports once
// the check is clean and does nothing before. Escape, "Annuler" or the
// window's close button leave without storing anything, except while the
// import runs, which cannot be called back. Accepted once the import has
// stored everything; result() is then the import's answer.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    using ClassOption = std::pair<QString, Json>;  // name, id

    ImportDialog(Backend& backend, const QString& file, std::vector<ClassOption> classes, const Json& classId,
                 QWidget* parent = nullptr);

    const Json& result() const { return m_result; }

    QPushButton* importButton() const { return m_import; }
    QTableWidget* preview() const { return m_preview; }
    QListWidget* problems() const { return m_problems; }

    void reject() override;

private:
    Json requestBody(bool dryRun) const;
    void check();
    void showCheck(const Json& checked);
    void showFailure(const QString& message);
    void runImport();
    void setBusy(const QString& status);
    void setStatus(const QString& text, bool danger);

    Backend& m_backend;
    QString m_file;
    std::vector<ClassOption> m_classes;
    Json m_rows;  // null until the file is read
    Json m_result;
    int m_checks = 0;  // only the answer of the last check counts
    bool m_importing = false;
    SelectField* m_class;
    SelectField* m_existing;
    QLabel* m_status;
    QLabel* m_alert;
    QLabel* m_columns;
    QTableWidget* m_preview;
    QLabel* m_problemsHeading;
    QListWidget* m_problems;
    QPushButton* m_import;
    QPushButton* m_cancel;
};

}  // namespace kerovane::ui
