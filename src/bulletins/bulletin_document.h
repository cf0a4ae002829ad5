#pragma once

#include "common/json.h"
#include "pdf/canvas.h"
#include "pdf/paper.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_writer.h"

namespace kerovane::bulletins {

// The paper of the settings' paper_size (A4 when absent or unknown).
pdf::PaperSize bulletinPaperSize(const Json& settings);

// One page per Bulletin of the list, in order, on a canvas that starts with
// one blank page. A bestAverage of 0 stands for the best average among the
// Bulletins given; a Bulletin without classSize counts the Bulletins given.
void drawBulletinDocument(pdf::Canvas& canvas, const Json& bulletins, const Json& school, const Json& settings,
                          double classAverage, double bestAverage);

// Title, producer and creation date (now) of one pupil's card:
// "Bulletin NOM Prénom Trimestre 1".
pdf::DocumentInfo cardDocumentInfo(const Json& bulletin);

// The same for a document of a class's cards: "Bulletins 3ème A Trimestre 1".
pdf::DocumentInfo classDocumentInfo(const Json& className, const Json& period);

// The same as a PDF document in the settings' paper size, with the card's
// document information (the class's for several Bulletins); take its bytes()
// and, for the bank, images::pdfDataUri (images/data_uri.h) of them.
pdf::PdfWriter buildBulletinDocument(const Json& bulletins, const Json& school, const Json& settings,
                                     double classAverage, double bestAverage);

}  // namespace kerovane::bulletins
