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

// A setting read as a number, the fallback standing for 0 and empty values.
double number(const Json& object, std::string_view key, double fallback)
{
    const Json* value = member(object, key);
    const double n = toNumber(value, fallback);
    return isEmptyValue(value) || n == 0 ? fallback : n;
}

pdf::Rgb color(const Json& settings, std::string_view key, const char* fallback)
{
    const Json value = valueOr(member(settings, key), fallback);
    return pdf::hexColorToRgb(textOrEmpty(&value));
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

void drawBulletinPage(pdf::Canvas& canvas, const Json& bulletin, const Json& school, const Json& settings,
                      double classAverage, double bestAverage)
{
    const double W = canvas.pageWidth();
    const double H = canvas.pageHeight();
    const double u = W / 210;
    const Json& student = record(bulletin, "student");
    const Json& schoolClass = record(bulletin, "class");
    const Json& term = record(bulletin, "term");

    const pdf::Rgb outer = color(settings, "background_color", "#FFF36D");
    const pdf::Rgb paper = color(settings, "paper_background", "#ffffff");
    const pdf::Rgb border = color(settings, "table_border_color", "#444444");
    const pdf::Rgb title = color(settings, "title_color", "#111111");
    const pdf::Rgb header = color(settings, "table_header_color", "#ffffff");
    const double gradeMax = number(settings, "grade_max", 20);
    const long rowCount =
        std::max(1L, static_cast<long>(std::floor(std::min(number(settings, "table_rows", 10), 1e9))));
    const Json columns = store::displayColumns(settings);
    const Json summaryRows = store::displaySummaryRows(settings);
    const bool photoShown = !isEmptyValue(member(settings, "show_student_photo")) && !text(student, "photo").empty();

    // 1-2: background and paper.
    canvas.setFillColor(outer);
    canvas.rect(0, 0, W, H, pdf::PaintStyle::Fill);
    canvas.setFillColor(paper);
    canvas.rect(4 * u, 4 * u, W - 8 * u, H - 8 * u, pdf::PaintStyle::Fill);

    // 3-7: school heading and logo.
    canvas.setTextColor(title);
    canvas.setFont(pdf::Font::HelveticaBold, 15 * u);
    const std::string schoolName = text(school, "name");
    canvas.text(schoolName.empty() ? "NOM DE L’ECOLE" : upperCase(schoolName), W / 2, 14 * u, pdf::TextAlign::Center);
    if (const std::string motto = text(school, "motto"); !motto.empty()) {
        canvas.setFont(pdf::Font::HelveticaBoldOblique, 8.5 * u);
        canvas.text(motto, W / 2, 20 * u, pdf::TextAlign::Center);
    }
    const std::string year = text(schoolClass, "school_year");
    canvas.setFont(pdf::Font::Helvetica, 10 * u);
    canvas.text("Année Scolaire : " + (year.empty() ? std::string("20..... - 20.....") : year), W / 2, 31 * u,
                pdf::TextAlign::Center);
    const std::string cycle = text(schoolClass, "cycle");
    canvas.setFont(pdf::Font::HelveticaBold, 9 * u);
    canvas.text(cycle.empty() ? std::string("CYCLE") : upperCase(cycle), W / 2, 37 * u, pdf::TextAlign::Center);
    if (const std::string logo = text(school, "logo"); !logo.empty())
        canvas.image(logo, W - 45 * u, 10 * u, 25 * u, 25 * u);

    // 8-12: pupil fields and photo. The fields stay narrow even when the
    // photo turns out not to be an image.
    drawLabelledField(canvas, u, 10 * u, 52 * u, 72 * u, "Nom", text(student, "last_name"));
    drawLabelledField(canvas, u, 10 * u, 59 * u, 72 * u, "Prénoms", text(student, "first_name"));
    const double fieldWidth = (photoShown ? 38 : 55) * u;
    drawLabelledField(canvas, u, 104 * u, 52 * u, fieldWidth, "Classe", text(schoolClass, "name"));
    drawLabelledField(canvas, u, 104 * u, 59 * u, fieldWidth, "N°", text(student, "matricule"));
    if (photoShown && canvas.image(text(student, "photo"), W - 40 * u, 42 * u, 24 * u, 24 * u)) {
        canvas.setStrokeColor(kDotGrey);
        canvas.setLineWidth(0.13 * u);
        canvas.rect(W - 40 * u, 42 * u, 24 * u, 24 * u, pdf::PaintStyle::Stroke);
    }

    // 13-14: period band; the border stroke and 0.35 u hold from here on.
    canvas.setFillColor(kWhite);
    canvas.setStrokeColor(border);
    canvas.setLineWidth(0.35 * u);
    canvas.rect(8 * u, 70 * u, W - 16 * u, 8.5 * u, pdf::PaintStyle::FillStroke);
    canvas.setTextColor(title);
    canvas.setFont(pdf::Font::HelveticaBold, 16 * u);
    canvas.text(periodHeading(text(bulletin, "period")), W / 2, 76.1 * u, pdf::TextAlign::Center);

    // 15: column titles, widths shared out over the printable width.
    std::vector<double> widths{std::max(18.0, number(settings, "subject_width", 32))};
    std::vector<std::string> titles{"MATIERES"};
    std::vector<ColumnContent> contents{ColumnContent::Nothing};
    for (const Json& column : columns) {
        widths.push_back(std::max(8.0, number(column, "width", 18)));
        titles.push_back(text(column, "title"));
        contents.push_back(columnContent(titles.back()));
    }
    double weightSum = 0;
    for (double weight : widths)
        weightSum += weight;
    for (double& width : widths)
        width = width * (W - 16 * u) / weightSum;
    canvas.setFillColor(header);
    canvas.setTextColor(kLabelGrey);
    double x = 8 * u;
    for (size_t i = 0; i < widths.size(); ++i) {
        canvas.rect(x, 78.5 * u, widths[i], 11.5 * u, pdf::PaintStyle::FillStroke);
        drawCellText(canvas, u, titles[i], x, 78.5 * u, widths[i], 11.5 * u, (i == 0 ? 7.8 : 6.8) * u, true);
        x += widths[i];
    }

    // 16: subject rows; rows past the bottom edge would be invisible.
    const Json* rows = member(bulletin, "rows");
    canvas.setTextColor(kTextGrey);
    for (long k = 0; k < rowCount; ++k) {
        const double y = 90 * u + static_cast<double>(k) * 8.5 * u;
        if (y > H)
            break;
        const bool present = rows != nullptr && rows->is_array() && static_cast<size_t>(k) < rows->size();
        const Json& row = present ? (*rows)[static_cast<size_t>(k)] : kNoRecord;
        x = 8 * u;
        for (size_t i = 0; i < widths.size(); ++i) {
            canvas.rect(x, y, widths[i], 8.5 * u, pdf::PaintStyle::Stroke);
            if (i == 0)
                drawCellText(canvas, u, upperCase(text(row, "subject")), x, y, widths[i], 8.5 * u, 7.8 * u, true);
            else
                drawCellText(canvas, u, cellValue(contents[i], row), x, y, widths[i], 8.5 * u, 7 * u, false);
            x += widths[i];
        }
    }
    const double T = 90 * u + static_cast<double>(rowCount) * 8.5 * u;

    // 17-18: notice and summary table.
    canvas.setTextColor(title);
    canvas.setFont(pdf::Font::HelveticaBold, 12 * u);
    canvas.text("AUCUN DUPLICATA NE SERA DELIVRE", W / 2, T + 11 * u, pdf::TextAlign::Center);
    const double S = T + 31 * u;
    const double labelWidth = number(settings, "summary_label_width", 35) * u;
    const double valueWidth = number(settings, "summary_value_width", 18) * u;
    const double rowHeight = number(settings, "summary_row_height", 8) * u;
    canvas.setTextColor(kTextGrey);
    for (size_t j = 0; j < summaryRows.size(); ++j) {
        const double y = S + static_cast<double>(j) * rowHeight;
        if (y > H)
            break;
        const Json& summaryRow = summaryRows[j];
        canvas.rect(12 * u, y, labelWidth, rowHeight, pdf::PaintStyle::Stroke);
        drawCellText(canvas, u, text(summaryRow, "title"), 12 * u, y, labelWidth, rowHeight, 7.2 * u, true);
        canvas.rect(12 * u + labelWidth, y, valueWidth, rowHeight, pdf::PaintStyle::Stroke);
        drawCellText(canvas, u, summaryValue(text(summaryRow, "key"), bulletin, classAverage, bestAverage, gradeMax),
                     12 * u + labelWidth, y, valueWidth, rowHeight, 7 * u, false);
    }

    // 19-23: conduct, attendance and the general appreciation. The underline
    // and the frame use the border stroke set for the table.
    drawConductLine(canvas, u, 98 * u, S + 3 * u, text(term, "conduct"));
    canvas.setFont(pdf::Font::Helvetica, 8.5 * u);
    canvas.setTextColor(kTextGrey);
    canvas.text(attendanceLine(term), 98 * u, S + 12 * u);
    canvas.setFont(pdf::Font::HelveticaBold, 8.5 * u);
    canvas.text("Appréciation générale", 98 * u, S + 23 * u);
    const double frameWidth = std::min(number(settings, "appreciation_box_width", 88) * u, W - 108 * u);
    const double frameHeight = std::min(number(settings, "appreciation_box_height", 26) * u, 54 * u);
    canvas.rect(98 * u, S + 27 * u, frameWidth, frameHeight, pdf::PaintStyle::Stroke);
    const Json appreciation =
        valueOr(member(term, "general_appreciation"), valueOr(member(bulletin, "appreciation"), ""));
    canvas.setFont(pdf::Font::Helvetica, 8 * u);
    canvas.text(textOrEmpty(&appreciation), 100 * u, S + 33 * u, pdf::TextAlign::Left, frameWidth - 4 * u);

    // 24-25: signatures and footer, fixed near the bottom edge.
    canvas.setFont(pdf::Font::Helvetica, 8.5 * u);
    canvas.text("Responsable", 22 * u, H - 20 * u);
    canvas.text("Direction", W / 2, H - 20 * u, pdf::TextAlign::Center);
    canvas.text("Parents", W - 35 * u, H - 20 * u, pdf::TextAlign::Center);
    drawPageFooter(canvas, u);
}

}  // namespace kerovane::bulletins
