#include "ui/pages/grades/grouped_grade_model.h"

#include "common/values.h"
#include "ui/pages/grades/grade_sheet.h"

namespace kerovane::ui {

GroupedGradeModel::GroupedGradeModel(GradeSheet& sheet, QObject* parent) : EntryModel(parent), m_sheet(sheet)
{
}

void GroupedGradeModel::show(std::vector<int> students, std::vector<int> subjects, bool sameSheet)
{
    if (sameSheet && students == m_students && subjects == m_subjects) {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        return;
    }
    beginResetModel();
    m_students = std::move(students);
    m_subjects = std::move(subjects);
    endResetModel();
}

bool GroupedGradeModel::holds(int row, int column) const
{
    // The sheet is rebuilt before the rows shown are replaced: an index of
    // the previous sheet may be out of the new one for that moment.
    return (row < 0 || (static_cast<size_t>(row) < m_students.size() &&
                        static_cast<size_t>(m_students[static_cast<size_t>(row)]) < m_sheet.students().size())) &&
           (column < 0 || (static_cast<size_t>(column) < m_subjects.size() &&
                           static_cast<size_t>(m_subjects[static_cast<size_t>(column)]) < m_sheet.subjects().size()));
}

int GroupedGradeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_students.size());
}

int GroupedGradeModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_subjects.size());
}

QVariant GroupedGradeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section < 0)
        return {};
    if (orientation == Qt::Horizontal && holds(-1, section)) {
        const RosterSubject& subject = m_sheet.subjects()[static_cast<size_t>(subjectAt(section))];
        if (role == Qt::DisplayRole)
            return subject.name;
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

int GroupedGradeModel::inputCount(const QModelIndex& index) const
{
    return index.isValid() ? 2 : 0;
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

QString GroupedGradeModel::problemOf(const QModelIndex&, int input, const QString& text) const
{
    return input == 0 ? m_sheet.gradeProblem(text) : QString();
}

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
