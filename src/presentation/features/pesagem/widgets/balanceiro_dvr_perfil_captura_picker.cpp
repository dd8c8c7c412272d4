/*
 * Lets the user choose a camera profile and takes one photo from each of its two channels for an
 * item. The body first reads the active DVR and its password, then render() builds either a notice
 * or one card per profile with two live streams. confirmar() runs both channel captures side by
 * side, writes the photos to temporary files and emits concluido with their paths.
 * showBalanceiroDvrPerfilCapturaPicker() wraps the body in a dialog and hands that result to its
 * caller. The capture steps are static and work on copied arguments, while selection, progress and
 * buttons live in the body.
 */
#include "presentation/features/pesagem/widgets/balanceiro_dvr_perfil_captura_picker.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/storage/app_paths.h"
#include "core/utils/user_facing_error.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dvr/dvr_stream_view.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"
#include "utils/preferences/dvr_preferences.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace qv {
namespace {

constexpr int kAlturaStream = 140;

// A card that reports a tap anywhere on it.
class CardPerfil : public QFrame {
public:
    CardPerfil(std::function<void()> aoTocar, QWidget *parent) : QFrame(parent), m_aoTocar(std::move(aoTocar)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The callback runs last because it belongs to the card itself: it may restyle the card, as
    // selecionarPerfil() does, but must not delete it.
    void mouseReleaseEvent(QMouseEvent *event) override {
        QFrame::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && m_aoTocar) {
            m_aoTocar();
        }
    }

private:
    std::function<void()> m_aoTocar;
};

}  // namespace

BalanceiroDvrPerfilCapturaPickerBody::BalanceiroDvrPerfilCapturaPickerBody(QList<BalancaDvrPerfil> perfis,
                                                                           QWidget *parent)
    : QWidget(parent), m_perfis(std::move(perfis)) {
    setObjectName(QStringLiteral("balanceiroDvrPerfilCapturaPicker"));
    setMaximumWidth(760);
    m_raiz = new QVBoxLayout(this);
    m_raiz->setContentsMargins(20, 20, 20, 20);
    // This render gives the body content before the reading has finished; carregar() renders again
    // once the DVR and password are known.
    render();
    spawn(carregar());
}

QCoro::Task<> BalanceiroDvrPerfilCapturaPickerBody::carregar() {
    auto lendoAtivo = DvrPreferences::carregarAtivo();
    const std::optional<std::optional<DvrConfig>> ativo = co_await guarded(this, std::move(lendoAtivo));
    // The outer optional empty means stop without touching the members; the inner one empty means
    // there is no active DVR, which render() turns into the notice.
    if (!ativo) {
        co_return;
    }
    std::optional<QString> senha;
    if (*ativo) {
        auto lendoSenha = DvrPreferences::carregarSenha((*ativo)->id);
        const std::optional<QString> guardada = co_await guarded(this, std::move(lendoSenha));
        if (!guardada) {
            co_return;
        }
        if (!guardada->isEmpty()) {
            senha = *guardada;
        }
    }
    m_config = *ativo;
    m_senha = senha;
    m_carregando = false;
    render();
}

