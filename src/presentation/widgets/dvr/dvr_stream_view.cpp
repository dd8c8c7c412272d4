/*
 * Plays one DVR channel in a frame that switches between a loading, a video and an error page.
 * iniciarStream checks the address, password and player library, then creates the player and opens
 * the stream; the player's signals and a connection timer later change the state. The state is
 * held in m_carregando, m_erro and m_reproduzindo, and render() turns it into the visible page, so
 * code that changes it calls render() afterwards. liberarRecursos undoes a start and must run
 * before the next one, as reiniciarStream does. m_inicio numbers the starts, so that one still
 * waiting for a password can see that it has been overtaken.
 */
#include "presentation/widgets/dvr/dvr_stream_view.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "presentation/widgets/dvr/dvr_mpv_library.h"
#include "presentation/widgets/dvr/dvr_relogio_overlay.h"
#include "presentation/widgets/dvr/dvr_video_player.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "services/dvr/video_playback_layer.h"
#include "utils/preferences/dvr_preferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace qv {
namespace {

// The player's properties, in the order they are set: caches and read-ahead
// off, one decoding thread, late frames dropped at the output, no audio.
const QList<std::pair<QString, QString>> &propriedadesBaixaLatencia() {
    static const QList<std::pair<QString, QString>> lista = {
        {QStringLiteral("profile"), QStringLiteral("low-latency")},
        {QStringLiteral("untimed"), QString()},
        {QStringLiteral("cache"), QStringLiteral("no")},
        {QStringLiteral("cache-on-disk"), QStringLiteral("no")},
        {QStringLiteral("demuxer-thread"), QStringLiteral("no")},
        {QStringLiteral("demuxer-readahead-secs"), QStringLiteral("0")},
        {QStringLiteral("vd-lavc-threads"), QStringLiteral("1")},
        {QStringLiteral("hwdec"), QStringLiteral("auto")},
        {QStringLiteral("framedrop"), QStringLiteral("vo")},
        {QStringLiteral("video-sync"), QStringLiteral("display-vdrop")},
        {QStringLiteral("video-aspect-override"), QStringLiteral("16:9")},
        {QStringLiteral("no-audio"), QString()},
    };
    return lista;
}

// Carried with the media entry: RTSP over TCP, a 5 s network time-out, a
// small demuxer buffer without a back buffer, no buffering in the reader.
QMap<QString, QString> valoresDaEntrada() {
    // These go with the entry given to open(), not with the player. The demuxer limit is in bytes:
    // 131072 is 128 KiB.
    return {
        {QStringLiteral("rtsp_transport"), QStringLiteral("tcp")},
        {QStringLiteral("network-timeout"), QStringLiteral("5")},
        {QStringLiteral("cache"), QStringLiteral("no")},
        {QStringLiteral("cache-pause"), QStringLiteral("no")},
        {QStringLiteral("cache-on-disk"), QStringLiteral("no")},
        {QStringLiteral("demuxer-max-bytes"), QStringLiteral("131072")},
        {QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("0")},
        {QStringLiteral("demuxer-readahead-secs"), QStringLiteral("0")},
        {QStringLiteral("stream-lavf-o"), QStringLiteral("fflags=nobuffer+flush_packets,flags=low_delay,max_delay=0")},
        {QStringLiteral("profile"), QStringLiteral("low-latency")},
    };
}

// Lists what needs a new connection: the values that form the URL, the id under which the password
// is stored, and geracao, which restarts the stream when it alone changes. Height, title and
// overlay are left out because setParams can apply them to a running stream.
bool reiniciaStream(const DvrStreamViewParams &a, const DvrStreamViewParams &b) {
    return a.config.id != b.config.id || a.canal != b.canal || a.config.ip != b.config.ip ||
           a.config.usuario != b.config.usuario || a.config.streamLeve != b.config.streamLeve ||
           a.geracao != b.geracao || a.senha != b.senha;
}

}  // namespace

