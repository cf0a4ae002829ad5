#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ui/backend.h"
#include "ui/frame/page.h"
#include "ui/widgets/period_options.h"

class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace kerovane::ui {

class BulletinListModel;
class BulletinListView;
class BulletinPreview;
class ClassCheckPanel;
class CardView;
class SelectField;
class StickyColumn;

// Computes a class's bulletins for a period, shows them pupil by pupil (a
// likeness of the card, or the card exactly as it prints), and makes one
// pupil's PDF, the class's ZIP archive or the class's printable PDF, each
// card filed in the bulletin bank before any file is offered.
class BulletinsPage : public Page {
    Q_OBJECT
public:
    // How far below the window's top the pupil list stays while the page
    // scrolls.
    static constexpr int kStickyTop = 90;

    explicit BulletinsPage(PageHost& host, QWidget* parent = nullptr);

    void showState(const actions::WindowState& state) override;
    void setLayoutMode(LayoutMode mode) override;

    void compute();
    // Asks what to fix in the class before printing, and lists it under the
    // controls; generating stays possible whatever it finds.
    void checkClass();
    // What the answer of a computation does on the interface thread: keeps
    // the set (each Bulletin told the class size), lists it, previews its
    // first pupil and says so.
    void showComputedSet(Json set);
    // Each generation works on the class and period chosen: when the set
    // shown is another's, it is computed first.
    void generateStudentPdf();
    void generateClassZip();
    void generateClassPdf();

    // What the page holds, for tests.
    const Json* computedSet() const { return m_set.get(); }
    int chosenRow() const { return m_row; }
    QString chosenFormat() const { return m_format; }
    bool busy() const { return m_busy; }
    BulletinListView* list() const { return m_list; }
    BulletinPreview* preview() const { return m_preview; }
    CardView* exactView() const { return m_exact; }
    ClassCheckPanel* checkPanel() const { return m_checkPanel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void choose(int row);
    void showChosen();
    void showExactView(bool exact);
    Json effectiveSettings() const;
    // Computes the chosen class and period, shows the set, then runs `then`
    // (when given); a failure is shown and `then` is dropped.
    void computeThen(std::function<void()> then);
    // Whether the set shown is the one of the class and period chosen.
    bool showsChosenSet() const;
    void generate(CardOutput output);
    void generateFromSet(CardOutput output, std::optional<long long> studentId);
    void offerFile(CardOutput output, std::optional<GeneratedFile> file);
    void finishGeneration();
    void showProgress(int done, int total);
    void refreshButtons();
    void fitList();

    SelectField* m_classSelect;
    SelectField* m_periodSelect;
    SelectField* m_formatSelect;
    QPushButton* m_compute;
    QPushButton* m_check;
    QPushButton* m_zip;
    QPushButton* m_classPdf;
    QProgressBar* m_progress;
    QLabel* m_closedNote;
    ClassCheckPanel* m_checkPanel;
    QWidget* m_columns;
    QBoxLayout* m_columnsLayout;
    StickyColumn* m_listColumn;
    QWidget* m_listPanel;
    BulletinListModel* m_model;
    BulletinListView* m_list;
    QPushButton* m_student;
    QPushButton* m_approxSwitch;
    QPushButton* m_exactSwitch;
    QStackedWidget* m_views;
    QScrollArea* m_previewScroll;
    BulletinPreview* m_preview;
    QScrollArea* m_exactScroll;
    CardView* m_exact;
    QLabel* m_noBulletin;

    QString m_classId;
    QString m_period = defaultPeriodText();
    QString m_format = QStringLiteral("A4");
    QString m_lastPaperSize;
    std::shared_ptr<const Json> m_set;
    int m_row = -1;
    bool m_busy = false;
    bool m_opened = false;
    LayoutMode m_mode = LayoutMode::Wide;
    QScrollArea* m_pageScroller = nullptr;
};

}  // namespace kerovane::ui
