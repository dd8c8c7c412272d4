#pragma once

// Choosing a material's picture on this computer: one image file, refused
// above 30 MB before it is read, then made small (material_image_normalizer).
// A refusal is a MaterialImagePickException with the text to show.
#include "core/errors/user_facing_exception.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

struct PickedMaterialImage {
    QByteArray bytes;  // the normalised JPEG
    QString fileName;
    QString mimeType;
};

class MaterialImagePickException : public UserFacingException {
public:
    using UserFacingException::UserFacingException;
};

// Asks for the file through the state container's ArquivoPlataforma; none when
// the user chose nothing.
QCoro::Task<std::optional<PickedMaterialImage>> pickMaterialImageFromDevice(QWidget *context);

}  // namespace qv