// Rebuilds everything under m_conteudo, which also deletes the stream views and so ends their
// playback. Changes of selection or of capture state go through atualizarCards() instead, which
// leaves the streams alone.
void BalanceiroDvrPerfilCapturaPickerBody::render() {
    if (m_conteudo) {
        m_raiz->removeWidget(m_conteudo);
        delete m_conteudo;
        m_conteudo = nullptr;
    }
    // The cards, radios and streams were children of the deleted content, so the maps and button
    // pointers are emptied before anything can look them up.
    m_cards.clear();
    m_radios.clear();
    m_streams.clear();
    m_cancelar = nullptr;
    m_adicionar = nullptr;
    m_conteudo = new QWidget(this);
    auto *coluna = new QVBoxLayout(m_conteudo);
    coluna->setContentsMargins(0, 0, 0, 0);
    m_raiz->addWidget(m_conteudo);

    if (m_carregando) {
        auto *caixa = new QWidget(m_conteudo);
        caixa->setFixedHeight(220);
        auto *centro = new QVBoxLayout(caixa);
        auto *progresso = new QProgressBar(caixa);
        progresso->setRange(0, 0);
        progresso->setTextVisible(false);
        progresso->setFixedWidth(120);
        centro->addWidget(progresso, 0, Qt::AlignCenter);
        coluna->addWidget(caixa);
        Q_EMIT estadoAlterado();
        return;
    }
    // Past this test both values are set, which streamCanal() relies on when it dereferences
    // m_config.
    if (!m_config || !m_senha) {
        coluna->addWidget(new QLabel(kSemDvr, m_conteudo));
        auto *fechar = new QPushButton(QStringLiteral("Fechar"), m_conteudo);
        connect(fechar, &QPushButton::clicked, this, [this] { Q_EMIT concluido(std::nullopt); });
        coluna->addWidget(fechar, 0, Qt::AlignRight);
        Q_EMIT estadoAlterado();
        return;
    }

    auto *titulo = new QLabel(QStringLiteral("Perfil de câmeras"), m_conteudo);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    negrito.setPointSizeF(negrito.pointSizeF() * 1.2);
    titulo->setFont(negrito);
    coluna->addWidget(titulo);
    auto *linha = new QLabel(
        QStringLiteral("Selecione o perfil com painel e plataforma para capturar as fotos deste item."), m_conteudo);
    linha->setWordWrap(true);
    coluna->addWidget(linha);

    auto *rolagem = new QScrollArea(m_conteudo);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto *lista = new QWidget(rolagem);
    auto *cards = new QVBoxLayout(lista);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);
    for (const BalancaDvrPerfil &perfil : m_perfis) {
        cards->addWidget(cardPerfil(perfil));
    }
    cards->addStretch();
    rolagem->setWidget(lista);
    coluna->addWidget(rolagem, 1);

    auto *divisor = new QFrame(m_conteudo);
    divisor->setFrameShape(QFrame::HLine);
    coluna->addWidget(divisor);

    auto *botoes = new QHBoxLayout();
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), m_conteudo);
    connect(m_cancelar, &QPushButton::clicked, this, [this] { Q_EMIT concluido(std::nullopt); });
    botoes->addWidget(m_cancelar);
    botoes->addStretch();
    m_adicionar = new QPushButton(m_conteudo);
    m_adicionar->setDefault(true);
    connect(m_adicionar, &QPushButton::clicked, this, [this] { spawn(confirmar()); });
    botoes->addWidget(m_adicionar);
    coluna->addLayout(botoes);
    // Sets the text and state of the new buttons and emits estadoAlterado, which the two early
    // branches above emit for themselves.
    atualizarCards();
}

QWidget *BalanceiroDvrPerfilCapturaPickerBody::cardPerfil(const BalancaDvrPerfil &perfil) {
    // The id is copied because the lambdas below outlive the reference to perfil.
    const QString id = perfil.id;
    auto *card = new CardPerfil([this, id] { selecionarPerfil(id); }, m_conteudo);
    card->setObjectName(QStringLiteral("cardPerfil"));
    auto *coluna = new QVBoxLayout(card);
    auto *topo = new QHBoxLayout();
    auto *nome = new QLabel(card);
    // Plain text keeps a name that contains markup from being drawn as rich text.
    nome->setTextFormat(Qt::PlainText);
    nome->setText(nome->fontMetrics().elidedText(perfil.nome, Qt::ElideRight, 600));
    nome->setToolTip(perfil.nome);
    topo->addWidget(nome, 1);
    auto *radio = new QRadioButton(card);
    // Each radio sits in its own card, so Qt's exclusion among siblings could not link them;
    // atualizarCards() keeps a single one checked. A click on the checked radio first unchecks it,
    // and selecionarPerfil() then checks it again.
    radio->setAutoExclusive(false);
    connect(radio, &QRadioButton::clicked, this, [this, id] { selecionarPerfil(id); });
    topo->addWidget(radio, 0, Qt::AlignTop | Qt::AlignRight);
    coluna->addLayout(topo);
    auto *cameras = new QHBoxLayout();
    cameras->setSpacing(8);
    cameras->addWidget(streamCanal(QStringLiteral("bal-pick-%1-painel").arg(id), perfil.canal1,
                                   QStringLiteral("Painel"), card));
    cameras->addWidget(streamCanal(QStringLiteral("bal-pick-%1-plat").arg(id), perfil.canal2,
                                   QStringLiteral("Plataforma"), card));
    coluna->addLayout(cameras);
    m_cards.insert(id, card);
    m_radios.insert(id, radio);
    return card;
}

