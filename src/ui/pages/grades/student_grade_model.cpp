/*
 * Shows one pupil's subjects as rows, reading from and writing to the same kind of sheet as the
 * grid of the whole class. show() picks the pupil, the subjects and the view; after that the
 * column decides which value a cell reads or stores. holds() stands before the sheet's lists are
 * indexed, because the sheet may be rebuilt while the model still has its former rows.
 */
#include "ui/pages/grades/student_grade_model.h"

#include <QFont>

#include "ui/pages/grades/grade_sheet.h"

namespace kerovane::ui {

StudentGradeModel::StudentGradeModel(GradeSheet& sheet, QObject* parent) : EntryModel(parent), m_sheet(sheet)
{
}

void StudentGradeModel::show(int student, std::vector<int> subjects, bool sameSheet)
{
    // Without a pupil there must be no rows. Clearing the list before the comparison also makes
    // two calls in a row for "none" equal, whatever subjects they bring.
    if (student < 0)
        subjects.clear();
    // A change of view adds or removes the last column, so it goes through the reset even for the
    // same pupil and subjects.
    if (sameSheet && student == m_student && subjects == m_subjects && m_view == m_sheet.view()) {
        // Only the rows can be missing: there are at least four columns.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    m_student = student;
    m_subjects = std::move(subjects);
    m_view = m_sheet.view();
    endResetModel();
}

// The conditions run from left to right, so the row is known to be within m_subjects before the
// subject index is read from it. One failing condition rejects the row, a pupil index of 5 in a
// sheet of 5 pupils for example.
bool StudentGradeModel::holds(int row) const
{
    // The sheet is rebuilt before the rows shown are replaced.
    return m_view == m_sheet.view() && m_student >= 0 && static_cast<size_t>(m_student) < m_sheet.students().size() &&
           row >= 0 && static_cast<size_t>(row) < m_subjects.size() &&
           static_cast<size_t>(m_subjects[static_cast<size_t>(row)]) < m_sheet.subjects().size();
}

int StudentGradeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_subjects.size());
}

// Computed is the last value of the Column enum, so it can come and go with the view without
// moving the other columns.
int StudentGradeModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_view < 0 ? 4 : 5;
}

QVariant StudentGradeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Subject:
        return QStringLiteral("Matière");
    case Coefficient:
        return QStringLiteral("Coef.");
    case Grade:
        return QStringLiteral("Note");
    case Observation:
        return QStringLiteral("Observation");
    case Computed:
        return QStringLiteral("Moyenne");
    default:
        return {};
    }
}

// False for a row the sheet no longer has, so isComputed() isn't asked about an outdated index.
bool StudentGradeModel::computedRow(int row) const
{
    return holds(row) && m_sheet.isComputed(m_student, subjectAt(row));
}

// Subject and Coefficient come before Grade in the enum and are refused by the "less than" test.
// In the term view a computed row loses both its inputs, grade and observation; with an assessment
// in view both stay open for the marks.
int StudentGradeModel::inputCount(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() < Grade || index.column() == Computed)
        return 0;
    // A computed term grade is read, never typed.
    return m_view < 0 && computedRow(index.row()) ? 0 : 1;
}

// Each input has a column of its own here, so the column chooses the value and the input number is
// ignored.
QString StudentGradeModel::inputText(const QModelIndex& index, int) const
{
    if (!holds(index.row()))
        return {};
    const int subject = subjectAt(index.row());
    return index.column() == Grade ? m_sheet.gradeText(m_student, subject) : m_sheet.observation(m_student, subject);
}

QString StudentGradeModel::inputName(const QModelIndex& index, int) const
{
    return index.column() == Grade ? QStringLiteral("Note") : QStringLiteral("Observation");
}

QString StudentGradeModel::problemOf(const QModelIndex& index, int, const QString& text) const
{
    return index.column() == Grade ? m_sheet.gradeProblem(text) : QString();
}

QVariant StudentGradeModel::cellData(const QModelIndex& index, int role) const
{
    if (!holds(index.row()))
        return {};
    const RosterSubject& subject = m_sheet.subjects()[static_cast<size_t>(subjectAt(index.row()))];
    // From Grade on, the cells shown as plain text are those of a computed row, plus the average
    // column. The observation is answered first so that the computed grade never appears in its
    // place.
    if (index.column() >= Grade) {
        const QString grade = m_sheet.computedGradeText(m_student, subjectAt(index.row()));
        if (index.column() == Observation && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
            return m_sheet.observation(m_student, subjectAt(index.row()));
        if (index.column() == Observation)
            return {};
        if (role == Qt::DisplayRole && index.column() == Computed)
            return grade.isEmpty() ? QStringLiteral("—") : grade;
        if (role == Qt::DisplayRole)
            return grade.isEmpty() ? QStringLiteral("— (calculée)") : QStringLiteral("%1 (calculée)").arg(grade);
        if (role == Qt::AccessibleTextRole)
            return QStringLiteral("Moyenne calculée : %1").arg(grade.isEmpty() ? QStringLiteral("aucune") : grade);
        if (role == Qt::ToolTipRole)
            return QStringLiteral("Moyenne pondérée des évaluations, calculée à l’enregistrement des notes.");
        return {};
    }
    // What remains are the two descriptive columns, Subject and Coefficient, which take no input
    // in either view.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return index.column() == Subject ? subject.name : subject.coefficient;
    if (role == Qt::FontRole && index.column() == Subject) {
        QFont bold;
        bold.setWeight(QFont::ExtraBold);
        return bold;
    }
    return {};
}

// Any column other than Grade is stored as an observation, which relies on inputCount() offering
// inputs in those two columns only.
void StudentGradeModel::storeText(const QModelIndex& index, int, const QString& text)
{
    if (!holds(index.row()))
        return;
    const int subject = subjectAt(index.row());
    if (index.column() == Grade)
        m_sheet.setGrade(m_student, subject, text);
    else
        m_sheet.setObservation(m_student, subject, text);
}

}  // namespace kerovane::ui
