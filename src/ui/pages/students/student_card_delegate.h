#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include "ui/frame/layout_mode.h"

namespace kerovane::ui {

class StudentPhotos;
class StudentListModel;

// Draws one pupil card (avatar, name, line, the class select and the two
// buttons) and turns clicks on its controls into signals. Nothing on a card
// is a widget, so a list of thousands of pupils costs only what is on screen.
class StudentCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Control { Select, Edit, Delete };

    StudentCardDelegate(const StudentListModel& model, StudentPhotos& photos, QObject* parent = nullptr);

    void setLayoutMode(LayoutMode mode) { m_mode = mode; }
    void setYearClosed(bool closed) { m_closed = closed; }
    void setColors(const QColor& primary, const QColor& secondary);
    // The classes offered by "Ajouter à une classe": caption and id.
    void setClasses(std::vector<std::pair<QString, QString>> classes) { m_classes = std::move(classes); }

    int rowHeight() const;
    // Where a control of a card lies, in the view's coordinates.
    QRect controlRect(const QRect& card, Control control) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The class select opens as a real drop-down over its drawing.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    void selectClicked(const QModelIndex& index);
    void editClicked(const QString& studentId);
    void deleteClicked(const QString& studentId);
    void classChosen(const QString& studentId, const QString& classId);

private:
    QRect cardRect(const QRect& itemRect) const;
    int buttonWidth(const QString& text) const;

    const StudentListModel& m_model;
    StudentPhotos& m_photos;
    LayoutMode m_mode = LayoutMode::Wide;
    bool m_closed = false;
    QColor m_primary{0x11, 0x11, 0x11};
    QColor m_secondary{0x66, 0x66, 0x66};
    std::vector<std::pair<QString, QString>> m_classes;
};

}  // namespace kerovane::ui
