/*
 * Draws the cards of a class, each as its own PDF, on one thread or several. drawCards settles the
 * settings once and passes them to each drawCard call. Its workers share a counter that hands out
 * card indices, a stop flag, and a slot per card for the result and the error. The calling thread
 * watches the finished count to report progress, and joins the workers before it reads any slot.
 */
#include "bulletins/card_batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "bulletins/bulletin_document.h"
#include "common/values.h"
#include "images/data_uri.h"

namespace kerovane::bulletins {

namespace {

unsigned workerCount(unsigned requested, size_t cards)
{
    // hardware_concurrency may return 0, hence the floor of 1. More threads than cards would sit
    // idle, so 8 threads for 3 cards give 3.
    unsigned threads = requested != 0 ? requested : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<size_t>(threads, cards));
}

}  // namespace

Json drawingSettings(const Json& set, const Json& paperSize)
{
    Json settings = memberOrNull(set, "settings");
    if (!settings.is_object())
        settings = Json::object();
    // Written after the settings are read, so the chosen size replaces one the set already holds.
    settings["paper_size"] = paperSize;
    return settings;
}

DrawnCard drawCard(const Json& set, const Json& bulletin, const Json& settings, CardForm form)
{
    pdf::PdfWriter document =
        buildBulletinDocument(Json::array({bulletin}), memberOrNull(set, "school"), settings,
                              toNumber(member(set, "classAverage"), 0.0), toNumber(member(set, "bestAverage"), 0.0));
    DrawnCard card;
    card.pdf = document.bytes();
    card.dataUri = images::pdfDataUri(card.pdf);
    if (form == CardForm::ArchiveEntry)
        card.archiveEntry = archive::deflateZipEntry(card.pdf);
    else if (form == CardForm::Page)
        card.page = document.pages().front();
    // Cleared only here, because the data URI and the archive entry are both made from these
    // bytes.
    if (form != CardForm::Pdf)
        card.pdf = std::string();
    return card;
}

std::vector<DrawnCard> drawCards(const Json& set, const Json& paperSize, unsigned threads, const CardProgress& progress,
                                 CardForm form)
{
    const Json& bulletins = memberOrNull(set, "bulletins");
    if (!bulletins.is_array() || bulletins.empty())
        return {};
    const size_t total = bulletins.size();
    const Json settings = drawingSettings(set, paperSize);
    std::vector<DrawnCard> cards(total);

    const unsigned workers = workerCount(threads, total);
    if (workers <= 1) {
        for (size_t i = 0; i < total; ++i) {
            cards[i] = drawCard(set, bulletins[i], settings, form);
            if (progress)
                progress(i + 1, total);
        }
        return cards;
    }

    // Workers take the next undrawn card; each card lands in its own slot,
    // so the order of completion never shows in the result.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::exception_ptr> errors(total);
    std::mutex mutex;
    std::condition_variable changed;
    size_t finished = 0;

    auto work = [&] {
        for (size_t i = next++; i < total && !failed; i = next++) {
            try {
                cards[i] = drawCard(set, bulletins[i], settings, form);
            } catch (...) {
                errors[i] = std::current_exception();
                // Set before the count goes up, so the calling thread never reports the failed
                // card as drawn.
                failed = true;
            }
            {
                std::lock_guard lock(mutex);
                ++finished;
            }
            changed.notify_one();
        }
    };

    std::vector<std::jthread> pool;
    pool.reserve(workers);
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back(work);

    // Progress is reported here, on the caller's thread, while the workers draw.
    std::exception_ptr progressError;
    try {
        size_t reported = 0;
        std::unique_lock lock(mutex);
        while (reported < total && !failed) {
            changed.wait(lock, [&] { return finished > reported || failed; });
            while (reported < finished && !failed) {
                const size_t done = ++reported;
                // Unlocked during the callback, so that a slow one does not hold up workers
                // waiting to add to the count.
                lock.unlock();
                if (progress)
                    progress(done, total);
                lock.lock();
            }
        }
    } catch (...) {
        progressError = std::current_exception();
        // Workers see the flag before their next card; a card being drawn is finished first.
        failed = true;
    }
    pool.clear();  // joins

    // An error from the callback goes before any from the cards.
    if (progressError)
        std::rethrow_exception(progressError);
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
    return cards;
}

}  // namespace kerovane::bulletins
