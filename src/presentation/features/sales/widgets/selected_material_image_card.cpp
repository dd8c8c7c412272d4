/*
 * Shows the chosen material's picture, or a failure text in its place, from entries held in a
 * shared picture cache. setMaterial decides whether the card is visible and starts or stops the
 * timer; each tick runs refresh, which draws a cached entry at once or requests the address. A
 * requested picture comes back through the cache's loaded signal to onLoaded, and both routes end
 * in showEntry. m_address ties them together: a signal for another address is ignored.
 */
#include "presentation/features/sales/widgets/selected_material_image_card.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/sales/controller/sales_controller.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qv {

namespace {
constexpr double kAspectRatio = 16.0 / 9.0;
constexpr qreal kPictureRadius = 8;
}  // namespace

// The picture spanning the card's width at 16:9, cropped to fill, with
// rounded corners.
class SelectedMaterialImageCard::Picture : public QWidget {
public:
    explicit Picture(QWidget *parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void setImage(QImage image) {
        m_image = std::move(image);
        update();
    }
    bool hasHeightForWidth() const override { return true; }
    // The fraction is cut off: a width of 320 gives 180, a width of 300 gives 168 from 168.75.
    int heightForWidth(int width) const override { return static_cast<int>(width / kAspectRatio); }
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    void paintEvent(QPaintEvent *) override {
        if (m_image.isNull()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), kPictureRadius, kPictureRadius);
        painter.setClipPath(clip);
        // The image grows or shrinks until it covers the widget, and the centred overhang falls
        // outside the clip. A 400x400 image in a 320x180 widget becomes 320x320 at y = -70, losing
        // 70 pixels at the top and bottom.
        const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                           scaled.height());
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

SelectedMaterialImageCard::SelectedMaterialImageCard(QWidget *parent)
    : QFrame(parent), m_refresh(new ClockTimer(this)) {
    setObjectName(QStringLiteral("selectedMaterialImageCard"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("#selectedMaterialImageCard { border: 1px solid palette(mid); border-radius: 8px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    m_caption = new QLabel(QStringLiteral("Imagem do material selecionado"), this);
    QFont small = m_caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_caption->setFont(small);
    layout->addWidget(m_caption);
    m_picture = new Picture(this);
    layout->addWidget(m_picture);
    m_failure = new QLabel(QStringLiteral("Não foi possível carregar a imagem."), this);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setFont(small);
    m_failure->setMinimumHeight(60);
    m_failure->hide();
    layout->addWidget(m_failure);
    hide();

    // The controller is looked up on each call, not kept, so a fetch uses the one the scope holds
    // at that moment.
    m_fetch = [](QString address) -> QCoro::Task<std::optional<QByteArray>> {
        return AppScope::root().get<SalesController>().fetchMaterialPicture(std::move(address));
    };
    m_refresh->setInterval(kRefreshInterval);
    connect(m_refresh, &ClockTimer::timeout, this, &SelectedMaterialImageCard::refresh);
}

// The loaded signal is connected here, so go through this method before relying on it. When the
// scope holds a different cache the connection moves over; m_cache is null if the old one was
// destroyed, and then there is nothing to disconnect.
MaterialPreviewImageCache &SelectedMaterialImageCard::cache() {
    MaterialPreviewImageCache &current = AppScope::root().get<MaterialPreviewImageCache>();
    if (m_cache != &current) {
        if (m_cache) {
            disconnect(m_cache, nullptr, this, nullptr);
        }
        m_cache = &current;
        connect(m_cache, &MaterialPreviewImageCache::loaded, this, &SelectedMaterialImageCard::onLoaded);
    }
    return current;
}

void SelectedMaterialImageCard::setFetch(MaterialPreviewImageCache::Fetch fetch) { m_fetch = std::move(fetch); }

// isHidden tells of an explicit hide, so the answer does not depend on the window being on screen.
bool SelectedMaterialImageCard::showsFailure() const { return !m_failure->isHidden(); }

void SelectedMaterialImageCard::setMaterial(std::optional<MaterialItem> material) {
    const QString before = m_material ? m_material->previewImageUrl() : QString();
    m_material = std::move(material);
    const QString after = m_material ? m_material->previewImageUrl() : QString();
    if (after.trimmed().isEmpty()) {
        m_refresh->stop();
        // With no address, onLoaded drops a picture that arrives late, so it cannot fill the
        // hidden card.
        m_address.clear();
        m_image = QImage();
        m_picture->setImage({});
        hide();
        return;
    }
    if (before != after) {
        // Another picture: nothing of the last one stays on the card.
        m_image = QImage();
        m_picture->setImage({});
        m_failure->hide();
        m_picture->show();
    }
    show();
    refresh();
    m_refresh->start();
}

void SelectedMaterialImageCard::refresh() {
    if (!m_material) {
        return;
    }
    const QString address = withMaterialPreviewCacheBusting(m_material->previewImageUrl());
    if (address.isEmpty()) {
        return;
    }
    // Set before the request, because onLoaded compares the arriving key with it.
    m_address = address;
    MaterialPreviewImageCache &pictures = cache();
    if (const std::optional<MaterialPreviewImageCache::Entry> entry = pictures.cached(address)) {
        showEntry(*entry);
        return;
    }
    pictures.request(address, m_fetch);
}

void SelectedMaterialImageCard::onLoaded(const QString &key) {
    // The key carries no refresh parameter, so it is removed from the address before comparing.
    if (m_address.isEmpty() || withoutMaterialPreviewCacheBusting(m_address) != key) {
        return;
    }
    const std::optional<MaterialPreviewImageCache::Entry> entry =
        cache().cached(m_address);
    if (entry) {
        showEntry(*entry);
    }
}

void SelectedMaterialImageCard::showEntry(const MaterialPreviewImageCache::Entry &entry) {
    // A null image in an entry stands for a failed load.
    if (entry.image.isNull()) {
        m_image = QImage();
        m_picture->setImage({});
        m_picture->hide();
        m_failure->show();
        return;
    }
    // Copies of a QImage share their cacheKey, so a tick that finds the same picture causes no
    // repaint.
    if (entry.image.cacheKey() == m_image.cacheKey() && !m_picture->isHidden()) {
        return;
    }
    m_image = entry.image;
    m_failure->hide();
    m_picture->show();
    m_picture->setImage(m_image);
}

}  // namespace qv
