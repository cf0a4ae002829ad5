// One-page report cards: documents per second on one core and bytes per
// card, without images and with a photo and a logo. Run with
//   build/bench/pdf_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// and quote the medians (CPU time: the machine's other load does not count).
#include <benchmark/benchmark.h>

#include "bulletins/bulletin_document.h"
#include "pdf/pdf_document.h"
#include "pdf/prepared_image.h"
#include "support/sample_cards.h"

namespace {

using kerovane::Json;
using namespace kerovane;

enum class Pictures { None, PhotoAndLogo, PhotoAndLogoFirstUse };

// One card per iteration, as generateStudentPdf and the class archive build
// them. With pictures, each card has another pupil's photo (more photos than
// the decoder keeps) and the same school logo.
void buildCards(benchmark::State& state, const char* paper, Pictures pictures)
{
    const bool images = pictures != Pictures::None;
    std::vector<Json> bulletins;
    for (int i = 0; i < bench::kPhotoCount; ++i)
        bulletins.push_back(Json::array({bench::sampleBulletin(images ? i : -1)}));
    const Json school = bench::sampleSchool(images);
    const Json settings = bench::sampleSettings(paper, images);
    size_t bytes = 0;
    size_t card = 0;
    for (auto _ : state) {
        if (pictures == Pictures::PhotoAndLogoFirstUse)
            pdf::clearPreparedImages();
        const std::string pdf =
            bulletins::buildBulletinDocument(bulletins[card++ % bulletins.size()], school, settings, 11.42, 16.75)
                .bytes();
        bytes += pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["cards/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes/card"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// The assembly of a file from a card's page drawn beforehand: what the PDF
// library costs on top of the drawing.
void assembleCard(benchmark::State& state, bool images)
{
    const Json settings = bench::sampleSettings("A4", images);
    pdf::PdfWriter drawn = bulletins::buildBulletinDocument(Json::array({bench::sampleBulletin(images ? 0 : -1)}),
                                                            bench::sampleSchool(images), settings, 11.42, 16.75);
    const std::vector<pdf::PdfPage> pages = drawn.pages();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string pdf = pdf::writePdfDocument(pages, drawn.info());
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["bytes/card"] = static_cast<double>(bytes);
}

// A class of 30 pupils in one document (the logo embedded once).
void buildClassDocument(benchmark::State& state)
{
    Json bulletins = Json::array();
    for (int i = 0; i < 30; ++i)
        bulletins.push_back(bench::sampleBulletin(i));
    const Json school = bench::sampleSchool(true);
    const Json settings = bench::sampleSettings("A4", true);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string pdf = bulletins::buildBulletinDocument(bulletins, school, settings, 11.42, 16.75).bytes();
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pages/s"] =
        benchmark::Counter(30.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes/page"] = static_cast<double>(bytes) / 30.0;
}

BENCHMARK_CAPTURE(buildCards, A4_text_only, "A4", Pictures::None)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(buildCards, A5_text_only, "A5", Pictures::None)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(buildCards, A3_text_only, "A3", Pictures::None)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(buildCards, A4_photo_and_logo, "A4", Pictures::PhotoAndLogo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(buildCards, A4_photo_and_logo_first_use, "A4", Pictures::PhotoAndLogoFirstUse)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(buildClassDocument)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(assembleCard, A4_text_only, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(assembleCard, A4_photo_and_logo, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
