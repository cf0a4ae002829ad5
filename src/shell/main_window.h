#pragma once

#include <QWidget>

namespace kerovane::shell {

// The one window of the application. Its whole content is the interface
// widget it is given; it adds nothing of its own (no menu, no status bar).
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInitialWidth = 1280;
    static constexpr int kInitialHeight = 820;

    explicit MainWindow(QWidget* content = nullptr, QWidget* parent = nullptr);

    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

protected:
    // The window stays open while its page holds unsaved changes that the
    // user chose to keep.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_content = nullptr;
};

}  // namespace kerovane::shell
