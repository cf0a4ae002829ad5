#include "bulletins/output_files.h"

#include <utility>
#include <vector>

#include "archive/zip_archive.h"
#include "bulletins/bank_item.h"
#include "bulletins/bulletin_document.h"
#include "bulletins/file_names.h"
#include "common/error.h"
#include "common/values.h"
#include "pdf/pdf_document.h"

namespace kerovane::bulletins {

void generateStudentPdf(const Json& set, const Json& bulletin, const Json& paperSize, const OutputHost& host)
{
    DrawnCard card = drawCard(set, bulletin, drawingSettings(set, paperSize));
    if (host.progress)
        host.progress(1, 1);
    host.bankRequest("/bulletin-bank/save", bankItemFromBulletin(bulletin, std::move(card.dataUri)));
    host.saveFile(std::move(card.pdf),
                  studentPdfFileName(memberOrNull(bulletin, "student"), memberOrNull(bulletin, "period"), paperSize));
}

void generateClassZip(const Json& set, const Json& paperSize, const OutputHost& host)
{
    const Json& bulletins = memberOrNull(set, "bulletins");
    if (!bulletins.is_array() || bulletins.empty())
        return;

    // Each card is compressed for the archive as soon as it is drawn, on the
    // drawing threads; the archive itself is only assembled after the bank
    // has accepted the cards.
    std::vector<DrawnCard> cards = drawCards(set, paperSize, host.threads, host.progress, CardForm::ArchiveEntry);

    // The data URIs move into the request and are gone once it has run.
    {
        Json items = Json::array();
        for (size_t i = 0; i < cards.size(); ++i)
            items.push_back(bankItemFromBulletin(bulletins[i], std::move(cards[i].dataUri)));
        host.bankRequest("/bulletin-bank/bulk-save", Json{{"items", std::move(items)}});
    }

    std::string archive;
    {
        archive::ZipArchiveWriter writer;
        for (size_t i = 0; i < cards.size(); ++i)
            writer.add(studentPdfFileName(memberOrNull(bulletins[i], "student"), memberOrNull(bulletins[i], "period"),
                                          paperSize),
                       cards[i].archiveEntry);
        archive = writer.finish();
    }
    cards.clear();
    cards.shrink_to_fit();

    const Json& schoolClass = memberOrNull(set, "class");
    host.saveFile(std::move(archive),
                  classZipFileName(memberOrNull(schoolClass, "name"), memberOrNull(set, "period"), paperSize));
}

void generateClassPdf(const Json& set, const Json& paperSize, const OutputHost& host)
{
    const Json& bulletins = memberOrNull(set, "bulletins");
    if (!bulletins.is_array() || bulletins.empty())
        return;

    std::vector<DrawnCard> cards = drawCards(set, paperSize, host.threads, host.progress, CardForm::Page);

    // The document is made before anything is filed, so that the bank never
    // holds cards whose document could not be written.
    const Json& schoolClass = memberOrNull(set, "class");
    std::string document;
    {
        std::vector<pdf::PdfPage> pages;
        pages.reserve(cards.size());
        for (DrawnCard& card : cards)
            pages.push_back(std::move(card.page));
        document = pdf::writePdfDocument(pages, classDocumentInfo(memberOrNull(schoolClass, "name"),
                                                                  memberOrNull(set, "period")));
    }

    {
        Json items = Json::array();
        for (size_t i = 0; i < cards.size(); ++i)
            items.push_back(bankItemFromBulletin(bulletins[i], std::move(cards[i].dataUri)));
        cards.clear();
        host.bankRequest("/bulletin-bank/bulk-save", Json{{"items", std::move(items)}});
    }

    host.saveFile(std::move(document),
                  classPdfFileName(memberOrNull(schoolClass, "name"), memberOrNull(set, "period"), paperSize));
}

}  // namespace kerovane::bulletins
