#pragma once

#include <optional>
#include <span>
#include <string>

#include "common/clock.h"
#include "pdf/pdf_page.h"

namespace kerovane::pdf {

// The document information dictionary. Empty texts are left out.
struct DocumentInfo {
    std::string title;  // UTF-8
    std::string producer;  // UTF-8
    std::optional<TimePoint> created;  // the CreationDate, written in UTC
};

// A PDF file of the pages in order, each with its own media box. Fonts are
// the standard Type 1 ones in WinAnsi encoding, not embedded; content and
// pictures are stored as they come, already compressed. A picture placed on
// several pages (the same prepared image, or one with the same samples) is
// stored once. The same pages and information always give the same bytes.
//
// Several threads may write documents at once: each call has its own qpdf
// objects, which is what the library asks. Throws kerovane::Error when there
// is no page or the file cannot be written.
std::string writePdfDocument(std::span<const PdfPage> pages, const DocumentInfo& info);

// A PDF date in UTC: "D:YYYYMMDDHHmmSSZ".
std::string pdfDate(TimePoint time);

}  // namespace kerovane::pdf
