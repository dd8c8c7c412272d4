/*
 * Loads the sales into a list and, from there, opens, prints, previews and cancels them in
 * coroutines. carregar() fills the model, and mostrarEstado() turns m_loading, m_erro and the row
 * count into the visible page, so those are set before it is called. The delegate's signals lead
 * to abrirDetalhe() and confirmarCancelamentoOperacao(), and the action chosen in the detail may
 * lead to the latter too. Each wait passes through guarded(); an empty answer means the tab is
 * gone, and the coroutine must leave without touching a member.
 */
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_historico_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/money_cents.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/state/produtos_recuperados_providers.h"
#include "presentation/features/produtos_recuperados/state/recuperados_historico_rules.h"
#include "presentation/features/produtos_recuperados/widgets/recuperado_venda_detalhe_dialog.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/order_row_actions_progress.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/input/pull_to_refresh_gesture.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/quarv_status_page.h"
#include "services/printing/cupom_service.h"
#include "utils/access/access_control.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

using HistoricoTexts = RecuperadosHistoricoTexts;

QLabel *historicoTextoCentral(const QString &text, QWidget *parent, const QString &objectName) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    // Plain text, so characters that look like markup are shown as they are.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

ProdutosRecuperadosHistoricoTab::ProdutosRecuperadosHistoricoTab(QWidget *parent)
    : QWidget(parent), m_moeda([](double value) { return brlCurrencyText(value); }) {
    setObjectName(QStringLiteral("produtosRecuperadosHistoricoTab"));
    // The order matters: carregar() calls mostrarEstado(), which uses the widgets and the model
    // that montar() creates.
    lerDireitos();
    montar();
    spawn(carregar());
}

ProdutosRecuperadosHistoricoTab::~ProdutosRecuperadosHistoricoTab() = default;

ProdutosRecuperadosController &ProdutosRecuperadosHistoricoTab::controller() const {
    return produtosRecuperadosControllerProvider(AppScope::root());
}

// Takes a snapshot of the session's rights into the two flags. It is repeated at every load and
// just before the detail opens, as the session may have changed since the tab was built.
void ProdutosRecuperadosHistoricoTab::lerDireitos() {
    const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
    const AccessControl &access = accessControlProvider();
    m_canCancelar = access.canRecuperadosVendaCancelar(user);
    m_canImprimir = access.canRecuperadosVendaImprimir(user);
}

namespace {

// Asks the session directly instead of reading m_canCancelar, so the delegate follows a changed
// right at its next paint or click without waiting for lerDireitos().
bool sessaoPodeCancelar() {
    const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
    return accessControlProvider().canRecuperadosVendaCancelar(user);
}

}  // namespace

