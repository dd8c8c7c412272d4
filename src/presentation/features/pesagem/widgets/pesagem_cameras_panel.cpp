/*
 * Shows the weighing cameras in a two-column grid, or a setup button while no DVR is known.
 * carregarDvr and abrirCadastroDvr fill the same DVR and password fields, then call render(),
 * which brings the page, highlights and live views in line with them. Live views start late:
 * agendarStreams waits for the event loop, then a timer sets m_streamsProntos and renders again.
 * Counters let a newer save or schedule overrule an older one still pending, and waits go through
 * guarded() so a coroutine stops once the panel is gone.
 */
#include "presentation/features/pesagem/widgets/pesagem_cameras_panel.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "presentation/features/pesagem/state/pesagem_identificacao_rules.h"
#include "presentation/features/pesagem/widgets/dvr_cadastro_dialog.h"
#include "presentation/features/pesagem/widgets/pesagem_camera_ampliada_dialog.h"
#include "presentation/features/pesagem/widgets/pesagem_camera_miniatura.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dvr/dvr_stream_view.h"
#include "presentation/widgets/finance/finance_dark_panel.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/preferences/dvr_preferences.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace qv {
namespace {

constexpr std::chrono::milliseconds kDuracaoMensagem{4000};

// The live view of a camera. A thumbnail names its camera in its own bottom
// row, so only the enlarged view carries the live badge with the label.
DvrStreamViewParams parametrosCamera(const DvrConfig &dvr, const std::optional<QString> &senha,
                                     PesagemCameraOperacional camera, int reinicio, bool ampliada) {
    DvrStreamViewParams params;
    params.config = dvr;
    params.canal = pesagemCameraCanal(dvr, camera);
    if (ampliada) {
        params.titulo = pesagemCameraLabel(camera);
    }
    // This is the reserve height that the thumbnail's sizeHint also uses.
    params.altura = PesagemCameraMiniatura::kAlturaReserva;
    params.senha = senha;
    // The restart count travels with the parameters and also enters the view key in render(), so
    // both change together after a DVR is saved.
    params.geracao = reinicio;
    params.mostrarOverlay = true;
    return params;
}

}  // namespace

PesagemCamerasPanel::PesagemCamerasPanel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pesagemCamerasPanel"));
    const FinancePalette cores = FinancePalette::of(parent);

    auto *conteudo = new QWidget;
    auto *coluna = new QVBoxLayout(conteudo);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(10);
    auto *titulo = new QLabel(PesagemCamerasTexts::titulo, conteudo);
    titulo->setObjectName(QStringLiteral("pesagemCamerasTitulo"));
    FinanceTextStyle estilo = FinanceDashboardTheme::tituloSecao(parent);
    estilo.font.setPixelSize(14);
    titulo->setFont(estilo.font);
    QPalette corTitulo = titulo->palette();
    corTitulo.setColor(QPalette::WindowText, estilo.color);
    titulo->setPalette(corTitulo);
    coluna->addWidget(titulo);

    m_corpo = new QStackedWidget(conteudo);
    coluna->addWidget(m_corpo);

    m_semDvr = new QWidget(m_corpo);
    auto *semDvr = new QHBoxLayout(m_semDvr);
    semDvr->setContentsMargins(0, 0, 0, 0);
    m_configurar = new QPushButton(QuarvIcon(QuarvGlyph::add).toQIcon(18, cores.accent),
                                   PesagemCamerasTexts::configurarDvr, m_semDvr);
    m_configurar->setObjectName(QStringLiteral("pesagemCamerasConfigurar"));
    m_configurar->setCursor(Qt::PointingHandCursor);
    m_configurar->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1;"
                                               " border-radius: 10px; padding: 8px 14px; color: %2; }")
                                    .arg(cores.border.name(), cores.text.name()));
    connect(m_configurar, &QPushButton::clicked, this, [this] { spawn(abrirCadastroDvr()); });
    semDvr->addWidget(m_configurar, 0, Qt::AlignLeft);
    semDvr->addStretch();
    m_corpo->addWidget(m_semDvr);

    m_grade = new QWidget(m_corpo);
    auto *grade = new QGridLayout(m_grade);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setSpacing(kEspacoGrade);
    for (const PesagemCameraOperacional camera : kPesagemCameras) {
        auto *miniatura = new PesagemCameraMiniatura(camera, m_grade);
        const int indice = pesagemCameraIndex(camera);
        // Index 2 goes to row 1, column 0, and index 3 to row 1, column 1.
        grade->addWidget(miniatura, indice / 2, indice % 2);
        connect(miniatura, &PesagemCameraMiniatura::capturarPedido, this,
                [this, camera] { Q_EMIT capturarPedido(camera); });
        connect(miniatura, &PesagemCameraMiniatura::expandirPedido, this,
                [this, camera] { spawn(expandirCamera(camera)); });
        // miniatura() looks tiles up by pesagemCameraIndex, so this list is right only while
        // kPesagemCameras runs in index order.
        m_miniaturas.append(miniatura);
    }
    grade->setColumnStretch(0, 1);
    grade->setColumnStretch(1, 1);
    m_corpo->addWidget(m_grade);

    m_espera = new ClockTimer(this);
    m_espera->setSingleShot(true);
    connect(m_espera, &ClockTimer::timeout, this, [this] {
        // The DVR may have been cleared by a load that finished during the wait; the grid is then
        // hidden and there is nothing to start.
        if (!m_dvr) {
            return;
        }
        m_streamsProntos = true;
        render();
    });

    auto *painel = new FinanceDarkPanel({.child = conteudo, .padding = QMargins(14, 14, 14, 14)}, this);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(painel);

    render();
}

