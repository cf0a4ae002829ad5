#pragma once

#include <QWidget>

namespace kerovane::ui {

// The folder pictogram of a class card, drawn here rather than taken from an
// emoji font, which the machine may not have.
class FolderIcon : public QWidget {
    Q_OBJECT
public:
    explicit FolderIcon(int size = 36, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kerovane::ui
