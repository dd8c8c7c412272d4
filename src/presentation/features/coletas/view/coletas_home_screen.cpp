/*
 * Joins two sources on one page: the queue of collections waiting on this computer and the
 * service's list of operations. The constructor builds the queue panel hidden and starts reload,
 * which fetches the list, shows the queue and then makes a pass over it that nobody asked for; the
 * button goes through enviarAgora to the same enviarFila. The panel's texts are written in
 * mostrarFila alone, which reads the queue afresh and also runs whenever the shared
 * ColetasFilaEnvio reports a change. After a wait, a coroutine makes sure the screen still exists
 * before touching it again.
 */
#include "presentation/features/coletas/view/coletas_home_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/coletas/coletas_services.h"
#include "presentation/features/coletas/controller/coletas_fila_envio.h"
#include "presentation/features/coletas/view/coletas_em_desenvolvimento_screen.h"
#include "presentation/features/coletas/widgets/coletas_sem_empresa_dialog.h"
#include "utils/preferences/auth_preferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {

QString ColetasHomeScreen::resumoFila(int quantidade) {
    return QString::number(quantidade) + u" coleta(s) aguardando envio"_s;
}

QString ColetasHomeScreen::textoAntigas(int quantidade) { return ColetasSemEmpresaTexts::mensagem(quantidade); }

ColetasHomeScreen::ColetasHomeScreen(AppScope &scope, QWidget *parent)
    : QWidget(parent), m_remote(scope.get<ColetasServices>().newRemote()), m_fila(scope.share<ColetasFilaEnvio>()) {
    setObjectName(u"coletasHomeScreen"_s);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *aviso = new ColetasEmDesenvolvimentoScreen(kTitle, this);
    root->addWidget(aviso);

    const AppColors &colors = AppColors::current();
    // Has no parent, and so no owner, until setTopContent adopts it below.
    m_painel = new QWidget;
    m_painel->setObjectName(u"coletasFilaPainel"_s);
    auto *painel = new QVBoxLayout(m_painel);
    painel->setContentsMargins(24, 16, 24, 0);
    painel->setSpacing(6);
    auto *linha = new QHBoxLayout;
    m_filaResumo = new QLabel(m_painel);
    m_filaResumo->setObjectName(u"coletasFilaResumo"_s);
    QFont forte = m_filaResumo->font();
    forte.setWeight(QFont::DemiBold);
    m_filaResumo->setFont(forte);
    linha->addWidget(m_filaResumo, 1);
    m_enviarAgora = new QPushButton(kEnviarAgora, m_painel);
    m_enviarAgora->setObjectName(u"coletasEnviarAgora"_s);
    linha->addWidget(m_enviarAgora);
    painel->addLayout(linha);
    m_filaDetalhe = new QLabel(m_painel);
    m_filaDetalhe->setObjectName(u"coletasFilaDetalhe"_s);
    m_filaDetalhe->setWordWrap(true);
    QPalette pal = m_filaDetalhe->palette();
    pal.setColor(QPalette::WindowText, colors.onSurfaceVariant);
    m_filaDetalhe->setPalette(pal);
    painel->addWidget(m_filaDetalhe);
    aviso->setTopContent(m_painel);
    m_painel->hide();

    connect(m_enviarAgora, &QPushButton::clicked, this, [this] { spawn(enviarAgora()); });
    connect(m_fila.get(), &ColetasFilaEnvio::mudou, this, [this] { mostrarFila(); });
    // Started last, since reload leads to mostrarFila, which needs the labels, the button and the
    // panel built above.
    spawn(reload());
}

ColetasHomeScreen::~ColetasHomeScreen() = default;

// Rebuilds the panel from the stored queue under the current client code. A queue that can't be
// read counts as empty, so the panel hides and the reason goes to m_error. With three waiting, one
// still lacking a choice of company, one refused and one plain, and no pass running or failed, the
// summary counts 3 and the detail has two lines: the refusal, then "1 sem empresa registrada…".
void ColetasHomeScreen::mostrarFila() {
    QList<ColetasColetaNaFila> fila;
    const std::optional<QString> codigo = AuthPreferences::getCodigoCliente();
    try {
        fila = ColetasFilaEnvio::aguardando(codigo);
    } catch (const std::exception &e) {
        m_error = QString::fromUtf8(e.what());
    }
    m_queued = static_cast<int>(fila.size());
    QStringList detalhes;
    int antigas = 0;
    for (const ColetasColetaNaFila &coleta : fila) {
        // The choice comes first: a collection still to be assigned is only counted, even if it
        // also carries a refusal. Refused ones appear by client name, or as "Coleta" when the name
        // is blank.
        if (coletasAguardaEscolha(coleta, codigo)) {
            ++antigas;
        } else if (coleta.progresso.recusa) {
            const QString cliente = coleta.clienteNome().trimmed();
            detalhes.append((cliente.isEmpty() ? u"Coleta"_s : cliente) + u": "_s + *coleta.progresso.recusa);
        }
    }
    if (antigas > 0) {
        detalhes.append(QString::number(antigas) + u" sem empresa registrada: confirme em “Enviar agora”."_s);
    }
    // While a pass runs, its notice takes the place of the last failure's text.
    if (m_fila->enviando()) {
        detalhes.append(kEnviando);
    } else if (!m_fila->ultimaFalha().isEmpty()) {
        detalhes.append(u"Ainda não enviadas. "_s + m_fila->ultimaFalha());
    }
    m_filaResumo->setText(resumoFila(m_queued));
    m_filaDetalhe->setText(detalhes.join(u"\n"_s));
    m_filaDetalhe->setVisible(!detalhes.isEmpty());
    m_enviarAgora->setEnabled(!m_fila->enviando());
    // The details sit inside the panel, so a failure text left from the last pass disappears with
    // an empty queue.
    m_painel->setVisible(m_queued > 0);
}

