/*
 * Presents the sheet's pupils and subjects as a table and writes typed text back to the sheet. The
 * model keeps no grades, only two lists of indexes into the sheet and the view its columns were
 * laid out for. show() sets these; the cell methods then turn a row and a column into a pupil and
 * a subject. As the sheet can change before show() is called, they ask holds() first and give an
 * empty result, or store nothing, when the position no longer fits.
 */
#include "ui/pages/grades/grouped_grade_model.h"

#include "common/values.h"
#include "ui/pages/grades/grade_sheet.h"

namespace kerovane::ui {

GroupedGradeModel::GroupedGradeModel(GradeSheet& sheet, QObject* parent) : EntryModel(parent), m_sheet(sheet)
{
}

void GroupedGradeModel::show(std::vector<int> students, std::vector<int> subjects, bool sameSheet)
{
    // The view is compared too because it sets the number of columns: three subjects make 3
    // columns for the term grades and 6 with an assessment in view, so a new view needs a reset
    // even when both lists are equal.
    if (sameSheet && students == m_students && subjects == m_subjects && m_view == m_sheet.view()) {
        // With no row or no column the last index would be -1, hence the test before each signal.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        // dataChanged covers the cells alone; header texts need their own signals.
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        return;
    }
    // Row and column counts come from these three fields, so they change together inside the reset
    // and attached views never lay out a mix of old and new.
    beginResetModel();
    m_students = std::move(students);
    m_subjects = std::move(subjects);
    m_view = m_sheet.view();
    endResetModel();
}

// Counts in shown subjects, not in sheet indexes: the third one shown (i = 2) has its inputs in
// column 2 for term grades and in column 4 with an assessment in view, column 5 being its average.
int GroupedGradeModel::inputColumnOf(int subject) const
{
    for (size_t i = 0; i < m_subjects.size(); ++i) {
        if (m_subjects[i] == subject)
            return static_cast<int>(i) * columnsPerSubject();
    }
    return -1;
}

// A negative row or column skips its half of the test, which lets a header check one axis alone.
// Positions are compared with the shown lists before those lists are read, since studentAt() and
// subjectAt() do no check themselves.
bool GroupedGradeModel::holds(int row, int column) const
{
    // The sheet is rebuilt before the rows shown are replaced: an index of
    // the previous sheet may be out of the new one for that moment.
    return (row < 0 || (static_cast<size_t>(row) < m_students.size() &&
                        static_cast<size_t>(m_students[static_cast<size_t>(row)]) < m_sheet.students().size())) &&
           (column < 0 ||
            (column < columnCount() && static_cast<size_t>(subjectAt(column)) < m_sheet.subjects().size() &&
             m_view == m_sheet.view()));
}

int GroupedGradeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_students.size());
}

int GroupedGradeModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_subjects.size()) * columnsPerSubject();
}

QVariant GroupedGradeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // holds() takes a negative section for "any" and would accept it, so it has to be stopped
    // before it is used as an index.
    if (section < 0)
        return {};
    if (orientation == Qt::Horizontal && holds(-1, section)) {
        const RosterSubject& subject = m_sheet.subjects()[static_cast<size_t>(subjectAt(section))];
        if (isComputedColumn(section)) {
            if (role == Qt::DisplayRole)
                return QStringLiteral("Moyenne");
            if (role == kSecondLineRole)
                return subject.name;
            return {};
        }
        if (role == Qt::DisplayRole)
            return subject.name;
        // A view of 0 or more is a position in the sheet's assessments; holds() has just confirmed
        // that it is still the sheet's current view.
        if (role == kSecondLineRole && m_view >= 0)
            return QStringLiteral("%1 · Coef. %2")
                .arg(m_sheet.assessments()[static_cast<size_t>(m_view)].title)
                .arg(subject.coefficient);
        if (role == kSecondLineRole)
            return QStringLiteral("Coef. %1").arg(subject.coefficient);
    } else if (orientation == Qt::Vertical && holds(section, -1)) {
        const RosterStudent& student = m_sheet.students()[static_cast<size_t>(studentAt(section))];
        if (role == Qt::DisplayRole)
            return student.name;
        if (role == kSecondLineRole)
            return student.matricule;
    }
    return {};
}

// Input 0 is the grade and input 1 the observation. The marks columns of an assessment keep both
// even when the term grade is computed, as that test applies to the term view only.
int GroupedGradeModel::inputCount(const QModelIndex& index) const
{
    if (!index.isValid() || !holds(index.row(), index.column()) || isComputedColumn(index.column()))
        return 0;
    // A computed term grade is read, never typed.
    if (m_view < 0 && m_sheet.isComputed(studentAt(index.row()), subjectAt(index.column())))
        return 0;
    return 2;
}

QVariant GroupedGradeModel::cellData(const QModelIndex& index, int role) const
{
    if (!holds(index.row(), index.column()))
        return {};
    const QString grade = m_sheet.computedGradeText(studentAt(index.row()), subjectAt(index.column()));
    switch (role) {
    case Qt::DisplayRole:
        // The column header already says "Moyenne" here; in the term view the suffix tells a
        // computed grade from a typed one.
        if (isComputedColumn(index.column()))
            return grade.isEmpty() ? QStringLiteral("—") : grade;
        return grade.isEmpty() ? QStringLiteral("— (calculée)") : QStringLiteral("%1 (calculée)").arg(grade);
    case Qt::AccessibleTextRole:
        return QStringLiteral("Moyenne calculée : %1").arg(grade.isEmpty() ? QStringLiteral("aucune") : grade);
    case Qt::ToolTipRole:
        return QStringLiteral("Moyenne pondérée des évaluations, calculée à l’enregistrement des notes.");
    default:
        return {};
    }
}

QString GroupedGradeModel::inputText(const QModelIndex& index, int input) const
{
    if (!holds(index.row(), index.column()))
        return {};
    const int student = studentAt(index.row());
    const int subject = subjectAt(index.column());
    return input == 0 ? m_sheet.gradeText(student, subject) : m_sheet.observation(student, subject);
}

QString GroupedGradeModel::inputName(const QModelIndex&, int input) const
{
    return input == 0 ? QStringLiteral("Note") : QStringLiteral("Observation");
}

QString GroupedGradeModel::placeholder(const QModelIndex&, int input) const
{
    if (input == 1)
        return QStringLiteral("Observation");
    return QStringLiteral("/") + QString::fromStdString(shortestNumberText(m_sheet.gradeMax()));
}

// An observation is free text; only a grade goes through the sheet's rules.
QString GroupedGradeModel::problemOf(const QModelIndex&, int input, const QString& text) const
{
    return input == 0 ? m_sheet.gradeProblem(text) : QString();
}

// Text for a position the sheet no longer has is dropped, so that it can't land on another pupil
// or subject.
void GroupedGradeModel::storeText(const QModelIndex& index, int input, const QString& text)
{
    if (!holds(index.row(), index.column()))
        return;
    const int student = studentAt(index.row());
    const int subject = subjectAt(index.column());
    if (input == 0)
        m_sheet.setGrade(student, subject, text);
    else
        m_sheet.setObservation(student, subject, text);
}

}  // namespace kerovane::ui