DvrStreamView *BalanceiroDvrPerfilCapturaPickerBody::streamCanal(const QString &chave, int canal,
                                                                 const QString &titulo, QWidget *parent) {
    // The light stream is set on a copy, so m_config keeps its own setting for the capture in
    // confirmar().
    DvrConfig leve = *m_config;
    leve.streamLeve = true;
    DvrStreamViewParams params;
    params.config = leve;
    params.canal = canal;
    params.titulo = titulo;
    params.altura = kAlturaStream;
    params.senha = m_senha;
    params.geracao = 0;
    params.mostrarOverlay = true;
    auto *view = new DvrStreamView(params, parent);
    view->setObjectName(chave);
    view->setMinimumHeight(kAlturaStream);
    m_streams.insert(chave, view);
    return view;
}

void BalanceiroDvrPerfilCapturaPickerBody::atualizarCards() {
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        // m_perfilSelecionadoId is optional and an empty one equals no key, so no card is marked
        // until the first choice.
        const bool selecionado = m_perfilSelecionadoId == it.key();
        // The selector names the card because QLabel is a QFrame too: a plain QFrame rule would
        // draw the border around the labels inside as well.
        it.value()->setStyleSheet(selecionado
                                      ? QStringLiteral("QFrame#cardPerfil { border: 2px solid palette(highlight);"
                                                       " border-radius: 12px; background: rgba(25, 118, 210, 24); }")
                                      : QStringLiteral("QFrame#cardPerfil { border: 1px solid palette(mid);"
                                                       " border-radius: 12px; }"));
        m_radios.value(it.key())->setChecked(selecionado);
    }
    // The two buttons are created together, so testing one covers both. While a capture runs they
    // are disabled, and confirmar() sets m_capturando back on failure to enable them again.
    if (m_adicionar) {
        m_adicionar->setText(m_capturando ? kCapturando : kAdicionar);
        m_adicionar->setIcon(m_capturando ? QIcon() : style()->standardIcon(QStyle::SP_FileDialogNewFolder));
        m_adicionar->setEnabled(!m_capturando);
        m_cancelar->setEnabled(!m_capturando);
    }
    Q_EMIT estadoAlterado();
}

void BalanceiroDvrPerfilCapturaPickerBody::selecionarPerfil(const QString &id) {
    // A choice made while a capture runs moves only the mark; confirmar() goes on with the profile
    // it copied at its start.
    m_perfilSelecionadoId = id;
    atualizarCards();
}

void BalanceiroDvrPerfilCapturaPickerBody::snack(const QString &mensagem, std::chrono::milliseconds duracao) {
    QuarvFeedback::showInfoSnack(this, mensagem, duracao);
}

QCoro::Task<> BalanceiroDvrPerfilCapturaPickerBody::confirmar() {
    // Keeps a second call from starting another capture while one is waiting.
    if (m_capturando) {
        co_return;
    }
    // The profile is looked up in the preferences again, not in m_perfis, so one that is no longer
    // stored ends with the same prompt as no choice at all.
    const std::optional<BalancaDvrPerfil> perfil =
        BalancaDvrPerfisPreferences::buscarPorId(m_perfilSelecionadoId.value_or(QString()));
    if (!perfil) {
        snack(kSelecione, kSnackLongo);
        co_return;
    }
    // Set before the first wait, so that the guard above already holds when control returns to the
    // event loop.
    m_capturando = true;
    atualizarCards();
    // The profile becomes the operation's active one before any photo is taken, and no failure
    // below sets it back.
    BalancaDvrOperacaoSessao::selecionarPerfil(perfil->id);
    snack(kAguardando, kSnackCurto);

    const DvrConfig config = m_config.value_or(DvrConfig());
    const QString senha = m_senha.value_or(QString());
    try {
        // Both channels at once: each task starts as it is made.
        auto painel = capturarCanalComRetentativas(config, senha, perfil->canal1);
        auto plataforma = capturarCanalComRetentativas(config, senha, perfil->canal2);
        const std::optional<std::optional<QByteArray>> fotoPainel = co_await guarded(this, std::move(painel));
        // Here the outer optional decides whether the coroutine may go on with the body; whether a
        // photo was taken is in the inner one, tested further down.
        if (!fotoPainel) {
            co_return;
        }
        const std::optional<std::optional<QByteArray>> fotoPlataforma =
            co_await guarded(this, std::move(plataforma));
        if (!fotoPlataforma) {
            co_return;
        }
        // The item needs both photos: if the panel's arrives and the platform's does not, both are
        // dropped. No file has been written yet, so there is nothing to delete.
        if (!*fotoPainel || !*fotoPlataforma || (*fotoPainel)->isEmpty() || (*fotoPlataforma)->isEmpty()) {
            m_capturando = false;
            atualizarCards();
            snack(kFalhaFotos, kSnackLongo);
            co_return;
        }
        const QString arquivoPainel = salvarJpegTemporario(QStringLiteral("balanceiro_painel"), **fotoPainel);
        QString arquivoPlataforma;
        try {
            arquivoPlataforma = salvarJpegTemporario(QStringLiteral("balanceiro_plataforma"), **fotoPlataforma);
        } catch (...) {
            // Nothing is left behind on a failure.
            QFile::remove(arquivoPainel);
            // Goes on to the outer catch, which enables the buttons again and shows the message.
            throw;
        }
        // From here the two files belong to whoever receives the result. m_capturando stays true,
        // so the buttons remain disabled while the dialog closes.
        Q_EMIT concluido(BalanceiroDvrPerfilCapturaResult{*perfil, arquivoPainel, arquivoPlataforma});
    } catch (...) {
        const std::exception_ptr erro = std::current_exception();
        m_capturando = false;
        atualizarCards();
        snack(userFacingError(erro, kFalhaGenerica), kSnackLongo);
    }
}

