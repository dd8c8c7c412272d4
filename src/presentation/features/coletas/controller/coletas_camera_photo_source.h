#pragma once

// Where the collection wizard's "Câmera" takes a picture from. This program
// has no camera facility of its own, so the desktop source always fails with
// "Não foi possível obter a foto."; an entry of the state container, so a
// device with a camera (or a test) puts another in its place.
#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace qv {

class AppScope;

struct CameraPhotoTexts {
    static inline const QString kFalhou = QStringLiteral("Não foi possível obter a foto.");
};

class CameraPhotoSource {
public:
    virtual ~CameraPhotoSource() = default;
    static std::shared_ptr<CameraPhotoSource> createDefault(AppScope &scope);

    // One picture from the rear camera as encoded bytes (JPEG, PNG or WebP);
    // none when the driver gave up. A failure is raised as a
    // UserFacingException.
    virtual QCoro::Task<std::optional<QByteArray>> capturar() = 0;
};

// The desktop's source: no camera, so every capture fails.
class DesktopCameraPhotoSource final : public CameraPhotoSource {
public:
    QCoro::Task<std::optional<QByteArray>> capturar() override;
};

}  // namespace qv
