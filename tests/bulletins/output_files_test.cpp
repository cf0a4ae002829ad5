/*
 * Runs the class archive, class PDF and single-card generators against a seeded class and checks
 * the files they offer, the cards they file in the bank and the bytes of both. Each fixture test
 * first gets its set of bulletins through the router, then hands it to a generator with a host
 * whose callbacks post to the bank and collect saved files in a local vector. Expected bytes come
 * from drawing the same card again, which works only while the clock is pinned. Database changes
 * have to precede the computing of the set, since the drawing calls receive nothing but that set.
 */
#include "bulletins/output_files.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bulletins/card_batch.h"
#include "bulletins/compute.h"
#include "bulletins/rounding.h"
#include "common/base64.h"
#include "common/clock.h"
#include "common/error.h"
#include "images/data_uri.h"
#include "support/failure_message.h"
#include "support/image_samples.h"
#include "support/pdf_tools.h"
#include "support/router_fixture.h"

using kerovane::Json;
using namespace kerovane::bulletins;
using kerovane::test::messageOf;

namespace {

// One call of the host's saveFile: the complete file in memory and the name it was offered under.
// Nothing is written to disk.
struct SavedFile {
    std::string bytes;
    std::string name;
};

struct ArchiveEntry {
    std::string name;
    std::string content;
};

// Counts overlapping matches too, because the search resumes one character after the last hit:
// "aa" is found twice in "aaa".
std::size_t countIn(const std::string& haystack, const std::string& needle)
{
    std::size_t n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// Unpacks a ZIP held in memory, keeping the entries in archive order. When the archive can't be
// opened it records a test failure and returns an empty list, so the caller has to assert the size
// before indexing.
std::vector<ArchiveEntry> readArchive(const std::string& archive)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads straight from the string and does not
    // free it, so the string has to outlive the open archive.
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    // ZIP_CHECKCONS makes the opening itself fail when the archive's headers contradict its
    // central directory.
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    std::vector<ArchiveEntry> entries;
    if (!zip) {
        ADD_FAILURE() << zip_error_strerror(&error);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        // The content is sized to the uncompressed length beforehand, as zip_fread fills an
        // existing buffer. The name is copied because libzip's pointer is good only while the
        // archive is open.
        ArchiveEntry entry{stat.name, std::string(stat.size, '\0')};
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, entry.content.data(), entry.content.size());
        zip_fclose(file);
        entries.push_back(entry);
    }
    // Also releases the source, which the archive took over when it was opened.
    zip_close(zip);
    return entries;
}

// A class "3ème A/B" of the active year with three pupils, two of whom share
// a name, two subjects and their first-term grades.
class OutputFilesTest : public kerovane::test::RouterTest {
protected:
    // Cards carry their creation date and archive entries their time: with
    // the clock pinned, the same card drawn twice gives the same bytes.
    void SetUp() override
    {
        kerovane::setClockForTesting(std::chrono::system_clock::from_time_t(1767225600));
        // The active year is read rather than written out, so the class and its enrollments belong
        // to whichever year the fixture database has open.
        const std::string year = firstRow("SELECT name FROM academic_years WHERE is_active=1")["name"];
        // The slash, the blank and the accent in the name are there for the file name checks:
        // "3ème A/B" has to come out as "3ème_A-B".
        m_classId = insert("INSERT INTO classes (name, cycle, school_year) VALUES (?, ?, ?)",
                           Json::array({"3ème A/B", "CYCLE SECONDAIRE", year}));
        const std::int64_t maths = insert("INSERT INTO subjects (class_id, name, coefficient) VALUES (?, 'Maths', 3)",
                                          Json::array({m_classId}));
        const std::int64_t french =
            insert("INSERT INTO subjects (class_id, name, coefficient) VALUES (?, 'Français', 2)",
                   Json::array({m_classId}));
        // Inserted out of name order on purpose. With coefficients 3 and 2 the averages are 13,
        // 10.2 and 15.75, for instance (14 * 3 + 11.5 * 2) / 5 = 13, so ANDRY comes first by name
        // and third by rank, and the two RABE Soa can be told apart by their figures.
        const struct {
            const char* last;
            const char* first;
            double maths, french;
        } students[] = {{"RABE", "Soa", 14, 11.5}, {"ANDRY", "Élodie", 9, 12}, {"RABE", "Soa", 16.25, 15}};
        for (const auto& p : students) {
            const std::int64_t id =
                insert("INSERT INTO students (first_name, last_name) VALUES (?, ?)", Json::array({p.first, p.last}));
            m_students.push_back(id);
            insert("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, ?)",
                   Json::array({id, m_classId, year}));
            for (const auto& [subject, grade] : {std::pair{maths, p.maths}, std::pair{french, p.french}})
                insert("INSERT INTO grades (student_id, class_id, subject_id, period, grade, observation) "
                       "VALUES (?, ?, ?, 'Trimestre 1', ?, 'Bon travail')",
                       Json::array({id, m_classId, subject, grade}));
        }
    }