QString BalanceiroDvrPerfilCapturaPickerBody::pastaCapturas() {
    return QDir(appDataDir()).filePath(QStringLiteral("balanceiro_capturas"));
}

QString BalanceiroDvrPerfilCapturaPickerBody::salvarJpegTemporario(const QString &prefixo, const QByteArray &bytes) {
    // The photos wait for the item in a folder only this user may enter, each
    // in a new file of an unguessable name made exclusively (never an existing
    // file nor a link followed), readable by the owner alone.
    const QString pasta = pastaCapturas();
    if (!makePrivateDir(pasta)) {
        throw std::runtime_error("nao foi possivel criar a pasta das fotos temporarias");
    }
    // Photos a crash left behind go after a day; the ones of an item being added are newer.
    const QDateTime limite = QDateTime::currentDateTimeUtc().addDays(-1);
    // The pattern matches both prefixes that confirmar() uses. A photo last changed 25 hours ago
    // is deleted, one of 23 hours stays; a removal that fails is ignored, and a later save tries
    // it again.
    for (const QFileInfo &antiga : QDir(pasta).entryInfoList({QStringLiteral("balanceiro_*.jpg")}, QDir::Files)) {
        if (antiga.lastModified().toUTC() < limite) {
            QFile::remove(antiga.filePath());
        }
    }
    // QTemporaryFile replaces the run of X with random characters and keeps the .jpg ending, which
    // the cleanup pattern above depends on.
    QTemporaryFile arquivo(QDir(pasta).filePath(prefixo + QStringLiteral("_XXXXXXXXXXXX.jpg")));
    // Without this the destructor would delete the photo on return, and the caller would get the
    // path of a file that is gone.
    arquivo.setAutoRemove(false);
    // A short write counts as a failure. The flush pushes the buffered bytes out here, so that an
    // error such as a full disk shows before the path is returned.
    if (!arquivo.open() || arquivo.write(bytes) != bytes.size() || !arquivo.flush()) {
        arquivo.remove();
        throw std::runtime_error("nao foi possivel gravar a foto temporaria");
    }
    arquivo.close();
    return arquivo.fileName();
}

QCoro::Task<std::optional<QByteArray>> BalanceiroDvrPerfilCapturaPickerBody::capturarSnapshotHttp(DvrConfig config,
                                                                                                 QString senha,
                                                                                                 int canal) {
    auto pedindo =
        IntelbrasDvrService::capturarSnapshotJpeg(config.ip, config.usuario, senha, canal, kTimeoutSnapshotMs);
    co_return co_await std::move(pedindo);
}

QCoro::Task<bool> BalanceiroDvrPerfilCapturaPickerBody::aguardarCanalRegistrado(int canal) {
    // Looks first and sleeps after, so a channel already registered costs no wait. The test after
    // the loop covers the last sleep: with 3 tries there are 3 sleeps and up to 4 looks.
    for (int teste = 0; teste < kTestesRegistro; ++teste) {
        if (DvrStreamSnapshotRegistry::canalDisponivel(canal)) {
            co_return true;
        }
        auto esperando = Clock::current().sleep(kIntervaloRegistro);
        co_await std::move(esperando);
    }
    co_return DvrStreamSnapshotRegistry::canalDisponivel(canal);
}

