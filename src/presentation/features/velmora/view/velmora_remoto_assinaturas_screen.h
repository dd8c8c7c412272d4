#pragma once

// The tenant's remote documents: a term, a receipt or a material sale that
// the client opens in the Velmora app (client mode) with an access code and
// signs on their own device. The page lists the documents by status, shows a
// document's code, opens or saves its signed PDF, cancels one whose code
// still works, and creates new ones through the new-document dialog, showing
// the code the service issued.
//
// Every call goes through the page's own VelmoraRemoteClient. Failures become
// the operation's user text (VelmoraRemotoFalhas): a failed load shows under
// the filter chips and keeps the rows already listed; the others show as a
// message. What finishes after the page was closed does nothing further.
#include "infrastructure/velmora/velmora_remote_client.h"
#include "presentation/features/velmora/state/velmora_remoto_status.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace qv {

class ScreenTitleBar;

struct VelmoraRemotoAssinaturasTexts {
    static inline const QString kTitulo = QStringLiteral("Assinaturas remotas");
    static inline const QString kAtualizar = QStringLiteral("Atualizar");
    static inline const QString kVoltar = QStringLiteral("Voltar");
    static inline const QString kDica = QStringLiteral(
        "Crie um termo ou recibo e envie o codigo para o cliente assinar no Quarvex Velmora (modo Cliente).");
    static inline const QString kVazio = QStringLiteral("Nenhum documento neste filtro.");
    static inline const QString kNovoDocumento = QStringLiteral("Novo documento");

    // The detail sheet.
    static inline const QString kCodigoDeAcesso = QStringLiteral("Codigo de acesso");
    static inline const QString kAssinante = QStringLiteral("Assinante: ");
    static inline const QString kAssinadoEm = QStringLiteral("Assinado em: ");
    static inline const QString kCopiarCodigo = QStringLiteral("Copiar codigo");
    static inline const QString kAbrirPdf = QStringLiteral("Abrir PDF");
    static inline const QString kBaixarCompartilhar = QStringLiteral("Baixar / compartilhar");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kCodigoCopiado = QStringLiteral("Codigo copiado.");

    // The signed PDF.
    static inline const QString kTituloPdfPadrao = QStringLiteral("Documento assinado");
    static inline const QString kAssuntoPadrao = QStringLiteral("Assinatura remota");
    static inline const QString kPrefixoArquivo = QStringLiteral("velmora_remoto_");
    static inline const QString kMimePdf = QStringLiteral("application/pdf");
    static inline const QString kSalvarPdf = QStringLiteral("Salvar PDF - ");

    // Cancelling.
    static inline const QString kCancelarPergunta = QStringLiteral("Cancelar documento?");
    static inline const QString kCancelarTexto = QStringLiteral("O codigo deixara de funcionar no Velmora do cliente.");
    static inline const QString kCancelarVoltar = QStringLiteral("Voltar");
    static inline const QString kCancelarDocumento = QStringLiteral("Cancelar documento");
    static inline const QString kDocumentoCancelado = QStringLiteral("Documento cancelado.");

    // Creating.
    static inline const QString kSemPermissao = QStringLiteral("Sem permissao para criar termo/recibo remoto.");
    static inline const QString kCodigoGerado = QStringLiteral("Codigo gerado");
    static inline const QString kCodigoGeradoTexto =
        QStringLiteral("Passe este codigo para o cliente abrir no Quarvex Velmora (modo Cliente) e assinar.");
    static inline const QString kCopiar = QStringLiteral("Copiar");
    static inline const QString kFechar = QStringLiteral("Fechar");
};

class VelmoraRemotoAssinaturasScreen : public QWidget {
    Q_OBJECT
public:
    using Texts = VelmoraRemotoAssinaturasTexts;
    static constexpr std::chrono::milliseconds kSnackDuration{4000};

    explicit VelmoraRemotoAssinaturasScreen(QWidget *parent = nullptr);
    ~VelmoraRemotoAssinaturasScreen() override;

    // Shown state (tests).
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &erro() const { return m_erro; }
    const QList<QJsonObject> &documentos() const { return m_documentos; }
    QString filtro() const { return m_filtro; }
    // The documents the chosen filter lets through.
    QList<QJsonObject> filtrados() const;
    // Whether "Novo documento" is offered to the signed-in user.
    bool ofereceNovoDocumento() const;

    // The user's actions, as the page runs them.
    QCoro::Task<> carregar();
    void escolherFiltro(const QString &chave);
    QCoro::Task<> abrirDetalhe(QJsonObject documento);
    QCoro::Task<> abrirPdf(qint64 id, QJsonObject documento);
    QCoro::Task<> baixarPdf(qint64 id, QJsonObject documento);
    QCoro::Task<> cancelar(qint64 id);
    QCoro::Task<> novoDocumento();
    QCoro::Task<> mostrarCodigoGerado(QJsonObject criado);

Q_SIGNALS:
    // After every load, finished or failed (tests wait on it).
    void carregado();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    using Status = VelmoraRemotoStatus;
    using StatusTexts = VelmoraRemotoStatusTexts;

    QWidget *buildFiltros();
    void render();
    void renderFiltros();
    void renderNovoDocumento();
    void placeNovoDocumento();
    QWidget *buildCartao(const QJsonObject &documento, QWidget *parent);
    void snack(const QString &message);
    void copiarCodigo(const QString &codigo);

    // Kept by the screen for its life, and by a create still running in the
    // new-document dialog.
    std::shared_ptr<VelmoraRemoteClient> m_client;
    bool m_loading = true;
    quint64 m_cargas = 0;
    std::optional<QString> m_erro;
    QList<QJsonObject> m_documentos;
    QString m_filtro;

    ScreenTitleBar *m_titleBar = nullptr;
    QToolButton *m_atualizar = nullptr;
    QWidget *m_acoesShell = nullptr;
    QToolButton *m_atualizarShell = nullptr;
    QList<QPushButton *> m_chips;
    QLabel *m_erroLabel = nullptr;
    QScrollArea *m_lista = nullptr;
    QPushButton *m_novoDocumento = nullptr;
};

}  // namespace qv
