#include "bulletins/bulletin_page.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bulletins/credit_line.h"
#include "bulletins/text_rules.h"
#include "common/text.h"
#include "common/values.h"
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

}  // namespace

void drawCellText(pdf::Canvas& canvas, double u, std::string_view text, double x, double y, double width, double height,
                  double size, bool bold)
{
    canvas.setFont(bold ? pdf::Font::HelveticaBold : pdf::Font::Helvetica, size);
    std::vector<std::string> lines = canvas.wrap(text, std::max(5 * u, width - 1.4 * u));
    if (lines.size() > 4)
        lines.resize(4);
    const double pitch = 0.35 * size;
    const double first = y + height / 2 - static_cast<double>(lines.size() - 1) * pitch / 2 + 0.12 * size;
    for (size_t i = 0; i < lines.size(); ++i)
        canvas.text(lines[i], x + width / 2, first + static_cast<double>(i) * pitch, pdf::TextAlign::Center);
}

void drawLabelledField(pdf::Canvas& canvas, double u, double x, double y, double width, std::string_view label,
                       std::string_view value)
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

    if (!value.empty())
        canvas.text(value, d + 1.5 * u, y - 0.6 * u, pdf::TextAlign::Left, std::max(10 * u, width - (d - x) - 2 * u));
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
    std::vector<ColumnContent> contents;
};

void drawPaper(const PageGeometry& p, const store::BulletinSettings& settings)
{
    p.canvas.setFillColor(pdf::hexColorToRgb(settings.backgroundColor));
    p.canvas.rect(0, 0, p.W, p.H, pdf::PaintStyle::Fill);
    p.canvas.setFillColor(pdf::hexColorToRgb(settings.paperBackground));
    p.canvas.rect(4 * p.u, 4 * p.u, p.W - 8 * p.u, p.H - 8 * p.u, pdf::PaintStyle::Fill);
}

void drawSchoolHeading(const PageGeometry& p, const Json& school, const Json& schoolClass, const pdf::Rgb& title)
{
    pdf::Canvas& canvas = p.canvas;
    const double u = p.u;
    canvas.setTextColor(title);
    canvas.setFont(pdf::Font::HelveticaBold, 15 * u);
    const std::string schoolName = text(school, "name");
    canvas.text(schoolName.empty() ? "NOM DE L’ECOLE" : upperCase(schoolName), p.W / 2, 14 * u, pdf::TextAlign::Center);
    if (const std::string motto = text(school, "motto"); !motto.empty()) {
        canvas.setFont(pdf::Font::HelveticaBoldOblique, 8.5 * u);
        canvas.text(motto, p.W / 2, 20 * u, pdf::TextAlign::Center);
    }
    const std::string year = text(schoolClass, "school_year");
    canvas.setFont(pdf::Font::Helvetica, 10 * u);
    canvas.text("Année Scolaire : " + (year.empty() ? std::string("20..... - 20.....") : year), p.W / 2, 31 * u,
                pdf::TextAlign::Center);
    const std::string cycle = text(schoolClass, "cycle");
    canvas.setFont(pdf::Font::HelveticaBold, 9 * u);
    canvas.text(cycle.empty() ? std::string("CYCLE") : upperCase(cycle), p.W / 2, 37 * u, pdf::TextAlign::Center);
    if (const std::string logo = text(school, "logo"); !logo.empty())
        canvas.image(logo, p.W - 45 * u, 10 * u, 25 * u, 25 * u);
}

