// A whole class's cards end to end, as the bulletin page makes them: compute
// through the router, draw every card on all cores, turn each into a data
// URI, file them in the bank in one request, and assemble the ZIP archive
// (BM_ClassZip) or the class's one PDF to print (BM_ClassPdf).
// Classes of 60 and 200 pupils with ten subjects, grades, observations, term
// records and 30 KB pupil photos (not printed: the default settings hide
// them). Times are wall-clock (the drawing runs on several threads).
//
// Counters: cpu_ms is the CPU time of every thread of the process per class
// (on a busy machine it shows the work better than the wall clock);
// peak_MB is the process's peak resident memory during the measured
// iterations (the high-water mark is reset before them), base_MB what it held
// before them.
//
// file_KB is the size of the archive or document made.
//
// BM_ClassZipPhonePhotos and BM_ClassPdfPhonePhotos print the photos of a
// class of 200 whose photos came from a phone: 4032 × 3024 JPEGs (12
// megapixels) lying on their side with EXIF orientation 6, each pupil's file
// its own (eight pictures, told apart by a comment segment, so no photo is
// decoded once for two pupils), chosen in the pupil's form: each is stored as
// the form stores it (upright, 800 pixels long, JPEG). The ...StoredLarge
// pair prints the same files stored as they came, as files made before
// pictures were reduced when chosen hold them: each card decodes its
// 12-megapixel photo, reduced while decoding to what its 24 mm square needs
// at 300 dpi.
//
//   ./build/bench/bank_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actions/router.h"
#include "archive/zip_archive.h"
#include "bulletins/bank_item.h"
#include "bulletins/card_batch.h"
#include "bulletins/output_files.h"
#include "common/base64.h"
#include "database/database.h"
#include "images/image_encode.h"
#include "images/stored_picture.h"
#include "support/bench_main.h"
#include "support/school_generator.h"

namespace {

using kerovane::Json;
namespace bulletins = kerovane::bulletins;
namespace archive = kerovane::archive;

// "VmRSS" or "VmHWM" of this process, in megabytes.
double memoryMegabytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double processCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A phone's photo: 4032 × 3024 pixels of smooth shading and shapes, stored
// lying on their side (EXIF orientation 6), as a JPEG of quality 92.
std::string phonePhoto(int variant)
{
    kerovane::images::RawImage image;
    image.source = kerovane::images::ImageFormat::Jpeg;
    image.width = 4032;
    image.height = 3024;
    image.channels = 3;
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
    size_t at = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // A face-like ellipse in front of a shaded wall.
            const double dx = (x - 2016.0 - variant * 40) / 900.0, dy = (y - 1512.0) / 1200.0;
            const bool face = dx * dx + dy * dy < 1;
            const int shade = (x * 7 + y * 5 + variant * 300) / 64 % 64;
            image.pixels[at++] = static_cast<unsigned char>(face ? 200 - shade / 2 : 60 + shade + variant * 10);
            image.pixels[at++] = static_cast<unsigned char>(face ? 160 - shade / 3 : 90 + shade);
            image.pixels[at++] = static_cast<unsigned char>(face ? 130 : 140 - shade + variant * 5);
        }
    }
    const std::string jpeg = kerovane::images::encodeJpeg(image, 92).value();
    // APP1 right after the start marker: "Exif", a big-endian TIFF header and
    // one directory whose one entry is Orientation (0x0112) = 6.
    const std::string exif("\xFF\xE1\x00\x22"
                           "Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0",
                           36);
    return jpeg.substr(0, 2) + exif + jpeg.substr(2);
}

