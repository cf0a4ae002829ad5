/*
 * Serves a computed set of report cards as list rows, reading the JSON on each request and keeping
 * no text per row. setSet swaps the set inside a model reset; rowCount and bulletin both look up
 * its "bulletins" array, so they agree on which rows exist, and data formats one card found
 * through bulletin. Only the grade maximum is kept beside the set, since the rows share it.
 */
#include "ui/pages/bulletins/bulletin_list_model.h"

#include "bulletins/file_names.h"
#include "bulletins/rounding.h"
#include "bulletins/text_rules.h"
#include "common/values.h"
#include "ui/frame/state_fields.h"

namespace kerovane::ui {

namespace {

// Static, so that bulletin can return a reference to it for a row that does not exist.
const Json kNoBulletin = Json::object();

}  // namespace

BulletinListModel::BulletinListModel(QObject* parent) : QAbstractListModel(parent)
{
}

void BulletinListModel::setSet(std::shared_ptr<const Json> set)
{
    beginResetModel();
    m_set = std::move(set);
    // Read through m_set, as `set` has just been moved from.
    m_gradeMax = m_set ? fieldText(memberOrNull(*m_set, "settings"), "grade_max") : QString();
    endResetModel();
}

const Json& BulletinListModel::bulletin(int row) const
{
    if (!m_set || row < 0)
        return kNoBulletin;
    const Json& bulletins = memberOrNull(*m_set, "bulletins");
    if (!bulletins.is_array() || static_cast<size_t>(row) >= bulletins.size())
        return kNoBulletin;
    // Points into the set: the reference is good only while something holds that set.
    return bulletins[static_cast<size_t>(row)];
}

int BulletinListModel::rowCount(const QModelIndex& parent) const
{
    // A list's rows have no children, so a valid parent has none to count.
    if (parent.isValid() || !m_set)
        return 0;
    const Json& bulletins = memberOrNull(*m_set, "bulletins");
    return bulletins.is_array() ? static_cast<int>(bulletins.size()) : 0;
}

QVariant BulletinListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Json& card = bulletin(index.row());
    auto name = [&] { return QString::fromStdString(bulletins::studentDisplayName(memberOrNull(card, "student"))); };
    const bool classified = bulletins::isClassified(card);
    auto average = [&] {
        if (!classified)
            return QString::fromUtf8(bulletins::kUnclassified.data(),
                                     static_cast<qsizetype>(bulletins::kUnclassified.size()));
        return QString::fromStdString(bulletins::fixedDecimalText(toNumber(member(card, "average"), 0.0), 2)) +
               QStringLiteral(" / ") + m_gradeMax;
    };
    auto rank = [&] {
        return classified ? QStringLiteral("Rang %1").arg(fieldText(card, "rank")) : QStringLiteral("Sans rang");
    };
    switch (role) {
    case Qt::DisplayRole:
        return name();
    case AverageRole:
        return average();
    case RankRole:
        return rank();
    case Qt::AccessibleTextRole:
        return name() + QStringLiteral(", ") + average() + QStringLiteral(", ") + rank();
    default:
        return {};
    }
}

}  // namespace kerovane::ui
