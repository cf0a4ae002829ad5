/*
 * Opens the about dialog from a running application frame and compares what it shows with
 * independent sources: the build constants, the fixture's database path, the credit line function
 * and the dynamic section of the built program. Most cases click the sidebar's button, find the
 * dialog below the frame's window and read it through its accessors. Folder requests and alerts go
 * to scripted dialogs, which hand out queued answers and record what was asked, so an answer has
 * to be queued before the click that uses it. One case builds the dialog alone, without a data
 * file.
 */
#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <utility>

#include "bulletins/credit_line.h"
#include "common/build_config.h"
#include "ui/frame/about_dialog.h"
#include "ui/frame/app_frame.h"
#include "ui/frame/sidebar.h"
#include "ui/support/frame_fixture.h"
#include "ui/support/waits.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

// Null when no dialog is open. The search stops at direct children, so the dialog must be parented
// to the window itself. Call it again after each opening: a closed dialog is destroyed and its
// pointer must not be reused.
ui::AboutDialog* openDialog(const ui::AppFrame& frame)
{
    return frame.window()->findChild<ui::AboutDialog*>(QString(), Qt::FindDirectChildrenOnly);
}

// Asks the accessibility layer, as a screen reader would, instead of reading a widget property.
// Without an interface the result is empty, so a comparison with a caption fails instead of
// crashing.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The libraries the built program loads, by the names the dialog gives
// them: the shared libraries its file needs (the C and C++ runtimes aside),
// and the header-only JSON library, which leaves no trace in the file.
QSet<QString> librariesTheProgramLinks()
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(KEROVANE_APP_PATH)});
    // waitForFinished is also false when the tool cannot be started. Either failure comes back as
    // a set holding one odd name, which makes the caller's comparison fail.
    if (!readelf.waitForFinished() || readelf.exitCode() != 0)
        return {QStringLiteral("readelf failed")};
    // Each prefix is compared with the start of a file name. Several files can share one shown
    // name: libQt6Core.so and libQt6Widgets.so both give "Qt 6", which the set keeps once. The dot
    // in "libz." stops libzip.so from being taken for zlib.
    const std::pair<const char*, const char*> names[] = {
        {"libQt6", "Qt 6"},
        {"libsqlite3", "SQLite"},
        {"libqpdf", "libqpdf"},
        {"libzip", "libzip"},
        {"libz.", "zlib"},
        {"libpng", "libpng"},
        {"libjpeg", "libjpeg-turbo"},
        {"libicu", "ICU"},
        {"libcsv", "libcsv"},
        {"libpugixml", "pugixml"},
        {"libxlsxwriter", "libxlsxwriter"},
        {"libexif", "libexif"},
        {"libhyphen", "libhyphen"},
    };
    // The dots matter here too: a bare "libc" would drop libcsv.so as if it were the C runtime.
    const QStringList runtimes = {QStringLiteral("libc."), QStringLiteral("libm."), QStringLiteral("libstdc++"),
                                  QStringLiteral("libgcc_s"), QStringLiteral("ld-linux")};
    QSet<QString> linked{QStringLiteral("nlohmann/json")};
    // A line such as "(NEEDED) Shared library: [libzip.so]" gives "libzip.so". The pattern relies
    // on the tag and the brackets, not on the words between them.
    static const QRegularExpression needed(QStringLiteral("\\(NEEDED\\).*\\[(.+)\\]"));
    for (const QString& line : QString::fromLocal8Bit(readelf.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = needed.match(line);
        if (!match.hasMatch())
            continue;
        const QString file = match.captured(1);
        if (std::any_of(runtimes.begin(), runtimes.end(), [&](const QString& r) { return file.startsWith(r); }))
            continue;
        // A library missing from the table keeps this marked name, so a new dependency fails the
        // test until the table names it and the dialog lists it.
        QString name = QStringLiteral("unnamed: ") + file;
        for (const auto& [prefix, shownAs] : names) {
            if (file.startsWith(QLatin1String(prefix)))
                name = QString::fromUtf8(shownAs);
        }
        linked.insert(name);
    }
    return linked;
}

QString databaseFolder(const FrameFixture& fixture)
{
    return QFileInfo(QString::fromStdString(fixture.databaseFile().string())).absolutePath();
}

}  // namespace

class AboutDialogTest : public QObject {
    Q_OBJECT
private slots:
    void opensFromTheSidebarWithVersionDataFileCreditAndLibraries()
    {
        FrameFixture fixture;
        QVERIFY(!openDialog(fixture.frame()));
        click(fixture.frame().sidebar()->aboutButton());
        ui::AboutDialog* dialog = openDialog(fixture.frame());
        QVERIFY(dialog);
        KEROVANE_WAIT_VERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("À propos de Kerovane"));
        QCOMPARE(dialog->versionText(), QStringLiteral("Version ") + QString::fromUtf8(build::kVersion));
        QCOMPARE(dialog->dataFileText(),
                 QDir::toNativeSeparators(
                     QFileInfo(QString::fromStdString(fixture.databaseFile().string())).absoluteFilePath()));
        QCOMPARE(dialog->creditText(), QString::fromStdString(bulletins::creditLine()));

        // The names shown, each once, with a licence beside it.
        const auto shown = dialog->libraryTexts();
        QSet<QString> names;
        for (const auto& [name, licence] : shown) {
            QVERIFY2(!licence.isEmpty(), qPrintable(name));
            names.insert(name);
        }
        QCOMPARE(names.size(), qsizetype(shown.size()));
        // Set equality works both ways: a linked library the dialog omits fails, and so does a
        // listed one the program no longer loads. The size check above covers repeats, which the
        // set would hide: 14 entries with one repeated give 13 names.
        QCOMPARE(names, librariesTheProgramLinks());

