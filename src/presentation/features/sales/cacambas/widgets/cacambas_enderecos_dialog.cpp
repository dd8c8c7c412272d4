/*
 * Shows the delivery addresses as a searchable list of cards, from which the map, edit and delete
 * flows start, inside a dialog that also opens the create form. The list keeps no addresses of its
 * own: a change signal from the controller or an edit of the search text runs render(), which
 * filters the controller's addresses and refills the model with ready-made card texts. The
 * delegate paints from those rows and reports a press as a row and an action, which the list turns
 * back into the address's JSON before it spawns the matching coroutine.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_enderecos_dialog.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

using namespace Qt::StringLiterals;
using TextosListaEnderecosCacambas = cacambas::CacambasEnderecosTexts;

namespace {

constexpr QRgb kEnderecoPrincipalAmbar = 0xFFFFA000;  // amber 700

// The delegate's constructor and the static botaoRect both use these measures, so a button is
// located with the same numbers its card is laid out with. One detail line matches the single
// entry conteudo() supplies.
constexpr MedidasCartaoCacambas kMedidasCartaoEnderecos{
    .icone = CacambaEnderecoCard::kIcone, .alturaBotao = CacambaEnderecoCard::kAlturaBotao, .linhasDetalhe = 1};

// The ids are the enum's values (mapa 0, editar 1, excluir 2), and aoAcionar casts them back. The
// three entries follow the enum's order and match the 3 that botaoRect passes, so a button added,
// removed or moved here needs the enum and that number changed too.
QList<BotaoCartaoCacambas> botoesCartaoEnderecos() {
    return {
        {static_cast<int>(AcaoCartaoEndereco::mapa), QuarvGlyph::layers, TextosListaEnderecosCacambas::mapa, false},
        {static_cast<int>(AcaoCartaoEndereco::editar), QuarvGlyph::edit, TextosListaEnderecosCacambas::editar, false},
        {static_cast<int>(AcaoCartaoEndereco::excluir), QuarvGlyph::deleteOutline,
         TextosListaEnderecosCacambas::excluir, true},
    };
}

// A place marker: a drop with a hole, pointing down.
void pintarMarcadorEndereco(QPainter *painter, const QRectF &box, const QColor &color) {
    // Every measure scales with the box. For a 26 × 26 box at the origin the head is 16.12 wide
    // with its top at y 2.08, and the tip lies at x 13, y 24.44.
    const qreal w = box.width() * 0.62;
    const qreal cx = box.center().x();
    const qreal top = box.top() + box.height() * 0.08;
    const qreal r = w / 2;
    QPainterPath drop;
    drop.moveTo(cx, box.bottom() - box.height() * 0.06);
    drop.cubicTo(cx - r * 0.35, top + r * 2.1, cx - r, top + r * 1.45, cx - r, top + r);
    // Starts at the circle's leftmost point, exactly where the first curve ended, and the negative
    // sweep runs clockwise over the top to the rightmost point, where the next curve begins.
    drop.arcTo(QRectF(cx - r, top, w, w), 180, -180);
    drop.cubicTo(cx + r, top + r * 1.45, cx + r * 0.35, top + r * 2.1, cx, box.bottom() - box.height() * 0.06);
    drop.addEllipse(QPointF(cx, top + r), r * 0.4, r * 0.4);
    // A point in the small circle is enclosed by two outlines, so odd-even filling leaves it open
    // as the hole; a winding fill could paint it over, depending on the outlines' directions.
    drop.setFillRule(Qt::OddEvenFill);
    painter->fillPath(drop, color);
}

}  // namespace

// ---- model -----------------------------------------------------------------------

QString CacambasEnderecosModel::textoDaLinha(int at) const {
    const Linha &linha = m_linhas.at(at);
    return linha.cartao.titulo + u'\n' + linha.cartao.detalhe;
}

// The texts are worked out once per row here, so painting only reads finished strings. The new
// list is built aside and handed over in one call, and the current rows stay intact until then.
void CacambasEnderecosModel::setRows(const QList<QJsonObject> &rows) {
    QList<Linha> linhas;
    linhas.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        linhas.append({row, cacambas::cartaoEndereco(row)});
    }
    trocarLinhas(m_linhas, std::move(linhas), false);
}

// ---- card ------------------------------------------------------------------------

CacambaEnderecoCard::CacambaEnderecoCard(QObject *parent)
    : CartaoCacambasDelegate(kMedidasCartaoEnderecos, botoesCartaoEnderecos(), parent) {}

QRect CacambaEnderecoCard::botaoRect(const QRect &item, AcaoCartaoEndereco acao) {
    return retanguloBotao(item, kMedidasCartaoEnderecos, 3, static_cast<int>(acao));
}

// The cast fails for an index of another model. A proxy placed between the view and this model
// would end here too, since index.model() would then be the proxy, and the cards would get no
// content.
std::optional<ConteudoCartaoCacambas> CacambaEnderecoCard::conteudo(const QModelIndex &index) const {
    const auto *model = qobject_cast<const CacambasEnderecosModel *>(index.model());
    if (!model) {
        return std::nullopt;
    }
    const cacambas::CartaoEnderecoTextos &cartao = model->linha(index.row()).cartao;
    return ConteudoCartaoCacambas{.titulo = cartao.titulo, .detalhes = {cartao.detalhe}, .comAcoes = true};
}

bool CacambaEnderecoCard::temAcoes(const QModelIndex &) const { return true; }

// The theme is read on each paint, so the marker takes a new muted colour at the next repaint; the
// star's amber is the same in every theme.
void CacambaEnderecoCard::pintarIcone(QPainter *painter, const QRect &icone, const QModelIndex &index) const {
    const auto *model = qobject_cast<const CacambasEnderecosModel *>(index.model());
    if (!model) {
        return;
    }
    if (model->linha(index.row()).cartao.principal) {
        QuarvIcon(QuarvGlyph::star).paint(painter, icone, QColor::fromRgba(kEnderecoPrincipalAmbar));
    } else {
        pintarMarcadorEndereco(painter, icone, FinancePalette::fromTheme(AppColors::current()).textMuted);
    }
}

void CacambaEnderecoCard::aoAcionar(int row, int acao) { Q_EMIT acionado(row, static_cast<AcaoCartaoEndereco>(acao)); }

// ---- list ------------------------------------------------------------------------

CacambasEnderecosList::CacambasEnderecosList(CacambasController &controller, CacambasEnderecosDeps deps,
                                             QWidget *parent)
    : QWidget(parent), m_controller(controller), m_deps(std::move(deps)) {
    setObjectName(u"cacambasEnderecosList"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_busca = new QLineEdit(this);
    m_busca->setObjectName(u"cacambasEnderecosBusca"_s);
    m_busca->setPlaceholderText(TextosListaEnderecosCacambas::buscar);
    m_busca->setClearButtonEnabled(true);
    layout->addWidget(m_busca);

    m_model = new CacambasEnderecosModel(this);
    m_delegate = new CacambaEnderecoCard(this);
    const PaginasCartoesCacambas paginas =
        criarPaginasCartoesCacambas(this, m_model, m_delegate,
                                    {.nomeVazio = u"cacambasEnderecosVazio"_s,
                                     .textoVazio = TextosListaEnderecosCacambas::listaVazia,
                                     .nomeView = u"cacambasEnderecosView"_s,
                                     .alturasUniformes = true});
    m_pages = paginas.layout;
    m_vazio = paginas.vazio;
    m_view = paginas.view;
    layout->addWidget(paginas.pages, 1);

    connect(m_delegate, &CacambaEnderecoCard::acionado, this,
            [this](int row, AcaoCartaoEndereco acao) { acionar(row, acao); });
    connect(m_busca, &QLineEdit::textChanged, this, [this] { render(); });
    // The controller is held as a plain reference, which does not notice its destruction, so it
    // must outlive the list.
    connect(&m_controller, &CacambasController::changed, this, [this] { render(); });
    // The connections only react to later changes; this first call shows the addresses already
    // loaded.
    render();
}

// The rows must be set before the page is chosen, because the choice reads the model's row count.
// With 12 addresses and a search that matches none, the count is 0 and the empty page says nothing
// was found; with no addresses at all it says the list is empty.
void CacambasEnderecosList::render() {
    const QList<QJsonObject> &todos = m_controller.state().enderecos;
    m_model->setRows(cacambas::filtrarEnderecos(todos, m_busca->text()));
    m_vazio->setText(todos.isEmpty() ? TextosListaEnderecosCacambas::listaVazia
                                     : TextosListaEnderecosCacambas::nenhumEncontrado);
    // The field hides only when there is neither an address nor a search text. If a reload empties
    // the list during a search, the field stays, so the text can still be cleared.
    m_busca->setVisible(!todos.isEmpty() || !m_busca->text().isEmpty());
    // A label pointer and a list view pointer have no common type in a conditional expression,
    // hence the cast to their base.
    m_pages->setCurrentWidget(m_model->rowCount() == 0 ? static_cast<QWidget *>(m_vazio) : m_view);
}

// The row number is only a position in the current rows, and callers besides the delegate may pass
// one, so a number outside the list is ignored.
void CacambasEnderecosList::acionar(int row, AcaoCartaoEndereco acao) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // Copied, not referenced: the dialogs stay open after this method returns, and a reload may
    // replace the model's rows meanwhile.
    const QJsonObject linha = m_model->linha(row).row;
    switch (acao) {
    case AcaoCartaoEndereco::mapa:
        spawn(abrirEnderecoNoMapa(this, linha, m_deps));
        break;
    case AcaoCartaoEndereco::editar:
        spawn(showEditarEnderecoDialog(this, m_controller, linha, m_deps));
        break;
    case AcaoCartaoEndereco::excluir:
        spawn(excluirEndereco(this, m_controller, linha));
        break;
    }
}

// Scrolls before measuring, because visualRect depends on the scroll position. A row outside the
// model gives an invalid index and therefore no rectangle.
std::optional<QRect> CacambasEnderecosList::botaoNaTela(int row, AcaoCartaoEndereco acao) {
    const QModelIndex index = m_model->index(row);
    if (!index.isValid()) {
        return std::nullopt;
    }
    m_view->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return CacambaEnderecoCard::botaoRect(m_view->visualRect(index), acao);
}

// ---- delete and map --------------------------------------------------------------

QCoro::Task<> excluirEndereco(QWidget *context, CacambasController &controller, QJsonObject row) {
    // Supplies only what is particular to addresses: the id, the texts and the delete call. The
    // shared helper runs the flow around them.
    auto excluindo = excluirLinhaCacambas(
        context, controller,
        {.id = cacambas::endereco::id(row),
         .semId = TextosListaEnderecosCacambas::semId,
         .titulo = TextosListaEnderecosCacambas::tituloExcluir,
         .pergunta = cacambas::mensagemConfirmarExclusaoEndereco(row),
         .excluida = TextosListaEnderecosCacambas::excluido,
         .falha =
             [](const SalesLocalDataSource::ResultadoOperacao &result) {
                 // A missing error and one made of blanks both become empty here and fall back to
                 // the general failure text; any other error is shown trimmed.
                 const QString texto = result.erro.value_or(QString()).trimmed();
                 return texto.isEmpty() ? TextosListaEnderecosCacambas::falhaExclusao : texto;
             },
         .excluir = [](SalesLocalDataSource &source, qint64 id) { return source.deleteEndereco(id); }});
    co_await std::move(excluindo);
}

QCoro::Task<> abrirEnderecoNoMapa(QWidget *context, QJsonObject row, CacambasEnderecosDeps deps) {
    // Kept in the coroutine's frame until the await ends: if the picker is a lambda coroutine, its
    // captures live in this object and must outlast it. The optional point it returns is dropped,
    // as selection is switched off.
    const CacambasPinoPicker picker = deps.pickerOrDefault();
    auto showing = picker(context, cacambas::consultaMapaDoEndereco(row), cacambas::endereco::cep(row),
                          cacambas::pontoDoEndereco(row),
                          cacambas::MapaPinoOpcoes{.allowSelection = false,
                                                   .title = TextosListaEnderecosCacambas::tituloMapaVisualizar});
    co_await std::move(showing);
}

// ---- list dialog -----------------------------------------------------------------

namespace {

// Both pointers are tracked, so a controller already destroyed when this runs ends it before the
// list is built.
QCoro::Task<> mostrarDialogoEnderecosCacambas(QPointer<QWidget> context, QPointer<CacambasController> controller,
                                              CacambasEnderecosDeps deps) {
    if (!controller) {
        co_return;
    }
    auto *list = new CacambasEnderecosList(*controller, deps);
    const QWidget *window = context ? context->window() : nullptr;
    const bool desktop = dialogoCacambasNoDesktop(context);
    // 900 × 580 on the desktop, else 96 % × 82 % of the window; the header,
    // search and actions take about 190 of it.
    const int altura = desktop ? 580 : static_cast<int>(window->height() * 0.82);
    // The desktop gives 580 - 190 = 390. A window 705 high gives 578 - 190 = 388, while one 410
    // high would give only 146 and is raised to 200.
    list->setMinimumHeight(std::max(200, altura - 190));

    auto showing = mostrarDialogoListaCacambas(
        context, controller, list,
        {.prefixo = u"cacambasEnderecos"_s,
         .rotuloFechar = TextosListaEnderecosCacambas::fechar,
         .rotuloCadastrar = TextosListaEnderecosCacambas::cadastrar,
         .iconeCadastrar = QuarvGlyph::add,
         .icone = QuarvGlyph::business,
         .larguraDesktop = 900.0,
         .alturaDesktop = 0.9,
         .titulo =
             [](const CacambasState &state) {
                 // Counts every address in the state, so the title's number does not shrink while
                 // a search narrows the cards.
                 return cacambas::tituloDialogoEnderecos(static_cast<int>(state.enderecos.size()));
             },
         .cadastrar = [deps](QWidget *lista, CacambasController &controle) {
             spawn(showCadastrarEnderecoDialog(lista, controle, deps));
         }});
    co_await std::move(showing);
}

}  // namespace

// Empty deps select the standard map picker and the build's geocoding hosts.
void showEnderecosCadastradosDialog(QWidget *context, CacambasController &controller) {
    showEnderecosCadastradosDialog(context, controller, {});
}

void showEnderecosCadastradosDialog(QWidget *context, CacambasController &controller, CacambasEnderecosDeps deps) {
    // Returns without waiting for the dialog to close. The raw pointers become QPointers as they
    // enter the coroutine.
    spawn(mostrarDialogoEnderecosCacambas(context, &controller, std::move(deps)));
}

}  // namespace qv
