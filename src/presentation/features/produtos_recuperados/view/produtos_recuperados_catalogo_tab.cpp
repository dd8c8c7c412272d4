/*
 * Reads the products, shows them as cards and runs the product form. reload replaces m_produtos
 * and the model's cards together, because a clicked row is used as an index into m_produtos.
 * abrirFormulario waits for the dialog, reloads when something changed and only then tells the
 * listeners. Both are coroutines on a widget that may be destroyed while they wait, so they hold a
 * QPointer to the tab and check it after each wait before touching a member.
 */
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_catalogo_tab.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/state/produtos_recuperados_providers.h"
#include "presentation/features/produtos_recuperados/state/recuperados_catalogo_rules.h"
#include "presentation/features/produtos_recuperados/widgets/recuperados_catalogo_grid.h"
#include "presentation/shell/recuperados_beta_selo.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/access/access_control.h"
#include "utils/images/decoded_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr std::chrono::seconds kCatalogoMessage{4};
// The side a card's picture is decoded for (the grid's usual card width).
constexpr double kCatalogoThumbSide = 120;

}  // namespace

// The texts are formatted here, once per card built, so a change to a product shows only after its
// card is built again. Absent optional fields become empty texts, and porKg is shared so that the
// price suffix and the pill agree.
CatalogoCard catalogoCardRecuperado(const ProdutoRecuperado &produto) {
    const bool porKg = produto.isPorKg();
    return CatalogoCard{
        .id = produto.id,
        .nome = produto.nome,
        .descricao = produto.descricao.value_or(QString()).trimmed(),
        .preco = formatPrecoCatalogoRecuperado(produto.precoSugerido, porKg),
        .precoDefinido = precoCatalogoRecuperadoDefinido(produto.precoSugerido),
        .pill = pillCatalogoRecuperado(porKg),
        .status = statusCatalogoRecuperado({.revenda = produto.isRevenda(),
                                            .materialOrigemNome = produto.materialOrigemNome.value_or(QString()),
                                            .ativo = produto.ativo,
                                            .estoqueProprio = produto.estoqueProprio}),
        .ativo = produto.ativo,
        .imagemUrl = produto.imagemUrl.value_or(QString()).trimmed(),
    };
}

CatalogoPictureStore *recuperadosPictureStore(ProdutosRecuperadosController *controller, double lado,
                                              QWidget *owner) {
    // The store can ask for a picture after the controller is gone. The lambda captures this
    // guarded pointer, not the raw one, and then answers with no bytes.
    const QPointer<ProdutosRecuperadosController> alive(controller);
    // The pixel ratio is read once, so the store keeps this decode size even if the owner later
    // moves to a screen with another ratio.
    const int decodePx = thumbDecodePxRecuperado(lado, owner->devicePixelRatioF());
    return new CatalogoPictureStore(
        [alive](QString url) -> QCoro::Task<std::optional<QByteArray>> {
            if (!alive) {
                co_return std::nullopt;
            }
            co_return co_await alive->client().fetchAuthenticatedImageBytes(std::move(url));
        },
        [](QString url, int px) -> QCoro::Task<QImage> {
            const DecodedImage image = co_await decodedNetworkImage(QUrl(url), ImageDecodeContext{}, px);
            co_return image.image;
        },
        decodePx, owner);
}

QList<CatalogoCard> catalogoCardsRecuperados(const QList<ProdutoRecuperado> &produtos) {
    QList<CatalogoCard> cards;
    cards.reserve(produtos.size());
    for (const ProdutoRecuperado &produto : produtos) {
        cards.append(catalogoCardRecuperado(produto));
    }
    return cards;
}