// Pupil `index`'s own file: one of the eight pictures with a comment
// segment naming the pupil.
std::string phonePhotoUri(int index)
{
    static const std::vector<std::string> pictures = [] {
        std::vector<std::string> out;
        for (int variant = 0; variant < 8; ++variant)
            out.push_back(phonePhoto(variant));
        return out;
    }();
    const std::string& picture = pictures[static_cast<size_t>(index) % pictures.size()];
    const std::string comment = "pupil " + std::to_string(index);
    std::string segment = "\xFF\xFE";
    segment += static_cast<char>((comment.size() + 2) >> 8);
    segment += static_cast<char>((comment.size() + 2) & 0xFF);
    segment += comment;
    return "data:image/jpeg;base64," + kerovane::base64Encode(picture.substr(0, 2) + segment + picture.substr(2));
}

enum class Photos { None, Chosen, StoredLarge, NoneWithMarks };

// Pupil `index`'s phone photo as the pupil's form stores it.
std::string chosenPhotoUri(int index)
{
    const std::string uri = phonePhotoUri(index);
    const std::string bytes = kerovane::base64Decode(uri.substr(uri.find(',') + 1)).value();
    return kerovane::images::pictureToStore(bytes, "image/jpeg", kerovane::images::PictureUse::Photo)->dataUri();
}

// A school whose one class has `pupils` pupils.
class School {
public:
    explicit School(int students, Photos photos = Photos::None)
    {
        kerovane::bench::SchoolShape shape;
        shape.classes = 1;
        shape.studentsPerClass = students;
        shape.subjectsPerClass = 10;
        shape.terms = 1;
        kerovane::bench::populateSchool(m_database.db(), shape);
        m_classId = m_database.db().select("SELECT id FROM classes")[0]["id"];
        if (photos == Photos::NoneWithMarks) {
            // A mark in each of the year's three assessments for every grade.
            m_database.db().execute(
                "INSERT INTO marks (student_id, class_id, subject_id, period, assessment_id, mark) SELECT "
                "g.student_id, "
                "g.class_id, g.subject_id, g.period, a.id, g.grade - a.sort_order + 2 FROM grades g, assessments a");
        } else if (photos != Photos::None) {
            const Json ids = m_database.db().select("SELECT id FROM students ORDER BY id");
            for (size_t i = 0; i < ids.size(); ++i) {
                const int index = static_cast<int>(i);
                const std::string uri = photos == Photos::Chosen ? chosenPhotoUri(index) : phonePhotoUri(index);
                m_database.db().execute("UPDATE students SET photo = ? WHERE id = ?", Json::array({uri, ids[i]["id"]}));
            }
            m_database.db().execute("UPDATE bulletin_settings SET show_student_photo = 1");
        }
    }

    Json request(std::string path, std::string method, Json body = Json::object())
    {
        return kerovane::actions::dispatchAction(m_database.session(),
                                                 {std::move(path), std::move(method), std::move(body)});
    }

    // The set as the bulletin page holds it.
    Json computedSet()
    {
        Json set = request("/bulletins?classId=" + std::to_string(m_classId) + "&period=Trimestre+1", "GET");
        const size_t size = set["bulletins"].size();
        for (Json& bulletin : set["bulletins"])
            bulletin["classSize"] = size;
        return set;
    }

private:
    kerovane::bench::BenchDatabase m_database;
    long long m_classId = 0;
};

School& school(int students, Photos photos = Photos::None)
{
    static std::map<std::pair<int, Photos>, std::unique_ptr<School>> schools;
    auto& slot = schools[{students, photos}];
    if (!slot)
        slot = std::make_unique<School>(students, photos);
    return *slot;
}