        // A second request while it is open brings the same dialog forward.
        QMetaObject::invokeMethod(fixture.frame().sidebar(), "aboutRequested");
        // This search is recursive, unlike openDialog's, so a second dialog nested deeper would be
        // counted as well.
        QCOMPARE(fixture.frame().window()->findChildren<ui::AboutDialog*>().size(), 1);
        QVERIFY(fixture.dialogs().unexpected.isEmpty());

        // Saving an image does not create missing folders, so the folder comes first. mkpath also
        // succeeds when it already exists.
        QDir(QStringLiteral(KEROVANE_BINARY_DIR)).mkpath(QStringLiteral("screenshots"));
        QVERIFY(dialog->grab().save(QStringLiteral(KEROVANE_BINARY_DIR "/screenshots/about-dialog.png")));
    }

    void openFolderShowsTheDataFileFolderOrSaysItCannot()
    {
        FrameFixture fixture;
        click(fixture.frame().sidebar()->aboutButton());
        ui::AboutDialog* dialog = openDialog(fixture.frame());
        QVERIFY(dialog);
        const QString folder = databaseFolder(fixture);

        fixture.dialogs().openFolderAnswers.enqueue(true);
        click(dialog->openFolderButton());
        QCOMPARE(fixture.dialogs().openedFolders, QStringList{folder});
        QVERIFY(fixture.dialogs().alerts.isEmpty());

        // The second request records the same folder again, hence two entries below, but this time
        // the refusal adds an alert. The alert shows the path with the platform's separators,
        // while the recorded folder keeps Qt's forward slashes.
        fixture.dialogs().openFolderAnswers.enqueue(false);
        click(dialog->openFolderButton());
        QCOMPARE(fixture.dialogs().openedFolders, (QStringList{folder, folder}));
        QCOMPARE(fixture.dialogs().alerts,
                 QStringList{
                     QStringLiteral("Le dossier %1 n’a pas pu être ouvert.").arg(QDir::toNativeSeparators(folder))});
        // The dialog stays open after either answer.
        QVERIFY(dialog->isVisible());
        QVERIFY(fixture.dialogs().unexpected.isEmpty());
    }

    void anUnknownDataFileSaysSoAndOffersNoFolder()
    {
        ScriptedDialogs dialogs;
        // The empty path is the case of a data file whose location is not known. The scripted
        // dialogs are declared first, so they outlive the dialog that receives them.
        ui::AboutDialog dialog(QString(), dialogs);
        QCOMPARE(dialog.dataFileText(),
                 QStringLiteral("Emplacement inconnu : aucun dossier de configuration n’a été trouvé."));
        QVERIFY(!dialog.openFolderButton()->isEnabled());
        QTest::mouseClick(dialog.openFolderButton(), Qt::LeftButton);
        QVERIFY(dialogs.openedFolders.isEmpty());
    }

    void reachedAndClosedWithTheKeyboardAndNamedByItsLabels()
    {
        FrameFixture fixture;
        ui::Sidebar* sidebar = fixture.frame().sidebar();
        QPushButton* about = sidebar->aboutButton();
        QCOMPARE(about->text(), QStringLiteral("À propos"));
        QCOMPARE(accessibleName(about), about->text());
        // A bit test, because a policy such as StrongFocus contains TabFocus together with other
        // flags.
        QVERIFY(about->focusPolicy() & Qt::TabFocus);

        // Tab from the last page of the navigation lands on it.
        fixture.frame().activateWindow();
        // Keyboard focus belongs to the active window; without this wait focusWidget() could still
        // be null after the Tab key.
        QVERIFY(QTest::qWaitForWindowActive(&fixture.frame()));
        QPushButton* last = sidebar->button(QStringLiteral("bank"));
        last->setFocus(Qt::TabFocusReason);
        QTest::keyClick(last, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), about);

        QTest::keyClick(about, Qt::Key_Space);
        ui::AboutDialog* dialog = openDialog(fixture.frame());
        QVERIFY(dialog);
        KEROVANE_WAIT_VERIFY(dialog->isVisible());
        for (QPushButton* button : {dialog->openFolderButton(), dialog->closeButton()}) {
            QCOMPARE(accessibleName(button), button->text());
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
        }
        QCOMPARE(dialog->openFolderButton()->text(), QStringLiteral("Ouvrir le dossier"));
        QCOMPARE(dialog->closeButton()->text(), QStringLiteral("Fermer"));

        // Escape closes it, and the closed dialog is gone.
        QPointer<ui::AboutDialog> guard(dialog);
        // QPointer becomes null when its object is destroyed, so the wait below proves deletion,
        // not just hiding.
        QTest::keyClick(dialog, Qt::Key_Escape);
        KEROVANE_WAIT_VERIFY(!guard);

        // Enter closes the next one: "Fermer" is the default button.
        click(about);
        dialog = openDialog(fixture.frame());
        QVERIFY(dialog);
        QVERIFY(dialog->closeButton()->isDefault());
        guard = dialog;
        // The key goes to the dialog itself, which passes Enter to its default button. The empty
        // folder list checked below shows that the folder button was not the one pressed.
        QTest::keyClick(dialog, Qt::Key_Return);
        KEROVANE_WAIT_VERIFY(!guard);
        QVERIFY(fixture.dialogs().openedFolders.isEmpty());

        // "Fermer" closes the next one.
        click(about);
        dialog = openDialog(fixture.frame());
        QVERIFY(dialog);
        guard = dialog;
        click(dialog->closeButton());
        KEROVANE_WAIT_VERIFY(!guard);
        QVERIFY(fixture.dialogs().unexpected.isEmpty());
    }
};

// Supplies main() with a QApplication. The .moc file is included after it because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(AboutDialogTest)
#include "about_dialog_test.moc"