DvrStreamView::DvrStreamView(DvrStreamViewParams params, QWidget *parent, bool exibida)
    : QFrame(parent), m_params(std::move(params)), m_exibida(exibida) {
    setObjectName(QStringLiteral("dvrStreamView"));
    setStyleSheet(QStringLiteral("QFrame#dvrStreamView { background: black; border: 1px solid #3a3a3a;"
                                 " border-radius: 10px; }"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    m_pilha = new QStackedLayout(this);
    // Leaves 1 px free around the pages for the border drawn by the style sheet.
    m_pilha->setContentsMargins(1, 1, 1, 1);

    m_paginaCarregando = new QWidget(this);
    auto *carregando = new QVBoxLayout(m_paginaCarregando);
    carregando->addStretch();
    auto *spinner = new QProgressBar(m_paginaCarregando);
    // An empty range makes the bar a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(96, 6);
    carregando->addWidget(spinner, 0, Qt::AlignHCenter);
    m_textoCarregando = new QLabel(m_paginaCarregando);
    m_textoCarregando->setAlignment(Qt::AlignCenter);
    m_textoCarregando->setStyleSheet(QStringLiteral("color: white;"));
    carregando->addWidget(m_textoCarregando, 0, Qt::AlignHCenter);
    carregando->addStretch();
    m_pilha->addWidget(m_paginaCarregando);

    m_paginaVideo = new QWidget(this);
    m_paginaVideo->setStyleSheet(QStringLiteral("background: black;"));
    auto *video = new QVBoxLayout(m_paginaVideo);
    video->setContentsMargins(0, 0, 0, 0);
    m_pilha->addWidget(m_paginaVideo);

    m_paginaErro = new QWidget(this);
    auto *erro = new QVBoxLayout(m_paginaErro);
    erro->addStretch();
    m_textoErro = new QLabel(m_paginaErro);
    m_textoErro->setAlignment(Qt::AlignCenter);
    m_textoErro->setWordWrap(true);
    // The message can come from the player or an exception, so characters such as < must appear as
    // they are and not be read as markup.
    m_textoErro->setTextFormat(Qt::PlainText);
    m_textoErro->setStyleSheet(QStringLiteral("color: white;"));
    erro->addWidget(m_textoErro);
    m_botaoTentar = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), kTentarNovamente, m_paginaErro);
    connect(m_botaoTentar, &QPushButton::clicked, this, &DvrStreamView::reiniciarStream);
    erro->addWidget(m_botaoTentar, 0, Qt::AlignHCenter);
    erro->addStretch();
    m_pilha->addWidget(m_paginaErro);

    m_selo = new QLabel(this);
    m_selo->setObjectName(QStringLiteral("dvrSeloAoVivo"));
    m_selo->setTextFormat(Qt::RichText);
    m_selo->setStyleSheet(QStringLiteral("QLabel#dvrSeloAoVivo { color: white; background: rgba(0, 0, 0, 140);"
                                         " border-radius: 6px; padding: 2px 8px; font-size: 9pt; }"));
    m_selo->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_selo->hide();

    m_timerConexao = new ClockTimer(this);
    m_timerConexao->setSingleShot(true);
    connect(m_timerConexao, &ClockTimer::timeout, this, &DvrStreamView::conexaoEsgotada);

    // Comes after the pages, badge and timer exist, because render() and iniciarStream() use them.
    // A QCoro task runs at once up to its first suspension: with a password in the parameters the
    // start never suspends and completes inside this constructor, before a caller can connect to
    // estadoAlterado.
    render();
    spawn(iniciarStream());
}

DvrStreamView::~DvrStreamView() { liberarRecursos(); }

QString DvrStreamView::textoTempoEsgotado(int canal) {
    return QStringLiteral("Tempo esgotado ao conectar no canal %1. Verifique usuario, senha e numero do canal.")
        .arg(canal);
}

