#include "presentation/features/sales/cacambas/widgets/cacambas_enderecos_dialog.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_destructive_confirm_flow.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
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

constexpr MedidasCartaoCacambas kMedidasCartaoEnderecos{
    .icone = CacambaEnderecoCard::kIcone, .alturaBotao = CacambaEnderecoCard::kAlturaBotao, .linhasDetalhe = 1};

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
    const qreal w = box.width() * 0.62;
    const qreal cx = box.center().x();
    const qreal top = box.top() + box.height() * 0.08;
    const qreal r = w / 2;
    QPainterPath drop;
    drop.moveTo(cx, box.bottom() - box.height() * 0.06);
    drop.cubicTo(cx - r * 0.35, top + r * 2.1, cx - r, top + r * 1.45, cx - r, top + r);
    drop.arcTo(QRectF(cx - r, top, w, w), 180, -180);
    drop.cubicTo(cx + r, top + r * 1.45, cx + r * 0.35, top + r * 2.1, cx, box.bottom() - box.height() * 0.06);
    drop.addEllipse(QPointF(cx, top + r), r * 0.4, r * 0.4);
    drop.setFillRule(Qt::OddEvenFill);
    painter->fillPath(drop, color);
}

}  // namespace

// ---- model -----------------------------------------------------------------------

int CacambasEnderecosModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_linhas.size());
}

QVariant CacambasEnderecosModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_linhas.size()) {
        return {};
    }
    const Linha &linha = m_linhas.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return linha.cartao.titulo + u'\n' + linha.cartao.detalhe;
    case Qt::UserRole:
        return linha.row;
    default:
        return {};
    }
}

void CacambasEnderecosModel::setRows(const QList<QJsonObject> &rows) {
    QList<Linha> linhas;
    linhas.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        linhas.append({row, cacambas::cartaoEndereco(row)});
    }
    if (linhas.size() == m_linhas.size()) {
        m_linhas = std::move(linhas);
        if (!m_linhas.isEmpty()) {
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_linhas.size()) - 1));
        }
        return;
    }
    beginResetModel();
    m_linhas = std::move(linhas);
    endResetModel();
}

// ---- card ------------------------------------------------------------------------

CacambaEnderecoCard::CacambaEnderecoCard(QObject *parent)
    : CartaoCacambasDelegate(kMedidasCartaoEnderecos, botoesCartaoEnderecos(), parent) {}

QRect CacambaEnderecoCard::botaoRect(const QRect &item, AcaoCartaoEndereco acao) {
    return retanguloBotao(item, kMedidasCartaoEnderecos, 3, static_cast<int>(acao));
}

std::optional<ConteudoCartaoCacambas> CacambaEnderecoCard::conteudo(const QModelIndex &index) const {
    const auto *model = qobject_cast<const CacambasEnderecosModel *>(index.model());
    if (!model) {
        return std::nullopt;
    }
    const cacambas::CartaoEnderecoTextos &cartao = model->linha(index.row()).cartao;
    return ConteudoCartaoCacambas{.titulo = cartao.titulo, .detalhes = {cartao.detalhe}, .comAcoes = true};
}

bool CacambaEnderecoCard::temAcoes(const QModelIndex &) const { return true; }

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
    connect(&m_controller, &CacambasController::changed, this, [this] { render(); });
    render();
}

void CacambasEnderecosList::render() {
    const QList<QJsonObject> &todos = m_controller.state().enderecos;
    m_model->setRows(cacambas::filtrarEnderecos(todos, m_busca->text()));
    m_vazio->setText(todos.isEmpty() ? TextosListaEnderecosCacambas::listaVazia
                                     : TextosListaEnderecosCacambas::nenhumEncontrado);
    m_busca->setVisible(!todos.isEmpty() || !m_busca->text().isEmpty());
    m_pages->setCurrentWidget(m_model->rowCount() == 0 ? static_cast<QWidget *>(m_vazio) : m_view);
}

void CacambasEnderecosList::acionar(int row, AcaoCartaoEndereco acao) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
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
    const qint64 id = cacambas::endereco::id(row);
    if (id < 1) {
        controller.showMessage(TextosListaEnderecosCacambas::semId);
        co_return;
    }
    const QPointer<CacambasController> alive(&controller);
    auto asking = confirmarAcaoDestrutivaCacambas(context, cacambas::mensagemConfirmarExclusaoEndereco(row),
                                                  TextosListaEnderecosCacambas::tituloExcluir);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !alive) {
        co_return;
    }
    SalesLocalDataSource source = alive->dataSource();
    auto deleting = source.deleteEndereco(id);
    const SalesLocalDataSource::ResultadoOperacao result = co_await std::move(deleting);
    if (!alive) {
        co_return;
    }
    if (!result.ok) {
        const QString texto = result.erro.value_or(QString()).trimmed();
        alive->showMessage(texto.isEmpty() ? TextosListaEnderecosCacambas::falhaExclusao : texto);
        co_return;
    }
    alive->showMessage(TextosListaEnderecosCacambas::excluido);
    auto reloading = alive->reloadAll();
    co_await std::move(reloading);
}

