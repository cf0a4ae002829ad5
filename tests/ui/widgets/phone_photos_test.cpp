// Phone photos (portraits stored as landscape pixels with an EXIF
// orientation) show upright wherever the window shows them, as they print.
#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "images/data_uri.h"
#include "images/image_decode.h"
#include "store/settings.h"
#include "ui/support/phone_pictures.h"
#include "ui/support/scripted_dialogs.h"
#include "ui/support/waits.h"
#include "ui/widgets/card_view.h"
#include "ui/widgets/image_picker.h"
#include "ui/widgets/photo_cache.h"

using namespace kerovane;
using test::nearColor;

namespace {

const QColor kRed(220, 30, 30), kGreen(30, 200, 60), kBlue(40, 60, 220), kYellow(240, 220, 40);

// Stored lying on its side (red top left, green top right, blue bottom left,
// yellow bottom right) with orientation 6: upright, blue shows top left,
// red top right, yellow bottom left and green bottom right.
QByteArray sidewaysPhoto(int width = 400, int height = 300)
{
    return test::phoneJpeg(test::quadrantImage(width, height, kRed, kGreen, kBlue, kYellow), 6);
}

// The colours at the centres of the quadrants of `box` in `image`.
void verifyUprightQuadrants(const QImage& image, QRectF box)
{
    const struct {
        double x, y;
        QColor expected;
        const char* where;
    } quadrants[] = {
        {0.25, 0.25, kBlue, "top left"},
        {0.75, 0.25, kRed, "top right"},
        {0.25, 0.75, kYellow, "bottom left"},
        {0.75, 0.75, kGreen, "bottom right"},
    };
    for (const auto& q : quadrants) {
        const QColor got = image.pixelColor(qRound(box.x() + q.x * box.width()), qRound(box.y() + q.y * box.height()));
        QVERIFY2(nearColor(got, q.expected), qPrintable(QStringLiteral("%1: %2").arg(q.where, got.name())));
    }
}

}  // namespace

class PhonePhotosTest : public QObject {
    Q_OBJECT
private slots:
    // The exact preview draws the card with the page drawing of the PDF: the
    // photo's square (24 mm, 40 mm from the right edge, 42 mm from the top of
    // an A4 page) shows the photo upright, cropped around its centre.
    void aPhonePhotoIsUprightOnTheCardsExactPreview()
    {
        Json settings = store::defaultSettings();
        settings["show_student_photo"] = true;
        ui::CardView view(ui::CardView::Sizing::Exact);
        view.setSettings(settings);
        Json bulletin = {{"student", {{"last_name", "RABE"}, {"first_name", "Soa"}}},
                         {"period", "Trimestre 1"},
                         {"class", {{"name", "6e A"}}},
                         {"rows", Json::array()}};
        bulletin["student"]["photo"] = test::jpegDataUri(sidewaysPhoto());
        view.setCard(bulletin, Json{{"name", "École"}}, 12, 15);
        const QImage page = view.renderPage();
        QVERIFY(!page.isNull());
        const double scale = ui::CardView::kScreenPixelsPerMillimetre;
        const double pageWidth = page.width() / scale;
        verifyUprightQuadrants(page, QRectF((pageWidth - 40) * scale, 42 * scale, 24 * scale, 24 * scale));
    }

    // The lists, the card preview of the bulletins page and the pickers draw
    // pictures through the photo cache.
    void thePhotoCacheShowsAPhonePhotoUpright()
    {
        ui::PhotoCache cache;
        const std::string uri = test::jpegDataUri(sidewaysPhoto());
        const QSize size(60, 60);
        const QImage cover = cache.pixmap(ui::PhotoCache::keyOf(uri), uri, size, ui::PhotoCache::Fit::Cover).toImage();
        QCOMPARE(cover.size(), size);
        verifyUprightQuadrants(cover, QRectF(QPointF(0, 0), QSizeF(size)));
        const QImage whole =
            cache.pixmap(ui::PhotoCache::keyOf(uri), uri, size, ui::PhotoCache::Fit::Contain).toImage();
        QCOMPARE(whole.size(), QSize(45, 60));  // upright 300 × 400, whole
        verifyUprightQuadrants(whole, QRectF(QPointF(0, 0), QSizeF(whole.size())));

        // A picture the card cannot print (Qt reads BMP, the card does not)
        // is not shown either.
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(test::quadrantImage(40, 40, kRed, kGreen, kBlue, kYellow).save(&buffer, "BMP"));
        const std::string bmpUri = "data:image/bmp;base64," + bmp.toBase64().toStdString();
        QVERIFY(cache.pixmap(ui::PhotoCache::keyOf(bmpUri), bmpUri, size, ui::PhotoCache::Fit::Cover).isNull());
    }

    // A phone's photo is stored upright at 800 pixels on its long side, as a
    // JPEG without EXIF data; the reduction runs away from the interface
    // thread, and a file that holds no picture is refused.
    void aChosenPhoneFileIsStoredUprightAndReduced()
    {
        QTemporaryDir dir;
        const QString photoFile = dir.filePath(QStringLiteral("IMG_0001.JPG"));
        {
            QFile file(photoFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(sidewaysPhoto(2000, 1500));
        }
        const QString textFile = dir.filePath(QStringLiteral("notes.jpg"));
        {
            QFile file(textFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("pas une image");
        }
        test::ScriptedDialogs dialogs;
        ui::PhotoCache cache;
        ui::ImagePicker picker(QStringLiteral("Photo"), images::PictureUse::Photo, QSize(100, 100),
                               ui::PhotoCache::Fit::Cover, dialogs, cache);
        QStringList changes;
        connect(&picker, &ui::ImagePicker::changed, this, [&](const QString& uri) { changes << uri; });

        dialogs.fileAnswers << photoFile;
        QTest::mouseClick(picker.chooseButton(), Qt::LeftButton);
        QVERIFY(picker.isPreparing());  // the click returned before the photo was reduced
        KEROVANE_WAIT_VERIFY(!picker.isPreparing());
        QCOMPARE(changes.size(), 1);
        const auto stored = images::decodeDataUri(picker.value());
        QVERIFY(stored.has_value());
        QCOMPARE(QString::fromStdString(stored->mediaType), QStringLiteral("image/jpeg"));
        QVERIFY(stored->bytes.find(std::string("Exif\0\0", 6)) == std::string::npos);
        const auto image = images::decodeJpeg(stored->bytes);
        QVERIFY(image.has_value());
        QCOMPARE(image->width, 600);
        QCOMPARE(image->height, 800);
        const QImage preview = picker.preview()->pixmap().toImage();
        verifyUprightQuadrants(preview, QRectF(QPointF(0, 0), QSizeF(preview.size())));
        QCOMPARE(picker.findChild<QLabel*>(QStringLiteral("fileName"))->text(), QStringLiteral("IMG_0001.JPG"));

        dialogs.fileAnswers << textFile;
        QTest::mouseClick(picker.chooseButton(), Qt::LeftButton);
        KEROVANE_WAIT_VERIFY(!picker.isPreparing());
        QCOMPARE(dialogs.alerts, QStringList{QStringLiteral(
                                     "Ce fichier n’est pas une image PNG ou JPEG lisible. Choisissez-en un autre.")});
        QCOMPARE(changes.size(), 1);  // the photo chosen before stays
        QCOMPARE(picker.findChild<QLabel*>(QStringLiteral("fileName"))->text(), QStringLiteral("IMG_0001.JPG"));
    }
};

QTEST_MAIN(PhonePhotosTest)
#include "phone_photos_test.moc"