// The fields stay narrow even when the photo turns out not to be an image.
void drawPupilBlock(const PageGeometry& p, const Json& student, const Json& schoolClass, bool photoShown)
{
    pdf::Canvas& canvas = p.canvas;
    const double u = p.u;
    drawLabelledField(canvas, u, 10 * u, 52 * u, 72 * u, "Nom", text(student, "last_name"));
    drawLabelledField(canvas, u, 10 * u, 59 * u, 72 * u, "Prénoms", text(student, "first_name"));
    const double fieldWidth = (photoShown ? 38 : 55) * u;
    drawLabelledField(canvas, u, 104 * u, 52 * u, fieldWidth, "Classe", text(schoolClass, "name"));
    drawLabelledField(canvas, u, 104 * u, 59 * u, fieldWidth, "N°", text(student, "matricule"));
    if (photoShown && canvas.image(text(student, "photo"), p.W - 40 * u, 42 * u, 24 * u, 24 * u)) {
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
    columns.contents.push_back(ColumnContent::Nothing);
    for (const store::BulletinColumn& column : settings.tableColumns) {
        columns.widths.push_back(std::max(8.0, column.width));
        columns.titles.push_back(column.title);
        columns.contents.push_back(columnContent(column.title));
    }
    double weightSum = 0;
    for (double weight : columns.widths)
        weightSum += weight;
    for (double& width : columns.widths)
        width = width * (p.W - 16 * p.u) / weightSum;
    return columns;
}

void drawColumnTitles(const PageGeometry& p, const TableColumns& columns, const pdf::Rgb& header)
{
    pdf::Canvas& canvas = p.canvas;
    const double u = p.u;
    canvas.setFillColor(header);
    canvas.setTextColor(kLabelGrey);
    double x = 8 * u;
    for (size_t i = 0; i < columns.widths.size(); ++i) {
        canvas.rect(x, 78.5 * u, columns.widths[i], 11.5 * u, pdf::PaintStyle::FillStroke);
        drawCellText(canvas, u, columns.titles[i], x, 78.5 * u, columns.widths[i], 11.5 * u, (i == 0 ? 7.8 : 6.8) * u,
                     true);
        x += columns.widths[i];
    }
}

// Rows past the bottom edge would be invisible and are not drawn. Returns
// where the table ends.
double drawSubjectRows(const PageGeometry& p, const Json& bulletin, const TableColumns& columns, long long rowCount)
{
    pdf::Canvas& canvas = p.canvas;
    const double u = p.u;
    const Json* rows = member(bulletin, "rows");
    canvas.setTextColor(kTextGrey);
    for (long long k = 0; k < rowCount; ++k) {
        const double y = 90 * u + static_cast<double>(k) * 8.5 * u;
        if (y > p.H)
            break;
        const bool present = rows != nullptr && rows->is_array() && static_cast<size_t>(k) < rows->size();
        const Json& row = present ? (*rows)[static_cast<size_t>(k)] : kNoRecord;
        double x = 8 * u;
        for (size_t i = 0; i < columns.widths.size(); ++i) {
            canvas.rect(x, y, columns.widths[i], 8.5 * u, pdf::PaintStyle::Stroke);
            if (i == 0)
                drawCellText(canvas, u, upperCase(text(row, "subject")), x, y, columns.widths[i], 8.5 * u, 7.8 * u,
                             true);
            else
                drawCellText(canvas, u, cellValue(columns.contents[i], row), x, y, columns.widths[i], 8.5 * u, 7 * u,
                             false);
            x += columns.widths[i];
        }
    }
    return 90 * u + static_cast<double>(rowCount) * 8.5 * u;
}

void drawNotice(const PageGeometry& p, double tableEnd, const pdf::Rgb& title)
{
    p.canvas.setTextColor(title);
    p.canvas.setFont(pdf::Font::HelveticaBold, 12 * p.u);
    p.canvas.text("AUCUN DUPLICATA NE SERA DELIVRE", p.W / 2, tableEnd + 11 * p.u, pdf::TextAlign::Center);
}

void drawSummaryTable(const PageGeometry& p, double top, const Json& bulletin, const store::BulletinSettings& settings,
                      double classAverage, double bestAverage)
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
        canvas.rect(12 * u, y, labelWidth, rowHeight, pdf::PaintStyle::Stroke);
        drawCellText(canvas, u, summaryRow.title, 12 * u, y, labelWidth, rowHeight, 7.2 * u, true);
        canvas.rect(12 * u + labelWidth, y, valueWidth, rowHeight, pdf::PaintStyle::Stroke);
        drawCellText(canvas, u, summaryValue(summaryRow.key, bulletin, classAverage, bestAverage, settings.gradeMax),
                     12 * u + labelWidth, y, valueWidth, rowHeight, 7 * u, false);
    }
}

// The underline and the frame use the border stroke set for the table.
void drawConductAndAppreciation(const PageGeometry& p, double top, const Json& bulletin, const Json& term,
                                const store::BulletinSettings& settings)
{
    pdf::Canvas& canvas = p.canvas;
    const double u = p.u;
    drawConductLine(canvas, u, 98 * u, top + 3 * u, text(term, "conduct"));
    canvas.setFont(pdf::Font::Helvetica, 8.5 * u);
    canvas.setTextColor(kTextGrey);
    canvas.text(attendanceLine(term), 98 * u, top + 12 * u);
    canvas.setFont(pdf::Font::HelveticaBold, 8.5 * u);
    canvas.text("Appréciation générale", 98 * u, top + 23 * u);
    const double frameWidth = std::min(settings.appreciationBoxWidth * u, p.W - 108 * u);
    const double frameHeight = std::min(settings.appreciationBoxHeight * u, 54 * u);
    canvas.rect(98 * u, top + 27 * u, frameWidth, frameHeight, pdf::PaintStyle::Stroke);
    const Json appreciation =
        valueOr(member(term, "general_appreciation"), valueOr(member(bulletin, "appreciation"), ""));
    canvas.setFont(pdf::Font::Helvetica, 8 * u);
    canvas.text(textOrEmpty(&appreciation), 100 * u, top + 33 * u, pdf::TextAlign::Left, frameWidth - 4 * u);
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
                      double classAverage, double bestAverage)
{
    const PageGeometry p{canvas, canvas.pageWidth(), canvas.pageHeight(), canvas.pageWidth() / 210};
    const store::BulletinSettings settings = store::drawingSettings(settingsRecord);
    const Json& student = record(bulletin, "student");
    const Json& schoolClass = record(bulletin, "class");
    const pdf::Rgb title = pdf::hexColorToRgb(settings.titleColor);
    const bool photoShown = settings.showStudentPhoto && !text(student, "photo").empty();

    drawPaper(p, settings);
    drawSchoolHeading(p, school, schoolClass, title);
    drawPupilBlock(p, student, schoolClass, photoShown);
    drawPeriodBand(p, text(bulletin, "period"), pdf::hexColorToRgb(settings.tableBorderColor), title);
    const TableColumns columns = tableColumns(p, settings);
    drawColumnTitles(p, columns, pdf::hexColorToRgb(settings.tableHeaderColor));
    const double tableEnd = drawSubjectRows(p, bulletin, columns, settings.tableRows);
    drawNotice(p, tableEnd, title);
    const double summaryTop = tableEnd + 31 * p.u;
    drawSummaryTable(p, summaryTop, bulletin, settings, classAverage, bestAverage);
    drawConductAndAppreciation(p, summaryTop, bulletin, record(bulletin, "term"), settings);
    drawSignatures(p);
    drawPageFooter(canvas, p.u);
}

}  // namespace kerovane::bulletins
