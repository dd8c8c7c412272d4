#pragma once

#include "domain/entities/dvr_config.h"
#include "presentation/widgets/dvr/dvr_video_player.h"

#include <QFrame>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace qv {

class ClockTimer;
class DvrRelogioOverlay;

// What a live view shows. A change of the DVR's id, address, user or stream,
// of the channel, the password or geracao restarts the stream; the others
// only redraw the view.
struct DvrStreamViewParams {
    DvrConfig config;
    int canal = 1;
    // Caption of the live badge.
    std::optional<QString> titulo;
    // Height when the enclosing layout gives no bounded one.
    qreal altura = 180;
    // The password to use; without it the DVR's stored one is read.
    std::optional<QString> senha;
    // Raised by the owner to force a restart (after a DVR is registered).
    int geracao = 0;
    // The DVR's clock and, with a titulo, the live badge.
    bool mostrarOverlay = true;

    bool operator==(const DvrStreamViewParams &other) const = default;
};

// One DVR channel live, with as little delay as the player allows. While it
// plays it lends its current frame to the photo captures through
// DvrStreamSnapshotRegistry. Every failure is shown inside the view as text
// with "Tentar novamente", never as a dialog; a DVR password never appears
// in it.
class DvrStreamView : public QFrame {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTempoConexao{8000};
    static constexpr std::chrono::milliseconds kEsperaRotacao{500};
    static inline const QString kTituloPlayer = QStringLiteral("DVR Intelbras");
    static inline const QString kSemIp = QStringLiteral("Informe o IP do DVR.");
    static inline const QString kSemSenha = QStringLiteral("Senha do DVR nao configurada.");
    static inline const QString kTentarNovamente = QStringLiteral("Tentar novamente");

    // exibida: the view is painted (it may draw through OpenGL); a view laid
    // out off screen draws its frames in software.
    explicit DvrStreamView(DvrStreamViewParams params, QWidget *parent = nullptr, bool exibida = true);
    ~DvrStreamView() override;

    const DvrStreamViewParams &params() const { return m_params; }
    void setParams(DvrStreamViewParams params);

    // Releases the stream and starts it again ("Tentar novamente").
    void reiniciarStream();

    // The view's state.
    bool carregando() const { return m_carregando; }
    bool reproduzindo() const { return m_reproduzindo; }
    std::optional<QString> erro() const { return m_erro; }
    DvrVideoPlayer *player() const { return m_player; }
    QWidget *videoSurface() const { return m_surface; }
    DvrRelogioOverlay *relogio() const { return m_relogio; }
    QLabel *selo() const { return m_selo; }

    QSize sizeHint() const override;

    // The time-out text of a channel.
    static QString textoTempoEsgotado(int canal);

Q_SIGNALS:
    // After every change of the state above.
    void estadoAlterado();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> iniciarStream();
    void liberarRecursos();
    void tratarMensagemErro(const QString &mensagem);
    void tratarReproduzindo(bool reproduzindo);
    void conexaoEsgotada();
    QCoro::Task<> ajustarRotacaoVideo();
    void falhar(const QString &mensagem);
    void render();
    void posicionarSobreposicoes();
    static QCoro::Task<std::optional<QByteArray>> capturarQuadro(QPointer<DvrStreamView> view);

    DvrStreamViewParams m_params;
    bool m_exibida = true;

    // The running stream.
    QPointer<DvrVideoPlayer> m_player;
    QPointer<QWidget> m_surface;
    QMetaObject::Connection m_assinaturaErro;
    QMetaObject::Connection m_assinaturaReproduzindo;
    ClockTimer *m_timerConexao = nullptr;
    int m_canalIniciado = 0;
    quint64 m_tokenRegistro = 0;
    // Raised at every start and release, so a start that resumes after a
    // later one gives up.
    quint64 m_inicio = 0;

    std::optional<QString> m_erro;
    bool m_carregando = true;
    bool m_reproduzindo = false;

    // The controls.
    QStackedLayout *m_pilha = nullptr;
    QWidget *m_paginaCarregando = nullptr;
    QLabel *m_textoCarregando = nullptr;
    QWidget *m_paginaVideo = nullptr;
    QWidget *m_paginaErro = nullptr;
    QLabel *m_textoErro = nullptr;
    QPushButton *m_botaoTentar = nullptr;
    DvrRelogioOverlay *m_relogio = nullptr;
    QLabel *m_selo = nullptr;
};

}  // namespace qv
