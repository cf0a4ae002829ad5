#include "bulletins/bulletin_page.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bulletins/card_layout.h"
#include "bulletins/credit_line.h"
#include "bulletins/text_rules.h"
#include "common/text.h"
#include "common/values.h"
#include "images/image_decode.h"
#include "pdf/text_fit.h"
#include "store/settings.h"

namespace kerovane::bulletins {

namespace {

constexpr pdf::Rgb kWhite{255, 255, 255};
constexpr pdf::Rgb kLabelGrey{15, 15, 15};
constexpr pdf::Rgb kTextGrey{20, 20, 20};
constexpr pdf::Rgb kDotGrey{110, 110, 110};
constexpr pdf::Rgb kFooterGrey{90, 90, 90};

const Json kNoRecord = Json::object();

const Json& record(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    return value != nullptr && value->is_object() ? *value : kNoRecord;
}

std::string text(const Json& object, std::string_view key)
{
    return textOrEmpty(member(object, key));
}

// Absences and delays print in their plain form, 0 when missing.
std::string countText(const Json& term, std::string_view key)
{
    const Json* value = member(term, key);
    if (value == nullptr || value->is_null() || (value->is_string() && value->get_ref<const std::string&>().empty()))
        return "0";
    if (value->is_number())
        return shortestNumberText(value->get<double>());
    return value->is_string() ? value->get<std::string>() : std::string("0");
}

std::string attendanceLine(const Json& term)
{
    return "Assiduité : " + std::string(17, '.') + "Absence" + std::string(4, ' ') + countText(term, "absences") +
           std::string(15, '.') + "Retard" + std::string(4, ' ') + countText(term, "delays");
}

// Sizes tried when a text does not fit: 0.1 u pt apart, down to 6 u pt.
constexpr double kFloorSize = 6;
constexpr double kSizeStep = 0.1;

// Comparisons of lengths that are equal on paper but computed two ways.
constexpr double kSlack = 1e-9;

pdf::FitRequest fitRequest(double u, pdf::Font font, double size, double width, pdf::LineCapacity capacity)
{
    return {font, size, kFloorSize * u, kSizeStep * u, width, std::move(capacity)};
}

}  // namespace

size_t cellLineCapacity(double height, double size)
{
    // The lines are centred on the cell: the first line's accented capitals
    // and the last line's cedillas and descenders must stay in.
    const double halfPitch = 0.35 * size / 2;
    const double room = height / 2 - cellLineHalfHeight(size);
    if (room < -kSlack)
        return 0;
    const auto lines = static_cast<size_t>(1 + std::max(0.0, room + kSlack) / halfPitch);
    return std::min<size_t>(lines, 4);
}

pdf::Fit drawCellText(pdf::Canvas& canvas, double u, std::string_view text, double x, double y, double width,
                      double height, double size, bool bold)
{
    const pdf::Font font = bold ? pdf::Font::HelveticaBold : pdf::Font::Helvetica;
    const pdf::FittedText fitted =
        pdf::fitText(text, fitRequest(u, font, size, std::max(5 * u, width - 1.4 * u),
                                      [height](double s) { return cellLineCapacity(height, s); }));
    canvas.setFont(font, fitted.size);
    const std::vector<std::string>& lines = fitted.lines;
    const double pitch = 0.35 * fitted.size;
    const double first = y + height / 2 - static_cast<double>(lines.size() - 1) * pitch / 2 + 0.12 * fitted.size;
    for (size_t i = 0; i < lines.size(); ++i)
        canvas.text(lines[i], x + width / 2, first + static_cast<double>(i) * pitch, pdf::TextAlign::Center);
    return fitted.fit;
}

pdf::Fit drawLabelledField(pdf::Canvas& canvas, double u, double x, double y, double width, std::string_view label,
                           std::string_view value, const std::optional<FieldRoom>& room)
{
    canvas.setTextColor(kLabelGrey);
    canvas.setFont(pdf::Font::HelveticaBold, 9 * u);
    const std::string caption = std::string(label) + " :";
    canvas.text(caption, x, y);
    const double d = x + canvas.textWidth(caption) + 2 * u;

    canvas.setStrokeColor(kDotGrey);
    canvas.setLineWidth(0.13 * u);
    if (d < x + width)
        canvas.dashedLine(d, y + 0.7 * u, x + width, y + 0.7 * u, 0.55 * u, 1.7 * u);

    if (value.empty())
        return pdf::Fit::AsAsked;
    const double left = d + 1.5 * u;
    const double baseline = y - 0.6 * u;
    // Without a room, one line on the dots: a second one would stand between
    // two fields.
    const double lineWidth = room ? std::max(10 * u, room->right - left) : std::max(10 * u, width - (d - x) - 2 * u);
    const bool upward = room && room->grow == FieldRoom::Grow::Up;
    // Growing down, the further lines start under the dots, accents clear of
    // them.
    const auto lineBaseline = [&](size_t i, double size) {
        const double pitch = pdf::Canvas::linePitch(size);
        if (i == 0 || upward)
            return baseline - (upward ? static_cast<double>(i) * pitch : 0.0);
        return y + 1 * u + pdf::accentedAscentMm(size) + static_cast<double>(i - 1) * pitch;
    };
    const pdf::LineCapacity capacity = [&](double size) {
        if (!room)
            return size_t{1};
        const auto fits = [&](size_t lines) {
            const double last = lineBaseline(lines - 1, size);
            return upward ? last - pdf::accentedAscentMm(size) >= room->limit - kSlack
                          : last + pdf::deepestDescentMm(size) <= room->limit + kSlack;
        };
        size_t lines = 1;
        while (lines < room->lines && fits(lines + 1))
            ++lines;
        return lines;
    };
    const pdf::FittedText fitted =
        pdf::fitText(value, fitRequest(u, pdf::Font::HelveticaBold, 9 * u, lineWidth, capacity));
    canvas.setFont(pdf::Font::HelveticaBold, fitted.size);
    const size_t count = fitted.lines.size();
    for (size_t i = 0; i < count; ++i)
        canvas.text(fitted.lines[i], left, lineBaseline(upward ? count - 1 - i : i, fitted.size));
    return fitted.fit;
}

void drawConductLine(pdf::Canvas& canvas, double u, double x, double y, std::string_view conduct)
{
    struct Choice {
        const char* word;
        double offset;
    };
    static constexpr Choice kChoices[] = {{"Mauvaise", 19}, {"Moyenne", 40}, {"Bonne", 61}};
    canvas.setFont(pdf::Font::Helvetica, 8.5 * u);
    canvas.setTextColor(kTextGrey);
    canvas.text("Conduite :", x, y);
    const std::string chosen = lowerCase(conduct);
    for (const Choice& choice : kChoices) {
        const double left = x + choice.offset * u;
        const bool last = &choice == &kChoices[2];
        canvas.text(std::string(choice.word) + (last ? "" : " -"), left, y);
        if (!chosen.empty() && chosen == lowerCase(choice.word))
            canvas.line(left, y + 1 * u, left + canvas.textWidth(choice.word), y + 1 * u);
    }
}

void drawPageFooter(pdf::Canvas& canvas, double u)
{
    canvas.setFont(pdf::Font::Helvetica, 6.8 * u);
    canvas.setTextColor(kFooterGrey);
    canvas.text(creditLine(), canvas.pageWidth() / 2, canvas.pageHeight() - 4.8 * u, pdf::TextAlign::Center);
}

namespace {

// The page being drawn and its scale u = page width ÷ 210: the layout is the
// A4 one in millimetres, scaled as a whole.
struct PageGeometry {
    pdf::Canvas& canvas;
    double W;
    double H;
    double u;
};

// The main table's columns: the subject column, then the settings' columns,
// their widths shared out over the printable width.
struct TableColumns {
    std::vector<double> widths;
    std::vector<std::string> titles;
    std::vector<ColumnSource> contents;
};

void drawPaper(const PageGeometry& p, const store::BulletinSettings& settings)
{
    p.canvas.setFillColor(pdf::hexColorToRgb(settings.backgroundColor));
    p.canvas.rect(0, 0, p.W, p.H, pdf::PaintStyle::Fill);
    p.canvas.setFillColor(pdf::hexColorToRgb(settings.paperBackground));
    p.canvas.rect(4 * p.u, 4 * p.u, p.W - 8 * p.u, p.H - 8 * p.u, pdf::PaintStyle::Fill);
}

// Headings are centred on the page and keep clear of the logo on the right.
double headingWidth(const PageGeometry& p, bool logo)
{
    return logo ? 2 * (p.W - 47 * p.u - p.W / 2) : p.W - 16 * p.u;
}

// A centred heading fitted to `width`, its lines 1.15 × its size apart.
pdf::Fit drawHeading(const PageGeometry& p, std::string_view heading, double y, pdf::Font font, double size,
                     double width, size_t lines)
{
    const pdf::FittedText fitted =
        pdf::fitText(heading, fitRequest(p.u, font, size, width, [lines](double) { return lines; }));
    p.canvas.setFont(font, fitted.size);
    for (size_t i = 0; i < fitted.lines.size(); ++i)
        p.canvas.text(fitted.lines[i], p.W / 2, y + static_cast<double>(i) * pdf::Canvas::linePitch(fitted.size),
                      pdf::TextAlign::Center);
    return fitted.fit;
}

// The logo keeps its proportions, centred in its square: a wide one runs
// across it, a tall one down it. One whose size cannot be read is given the
// whole square (and prints only if it decodes after all).
void drawLogo(pdf::Canvas& canvas, const std::string& logo, double x, double y, double side)
{
    double width = side;
    double height = side;
    if (const auto size = images::dataUriImageSize(logo); size && size->width != size->height) {
        if (size->width > size->height)
            height = side * size->height / size->width;
        else
            width = side * size->width / size->height;
    }
    canvas.image(logo, x + (side - width) / 2, y + (side - height) / 2, width, height);
}

void drawSchoolHeading(const PageGeometry& p, const Json& school, const Json& schoolClass, const pdf::Rgb& title,
                       FitReport& report)
{
    pdf::Canvas& canvas = p.canvas;
    const double u = p.u;
    const std::string logo = text(school, "logo");
    const double width = headingWidth(p, !logo.empty());
    canvas.setTextColor(title);
    const std::string schoolName = text(school, "name");
    report.note("Nom de l’école",
                drawHeading(p, schoolName.empty() ? "NOM DE L’ECOLE" : upperCase(schoolName), 14 * u,
                            pdf::Font::HelveticaBold, 15 * u, width, 1),
                FitNote::Scope::Class);
    if (const std::string motto = text(school, "motto"); !motto.empty()) {
        // Lines typed in the motto are kept, up to three.
        const auto typedLines = static_cast<size_t>(1 + std::count(motto.begin(), motto.end(), '\n'));
        report.note("Devise",
                    drawHeading(p, motto, 20 * u, pdf::Font::HelveticaBoldOblique, 8.5 * u, width,
                                std::min<size_t>(typedLines, 3)),
                    FitNote::Scope::Class);
    }
    const std::string year = text(schoolClass, "school_year");
    canvas.setFont(pdf::Font::Helvetica, 10 * u);
    canvas.text("Année Scolaire : " + (year.empty() ? std::string("20..... - 20.....") : year), p.W / 2, 31 * u,
                pdf::TextAlign::Center);
    const std::string cycle = text(schoolClass, "cycle");
    canvas.setFont(pdf::Font::HelveticaBold, 9 * u);
    canvas.text(cycle.empty() ? std::string("CYCLE") : upperCase(cycle), p.W / 2, 37 * u, pdf::TextAlign::Center);
    if (!logo.empty())
        drawLogo(canvas, logo, p.W - 45 * u, 10 * u, 25 * u);
}

// The fields' dots stay narrow even when the photo turns out not to be an
// image. The names may run on past their dots up to the next field, then
// onto a second line; the class name has the room it would have beside the photo on every
// card, so that it prints the same way on all the cards of its class. The
// photo fills its square without distortion, cropped around its centre as
// the window shows it.
void drawStudentBlock(const PageGeometry& p, const Json& student, const Json& schoolClass, bool photoShown,
                      FitReport& report)
{
    pdf::Canvas& canvas = p.canvas;
    const double u = p.u;
    using enum FitNote::Scope;
    // The first row's names grow upwards, keeping their last line on the
    // dots, clear of the cycle's line; the first names grow down towards the
    // period band.
    using Grow = FieldRoom::Grow;
    const double belowCycle = 37 * u + pdf::deepestDescentMm(9 * u) + 1.5 * u;
    const FieldRoom beforeClass{101 * u, Grow::Up, belowCycle, 2};
    const FieldRoom firstNames{101 * u, Grow::Down, 70 * u - 0.5 * u, 2};
    const FieldRoom besidePhoto{p.W - 42 * u, Grow::Up, belowCycle, 2};
    report.note("Nom",
                drawLabelledField(canvas, u, 10 * u, 52 * u, 72 * u, "Nom", text(student, "last_name"), beforeClass),
                Student);
    report.note("Prénoms",
                drawLabelledField(canvas, u, 10 * u, 59 * u, 72 * u, "Prénoms", text(student, "first_name"),
                                  firstNames),
                Student);
    const double fieldWidth = (photoShown ? 38 : 55) * u;
    report.note("Classe",
                drawLabelledField(canvas, u, 104 * u, 52 * u, fieldWidth, "Classe", text(schoolClass, "name"),
                                  besidePhoto),
                Class);
    report.note("N°", drawLabelledField(canvas, u, 104 * u, 59 * u, fieldWidth, "N°", text(student, "matricule")),
                Student);
    if (photoShown &&
        canvas.image(text(student, "photo"), p.W - 40 * u, 42 * u, 24 * u, 24 * u, pdf::ImageFit::Cover)) {
        canvas.setStrokeColor(kDotGrey);
        canvas.setLineWidth(0.13 * u);
        canvas.rect(p.W - 40 * u, 42 * u, 24 * u, 24 * u, pdf::PaintStyle::Stroke);
    }
}

// Sets the border stroke and its 0.35 u width, which hold for the rest of
// the page.
void drawPeriodBand(const PageGeometry& p, std::string_view period, const pdf::Rgb& border, const pdf::Rgb& title)
{
    pdf::Canvas& canvas = p.canvas;
    const double u = p.u;
    canvas.setFillColor(kWhite);
    canvas.setStrokeColor(border);
    canvas.setLineWidth(0.35 * u);
    canvas.rect(8 * u, 70 * u, p.W - 16 * u, 8.5 * u, pdf::PaintStyle::FillStroke);
    canvas.setTextColor(title);
    canvas.setFont(pdf::Font::HelveticaBold, 16 * u);
    canvas.text(periodHeading(period), p.W / 2, 76.1 * u, pdf::TextAlign::Center);
}

TableColumns tableColumns(const PageGeometry& p, const store::BulletinSettings& settings)
{
    TableColumns columns;
    columns.widths.push_back(std::max(18.0, settings.subjectWidth));
    columns.titles.push_back("MATIERES");
    columns.contents.push_back({});
    for (const store::BulletinColumn& column : settings.tableColumns) {
        columns.widths.push_back(std::max(8.0, column.width));
        columns.titles.push_back(columnTitle(column.title, column.source, settings.gradeMax));
        columns.contents.push_back(columnSource(column.source, column.title));
    }
    double weightSum = 0;
    for (double weight : columns.widths)
        weightSum += weight;
    for (double& width : columns.widths)
        width = width * (p.W - 16 * p.u) / weightSum;
    return columns;
}

std::string inGuillemets(std::string_view text)
{
    return "« " + std::string(text) + " »";
}

void drawColumnTitles(const PageGeometry& p, const TableColumns& columns, const pdf::Rgb& header, FitReport& report)
{
    pdf::Canvas& canvas = p.canvas;
    const double u = p.u;
    canvas.setFillColor(header);
    canvas.setTextColor(kLabelGrey);
    double x = 8 * u;
    for (size_t i = 0; i < columns.widths.size(); ++i) {
        canvas.rect(x, 78.5 * u, columns.widths[i], 11.5 * u, pdf::PaintStyle::FillStroke);
        report.note("Titre de colonne " + inGuillemets(columns.titles[i]),
                    drawCellText(canvas, u, columns.titles[i], x, 78.5 * u, columns.widths[i], 11.5 * u,
                                 (i == 0 ? 7.8 : 6.8) * u, true),
                    FitNote::Scope::Class);
        x += columns.widths[i];
    }
}

// Rows past the bottom edge would be invisible and are not drawn.
void drawSubjectRows(const PageGeometry& p, const Json& bulletin, const TableColumns& columns,
                     const TableLayout& layout, FitReport& report)
{
    pdf::Canvas& canvas = p.canvas;
    const double u = p.u;
    const Json* rows = member(bulletin, "rows");
    canvas.setTextColor(kTextGrey);
    for (long long k = 0; k < layout.rows; ++k) {
        const double y = layout.rowTop(k) * u;
        const double height = layout.heightOf(k) * u;
        if (y > p.H)
            break;
        const bool present = rows != nullptr && rows->is_array() && static_cast<size_t>(k) < rows->size();
        const Json& row = present ? (*rows)[static_cast<size_t>(k)] : kNoRecord;
        const std::string subject = upperCase(text(row, "subject"));
        double x = 8 * u;
        for (size_t i = 0; i < columns.widths.size(); ++i) {
            canvas.rect(x, y, columns.widths[i], height, pdf::PaintStyle::Stroke);
            if (i == 0)
                report.note("Matière " + inGuillemets(subject),
                            drawCellText(canvas, u, subject, x, y, columns.widths[i], height, 7.8 * u, true),
                            FitNote::Scope::Class);
            else
                report.note(subject + ", colonne " + inGuillemets(columns.titles[i]),
                            drawCellText(canvas, u, cellValue(columns.contents[i], row), x, y, columns.widths[i],
                                         height, 7 * u, false),
                            FitNote::Scope::Student);
            x += columns.widths[i];
        }
    }
}

void drawNotice(const PageGeometry& p, double tableEnd, const pdf::Rgb& title)
{
    p.canvas.setTextColor(title);
    p.canvas.setFont(pdf::Font::HelveticaBold, 12 * p.u);
    p.canvas.text("AUCUN DUPLICATA NE SERA DELIVRE", p.W / 2, tableEnd + 11 * p.u, pdf::TextAlign::Center);
}

void drawSummaryTable(const PageGeometry& p, double top, const Json& bulletin, const store::BulletinSettings& settings,
                      double classAverage, double bestAverage, FitReport& report)
{
    pdf::Canvas& canvas = p.canvas;
    const double u = p.u;
    const double labelWidth = settings.summaryLabelWidth * u;
    const double valueWidth = settings.summaryValueWidth * u;
    const double rowHeight = settings.summaryRowHeight * u;
    canvas.setTextColor(kTextGrey);
    for (size_t j = 0; j < settings.summaryRows.size(); ++j) {
        const double y = top + static_cast<double>(j) * rowHeight;
        if (y > p.H)
            break;
        const store::SummaryRow& summaryRow = settings.summaryRows[j];
        const std::string title =
            summaryTitle(summaryRow.title, summaryRow.key, textOrEmpty(member(bulletin, "period")));
        canvas.rect(12 * u, y, labelWidth, rowHeight, pdf::PaintStyle::Stroke);
        report.note("Résumé " + inGuillemets(title),
                    drawCellText(canvas, u, title, 12 * u, y, labelWidth, rowHeight, 7.2 * u, true),
                    FitNote::Scope::Class);
        canvas.rect(12 * u + labelWidth, y, valueWidth, rowHeight, pdf::PaintStyle::Stroke);
        report.note("Résumé " + inGuillemets(title) + ", valeur",
                    drawCellText(canvas, u,
                                 summaryValue(summaryRow.key, bulletin, classAverage, bestAverage, settings.gradeMax),
                                 12 * u + labelWidth, y, valueWidth, rowHeight, 7 * u, false),
                    FitNote::Scope::Student);
    }
}

// The underline and the frame use the border stroke set for the table. The
// text keeps 2 u from the frame's sides and 1 u from its bottom; when it is
// set smaller than 8 u pt its first line moves up by the difference in the
// letters' height, so the room above it stays the same. A text longer than
// the frame first takes the free height under it, down to where the blocks
// under the table must end (the frame stretching with it), before it is set
// smaller.
void drawConductAndAppreciation(const PageGeometry& p, double top, const Json& bulletin, const Json& term,
                                const store::BulletinSettings& settings, FitReport& report)
{
    pdf::Canvas& canvas = p.canvas;
    const double u = p.u;
    drawConductLine(canvas, u, 98 * u, top + 3 * u, text(term, "conduct"));
    canvas.setFont(pdf::Font::Helvetica, 8.5 * u);
    canvas.setTextColor(kTextGrey);
    canvas.text(attendanceLine(term), 98 * u, top + 12 * u);
    canvas.setFont(pdf::Font::HelveticaBold, 8.5 * u);
    canvas.text("Appréciation générale", 98 * u, top + 23 * u);
    const double frameWidth = appreciationFrameWidth(settings, u, p.W);
    const double frameTop = top + 27 * u;
    const double frameBottom = frameTop + appreciationFrameHeight(settings, u);
    // Stretched, the frame leaves some air above the signatures.
    const double lowestBottom = std::max(frameBottom, p.H - (kBlocksLimitFromBottom + 1.5) * u);
    const Json appreciation =
        valueOr(member(term, "general_appreciation"), valueOr(member(bulletin, "appreciation"), ""));

    const double size = 8 * u;
    auto firstBaseline = [&](double s) { return top + 33 * u - (pdf::ascentMm(size) - pdf::ascentMm(s)); };
    const pdf::LineCapacity capacity = [&](double s) {
        const double room = lowestBottom - 1 * u - pdf::descentMm(s) - firstBaseline(s);
        return room < -kSlack ? size_t{0} : static_cast<size_t>(1 + (room + kSlack) / pdf::Canvas::linePitch(s));
    };
    const pdf::FittedText fitted = pdf::fitText(textOrEmpty(&appreciation), fitRequest(u, pdf::Font::Helvetica, size,
                                                                                       frameWidth - 4 * u, capacity));
    const double first = firstBaseline(fitted.size);
    const double pitch = pdf::Canvas::linePitch(fitted.size);
    const double textBottom =
        first + static_cast<double>(fitted.lines.size() - 1) * pitch + pdf::descentMm(fitted.size) + 1 * u;
    canvas.rect(98 * u, frameTop, frameWidth, std::max(frameBottom, std::min(textBottom, lowestBottom)) - frameTop,
                pdf::PaintStyle::Stroke);
    canvas.setFont(pdf::Font::Helvetica, fitted.size);
    for (size_t i = 0; i < fitted.lines.size(); ++i)
        canvas.text(fitted.lines[i], 100 * u, first + static_cast<double>(i) * pitch);
    report.note("Appréciation générale", fitted.fit, FitNote::Scope::Student, fitted.unprinted);
}

// Fixed near the bottom edge, whatever the content above.
void drawSignatures(const PageGeometry& p)
{
    pdf::Canvas& canvas = p.canvas;
    const double u = p.u;
    canvas.setFont(pdf::Font::Helvetica, 8.5 * u);
    canvas.text("Responsable", 22 * u, p.H - 20 * u);
    canvas.text("Direction", p.W / 2, p.H - 20 * u, pdf::TextAlign::Center);
    canvas.text("Parents", p.W - 35 * u, p.H - 20 * u, pdf::TextAlign::Center);
}

}  // namespace

void drawBulletinPage(pdf::Canvas& canvas, const Json& bulletin, const Json& school, const Json& settingsRecord,
                      double classAverage, double bestAverage, FitReport* fitReport)
{
    const PageGeometry p{canvas, canvas.pageWidth(), canvas.pageHeight(), canvas.pageWidth() / 210};
    const store::BulletinSettings settings = store::drawingSettings(settingsRecord);
    const Json& student = record(bulletin, "student");
    const Json& schoolClass = record(bulletin, "class");
    const pdf::Rgb title = pdf::hexColorToRgb(settings.titleColor);
    const bool photoShown = settings.showStudentPhoto && !text(student, "photo").empty();
    FitReport unused;
    FitReport& report = fitReport != nullptr ? *fitReport : unused;

    drawPaper(p, settings);
    drawSchoolHeading(p, school, schoolClass, title, report);
    drawStudentBlock(p, student, schoolClass, photoShown, report);
    drawPeriodBand(p, text(bulletin, "period"), pdf::hexColorToRgb(settings.tableBorderColor), title);
    const TableColumns columns = tableColumns(p, settings);
    drawColumnTitles(p, columns, pdf::hexColorToRgb(settings.tableHeaderColor), report);
    const Json* rows = member(bulletin, "rows");
    const TableLayout layout = tableLayout(settings, rows != nullptr && rows->is_array() ? rows->size() : 0, p.u, p.H);
    report.overflows = report.overflows || layout.overflows;
    drawSubjectRows(p, bulletin, columns, layout, report);
    const double tableEnd = layout.end(p.u);
    drawNotice(p, tableEnd, title);
    const double summaryTop = tableEnd + 31 * p.u;
    drawSummaryTable(p, summaryTop, bulletin, settings, classAverage, bestAverage, report);
    drawConductAndAppreciation(p, summaryTop, bulletin, record(bulletin, "term"), settings, report);
    drawSignatures(p);
    drawPageFooter(canvas, p.u);
}

}  // namespace kerovane::bulletins
