#pragma once

#include <QString>

#include "common/json.h"
#include "ui/widgets/panel.h"

class QLabel;
class QVBoxLayout;

namespace kerovane::ui {

class PageHost;

// What to fix in a class before printing its cards, pupil by pupil, each
// pupil with the buttons that open the page where it is fixed (the grades,
// or the conduct and appreciation) on that class and period. Only says:
// nothing here stops a generation.
class ClassCheckPanel : public Panel {
    Q_OBJECT
public:
    ClassCheckPanel(PageHost& host, QWidget* parent = nullptr);

    // Shows the route's answer ({"findings": [...]}) for that class and period.
    void showFindings(const Json& answer, const QString& classId, const QString& period);

    // The pupils' groups shown, the class's own first, for tests.
    int groupCount() const { return m_groups; }

private:
    void clear();
    void addGroup(const QString& title, const std::vector<const Json*>& findings);

    PageHost& m_host;
    QLabel* m_summary;
    QVBoxLayout* m_list;
    QString m_classId;
    QString m_period;
    int m_groups = 0;
};

}  // namespace kerovane::ui