// coroutine guard: not needed, a static member that touches no picker (its
// arguments are copies).
QCoro::Task<std::optional<QByteArray>> BalanceiroDvrPerfilCapturaPickerBody::capturarCanalComRetentativas(
    DvrConfig config, QString senha, int canal) {
    // A channel below 1 gives no photo at once, without any request or wait, and confirmar() then
    // reports the failure.
    if (canal < 1) {
        co_return std::nullopt;
    }
    // Each round tries three sources in order: a still image over HTTP, a frame from the
    // registered stream, and the capture used for order items. The first one with bytes ends the
    // function; an empty array counts as a miss.
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        auto http = capturarSnapshotHttp(config, senha, canal);
        const std::optional<QByteArray> still = co_await std::move(http);
        if (still && !still->isEmpty()) {
            co_return QByteArray(*still);
        }
        if (!DvrStreamSnapshotRegistry::canalDisponivel(canal)) {
            auto aguardando = aguardarCanalRegistrado(canal);
            // The answer is not used: the registry is asked for a frame even if the channel did
            // not appear in time, and a miss there falls through to the next source.
            co_await std::move(aguardando);
        }
        auto doRegistro = DvrStreamSnapshotRegistry::capturarCanal(canal);
        const std::optional<QByteArray> quadro = co_await std::move(doRegistro);
        if (quadro && !quadro->isEmpty()) {
            co_return quadro;
        }
        auto comoLinha = AppScope::root().get<ItemPedidoImagemCapturaService>().capturarCanalDvr(canal);
        const std::optional<QByteArray> daLinha = co_await std::move(comoLinha);
        if (daLinha && !daLinha->isEmpty()) {
            co_return daLinha;
        }
        // The pause follows every failed round, the last included, so a channel that fails
        // throughout also waits once more before giving up.
        auto esperando = Clock::current().sleep(kIntervaloRodadas);
        co_await std::move(esperando);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<BalanceiroDvrPerfilCapturaResult>> showBalanceiroDvrPerfilCapturaPicker(QWidget *context) {
    // The profiles must be loaded before the list is read, or an unloaded list could pass for one
    // with no profiles.
    auto carregando = BalancaDvrPerfisPreferences::ensureLoaded();
    co_await std::move(carregando);
    const QList<BalancaDvrPerfil> perfis = BalancaDvrPerfisPreferences::perfis();
    if (perfis.isEmpty()) {
        QuarvFeedback::showInfoSnack(context, QStringLiteral("Nenhum perfil DVR cadastrado. Configure em Configurações."),
                                     BalanceiroDvrPerfilCapturaPickerBody::kSnackLongo);
        co_return std::nullopt;
    }
    auto *body = new BalanceiroDvrPerfilCapturaPickerBody(perfis);
    // The result is shared by the lambda and this coroutine, so it can still be read after the
    // dialog has closed, whatever has become of the body.
    auto resultado = std::make_shared<std::optional<BalanceiroDvrPerfilCapturaResult>>();
    QObject::connect(body, &BalanceiroDvrPerfilCapturaPickerBody::concluido, body,
                     [body, resultado](std::optional<BalanceiroDvrPerfilCapturaResult> valor) {
                         *resultado = std::move(valor);
                         // The dialog's own value only tells a capture from a cancel; the profile
                         // and the paths travel in resultado.
                         closeQuarvDialog(body, resultado->has_value() ? std::optional<QVariant>(true) : std::nullopt);
                     });
    const QuarvScreenMetrics metricas = quarvScreenMetricsFor(context);
    // Limits the body to 85 percent of the screen, rounded down: a height of 768 gives 652.
    // Without a known height no limit is set, as 0 would squash the body to nothing.
    if (metricas.size.height() > 0) {
        body->setMaximumHeight(static_cast<int>(metricas.size.height() * 0.85));
    }
    QuarvRouteOptions opcoes;
    // A tap outside does not close the dialog, so a capture in progress is not cut off by a stray
    // click.
    opcoes.barrierDismissible = false;
    opcoes.useRootNavigator = true;
    opcoes.insets = QMargins(24, 24, 24, 24);
    auto abrindo = showQuarvDialogRoute(context, body, opcoes);
    co_await std::move(abrindo);
    // Still empty if concluido carried no value or was not emitted, which the caller receives as a
    // cancel.
    co_return std::optional<BalanceiroDvrPerfilCapturaResult>(*resultado);
}

}  // namespace qv