    // The pinned time is shared by the whole process and would otherwise carry over into later
    // tests.
    void TearDown() override { kerovane::setClockForTesting(std::nullopt); }

    // Returns the new row's id, which the rows inserted next use as their foreign key.
    std::int64_t insert(const std::string& sql, const Json& values) { return db().execute(sql, values).lastInsertId; }

    // The set as the bulletin page holds it: computed through the router,
    // every Bulletin told the class size.
    Json computedSet()
    {
        Json set = call("GET", "/bulletins?classId=" + std::to_string(m_classId) + "&period=Trimestre+1");
        // Changes the set in place, so that cards drawn by a generator and cards redrawn for
        // comparison carry the same class size.
        for (Json& bulletin : set["bulletins"])
            bulletin["classSize"] = set["bulletins"].size();
        return set;
    }

    // Stands in for the page around the generators. The saveFile callback keeps a reference to the
    // vector, which therefore has to outlive the host; bank requests go through the router, so
    // filed cards can be read back from the database. Progress and thread count stay at their
    // defaults unless a test sets them.
    OutputHost host(std::vector<SavedFile>& files)
    {
        OutputHost h;
        h.bankRequest = [this](std::string_view path, Json body) { call("POST", std::string(path), std::move(body)); };
        h.saveFile = [&files](std::string bytes, const std::string& name) {
            files.push_back({std::move(bytes), name});
        };
        return h;
    }

    // To be called after computedSet, so that it is the filing that meets the closed year and not
    // the computing of the set.
    void closeActiveYear() { db().execute("UPDATE academic_years SET is_closed=1 WHERE is_active=1"); }

    std::int64_t m_classId = 0;
    // Ids in insertion order (RABE, ANDRY, RABE), which is not the order of the bulletins in the
    // set.
    std::vector<std::int64_t> m_students;
};

TEST_F(OutputFilesTest, ClassArchiveHoldsEveryCardOfTheBankEvenForStudentsNamedAlike)
{
    const Json set = computedSet();
    std::vector<SavedFile> files;
    std::vector<std::size_t> progress;
    OutputHost h = host(files);
    // The total is checked at each call, while the done counts are collected to be compared as a
    // sequence afterwards.
    h.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 3u);
        progress.push_back(done);
    };
    // The paper is given in lower case, yet the names end in "_A4" and the cards equal those drawn
    // with "A4" settings: case makes no difference.
    generateClassZip(set, "a4", h);

    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "bulletins_3ème_A-B_Trimestre_1_A4.zip");
    const std::vector<ArchiveEntry> entries = readArchive(files[0].bytes);
    ASSERT_EQ(entries.size(), 3u);
    // Pupil order is last name first: ANDRY, then the two RABE Soa, the
    // second of whom gets a number rather than replacing the first.
    EXPECT_EQ(entries[0].name, "bulletin_ANDRY_Élodie_Trimestre_1_A4.pdf");
    EXPECT_EQ(entries[1].name, "bulletin_RABE_Soa_Trimestre_1_A4.pdf");
    EXPECT_EQ(entries[2].name, "bulletin_RABE_Soa_Trimestre_1_A4 (2).pdf");
    const Json settings = drawingSettings(set, "A4");
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].content, drawCard(set, set["bulletins"][i], settings).pdf) << entries[i].name;
    // Guards against the same card being stored under both names; the grades of the two pupils
    // differ, so their cards must as well.
    EXPECT_NE(entries[1].content, entries[2].content);
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3}));

    const Json bank = call("GET", "/bulletin-bank");
    ASSERT_EQ(bank.size(), 3u);
    for (const Json& entry : bank) {
        EXPECT_EQ(entry["class_name"], "3ème A/B");
        const kerovane::images::DataUriContent pdf =
            kerovane::images::dataUriToBytes(entry["pdf_data"].get<std::string>());
        EXPECT_EQ(pdf.mediaType, "application/pdf");
        EXPECT_EQ(pdf.bytes.substr(0, 5), "%PDF-");
    }
    EXPECT_EQ(bank[0]["student_name"], "ANDRY Élodie");
    EXPECT_EQ(bank[0]["rank"], 3);
}

