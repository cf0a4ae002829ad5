#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kerovane::sheets {

// One cell of a sheet to write.
struct OutputCell {
    enum class Kind { Empty, Text, Decimal, Whole, Date };
    Kind kind = Kind::Empty;
    std::string text;  // Text; Date: YYYY-MM-DD
    double number = 0;  // Decimal, Whole

    static OutputCell empty() { return {}; }
    static OutputCell ofText(std::string text) { return {Kind::Text, std::move(text), 0}; }
    // Shown with two decimals.
    static OutputCell ofDecimal(double value) { return {Kind::Decimal, {}, value}; }
    static OutputCell ofWhole(double value) { return {Kind::Whole, {}, value}; }
    // A YYYY-MM-DD date: a real date in a workbook (JJ/MM/AAAA on screen),
    // JJ/MM/AAAA in CSV. Any other text is written as text.
    static OutputCell ofDate(std::string isoDate) { return {Kind::Date, std::move(isoDate), 0}; }
};

// A sheet to write: a few title rows, header rows, then the data.
struct OutputSheet {
    std::string name;  // the workbook's tab
    std::vector<std::vector<OutputCell>> rows;
    std::size_t titleRows = 0;  // drawn large; not part of a CSV file
    std::size_t headerRows = 1;  // after the titles: drawn bold, kept in view when scrolling
    std::size_t frozenColumns = 0;  // kept in view when scrolling sideways
    std::vector<double> columnWidths;  // in characters; missing ones stay at the default
};

}  // namespace kerovane::sheets
