#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "bulletins/credit_line.h"
#include "common/build_config.h"
#include "ui/frame/about_dialog.h"
#include "ui/frame/app_frame.h"
#include "ui/frame/sidebar.h"
#include "ui/support/frame_fixture.h"

using namespace kerovane;
using namespace kerovane::test;

namespace {

ui::AboutDialog* openDialog(const ui::AppFrame& frame)
{
    return frame.window()->findChild<ui::AboutDialog*>(QString(), Qt::FindDirectChildrenOnly);
}

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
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
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("À propos de Kerovane"));
        QCOMPARE(dialog->versionText(), QStringLiteral("Version ") + QString::fromUtf8(build::kVersion));
        QCOMPARE(dialog->dataFileText(),
                 QDir::toNativeSeparators(
                     QFileInfo(QString::fromStdString(fixture.databaseFile().string())).absoluteFilePath()));
        QCOMPARE(dialog->creditText(), QString::fromStdString(bulletins::creditLine()));

        struct Row {
            const char* library;
            const char* licence;
        };
        const Row expected[] = {
            {"Qt 6", "LGPLv3"},           {"SQLite", "domaine public"},
            {"nlohmann/json", "MIT"},     {"libqpdf", "Apache-2.0"},
            {"libzip", "BSD-3-Clause"},   {"zlib", "licence zlib"},
            {"libpng", "licence libpng"}, {"libjpeg-turbo", "IJG / BSD"},
            {"ICU", "licence Unicode"},   {"libcsv", "LGPL-2.1"},
            {"pugixml", "MIT"},           {"libxlsxwriter", "BSD-2-Clause"},
        };
        const auto shown = dialog->libraryTexts();
        QCOMPARE(shown.size(), std::size(expected));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            QCOMPARE(shown[i].first, QString::fromUtf8(expected[i].library));
            QCOMPARE(shown[i].second, QString::fromUtf8(expected[i].licence));
        }

        // A second request while it is open brings the same dialog forward.
        QMetaObject::invokeMethod(fixture.frame().sidebar(), "aboutRequested");
        QCOMPARE(fixture.frame().window()->findChildren<ui::AboutDialog*>().size(), 1);
        QVERIFY(fixture.dialogs().unexpected.isEmpty());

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
        QVERIFY(about->focusPolicy() & Qt::TabFocus);

        // Tab from the last page of the navigation lands on it.
        fixture.frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fixture.frame()));
        QPushButton* last = sidebar->button(QStringLiteral("bank"));
        last->setFocus(Qt::TabFocusReason);
        QTest::keyClick(last, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), about);

        QTest::keyClick(about, Qt::Key_Space);
        ui::AboutDialog* dialog = openDialog(fixture.frame());
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        for (QPushButton* button : {dialog->openFolderButton(), dialog->closeButton()}) {
            QCOMPARE(accessibleName(button), button->text());
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
        }
        QCOMPARE(dialog->openFolderButton()->text(), QStringLiteral("Ouvrir le dossier"));
        QCOMPARE(dialog->closeButton()->text(), QStringLiteral("Fermer"));

        // Escape closes it, and the closed dialog is gone.
        QPointer<ui::AboutDialog> guard(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!guard);

        // "Fermer" closes the next one.
        click(about);
        dialog = openDialog(fixture.frame());
        QVERIFY(dialog);
        guard = dialog;
        click(dialog->closeButton());
        QTRY_VERIFY(!guard);
        QVERIFY(fixture.dialogs().unexpected.isEmpty());
    }
};

QTEST_MAIN(AboutDialogTest)
#include "about_dialog_test.moc"
