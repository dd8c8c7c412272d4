/*
 * Checks how a chosen picture file becomes a material image and which message each unusable file
 * produces. A scripted path picker takes the place of the platform's file dialog, so a test sets a
 * path, runs the pick and inspects the result or the exception. The files are written to a
 * temporary folder that lasts as long as the fixture.
 */
#include "scripted_path_picker.h"
#include "async_helpers.h"
#include "test_environment.h"

#include "core/state/app_scope.h"
#include "presentation/features/materials/widgets/material_image_picker.h"
#include "presentation/widgets/arquivo_plataforma.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class MaterialImagePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pick finds the file chooser through the scope, so the scripted one has to be
        // registered before a pick runs; the pointer lets tests change its answer.
        picker = &putInScope<ArquivoPlataforma, ScriptedPathPicker>();
        ASSERT_TRUE(folder.isValid());
    }

    // The file is closed when the function returns, so its bytes are on disk before the path is
    // handed to the picker.
    QString write(const QString &name, const QByteArray &bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The message of the refusal, or empty when the pick went through.
    QString refusal() {
        // Only the picker's own exception is turned into text; another type escapes and fails the
        // test. A cancelled pick would also give an empty string.
        try {
            runTask(pickMaterialImageFromDevice(nullptr));
        } catch (const MaterialImagePickException &error) {
            return error.message();
        }
        return {};
    }

    ScriptedPathPicker *picker = nullptr;
    QTemporaryDir folder;
};

TEST_F(MaterialImagePickerTest, APictureGoesOutAsAJpegNamedAfterTheFile) {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Two dots in the name show that only the last extension is replaced: "foto.final.png" becomes
    // "foto.final.jpg".
    picker->path = write("foto.final.png", png);

    const std::optional<PickedMaterialImage> picked = runTask(pickMaterialImageFromDevice(nullptr));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->fileName, "foto.final.jpg");
    EXPECT_EQ(picked->mimeType, "image/jpeg");
    // FF D8 is the marker that opens a JPEG stream, so the PNG input was really re-encoded and not
    // just renamed.
    EXPECT_TRUE(picked->bytes.startsWith("\xFF\xD8")) << "a JPEG";
    EXPECT_EQ(QImage::fromData(picked->bytes).size(), QSize(300, 200));
    EXPECT_TRUE(picker->asked.contains("webp"));

    picker->path.reset();
    EXPECT_FALSE(runTask(pickMaterialImageFromDevice(nullptr)).has_value()) << "nothing chosen";
}

TEST_F(MaterialImagePickerTest, RefusalsNameTheirReason) {
    // One byte above 30 MiB of zeros: were it read and decoded, the refusal
    // would be the format's.
    const QString huge = folder.filePath("grande.png");
    {
        // The inner block closes the file before the pick looks at it. Growing it with resize
        // gives the size, 30 * 1024 * 1024 + 1 bytes, without building that much data in memory.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(31'457'281));
    }
    picker->path = huge;
    EXPECT_EQ(refusal(), "A imagem selecionada excede o limite de 30 MB.");

    // The extension alone does not make a picture; this content is plain text and is refused for
    // its format.
    picker->path = write(".png", "apenas texto, não uma imagem");
    EXPECT_EQ(refusal(), "Formato de imagem não suportado. Use JPG, PNG ou WEBP.");

    // A photo cut to a third of its bytes (a copy that stopped short) never
    // becomes the material's picture.
    QImage photo(1600, 1200, QImage::Format_RGB32);
    // The pixels vary because a flat colour would compress to very little, leaving hardly any
    // picture data to cut off.
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            photo.setPixel(x, y, qRgb((x * y) & 0xFF, (x ^ y) & 0xFF, (x + y) & 0xFF));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "JPEG", 85));
    // The first third keeps the JPEG's opening bytes, so the refusal is about processing the
    // picture, not about an unsupported format.
    picker->path = write("cortada.jpg", jpeg.left(jpeg.size() / 3));
    EXPECT_EQ(refusal(), "Não foi possível processar a imagem selecionada.");

    picker->path = write("vazio.jpg", QByteArray());
    EXPECT_EQ(refusal(), "Não foi possível ler a imagem selecionada.");
    // This path is never written. A missing file and an empty one give the same message.
    picker->path = folder.filePath("sumiu.jpg");
    EXPECT_EQ(refusal(), "Não foi possível ler a imagem selecionada.");
}

}  // namespace
