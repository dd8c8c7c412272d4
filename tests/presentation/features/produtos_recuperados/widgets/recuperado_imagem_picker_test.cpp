/*
 * Runs the picture selection of recovered products from a scripted file path to the finished JPEG.
 * Test pictures are encoded in memory, written to a temporary folder and handed over through the
 * picker that the fixture puts in scope. The resulting bytes are measured by ImageMagick's
 * `identify`, a separate program that must be installed for those tests. Refusals are compared by
 * their message, which is how the tests tell an oversized file from one that cannot be read or
 * decoded. The online results are built straight from JSON and need neither folder nor picker.
 */
#include "scripted_path_picker.h"
#include "async_helpers.h"
#include "test_environment.h"

#include "core/state/app_scope.h"
#include "presentation/features/materials/widgets/material_image_picker.h"
#include "presentation/features/produtos_recuperados/widgets/recuperado_imagem_picker.h"
#include "presentation/widgets/arquivo_plataforma.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The bands are 32 pixels wide, so the widest picture here, 8000 pixels, reaches value 249 and
// does not wrap. Format_RGB32 holds 32 bits per pixel, which makes the QRgb cast of a scan line
// valid. A missing image plugin shows up as a failed save.
QByteArray encoded(QSize size, const char *format) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            line[x] = qRgb((x / 32) & 0xFF, (y / 32) & 0xFF, 128);  // bands that compress well
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, qstrcmp(format, "PNG") == 0 ? 0 : 90));  // PNG at its tightest
    return bytes;
}

