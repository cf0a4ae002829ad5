/*
 * Draws photographs and a logo in memory, encodes them as JPEG and PNG, and puts them into the
 * JSON of a report card, a school and its settings. The images are made on first use and kept as
 * data URIs for the rest of the run, so a benchmark that builds its inputs before its loop keeps
 * the drawing and encoding out of its timing. The grain comes from seeded generators, which makes
 * a photo index give the same picture from one run to the next.
 */
#include "support/sample_cards.h"

#include <png.h>

#include <cmath>
#include <random>

#include "common/base64.h"
#include "images/image_encode.h"
#include "store/settings.h"

namespace kerovane::bench {

namespace {

std::string makePhotoJpeg(int variant)
{
    images::RawImage image;
    image.source = images::ImageFormat::Jpeg;
    image.width = 600;
    image.height = 800;
    image.channels = 3;
    image.pixels.resize(600 * 800 * 3);
    // The seed depends on the variant alone, so photos differ in their grain as well as in their
    // colour and can be made in any order.
    std::mt19937 random(static_cast<unsigned>(7 + variant));
    std::normal_distribution<double> grain(0, 6);
    for (int y = 0; y < 800; ++y) {
        for (int x = 0; x < 600; ++x) {
            // A lit face-like oval on a blue-grey background.
            const double dx = (x - 300) / 180.0, dy = (y - 330) / 240.0;
            // The oval is centred on (300, 330), with half-axes of 180 and 240 pixels. At x = 480,
            // y = 330 dx is exactly 1, which already counts as background.
            const bool face = dx * dx + dy * dy < 1;
            const double light = 0.75 + 0.25 * std::cos(dx * 1.5) * std::cos(dy * 1.2);
            // Only the face's red changes with the variant: 196 for photo 0, 154 for photo 7,
            // before shading. The background brightens downwards, its red going from 90 at the top
            // to almost 140 at the bottom.
            const double base[3] = {face ? (196 - variant * 6) * light : 90 + y / 16.0,
                                    face ? 150 * light : 110 + y / 20.0, face ? 120 * light : 140 + y / 24.0};
            for (int c = 0; c < 3; ++c) {
                // The normal distribution has no bounds, and converting a double outside 0 to 255
                // to unsigned char is undefined, hence the clamp before the cast.
                const double v = base[c] + grain(random);
                image.pixels[static_cast<size_t>((y * 600 + x) * 3 + c)] =
                    static_cast<unsigned char>(std::clamp(v, 0.0, 255.0));
            }
        }
    }
    // A failed encoding gives an empty string, and the photo's URI is then its prefix alone.
    return images::encodeJpeg(image, 85).value_or("");
}

std::string makeLogoPng()
{
    // Zeroed pixels have alpha 0, so whatever the loop leaves unwritten, from radius 180 outwards,
    // stays transparent. The disc inside is opaque, with a ring of another colour beyond radius
    // 150.
    std::vector<unsigned char> rgba(400 * 400 * 4, 0);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) {
            const double r = std::hypot(x - 200, y - 200);
            unsigned char* p = &rgba[static_cast<size_t>((y * 400 + x) * 4)];
            if (r < 180) {
                const bool ring = r > 150;
                p[0] = ring ? 230 : 29;
                p[1] = ring ? 180 : 78;
                p[2] = ring ? 40 : 137;
                p[3] = 255;
            }
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 400;
    image.height = 400;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call writes into a string
    // of that size, which is then cut to the bytes really written.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

}  // namespace

const std::string& samplePhotoUri(int photo)
{
    // The first call makes all kPhotoCount photos, whichever one is asked for. The list never
    // changes afterwards, so the returned references stay good until the program ends.
    static const std::vector<std::string> uris = [] {
        std::vector<std::string> out;
        for (int i = 0; i < kPhotoCount; ++i)
            out.push_back("data:image/jpeg;base64," + base64Encode(makePhotoJpeg(i)));
        return out;
    }();
    // Indexes wrap round: pupil 8 gets photo 0 again. A negative index must be kept out by the
    // caller, as sampleBulletin does, since its remainder would fall outside the list.
    return uris[static_cast<size_t>(photo % kPhotoCount)];
}

const std::string& sampleLogoUri()
{
    static const std::string uri = "data:image/png;base64," + base64Encode(makeLogoPng());
    return uri;
}

Json sampleBulletin(int photo)
{
    static const char* const subjects[] = {"Mathématiques",
                                           "Français",
                                           "Malagasy",
                                           "Anglais",
                                           "Histoire-Géographie",
                                           "Sciences de la vie et de la Terre",
                                           "Physique-Chimie",
                                           "Éducation physique et sportive",
                                           "Éducation civique",
                                           "Philosophie"};
    static const char* const observations[] = {"Très bon travail",
                                               "Peut mieux faire",
                                               "Bien",
                                               "Des efforts à poursuivre en expression écrite",
                                               "Assez bien",
                                               "Excellent trimestre",
                                               "Passable",
                                               "Bien",
                                               "Sérieux",
                                               "Bon élève"};
    Json rows = Json::array();
    for (int i = 0; i < 10; ++i) {
        // 37 and 11 share no factor, so the ten remainders all differ and so do the grades: 8.5,
        // 11.5, 14.5, 9.25 and so on, within 8.5 to 16.
        const double grade = 8.5 + (i * 37 % 11) * 0.75;
        const double coefficient = 1 + i % 4;
        rows.push_back({{"subject_id", i + 1},
                        {"subject", subjects[i]},
                        {"coefficient", coefficient},
                        {"grade", grade},
                        {"weighted", grade * coefficient},
                        {"observation", observations[i]},
                        {"subjectRank", 1 + i % 9}});
    }
    // The summary figures are constants, not sums of the rows above. They agree with one another:
    // 308.75 / 25 = 12.35.
    return {{"student",
             {{"last_name", "RAKOTOARISOA"},
              {"first_name", "Hérilala Fanomezantsoa"},
              {"matricule", "2024-0157"},
              {"photo", photo >= 0 ? samplePhotoUri(photo) : ""}}},
            {"period", "Trimestre 2"},
            {"class", {{"name", "Terminale A"}, {"school_year", "2024-2025"}, {"cycle", "Lycée"}}},
            {"rows", rows},
            {"term",
             {{"conduct", "Bonne"},
              {"absences", 2},
              {"delays", 1},
              {"general_appreciation", "Élève sérieuse et appliquée ; trimestre satisfaisant. Doit "
                                       "cependant participer davantage à l’oral."}}},
            {"totalCoef", 25},
            {"totalWeighted", 308.75},
            {"average", 12.35},
            {"decision", "Admis(e)"},
            {"appreciation", "Assez bien"},
            {"rank", 3},
            {"classSize", 28}};
}

Json sampleSchool(bool withLogo)
{
    return {{"name", "Lycée Les Flamboyants"},
            {"motto", "Travail – Discipline – Réussite"},
            {"logo", withLogo ? sampleLogoUri() : ""}};
}

Json sampleSettings(const char* paper, bool showPhoto)
{
    // Starts from the store's defaults, so a change to any setting other than these two also
    // changes what the card benchmarks measure.
    Json settings = store::defaultSettings();
    settings["paper_size"] = paper;
    settings["show_student_photo"] = showPhoto;
    return settings;
}

}  // namespace kerovane::bench
