/*
 * Runs the sale tab as a one-way loop: user actions change m_produtos or m_carrinho, and
 * renderProdutos or renderCarrinho then redraws the widgets from them. The catalogue side goes
 * from the search box through a delayed timer to carregarProdutos, which picks between the
 * loading, error and content pages. The cart side goes from a dialog or button to a change of
 * m_carrinho, then to the stored draft, then to the redraw. Work that waits is a coroutine started
 * with spawn, and its result passes through guarded, which comes back empty once the tab is gone.
 * The constructor depends on its order: picture store first, then the widgets, then the first
 * draw, then the load with the draft restored after it.
 */
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_venda_tab.h"

#include "core_ui/theme/readable_color.h"
#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/state/produto_recuperado_medida.h"
#include "presentation/features/produtos_recuperados/state/produtos_recuperados_providers.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_catalogo_tab.h"
#include "presentation/features/produtos_recuperados/widgets/recuperados_catalogo_grid.h"
#include "presentation/features/produtos_recuperados/widgets/recuperados_venda_lista.h"
#include "presentation/features/produtos_recuperados/widgets/recuperado_adicionar_item_dialog.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/quarv_status_page.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "utils/access/access_control.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"
#include "utils/preferences/recuperados_carrinho_preferences.h"
#include "utils/receipts/coupon_shared.h"
#include "utils/receipts/recuperado_coupon.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace qv {