PesagemCamerasPanel::~PesagemCamerasPanel() = default;

PesagemCameraMiniatura *PesagemCamerasPanel::miniatura(PesagemCameraOperacional camera) const {
    // value() returns null for an index outside the list, so callers get no tile instead of a
    // crash.
    return m_miniaturas.value(pesagemCameraIndex(camera));
}

QList<DvrStreamView *> PesagemCamerasPanel::viewsAtivas() const {
    QList<DvrStreamView *> views;
    for (PesagemCameraMiniatura *miniatura : m_miniaturas) {
        if (DvrStreamView *view = miniatura->view()) {
            views.append(view);
        }
    }
    return views;
}

void PesagemCamerasPanel::setCameraDestacada(PesagemCameraOperacional camera) {
    // Repeating the current camera sends no estadoAlterado, so listeners aren't woken for nothing.
    if (m_destacada == camera) {
        return;
    }
    m_destacada = camera;
    for (PesagemCameraMiniatura *miniatura : m_miniaturas) {
        miniatura->setDestacada(miniatura->camera() == camera);
    }
    Q_EMIT estadoAlterado();
}

QCoro::Task<> PesagemCamerasPanel::carregarDvr() {
    // Remembers which save was current at the start. If abrirCadastroDvr() stores a DVR during the
    // reads below, the counter moves on and this result is dropped.
    const quint64 versao = m_versaoDvr;
    std::optional<DvrConfig> ativo;
    QString senha;
    try {
        auto lendoAtivo = DvrPreferences::carregarAtivo();
        // The outer optional is empty when the panel has been destroyed, the inner one when no DVR
        // is active. They must be told apart: the first ends the coroutine without touching
        // members, the second goes on to show the setup button.
        const std::optional<std::optional<DvrConfig>> lido = co_await guarded(this, std::move(lendoAtivo));
        if (!lido) {
            co_return;  // the screen is gone
        }
        // Set before the password is read, so if that read throws, the DVR is kept and the grid
        // appears with its progress indicators. If the first read throws, ativo stays empty and
        // the setup button is shown.
        ativo = *lido;
        if (ativo) {
            auto lendoSenha = DvrPreferences::carregarSenha(ativo->id);
            const std::optional<QString> guardada = co_await guarded(this, std::move(lendoSenha));
            if (!guardada) {
                co_return;
            }
            senha = *guardada;
        }
    } catch (const std::exception &) {
        // An unreadable store counts as no password: the thumbnails wait.
    }
    if (versao != m_versaoDvr) {
        co_return;  // a DVR saved meanwhile wins over the one read here
    }
    m_dvr = ativo;
    // An empty password is treated like a missing one, so the streams are not scheduled below.
    m_senha = senha.isEmpty() ? std::nullopt : std::optional<QString>(senha);
    m_streamsProntos = false;
    m_dvrCarregado = true;
    render();
    if (m_dvr && m_senha) {
        agendarStreams();
    }
}

