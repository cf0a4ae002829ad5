#pragma once

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

class QLabel;
class QPushButton;

namespace kerovane::ui {

class Dialogs;

// One library the program is built on, and the licence it comes under.
struct LibraryLicence {
    const char* name;
    const char* licence;
};
const std::vector<LibraryLicence>& librariesUsed();

// "À propos": the version, where the data file lives (with a button that
// shows its folder), the credit line and the libraries with their licences.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // `dataFile` is the database file's full path, or empty text when it is
    // unknown.
    AboutDialog(const QString& dataFile, Dialogs& dialogs, QWidget* parent = nullptr);

    // Opens the dialog over `parent` without waiting for it to close; when
    // one is open already, brings it to the front instead.
    static AboutDialog* showOver(QWidget* parent, const QString& dataFile, Dialogs& dialogs);

    QString versionText() const;
    QString dataFileText() const;
    QString creditText() const;
    QPushButton* openFolderButton() const { return m_openFolder; }
    QPushButton* closeButton() const { return m_close; }
    // The libraries as shown: name and licence, in order.
    std::vector<std::pair<QString, QString>> libraryTexts() const;

private:
    void openFolder();

    Dialogs& m_dialogs;
    QString m_folder;
    QLabel* m_version;
    QLabel* m_dataFile;
    QLabel* m_credit;
    QPushButton* m_openFolder;
    QPushButton* m_close;
    std::vector<std::pair<QLabel*, QLabel*>> m_libraries;
};

}  // namespace kerovane::ui
