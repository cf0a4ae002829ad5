/*
 * Serves the students of a shared JSON state to Qt views as a flat list that can be filtered. Rows
 * and the enrolment index hold pointers into that state, which the model keeps alive through its
 * shared pointer, so both are rebuilt whenever the state changes. A new filter rebuilds only the
 * rows. The texts and photo key of a row are worked out on first request and kept in the row until
 * the next rebuild.
 */
#include "ui/pages/student_list_model.h"

#include "common/values.h"
#include "ui/frame/app_state.h"
#include "ui/widgets/photo_cache.h"

namespace kerovane::ui {

StudentListModel::StudentListModel(QObject* parent) : QAbstractListModel(parent)
{
}

// Trimming removes the stray space when either name is missing.
QString StudentListModel::displayName(const Json& student)
{
    return (fieldText(student, "last_name") + QLatin1Char(' ') + fieldText(student, "first_name")).trimmed();
}

// The first name's letter comes first, the reverse of displayName: "Martin Jean" gives "JM". One
// missing name leaves a single letter, and "EL" appears only when both are empty.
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

namespace {

// Students and enrolments are matched on this text, so an id stored as the number 12 meets one
// stored as "12". A missing key gives an empty string.
std::string idKey(const Json& row, std::string_view key)
{
    const Json* value = member(row, key);
    if (!value)
        return {};
    if (value->is_number_integer())
        return std::to_string(value->get<long long>());
    return fieldText(row, key).toStdString();
}

}  // namespace

// The state must not be null, as it is dereferenced here. Rows and index are cleared before the
// old state is released, since their pointers lead into it.
void StudentListModel::setState(std::shared_ptr<const Json> state)
{
    beginResetModel();
    m_rows.clear();
    m_enrollments.clear();
    m_state = std::move(state);
    for (const Json& enrollment : listOf(*m_state, "enrollments"))
        m_enrollments[idKey(enrollment, "student_id")].push_back(&enrollment);
    rebuildRows();
    endResetModel();
}

namespace {

// Lower case without accents, so "eloise" finds "Éloïse".
QString folded(const QString& text)
{
    // Form D splits "É" into "E" and a combining accent, which the loop then drops. Letters
    // without such a split, such as "œ", stay as they are.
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
    // A filter can be set before the first state arrives; the list then simply stays empty.
    if (!m_state)
        return;
    const Json& students = listOf(*m_state, "students");
    m_rows.reserve(students.size());
    for (const Json& student : students) {
        // m_filter is already folded, so only the student's side is folded here. The full name is
        // tested as well so that a search running from the last name into the first, space
        // included, still matches.
        if (!m_filter.isEmpty() && !folded(fieldText(student, "last_name")).contains(m_filter) &&
            !folded(fieldText(student, "first_name")).contains(m_filter) &&
            !folded(fieldText(student, "matricule")).contains(m_filter) &&
            !folded(displayName(student)).contains(m_filter))
            continue;
        m_rows.push_back(Row{&student, std::nullopt, {}});
    }
}

void StudentListModel::setFilter(const QString& text)
{
    // Comparing folded text means that adding a space or an accent to the same search causes no
    // reset, which would cost the view its selection.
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
    // All rows are announced because both the row leaving editing and the one entering it change.
    // The empty check avoids building an index for row -1.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {EditingRole});
}

// The returned reference points into the row and lasts until the rows are next rebuilt. A student
// in two classes reads like "Sans matricule • 6A, 5B".
const StudentListModel::Texts& StudentListModel::texts(const Row& row) const
{
    if (row.texts)
        return *row.texts;
    const Json& student = *row.student;
    Texts texts{fieldText(student, "id"), displayName(student), {}, initials(student)};
    QString matricule = fieldText(student, "matricule");
    if (matricule.isEmpty())
        matricule = QStringLiteral("Sans matricule");
    QStringList classes;
    const auto enrolled = m_enrollments.find(idKey(student, "id"));
    if (enrolled != m_enrollments.end()) {
        for (const Json* enrollment : enrolled->second)
            classes << fieldText(*enrollment, "class_name");
    }
    texts.line = matricule + QStringLiteral(" • ") +
                 (classes.isEmpty() ? QStringLiteral("Non inscrit") : classes.join(QStringLiteral(", ")));
    row.texts = std::move(texts);
    return *row.texts;
}

int StudentListModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has children, as a flat list requires.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant StudentListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return {};
    // Turning other roles away first keeps a view's requests for fonts or icons from building the
    // texts. It also leaves InitialsRole as the only one to reach the default below.
    if (role != Qt::DisplayRole && role != IdRole && role != LineRole && role != InitialsRole && role != EditingRole)
        return {};
    const Texts& row = texts(m_rows[static_cast<size_t>(index.row())]);
    // Compared afresh on each request and not cached, so setEditingId needs no rebuild.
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

// The view points into the string held by the state, without a copy, so it must not be kept beyond
// the next setState. A missing or non-string photo gives an empty view.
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
    // An empty key means not computed yet. The row number is not checked, so callers must pass one
    // below rowCount().
    if (entry.photoKey.isEmpty())
        entry.photoKey = PhotoCache::keyOf(photo(row));
    return entry.photoKey;
}

}  // namespace kerovane::ui
