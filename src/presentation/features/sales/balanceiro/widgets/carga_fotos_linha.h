#pragma once

// The photos of the load lines: loading a line's photos, its gallery, and the
// phone upload session shown as a QR code.
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/balanceiro/state/carga_rascunho_linha.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace qv {

struct CargaFotosTexts {
    static QString galeriaTitulo(const QString &material) { return QStringLiteral("Fotos — ") + material; }
    static inline const QString galeriaDica = QStringLiteral("Até 2 fotos. Use o QR no celular (câmera ou galeria).");
    static inline const QString semFotos = QStringLiteral("Nenhuma foto ainda.");
    static inline const QString adicionarQr = QStringLiteral("Adicionar via QR");
    static inline const QString fechar = QStringLiteral("Fechar");
    static inline const QString falhaRemover = QStringLiteral("Não foi possível remover a foto.");
    static inline const QString semLinhas = QStringLiteral("Adicione materiais na operação antes de gerar o link.");
    static inline const QString falhaLink = QStringLiteral("Não foi possível gerar o link de fotos.");
    static inline const QString sessaoTitulo = QStringLiteral("Adicionar fotos");
    static inline const QString sessaoTexto = QStringLiteral(
        "Escaneie o QR. No celular, escolha qualquer material que ainda precise de foto (até 2 por material) e "
        "envie pela câmera ou galeria. Link válido enquanto este diálogo estiver aberto (máx. 5 minutos).");
};

// What the photo operations need of the load tab. Every step after an answer
// checks that the tab is still there.
struct CargaFotosHost {
    QPointer<QWidget> tab;
    SalesLocalDataSource client;
    // The line with that key, or nullptr once it was removed.
    std::function<ItemCargaRascunho *(const QString &key)> linha;
    // The keys of the lines the service stored, in list order.
    std::function<QStringList()> chavesComId;
    // Redraws the tab (the rows' photo badges follow).
    std::function<void()> redesenhar;
    // The zoom of a photo's bytes.
    std::function<QCoro::Task<>(QWidget *context, QByteArray bytes)> zoom;
    std::chrono::milliseconds intervaloSessao{3000};

    bool vivo() const { return !tab.isNull(); }
};

// Reloads one line's photos (bytes already downloaded carried over by id) and
// downloads the missing ones, one after another.
QCoro::Task<> carregarImagensLinha(CargaFotosHost host, QString key);

// Loads the photos, then shows the gallery of the line.
QCoro::Task<> abrirImagensLinha(CargaFotosHost host, QString key);

// The phone upload session of the load, opened from a line; completes when
// its dialog closed, the session was cancelled and the photos reloaded.
QCoro::Task<> abrirQrImagensLinha(CargaFotosHost host, QString key);

}  // namespace qv