// Builds three pages: loading, error and list. The list page holds a second stack that switches
// between the empty text and the cards, so the title and the refresh button stay visible over
// both.
void ProdutosRecuperadosHistoricoTab::montar() {
    const AppColors &colors = AppColors::current();
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_paginas = new QStackedWidget(this);
    root->addWidget(m_paginas);

    m_paginaCarregando = new QuarvStatusPage(QuarvStatusPage::State::loading,
                                             {.busy = QuarvStatusBusy::ring, .ringDiameter = 40}, m_paginas);
    m_paginas->addWidget(m_paginaCarregando);

    auto *paginaErro = new QuarvStatusPage(QuarvStatusPage::State::error,
                                           {.messageObjectName = QStringLiteral("historicoErro"),
                                            .retryObjectName = QStringLiteral("historicoTentarNovamente"),
                                            .retryLabel = HistoricoTexts::kTentarNovamente},
                                           m_paginas);
    m_paginaErro = paginaErro;
    m_textoErro = paginaErro->messageLabel();
    m_tentarNovamente = paginaErro->retryButton();
    m_tentarNovamente->setProperty("filled", true);
    m_paginas->addWidget(m_paginaErro);
    connect(paginaErro, &QuarvStatusPage::retryRequested, this, [this] { spawn(carregar()); });

    m_paginaLista = new QWidget(m_paginas);
    auto *lista = new QVBoxLayout(m_paginaLista);
    lista->setContentsMargins(16, 12, 16, 0);
    lista->setSpacing(8);
    auto *cabecalho = new QHBoxLayout();
    auto *titulo = new QLabel(HistoricoTexts::kTitulo, m_paginaLista);
    titulo->setObjectName(QStringLiteral("historicoTitulo"));
    QFont grande = titulo->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.5);
    grande.setBold(true);
    titulo->setFont(grande);
    cabecalho->addWidget(titulo);
    cabecalho->addStretch();
    m_atualizar = new QToolButton(m_paginaLista);
    m_atualizar->setObjectName(QStringLiteral("historicoAtualizar"));
    m_atualizar->setToolTip(HistoricoTexts::kAtualizar);
    m_atualizar->setAccessibleName(HistoricoTexts::kAtualizar);
    m_atualizar->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, colors.onSurfaceVariant));
    m_atualizar->setAutoRaise(true);
    cabecalho->addWidget(m_atualizar);
    lista->addLayout(cabecalho);
    connect(m_atualizar, &QToolButton::clicked, this, [this] { spawn(carregar()); });

    m_barra = new QProgressBar(m_paginaLista);
    m_barra->setObjectName(QStringLiteral("historicoCarregando"));
    // An empty range makes the bar run as a busy indicator, with no percentage.
    m_barra->setRange(0, 0);
    m_barra->setTextVisible(false);
    m_barra->setFixedHeight(3);
    m_barra->hide();
    lista->addWidget(m_barra);

    m_corpoLista = new QStackedWidget(m_paginaLista);
    m_vazio = historicoTextoCentral(HistoricoTexts::kVazio, m_corpoLista, QStringLiteral("historicoVazio"));
    m_corpoLista->addWidget(m_vazio);
    m_lista = new QListView(m_corpoLista);
    m_lista->setObjectName(QStringLiteral("historicoVendas"));
    m_lista->setFrameShape(QFrame::NoFrame);
    // The view measures one row and uses that size for them all. This holds because the delegate's
    // sizeHint() depends on the font and not on the sale; a height that varied by sale would need
    // this removed.
    m_lista->setUniformItemSizes(true);
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->setMouseTracking(true);
    m_model = new ProdutosRecuperadosHistoricoModel(this);
    // Parented to the list because setItemDelegate() does not take ownership; the model, for the
    // same reason, belongs to the tab.
    m_delegate = new ProdutosRecuperadosHistoricoDelegate(m_moeda, m_lista);
    m_delegate->setCanCancelar(sessaoPodeCancelar);
    m_lista->setModel(m_model);
    m_lista->setItemDelegate(m_delegate);
    m_corpoLista->addWidget(m_lista);
    lista->addWidget(m_corpoLista, 1);
    m_paginas->addWidget(m_paginaLista);

    connect(m_delegate, &ProdutosRecuperadosHistoricoDelegate::abrir, this, [this](int row) {
        // The sale is passed by value into the coroutine, so a reload that replaces the model's
        // list during the wait does not affect it.
        if (row >= 0 && row < m_model->rowCount()) {
            spawn(abrirDetalhe(m_model->venda(row)));
        }
    });
    connect(m_delegate, &ProdutosRecuperadosHistoricoDelegate::cancelar, this,
            [this](qint64 id) { spawn(confirmarCancelamentoOperacao(id)); });
    // Opens the sale from the keyboard as well, which the delegate's mouse handling does not
    // cover.
    connect(m_lista, &QListView::activated, this, [this](const QModelIndex &index) {
        if (index.isValid()) {
            spawn(abrirDetalhe(m_model->venda(index.row())));
        }
    });
    // Pulling the list, or the empty text, down from the top reloads.
    new PullToRefreshGesture(m_lista, [this] { spawn(carregar()); });
    new PullToRefreshGesture(m_vazio, [this] { spawn(carregar()); });
    // Nothing is loading yet and the model is empty, so this selects the list page with its empty
    // text; the first carregar() then moves on to the loading page.
    mostrarEstado();
}