// Runs once, from the constructor. The queue is read before the request, so its error wins over
// the request's if both fail; the gathered results reach the members together once the answer is
// in.
QCoro::Task<> ColetasHomeScreen::reload() {
    m_loading = true;
    std::optional<QString> error;
    int queued = 0;
    try {
        queued = static_cast<int>(ColetasFilaEnvio::aguardando(AuthPreferences::getCodigoCliente()).size());
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // A failure of the list leaves it empty; the home goes on.
    QList<QJsonObject> operacoes;
    // A local share keeps the source alive during the request even if the screen lets go of its
    // own.
    std::shared_ptr<ColetasRemoteDataSource> remote = m_remote;
    try {
        auto listing = remote->listOperacoes(kLimit);
        const auto answer = co_await guarded(this, std::move(listing));
        // Without an answer the coroutine ends here and leaves the members as they are; loaded is
        // not emitted either.
        if (!answer) {
            co_return;
        }
        operacoes = *answer;
    } catch (...) {
        const QString text = ColetasRemoteDataSource::userMessageFromError(std::current_exception());
        if (!error) {
            error = text;
        }
    }
    m_queued = queued;
    m_operacoes = operacoes;
    m_error = error;
    m_loading = false;
    mostrarFila();
    // Goes out before the queue is sent, so listeners don't wait for the sending.
    Q_EMIT loaded();
    co_await enviarFila(false);
}

// pedido is true for a pass the user asked for and false for the one on opening. The pass can
// outlast the screen: the local shared pointer holds the queue object until it ends, and self
// tells whether there is still a panel to update.
QCoro::Task<> ColetasHomeScreen::enviarFila(bool pedido) {
    const QPointer<ColetasHomeScreen> self(this);
    const std::shared_ptr<ColetasFilaEnvio> fila = m_fila;
    auto sending = fila->enviar(pedido);
    const ColetasFilaEnvio::Fim fim = co_await std::move(sending);
    if (!self) {
        co_return;
    }
    mostrarFila();
    if (fim != ColetasFilaEnvio::Fim::ocupado) {
        Q_EMIT filaEnviada();
    }
}

QCoro::Task<> ColetasHomeScreen::enviarAgora() {
    if (m_fila->enviando()) {
        co_return;
    }
    const QPointer<ColetasHomeScreen> self(this);
    const std::optional<QString> codigo = AuthPreferences::getCodigoCliente();
    QList<ColetasColetaNaFila> semEmpresa;
    try {
        // The loop keeps the temporary list alive, so its elements can be moved out into the
        // question's list.
        for (ColetasColetaNaFila &coleta : ColetasFilaEnvio::aguardando(codigo)) {
            if (coletasAguardaEscolha(coleta, codigo)) {
                semEmpresa.append(std::move(coleta));
            }
        }
    } catch (const std::exception &e) {
        // The failure is kept, and the pass below is tried all the same.
        m_error = QString::fromUtf8(e.what());
    }
    if (!semEmpresa.isEmpty()) {
        // Each collection that names no company goes under this login's only
        // when the person ticks it; the others stay and are asked about again.
        auto asking = perguntarColetasSemEmpresa(this, std::move(semEmpresa));
        const QStringList escolhidas = co_await std::move(asking);
        if (!self) {
            co_return;
        }
        // Ticking none adopts none, yet the pass below still runs for the collections that need no
        // choice.
        if (!escolhidas.isEmpty()) {
            try {
                ColetasFilaEnvio::adotar(codigo, escolhidas);
            } catch (const std::exception &e) {
                m_error = QString::fromUtf8(e.what());
            }
        }
        // Asked again because a pass may have begun while the question was open.
        if (m_fila->enviando()) {
            co_return;
        }
    }
    co_await enviarFila(true);
}

}  // namespace qv