// Without an authenticated user the Config keeps its defaults, where every right is false. The
// rights are read once, at the call, and the tab works from that copy.
ProdutosRecuperadosCatalogoTab::Config ProdutosRecuperadosCatalogoTab::sessionConfig() {
    const AuthState &auth = AppScope::root().get<AuthController>().state();
    const std::optional<UserAccount> user = auth.isAuthenticated() ? auth.user : std::nullopt;
    const AccessControl &access = accessControlProvider();
    Config config;
    if (user) {
        config.canCadastrar = access.canRecuperadosCatalogoCadastrar(user);
        config.canEditar = access.canRecuperadosCatalogoEditar(user);
        config.canEntradaEstoque = access.canRecuperadosCatalogoEstoque(user);
        config.canImagem = access.canRecuperadosCatalogoImagem(user);
    }
    return config;
}

ProdutosRecuperadosCatalogoTab::ProdutosRecuperadosCatalogoTab(QWidget *parent)
    : ProdutosRecuperadosCatalogoTab(sessionConfig(), parent) {}

ProdutosRecuperadosCatalogoTab::ProdutosRecuperadosCatalogoTab(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)),
      m_controller(&produtosRecuperadosControllerProvider(AppScope::root())) {
    // Made before the grid model, which is given this pointer below.
    m_pictures = recuperadosPictureStore(m_controller, kCatalogoThumbSide, this);

    m_stack = new QStackedLayout(this);
    m_progress = new QWidget(this);
    auto *progressLayout = new QVBoxLayout(m_progress);
    auto *bar = new QProgressBar(m_progress);
    // An empty range turns the bar into a busy indicator, as the read reports no progress.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(160);
    progressLayout->addWidget(bar, 0, Qt::AlignCenter);
    m_stack->addWidget(m_progress);

    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    auto *top = new QHBoxLayout;
    // Without the register right the button is not created and m_novo stays null, so a caller of
    // novoButton() has to check for that.
    if (m_config.canCadastrar) {
        const AppColors &colors = AppColors::current();
        m_novo = new QPushButton(QuarvIcon(QuarvGlyph::add).toQIcon(18, colors.onPrimary),
                                 QStringLiteral("Novo Produto Recuperado"), m_content);
        m_novo->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; padding: 8px 14px; "
                                             "border-radius: 18px; } QPushButton:disabled { opacity: 0.6; }")
                                  .arg(colors.primary.name(), colors.onPrimary.name()));
        connect(m_novo, &QPushButton::clicked, this, [this] { spawn(abrirFormulario()); });
        top->addWidget(m_novo);
        top->addSpacing(10);
    }
    top->addWidget(new RecuperadosBetaSelo(m_content));
    top->addStretch(1);
    column->addLayout(top);
    m_empty = new QLabel(QStringLiteral("Nenhum produto cadastrado."), m_content);
    m_empty->setAlignment(Qt::AlignCenter);
    column->addWidget(m_empty, 1);
    m_model = new CatalogoGridModel(m_pictures, this);
    m_grid = new CatalogoGridView(m_content);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new CatalogoCardDelegate(m_grid));
    column->addWidget(m_grid, 1);
    if (m_config.canEditar) {
        // The row is checked against m_produtos before it is used. The product is copied into the
        // coroutine's parameter, so a later reload that replaces the list does not affect the open
        // form.
        connect(m_grid, &QListView::clicked, this, [this](const QModelIndex &index) {
            if (index.isValid() && index.row() < m_produtos.size()) {
                spawn(abrirFormulario(m_produtos.at(index.row())));
            }
        });
    }
    m_stack->addWidget(m_content);
    showState();
    // The constructor does not wait for the read: produtos() may still be empty when it returns,
    // and loaded() marks the end.
    spawn(reload());
}

void ProdutosRecuperadosCatalogoTab::showState() {
    // The stack picks the page, while the next two lines choose between the empty label and the
    // grid inside the content page. Call this after any change to m_loading or m_produtos, since
    // nothing else updates the visibility.
    m_stack->setCurrentWidget(m_loading ? m_progress : m_content);
    m_empty->setVisible(m_produtos.isEmpty());
    m_grid->setVisible(!m_produtos.isEmpty());
}