// The loading and error pages appear just while there are no sales to show. Loading with 0 rows
// gives the ring; loading with 20 rows keeps the cards in place and shows the thin bar above them.
// An error with rows present leaves the list page up too.
void ProdutosRecuperadosHistoricoTab::mostrarEstado() {
    const bool vazia = m_model->rowCount() == 0;
    if (m_loading && vazia) {
        m_paginas->setCurrentWidget(m_paginaCarregando);
    } else if (m_erro && vazia) {
        m_textoErro->setText(*m_erro);
        m_paginas->setCurrentWidget(m_paginaErro);
    } else {
        m_paginas->setCurrentWidget(m_paginaLista);
    }
    m_atualizar->setEnabled(!m_loading);
    m_barra->setVisible(m_loading);
    // The cast gives both branches a common type, since QLabel and QListView pointers do not
    // convert to each other.
    m_corpoLista->setCurrentWidget(vazia ? static_cast<QWidget *>(m_vazio) : m_lista);
}

QCoro::Task<> ProdutosRecuperadosHistoricoTab::carregar() {
    // If a refresh starts load 2 while load 1 waits, m_geracao becomes 2; load 1 then finds 1 != 2
    // and leaves, and m_loading stays true until load 2 clears it.
    const quint64 geracao = ++m_geracao;
    lerDireitos();
    m_loading = true;
    // Cleared before the page is chosen, so a retry from the error page shows the loading ring
    // instead of the old message.
    m_erro.reset();
    mostrarEstado();
    std::optional<QList<RecuperadoVenda>> vendas;
    std::exception_ptr falha;
    try {
        auto lendo = controller().fetchVendas();
        vendas = co_await guarded(this, std::move(lendo));
        if (!vendas) {
            co_return;  // the tab is gone
        }
    } catch (...) {
        // Kept for later instead of handled here, so that the check for a newer load covers
        // failures as well as answers.
        falha = std::current_exception();
    }
    // guarded() lets a failure through only while the tab lives.
    if (geracao != m_geracao) {
        co_return;  // a newer load answers
    }
    m_loading = false;
    if (falha) {
        // The list keeps what it held.
        m_erro = userFacingError(falha);
    } else {
        // vendas surely holds a list here: the empty case returned inside the try, and a failure
        // took the other branch.
        m_model->setVendas(std::move(*vendas));
    }
    mostrarEstado();
}

QCoro::Task<> ProdutosRecuperadosHistoricoTab::abrirDetalhe(RecuperadoVenda venda) {
    // A tab that is not on screen opens no waiting box and no detail.
    if (!isVisible()) {
        co_return;
    }
    // A QPointer, because the box can be destroyed during the wait; it then reads as null and
    // close() is skipped.
    QPointer<OrderRowActionsProgress> espera = OrderRowActionsProgress::open(this, HistoricoTexts::kCarregandoDetalhes);
    auto lendo = controller().fetchVendaDetalhe(venda.id);
    // The two optionals mean different things: the outer one is empty when the tab is gone, the
    // inner one when no detail was obtained, which the user is told. The box is closed before
    // either is examined, so neither early return leaves it open.
    const std::optional<std::optional<RecuperadoVenda>> lido = co_await guarded(this, std::move(lendo));
    if (espera) {
        espera->close();
    }
    if (!lido) {
        co_return;
    }
    if (!*lido) {
        QuarvFeedback::showInfoSnack(this, recuperadosDetalheFalhou(venda.id));
        co_return;
    }
    const RecuperadoVenda detalhe = **lido;
    // Read after the wait, so the dialog offers its actions by the rights held now, not by those
    // at the click.
    lerDireitos();
    auto mostrando = showRecuperadoVendaDetalheDialog(
        this, detalhe, {.moeda = m_moeda, .canCancelar = m_canCancelar, .canImprimir = m_canImprimir});
    const std::optional<std::optional<RecuperadoVendaDetalheAcao>> acao =
        co_await guarded(this, std::move(mostrando));
    // Empty outside means the tab is gone; empty inside means the dialog ended without an action.
    if (!acao || !*acao) {
        co_return;
    }
    // Each action works on the sale as the detail read it.
    switch (**acao) {
    case RecuperadoVendaDetalheAcao::cancelar: {
        // Takes the same path as the card's button, so the question is asked here too before
        // anything is cancelled.
        auto cancelando = confirmarCancelamentoOperacao(detalhe.id);
        co_await guarded(this, std::move(cancelando));
        break;
    }
    case RecuperadoVendaDetalheAcao::imprimir: {
        auto imprimindo = imprimirCupomVenda(detalhe);
        co_await guarded(this, std::move(imprimindo));
        break;
    }
    case RecuperadoVendaDetalheAcao::visualizar: {
        auto abrindo = visualizarCupomVenda(detalhe);
        co_await guarded(this, std::move(abrindo));
        break;
    }
    case RecuperadoVendaDetalheAcao::fechar:
        break;
    }
}