QCoro::Task<> abrirEnderecoNoMapa(QWidget *context, QJsonObject row, CacambasEnderecosDeps deps) {
    const CacambasPinoPicker picker = deps.pickerOrDefault();
    auto showing = picker(context, cacambas::consultaMapaDoEndereco(row), cacambas::endereco::cep(row),
                          cacambas::pontoDoEndereco(row),
                          cacambas::MapaPinoOpcoes{.allowSelection = false,
                                                   .title = TextosListaEnderecosCacambas::tituloMapaVisualizar});
    co_await std::move(showing);
}

// ---- list dialog -----------------------------------------------------------------

namespace {

QCoro::Task<> mostrarDialogoEnderecosCacambas(QPointer<QWidget> context, QPointer<CacambasController> controller,
                                              CacambasEnderecosDeps deps) {
    if (!controller) {
        co_return;
    }
    auto *list = new CacambasEnderecosList(*controller, deps);
    const QWidget *window = context ? context->window() : nullptr;
    const bool desktop = !window || window->width() >= 900;
    // 900 × 580 on the desktop, else 96 % × 82 % of the window; the header,
    // search and actions take about 190 of it.
    const int altura = desktop ? 580 : static_cast<int>(window->height() * 0.82);
    list->setMinimumHeight(std::max(200, altura - 190));

    auto *fechar = new QuarvDialogSecondaryButton({.label = TextosListaEnderecosCacambas::fechar});
    fechar->setObjectName(u"cacambasEnderecosFechar"_s);
    auto *cadastrar = new QuarvDialogPrimaryButton(
        {.label = TextosListaEnderecosCacambas::cadastrar, .icon = QuarvIcon(QuarvGlyph::add)});
    cadastrar->setObjectName(u"cacambasEnderecosCadastrar"_s);
    auto *dialog = new QuarvFormDialog(
        {.type = QuarvDialogType::info,
         .title = cacambas::tituloDialogoEnderecos(static_cast<int>(controller->state().enderecos.size())),
         .content = list,
         .actions = {cadastrar, fechar},
         .icon = QuarvIcon(QuarvGlyph::business),
         .maxWidth = desktop ? 900.0 : window->width() * 0.96,
         .maxHeightFactor = desktop ? 0.9 : 0.82});
    dialog->setObjectName(u"cacambasEnderecosDialog"_s);
    const QPointer<QuarvFormDialog> held(dialog);
    fechar->setConfig({.label = TextosListaEnderecosCacambas::fechar, .onPressed = [held] {
                           if (held) {
                               closeQuarvDialog(held);
                           }
                       }});
    // The title and the create button follow every load.
    auto render = [held, cadastrar, list, controller, deps] {
        if (!held || !controller) {
            return;
        }
        if (auto *title = held->findChild<QLabel *>(u"quarvFormTitle"_s)) {
            title->setText(cacambas::tituloDialogoEnderecos(static_cast<int>(controller->state().enderecos.size())));
        }
        const QPointer<CacambasEnderecosList> lista(list);
        cadastrar->setConfig({.label = TextosListaEnderecosCacambas::cadastrar,
                              .onPressed = controller->state().carregando
                                               ? std::function<void()>()
                                               : std::function<void()>([lista, controller, deps] {
                                                     if (lista && controller) {
                                                         spawn(showCadastrarEnderecoDialog(lista, *controller, deps));
                                                     }
                                                 }),
                              .icon = QuarvIcon(QuarvGlyph::add)});
    };
    QObject::connect(controller.data(), &CacambasController::changed, dialog, render);
    render();

    QuarvRouteOptions route;
    route.barrierDismissible = false;
    auto showing = showQuarvDialogRoute(context, dialog, route);
    co_await std::move(showing);
}

}  // namespace

void showEnderecosCadastradosDialog(QWidget *context, CacambasController &controller) {
    showEnderecosCadastradosDialog(context, controller, {});
}

void showEnderecosCadastradosDialog(QWidget *context, CacambasController &controller, CacambasEnderecosDeps deps) {
    spawn(mostrarDialogoEnderecosCacambas(context, &controller, std::move(deps)));
}

}  // namespace qv
