#pragma once

#include "bulletins/canvas.h"
#include "bulletins/paper.h"
#include "bulletins/pdf_writer.h"
#include "common/json.h"

namespace kerovane::bulletins {

// The paper of the settings' paper_size (A4 when absent or unknown).
PaperSize bulletinPaperSize(const Json& settings);

// One page per Bulletin of the list, in order, on a canvas that starts with
// one blank page. A bestAverage of 0 stands for the best average among the
// Bulletins given; a Bulletin without classSize counts the Bulletins given.
void drawBulletinDocument(Canvas& canvas, const Json& bulletins, const Json& school, const Json& settings,
                          double classAverage, double bestAverage);

// The same as a PDF document in the settings' paper size; take its bytes()
// and, for the bank, pdfDataUri (data_uri.h) of them.
PdfWriter buildBulletinDocument(const Json& bulletins, const Json& school, const Json& settings,
                                double classAverage, double bestAverage);

}  // namespace kerovane::bulletins