QCoro::Task<> ProdutosRecuperadosHistoricoTab::visualizarCupomVenda(RecuperadoVenda venda) {
    PdfPreviewScreen::Options options;
    options.title = recuperadosTituloCupom(venda.id);
    options.couponData = buildRecuperadoCouponDataFromVenda(m_moeda, venda);
    // The preview opens in A4, and with the format selector hidden the user is not offered another
    // one.
    options.format = CouponFormat::a4;
    options.showFormatSelector = false;
    options.showTemplateSelector = false;
    auto abrindo = PdfPreviewScreen::open(this, std::move(options));
    co_await guarded(this, std::move(abrindo));
}

QCoro::Task<> ProdutosRecuperadosHistoricoTab::imprimirCupomVenda(RecuperadoVenda venda) {
    CupomRequest request;
    request.data = buildRecuperadoCouponDataFromVenda(m_moeda, venda);
    request.orderNumber = QString::number(venda.id);
    request.documentType = CupomDocumentoTipo::venda;
    // Three outcomes: empty when the tab is gone, false when nothing was printed, true when the
    // receipt was sent.
    std::optional<bool> impresso;
    std::exception_ptr falha;
    try {
        auto imprimindo = CupomService().imprimir(std::move(request));
        impresso = co_await guarded(this, std::move(imprimindo));
        if (!impresso) {
            co_return;  // the tab is gone
        }
    } catch (...) {
        falha = std::current_exception();
    }
    // A printing failure ends here as a message and is not passed on to the caller. Past this
    // point impresso holds a value, so it can be read directly.
    if (falha) {
        QuarvFeedback::showInfoSnack(this, userFacingError(falha, HistoricoTexts::kFalhaImprimir));
        co_return;
    }
    // False: the printer picker was cancelled and nothing was printed.
    if (*impresso) {
        QuarvFeedback::showSuccessSnack(this, recuperadosCupomEnviado(venda.id));
    }
}

// Asks first, then has the service cancel, and reloads when it accepts. Both the card and the
// detail dialog come through here.
QCoro::Task<> ProdutosRecuperadosHistoricoTab::confirmarCancelamentoOperacao(qint64 id) {
    QuarvConfirmActionOptions options;
    options.cancelLabel = HistoricoTexts::kVoltar;
    options.destructive = true;
    options.icon = QuarvIcon(QuarvGlyph::block);
    auto perguntando = showConfirmActionDialog(this, HistoricoTexts::kCancelarOperacao, recuperadosConfirmarCancelamento(id),
                                               HistoricoTexts::kCancelarOperacao, options);
    const std::optional<bool> sim = co_await guarded(this, std::move(perguntando));
    // Leaves when the tab is gone or the answer is not yes; up to here nothing has been disabled.
    if (!sim || !*sim) {
        co_return;
    }
    // Busy while the service answers: no second cancellation, no reload.
    m_lista->setEnabled(false);
    m_atualizar->setEnabled(false);
    auto cancelando = controller().cancelarVenda(id);
    const std::optional<bool> aceito = co_await guarded(this, std::move(cancelando));
    // The tab went away during the request, so its widgets must not be re-enabled.
    if (!aceito) {
        co_return;
    }
    m_lista->setEnabled(true);
    // Restores the refresh button according to m_loading rather than simply enabling it: if a load
    // is still running, the button stays off until that load ends.
    mostrarEstado();
    if (!*aceito) {
        QuarvFeedback::showInfoSnack(this, recuperadosCancelamentoFalhou(id));
        co_return;
    }
    QuarvFeedback::showSuccessSnack(this, recuperadosCancelamentoFeito(id));
    // The model is not edited in place; the card gets its cancelled pill and loses its button when
    // the sales are read again.
    auto recarregando = carregar();
    co_await guarded(this, std::move(recarregando));
}

}  // namespace qv
