#pragma once

#include "domain/entities/balanca_dvr_perfil.h"
#include "domain/entities/dvr_config.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace qv {

class DvrStreamView;

// What the scale operator's capture picker gives back: the chosen profile
// and its two photos as temporary JPEG files (owner-only, in the private
// folder of captures), which the caller deletes when it is done with them.
struct BalanceiroDvrPerfilCapturaResult {
    BalancaDvrPerfil perfil;
    QString arquivoPainel;
    QString arquivoPlataforma;
};

// The picker's content: every capture profile with both of its cameras
// live; the operator selects one and "Adicionar item" takes the panel and
// platform photos of the item being added.
class BalanceiroDvrPerfilCapturaPickerBody : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSnackLongo{4000};
    static constexpr std::chrono::milliseconds kSnackCurto{2000};
    static constexpr int kRodadas = 4;
    static constexpr int kTestesRegistro = 8;
    static constexpr std::chrono::milliseconds kIntervaloRegistro{150};
    static constexpr std::chrono::milliseconds kIntervaloRodadas{250};
    static constexpr int kTimeoutSnapshotMs = 3000;
    static inline const QString kSemDvr = QStringLiteral("Nenhum DVR ativo configurado.");
    static inline const QString kAdicionar = QStringLiteral("Adicionar item");
    static inline const QString kCapturando = QStringLiteral("Capturando...");
    static inline const QString kSelecione = QStringLiteral("Selecione um perfil de câmeras para continuar.");
    static inline const QString kAguardando = QStringLiteral("Aguardando câmeras carregarem para captura...");
    static inline const QString kFalhaFotos = QStringLiteral(
        "Não foi possível capturar as fotos painel/plataforma. Aguarde os streams carregarem e tente novamente.");
    static inline const QString kFalhaGenerica = QStringLiteral("Nao foi possivel capturar as fotos.");

    explicit BalanceiroDvrPerfilCapturaPickerBody(QList<BalancaDvrPerfil> perfis, QWidget *parent = nullptr);

    // The picker's state.
    bool carregando() const { return m_carregando; }
    bool capturando() const { return m_capturando; }
    std::optional<QString> perfilSelecionadoId() const { return m_perfilSelecionadoId; }
    DvrStreamView *stream(const QString &chave) const { return m_streams.value(chave); }

    // A tap on a profile's card.
    void selecionarPerfil(const QString &id);
    // "Adicionar item".
    QCoro::Task<> confirmar();

    // One channel's photo, trying the DVR's still image, the live frame and
    // the order-line capture in turn, up to four rounds; none for a channel
    // below 1 or when every round failed.
    static QCoro::Task<std::optional<QByteArray>> capturarCanalComRetentativas(DvrConfig config, QString senha,
                                                                               int canal);

    // The folder of the application data the captured photos wait in (only
    // its owner may enter it).
    static QString pastaCapturas();

Q_SIGNALS:
    void estadoAlterado();
    // The dialog closes with this (none: cancelled).
    void concluido(std::optional<BalanceiroDvrPerfilCapturaResult> resultado);

private:
    QCoro::Task<> carregar();
    void render();
    QWidget *cardPerfil(const BalancaDvrPerfil &perfil);
    DvrStreamView *streamCanal(const QString &chave, int canal, const QString &titulo, QWidget *parent);
    void atualizarCards();
    void snack(const QString &mensagem, std::chrono::milliseconds duracao);
    static QCoro::Task<bool> aguardarCanalRegistrado(int canal);
    static QCoro::Task<std::optional<QByteArray>> capturarSnapshotHttp(DvrConfig config, QString senha, int canal);
    static QString salvarJpegTemporario(const QString &prefixo, const QByteArray &bytes);

    QList<BalancaDvrPerfil> m_perfis;
    std::optional<DvrConfig> m_config;
    std::optional<QString> m_senha;
    bool m_carregando = true;
    std::optional<QString> m_perfilSelecionadoId;
    bool m_capturando = false;

    QVBoxLayout *m_raiz = nullptr;
    QWidget *m_conteudo = nullptr;
    QPushButton *m_cancelar = nullptr;
    QPushButton *m_adicionar = nullptr;
    QHash<QString, QFrame *> m_cards;
    QHash<QString, QRadioButton *> m_radios;
    QHash<QString, DvrStreamView *> m_streams;
};

// Opens the picker over the window of context; none when there is no profile
// (after telling the operator) or the operator cancels.
QCoro::Task<std::optional<BalanceiroDvrPerfilCapturaResult>> showBalanceiroDvrPerfilCapturaPicker(QWidget *context);

}  // namespace qv
