/*
 * Paints a round avatar from the bytes its loader holds and floats an enlarged copy of the photo
 * over the window while the pointer rests on it. The loader's changed signal leads to
 * photoChanged, which updates the spinner, the cached circle image and the overlay together.
 * Entering shows the overlay at once; leaving starts a short single-shot timer whose timeout
 * deletes it. The overlay is a child of the window, not of the avatar, so the avatar has to
 * position, hide and delete it itself, with event filters on its own ancestors telling it when to
 * move.
 */
#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"

#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "utils/images/decoded_image.h"

#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWindow>

#include <chrono>

namespace qv {

namespace {

// windowHandle() is null until the top-level widget has a native window, so a context asked for
// early is built from null instead of a screen.
ImageDecodeContext avatarDecodeContext(const QWidget *widget) {
    const QWidget *top = widget->window();
    return ImageDecodeContext::fromWindow(top ? top->windowHandle() : nullptr);
}

// A magnifier: the pointer over an avatar whose photo can be enlarged.
QCursor avatarZoomCursor() {
    // Built on the first call and then shared by all avatars. A QCursor made from a pixmap needs a
    // running QGuiApplication, which a namespace-scope object would not wait for.
    static const QCursor cursor = [] {
        const QPixmap glyph = QuarvIcon(QuarvGlyph::search).pixmap(24, QColor(0x21, 0x21, 0x21));
        return QCursor(glyph, 10, 10);
    }();
    return cursor;
}

}  // namespace

// The enlarged photo beside the avatar: a raised card on the avatar's window
// that never takes the pointer, so it cannot hide the avatar from it.
class UsuarioPagamentoFotoAmpliada : public QWidget {
public:
    explicit UsuarioPagamentoFotoAmpliada(QWidget *window) : QWidget(window) {
        setObjectName(QStringLiteral("usuarioPagamentoFotoAmpliada"));
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        // 280 + 2 = 282 pixels a side: one pixel of border around the photo area, which paintEvent
        // starts at (1, 1).
        setFixedSize(UsuarioPagamentoAvatar::kOverlaySide + 2, UsuarioPagamentoAvatar::kOverlaySide + 2);
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(20);
        shadow->setOffset(0, 6);
        shadow->setColor(withOpacity(AppColors::current().shadow, 0.35));
        setGraphicsEffect(shadow);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_spinner = new QuarvProgressRing(28, {}, this);
        m_spinner->setStrokeWidth(2);
        m_spinner->setFixedSize(28, 28);
        layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    }

    // Called each time the overlay is asked for and at each loader change while it exists. A
    // finished load with bytes decodes them, a finished load without bytes clears the photo, and a
    // load still running leaves both held values alone.
    void refresh(const UsuarioPagamentoFotoLoader &loader) {
        m_loading = loader.isLoading();
        if (!m_loading && loader.hasBytes()) {
            // Comparing the bytes spares a second decode when the pointer returns to the same
            // photo. A null image is tried again even for equal bytes.
            if (m_bytes != *loader.bytes() || m_image.isNull()) {
                m_bytes = *loader.bytes();
                m_image = decodeImageAtWidth(m_bytes, decodedImageCacheForSize(avatarDecodeContext(this), 160));
            }
        } else if (!m_loading) {
            m_bytes.clear();
            m_image = QImage();
        }
        // While a new photo decodes the previous one stays on screen.
        m_spinner->setVisible(m_loading);
        update();
    }

