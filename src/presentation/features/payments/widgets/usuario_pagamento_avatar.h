#pragma once

// A payee's photo as a small round avatar: the photo, a spinner while it
// downloads, or the name's initial. It can tell its owner when the pointer is
// over it and show the photo enlarged beside itself while it is.
#include "presentation/features/payments/controller/usuario_pagamento_foto_loader.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace qv {

class ClockTimer;
class QuarvProgressRing;
class UsuarioPagamentoFotoAmpliada;

class UsuarioPagamentoAvatar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHideDelayMs = 120;
    // The enlarged photo's corner, from the avatar's top-right corner.
    static constexpr int kOverlayOffsetX = 12;
    static constexpr int kOverlayOffsetY = -8;
    static constexpr int kOverlaySide = 280;

    struct Config {
        qint64 usuarioId = 0;
        QString nome;
        bool temFoto = false;
        std::optional<QString> fotoUrl;
        qreal radius = 22;
        // Told true when the pointer enters the avatar and false when it leaves.
        std::function<void(bool)> onHoverChanged;
        // Show the photo enlarged while the pointer is over the avatar.
        bool hoverPreview = false;
    };

    // The first character of the trimmed name in capitals; "?" for a blank name.
    static QString initialOf(const QString &nome);

    explicit UsuarioPagamentoAvatar(Config config, QWidget *parent = nullptr);
    ~UsuarioPagamentoAvatar() override;

    // Other inputs: with another photo (id, temFoto or address) the held
    // photo and the enlarged one are dropped and it downloads again; a new
    // name or radius only changes the drawing.
    void setConfig(Config config);
    const Config &config() const { return m_config; }

    QString initial() const { return initialOf(m_config.nome); }
    qreal initialFontPixelSize() const { return m_config.radius * 0.85; }
    // The enlarged photo is allowed: hoverPreview, and a photo to show.
    bool podePreview() const;
    bool isHovering() const { return m_hovering; }
    bool tracksPointer() const;
    bool showsSpinner() const;
    const UsuarioPagamentoFotoLoader &loader() const { return *m_loader; }
    // The enlarged photo now shown, or none.
    QWidget *enlargedPhoto() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onEnter();
    void onExit();
    void showOverlay();
    void scheduleHideOverlay();
    void removeOverlay();
    void positionOverlay();
    void followAncestors(bool follow);
    void photoChanged();
    void applyGeometry();

    Config m_config;
    UsuarioPagamentoFotoLoader *m_loader = nullptr;
    QImage m_circleImage;
    QuarvProgressRing *m_spinner = nullptr;
    QPointer<UsuarioPagamentoFotoAmpliada> m_overlay;
    QList<QPointer<QWidget>> m_followed;
    ClockTimer *m_hideTimer = nullptr;
    bool m_hovering = false;
};

}  // namespace qv