QSize DvrStreamView::sizeHint() const {
    // Keeps 16:9 from the wanted height: 180 gives 320 x 180. A height of zero or less counts as
    // 1.
    const int altura = qMax(1, qRound(m_params.altura));
    return {qRound(altura * 16.0 / 9.0), altura};
}

void DvrStreamView::setParams(DvrStreamViewParams params) {
    // Both comparisons need the old parameters, so they come before the move into m_params.
    const bool reiniciar = reiniciaStream(m_params, params);
    const bool tamanho = params.altura != m_params.altura;
    m_params = std::move(params);
    if (m_relogio) {
        m_relogio->setParametros(m_params.config, m_params.senha);
    }
    if (tamanho) {
        updateGeometry();
    }
    if (reiniciar) {
        reiniciarStream();
    } else {
        render();
    }
}

void DvrStreamView::reiniciarStream() {
    // Releases the old player while m_canalIniciado still names its channel, then resets the state
    // so that the loading page shows during the new start.
    liberarRecursos();
    m_erro.reset();
    m_carregando = true;
    m_reproduzindo = false;
    render();
    spawn(iniciarStream());
}

QCoro::Task<> DvrStreamView::iniciarStream() {
    const quint64 inicio = ++m_inicio;
    // A copy, since setParams may replace m_params while the password is awaited; the whole start
    // then works with one set of values.
    const DvrStreamViewParams params = m_params;
    const QString ip = params.config.ip.trimmed();
    if (ip.isEmpty()) {
        falhar(kSemIp);
        co_return;
    }
    QString senha;
    if (params.senha) {
        senha = *params.senha;
    } else {
        auto lendo = DvrPreferences::carregarSenha(params.config.id);
        std::optional<QString> guardada;
        try {
            guardada = co_await guarded(this, std::move(lendo));
        } catch (const std::exception &) {
            // A password that cannot be read counts as empty and ends in the kSemSenha message
            // below.
            guardada = QString();
        }
        // Must come before the m_inicio test, which reads a member and so needs the view to exist.
        if (!guardada) {
            co_return;  // the view is gone
        }
        senha = *guardada;
        // If this start has number 1, a restart raises the counter to 2 in liberarRecursos and to
        // 3 in the new start, so 1 no longer matches.
        if (inicio != m_inicio) {
            co_return;  // restarted meanwhile
        }
    }
    if (senha.trimmed().isEmpty()) {
        falhar(kSemSenha);
        co_return;
    }
    // A machine without the player library runs everything but this view.
    if (!MpvLibrary::api()) {
        falhar(MpvLibrary::kIndisponivel);
        co_return;
    }
    const QString url =
        IntelbrasDvrService::montarUrlRtsp(ip, params.config.usuario, senha, params.canal, params.config.streamLeve);

    try {
        initVideoPlaybackLayer();
        auto *player = new DvrVideoPlayer(kTituloPlayer, this);
        // Stored at once, so that liberarRecursos can dispose of the player even if a later step
        // throws.
        m_player = player;
        // Remembers the channel really opened. When setParams switches from 3 to 5, m_params
        // already says 5 while the registry entry to remove is still under 3.
        m_canalIniciado = params.canal;
        // Each property has its own try, so one that is refused does not stop the rest or the
        // start.
        for (const auto &[nome, valor] : propriedadesBaixaLatencia()) {
            try {
                player->setPropertyText(nome, valor);
            } catch (const DvrVideoPlayerError &) {
                // This libmpv does not know it; the others still apply.
            }
        }
        auto *surface = player->createVideoSurface(m_paginaVideo, m_exibida);
        m_paginaVideo->layout()->addWidget(surface);
        m_surface = surface;
        // Scaled to cover the box; what exceeds it is cropped.
        try {
            player->setPropertyText(QStringLiteral("panscan"), QStringLiteral("1.0"));
        } catch (const DvrVideoPlayerError &) {
        }
        // Connected, and the timer started, before open(), so that an early error or playing
        // signal is not missed. The handles are kept for liberarRecursos to disconnect.
        m_assinaturaErro = connect(player, &DvrVideoPlayer::errorMessage, this, &DvrStreamView::tratarMensagemErro);
        m_assinaturaReproduzindo =
            connect(player, &DvrVideoPlayer::playingChanged, this, &DvrStreamView::tratarReproduzindo);
        m_timerConexao->stop();
        m_timerConexao->start(kTempoConexao);
        player->open(url, valoresDaEntrada());
        player->setRepetirEntrada(true);
        player->setVolume(0);
        // Loading ends here although no picture has arrived: the video page shows, and
        // m_reproduzindo stays false until the player reports playing. The timer covers the gap.
        m_carregando = false;
        render();
    } catch (const std::exception &e) {
        // The URL was built with the user and password, and an exception text could repeat it, so
        // the credentials are masked before display.
        falhar(IntelbrasDvrService::mascararCredenciais(
            QStringLiteral("Falha ao abrir canal %1: %2").arg(params.canal).arg(QString::fromUtf8(e.what()))));
    }
}