// A PNG that declares `width`×`height` in its header and carries one row:
// what a reader that trusts the declared size first sees of a huge picture.
QByteArray pngDeclaring(quint32 width, quint32 height) {
    // The bitwise CRC-32 that PNG asks of each chunk. `0u - (crc & 1u)` is all ones or zero, so
    // the polynomial is applied just when the low bit is set. The quint8 cast keeps a negative
    // char from spreading its sign over the upper bits.
    const auto crc32 = [](const QByteArray &bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char c : bytes) {
            crc ^= static_cast<quint8>(c);
            for (int k = 0; k < 8; ++k) {
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
        }
        return ~crc;
    };
    // PNG stores its numbers with the high byte first: 12000 becomes 00 00 2E E0.
    const auto bigEndian = [](quint32 value) {
        QByteArray out(4, '\0');
        for (int i = 0; i < 4; ++i) {
            out[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
        }
        return out;
    };
    // The length counts the data without the four type bytes, while the checksum covers both. For
    // IHDR that is 17 bytes passed in and a length of 13; for IEND it is 0.
    const auto chunk = [&](const QByteArray &typeAndData) {
        return bigEndian(static_cast<quint32>(typeAndData.size() - 4)) + typeAndData + bigEndian(crc32(typeAndData));
    };
    // The explicit size keeps the zero bytes, at which a plain string literal would end.
    const QByteArray ihdr = QByteArray("IHDR") + bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    // One row is a filter byte and three bytes per pixel, 36001 bytes for a width of 12000.
    // qCompress() puts a four-byte length before the zlib stream, and PNG wants the stream alone,
    // hence mid(4).
    const QByteArray row = QByteArray("IDAT") + qCompress(QByteArray(1 + 3 * static_cast<int>(width), '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk(ihdr) + chunk(row) + chunk("IEND");
}

class RecuperadoImagemPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scope hands this picker to the code under test; the fixture keeps a plain pointer to
        // set the next path.
        picker = &putInScope<ArquivoPlataforma, ScriptedPathPicker>();
        ASSERT_TRUE(folder.isValid());
    }

    // A name used twice is overwritten. The file closes when the function returns, so the bytes
    // are on disk before a caller opens the path.
    QString write(const QString &name, const QByteArray &bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // What ImageMagick reads of the JPEG: "WxH quality".
    QString identify(const QByteArray &jpeg) {
        const QString path = write(QStringLiteral("out.jpg"), jpeg);
        QProcess process;
        // If the program is missing or takes over 30 seconds, waitForFinished() returns false and
        // the test fails.
        process.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%wx%h %Q"), path});
        EXPECT_TRUE(process.waitForFinished(30'000));
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // An empty string means that no refusal came. Just the picker's own exception is caught;
    // another type would escape and fail the test.
    QString refusalOf(const QString &path) {
        picker->path = path;
        try {
            runTask(selecionarArquivoLocalRecuperado(nullptr));
        } catch (const RecuperadoImagemPickerException &error) {
            return error.message();
        }
        return {};
    }

    ScriptedPathPicker *picker = nullptr;
    QTemporaryDir folder;
};

TEST_F(RecuperadoImagemPickerTest, PicturesLeaveAtMost1600PixelsAtQuality82) {
    struct Case {
        QSize size;
        const char *format;
        QString expected;
    };
    // The longer side is brought to 1600 and the other follows: 3000x2000 gives 2000 × 1600 / 3000
    // = 1066.7, rounded to 1067. 1x5000 would be 0.32 pixels wide and is kept at 1. 1600x900 keeps
    // its size but still comes out as JPEG at 82.
    const QList<Case> cases = {
        {{4000, 3000}, "PNG", "1600x1200 82"}, {{3000, 2000}, "PNG", "1600x1067 82"},
        {{1600, 900}, "PNG", "1600x900 82"},   {{1, 5000}, "PNG", "1x1600 82"},
        {{8000, 6000}, "JPEG", "1600x1200 82"}, {{8000, 6000}, "WEBP", "1600x1200 82"},
    };
    for (const Case &c : cases) {
        picker->path = write(QStringLiteral("foto.%1").arg(QString::fromLatin1(c.format).toLower()),
                             encoded(c.size, c.format));
        const std::optional<RecuperadoImagemSelecao> picked = runTask(selecionarArquivoLocalRecuperado(nullptr));
        // Both levels are checked, since the optional bytes inside the optional selection are
        // dereferenced next.
        ASSERT_TRUE(picked && picked->bytes) << c.format;
        EXPECT_EQ(identify(*picked->bytes), c.expected) << c.size.width() << "x" << c.size.height() << c.format;
        EXPECT_EQ(picked->source, "local");
        EXPECT_EQ(picked->mimeType, "image/jpeg");
        EXPECT_FALSE(picked->url.has_value());
    }
    // The materials picker keeps its own bound through the same normaliser.
    picker->path = write(QStringLiteral("material.png"), encoded({4000, 3000}, "PNG"));
    const std::optional<PickedMaterialImage> material = runTask(pickMaterialImageFromDevice(nullptr));
    ASSERT_TRUE(material);
    // section() drops the quality and compares the size alone: 4000 and 3000 times 0.32.
    EXPECT_EQ(identify(material->bytes).section(' ', 0, 0), "1280x960");
}

TEST_F(RecuperadoImagemPickerTest, RefusalsNameTheirReasonAndLargeFilesStayUnread) {
    // One byte above 30 MiB of zeros: read and decoded, the refusal would be
    // the format's.
    const QString huge = folder.filePath("grande.jpg");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // resize() sets the length without writing 30 MiB from memory: 30 × 1024 × 1024 + 1 =
        // 31,457,281.
        ASSERT_TRUE(file.resize(31'457'281));
    }
    EXPECT_EQ(refusalOf(huge), "A imagem selecionada excede o limite de 30 MB.");
    EXPECT_EQ(refusalOf(write("nota.jpg", "isto não é uma imagem")), "Não foi possível processar a imagem selecionada.");
    // An empty file is reported as unreadable, not as a picture that could not be processed.
    EXPECT_EQ(refusalOf(write("vazio.png", {})), "Não foi possível ler a imagem selecionada.");
    // 108 megapixels declared: refused by the header, before any decoding.
    const QByteArray declared = pngDeclaring(12000, 9000);
    // Far below the 30 MiB limit, so the file's length cannot be what gets it refused.
    ASSERT_LT(declared.size(), 1'000'000);
    {
        QBuffer buffer;
        buffer.setData(declared);
        buffer.open(QIODevice::ReadOnly);
        // Text that is no picture gets the same message, so the header is first shown to be well
        // formed.
        ASSERT_EQ(QImageReader(&buffer).size(), QSize(12000, 9000)) << "the header reads as declared";
    }
    EXPECT_EQ(refusalOf(write("enorme.png", declared)), "Não foi possível processar a imagem selecionada.");

    // Without a path the selection comes back empty instead of throwing, so a cancelled dialog is
    // no error.
    picker->path.reset();
    EXPECT_FALSE(runTask(selecionarArquivoLocalRecuperado(nullptr)).has_value()) << "nothing chosen";

    // Bytes already in hand: exactly 30 MiB goes on to the decoder, one more
    // byte does not.
    const auto refusalOfBytes = [](qsizetype size) {
        try {
            runTask(montarSelecaoLocalRecuperado(QByteArray(size, '\0'), QStringLiteral("x.png")));
        } catch (const RecuperadoImagemPickerException &error) {
            return error.message();
        }
        return QString();
    };
    EXPECT_EQ(refusalOfBytes(31'457'281), "A imagem selecionada excede o limite de 30 MB.");
    // Zeros are no picture, so a refusal may still come at the limit; just the size message is
    // ruled out.
    EXPECT_NE(refusalOfBytes(31'457'280), "A imagem selecionada excede o limite de 30 MB.");
}

TEST_F(RecuperadoImagemPickerTest, NamesLeaveWithTheirLastExtensionAsJpg) {
    // The part after the last dot is replaced, so "a.b.png" keeps its "a.b". A name without a dot
    // gains the extension, and a blank one gets a default name.
    const QList<QPair<QString, QString>> cases = {
        {"foto.PNG", "foto.jpg"}, {"imagem", "imagem.jpg"}, {"a.b.png", "a.b.jpg"},
        {".png", ".jpg"},         {"   ", "recuperado.jpg"},
    };
    for (const auto &[given, expected] : cases) {
        EXPECT_EQ(recuperadoImagemFileName(given), expected) << given.toStdString();
    }
    const RecuperadoImagemSelecao picked =
        runTask(montarSelecaoLocalRecuperado(encoded({40, 30}, "PNG"), QStringLiteral("foto.PNG")));
    EXPECT_EQ(picked.fileName, "foto.jpg");
}

TEST(RecuperadoImagemOnline, AResultNeedsItsIdAndAddressAndFallsBackToItForThePreview) {
    const std::optional<RecuperadoImagemSelecao> full = selecaoOnlineRecuperado(
        QJsonObject{{"id", "abc"}, {"url", "https://img/a.jpg"}, {"thumbnail", "https://img/t.jpg"},
                    {"title", "Caixa"}, {"license", "cc-by"}},
        QStringLiteral("openverse"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->source, "openverse");
    EXPECT_EQ(full->remoteId, "abc");
    EXPECT_EQ(full->previewUrl, "https://img/t.jpg");
    EXPECT_EQ(full->license, "cc-by");
    EXPECT_FALSE(full->bytes.has_value());

    // A numeric id is accepted and becomes the text "7". The missing thumbnail is replaced by the
    // picture's address and the missing title by an empty string.
    const auto bare = selecaoOnlineRecuperado(QJsonObject{{"id", 7}, {"url", "https://img/b.jpg"}}, "wikimedia");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->remoteId, "7");
    EXPECT_EQ(bare->previewUrl, "https://img/b.jpg");
    EXPECT_EQ(bare->title, "");
    EXPECT_FALSE(selecaoOnlineRecuperado(QJsonObject{{"url", "https://img/c.jpg"}}, "openverse"));
    EXPECT_FALSE(selecaoOnlineRecuperado(QJsonObject{{"id", "x"}}, "openverse"));
}

}  // namespace
