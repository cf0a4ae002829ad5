#pragma once

#include <QWidget>

class QLabel;

namespace kerovane::ui {

// The heading of a page and the paragraph under it.
class PageTitle : public QWidget {
    Q_OBJECT
public:
    PageTitle(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;

private:
    QLabel* m_title;
    QLabel* m_subtitle;
};

}  // namespace kerovane::ui