void PesagemCamerasPanel::agendarStreams() {
    // Two quick calls leave two queued lambdas; the first holds 1 while the counter is 2, so only
    // the second starts the wait.
    const quint64 agendamento = ++m_agendamento;
    // After the frame being drawn now.
    QTimer::singleShot(0, this, [this, agendamento] {
        if (agendamento != m_agendamento || !m_dvr) {
            return;
        }
        m_streamsProntos = false;
        // With m_streamsProntos false this releases any running views and shows the progress
        // pages. The views are created when m_espera fires.
        render();
        m_espera->start(kEsperaStreams);
    });
}

QCoro::Task<> PesagemCamerasPanel::abrirCadastroDvr() {
    auto mostrando = mostrarDialogoCadastroDvr(this);
    const std::optional<std::optional<DvrCadastroResultado>> resultado = co_await guarded(this, std::move(mostrando));
    if (!resultado || !*resultado) {
        co_return;  // the screen is gone, or nothing was saved
    }
    // Advanced as soon as a save is confirmed, so a carregarDvr() still reading can't overwrite
    // the values set below.
    ++m_versaoDvr;
    const DvrCadastroResultado &salvo = **resultado;
    m_dvr = salvo.config;
    m_senha = salvo.senha;
    m_dvrCarregado = true;
    ++m_reinicio;
    m_streamsProntos = false;
    render();
    agendarStreams();
    mensagem(PesagemCamerasTexts::dvrConfigurado(salvo.config.nome));
}

QCoro::Task<> PesagemCamerasPanel::expandirCamera(PesagemCameraOperacional camera) {
    if (!m_dvr) {
        // Without a DVR there is nothing to enlarge, so the tap leads to registration and ends
        // there, even if one is saved.
        auto cadastrando = abrirCadastroDvr();
        co_await std::move(cadastrando);
        co_return;
    }
    DvrStreamViewParams params = parametrosCamera(*m_dvr, m_senha, camera, m_reinicio, true);
    // The enlarged view gets its own parameters and player. Passing this as context means the
    // dialog closes if the panel is destroyed.
    auto mostrando = mostrarCameraAmpliada(this, std::move(params));
    co_await std::move(mostrando);
}

// Safe to repeat at any time: while the streams are ready, setStream keeps a view whose key is
// unchanged, so playback isn't interrupted. When they are not, it releases the views. It always
// ends by sending estadoAlterado, so a listener must not call back into something that renders
// unconditionally.
void PesagemCamerasPanel::render() {
    m_corpo->setCurrentWidget(m_dvr ? m_grade : m_semDvr);
    for (PesagemCameraMiniatura *miniatura : m_miniaturas) {
        miniatura->setDestacada(miniatura->camera() == m_destacada);
        if (m_dvr && m_streamsProntos) {
            const PesagemCameraOperacional camera = miniatura->camera();
            miniatura->setStream(parametrosCamera(*m_dvr, m_senha, camera, m_reinicio, false),
                                 pesagemCameraChaveView(*m_dvr, camera, m_reinicio));
        } else {
            miniatura->setStream(std::nullopt);
        }
    }
    Q_EMIT estadoAlterado();
}

void PesagemCamerasPanel::mensagem(const QString &texto) {
    // A handler set in m_mensageiro replaces the snack entirely, so the message is shown in one
    // place, not both.
    if (m_mensageiro) {
        m_mensageiro(texto);
        return;
    }
    QuarvFeedback::showInfoSnack(this, texto, kDuracaoMensagem);
}

}  // namespace qv
