/*
 * Builds a bare window around one replaceable content widget and lets that widget veto closing.
 * The constructor goes through setContent, as later replacements do.
 */
#include "shell/main_window.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "shell/app_config.h"
#include "ui/frame/app_frame.h"

namespace kerovane::shell {

MainWindow::MainWindow(QWidget* content, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(productName());
    setWindowIcon(applicationIcon());
    setAcceptDrops(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Placed by the system, not centred; no minimum or maximum size.
    resize(kInitialWidth, kInitialHeight);
    setContent(content ? content : new QWidget);
}

// The event loop deletes the old widget later, so it may be replaced from one of its own signal
// handlers.
void MainWindow::setContent(QWidget* content)
{
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    layout()->addWidget(m_content);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Content that is not an AppFrame has no say: the window closes without asking.
    if (auto* frame = qobject_cast<ui::AppFrame*>(m_content); frame && !frame->mayClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace kerovane::shell
