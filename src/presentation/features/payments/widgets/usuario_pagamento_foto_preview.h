#pragma once

// A payee's photo as a large panel, or a notice that the registration has
// none. The purchase section shows it in place of its items while the
// pointer is over the selected payee's avatar.
#include "presentation/features/payments/controller/usuario_pagamento_foto_loader.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace qv {

class QuarvProgressRing;

class UsuarioPagamentoFotoPreview : public QWidget {
    Q_OBJECT
public:
    struct Config {
        qint64 usuarioId = 0;
        QString nome;
        bool temFoto = false;
        std::optional<QString> fotoUrl;
    };

    // "Sem foto de " and the trimmed name, or "Sem foto neste cadastro".
    static QString semFotoText(const QString &nome);

    explicit UsuarioPagamentoFotoPreview(Config config, QWidget *parent = nullptr);

    // Another photo downloads again; a new name only changes the notice.
    void setConfig(Config config);
    const Config &config() const { return m_config; }
    const UsuarioPagamentoFotoLoader &loader() const { return *m_loader; }

    bool showsSpinner() const;
    bool showsPhoto() const { return !m_loader->isLoading() && !m_image.isNull(); }
    // The notice shown, empty while there is none.
    QString noticeText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void photoChanged();

    Config m_config;
    UsuarioPagamentoFotoLoader *m_loader = nullptr;
    QByteArray m_decodedFrom;
    QImage m_image;
    QuarvProgressRing *m_spinner = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyText = nullptr;
};

}  // namespace qv
