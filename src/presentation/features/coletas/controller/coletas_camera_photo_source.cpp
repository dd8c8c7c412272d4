/*
 * Supplies a photo source whose capture always ends in a UserFacingException.
 */
#include "presentation/features/coletas/controller/coletas_camera_photo_source.h"

#include "core/errors/user_facing_exception.h"

namespace qv {

std::shared_ptr<CameraPhotoSource> CameraPhotoSource::createDefault(AppScope &) {
    return std::make_shared<DesktopCameraPhotoSource>();
}

QCoro::Task<std::optional<QByteArray>> DesktopCameraPhotoSource::capturar() {
    throw UserFacingException(CameraPhotoTexts::kFalhou);
    // Never reached, but it makes this a coroutine, so the exception travels in the task to its
    // awaiter.
    co_return std::nullopt;
}

}  // namespace qv
