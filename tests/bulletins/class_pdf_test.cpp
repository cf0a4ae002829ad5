/*
 * Prints a whole class through generateClassPdf and checks what reaches the host: one PDF with a
 * page per pupil, the progress calls, and each pupil's single card stored in the bank. The fixture
 * builds a class through the router and keeps its computed set; host() gives callbacks that post
 * to that same router and collect saved files in a vector. With an empty class or a closed year no
 * file may be saved.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bulletins/card_batch.h"
#include "bulletins/output_files.h"
#include "common/error.h"
#include "images/data_uri.h"
#include "support/pdf_tools.h"
#include "support/router_fixture.h"

using kerovane::Json;
using namespace kerovane::bulletins;

namespace {

struct SavedFile {
    std::string bytes;
    std::string name;
};

// Asks pdfinfo when it is installed and returns -1 if its answer has no page count. Otherwise it
// counts page objects in the raw bytes; [^s] keeps the /Pages tree node out of the count.
int pageCount(const std::string& pdf)
{
    if (kerovane::test::toolAvailable("pdfinfo")) {
        const kerovane::test::ToolResult info = kerovane::test::runOnPdf("pdfinfo {}", pdf);
        std::smatch match;
        if (std::regex_search(info.output, match, std::regex("Pages:\\s+(\\d+)")))
            return std::stoi(match[1]);
        return -1;
    }
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// The class "3ème A/B" with three pupils (two of them namesakes) and their
// first-term grades, as the bulletin page holds its computed set.
class ClassPdfTest : public kerovane::test::RouterTest {
protected:
    void SetUp() override
    {
        const Json schoolClass = call("POST", "/classes", {{"name", "3ème A/B"}});
        const Json subject = call("POST", "/subjects", {{"class_id", schoolClass["id"]}, {"name", "Maths"}});
        const double grades[] = {14, 9, 16.25};
        const char* const names[][2] = {{"RABE", "Soa"}, {"ANDRY", "Élodie"}, {"RABE", "Soa"}};
        for (int i = 0; i < 3; ++i) {
            const Json pupil = call("POST", "/students",
                                    {{"last_name", names[i][0]},
                                     {"first_name", names[i][1]},
                                     {"matricule", std::to_string(i)},
                                     {"class_id", schoolClass["id"]}});
            db().execute("INSERT INTO grades (student_id, class_id, subject_id, period, grade) VALUES (?, ?, ?, "
                         "'Trimestre 1', ?)",
                         Json::array({pupil["id"], schoolClass["id"], subject["id"], grades[i]}));
        }
        m_set = call("GET", "/bulletins?classId=" + schoolClass["id"].dump() + "&period=Trimestre%201");
        for (Json& bulletin : m_set["bulletins"])
            bulletin["classSize"] = 3;
    }

    // Both callbacks hold references, to the fixture and to files, so the host must not outlive
    // either.
    OutputHost host(std::vector<SavedFile>& files)
    {
        OutputHost h;
        h.bankRequest = [this](std::string_view path, Json body) { call("POST", std::string(path), std::move(body)); };
        h.saveFile = [&files](std::string bytes, const std::string& name) {
            files.push_back({std::move(bytes), name});
        };
        return h;
    }

    Json m_set;
};

TEST_F(ClassPdfTest, OneDocumentWithAPagePerPupilAndEveryCardInTheBank)
{
    std::vector<SavedFile> files;
    std::vector<std::size_t> progress;
    OutputHost h = host(files);
    h.progress = [&](std::size_t done, std::size_t) { progress.push_back(done); };
    generateClassPdf(m_set, "A3", h);

    ASSERT_EQ(files.size(), 1u);
    // The slash of the class name becomes a dash, since it would split a path, and blanks become
    // underscores; accents stay.
    EXPECT_EQ(files[0].name, "bulletins_3ème_A-B_Trimestre_1_A3.pdf");
    EXPECT_EQ(files[0].bytes.substr(0, 5), "%PDF-");
    // The namesakes share one file name in an archive, not a page here.
    EXPECT_EQ(pageCount(files[0].bytes), 3);
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3}));

    // The bank holds each pupil's own one-page card, as the archive does.
    const Json bank = rows("SELECT student_name, period, pdf_data FROM bulletin_bank ORDER BY id");
    ASSERT_EQ(bank.size(), 3u);
    // The cards are drawn again with the settings of the same A3 print; drawn for another size,
    // they would not match the bytes in the bank.
    const Json settings = drawingSettings(m_set, "A3");
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bank[i]["period"], "Trimestre 1");
        EXPECT_EQ(kerovane::images::dataUriToBytes(bank[i]["pdf_data"].get<std::string>()).bytes,
                  drawCard(m_set, m_set["bulletins"][i], settings).pdf);
    }
    // ANDRY was created second but comes first, as the bank is filled in the order of the set.
    EXPECT_EQ(bank[0]["student_name"], "ANDRY Élodie");
}

TEST_F(ClassPdfTest, ClosedYearOrEmptyClassGivesNoFile)
{
    std::vector<SavedFile> files;
    Json empty = m_set;
    empty["bulletins"] = Json::array();
    generateClassPdf(empty, "A4", host(files));
    EXPECT_TRUE(files.empty());

    // Once the active year is closed, the error has to leave generateClassPdf before saveFile is
    // called and with no bank row left behind.
    db().execute("UPDATE academic_years SET is_closed=1 WHERE is_active=1");
    EXPECT_THROW(generateClassPdf(m_set, "A4", host(files)), kerovane::Error);
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(count("bulletin_bank"), 0);
}

}  // namespace