namespace {

using namespace std::chrono_literals;

// The largest side a picture shows at here (the add-item dialog's); the list
// and the cart paint the same decoded picture smaller.
constexpr int kDialogThumb = 96;

// Also handed to the add-item dialog as its formatter, so prices there read the same as in the
// cart's lines and summary.
QString moedaCarrinho(double value) { return formatCouponCurrency(value); }

// Reads the session anew on each call, so a rights check follows the user signed in at that
// moment. Without an authenticated session it gives no user, and the access checks are asked with
// that.
std::optional<UserAccount> usuarioDoCarrinho() {
    const AuthState &auth = AppScope::root().get<AuthController>().state();
    return auth.isAuthenticated() ? auth.user : std::nullopt;
}

QLabel *summaryValue(QWidget *parent, const QString &objectName) {
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    // Client names land in one of these labels; with Qt's default automatic format, a name that
    // looks like markup would be drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Stacks a small caption over a value label made earlier. The label is moved under the new column,
// which from then on owns it; the tab's own pointer to it stays valid as long as the column lives.
QWidget *summaryColumn(QWidget *parent, const QString &title, QLabel *value) {
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *caption = new QLabel(title, column);
    caption->setStyleSheet(QStringLiteral("color: #616161; font-size: 11px;"));
    layout->addWidget(caption);
    value->setParent(column);
    layout->addWidget(value);
    return column;
}

}  // namespace

// The draft's unit is worked out once here and kept, so later saves go to the same draft even if
// the current unit changes while the tab is open. With no client code stored, an empty one is
// passed on.
ProdutosRecuperadosVendaTab::ProdutosRecuperadosVendaTab(QWidget *parent)
    : QWidget(parent),
      m_controller(&produtosRecuperadosControllerProvider(AppScope::root())),
      m_unidadeRascunho(RecuperadosCarrinhoPreferences::unidadeDoRascunho(
          AuthPreferences::getCodigoCliente().value_or(QString()),
          OrganizacaoUnidadePreferences::unidadeAtualTenantId())) {
    setObjectName(QStringLiteral("recuperadosVendaTab"));
    // Must come before buildCatalogo and buildCarrinho: the list model and the cart's product
    // delegate take this pointer when they are made. kDialogThumb is the size asked for, as the
    // dialog shows the largest picture.
    m_pictures = recuperadosPictureStore(m_controller, kDialogThumb, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The pages are chosen by number in renderProdutos: 0 loading, 1 error, 2 content. The order
    // of the addWidget calls below must keep to that.
    m_stack = new QStackedWidget(this);
    root->addWidget(m_stack);

    auto *loading = new QuarvStatusPage(QuarvStatusPage::State::loading, {}, m_stack);
    loading->busyIndicator()->setFixedWidth(160);
    m_stack->addWidget(loading);

    auto *failed = new QuarvStatusPage(QuarvStatusPage::State::error,
                                       {.messageObjectName = QStringLiteral("recuperadosVendaErro"),
                                        .retryObjectName = QStringLiteral("recuperadosVendaTentarNovamente")},
                                       m_stack);
    m_erro = failed->messageLabel();
    // Retry is a full load, not a search: it clears the old error and goes back to the loading
    // page while it waits.
    connect(failed, &QuarvStatusPage::retryRequested, this, [this] { spawn(carregarProdutos(false)); });
    m_stack->addWidget(failed);

    auto *content = new QWidget(m_stack);
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(12, 12, 12, 12);
    columns->setSpacing(16);
    columns->addWidget(buildCatalogo(), 3);
    columns->addWidget(buildCarrinho(), 4);
    m_stack->addWidget(content);

    // Connected only now because buildCatalogo creates m_search. m_loading starts true, so the
    // first renderProdutos shows the loading page, and renderCarrinho draws the cart still empty.
    connect(m_search, &QLineEdit::textChanged, this, [this] { agendarBusca(); });
    renderProdutos();
    renderCarrinho();

    // The first load ends before the draft comes back, so the restored cart
    // shows over the catalogue list.
    const QPointer<ProdutosRecuperadosVendaTab> self(this);
    // The tab's pointer is a parameter and not a capture: a coroutine keeps its parameters in its
    // own frame, while captures live in the lambda object, which is gone after this statement. The
    // pointer is tested again after the wait, since the tab may have closed meanwhile.
    spawn([](QPointer<ProdutosRecuperadosVendaTab> tab) -> QCoro::Task<> {
        auto loading = tab->carregarProdutos(false);
        co_await std::move(loading);
        if (tab) {
            tab->restaurarRascunho();
        }
    }(self));
}

ProdutosRecuperadosVendaTab::~ProdutosRecuperadosVendaTab() {
    // Zero means no search is waiting. A pending one is taken off the clock here, as it would have
    // no tab left to load for.
    if (m_searchTimer != 0) {
        Clock::current().cancel(m_searchTimer);
    }
    salvarRascunho();
}

QWidget *ProdutosRecuperadosVendaTab::buildCatalogo() {
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("recuperadosCatalogoLista"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit(card);
    m_search->setObjectName(QStringLiteral("recuperadosBusca"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar produto..."));
    m_search->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, QColor(0x616161)), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    searchRow->addWidget(m_search, 1);
    m_searchBusy = new QProgressBar(card);
    // An equal minimum and maximum turn the bar into a moving busy sign, as a search has no known
    // length.
    m_searchBusy->setRange(0, 0);
    m_searchBusy->setTextVisible(false);
    m_searchBusy->setFixedSize(24, 6);
    m_searchBusy->setVisible(false);
    searchRow->addWidget(m_searchBusy);
    layout->addLayout(searchRow);

    m_model = new VendaProdutosModel(m_pictures, this);
    m_lista = new QListView(card);
    m_lista->setObjectName(QStringLiteral("recuperadosProdutos"));
    m_lista->setModel(m_model);
    // A view does not take ownership of its delegate, so the list is given as its parent to free
    // it.
    m_lista->setItemDelegate(new VendaProdutoDelegate(m_lista));
    // Lets the view measure one entry and reuse the size for the rest, which keeps long lists
    // quick. It holds only while the delegate gives the same height to each entry.
    m_lista->setUniformItemSizes(true);
    m_lista->setMouseTracking(true);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A tap on the entry or on its add button, or Enter on it, opens the
    // dialog (a modal route over the tab: a double click's second press
    // lands on it).
    connect(m_lista, &QListView::activated, this, [this](const QModelIndex &index) {
        spawn(abrirDialogAdicionar(index.row()));
    });
    connect(m_lista, &QListView::clicked, this, [this](const QModelIndex &index) {
        spawn(abrirDialogAdicionar(index.row()));
    });
    layout->addWidget(m_lista, 1);
    return card;
}

// Creates the widgets that renderCarrinho fills and switches, so it has to run before the first
// call of that method. Texts and enabled states set here are only starting values; the redraw
// decides them from the cart.
QWidget *ProdutosRecuperadosVendaTab::buildCarrinho() {
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *resumo = new QWidget(panel);
    resumo->setObjectName(QStringLiteral("recuperadoResumoPanel"));
    // A plain QWidget needs this attribute to paint the border given by its style sheet.
    resumo->setAttribute(Qt::WA_StyledBackground);
    // The rule names the panel by its object name, so the labels inside do not get a border of
    // their own. Renaming the object without the rule loses the frame.
    resumo->setStyleSheet(
        QStringLiteral("#recuperadoResumoPanel { border: 2px solid #00897B; border-radius: 10px; }"));
    auto *resumoLayout = new QHBoxLayout(resumo);
    m_resumoCliente = summaryValue(resumo, QStringLiteral("recuperadoResumoCliente"));
    m_resumoItens = summaryValue(resumo, QStringLiteral("recuperadoResumoItens"));
    m_resumoPeso = summaryValue(resumo, QStringLiteral("recuperadoResumoPeso"));
    m_resumoTotal = summaryValue(resumo, QStringLiteral("recuperadoResumoTotal"));
    m_resumoTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resumoLayout->addWidget(summaryColumn(resumo, QStringLiteral("Cliente"), m_resumoCliente), 3);
    resumoLayout->addWidget(summaryColumn(resumo, QStringLiteral("Itens"), m_resumoItens), 1);
    resumoLayout->addWidget(summaryColumn(resumo, QStringLiteral("Peso"), m_resumoPeso), 1);
    resumoLayout->addWidget(summaryColumn(resumo, QStringLiteral("Total"), m_resumoTotal), 2);
    layout->addWidget(resumo);

    auto *clienteRow = new QHBoxLayout;
    m_clienteBotao = new QPushButton(panel);
    m_clienteBotao->setObjectName(QStringLiteral("recuperadoClienteBotao"));
    m_clienteBotao->setIcon(QuarvIcon(QuarvGlyph::personSearch).toQIcon(18, QColor(0x00897B)));
    connect(m_clienteBotao, &QPushButton::clicked, this, [this] { spawn(selecionarCliente()); });
    clienteRow->addWidget(m_clienteBotao);
    m_limparCliente = new QPushButton(QStringLiteral("Limpar Cliente"), panel);
    m_limparCliente->setObjectName(QStringLiteral("recuperadoLimparCliente"));
    m_limparCliente->setIcon(QuarvIcon(QuarvGlyph::personSearch).toQIcon(18, QColor(0x616161)));
    connect(m_limparCliente, &QPushButton::clicked, this, [this] { limparCliente(); });
    clienteRow->addWidget(m_limparCliente);
    m_clienteObrigatorio = new QLabel(QStringLiteral("Obrigatório para um ou mais itens do carrinho"), panel);
    m_clienteObrigatorio->setObjectName(QStringLiteral("recuperadoClienteObrigatorio"));
    m_clienteObrigatorio->setStyleSheet(QStringLiteral("color: #C62828;"));
    clienteRow->addWidget(m_clienteObrigatorio, 1);
    layout->addLayout(clienteRow);

    // Page 0 is the hint for an empty cart and page 1 the table; renderCarrinho switches by these
    // numbers.
    m_linhasStack = new QStackedWidget(panel);
    auto *vazio = new QLabel(
        QStringLiteral("Nenhum item adicionado.\nBusque um produto à esquerda e clique para adicionar."), m_linhasStack);
    vazio->setObjectName(QStringLiteral("recuperadoCarrinhoVazio"));
    vazio->setAlignment(Qt::AlignCenter);
    vazio->setWordWrap(true);
    m_linhasStack->addWidget(vazio);
    // Five columns: product, amount, price, total, and one without a heading that holds the remove
    // button.
    m_linhas = new QTableWidget(0, 5, m_linhasStack);
    m_linhas->setObjectName(QStringLiteral("recuperadoLinhas"));
    m_linhas->setHorizontalHeaderLabels(
        {QStringLiteral("Produto"), QStringLiteral("Qtd/Peso"), QStringLiteral("Preço"), QStringLiteral("Total"), {}});
    m_linhas->verticalHeader()->setVisible(false);
    m_linhas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_linhas->setSelectionMode(QAbstractItemView::NoSelection);
    m_linhas->setWordWrap(true);
    m_linhas->setItemDelegateForColumn(0, new VendaLinhaProdutoDelegate(m_pictures, m_linhas));
    // A row fits the picture or two lines of a wrapped name, whichever is taller, plus 12 pixels.
    // With a text height of 40, two lines need 80, so the row is 92 unless kThumb is above 80.
    m_linhas->verticalHeader()->setDefaultSectionSize(
        std::max(VendaLinhaProdutoDelegate::kThumb, 2 * m_linhas->fontMetrics().height()) + 12);
    // A picture can come in after its row was painted, so each arrival repaints the table. The
    // viewport is the connection's context, so the link ends with it and the lambda does not reach
    // a destroyed table.
    connect(m_pictures, &CatalogoPictureStore::arrived, m_linhas->viewport(), [this] {
        m_linhas->viewport()->update();
    });
    QHeaderView *header = m_linhas->horizontalHeader();
    // The four text columns share the width equally; the last stays as narrow as its remove
    // button.
    for (int column = 0; column < 4; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Stretch);
    }
    header->setSectionResizeMode(4, QHeaderView::ResizeToContents);
    m_linhasStack->addWidget(m_linhas);
    layout->addWidget(m_linhasStack, 1);

    auto *acoes = new QHBoxLayout;
    m_cancelar = new QPushButton(QStringLiteral("Cancelar operação"), panel);
    m_cancelar->setObjectName(QStringLiteral("recuperadoCancelarOperacao"));
    m_cancelar->setMinimumHeight(48);
    m_cancelar->setStyleSheet(QStringLiteral("QPushButton { color: #C62828; border: 1px solid #C62828; }"));
    connect(m_cancelar, &QPushButton::clicked, this, [this] { spawn(confirmarCancelarOperacao()); });
    acoes->addWidget(m_cancelar, 1);
    m_finalizar = new QPushButton(QStringLiteral("FINALIZAR VENDA"), panel);
    m_finalizar->setObjectName(QStringLiteral("recuperadoFinalizarVenda"));
    m_finalizar->setMinimumHeight(48);
    m_finalizar->setIcon(QuarvIcon(QuarvGlyph::pointOfSale).toQIcon(18, Qt::white));
    // The store's teal, darkened in its hue so that the white label reads at 4.5:1.
    const QString teal = readableFillColor(QColor(0x00, 0x89, 0x7B), Qt::white, 5.0).name();
    // A flat fill (with no border the style would draw its own lighter gradient under it).
    m_finalizar->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: 700;"
                                              " border: none; border-radius: 4px; }"
                                              "QPushButton:disabled { background: #B2DFDB; }")
                                   .arg(teal));
    connect(m_finalizar, &QPushButton::clicked, this, [this] { spawn(finalizarVenda()); });
    acoes->addWidget(m_finalizar, 2);
    layout->addLayout(acoes);
    return panel;
}

// Each key press cancels the waiting search and starts the delay again, so a burst of typing gives
// one load. Keys at 0, 200 and 400 ms lead to a single search at 750 ms.
void ProdutosRecuperadosVendaTab::agendarBusca() {
    Clock &clock = Clock::current();
    if (m_searchTimer != 0) {
        clock.cancel(m_searchTimer);
    }
    const QPointer<ProdutosRecuperadosVendaTab> self(this);
    m_searchTimer = clock.schedule(std::chrono::milliseconds(kSearchDelayMs), [self] {
        if (self) {
            // The timer has fired, so its number is forgotten before the load starts; otherwise
            // the next key or the destructor would try to cancel a timer already spent.
            self->m_searchTimer = 0;
            spawn(self->carregarProdutos(true));
        }
    });
}

// One path for the first load, the retry and the search. A full load replaces the view with the
// loading page; a search only shows the small busy bar and leaves the current list in place until
// the answer comes.
QCoro::Task<> ProdutosRecuperadosVendaTab::carregarProdutos(bool busca) {
    if (busca) {
        m_searching = true;
    } else {
        m_loading = true;
        m_loadError.reset();
    }
    renderProdutos();
    // The text is sent on a full load too, so a retry keeps the typed search. Text of blanks only
    // becomes no filter at all and asks for the whole catalogue.
    const QString query = m_search->text().trimmed();
    auto fetching = m_controller->fetchProdutos(true, query.isEmpty() ? std::nullopt : std::optional<QString>(query));
    // The controller answers an empty list for an unreachable service; a
    // failure that still reaches here keeps the list of a search.
    std::optional<QList<ProdutoRecuperado>> produtos;
    // An exception is turned into text inside the catch and dealt with after it, so that all
    // outcomes other than a closed tab go through the same end, where both flags are cleared and
    // the page is drawn.
    std::optional<QString> falha;
    try {
        produtos = co_await guarded(this, std::move(fetching));
        if (!produtos) {
            co_return;  // the tab is gone
        }
    } catch (...) {
        falha = userFacingError(std::current_exception());
    }
    // Three outcomes: an answer replaces the list, even by an empty one; a failed full load stores
    // its error for the page; a failed search leaves m_produtos untouched and only shows a
    // message.
    if (produtos) {
        m_produtos = *produtos;
    } else if (!busca) {
        m_loadError = falha;
    } else {
        mostrarMensagem(QStringLiteral("Não foi possível pesquisar. Tente novamente."));
    }
    m_loading = false;
    m_searching = false;
    renderProdutos();
}

// The order of the tests matters: loading wins over an old error, and an error takes the page only
// when there is no list to show. After a failed reload with 20 products in memory, those 20 stay
// on screen.
void ProdutosRecuperadosVendaTab::renderProdutos() {
    m_searchBusy->setVisible(m_searching);
    if (m_loading) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (m_loadError && m_produtos.isEmpty()) {
        m_erro->setText(*m_loadError);
        m_stack->setCurrentIndex(1);
        return;
    }
    m_stack->setCurrentIndex(2);
    // Row n of the model has to stay m_produtos.at(n), because abrirDialogAdicionar looks up the
    // product by the clicked row.
    m_model->setProdutos(m_produtos);
}

QCoro::Task<> ProdutosRecuperadosVendaTab::abrirDialogAdicionar(int row) {
    // Covers the row -1 of an invalid index and a row beyond a list that has since become shorter.
    if (row < 0 || row >= m_produtos.size()) {
        co_return;
    }
    // A line added while the sale goes out would be emptied with the sold cart.
    if (m_finalizando) {
        mostrarMensagem(QStringLiteral("Aguarde o registro da venda em andamento."));
        co_return;
    }
    // Checked at the click and not only when the tab opens, so a change of session counts. This is
    // the right to build a cart; sending the sale depends on another one, read in renderCarrinho.
    if (!accessControlProvider().canRecuperadosVenda(usuarioDoCarrinho())) {
        mostrarMensagem(QStringLiteral("Sem permissão para montar vendas de recuperados."));
        co_return;
    }
    // The reference points into m_produtos, which a load may replace, so it is not to be read
    // after the wait below.
    const ProdutoRecuperado &produto = m_produtos.at(row);
    auto *thumb = new ProdutoRecuperadoThumb(m_pictures, produto.imagemUrl.value_or(QString()).trimmed(), kDialogThumb);
    auto showing = RecuperadoAdicionarItemDialog::show(this, moedaCarrinho, produto, thumb);
    // The outer optional is empty when the tab has gone, the inner one when the dialog closed
    // without giving a line. Both must hold a value before the cart may change.
    const std::optional<std::optional<RecuperadoVendaLinha>> linha = co_await guarded(this, std::move(showing));
    if (!linha || !*linha) {
        co_return;
    }
    m_carrinho.adicionar(**linha);
    salvarRascunho();
    renderCarrinho();
}

// Goes by the line's id and not its row number, since rows shift when a line above is removed.
void ProdutosRecuperadosVendaTab::removerLinha(const QString &id) {
    m_carrinho.remover(id);
    salvarRascunho();
    renderCarrinho();
}

// Opens a picker over the local client summaries, at most 500 of them, and puts the choice in the
// cart. The data source is copied into reloadItems, so a reload asked for by the dialog uses its
// own copy.
QCoro::Task<> ProdutosRecuperadosVendaTab::selecionarCliente() {
    SalesLocalDataSource fonte;
    SelectionDialogOptions<ContactSummary> options;
    options.itemLabel = [](const ContactSummary &c) { return c.nome; };
    options.reloadItems = [fonte]() mutable {
        return fonte.fetchClientSummaries(SalesLocalDataSource::ClientSummaryQuery{.limit = 500});
    };
    auto choosing = showSelectionDialog<ContactSummary>(
        this, fonte.fetchClientSummaries(SalesLocalDataSource::ClientSummaryQuery{.limit = 500}),
        QStringLiteral("Selecionar cliente"), std::move(options));
    const std::optional<std::optional<ContactSummary>> escolhido = co_await guarded(this, std::move(choosing));
    if (!escolhido || !*escolhido) {
        co_return;
    }
    const ContactSummary &cliente = **escolhido;
    bool ok = false;
    // An id that is absent or not a whole number does not stop the choice: " 42 " is stored as 42,
    // while "A42" leaves the cart with the client's name and no id.
    const qint64 id = cliente.id.value_or(QString()).trimmed().toLongLong(&ok);
    m_carrinho.setCliente(ok ? std::optional<qint64>(id) : std::nullopt, cliente.nome);
    salvarRascunho();
    renderCarrinho();
}

void ProdutosRecuperadosVendaTab::limparCliente() {
    // Both are tested because a client may be held by name alone. With neither there is nothing to
    // clear, and the draft is not written.
    if (!m_carrinho.clienteId() && m_carrinho.clienteNome().isEmpty()) {
        return;
    }
    m_carrinho.limparCliente();
    salvarRascunho();
    renderCarrinho();
}

// Asks before emptying the cart, showing the number of lines and the total so the user sees what
// is lost. Closing the tab or answering no leaves cart and draft as they were.
QCoro::Task<> ProdutosRecuperadosVendaTab::confirmarCancelarOperacao() {
    if (m_carrinho.isEmpty()) {
        co_return;
    }
    QuarvConfirmActionOptions options;
    options.cancelLabel = QStringLiteral("Voltar");
    options.destructive = true;
    auto asking = showConfirmActionDialog(this, QStringLiteral("Cancelar operação"),
                                          QStringLiteral("Deseja cancelar esta venda em andamento?\n\n") +
                                              QString::number(m_carrinho.linhas().size()) +
                                              QStringLiteral(" item(ns) · ") + moedaCarrinho(m_carrinho.total()),
                                          QStringLiteral("Cancelar operação"), options);
    const std::optional<bool> sim = co_await guarded(this, std::move(asking));
    if (!sim || !*sim) {
        co_return;
    }
    m_carrinho.esvaziar();
    // The draft is removed rather than saved again, so the cancelled lines do not come back when
    // the tab next opens.
    RecuperadosCarrinhoPreferences::limpar(m_unidadeRascunho);
    renderCarrinho();
    mostrarMensagem(QStringLiteral("Operação cancelada."), true);
}

// Writes the whole cart each time, not just the change. The line counter and the pending-sale data
// go with the lines because restaurarRascunho hands them back to the cart together.
void ProdutosRecuperadosVendaTab::salvarRascunho() {
    RecuperadosCarrinhoPreferences::salvar(m_unidadeRascunho, m_carrinho.clienteId(),
                                           m_carrinho.clienteNome().trimmed(), m_carrinho.linhas(),
                                           m_carrinho.linhaCounter(), m_carrinho.pendencia());
}

// Replaces the cart's content with the stored draft and tells the user what came back. The flag is
// set only when a draft was found; it keeps a second call from overwriting changes made since.
void ProdutosRecuperadosVendaTab::restaurarRascunho() {
    if (m_rascunhoRestaurado) {
        return;
    }
    const std::optional<RecuperadosCarrinhoRascunho> rascunho =
        RecuperadosCarrinhoPreferences::carregar(m_unidadeRascunho);
    if (!rascunho) {
        return;
    }
    m_rascunhoRestaurado = true;
    m_carrinho.restaurar(rascunho->linhas, rascunho->linhaCounter, rascunho->clienteId,
                         rascunho->clienteNome.value_or(QString()), rascunho->pendencia);
    renderCarrinho();
    QString mensagem =
        QString::number(rascunho->linhas.size()) + QStringLiteral(" item(ns) do carrinho recuperado(s).");
    // A cart that still has its key can be sent again as the same sale. One without a key but with
    // an unconfirmed sale behind it gets the warning to check first, as it would go out as a new
    // sale.
    if (m_carrinho.chaveAtual()) {
        mensagem += QStringLiteral(" A venda deste carrinho ficou sem confirmação: ao finalizar, ela é enviada de "
                                   "novo sem ser registrada duas vezes.");
    } else if (m_carrinho.vendaNaoConfirmada()) {
        mensagem += u' ' + kVendaAnteriorNaoConfirmada;
    }
    mostrarMensagem(mensagem, true);
}

// Redraws summary, client controls, lines and buttons from m_carrinho and m_finalizando. Nothing
// here watches those fields, so code that changes either has to call this afterwards or the screen
// stays behind.
void ProdutosRecuperadosVendaTab::renderCarrinho() {
    const QString nome = m_carrinho.clienteNome();
    m_resumoCliente->setText(nome.isEmpty() ? QStringLiteral("Não selecionado") : nome);
    m_resumoItens->setText(QString::number(m_carrinho.linhas().size()));
    const QuantityTotals quantidades = m_carrinho.quantidades();
    const QString outras = formatRecuperadoOutrasMedidas(quantidades);
    // Kilograms are shown in any case; quantities in other measures are not added to them but put
    // on a second line when there are some.
    m_resumoPeso->setText(outras.isEmpty() ? formatRecuperadoPesoKg(quantidades.kilograms)
                                           : formatRecuperadoPesoKg(quantidades.kilograms) + u'\n' + outras);
    m_resumoTotal->setText(moedaCarrinho(m_carrinho.total()));

    const bool exige = m_carrinho.exigeCliente();
    m_clienteBotao->setText(exige ? QStringLiteral("Cliente *") : QStringLiteral("Cliente"));
    m_clienteBotao->setStyleSheet(exige ? QStringLiteral("QPushButton { background: #00897B; color: white; }")
                                        : QString());
    m_limparCliente->setEnabled(!nome.isEmpty());
    // The warning asks for the name only, so it goes away once a client is chosen, even one held
    // without an id.
    m_clienteObrigatorio->setVisible(exige && nome.isEmpty());

    const QList<RecuperadoVendaLinha> &linhas = m_carrinho.linhas();
    m_linhasStack->setCurrentIndex(linhas.isEmpty() ? 0 : 1);
    // Surplus rows are dropped here, and the loop fills the others anew. The table owns the items
    // and widgets it is given and disposes of those they replace.
    m_linhas->setRowCount(static_cast<int>(linhas.size()));
    for (int row = 0; row < linhas.size(); ++row) {
        const RecuperadoVendaLinha &linha = linhas.at(row);
        auto *produto = new QTableWidgetItem(linha.produto.nome);
        produto->setToolTip(linha.produto.nome);
        // Trimmed in the same way as for the add-item dialog, so both ask the picture store for
        // the same address.
        produto->setData(VendaLinhaProdutoDelegate::imagemRole, linha.produto.imagemUrl.value_or(QString()).trimmed());
        m_linhas->setItem(row, 0, produto);
        m_linhas->setItem(row, 1, new QTableWidgetItem(recuperadoQtdPesoTexto(linha)));
        m_linhas->setItem(row, 2,
                          new QTableWidgetItem(moedaCarrinho(linha.precoUnitario) +
                                               (linha.produto.isPorKg() ? QStringLiteral("/kg") : QString())));
        auto *total = new QTableWidgetItem(moedaCarrinho(linha.total()));
        QFont bold = total->font();
        bold.setBold(true);
        total->setFont(bold);
        m_linhas->setItem(row, 3, total);
        auto *remover = new QToolButton(m_linhas);
        remover->setObjectName(QStringLiteral("recuperadoRemover"));
        remover->setToolTip(QStringLiteral("Remover"));
        remover->setAccessibleName(QStringLiteral("Remover"));
        remover->setIcon(QuarvIcon(QuarvGlyph::deleteOutline).toQIcon(18, QColor(0xC62828)));
        remover->setAutoRaise(true);
        // The id is copied into the lambda, since linha refers to an element of the cart's list,
        // which changes when the line is removed.
        connect(remover, &QToolButton::clicked, this, [this, id = linha.id] { removerLinha(id); });
        m_linhas->setCellWidget(row, 4, remover);
    }

    // The right to register is read on each redraw. It holds back only the finish button: a user
    // without it can still build a cart and cancel it.
    const bool podeRegistrar = accessControlProvider().canRecuperadosVendaRegistrar(usuarioDoCarrinho());
    m_cancelar->setEnabled(!linhas.isEmpty() && !m_finalizando);
    m_finalizar->setEnabled(!m_finalizando && !linhas.isEmpty() && podeRegistrar);
    m_finalizar->setText(m_finalizando ? QStringLiteral("Enviando...") : QStringLiteral("FINALIZAR VENDA"));
}

void ProdutosRecuperadosVendaTab::mostrarMensagem(const QString &text, bool sucesso) {
    if (sucesso) {
        QuarvFeedback::showSuccessSnack(this, text);
    } else {
        // The display time depends on how the text begins: the failed-search message of
        // carregarProdutos stays for 4000 ms, other notices for the default. If that message is
        // reworded, this prefix has to change with it.
        QuarvFeedback::showInfoSnack(this, text, text.startsWith(QStringLiteral("Não foi possível pesquisar"))
                                                     ? std::chrono::milliseconds(4000)
                                                     : QuarvFeedback::kDefaultDuration);
    }
}

}  // namespace qv
