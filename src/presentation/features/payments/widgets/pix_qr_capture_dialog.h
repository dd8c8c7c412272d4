#pragma once

// Instead of typing a payee's PIX key, the operator shows a QR code that the
// payee scans to send the key from the phone. The dialog opens a client
// session on the service, shows its link as a QR code, polls the session
// until the key arrives, the payee cancels or the session expires, and saves
// the key on the payee (offering the transfer when another payee holds it and
// asking whether it becomes the main key).
#include "infrastructure/sales/sales_local_data_source.h"

#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QStackedWidget;

namespace qv {

class ClockTimer;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;

struct PixQrCaptureResult {
    QString chave;
    QString tipoChave;
    std::optional<QJsonObject> usuarioAtualizado;  // the payee after the save, when saved here
    bool salvaNoCadastro = false;
    bool definidaComoPrincipal = false;
};

struct PixQrCaptureTexts {
    static inline const QString kTitle = QStringLiteral("Capturar chave PIX via QR Code");
    static inline const QString kInstrucao =
        QStringLiteral("No celular, escolha o tipo da chave PIX, informe o valor e confirme. CPF e CNPJ continuam "
                       "sendo os do cadastro aqui no sistema.");
    static inline const QString kCancelar = QStringLiteral("Cancelar solicitacao");
    static inline const QString kGerarNovo = QStringLiteral("Gerar novo QR");
    static inline const QString kTentarNovamente = QStringLiteral("Tentar salvar novamente");
    static inline const QString kCancelada = QStringLiteral("Solicitacao cancelada.");
    static inline const QString kExpirada = QStringLiteral("Sessao expirada. Gere um novo QR Code.");
    static inline const QString kSemResposta =
        QStringLiteral("Nao foi possivel gerar o QR Code. Verifique a conexao com a API.");
    static inline const QString kRespostaInvalida = QStringLiteral("Resposta invalida ao criar sessao.");
    static inline const QString kTransferenciaRecusada =
        QStringLiteral("A chave recebida está em outro cadastro e não foi transferida. Tente salvar novamente ou "
                       "gere um novo QR Code.");
    static inline const QString kEscaneie = QStringLiteral("O cliente deve escanear este QR Code com a camera do celular.");
    static inline const QString kExpirado = QStringLiteral("QR Code expirado");
    static inline const QString kRecebidaTitle = QStringLiteral("Chave PIX recebida");
    static inline const QString kSimPadrao = QStringLiteral("Sim, tornar padrao");
    static inline const QString kNaoApenas = QStringLiteral("Nao, apenas cadastrar");
};

class PixQrCaptureDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSessionSeconds = 300;

    PixQrCaptureDialog(SalesLocalDataSource dataSource, std::optional<qint64> usuarioPagamentoId,
                       QString documentoCadastro, QWidget *parent = nullptr);
    ~PixQrCaptureDialog() override;

    bool isLoading() const { return m_loading; }
    bool isCancelling() const { return m_cancelling; }
    const QString &token() const { return m_token; }
    const QString &link() const { return m_link; }
    const std::optional<QString> &errorText() const { return m_error; }
    qint64 remainingSeconds() const { return m_remaining; }
    QString countdownText() const;
    // The QR code on screen (null while none is shown).
    QImage shownQrImage() const;
    bool isPolling() const;

    // The action buttons, for the form dialog that holds this content.
    QuarvDialogSecondaryButton *cancelButton() const { return m_cancelButton; }
    QuarvDialogPrimaryButton *renewButton() const { return m_renewButton; }
    QuarvDialogPrimaryButton *retryButton() const { return m_retryButton; }

    // "Cancelar solicitacao" and the header's close control.
    QCoro::Task<> cancelar();
    // Opening and "Gerar novo QR".
    QCoro::Task<> iniciarSessao();

private:
    void iniciarContagemRegressiva();
    void atualizarRestante();
    void iniciarPolling();
    void pararTimers();
    QCoro::Task<> pollOnce();
    QCoro::Task<> finalizarComValor(QString value, QString type);
    QCoro::Task<bool> perguntarDefinirComoPadrao(QString chave, QString tipo);
    void halt(const QString &error);
    void finish(PixQrCaptureResult result);
    void render();

    SalesLocalDataSource m_dataSource;
    std::optional<qint64> m_usuarioId;
    QString m_documento;

    QString m_token;
    QString m_link;
    std::optional<QString> m_error;
    bool m_loading = true;
    bool m_cancelling = false;
    bool m_finalizing = false;
    bool m_pollInFlight = false;
    bool m_closed = false;
    // Bumped by every new session: answers of an older one are dropped.
    quint64 m_generation = 0;
    std::optional<QDateTime> m_expiry;
    qint64 m_remaining = kSessionSeconds;
    // The key received whose save was declined or failed, kept for a retry.
    std::optional<std::pair<QString, QString>> m_pendingValue;
    ClockTimer *m_pollTimer = nullptr;
    ClockTimer *m_countdownTimer = nullptr;

    QStackedWidget *m_state = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_qr = nullptr;
    QImage m_qrImage;
    QWidget *m_waitingInfo = nullptr;
    QLabel *m_countdown = nullptr;
    QLabel *m_linkLabel = nullptr;
    QuarvDialogSecondaryButton *m_cancelButton = nullptr;
    QuarvDialogPrimaryButton *m_renewButton = nullptr;
    QuarvDialogPrimaryButton *m_retryButton = nullptr;
};

// Shows the capture; the received key, or nothing when the request was cancelled.
QCoro::Task<std::optional<PixQrCaptureResult>> showPixQrCaptureDialog(QWidget *context, QString documentoCadastro,
                                                                      SalesLocalDataSource dataSource,
                                                                      std::optional<qint64> usuarioPagamentoId);

}  // namespace qv

Q_DECLARE_METATYPE(qv::PixQrCaptureResult)
