#pragma once

// The photos of the collection wizard on this computer: each picture goes
// through the one normaliser (bounded decode, bicubic scaling) down to at
// most 1600 px wide at JPEG quality 75 and is written, readable by its owner
// only, under an unpredictable name in an owner-only folder of the
// application data. The file's path is the photo's from then on.
#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

struct ColetasFotosTexts {
    static inline const QString kGravarFalhou = QStringLiteral("Não foi possível guardar a foto neste computador.");
};

// The folder of the photos: "coletas_fotos" in the application data.
QString coletasPastaFotos();

// Normalises and writes the picture; the path written. Raises a
// UserFacingException with the normaliser's text for a picture it refuses,
// or the text above when the folder or the file cannot be written.
QCoro::Task<QString> guardarFotoColeta(QByteArray bytes);

}  // namespace qv
