#pragma once

#include "ui/frame/page.h"

namespace kerovane::ui {

// A page that shows only its title (pages whose content comes later).
class TitledPage : public Page {
    Q_OBJECT
public:
    TitledPage(PageHost& host, const QString& title, const QString& subtitle, QWidget* parent = nullptr);
    void showState(const actions::WindowState&) override { }
};

}  // namespace kerovane::ui