    bool showsSpinner() const { return m_loading; }
    bool showsPhoto() const { return !m_loading && !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override {
        const AppColors &colors = AppColors::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the centre of the 1-pixel border on pixel centres, so its
        // straight edges stay sharp: 0.5 to 281.5 in a 282-pixel card.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath clip;
        clip.addRoundedRect(box, 12, 12);
        painter.fillPath(clip, colors.surfaceContainerHighest.isValid() ? colors.surfaceContainerHighest : colors.surface);
        painter.save();
        painter.setClipPath(clip);
        const QRectF inner(1, 1, UsuarioPagamentoAvatar::kOverlaySide, UsuarioPagamentoAvatar::kOverlaySide);
        if (showsPhoto()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(fittedImageRect(m_image.size(), inner, ImageFit::contain), m_image);
        } else if (!m_loading) {
            // The centre of the inner square is (141, 141), so the 64-pixel icon starts at (109,
            // 109).
            const QRectF icon(inner.center() - QPointF(32, 32), QSizeF(64, 64));
            QuarvIcon(QuarvGlyph::person).paint(&painter, icon, colors.onSurfaceVariant);
        }
        // Drops the clip before the border is drawn; with the clip still set, the outer half of
        // the line would be cut off.
        painter.restore();
        painter.setPen(QPen(colors.outlineVariant, 1));
        painter.drawRoundedRect(box, 12, 12);
    }

private:
    QuarvProgressRing *m_spinner = nullptr;
    QByteArray m_bytes;
    QImage m_image;
    bool m_loading = false;
};

QString UsuarioPagamentoAvatar::initialOf(const QString &nome) {
    const QString trimmed = nome.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

UsuarioPagamentoAvatar::UsuarioPagamentoAvatar(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("usuarioPagamentoAvatar"));
    m_loader = new UsuarioPagamentoFotoLoader(this);
    connect(m_loader, &UsuarioPagamentoFotoLoader::changed, this, [this] { photoChanged(); });
    m_hideTimer = new ClockTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(std::chrono::milliseconds(kHideDelayMs));
    // The overlay goes only if the pointer is still away when the delay ends.
    connect(m_hideTimer, &ClockTimer::timeout, this, [this] {
        if (!m_hovering) {
            removeOverlay();
        }
    });
    // Creates the spinner that photoChanged dereferences, so it must run before setRef starts a
    // load.
    applyGeometry();
    // Started before the first frame, so that it already shows the spinner.
    m_loader->setRef({.usuarioId = m_config.usuarioId, .temFoto = m_config.temFoto, .fotoUrl = m_config.fotoUrl});
}

// Deleting the avatar would not delete the overlay, whose parent is the window. If the window has
// deleted it first, the QPointer is null and nothing is deleted twice.
UsuarioPagamentoAvatar::~UsuarioPagamentoAvatar() {
    m_hideTimer->stop();
    removeOverlay();
}

void UsuarioPagamentoAvatar::setConfig(Config config) {
    // Taken before config is moved from; afterwards its strings can no longer be relied on.
    const UsuarioPagamentoFotoRef ref{.usuarioId = config.usuarioId, .temFoto = config.temFoto, .fotoUrl = config.fotoUrl};
    m_config = std::move(config);
    applyGeometry();
    if (!(ref == m_loader->ref())) {
        removeOverlay();
        // paintEvent decodes only when this image is null, so keeping it would go on showing the
        // previous photo.
        m_circleImage = QImage();
        m_loader->setRef(ref);
    }
    update();
}

// A missing address counts as blank: with temFoto false, an unset fotoUrl or one of spaces alone
// gives no preview.
bool UsuarioPagamentoAvatar::podePreview() const {
    return m_config.hoverPreview && (m_config.temFoto || !m_config.fotoUrl.value_or(QString()).trimmed().isEmpty());
}

bool UsuarioPagamentoAvatar::tracksPointer() const { return m_config.onHoverChanged || m_config.hoverPreview; }

// isVisibleTo asks whether the spinner would show if the avatar did, so the answer also holds
// before the avatar is on screen.
bool UsuarioPagamentoAvatar::showsSpinner() const { return m_spinner->isVisibleTo(this); }

QWidget *UsuarioPagamentoAvatar::enlargedPhoto() const { return m_overlay.data(); }

// Rounded up so that a fractional circle fits: radius 22 gives 44, radius 15.3 gives 31 for a
// circle 30.6 wide.
QSize UsuarioPagamentoAvatar::sizeHint() const {
    const int side = qCeil(m_config.radius * 2);
    return {side, side};
}

// Run at construction and at each new config. The ring takes its size when built, so another side
// means another ring. With radius 22 the ring is 22 wide and sits at (44 - 22) / 2 = 11.
void UsuarioPagamentoAvatar::applyGeometry() {
    setFixedSize(sizeHint());
    // The spinner fills a square whose side is the radius.
    const int side = std::max(4, qRound(m_config.radius));
    if (!m_spinner || m_spinner->width() != side) {
        // The new ring takes over the old one's visibility, since a changed radius must not end or
        // start the loading display. The first ring starts hidden.
        const bool shown = m_spinner && m_spinner->isVisibleTo(this);
        delete m_spinner;
        m_spinner = new QuarvProgressRing(side, AppColors::current().onSecondaryContainer, this);
        m_spinner->setStrokeWidth(2);
        m_spinner->setVisible(shown);
    }
    m_spinner->move((width() - side) / 2, (height() - side) / 2);
    setAttribute(Qt::WA_Hover, tracksPointer());
    if (tracksPointer() && podePreview()) {
        setCursor(avatarZoomCursor());
    } else {
        unsetCursor();
    }
}

void UsuarioPagamentoAvatar::photoChanged() {
    if (!m_loader->hasBytes()) {
        m_circleImage = QImage();
    }
    // Bytes already held keep the photo on screen during a further load, so the spinner is for an
    // avatar with nothing to show yet.
    m_spinner->setVisible(m_loader->isLoading() && !m_loader->hasBytes());
    if (m_overlay) {
        m_overlay->refresh(*m_loader);
    }
    // setConfig removes the overlay when the photo changes, and a resting pointer sends no new
    // enter event. The end of the load therefore opens it again.
    if (!m_loader->isLoading() && m_hovering && podePreview()) {
        showOverlay();
    }
    update();
}

void UsuarioPagamentoAvatar::paintEvent(QPaintEvent *) {
    const AppColors &colors = AppColors::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal r = m_config.radius;
    const QRectF circle(0, 0, r * 2, r * 2);
    QPainterPath path;
    path.addEllipse(circle);
    painter.fillPath(path, colors.secondaryContainer.isValid() ? colors.secondaryContainer : colors.secondary);
    if (m_loader->hasBytes()) {
        // Decoded at the first paint that needs it, for the circle's diameter, and kept for later
        // paints. If decoding fails, the code goes on to the initial below.
        if (m_circleImage.isNull()) {
            m_circleImage =
                decodeImageAtWidth(*m_loader->bytes(), decodedImageCacheForSize(avatarDecodeContext(this), r * 2));
        }
        if (!m_circleImage.isNull()) {
            painter.setClipPath(path);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(fittedImageRect(m_circleImage.size(), circle, ImageFit::cover), m_circleImage);
            return;
        }
    }
    if (m_loader->isLoading()) {
        return;  // the spinner child
    }
    QFont font = this->font();
    // setPixelSize takes whole pixels only, so the size goes through points. Radius 22 gives 18.7
    // pixels, which at 96 dpi is 18.7 * 72 / 96 = 14.025 points. The max keeps a zero dpi from
    // dividing.
    font.setWeight(QFont::Bold);
    // 0.85 of the radius in logical pixels, fractions kept.
    font.setPointSizeF(initialFontPixelSize() * 72.0 / std::max(1, logicalDpiY()));
    painter.setFont(font);
    painter.setPen(colors.onSecondaryContainer.isValid() ? colors.onSecondaryContainer : colors.onSecondary);
    painter.drawText(circle, Qt::AlignCenter, initial());
}

void UsuarioPagamentoAvatar::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    if (tracksPointer()) {
        onEnter();
    }
}

void UsuarioPagamentoAvatar::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    if (tracksPointer()) {
        onExit();
    }
}

