/*
 * Asks for an image file, checks and reads it, has it normalised to a JPEG and returns it with a
 * file name. pickChecked() does the steps and throws a displayable text at the first one that
 * fails; the public function lets those through and replaces any other exception with a general
 * one.
 */
#include "presentation/features/materials/widgets/material_image_picker.h"

#include "core/state/app_scope.h"
#include "presentation/features/materials/utils/material_image_normalizer.h"
#include "presentation/widgets/arquivo_plataforma.h"

#include <QFile>
#include <QFileInfo>

namespace qv {

namespace {

const QString kPickTitle = QStringLiteral("Selecionar imagem do material");

QCoro::Task<std::optional<PickedMaterialImage>> pickChecked(QWidget *context) {
    const std::shared_ptr<ArquivoPlataforma> platform = AppScope::root().share<ArquivoPlataforma>();
    const QStringList extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                    QStringLiteral("webp")};
    auto asking = platform->escolherCaminho(context, kPickTitle, extensions);
    const std::optional<QString> path = co_await std::move(asking);
    // No path or a blank one means nothing was chosen, which is an empty answer and not an error.
    if (!path || path->trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    const QFileInfo info(*path);
    // Checked on the file's size before reading, so an oversized file never gets into memory. A
    // file of exactly the limit passes.
    if (info.exists() && info.size() > MaterialImageLimits::kMaxPickedBytes) {
        throw MaterialImagePickException(MaterialImageTexts::tooLarge);
    }
    QByteArray bytes;
    QFile file(*path);
    if (info.exists() && file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    }
    // One test covers a missing file, one that can't be opened and one with no content.
    if (bytes.isEmpty()) {
        throw MaterialImagePickException(MaterialImageTexts::unreadable);
    }
    auto normalizing = normalizeMaterialImage(std::move(bytes));
    const ImageNormalizeResult result = co_await std::move(normalizing);
    if (!result.ok()) {
        throw MaterialImagePickException(result.error);
    }
    // The second limit applies to the normalised result, whatever the size of the chosen file.
    if (result.jpeg.size() > MaterialImageLimits::kMaxNormalizedBytes) {
        throw MaterialImagePickException(MaterialImageTexts::processedTooLarge);
    }
    const QString name = info.fileName().trimmed().isEmpty() ? QStringLiteral("material.jpg") : info.fileName();
    // The type is fixed because the bytes are the normaliser's JPEG, even when a PNG or WebP was
    // picked.
    co_return PickedMaterialImage{.bytes = result.jpeg,
                                  .fileName = normalizeMaterialImageFilename(name),
                                  .mimeType = QStringLiteral("image/jpeg")};
}

}  // namespace

QCoro::Task<std::optional<PickedMaterialImage>> pickMaterialImageFromDevice(QWidget *context) {
    try {
        auto picking = pickChecked(context);
        // Awaited inside the try, since an exception from pickChecked() surfaces at this point.
        co_return co_await std::move(picking);
    } catch (const MaterialImagePickException &) {
        throw;
    } catch (...) {
    }
    throw MaterialImagePickException(MaterialImageTexts::selectFailed);
}

}  // namespace qv
