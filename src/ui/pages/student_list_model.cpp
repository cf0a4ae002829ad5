#include "ui/pages/student_list_model.h"

#include <unordered_map>

#include "common/values.h"
#include "ui/frame/app_state.h"
#include "ui/widgets/photo_cache.h"

namespace kerovane::ui {

StudentListModel::StudentListModel(QObject* parent) : QAbstractListModel(parent) {}

QString StudentListModel::displayName(const Json& student)
{
    return (fieldText(student, "last_name") + QLatin1Char(' ') + fieldText(student, "first_name")).trimmed();
}

QString StudentListModel::initials(const Json& student)
{
    const QString first = fieldText(student, "first_name");
    const QString last = fieldText(student, "last_name");
    QString text;
    if (!first.isEmpty())
        text += first.front();
    if (!last.isEmpty())
        text += last.front();
    text = text.toUpper();
    return text.isEmpty() ? QStringLiteral("EL") : text;
}

void StudentListModel::setState(std::shared_ptr<const Json> state)
{
    beginResetModel();
    m_rows.clear();
    m_state = std::move(state);
    const Json& students = listOf(*m_state, "students");

    std::unordered_map<QString, QStringList> classesOf;
    for (const Json& enrollment : listOf(*m_state, "enrollments"))
        classesOf[fieldText(enrollment, "student_id")].append(fieldText(enrollment, "class_name"));

    m_rows.reserve(students.size());
    for (const Json& student : students) {
        Row row{&student, fieldText(student, "id"), displayName(student), {}, initials(student), {}};
        QString matricule = fieldText(student, "matricule");
        if (matricule.isEmpty())
            matricule = QStringLiteral("Sans matricule");
        const auto classes = classesOf.find(row.id);
        row.line = matricule + QStringLiteral(" • ") +
                   (classes == classesOf.end() ? QStringLiteral("Non inscrit") : classes->second.join(QStringLiteral(", ")));
        m_rows.push_back(std::move(row));
    }
    endResetModel();
}

int StudentListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant StudentListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return {};
    const Row& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.name;
    case IdRole:
        return row.id;
    case LineRole:
        return row.line;
    case InitialsRole:
        return row.initials;
    default:
        return {};
    }
}

Qt::ItemFlags StudentListModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

std::string_view StudentListModel::photo(int row) const
{
    const Json* photo = member(student(row), "photo");
    if (!photo || !photo->is_string())
        return {};
    return photo->get_ref<const std::string&>();
}

const QByteArray& StudentListModel::photoKey(int row) const
{
    const Row& entry = m_rows[static_cast<size_t>(row)];
    if (entry.photoKey.isEmpty())
        entry.photoKey = PhotoCache::keyOf(photo(row));
    return entry.photoKey;
}

}  // namespace kerovane::ui