void DvrStreamView::falhar(const QString &mensagem) {
    m_carregando = false;
    m_erro = mensagem;
    render();
}

void DvrStreamView::conexaoEsgotada() {
    if (m_reproduzindo) {
        return;
    }
    m_carregando = false;
    // An earlier error is kept, since it tells more than a time-out; the timer goes on running
    // after an error from the player.
    if (!m_erro) {
        m_erro = textoTempoEsgotado(m_params.canal);
    }
    render();
}

void DvrStreamView::tratarMensagemErro(const QString &mensagem) {
    const QString texto = mensagem.trimmed();
    // Messages about seeking say nothing about whether a live picture can be shown, so they do not
    // replace the video with the error page.
    if (texto.isEmpty() || texto.contains(QLatin1String("force-seekable")) ||
        texto.contains(QLatin1String("not seekable"), Qt::CaseInsensitive)) {
        return;
    }
    m_carregando = false;
    m_erro = IntelbrasDvrService::mascararCredenciais(texto);
    render();
}

void DvrStreamView::tratarReproduzindo(bool reproduzindo) {
    // A stop or pause changes neither the page nor the registered snapshot source.
    if (!reproduzindo) {
        return;
    }
    m_timerConexao->stop();
    spawn(ajustarRotacaoVideo());
    // Holds a QPointer because the registry may call the grabber after the view is destroyed;
    // capturarQuadro then returns no picture.
    DvrStreamSnapshotRegistry::Grabber grabber = [view = QPointer<DvrStreamView>(this)] {
        return capturarQuadro(view);
    };
    m_tokenRegistro = DvrStreamSnapshotRegistry::registrar(m_canalIniciado, std::move(grabber));
    m_carregando = false;
    m_reproduzindo = true;
    // Playing overrides an error or time-out shown before, so a stream that connects late still
    // gets its page.
    m_erro.reset();
    render();
}

// Takes the pointer by value so that the coroutine keeps its own copy, and tests it before
// touching the view.
QCoro::Task<std::optional<QByteArray>> DvrStreamView::capturarQuadro(QPointer<DvrStreamView> view) {
    if (!view || !view->m_player || !view->m_reproduzindo) {
        co_return std::nullopt;
    }
    auto capturando = view->m_player->screenshotJpeg();
    co_return co_await std::move(capturando);
}

QCoro::Task<> DvrStreamView::ajustarRotacaoVideo() {
    const QPointer<DvrStreamView> alive(this);
    auto esperando = Clock::current().sleep(kEsperaRotacao);
    co_await std::move(esperando);
    // The view may have been destroyed, restarted or stopped during the wait, so members are
    // reached through the guarded pointer and the player is fetched afresh.
    if (!alive || !alive->m_player || !alive->m_reproduzindo) {
        co_return;
    }
    DvrVideoPlayer *player = alive->m_player;
    const int largura = player->videoWidth();
    const int altura = player->videoHeight();
    // A picture taller than wide is turned: 1080 x 1920 gets 90 degrees, 1920 x 1080 stays. A size
    // of 0 is not judged.
    if (largura > 0 && altura > 0 && largura < altura) {
        try {
            player->girarVideo(90);
        } catch (const DvrVideoPlayerError &) {
        }
    }
}

