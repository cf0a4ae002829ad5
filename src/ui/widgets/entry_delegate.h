#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include "ui/widgets/entry_model.h"

namespace kerovane::ui {

class EntryGrid;

// Draws the inputs of an EntryModel's cells (boxes drawn, not widgets) and
// opens one real editor over the input being typed in.
class EntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kLineHeight = 32;
    static constexpr int kLinesHeight = 64;
    static constexpr int kGap = 6;
    static constexpr int kMargin = 8;

    explicit EntryDelegate(EntryGrid& grid);

    // Where input `input` of a cell lies within the cell's rectangle.
    static QRect inputRect(const QRect& cell, const EntryModel& model, const QModelIndex& index, int input);
    // The input under `point`, or the nearest one; -1 when the cell has none.
    static int inputAt(const QRect& cell, const EntryModel& model, const QModelIndex& index, const QPoint& point);

    // The editor open now, if any.
    QWidget* openEditor() const { return m_editor; }
    // Takes in what the open editor holds and closes it.
    void commitOpenEditor();
    // Closes the open editor, dropping what it holds.
    void revertOpenEditor();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void paintInput(QPainter* painter, const QRect& rect, const EntryModel& model, const QModelIndex& index, int input,
                    bool focused) const;
    void finish(QWidget* editor, bool commit);

    EntryGrid& m_grid;
    mutable QPointer<QWidget> m_editor;
};

}  // namespace kerovane::ui
