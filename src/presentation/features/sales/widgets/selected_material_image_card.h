#pragma once

#include "domain/entities/material_item.h"
#include "presentation/features/materials/utils/material_preview_image_cache.h"

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;

namespace qv {

class ClockTimer;

// The picture of the material applied to a line form, under its fields: a
// bordered card with a caption above the picture (16:9, cropped to fill). It
// is hidden with no material or one without a picture. While shown it looks
// at the picture again every 2 s; the session's picture cache answers those
// looks and reads the picture again only once its entry is a minute old.
class SelectedMaterialImageCard : public QFrame {
    Q_OBJECT
public:
    explicit SelectedMaterialImageCard(QWidget *parent = nullptr);

    // How the picture bytes are read; by default through the operation
    // controller of the session.
    void setFetch(MaterialPreviewImageCache::Fetch fetch);
    void setMaterial(std::optional<MaterialItem> material);
    const std::optional<MaterialItem> &material() const { return m_material; }

    // The address the picture was last asked from (refresh parameter
    // included); empty with nothing to show.
    const QString &currentAddress() const { return m_address; }
    bool showsPicture() const { return !m_image.isNull(); }
    bool showsFailure() const;

    static constexpr std::chrono::milliseconds kRefreshInterval{2000};

private:
    void refresh();
    void onLoaded(const QString &key);
    void showEntry(const MaterialPreviewImageCache::Entry &entry);
    // The session's cache, followed again after a session renewal.
    MaterialPreviewImageCache &cache();

    class Picture;

    std::optional<MaterialItem> m_material;
    MaterialPreviewImageCache::Fetch m_fetch;
    QString m_address;
    QImage m_image;
    QLabel *m_caption = nullptr;
    Picture *m_picture = nullptr;
    QLabel *m_failure = nullptr;
    ClockTimer *m_refresh = nullptr;
    QPointer<MaterialPreviewImageCache> m_cache;
};

}  // namespace qv
