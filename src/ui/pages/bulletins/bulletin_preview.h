#pragma once

#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "common/json.h"

class QPainter;

namespace kerovane::ui {

class PhotoCache;

// An on-screen likeness of one report card: a sheet with the school's head,
// the pupil's block and photo, the subject table of `table_rows` rows, the
// duplicate notice, a summary box and the signatures. Its size does not
// follow the paper format; the printed page is the authority (see the exact
// view for it).
class BulletinPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideSheet = 794;
    static constexpr int kNarrowSheet = 720;
    static constexpr int kMinimumHeight = 1123;
    // More rows would only make a sheet taller than any page.
    static constexpr long long kMostRows = 100;

    explicit BulletinPreview(PhotoCache& photos, QWidget* parent = nullptr);

    // The card of `bulletin` (a Bulletin of a computed set) with the set's
    // school, settings and averages.
    void setCard(const Json& bulletin, const Json& school, const Json& settings, double classAverage,
                 double bestAverage);
    // The narrow sheet (720 px, 28 px margins) for windows of 700 px or less.
    void setNarrow(bool narrow);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // What the sheet shows, for tests: the table's cells row by row (the two
    // header rows first), and the summary texts.
    const std::vector<QStringList>& tableCells() const { return m_cells; }
    const QStringList& summaryTexts() const { return m_summary; }
    QRect sheetRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the sheet out and, given a painter, draws it; answers the sheet's
    // height. One routine for both, so that what is measured is what is drawn.
    int layOut(QPainter* painter) const;
    void relayout();
    int sheetWidth() const { return m_narrow ? kNarrowSheet : kWideSheet; }
    int margin() const { return m_narrow ? 28 : 44; }

    bool m_narrow = false;
    QColor m_paper{Qt::white};
    QString m_schoolName;
    QString m_motto;
    QString m_yearLine;
    QString m_cycle;
    PhotoCache& m_photos;
    QPixmap m_logo;
    QPixmap m_photo;
    QStringList m_student;  // last name, class, first names, number
    std::vector<QStringList> m_cells;
    QStringList m_summary;
    int m_height = kMinimumHeight;
};

}  // namespace kerovane::ui
