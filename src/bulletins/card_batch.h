#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "archive/zip_archive.h"
#include "common/json.h"
#include "pdf/pdf_page.h"

namespace kerovane::bulletins {

// One pupil's card, drawn alone as a one-page PDF document.
struct DrawnCard {
    std::string pdf;  // the PDF file (Pdf form only)
    std::string dataUri;  // the same, as the data URI the bank stores
    archive::ZipEntryData archiveEntry;  // the same, compressed for a ZIP archive (ArchiveEntry form only)
    pdf::PdfPage page;  // its page, for a document of several cards (Page form only)
};

// What to keep of each card besides its data URI: the PDF file itself, only
// its compressed form for an archive, or only its page for a document of
// the class's cards (the cards of a class are then never held twice).
enum class CardForm { Pdf, ArchiveEntry, Page };

// Called on the calling thread with the number of cards drawn so far, from 1
// up to the total, each count once and in order.
using CardProgress = std::function<void(std::size_t done, std::size_t total)>;

// The set's settings with the paper size chosen on the page.
Json drawingSettings(const Json& set, const Json& paperSize);

// Draws one Bulletin of a computed BulletinSet with the set's school,
// averages and `settings` (see drawingSettings).
DrawnCard drawCard(const Json& set, const Json& bulletin, const Json& settings, CardForm form = CardForm::Pdf);

// Draws every Bulletin of the set, in the set's order, each as its own
// document. `threads` workers draw at once (0: one per hardware thread);
// the result is the same as drawing them one after another, byte for byte.
// When several cards fail, the error of the first one in set order is
// thrown, after every worker has stopped.
std::vector<DrawnCard> drawCards(const Json& set, const Json& paperSize, unsigned threads = 0,
                                 const CardProgress& progress = {}, CardForm form = CardForm::Pdf);

}  // namespace kerovane::bulletins
