#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bulletins/card_batch.h"
#include "common/json.h"

namespace kerovane::bulletins {

// What generating a card, a class archive or a class document needs from whoever runs it.
struct OutputHost {
    // Sends one bank request: POST `path` with `body` through the action
    // router ("/bulletin-bank/save" with one BankItem, "/bulletin-bank/bulk-save"
    // with {"items": [...]}). Throws kerovane::Error when refused (closed
    // year) or when the database fails.
    std::function<void(std::string_view path, Json body)> bankRequest;

    // The host's file-save facility: the content and its proposed name. The
    // generation does not learn where the file went, or whether it was
    // cancelled.
    std::function<void(std::string bytes, const std::string& name)> saveFile;

    // Cards drawn so far out of the total; optional.
    CardProgress progress;

    // Drawing workers (0: one per hardware thread).
    unsigned threads = 0;
};

// Draws one pupil's card, files it in the bank, and only then offers the PDF
// under the pupil's file name. Nothing is offered when any step fails.
void generateStudentPdf(const Json& set, const Json& bulletin, const Json& paperSize, const OutputHost& host);

// Draws every card of the set, files them all in the bank in one request,
// and only then assembles and offers the class archive: one entry per card,
// in pupil order, under the pupil's file name; a name met again (two pupils
// named alike) is stored as "name (2).pdf", "name (3).pdf"..., so every card
// of the bank is also in the archive. Does nothing for a set without
// Bulletins; nothing is offered when any step fails.
//
// Blocks the calling thread until the file is handed over: run it away from
// the interface thread. At most the PDFs with their data URIs, then the PDFs
// with the archive, are held at once.
void generateClassZip(const Json& set, const Json& paperSize, const OutputHost& host);

// Draws every card of the set once, makes of them one document to print (one
// page per pupil in the set's order, a picture shown on several pages stored
// once), files every card's own one-page PDF in the bank in one request as
// generateClassZip does, and only then offers the document under the class
// PDF file name. Does nothing for a set without Bulletins; nothing is offered
// when any step fails. Blocks like generateClassZip.
void generateClassPdf(const Json& set, const Json& paperSize, const OutputHost& host);

}  // namespace kerovane::bulletins
