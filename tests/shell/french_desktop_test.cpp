// The window's process adopts the desktop's locale (the toolkit does so when
// it starts): on a French desktop the C library then writes "7,75" for
// 7.75. Every file the program writes must still carry its numbers as the
// file format wants them, so that a spreadsheet program, a PDF reader or the
// program itself reads them back. Run under LC_ALL=fr_FR.UTF-8 (CTest sets
// it for the window's tests).
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "actions/router.h"
#include "bulletins/output_files.h"
#include "common/json_reader.h"
#include "sheets/csv_writer.h"
#include "sheets/sheet_reader.h"
#include "store/backup.h"
#include "store/demo_data.h"
#include "store/session.h"

using namespace kerovane;

namespace {

std::string fileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

// Runs a program to the end; its standard output, or a failure with what it said.
QString run(const QString& program, const QStringList& arguments, bool* ok)
{
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!*ok)
        qWarning().noquote() << program << arguments << process.readAllStandardError();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A second reader of workbooks, written apart from ours: Python's zipfile
// and XML parser. Prints how many number cells it read; fails on a number
// cell that is not a number.
const char* const kWorkbookNumbers = R"(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
with zipfile.ZipFile(sys.argv[1]) as book:
    sheet = ET.fromstring(book.read('xl/worksheets/sheet1.xml'))
numbers = 0
for cell in sheet.iterfind('.//m:c', ns):
    value = cell.find('m:v', ns)
    if value is None or cell.get('t') in ('s', 'str', 'inlineStr', 'b', 'e'):
        continue
    float(value.text)
    numbers += 1
print(numbers)
)";

const char* const kZipEntries = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    assert archive.testzip() is None
    names = archive.namelist()
    assert all(archive.read(name).startswith(b'%PDF-') for name in names)
print(len(names))
)";

}  // namespace

class FrenchDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Fails rather than skips: scripts/install-deps.sh generates the
        // locale, and a skip would let this test never run anywhere unseen.
        if (std::string(std::localeconv()->decimal_point) != ",")
            QFAIL("the process does not write numbers the French way: run under LC_ALL=fr_FR.UTF-8 with that "
                  "locale installed (scripts/install-deps.sh generates it)");
        m_file = std::filesystem::path(m_dir.filePath(QStringLiteral("bulletin_scolaire.sqlite")).toStdString());
        m_session = std::make_unique<store::Session>(m_file);
        store::seedDemoData(m_session->openDatabase());
        const Json snapshot = call("/bootstrap", "GET");
        m_classId = snapshot["classes"][0]["id"];
        // A grade with decimals, which a French printf would write "12,75".
        Json subject, student;
        for (const Json& row : snapshot["subjects"])
            if (row["class_id"] == m_classId && subject.is_null())
                subject = row["id"];
        for (const Json& row : snapshot["enrollments"])
            if (row["class_id"] == m_classId && student.is_null())
                student = row["student_id"];
        call("/grades/bulk", "POST",
             {{"items", Json::array({{{"student_id", student},
                                      {"class_id", m_classId},
                                      {"subject_id", subject},
                                      {"period", "Trimestre 1"},
                                      {"grade", 12.75}}})}});
        m_set = call("/bulletins?classId=" + m_classId.dump() + "&period=Trimestre%201", "GET");
        QVERIFY(!m_set["bulletins"].empty());
    }

    void theWorkbookHoldsNumbersEverySpreadsheetReads()
    {
        const auto file = folder() / "releve.xlsx";
        call("/grades/export", "POST", {{"class_id", m_classId}, {"period", "Trimestre 1"}, {"file", file.string()}});

        const Json sheet = sheets::readSheetFile(file);
        int ours = 0;
        for (const Json& row : sheet["rows"])
            for (const Json& cell : row["cells"])
                ours += cell.is_number() ? 1 : 0;
        QVERIFY2(ours > static_cast<int>(m_set["bulletins"].size()), "our reader found no number cell");

        bool ok = false;
        const QString theirs =
            run(QStringLiteral("python3"),
                {QStringLiteral("-c"), QString::fromUtf8(kWorkbookNumbers), QString::fromStdString(file.string())},
                &ok);
        QVERIFY2(ok, "Python could not read every number cell as a number");
        QCOMPARE(theirs.trimmed().toInt(), ours);
    }

    void csvDecimalsAreWrittenTheFrenchWayWhateverTheLocale()
    {
        const auto file = folder() / "releve.csv";
        // The grade sheet as CSV: decimals with a decimal comma and two
        // decimals, never grouped.
        sheets::writeCsvFile(file, sheetOfNumbers());
        QCOMPARE(fileBytes(file), std::string("\xEF\xBB\xBFMoyenne;Rang\r\n12,50;3\r\n-0,75;12\r\n"));
    }

    void pdfCardsAndTheClassArchiveAreWellFormed()
    {
        std::string pdf;
        std::string zip;
        bulletins::OutputHost host;
        host.bankRequest = [this](std::string_view path, Json body) {
            call(std::string(path), "POST", std::move(body));
        };
        host.saveFile = [&](std::string bytes, const std::string& name) {
            (name.ends_with(".zip") ? zip : pdf) = std::move(bytes);
        };
        bulletins::generateClassPdf(m_set, "A4", host);
        bulletins::generateClassZip(m_set, "A4", host);
        QVERIFY(pdf.starts_with("%PDF-"));
        QVERIFY(zip.starts_with("PK"));

        const auto pdfFile = folder() / "classe.pdf";
        const auto expanded = folder() / "classe-qdf.pdf";
        writeBytes(pdfFile, pdf);
        bool ok = false;
        run(QStringLiteral("qpdf"), {QStringLiteral("--check"), QString::fromStdString(pdfFile.string())}, &ok);
        QVERIFY2(ok, "qpdf finds the class PDF damaged");
        run(QStringLiteral("qpdf"),
            {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
             QString::fromStdString(pdfFile.string()), QString::fromStdString(expanded.string())},
            &ok);
        QVERIFY(ok);
        // An operand written "12,5" outside a string: a number the reader cannot read.
        const std::regex commaNumber(R"((^|[\s\[])-?\d+,\d+(\s|$))");
        std::istringstream lines(fileBytes(expanded));
        int drawn = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.find('(') != std::string::npos || line.find('<') != std::string::npos)
                continue;  // text strings hold the cards' own "13,50"
            drawn += line.find(" re") != std::string::npos ? 1 : 0;
            QVERIFY2(!std::regex_search(line, commaNumber), line.c_str());
        }
        QVERIFY(drawn > 0);

        const auto zipFile = folder() / "classe.zip";
        writeBytes(zipFile, zip);
        const QString entries =
            run(QStringLiteral("python3"),
                {QStringLiteral("-c"), QString::fromUtf8(kZipEntries), QString::fromStdString(zipFile.string())}, &ok);
        QVERIFY2(ok, "the class archive does not read back");
        QCOMPARE(entries.trimmed().toInt(), static_cast<int>(m_set["bulletins"].size()));
    }

    void theBackupReadsBackWithEveryNumber()
    {
        const Json document = call("/backup/export", "GET");
        const auto file = folder() / "sauvegarde.json";
        store::writeBackupFile(file, document);
        const std::string text = fileBytes(file);
        QCOMPARE(store::readBackupFile(file).dump(), document.dump());
        // A decimal grade is written with a point.
        const std::regex decimalGrade(R"("grade":\s*12\.75)");
        QVERIFY(std::regex_search(text, decimalGrade));
    }

private:
    Json call(const std::string& path, const std::string& method, Json body = nullptr)
    {
        return actions::dispatchAction(*m_session, {path, method, std::move(body)});
    }

    std::filesystem::path folder() const { return m_file.parent_path(); }

    static sheets::OutputSheet sheetOfNumbers()
    {
        sheets::OutputSheet sheet;
        sheet.headerRows = 1;
        sheet.rows = {{sheets::OutputCell::ofText("Moyenne"), sheets::OutputCell::ofText("Rang")},
                      {sheets::OutputCell::ofDecimal(12.5), sheets::OutputCell::ofWhole(3)},
                      {sheets::OutputCell::ofDecimal(-0.75), sheets::OutputCell::ofWhole(12)}};
        return sheet;
    }

    QTemporaryDir m_dir;
    std::filesystem::path m_file;
    std::unique_ptr<store::Session> m_session;
    Json m_classId;
    Json m_set;
};

QTEST_MAIN(FrenchDesktopTest)
#include "french_desktop_test.moc"
