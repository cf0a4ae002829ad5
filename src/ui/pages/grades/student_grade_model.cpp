#include "ui/pages/grades/student_grade_model.h"

#include <QFont>

#include "ui/pages/grades/grade_sheet.h"

namespace kerovane::ui {

StudentGradeModel::StudentGradeModel(GradeSheet& sheet, QObject* parent) : EntryModel(parent), m_sheet(sheet)
{
}

void StudentGradeModel::show(int student, std::vector<int> subjects, bool sameSheet)
{
    if (student < 0)
        subjects.clear();
    if (sameSheet && student == m_student && subjects == m_subjects) {
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    m_student = student;
    m_subjects = std::move(subjects);
    endResetModel();
}

bool StudentGradeModel::holds(int row) const
{
    // The sheet is rebuilt before the rows shown are replaced.
    return m_student >= 0 && static_cast<size_t>(m_student) < m_sheet.students().size() && row >= 0 &&
           static_cast<size_t>(row) < m_subjects.size() &&
           static_cast<size_t>(m_subjects[static_cast<size_t>(row)]) < m_sheet.subjects().size();
}

int StudentGradeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_subjects.size());
}

int StudentGradeModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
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
    default:
        return {};
    }
}

int StudentGradeModel::inputCount(const QModelIndex& index) const
{
    return index.isValid() && index.column() >= Grade ? 1 : 0;
}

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
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return index.column() == Subject ? subject.name : subject.coefficient;
    if (role == Qt::FontRole && index.column() == Subject) {
        QFont bold;
        bold.setWeight(QFont::ExtraBold);
        return bold;
    }
    return {};
}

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