TEST_F(OutputFilesTest, ClassPdfHasOnePagePerStudentInOrderAndTheBankEveryCard)
{
    using kerovane::test::imageDataUri;
    db().execute("UPDATE schools SET logo=?",
                 Json::array({imageDataUri("image/png", kerovane::test::makePng(40, 40, {200, 30, 30}))}));
    // Shades 60, 130 and 200 give each pupil a different photo, which the image count below
    // depends on. A fourth pupil would reach 270 and wrap around in the unsigned char.
    for (std::size_t i = 0; i < m_students.size(); ++i) {
        const auto shade = static_cast<unsigned char>(60 + 70 * i);
        db().execute("UPDATE students SET photo=? WHERE id=?",
                     Json::array({imageDataUri("image/jpeg", kerovane::test::makeJpeg(60, 80, {shade, 90, 160})),
                                  m_students[i]}));
    }
    db().execute("UPDATE bulletin_settings SET show_student_photo=1");
    const Json set = computedSet();
    std::vector<SavedFile> files;
    std::vector<std::size_t> progress;
    OutputHost h = host(files);
    h.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 3u);
        progress.push_back(done);
    };
    generateClassPdf(set, "a5", h);
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3}));

    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "bulletins_3ème_A-B_Trimestre_1_A5.pdf");
    const std::string& pdf = files[0].bytes;
    EXPECT_TRUE(kerovane::test::qpdfCheckIsClean(pdf));
    const std::string info = kerovane::test::pdfInfo(pdf);
    EXPECT_NE(info.find("Pages: 3\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Title: Bulletins 3ème A/B Trimestre 1\n"), std::string::npos) << info;
    // A5 in points: 148 mm / 25.4 * 72 = 419.53 and 210 mm / 25.4 * 72 = 595.28.
    EXPECT_NE(info.find("Page size: 419.53 x 595.28 pts"), std::string::npos) << info;
    // The logo once for the whole class, a photo per pupil.
    EXPECT_EQ(countIn(pdf, "/Subtype /Image"), 1u + 3u);

    // Page i is the card of Bulletin i: its pupil and its own average.
    const Json& bulletins = set["bulletins"];
    for (std::size_t i = 0; i < bulletins.size(); ++i) {
        SCOPED_TRACE(i);
        // pdfText counts pages from 1, the bulletins from 0.
        const std::string text = kerovane::test::pdfText(pdf, static_cast<int>(i) + 1);
        EXPECT_NE(text.find(bulletins[i]["student"]["first_name"].get<std::string>()), std::string::npos) << text;
        // The first name can't separate the two RABE Soa; the averages, "13,00" and "15,75", can.
        EXPECT_NE(text.find(formatNumber(bulletins[i]["average"]) + " / 20"), std::string::npos) << text;
    }

    // Every card filed as its own one-page PDF, as the archive does.
    const Json bank = rows("SELECT student_id, pdf_data FROM bulletin_bank ORDER BY id");
    ASSERT_EQ(bank.size(), 3u);
    const Json settings = drawingSettings(set, "a5");
    // Ids rise with insertion, so matching row i with bulletin i also shows that the cards were
    // filed in the order of the pages.
    for (std::size_t i = 0; i < bank.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bank[i]["student_id"], bulletins[i]["student"]["id"]);
        EXPECT_EQ(kerovane::images::dataUriToBytes(bank[i]["pdf_data"].get<std::string>()).bytes,
                  drawCard(set, bulletins[i], settings).pdf);
    }
}

// The file offered and the bank's copy have to be the same bytes, not just two drawings of one
// card.
TEST_F(OutputFilesTest, StudentCardIsBankedThenOffered)
{
    const Json set = computedSet();
    std::vector<SavedFile> files;
    generateStudentPdf(set, set["bulletins"][0], "A5", host(files));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "bulletin_ANDRY_Élodie_Trimestre_1_A5.pdf");
    EXPECT_EQ(files[0].bytes.substr(0, 5), "%PDF-");

    const Json bank = call("GET", "/bulletin-bank");
    ASSERT_EQ(bank.size(), 1u);
    EXPECT_EQ(kerovane::images::dataUriToBytes(bank[0]["pdf_data"].get<std::string>()).bytes, files[0].bytes);
    EXPECT_EQ(bank[0]["average"], set["bulletins"][0]["average"]);
}

// Shows the order inside all three generators: the card is filed before the file is offered, so a
// refused filing throws while the vector is still empty.
TEST_F(OutputFilesTest, ClosedYearProducesNeitherBankEntryNorFile)
{
    const Json set = computedSet();
    closeActiveYear();
    std::vector<SavedFile> files;
    EXPECT_THROW(generateClassZip(set, "A4", host(files)), kerovane::Error);
    EXPECT_THROW(generateClassPdf(set, "A4", host(files)), kerovane::Error);
    EXPECT_THROW(generateStudentPdf(set, set["bulletins"][1], "A4", host(files)), kerovane::Error);
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(count("bulletin_bank"), 0);
}

