/*
 * Turns the raw bytes of a picture into a private JPEG file and hands back its path.
 * guardarFotoColeta runs the steps in order: normalise, make the folder, then write through
 * gravarPrivado. Each failure leaves as a UserFacingException, so a returned path means the file
 * was committed.
 */
#include "presentation/features/coletas/utils/coletas_fotos_arquivos.h"

#include "core/errors/user_facing_exception.h"
#include "core/storage/app_paths.h"
#include "utils/images/image_normalizer.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

ImageNormalizeOptions opcoesFotoColeta() {
    ImageNormalizeOptions options;
    options.largerSide = 1600;
    options.qualities = {75};
    // The normaliser's own byte bound and last resort stay as they are: a
    // field photo at 1600 px and quality 75 is far below them.
    return options;
}

// QSaveFile writes to a temporary file and moves it to the final name only in commit(), so a
// failed write leaves no half-written photo under that name.
void gravarPrivado(const QString &caminho, const QByteArray &bytes) {
    QSaveFile file(caminho);
    if (!file.open(QIODevice::WriteOnly)) {
        throw UserFacingException(ColetasFotosTexts::kGravarFalhou);
    }
    // Set before the first byte is written, so the content is at no moment readable through wider
    // permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        throw UserFacingException(ColetasFotosTexts::kGravarFalhou);
    }
}

}  // namespace

QString coletasPastaFotos() { return QDir(appDataDir()).filePath(u"coletas_fotos"_s); }

QCoro::Task<QString> guardarFotoColeta(QByteArray bytes) {
    auto normalizing = normalizeImage(std::move(bytes), opcoesFotoColeta());
    const ImageNormalizeResult result = co_await std::move(normalizing);
    if (!result.ok()) {
        throw UserFacingException(result.error);
    }
    const QString pasta = coletasPastaFotos();
    // Must come before the write, since QSaveFile does not create missing folders.
    if (!makePrivateDir(pasta)) {
        throw UserFacingException(ColetasFotosTexts::kGravarFalhou);
    }
    const QString caminho =
        QDir(pasta).filePath(u"coleta_"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".jpg"_s);
    gravarPrivado(caminho, result.jpeg);
    co_return caminho;
}

}  // namespace qv