// Works from the products of the last completed reload, so the number is only a preview: a product
// registered elsewhere since then is not counted. A missing code becomes an empty text, which the
// rule skips.
QString ProdutosRecuperadosCatalogoTab::previewProximoCodigo() const {
    QStringList codigos;
    for (const ProdutoRecuperado &produto : m_produtos) {
        codigos.append(produto.codigo.value_or(QString()));
    }
    return previewProximoCodigoRecuperado(codigos);
}

QCoro::Task<> ProdutosRecuperadosCatalogoTab::reload() {
    // Taken before the first wait, while the tab surely exists.
    const QPointer<ProdutosRecuperadosCatalogoTab> alive(this);
    m_loading = true;
    showState();
    auto reading = m_controller->fetchProdutos(false);
    QList<ProdutoRecuperado> produtos = co_await std::move(reading);
    if (!alive) {
        co_return;
    }
    // No wait comes between replacing the products and the cards, so a click cannot find rows of
    // one list and products of the other.
    m_produtos = std::move(produtos);
    m_model->setCards(catalogoCardsRecuperados(m_produtos));
    m_loading = false;
    showState();
    // Emitted last: a slot may start another reload or destroy the tab, and no member is touched
    // afterwards.
    emit loaded();
}

QCoro::Task<> ProdutosRecuperadosCatalogoTab::abrirFormulario(std::optional<ProdutoRecuperado> edit) {
    // Both conditions must hold to stop here: a hidden tab that has a parent still goes on.
    if (!isVisible() && !parentWidget()) {
        co_return;
    }
    // Checked here as well as when the button and the click are wired, because this method is
    // public and can be called without either.
    if (edit && !m_config.canEditar) {
        QuarvFeedback::showErrorSnack(this, RecuperadoProdutoFormTexts::semPermissaoEditar, kCatalogoMessage);
        co_return;
    }
    if (!edit && !m_config.canCadastrar) {
        QuarvFeedback::showErrorSnack(this, RecuperadoProdutoFormTexts::semPermissaoCadastrar, kCatalogoMessage);
        co_return;
    }
    if (m_saving) {
        co_return;  // a form is already open
    }
    // Set before the dialog is awaited, so a second click meanwhile returns above. It is cleared
    // as soon as the dialog ends, also when the form was dismissed, or no form could be opened
    // again.
    m_saving = true;
    const QPointer<ProdutosRecuperadosCatalogoTab> alive(this);
    // edit is moved into the form, so it must not be read below this point.
    RecuperadoProdutoForm::Config form{.edit = std::move(edit),
                                       .codigoPreview = previewProximoCodigo(),
                                       .canImagem = m_config.canImagem,
                                       .canEntradaEstoque = m_config.canEntradaEstoque,
                                       .controller = m_controller,
                                       .picker = m_config.picker};
    auto showing = showRecuperadoProdutoFormDialog(this, std::move(form));
    const RecuperadoProdutoFormResult result = co_await std::move(showing);
    if (!alive) {
        co_return;
    }
    m_saving = false;
    // A stock entry counts on its own: the form can end with nothing saved but stock added, and
    // the cards then still need a new read.
    if (!result.salvo && !result.entrada) {
        co_return;
    }
    if (result.entrada) {
        QuarvFeedback::showSuccessSnack(this, *result.entrada);
    }
    auto reloading = reload();
    co_await std::move(reloading);
    if (!alive) {
        co_return;
    }
    emit produtosAlterados();
    // A slot connected to the signal may have destroyed the tab, and m_config with it.
    if (!alive) {
        co_return;
    }
    // The callback is optional, and calling an empty std::function throws.
    if (m_config.onProdutosAlterados) {
        m_config.onProdutosAlterados();
    }
    if (result.salvo) {
        QuarvFeedback::showSuccessSnack(this, RecuperadoProdutoFormTexts::salvo, kCatalogoMessage);
    }
}

}  // namespace qv