void UsuarioPagamentoAvatar::onEnter() {
    m_hovering = true;
    if (m_config.onHoverChanged) {
        // The callback may call setConfig, which replaces m_config and the function stored in it.
        // Calling a copy keeps the running function alive.
        auto told = m_config.onHoverChanged;
        told(true);
    }
    if (podePreview()) {
        m_hideTimer->stop();
        showOverlay();
    }
}

void UsuarioPagamentoAvatar::onExit() {
    // Cleared before the timer starts, because the timeout removes the overlay only when this is
    // false.
    m_hovering = false;
    if (m_config.onHoverChanged) {
        auto told = m_config.onHoverChanged;
        told(false);
    }
    if (podePreview()) {
        scheduleHideOverlay();
    }
}

// Does nothing for a hidden avatar or one that is itself the window, as there is then no
// surrounding surface to hold the card. An overlay still waiting out the hide delay is used again.
void UsuarioPagamentoAvatar::showOverlay() {
    m_hideTimer->stop();
    QWidget *top = window();
    if (!top || top == this || !isVisible()) {
        return;
    }
    if (!m_overlay) {
        m_overlay = new UsuarioPagamentoFotoAmpliada(top);
        followAncestors(true);
    }
    m_overlay->refresh(*m_loader);
    positionOverlay();
}

