/*
 * Builds archives in memory with ZipArchiveWriter and reads them back with libzip, an independent
 * reader, so that the writer is not checked against itself. Contents are deflated first by
 * deflateZipEntry, then added under a name, and finish returns the archive's bytes. The tests
 * cover the numbering of repeated names, the limits on names, and output that depends on nothing
 * but content and time.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archive/zip_archive.h"
#include "common/error.h"

using namespace kerovane::archive;

namespace {

struct Entry {
    std::string name;
    std::string content;
    std::uint16_t method = 0;
    bool utf8Flag = false;
};

// Reads two bytes, low byte first, as ZIP stores its numbers: 00 08 gives 0x0800. The casts to
// unsigned char keep bytes from 0x80 up from being sign-extended into the high half. Both at and
// at + 1 must lie inside the string.
std::uint16_t le16(const std::string& bytes, size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Reads the archive back with libzip; the UTF-8 flag (general purpose bit
// 11) comes from the central directory, which libzip does not report.
std::vector<Entry> readBack(const std::string& archive)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip neither copies nor frees it, so archive must
    // outlive the open zip.
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    // ZIP_CHECKCONS makes libzip compare the headers with each other and refuse an inconsistent
    // archive, so opening is a test in its own right.
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(zip, nullptr) << zip_error_strerror(&error);
    std::vector<Entry> entries;
    if (!zip)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        // The raw flag returns the name's bytes as stored. Otherwise libzip may convert a name it
        // takes for another encoding, which would hide a wrong one.
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat);
        // The content is sized from the directory beforehand, so that one read can fill it and a
        // short read shows in the count.
        Entry entry{stat.name, std::string(stat.size, '\0'), stat.comp_method, false};
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        EXPECT_EQ(zip_fread(file, entry.content.data(), entry.content.size()),
                  static_cast<zip_int64_t>(entry.content.size()));
        zip_fclose(file);
        entries.push_back(entry);
    }
    zip_close(zip);

    size_t index = 0;
    // Each central directory header starts with this signature and holds its flags 8 bytes in. The
    // headers follow the order of libzip's indexes, so the n-th one found belongs to entries[n].
    for (size_t at = archive.find("PK\x01\x02"); at != std::string::npos && index < entries.size();
         at = archive.find("PK\x01\x02", at + 4))
        entries[index++].utf8Flag = (le16(archive, at + 8) & 0x0800) != 0;
    return entries;
}

// Two pupils named alike used to leave one card in the archive (the later
// one replaced the earlier): every card now has an entry of its own.
TEST(ZipArchive, ARepeatedNameIsNumberedAndNoEntryIsReplaced)
{
    const std::string accented = "carte de l’élève";
    const ZipEntryData contents[] = {deflateZipEntry(std::string(5000, 'a')),
                                     deflateZipEntry(accented),
                                     deflateZipEntry("second"),
                                     deflateZipEntry("third"),
                                     deflateZipEntry("other case"),
                                     deflateZipEntry("taken number"),
                                     deflateZipEntry("no extension")};
    ZipArchiveWriter writer;
    // Elements of a braced list are evaluated from left to right, so the adds run in the order
    // written. The numbers given to repeated names depend on that order.
    const std::string stored[] = {
        writer.add("bulletin_RABE_Soa_Trimestre_1_A4.pdf", contents[0]),
        writer.add("bulletin_RAKOTO_Élodie_Trimestre_1_A4.pdf", contents[1]),
        writer.add("bulletin_RABE_Soa_Trimestre_1_A4.pdf", contents[2]),
        writer.add("bulletin_RABE_Soa_Trimestre_1_A4.pdf", contents[3]),
        // File systems that ignore letter case would unpack it over the first.
        writer.add("bulletin_rabe_soa_Trimestre_1_A4.pdf", contents[4]),
        writer.add("bulletin_RABE_Soa_Trimestre_1_A4 (2).pdf", contents[5]),
        writer.add("LISEZMOI", contents[6]),
    };
    // This result is not kept: stored has seven names and the archive eight, hence the bound check
    // in the loop below.
    writer.add("LISEZMOI", contents[6]);
    const std::string archive = writer.finish();

    // The number goes before the extension and counts on while the name is taken. The lower-case
    // name gets (4) because (2) and (3) are already used by names equal but for case. A name that
    // itself ends in (2) and is taken receives a second number.
    const std::vector<std::string> expected = {"bulletin_RABE_Soa_Trimestre_1_A4.pdf",
                                               "bulletin_RAKOTO_Élodie_Trimestre_1_A4.pdf",
                                               "bulletin_RABE_Soa_Trimestre_1_A4 (2).pdf",
                                               "bulletin_RABE_Soa_Trimestre_1_A4 (3).pdf",
                                               "bulletin_rabe_soa_Trimestre_1_A4 (4).pdf",
                                               "bulletin_RABE_Soa_Trimestre_1_A4 (2) (2).pdf",
                                               "LISEZMOI",
                                               "LISEZMOI (2)"};
    const std::vector<Entry> entries = readBack(archive);
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(entries[i].name, expected[i]);
        if (i < std::size(stored)) {
            EXPECT_EQ(stored[i], expected[i]);  // the name reported is the name stored
        }
        EXPECT_EQ(entries[i].method, ZIP_CM_DEFLATE);
    }
    EXPECT_EQ(entries[0].content, std::string(5000, 'a'));
    EXPECT_EQ(entries[1].content, accented);
    EXPECT_EQ(entries[2].content, "second");
    EXPECT_EQ(entries[3].content, "third");
    // The flag is set for the name with an accent and left clear for the plain ASCII one.
    EXPECT_FALSE(entries[0].utf8Flag);
    EXPECT_TRUE(entries[1].utf8Flag);
}

TEST(ZipArchive, NamesTheFormatCannotHoldAreRefused)
{
    const ZipEntryData entry = deflateZipEntry("x");
    ZipArchiveWriter writer;
    // The length is given because a plain C string would end at the zero byte and leave just "a".
    EXPECT_THROW(writer.add(std::string("a\0b.pdf", 7), entry), kerovane::Error);
    EXPECT_THROW(writer.add(std::string(65'536, 'n'), entry), kerovane::Error);
    // ZIP keeps the name's length in 16 bits, so 65,535 bytes is the longest name that fits.
    EXPECT_EQ(writer.add(std::string(65'535, 'n'), entry), std::string(65'535, 'n'));
    const std::vector<Entry> entries = readBack(writer.finish());
    // The two refused names left no entry behind, and the writer stayed usable after throwing.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name.size(), 65'535u);
}

TEST(ZipArchive, SameContentAndTimeGiveSameBytes)
{
    const auto when = std::chrono::system_clock::from_time_t(1767225600);  // 2026-01-01
    const std::string content(20000, 'x');
    // Deflates and writes from scratch on each call, so the comparison covers the compression as
    // well as the headers.
    auto build = [&] {
        const ZipEntryData entry = deflateZipEntry(content);
        ZipArchiveWriter writer(when);
        writer.add("a.pdf", entry);
        writer.add("b.pdf", entry);
        return writer.finish();
    };
    const std::string archive = build();
    EXPECT_EQ(archive, build());
    // The archive holds the content twice, yet must be smaller than one copy.
    EXPECT_LT(archive.size(), content.size());  // really compressed
    EXPECT_EQ(archive.substr(0, 4), "PK\x03\x04");
}

}  // namespace