TEST_F(OutputFilesTest, ParallelDrawingMatchesSequentialByteForByte)
{
    // Pictures go through a cache shared by the drawing threads.
    using kerovane::test::imageDataUri;
    db().execute("UPDATE schools SET logo=?",
                 Json::array({imageDataUri("image/png", kerovane::test::makePng(40, 40, {200, 30, 30}))}));
    // No WHERE clause: the three pupils share one photo, so several threads ask the cache for the
    // same picture.
    db().execute("UPDATE students SET photo=?",
                 Json::array({imageDataUri("image/jpeg", kerovane::test::makeJpeg(60, 80, {20, 90, 160}))}));
    db().execute("UPDATE bulletin_settings SET show_student_photo=1");
    const Json set = computedSet();
    const std::vector<DrawnCard> sequential = drawCards(set, "A3", 1);
    // Four threads for three cards also covers having more threads than work.
    const std::vector<DrawnCard> parallel = drawCards(set, "A3", 4);
    ASSERT_EQ(sequential.size(), 3u);
    ASSERT_EQ(parallel.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(parallel[i].pdf, sequential[i].pdf) << i;
        EXPECT_EQ(parallel[i].dataUri, sequential[i].dataUri) << i;
    }

    // Runs a whole archive generation and returns its bytes. The at(0) throws if no file was
    // saved, where [0] would read past the end.
    auto archive = [&](unsigned threads) {
        std::vector<SavedFile> files;
        OutputHost h = host(files);
        h.threads = threads;
        generateClassZip(set, "A3", h);
        return files.at(0).bytes;
    };
    const std::string one = archive(1);
    // The snapshot leaves out the ids, so it matches whether filing a card again updates its row
    // or replaces it. The later runs must still leave three rows, not six, in the same order.
    const Json bankAfterOne = rows("SELECT student_id, average, rank, pdf_data FROM bulletin_bank ORDER BY id");
    EXPECT_EQ(archive(3), one);
    EXPECT_EQ(rows("SELECT student_id, average, rank, pdf_data FROM bulletin_bank ORDER BY id"), bankAfterOne);

    auto classPdf = [&](unsigned threads) {
        std::vector<SavedFile> files;
        OutputHost h = host(files);
        h.threads = threads;
        generateClassPdf(set, "A3", h);
        return files.at(0).bytes;
    };
    // The two calls may run in either order, which doesn't matter: they have to agree with each
    // other and both leave the bank as it was.
    EXPECT_EQ(classPdf(3), classPdf(1));
    EXPECT_EQ(rows("SELECT student_id, average, rank, pdf_data FROM bulletin_bank ORDER BY id"), bankAfterOne);
}

TEST_F(OutputFilesTest, EmptyClassDoesNothing)
{
    Json set = computedSet();
    // Only the bulletins are emptied; class and period stay, so a file name could still be built.
    // No archive without entries may be offered, and nothing may throw.
    set["bulletins"] = Json::array();
    std::vector<SavedFile> files;
    generateClassZip(set, "A4", host(files));
    generateClassPdf(set, "A4", host(files));
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(count("bulletin_bank"), 0);
}

// A missing media type reads as application/pdf, parameters such as the filename are dropped, and
// the text before the comma need not start with "data:". An empty payload is valid and gives no
// bytes.
TEST(DataUriToBytes, ReadsMediaTypeAndRefusesBadBase64)
{
    const struct {
        const char* uri;
        const char* mediaType;
        const char* bytes;
    } valid[] = {
        {"data:application/pdf;filename=generated.pdf;base64,JVBERi0xLjM=", "application/pdf", "%PDF-1.3"},
        {"data:image/png;base64,QUJD", "image/png", "ABC"},
        {"data:;base64,QUJD", "application/pdf", "ABC"},
        {"QUJD,QUJD", "application/pdf", "ABC"},
        {"data:text/plain;base64,", "text/plain", ""},
    };
    for (const auto& c : valid) {
        SCOPED_TRACE(c.uri);
        const kerovane::images::DataUriContent content = kerovane::images::dataUriToBytes(c.uri);
        EXPECT_EQ(content.mediaType, c.mediaType);
        EXPECT_EQ(content.bytes, c.bytes);
    }
    // Refused in turn: a character outside the alphabet, a lone character (6 bits, too few for a
    // byte), and sound base64 that has no comma before it.
    for (const char* invalid :
         {"data:application/pdf;base64,JVB@ERi0=", "data:application/pdf;base64,A", "JVBERi0xLjM="}) {
        SCOPED_TRACE(invalid);
        EXPECT_EQ(messageOf([&] { kerovane::images::dataUriToBytes(invalid); }),
                  "Fichier illisible : son contenu base64 est invalide.");
    }
}

}  // namespace