// Everything the class button of the bulletin page does, but the save dialog.
void classOutput(benchmark::State& state, void (*generate)(const Json&, const Json&, const bulletins::OutputHost&),
                 Photos photos = Photos::None)
{
    School& s = school(static_cast<int>(state.range(0)), photos);
    bulletins::OutputHost host;
    host.bankRequest = [&](std::string_view path, Json body) { s.request(std::string(path), "POST", std::move(body)); };
    size_t fileBytes = 0;
    host.saveFile = [&](std::string bytes, const std::string&) { fileBytes = bytes.size(); };

    const double base = memoryMegabytes("VmRSS");
    resetPeakMemory();
    const double cpuBefore = processCpuMilliseconds();
    for (auto _ : state) {
        const Json set = s.computedSet();
        generate(set, "A4", host);
    }
    state.counters["cpu_ms"] = (processCpuMilliseconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["base_MB"] = base;
    state.counters["peak_MB"] = memoryMegabytes("VmHWM");
    state.counters["file_KB"] = static_cast<double>(fileBytes) / 1024.0;
}

void BM_ClassZip(benchmark::State& state)
{
    classOutput(state, bulletins::generateClassZip);
}
BENCHMARK(BM_ClassZip)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClassPdf(benchmark::State& state)
{
    classOutput(state, bulletins::generateClassPdf);
}
BENCHMARK(BM_ClassPdf)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClassZipPhonePhotos(benchmark::State& state)
{
    classOutput(state, bulletins::generateClassZip, Photos::Chosen);
}
BENCHMARK(BM_ClassZipPhonePhotos)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClassPdfPhonePhotos(benchmark::State& state)
{
    classOutput(state, bulletins::generateClassPdf, Photos::Chosen);
}
BENCHMARK(BM_ClassPdfPhonePhotos)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClassZipPhonePhotosStoredLarge(benchmark::State& state)
{
    classOutput(state, bulletins::generateClassZip, Photos::StoredLarge);
}
BENCHMARK(BM_ClassZipPhonePhotosStoredLarge)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClassPdfPhonePhotosStoredLarge(benchmark::State& state)
{
    classOutput(state, bulletins::generateClassPdf, Photos::StoredLarge);
}
BENCHMARK(BM_ClassPdfPhonePhotosStoredLarge)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stages alone, to see where the time goes.
void BM_Compute(benchmark::State& state)
{
    School& s = school(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.computedSet());
}
BENCHMARK(BM_Compute)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same class with three marks per grade (DS 1, DS 2, Examen), which the
// rows then carry.
void BM_ComputeWithMarks(benchmark::State& state)
{
    School& s = school(static_cast<int>(state.range(0)), Photos::NoneWithMarks);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.computedSet());
}
BENCHMARK(BM_ComputeWithMarks)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Second argument: drawing threads (0: one per hardware thread).
void BM_DrawCards(benchmark::State& state)
{
    School& s = school(static_cast<int>(state.range(0)));
    const Json set = s.computedSet();
    const double cpuBefore = processCpuMilliseconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(bulletins::drawCards(set, "A4", static_cast<unsigned>(state.range(1)), {},
                                                      bulletins::CardForm::ArchiveEntry));
    state.counters["cpu_ms"] = (processCpuMilliseconds() - cpuBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawCards)->Args({200, 1})->Args({200, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BankSave(benchmark::State& state)
{
    School& s = school(static_cast<int>(state.range(0)));
    const Json set = s.computedSet();
    const std::vector<bulletins::DrawnCard> cards = bulletins::drawCards(set, "A4");
    Json items = Json::array();
    for (size_t i = 0; i < cards.size(); ++i)
        items.push_back(bulletins::bankItemFromBulletin(set["bulletins"][i], cards[i].dataUri));
    const Json body = {{"items", items}};
    for (auto _ : state)
        s.request("/bulletin-bank/bulk-save", "POST", body);
}
BENCHMARK(BM_BankSave)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArchiveAssembly(benchmark::State& state)
{
    School& s = school(static_cast<int>(state.range(0)));
    const std::vector<bulletins::DrawnCard> cards =
        bulletins::drawCards(s.computedSet(), "A4", 0, {}, bulletins::CardForm::ArchiveEntry);
    for (auto _ : state) {
        archive::ZipArchiveWriter writer;
        for (size_t i = 0; i < cards.size(); ++i)
            writer.add("bulletin_" + std::to_string(i) + ".pdf", cards[i].archiveEntry);
        benchmark::DoNotOptimize(writer.finish());
    }
}
BENCHMARK(BM_ArchiveAssembly)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return kerovane::bench::runBenchmarks(argc, argv);
}
