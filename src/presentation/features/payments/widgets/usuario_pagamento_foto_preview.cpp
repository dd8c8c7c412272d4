/*
 * Fills a rounded panel with one photo, a spinner while it loads, or an icon and notice when there
 * is nothing to draw. The loader's changed signal leads to photoChanged, which decodes the bytes
 * into m_image and switches the child widgets; paintEvent then draws the image itself, under those
 * children. A new config goes to the loader first, and photoChanged is called directly when the
 * loader reports no change.
 */
#include "presentation/features/payments/widgets/usuario_pagamento_foto_preview.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "utils/images/decoded_image.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWindow>

namespace qv {

QString UsuarioPagamentoFotoPreview::semFotoText(const QString &nome) {
    const QString trimmed = nome.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Sem foto neste cadastro") : QStringLiteral("Sem foto de ") + trimmed;
}

UsuarioPagamentoFotoPreview::UsuarioPagamentoFotoPreview(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("usuarioPagamentoFotoPreview"));
    const AppColors &colors = AppColors::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_spinner = new QuarvProgressRing(36, {}, this);
    m_spinner->setStrokeWidth(2);
    // A hidden spinner leaves this nested layout empty, so its 24-pixel margins vanish too and the
    // notice gets the whole panel.
    auto *spinnerBox = new QVBoxLayout;
    spinnerBox->setContentsMargins(24, 24, 24, 24);
    spinnerBox->addWidget(m_spinner, 0, Qt::AlignCenter);
    layout->addLayout(spinnerBox);

    // One parent for icon and text, so a single setVisible switches both. The stretches above and
    // below keep them centred in height.
    m_empty = new QWidget(this);
    auto *column = new QVBoxLayout(m_empty);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addStretch(1);
    auto *icon = new QLabel(m_empty);
    icon->setPixmap(QuarvIcon(QuarvGlyph::person).pixmap(48, colors.onSurfaceVariant, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    m_emptyText = new QLabel(m_empty);
    m_emptyText->setObjectName(QStringLiteral("usuarioPagamentoSemFoto"));
    // The text contains a name from the data. QLabel's automatic format would render a name that
    // looks like markup as rich text.
    m_emptyText->setTextFormat(Qt::PlainText);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    QFont body = QApplication::font();
    body.setPixelSize(14);
    m_emptyText->setFont(body);
    column->addWidget(m_emptyText);
    column->addStretch(1);
    layout->addWidget(m_empty, 1);

    m_loader = new UsuarioPagamentoFotoLoader(this);
    connect(m_loader, &UsuarioPagamentoFotoLoader::changed, this, [this] { photoChanged(); });
    // Sets the spinner, the notice and its text before any load reports. It uses all the widgets
    // above, so it has to follow their creation.
    photoChanged();
    m_loader->setRef({.usuarioId = m_config.usuarioId, .temFoto = m_config.temFoto, .fotoUrl = m_config.fotoUrl});
}

void UsuarioPagamentoFotoPreview::setConfig(Config config) {
    const UsuarioPagamentoFotoRef ref{.usuarioId = config.usuarioId, .temFoto = config.temFoto, .fotoUrl = config.fotoUrl};
    m_config = std::move(config);
    // When setRef returns false the same photo stays, yet the name may be new, so the notice is
    // refreshed here.
    if (!m_loader->setRef(ref)) {
        photoChanged();
    }
}

bool UsuarioPagamentoFotoPreview::showsSpinner() const { return m_spinner->isVisibleTo(this); }

// Follows the notice's own visibility, so the label's text, which is set even while a photo shows,
// is not reported then.
QString UsuarioPagamentoFotoPreview::noticeText() const {
    return m_empty->isVisibleTo(this) ? m_emptyText->text() : QString();
}

void UsuarioPagamentoFotoPreview::photoChanged() {
    const bool loading = m_loader->isLoading();
    if (!loading && m_loader->hasBytes()) {
        // The bytes last decoded are kept for this comparison, so a call for a new name alone does
        // not decode the photo again.
        if (m_image.isNull() || m_decodedFrom != *m_loader->bytes()) {
            m_decodedFrom = *m_loader->bytes();
            const QWidget *top = window();
            const ImageDecodeContext context = ImageDecodeContext::fromWindow(top ? top->windowHandle() : nullptr);
            m_image = decodeImageAtWidth(m_decodedFrom, decodedImageCacheForSize(context, 120));
        }
    } else if (!loading) {
        m_decodedFrom.clear();
        m_image = QImage();
    }
    m_spinner->setVisible(loading);
    m_emptyText->setText(semFotoText(m_config.nome));
    // Testing the image, not the bytes, also brings up the notice when bytes arrived but did not
    // decode. It never shows together with the spinner.
    m_empty->setVisible(!loading && m_image.isNull());
    update();
}

void UsuarioPagamentoFotoPreview::paintEvent(QPaintEvent *) {
    const AppColors &colors = AppColors::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(box, 12, 12);
    painter.fillPath(clip, colors.surfaceContainerHighest.isValid() ? colors.surfaceContainerHighest : colors.surface);
    if (showsPhoto()) {
        painter.save();
        painter.setClipPath(clip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(fittedImageRect(m_image.size(), box, ImageFit::contain), m_image);
        // Ends the clip, which would otherwise cut the outer half of the border drawn next.
        painter.restore();
    }
    painter.setPen(QPen(colors.outlineVariant, 1));
    painter.drawRoundedRect(box, 12, 12);
}

}  // namespace qv
