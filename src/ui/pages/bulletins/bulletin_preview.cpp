/*
 * Paints a report card on a sheet of fixed width whose height follows its content. setCard turns
 * the JSON into strings, table cells and pixmaps once, so painting never goes back to the JSON.
 * relayout then runs layOut without a painter to learn the height and fixes the widget's size to
 * it; paintEvent draws the shadow and the paper and runs layOut again with a painter. A change to
 * what the sheet shows or to its width must therefore end in relayout, or the size and the drawing
 * part ways.
 */
#include "ui/pages/bulletins/bulletin_preview.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "bulletins/card_preview.h"
#include "bulletins/rounding.h"
#include "bulletins/text_rules.h"
#include "common/text.h"
#include "common/values.h"
#include "ui/frame/state_fields.h"
#include "ui/widgets/photo_cache.h"
#include "ui/widgets/style.h"

namespace kerovane::ui {

namespace {

constexpr int kShadow = 8;  // room right of and under the sheet for its shadow
constexpr int kCellPadding = 10;
constexpr int kLogo = 78;
constexpr int kPhoto = 96;
constexpr int kStudentRow = 32;

const QColor kInk(0x0f, 0x17, 0x2a);
const QColor kCellInk(0x11, 0x11, 0x11);
const QColor kRule(0xcb, 0xd5, 0xe1);
const QColor kTint(0xf8, 0xfa, 0xfc);
// A named object, so that setCard can bind a reference to it for table rows beyond the subjects.
const Json kBlankRow = Json::object();

QString text(const Json& object, std::string_view key)
{
    return QString::fromStdString(textOrEmpty(member(object, key)));
}

QString upper(const QString& value)
{
    return QString::fromStdString(upperCase(value.toStdString()));
}

// Takes the font by value, so the widget's own font is untouched. The size is set in pixels
// because cellText reads pixelSize(), which is -1 for a font sized in points.
QFont sized(QFont font, int pixels, int weight = QFont::Normal)
{
    font.setPixelSize(pixels);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// How a cell's text is set: smaller, down to 9 px, while one of its words is
// wider than the cell (a long subject name in a narrow column), and then,
// if it must, with less than the usual side space.
struct CellText {
    QFont font;
    int sidePadding = kCellPadding;
};

// Measuring and drawing both call this with the same arguments, so a cell is drawn with the font
// its height was worked out for.
CellText cellText(QFont font, const QString& value, int cellWidth)
{
    const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Wrapping breaks lines between words only, so the widest single word decides whether the text
    // fits.
    auto widest = [&words](const QFont& f) {
        const QFontMetrics metrics(f);
        int width = 0;
        for (const QString& word : words)
            width = std::max(width, metrics.horizontalAdvance(word));
        return width;
    };
    const int inner = cellWidth - 2 * kCellPadding;
    while (font.pixelSize() > 9 && widest(font) > inner)
        font.setPixelSize(font.pixelSize() - 1);
    // Measured again after the loop, which may have stopped at 9 px with the word still too wide.
    // For a cell of 70 px, inner is 50; a word of 58 px gets a side space of (70 - 58) / 2 = 6,
    // and a word wider than the cell gets the least, 2.
    const int needed = widest(font);
    return {font, needed > inner ? std::max(2, (cellWidth - needed) / 2) : kCellPadding};
}

// Shared by wrappedHeight and the drawing in layOut: with other flags the lines would break
// elsewhere than measured.
constexpr int kCellFlags = Qt::AlignCenter | Qt::TextWordWrap;

// The height a text takes wrapped to a width.
int wrappedHeight(const QFont& font, int width, const QString& value)
{
    const QFontMetrics metrics(font);
    // An empty cell still counts as one line, so that blank table rows keep the height of a filled
    // one.
    if (value.isEmpty())
        return metrics.height();
    // The huge height leaves the text free to grow downwards; the width is kept at 1 or more.
    return metrics.boundingRect(QRect(0, 0, std::max(1, width), 100000), kCellFlags, value).height();
}

}  // namespace

BulletinPreview::BulletinPreview(PhotoCache& photos, QWidget* parent) : QWidget(parent), m_photos(photos)
{
    setObjectName(QStringLiteral("bulletinPreview"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Gives the widget a valid size before the first card arrives, with an empty table.
    relayout();
}

// The JSON arguments are only read during the call, so the caller may free them afterwards.
void BulletinPreview::setCard(const Json& bulletin, const Json& school, const Json& settings, double classAverage,
                              double bestAverage)
{
    const bulletins::CardPreviewSettings layout = bulletins::cardPreviewSettings(settings);
    // A background that cannot be read as a colour gives white paper.
    m_paper = parseColor(Json(layout.paperBackground)).value_or(QColor(Qt::white));
    const Json& student = memberOrNull(bulletin, "student");
    const Json& schoolClass = memberOrNull(bulletin, "class");

    m_schoolName = upper(text(school, "name"));
    m_motto = text(school, "motto");
    m_yearLine = QStringLiteral("Année Scolaire : ") + text(schoolClass, "school_year");
    m_cycle = text(schoolClass, "cycle");
    // Pixmaps are asked for at the screen's pixel ratio, so they stay sharp on dense screens while
    // layOut places them in logical pixels.
    const qreal ratio = devicePixelRatioF();
    const std::string logo = textOrEmpty(member(school, "logo"));
    m_logo = logo.empty()
                 ? QPixmap()
                 : m_photos.pixmap(PhotoCache::keyOf(logo), logo, QSize(kLogo, kLogo), PhotoCache::Fit::Contain, ratio);
    const std::string photo = textOrEmpty(member(student, "photo"));
    // A null pixmap stands for both "no photo" and "photos switched off"; layOut then draws no
    // frame and gives the right-hand values the full width.
    m_photo =
        !layout.showStudentPhoto || photo.empty()
            ? QPixmap()
            : m_photos.pixmap(PhotoCache::keyOf(photo), photo, QSize(kPhoto, kPhoto), PhotoCache::Fit::Cover, ratio);
    // The order must match the labels in layOut, which pairs the two by index.
    m_student = {text(student, "last_name"), text(schoolClass, "name"), text(student, "first_name"),
                 text(student, "matricule")};

    m_cells.clear();
    // Row 0 holds a single cell, which layOut stretches across the table.
    m_cells.push_back({QString::fromStdString(bulletins::periodHeading(textOrEmpty(member(bulletin, "period"))))});
    QStringList titles{QStringLiteral("MATIERES")};
    for (const std::string& title : layout.columnTitles)
        titles << QString::fromStdString(title);
    // The length of this row sets the number of columns, so each later row must have as many
    // cells.
    m_cells.push_back(titles);
    const Json& rows = memberOrNull(bulletin, "rows");
    // The settings decide the number of rows, not the subjects. With 12 rows and 9 subjects, 3
    // rows stay blank; with 15 subjects, the last 3 are not shown. A setting of 500 is cut to 100.
    const long long rowCount = std::min(layout.tableRows, kMostRows);
    for (long long i = 0; i < rowCount; ++i) {
        const bool present = rows.is_array() && static_cast<size_t>(i) < rows.size();
        const Json& row = present ? rows[static_cast<size_t>(i)] : kBlankRow;
        QStringList cells{upper(text(row, "subject"))};
        // A blank row still gets one empty cell per column, so that its boxes are drawn.
        for (const std::string& title : layout.columnTitles)
            cells << QString::fromStdString(present ? bulletins::cellValueForColumn(title, row) : std::string());
        m_cells.push_back(cells);
    }

    const QString gradeMax = fieldText(settings, "grade_max");
    const bool classified = bulletins::isClassified(bulletin);
    const QString unclassified =
        QString::fromUtf8(bulletins::kUnclassified.data(), static_cast<qsizetype>(bulletins::kUnclassified.size()));
    // layOut fills the summary box from left to right, then down: average and rank on the first
    // line, the class's figures on the second. A pupil without classification gets the same
    // wording in place of both average and rank.
    m_summary = {
        classified
            ? QStringLiteral("Moyenne : %1 / %2")
                  .arg(QString::fromStdString(bulletins::formatNumber(memberOrNull(bulletin, "average"))), gradeMax)
            : QStringLiteral("Moyenne : ") + unclassified,
        QStringLiteral("Rang : %1").arg(classified ? fieldText(bulletin, "rank") : unclassified),
        QStringLiteral("Moyenne classe : %1").arg(QString::fromStdString(bulletins::formatNumber(classAverage))),
        QStringLiteral("Meilleure moyenne : %1").arg(QString::fromStdString(bulletins::formatNumber(bestAverage))),
    };
    relayout();
}

void BulletinPreview::setNarrow(bool narrow)
{
    // Setting the same width again costs no new layout.
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    relayout();
}

QSize BulletinPreview::sizeHint() const
{
    // The widget is larger than the sheet by the strip the shadow falls on.
    return {sheetWidth() + kShadow, m_height + kShadow};
}

QSize BulletinPreview::minimumSizeHint() const
{
    return sizeHint();
}

QRect BulletinPreview::sheetRect() const
{
    return {0, 0, sheetWidth(), m_height};
}

void BulletinPreview::relayout()
{
    // Must come first: sizeHint reads m_height.
    m_height = layOut(nullptr);
    setFixedSize(sizeHint());
    // Asked for explicitly, as a new card may leave the size unchanged and so cause no repaint.
    update();
}

void BulletinPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel, so that the 1 px outline falls on whole pixels.
    const QRectF sheet = QRectF(sheetRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Four faint copies, shifted from (0.5, 1) to (2, 4), overlap most near the sheet, so the
    // shadow fades outwards.
    for (int i = 1; i <= kShadow / 2; ++i) {
        QPainterPath shadow;
        shadow.addRoundedRect(sheet.translated(i * 0.5, i), 8, 8);
        painter.fillPath(shadow, QColor(15, 23, 42, 12));
    }
    QPainterPath outline;
    outline.addRoundedRect(sheet, 8, 8);
    painter.fillPath(outline, m_paper);
    painter.setPen(QPen(QColor(0xe2, 0xe8, 0xf0), 1));
    painter.drawPath(outline);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Drawn last, over the paper.
    layOut(&painter);
}

// `y` runs down the sheet, and each step that moves it stands outside the `if (p)` blocks. Moving
// it only while painting would make the measured height differ from the drawn one.
int BulletinPreview::layOut(QPainter* p) const
{
    const int width = sheetWidth();
    const int m = margin();
    const int content = width - 2 * m;
    const QFont base = font();
    const QFont body = sized(base, 14);
    const QFont bold = sized(base, 14, QFont::Bold);
    const QFont heading = sized(base, 22, QFont::Bold);
    const QFont cell = sized(base, 13);
    const QFont cellStrong = sized(base, 13, QFont::Black);
    const QFont notice = sized(base, 17, QFont::Black);
    if (p)
        p->setPen(kInk);

    // Head, centred, with the logo at its top right.
    int y = m;
    // Advances `y` by the line and 4 px in both passes, and draws only when there is a painter.
    auto centred = [&](const QFont& font, const QString& value) {
        const int h = QFontMetrics(font).height();
        if (p) {
            p->setFont(font);
            p->drawText(QRect(m, y, content, h), Qt::AlignHCenter | Qt::AlignVCenter, value);
        }
        y += h + 4;
    };
    // An empty name, motto or cycle takes no room; the year line is written even when the year is
    // missing.
    if (!m_schoolName.isEmpty())
        centred(heading, m_schoolName);
    if (!m_motto.isEmpty())
        centred(body, m_motto);
    centred(body, m_yearLine);
    if (!m_cycle.isEmpty())
        centred(bold, m_cycle);
    if (p && !m_logo.isNull()) {
        const QSizeF drawn = m_logo.deviceIndependentSize();
        // Centres the logo in its 78 px square, since fitting it whole may leave it smaller: one
        // drawn 40 px high starts 19 px further down.
        const QPointF corner(width - m - 25 - kLogo + (kLogo - drawn.width()) / 2, m + (kLogo - drawn.height()) / 2);
        p->drawPixmap(corner, m_logo);
    }
    // The head takes at least 92 px, so a short one still clears the logo. On the wide sheet the
    // pupil block starts at 44 + 92 + 18 = 154 or lower.
    y = std::max(y, m + 92) + 18;

    // Pupil block: Nom and Classe, then Prénoms and N°.
    const int studentTop = y;
    const QString labels[] = {QStringLiteral("Nom :"), QStringLiteral("Classe :"), QStringLiteral("Prénoms :"),
                              QStringLiteral("N° :")};
    const int photoLeft = width - m - 10 - kPhoto;
    for (int i = 0; i < 4; ++i) {
        // `i % 2` picks the column and `i / 2` the line, so the items run Nom, Classe, Prénoms,
        // N°.
        const int left = m + (i % 2) * content / 2;
        const int top = studentTop + (i / 2) * kStudentRow;
        if (!p)
            continue;
        p->setFont(bold);
        p->drawText(QRect(left, top, content / 2, kStudentRow), Qt::AlignLeft | Qt::AlignVCenter, labels[i]);
        const int labelWidth = QFontMetrics(bold).horizontalAdvance(labels[i]) + 6;
        // Right-hand values stop short of the photo.
        const int right = (i % 2 == 1 && !m_photo.isNull()) ? photoLeft - 8 : left + content / 2 - 8;
        p->setFont(body);
        // What does not fit is cut with an ellipsis; the floor of 0 covers a label that already
        // fills its half.
        const QString value =
            QFontMetrics(body).elidedText(m_student.value(i), Qt::ElideRight, std::max(0, right - left - labelWidth));
        p->drawText(QRect(left + labelWidth, top, std::max(0, right - left - labelWidth), kStudentRow),
                    Qt::AlignLeft | Qt::AlignVCenter, value);
    }
    // Set from studentTop, so that the measuring pass, which skips the loop's body, gets the same
    // value.
    y = studentTop + 2 * kStudentRow;
    if (p && !m_photo.isNull()) {
        // Raised beside the pupil block, in a thin dark frame.
        const QRect frame(photoLeft, y - 92, kPhoto, kPhoto);
        // The frame starts 64 - 92 = 28 px above the pupil block and, being 96 px tall, ends 4 px
        // below it.
        p->drawPixmap(frame, m_photo);
        p->setPen(QPen(QColor(0x44, 0x44, 0x44), 1));
        p->setBrush(Qt::NoBrush);
        p->drawRect(frame.adjusted(0, 0, -1, -1));
    }
    y += 16;

    // The table: equal columns, a spanning period row, the column titles,
    // then exactly the rows asked for.
    const int columns = m_cells.size() > 1 ? static_cast<int>(m_cells[1].size()) : 1;
    // Multiplying before dividing spreads the leftover pixels and ends the last column exactly at
    // the margin: 706 px in 4 columns gives edges at 0, 176, 353, 529 and 706. The same edge
    // serves two neighbours, so no gap opens between them.
    auto columnLeft = [&](int c) { return m + c * content / columns; };
    for (size_t r = 0; r < m_cells.size(); ++r) {
        const QStringList& row = m_cells[r];
        const bool header = r < 2;
        const bool spanning = r == 0;
        // The tallest cell must be known before any box of the row is drawn, hence two loops over
        // the cells.
        int height = 0;
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const int cellWidth = spanning ? content : columnLeft(c + 1) - columnLeft(c);
            const CellText set = cellText(header || c == 0 ? cellStrong : cell, row[c], cellWidth);
            height = std::max(height, wrappedHeight(set.font, cellWidth - 2 * set.sidePadding, row[c]));
        }
        height += 2 * kCellPadding;
        if (p) {
            // The header test comes first because `r` is unsigned and `r - 2` would wrap for the
            // first two rows. Tinting starts with the second subject row, r = 3.
            const bool tinted = !header && (r - 2) % 2 == 1;
            for (int c = 0; c < static_cast<int>(row.size()); ++c) {
                const int left = spanning ? m : columnLeft(c);
                const int cellWidth = spanning ? content : columnLeft(c + 1) - columnLeft(c);
                const QRect box(left, y, cellWidth, height);
                p->fillRect(box, header ? QColor(Qt::white) : (tinted ? kTint : m_paper));
                p->setPen(kRule);
                p->setBrush(Qt::NoBrush);
                p->drawRect(box);
                p->setPen(kCellInk);
                const CellText set = cellText(header || c == 0 ? cellStrong : cell, row[c], cellWidth);
                p->setFont(set.font);
                p->drawText(box.adjusted(set.sidePadding, kCellPadding, -set.sidePadding, -kCellPadding), kCellFlags,
                            row[c]);
            }
        }
        y += height;
    }

    // The duplicate notice.
    y += 24;
    const int noticeHeight = QFontMetrics(notice).height();
    if (p) {
        p->setPen(kInk);
        p->setFont(notice);
        p->drawText(QRect(m, y, content, noticeHeight), Qt::AlignCenter,
                    QStringLiteral("AUCUN DUPLICATA NE SERA DELIVRE"));
    }
    // The space under the notice is part of the measured height, like the other gaps.
    y += noticeHeight + 54;

    // Summary box, two columns of two lines.
    const int line = QFontMetrics(body).height();
    // Padding above and below, two lines and 8 px between them: with lines of 17 px, 24 + 34 + 8 =
    // 66.
    const int boxHeight = 2 * 12 + 2 * line + 8;
    if (p) {
        QPainterPath box;
        box.addRoundedRect(QRectF(m + 0.5, y + 0.5, content - 1, boxHeight - 1), 12, 12);
        p->setRenderHint(QPainter::Antialiasing);
        p->fillPath(box, kTint);
        p->setPen(kRule);
        p->drawPath(box);
        p->setRenderHint(QPainter::Antialiasing, false);
        // The outline left the pen in the rule's colour; the texts need ink again.
        p->setPen(kInk);
        p->setFont(body);
        for (int i = 0; i < static_cast<int>(m_summary.size()); ++i) {
            // Each half is (content - 24) / 2 wide, the box less its 12 px of padding on both
            // sides.
            const QRect place(m + 12 + (i % 2) * (content - 24) / 2, y + 12 + (i / 2) * (line + 8), (content - 24) / 2,
                              line);
            p->drawText(place, Qt::AlignLeft | Qt::AlignVCenter, m_summary[i]);
        }
    }
    y += boxHeight;

    // The signatures, spread across the sheet.
    y += 50;
    if (p) {
        p->setPen(kInk);
        p->setFont(bold);
        // One rectangle serves all three titles; only their alignment differs.
        const QRect row(m, y, content, line);
        p->drawText(row, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Responsable"));
        p->drawText(row, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Direction"));
        p->drawText(row, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Parents"));
    }
    y += line + m;
    // A short card still fills the minimum height, and a longer one stretches the sheet.
    return std::max(kMinimumHeight, y);
}

}  // namespace kerovane::ui
