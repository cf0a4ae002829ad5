#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kerovane::ui {

// The school's name and the active year on the left, "Actualiser" on the right.
class TopBar : public QWidget {
    Q_OBJECT
public:
    explicit TopBar(QWidget* parent = nullptr);

    // Empty names read "École" and "Année scolaire"; a closed year adds
    // " — CLÔTURÉE".
    void setTexts(const QString& schoolName, const QString& yearName, bool yearClosed);

    QString schoolText() const;
    QString yearText() const;
    QPushButton* refreshButton() const { return m_refresh; }

private:
    QLabel* m_school;
    QLabel* m_year;
    QPushButton* m_refresh;
};

}  // namespace kerovane::ui
