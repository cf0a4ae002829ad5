// The demonstration class's first card, made as the bulletin page makes it
// and rendered by poppler, must look like the rendering kept in
// tests/data/bulletins/: a change that moves, resizes, recolours or drops
// anything on the page shows as differing pixels.
//
// After an intended change of the page, write the new reference with
//   KEROVANE_UPDATE_RENDERINGS=1 ./build/tests/kerovane_bulletins_tests --gtest_filter='CardRendering.*'
// then look at the PNG and commit it with the change. When the comparison
// fails, the rendering made and a map of the differing pixels (red) are left
// in build/renderings/ to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bulletins/output_files.h"
#include "common/clock.h"
#include "images/image_decode.h"
#include "store/demo_data.h"
#include "support/image_samples.h"
#include "support/pdf_tools.h"
#include "support/router_fixture.h"

namespace {

using kerovane::Json;
namespace fs = std::filesystem;

// 50 dpi keeps the reference small while a shift of half a millimetre still
// changes the edge of every letter.
constexpr int kDotsPerInch = 50;
// A pixel differs when one of its channels is off by more than this…
constexpr int kChannelTolerance = 48;
// …and the renderings match while at most this share of pixels differ
// (anti-aliasing of another poppler build; a moved block changes far more).
constexpr double kDifferingShare = 0.0005;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class CardRendering : public kerovane::test::RouterTest {
protected:
    // The year printed in the credit line, and the creation date, are fixed.
    void SetUp() override
    {
        kerovane::setClockForTesting(std::chrono::sys_days{std::chrono::year{2026} / 3 / 2} + std::chrono::hours{9});
    }
    void TearDown() override { kerovane::setClockForTesting(std::nullopt); }

    // The first pupil's card of the demonstration class, generated as the
    // bulletin page generates it.
    std::string demonstrationCard()
    {
        kerovane::store::seedDemoData(db());
        const Json classId = firstRow("SELECT id FROM classes")["id"];
        Json set = call("GET", "/bulletins?classId=" + classId.dump() + "&period=Trimestre+1");
        const size_t classSize = set["bulletins"].size();
        for (Json& bulletin : set["bulletins"])
            bulletin["classSize"] = classSize;

        std::string pdf;
        kerovane::bulletins::OutputHost host;
        host.bankRequest = [this](std::string_view path, Json body) {
            call("POST", std::string(path), std::move(body));
        };
        host.saveFile = [&pdf](std::string bytes, const std::string&) { pdf = std::move(bytes); };
        kerovane::bulletins::generateStudentPdf(set, set["bulletins"][0], set["settings"]["paper_size"], host);
        return pdf;
    }
};

TEST_F(CardRendering, DemonstrationCardLooksLikeItsReference)
{
    const std::string pdf = demonstrationCard();
    ASSERT_FALSE(pdf.empty());
    const std::string rendered = kerovane::test::renderPage(pdf, 1, kDotsPerInch);
    ASSERT_FALSE(rendered.empty());

    const fs::path reference = fs::path(KEROVANE_TEST_DATA_DIR) / "bulletins" / "demo_card_A4.png";
    if (std::getenv("KEROVANE_UPDATE_RENDERINGS") != nullptr) {
        writeFile(reference, rendered);
        GTEST_SKIP() << "reference written: " << reference;
    }

    const auto expected = kerovane::images::decodePng(readFile(reference));
    ASSERT_TRUE(expected.has_value()) << reference << " is missing or unreadable";
    const auto actual = kerovane::images::decodePng(rendered);
    ASSERT_TRUE(actual.has_value());
    ASSERT_EQ(actual->channels, expected->channels);
    ASSERT_EQ(actual->width, expected->width);
    ASSERT_EQ(actual->height, expected->height);

    const int channels = actual->channels;
    const size_t pixels = static_cast<size_t>(actual->width) * static_cast<size_t>(actual->height);
    size_t differing = 0;
    std::string map(pixels * 3, '\xFF');  // white where alike, red where not
    for (size_t p = 0; p < pixels; ++p) {
        bool differs = false;
        for (int c = 0; c < channels; ++c) {
            const size_t at = p * static_cast<size_t>(channels) + static_cast<size_t>(c);
            differs |= std::abs(actual->pixels[at] - expected->pixels[at]) > kChannelTolerance;
        }
        if (differs) {
            ++differing;
            map[p * 3 + 1] = map[p * 3 + 2] = 0;
        }
    }

    const auto allowed = static_cast<size_t>(kDifferingShare * static_cast<double>(pixels));
    if (differing > allowed) {
        const fs::path out = fs::path(KEROVANE_BINARY_DIR) / "renderings";
        writeFile(out / "demo_card_A4.png", rendered);
        writeFile(out / "demo_card_A4.diff.png", kerovane::test::encodeRgbPng(actual->width, actual->height, map));
        ADD_FAILURE() << differing << " of " << pixels << " pixels differ (at most " << allowed << " may): see "
                      << out.string() << " (the rendering and its differences in red)";
    }
}

}  // namespace
