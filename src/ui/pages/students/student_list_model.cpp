/*
 * Feeds the pupil list from a shared snapshot of the window's state. setState and setFilter both
 * go through rebuildRows, which keeps one pointer per matching pupil, and data() then answers the
 * view from texts worked out once per row. The filter and the edited pupil's id live outside the
 * rows, so both outlast a new state. Rows point into m_state and must never outlive the state they
 * were built from.
 */
#include "ui/pages/students/student_list_model.h"

#include "common/values.h"
#include "ui/frame/state_fields.h"

namespace kerovane::ui {

StudentListModel::StudentListModel(QObject* parent) : QAbstractListModel(parent)
{
}

QString StudentListModel::displayName(const actions::StudentRow& student)
{
    return (qText(student.last_name) + QLatin1Char(' ') + qText(student.first_name)).trimmed();
}

QString StudentListModel::initials(const actions::StudentRow& student)
{
    const QString first = qText(student.first_name);
    const QString last = qText(student.last_name);
    QString text;
    if (!first.isEmpty())
        text += first.front();
    if (!last.isEmpty())
        text += last.front();
    text = text.toUpper();
    // First name first, unlike displayName: "Éloïse" and "Martin" give "ÉM". With one name missing
    // a single letter is left, and "EL" stands in when both are empty.
    return text.isEmpty() ? QStringLiteral("EL") : text;
}

void StudentListModel::setState(std::shared_ptr<const actions::WindowState> state)
{
    beginResetModel();
    // The rows go before m_state is replaced: that assignment may release the old state, and their
    // pointers would then dangle.
    m_rows.clear();
    m_state = std::move(state);
    rebuildRows();
    endResetModel();
}

namespace {

// Lower case without accents, so "eloise" finds "Éloïse".
QString folded(const QString& text)
{
    // Form D splits "é" into "e" and a combining mark; the loop below then drops the mark.
    QString decomposed = text.normalized(QString::NormalizationForm_D).toLower();
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out;
}

}  // namespace

void StudentListModel::rebuildRows()
{
    m_rows.clear();
    if (!m_state)
        return;
    m_rows.reserve(m_state->students.size());
    for (const actions::StudentRow& student : m_state->students) {
        // m_filter is already folded, so only the pupil's side is folded here. The full name is
        // tried as well because "martin el" matches neither name alone but does match "Martin
        // Éloïse".
        if (!m_filter.isEmpty() && !folded(qText(student.last_name)).contains(m_filter) &&
            !folded(qText(student.first_name)).contains(m_filter) &&
            !folded(valueText(student.matricule)).contains(m_filter) &&
            !folded(displayName(student)).contains(m_filter))
            continue;
        m_rows.push_back(Row{&student, std::nullopt});
    }
}

void StudentListModel::setFilter(const QString& text)
{
    // Compared once folded, so going from "Élo" to "elo " resets nothing.
    const QString filter = folded(text.trimmed());
    if (filter == m_filter)
        return;
    beginResetModel();
    m_filter = filter;
    rebuildRows();
    endResetModel();
}

void StudentListModel::setEditingId(const QString& id)
{
    if (id == m_editingId)
        return;
    m_editingId = id;
    // The mark leaves one row and lands on another, so the whole range is announced, limited to
    // EditingRole.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {EditingRole});
}

const StudentListModel::Texts& StudentListModel::texts(const Row& row) const
{
    // The texts stay until the rows are rebuilt, which happens whenever the state changes, so they
    // cannot go stale.
    if (row.texts)
        return *row.texts;
    const actions::StudentRow& student = *row.student;
    Texts texts{QString::number(student.id), displayName(student), {}, initials(student)};
    QString matricule = valueText(student.matricule);
    if (matricule.isEmpty())
        matricule = QStringLiteral("Sans matricule");
    QStringList classes;
    // These are positions in m_state->enrollments, not ids. A pupil in two classes reads "A12 •
    // 6A, 6B", one in none "A12 • Non inscrit".
    for (const std::uint32_t i : m_state->enrollmentsOfStudent(student.id))
        classes << qText(m_state->enrollments[i].class_name);
    texts.line = matricule + QStringLiteral(" • ") +
                 (classes.isEmpty() ? QStringLiteral("Non inscrit") : classes.join(QStringLiteral(", ")));
    row.texts = std::move(texts);
    return *row.texts;
}

int StudentListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant StudentListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return {};
    // Views also ask for fonts, colours and the like; turning those roles away here avoids
    // building texts for them.
    if (role != Qt::DisplayRole && role != IdRole && role != LineRole && role != InitialsRole && role != EditingRole)
        return {};
    const Texts& row = texts(m_rows[static_cast<size_t>(index.row())]);
    if (role == EditingRole)
        return !m_editingId.isEmpty() && row.id == m_editingId;
    switch (role) {
    case Qt::DisplayRole:
        return row.name;
    case IdRole:
        return row.id;
    case LineRole:
        return row.line;
    default:
        return row.initials;
    }
}

Qt::ItemFlags StudentListModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

}  // namespace kerovane::ui
