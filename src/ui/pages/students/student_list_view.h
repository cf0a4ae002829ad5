#pragma once

#include <QColor>
#include <QListView>

#include "ui/frame/layout_mode.h"
#include "ui/pages/students/student_card_delegate.h"

namespace kerovane::ui {

class StudentPhotos;
class StudentListModel;

// The pupil cards, one under the other. The view is as tall as all its cards
// so that the page, not the list, scrolls; only the cards on screen are
// drawn. Its colours come from the style sheet, like the rest of the window.
class StudentListView : public QListView {
    Q_OBJECT
    Q_PROPERTY(QColor primaryColor READ primaryColor WRITE setPrimaryColor)
    Q_PROPERTY(QColor secondaryColor READ secondaryColor WRITE setSecondaryColor)
public:
    StudentListView(StudentListModel& model, StudentPhotos& photos, QWidget* parent = nullptr);

    StudentCardDelegate* cardDelegate() const { return m_delegate; }
    StudentListModel& studentModel() const { return m_model; }

    void setWindowLayout(ui::LayoutMode mode);
    void setYearClosed(bool closed);

    QColor primaryColor() const { return m_primary; }
    void setPrimaryColor(const QColor& color);
    QColor secondaryColor() const { return m_secondary; }
    void setSecondaryColor(const QColor& color);

    // Where a control of the card of `row` lies, in the viewport.
    QRect controlRect(int row, StudentCardDelegate::Control control) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void fitHeight();

    StudentListModel& m_model;
    StudentCardDelegate* m_delegate;
    QColor m_primary{0x11, 0x11, 0x11};
    QColor m_secondary{0x66, 0x66, 0x66};
};

}  // namespace kerovane::ui
