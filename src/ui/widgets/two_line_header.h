#pragma once

#include <QHeaderView>

namespace kerovane::ui {

// A header whose sections show a caption and, under it, a smaller line (the
// model's EntryModel::kSecondLineRole): the dark header row of a grid
// (subject and coefficient), or the pupil column (name in bold and
// matricule). Drawn here rather than by the style, so that thousands of rows
// cost nothing to measure.
class TwoLineHeader : public QHeaderView {
    Q_OBJECT
public:
    enum class Look { Dark, Student };

    TwoLineHeader(Qt::Orientation orientation, Look look, QWidget* parent = nullptr);

    // The height of a horizontal header, or the width of a vertical one.
    void setThickness(int thickness);
    int thickness() const { return m_thickness; }

    QSize sizeHint() const override;

    // Draws a caption and its small line in `rect`, in the header's look.
    static void paintSectionText(QPainter* painter, const QRect& rect, Look look, const QString& caption,
                                 const QString& secondLine);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    Look m_look;
    int m_thickness;
};

}  // namespace kerovane::ui