// Leaving and coming back within 120 ms keeps the same overlay, so a brief slip off the edge
// causes no flicker.
void UsuarioPagamentoAvatar::scheduleHideOverlay() {
    m_hideTimer->stop();
    m_hideTimer->start();
}

// May be called with no overlay. Deleting the widget also clears the QPointer, so m_overlay needs
// no reset.
void UsuarioPagamentoAvatar::removeOverlay() {
    followAncestors(false);
    if (m_overlay) {
        delete m_overlay.data();
    }
}

void UsuarioPagamentoAvatar::positionOverlay() {
    if (!m_overlay) {
        return;
    }
    if (!isVisible()) {
        m_overlay->hide();
        return;
    }
    // Window coordinates, because the window is the overlay's parent. An avatar 44 wide at (100,
    // 50) has its corner at (144, 50), which puts the card at (156, 42).
    const QPoint corner = mapTo(window(), QPoint(width(), 0));
    m_overlay->move(corner + QPoint(kOverlayOffsetX, kOverlayOffsetY));
    m_overlay->raise();
    m_overlay->show();
}

// Old filters come off first, so repeated calls never leave one on a former ancestor. The list
// holds QPointers because an ancestor can be deleted while followed.
void UsuarioPagamentoAvatar::followAncestors(bool follow) {
    for (const QPointer<QWidget> &w : std::as_const(m_followed)) {
        if (w) {
            w->removeEventFilter(this);
        }
    }
    m_followed.clear();
    if (!follow) {
        return;
    }
    // Any move of the avatar or of what holds it moves the enlarged photo.
    for (QWidget *w = this; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_followed.append(w);
        // The overlay is placed relative to this window, so nothing above it can shift the two
        // apart.
        if (w->isWindow()) {
            break;
        }
    }
}

bool UsuarioPagamentoAvatar::eventFilter(QObject *watched, QEvent *event) {
    if (m_overlay && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                      event->type() == QEvent::LayoutRequest)) {
        positionOverlay();
    }
    // The base class returns false, so the watched widgets still receive their events.
    return QWidget::eventFilter(watched, event);
}

void UsuarioPagamentoAvatar::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Brings back an overlay that hideEvent hid but did not delete.
    positionOverlay();
}

void UsuarioPagamentoAvatar::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // Hiding the avatar does not hide a child of the window, so the overlay is hidden here.
    if (m_overlay) {
        m_overlay->hide();
    }
}

}  // namespace qv