void DvrStreamView::liberarRecursos() {
    // Invalidates a start that is still waiting for its password, even when no new start follows.
    ++m_inicio;
    if (m_canalIniciado >= 1 && m_tokenRegistro != 0) {
        // Only this view's own entry: a second view of the channel keeps its.
        DvrStreamSnapshotRegistry::remover(m_canalIniciado, m_tokenRegistro);
    }
    m_tokenRegistro = 0;
    if (m_timerConexao) {
        m_timerConexao->stop();
    }
    // Done before dispose(), so that signals sent while the player shuts down cannot change the
    // state of this view.
    disconnect(m_assinaturaErro);
    disconnect(m_assinaturaReproduzindo);
    if (DvrVideoPlayer *player = m_player) {
        player->dispose();
        player->deleteLater();
    }
    m_player = nullptr;
    if (QWidget *surface = m_surface) {
        // Hidden at once because deleteLater() acts only when the event loop runs again, and a new
        // surface may join the same page before that.
        surface->hide();
        surface->deleteLater();
    }
    m_surface = nullptr;
    m_canalIniciado = 0;
}

void DvrStreamView::render() {
    // Loading comes first, then the video if there is a surface and no error, then the error. An
    // error therefore covers a surface that still exists.
    if (m_carregando) {
        m_textoCarregando->setText(QStringLiteral("Conectando canal %1...").arg(m_params.canal));
        m_pilha->setCurrentWidget(m_paginaCarregando);
    } else if (!m_erro && m_surface) {
        m_pilha->setCurrentWidget(m_paginaVideo);
    } else if (m_erro) {
        m_textoErro->setText(*m_erro);
        m_pilha->setCurrentWidget(m_paginaErro);
    } else {
        m_pilha->setCurrentWidget(m_paginaVideo);
    }

    if (m_params.mostrarOverlay && !m_relogio) {
        // Creating the clock also starts its readings from the DVR, and deleting it ends them, so
        // it exists only while the overlay is wanted.
        m_relogio = new DvrRelogioOverlay(m_params.config, m_params.senha, this);
    } else if (!m_params.mostrarOverlay && m_relogio) {
        delete m_relogio;
        m_relogio = nullptr;
    }
    const bool comSelo = m_params.mostrarOverlay && m_params.titulo && !m_params.titulo->isEmpty();
    if (comSelo) {
        // The label reads rich text for the coloured dot, so the title is escaped: "A<B" shows as
        // typed.
        m_selo->setText(QStringLiteral("<span style=\"color:#e53935;\">&#9679;</span> %1")
                            .arg((*m_params.titulo + QStringLiteral(" • AO VIVO")).toHtmlEscaped()));
        m_selo->adjustSize();
        m_selo->show();
    } else {
        m_selo->hide();
    }
    // Comes after adjustSize(), because the badge's place depends on its height.
    posicionarSobreposicoes();
    Q_EMIT estadoAlterado();
}

void DvrStreamView::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    posicionarSobreposicoes();
}

// Keeps the badge 8 px from the bottom left and the clock 8 px from the top right: in a 320 x 180
// view a badge 20 high goes to y = 152 and a clock 150 wide to x = 162. raise() keeps them above
// the pages. The clock places itself by the same margins when it redraws, so both places must
// change together.
void DvrStreamView::posicionarSobreposicoes() {
    if (m_selo->isVisible()) {
        m_selo->move(8, height() - m_selo->height() - 8);
        m_selo->raise();
    }
    if (m_relogio && m_relogio->isVisible()) {
        m_relogio->move(width() - m_relogio->width() - 8, 8);
        m_relogio->raise();
    }
}

}  // namespace qv
