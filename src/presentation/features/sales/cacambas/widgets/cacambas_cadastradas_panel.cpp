#include "presentation/features/sales/cacambas/widgets/cacambas_cadastradas_panel.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_cadastro_dialog.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_status_dialog.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

using namespace Qt::StringLiterals;
using TextosListaCadastradasCacamba = cacambas::CacambasRegistroTexts;

namespace {

constexpr MedidasCartaoCacambas kMedidasCartaoCadastradas{
    .icone = CacambaCadastradaCard::kIcone, .alturaBotao = CacambaCadastradaCard::kAlturaBotao, .linhasDetalhe = 2};

QList<BotaoCartaoCacambas> botoesCartaoCadastradas() {
    return {
        {static_cast<int>(AcaoCartaoCacamba::editar), QuarvGlyph::edit, TextosListaCadastradasCacamba::editar, false},
        {static_cast<int>(AcaoCartaoCacamba::status), QuarvGlyph::swapHoriz, TextosListaCadastradasCacamba::status,
         false},
        {static_cast<int>(AcaoCartaoCacamba::excluir), QuarvGlyph::deleteOutline,
         TextosListaCadastradasCacamba::excluir, true},
    };
}

}  // namespace

// ---- model -----------------------------------------------------------------------

int CacambasCadastradasModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_linhas.size());
}

QVariant CacambasCadastradasModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_linhas.size()) {
        return {};
    }
    const Linha &linha = m_linhas.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return linha.cartao.titulo + u'\n' + linha.cartao.medidas + u'\n' + linha.cartao.status;
    case Qt::UserRole:
        return linha.row;
    default:
        return {};
    }
}

void CacambasCadastradasModel::setRows(const QList<QJsonObject> &rows, const QHash<qint64, cacambas::CorArgb> &cores) {
    QList<Linha> linhas;
    linhas.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        linhas.append({row, cacambas::cartaoCacamba(row), QColor::fromRgba(cacambas::corMarcadorDaLinha(cores, row))});
    }
    if (linhas.size() == m_linhas.size()) {
        m_linhas = std::move(linhas);
        if (!m_linhas.isEmpty()) {
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_linhas.size()) - 1));
        }
        // A card that gained or lost its buttons changes height.
        Q_EMIT layoutChanged();
        return;
    }
    beginResetModel();
    m_linhas = std::move(linhas);
    endResetModel();
}

// ---- card ------------------------------------------------------------------------

CacambaCadastradaCard::CacambaCadastradaCard(QObject *parent)
    : CartaoCacambasDelegate(kMedidasCartaoCadastradas, botoesCartaoCadastradas(), parent) {}

std::optional<QRect> CacambaCadastradaCard::botaoRect(const QRect &item, bool comAcoes, AcaoCartaoCacamba acao) {
    if (!comAcoes) {
        return std::nullopt;
    }
    return retanguloBotao(item, kMedidasCartaoCadastradas, 3, static_cast<int>(acao));
}

std::optional<ConteudoCartaoCacambas> CacambaCadastradaCard::conteudo(const QModelIndex &index) const {
    const auto *model = qobject_cast<const CacambasCadastradasModel *>(index.model());
    if (!model) {
        return std::nullopt;
    }
    const cacambas::CartaoCacambaTextos &cartao = model->linha(index.row()).cartao;
    return ConteudoCartaoCacambas{
        .titulo = cartao.titulo, .detalhes = {cartao.medidas, cartao.status}, .comAcoes = cartao.comAcoes};
}

bool CacambaCadastradaCard::temAcoes(const QModelIndex &index) const {
    const auto *model = qobject_cast<const CacambasCadastradasModel *>(index.model());
    return model && model->linha(index.row()).cartao.comAcoes;
}

void CacambaCadastradaCard::pintarIcone(QPainter *painter, const QRect &icone, const QModelIndex &index) const {
    const auto *model = qobject_cast<const CacambasCadastradasModel *>(index.model());
    if (!model) {
        return;
    }
    const CacambasCadastradasModel::Linha &linha = model->linha(index.row());
    // The status icon.
    QuarvGlyph glyph = QuarvGlyph::checkCircle;
    QColor corIcone = QColor::fromRgb(0xFF388E3C);
    if (linha.cartao.icone == cacambas::IconeStatusCacamba::alocada) {
        glyph = QuarvGlyph::localShipping;
        corIcone = linha.cor;
    } else if (linha.cartao.icone == cacambas::IconeStatusCacamba::manutencao) {
        glyph = QuarvGlyph::settings;
        corIcone = QColor::fromRgb(0xFFD32F2F);
    }
    QuarvIcon(glyph).paint(painter, icone, corIcone);
}

void CacambaCadastradaCard::aoAcionar(int row, int acao) { Q_EMIT acionado(row, static_cast<AcaoCartaoCacamba>(acao)); }

// ---- list ------------------------------------------------------------------------

CacambasCadastradasList::CacambasCadastradasList(CacambasController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(u"cacambasCadastradasList"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_model = new CacambasCadastradasModel(this);
    m_delegate = new CacambaCadastradaCard(this);
    const PaginasCartoesCacambas paginas =
        criarPaginasCartoesCacambas(this, m_model, m_delegate,
                                    {.nomeVazio = u"cacambasCadastradasVazio"_s,
                                     .textoVazio = TextosListaCadastradasCacamba::listaVazia,
                                     .nomeView = u"cacambasCadastradasView"_s,
                                     .rastrearMouse = true});
    m_pages = paginas.layout;
    m_vazio = paginas.vazio;
    m_view = paginas.view;
    m_view->setSpacing(0);
    m_view->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(paginas.pages, 1);

    m_cadastrar = new QuarvDialogPrimaryButton(
        {.label = TextosListaCadastradasCacamba::cadastrar, .icon = QuarvIcon(QuarvGlyph::addBusiness), .fullWidth = true},
        this);
    m_cadastrar->setObjectName(u"cacambasCadastrar"_s);
    layout->addWidget(m_cadastrar);

    connect(m_delegate, &CacambaCadastradaCard::acionado, this,
            [this](int row, AcaoCartaoCacamba acao) { acionar(row, acao); });
    connect(&m_controller, &CacambasController::changed, this, [this] { render(); });
    render();
}

void CacambasCadastradasList::setCadastrarVisivel(bool visivel) { m_cadastrar->setVisible(visivel); }

void CacambasCadastradasList::render() {
    const CacambasState &state = m_controller.state();
    m_model->setRows(state.cacambas, state.coresMarcadores);
    m_pages->setCurrentWidget(state.cacambas.isEmpty() ? static_cast<QWidget *>(m_vazio) : m_view);
    const QPointer<CacambasCadastradasList> self(this);
    m_cadastrar->setConfig({.label = TextosListaCadastradasCacamba::cadastrar,
                            .onPressed = state.carregando ? std::function<void()>() : std::function<void()>([self] {
                                if (self) {
                                    spawn(showCadastrarCacambaDialog(self, self->m_controller));
                                }
                            }),
                            .icon = QuarvIcon(QuarvGlyph::addBusiness),
                            .fullWidth = true});
}

void CacambasCadastradasList::acionar(int row, AcaoCartaoCacamba acao) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    const QJsonObject linha = m_model->linha(row).row;
    switch (acao) {
    case AcaoCartaoCacamba::editar:
        spawn(showEditarCacambaDialog(this, m_controller, linha));
        break;
    case AcaoCartaoCacamba::status:
        spawn(showAlterarStatusCacambaDialog(this, m_controller, linha));
        break;
    case AcaoCartaoCacamba::excluir:
        spawn(excluirCacamba(this, m_controller, linha));
        break;
    }
}

std::optional<QRect> CacambasCadastradasList::botaoNaTela(int row, AcaoCartaoCacamba acao) {
    const QModelIndex index = m_model->index(row);
    if (!index.isValid()) {
        return std::nullopt;
    }
    m_view->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return CacambaCadastradaCard::botaoRect(m_view->visualRect(index), m_model->linha(row).cartao.comAcoes, acao);
}

// ---- delete ----------------------------------------------------------------------

QCoro::Task<> excluirCacamba(QWidget *context, CacambasController &controller, QJsonObject row) {
    const qint64 id = cacambas::cacamba::id(row);
    if (id < 1) {
        controller.showMessage(TextosListaCadastradasCacamba::semId);
        co_return;
    }
    const QPointer<CacambasController> alive(&controller);
    QuarvConfirmActionOptions options;
    options.destructive = true;
    auto asking = showConfirmActionDialog(context, TextosListaCadastradasCacamba::tituloExcluir,
                                          cacambas::mensagemConfirmarExclusao(row),
                                          TextosListaCadastradasCacamba::excluir, options);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !alive) {
        co_return;
    }
    SalesLocalDataSource source = alive->dataSource();
    auto deleting = source.deleteCacamba(id);
    const SalesLocalDataSource::ResultadoOperacao result = co_await std::move(deleting);
    if (!alive) {
        co_return;
    }
    if (!result.ok) {
        alive->showMessage(cacambas::mensagemDeFalha(result, TextosListaCadastradasCacamba::falhaExclusao));
        co_return;
    }
    alive->showMessage(TextosListaCadastradasCacamba::excluida);
    auto reloading = alive->reloadAll();
    co_await std::move(reloading);
}

// ---- registry dialog -------------------------------------------------------------

namespace {

QCoro::Task<> mostrarDialogoCadastradasCacambas(QPointer<QWidget> context, QPointer<CacambasController> controller) {
    if (!controller) {
        co_return;
    }
    auto *list = new CacambasCadastradasList(*controller);
    list->setCadastrarVisivel(false);
    const QWidget *window = context ? context->window() : nullptr;
    const bool desktop = !window || window->width() >= 900;
    list->setMinimumHeight(desktop ? 400 : std::max(240, static_cast<int>(window->height() * 0.82) - 200));

    auto *fechar = new QuarvDialogSecondaryButton({.label = TextosListaCadastradasCacamba::fechar});
    fechar->setObjectName(u"cacambasCadastradasFechar"_s);
    auto *cadastrar = new QuarvDialogPrimaryButton(
        {.label = TextosListaCadastradasCacamba::cadastrar, .icon = QuarvIcon(QuarvGlyph::addBusiness)});
    cadastrar->setObjectName(u"cacambasCadastradasCadastrar"_s);
    auto *dialog = new QuarvFormDialog({.type = QuarvDialogType::info,
                                        .title = cacambas::tituloDialogoCadastradas(
                                            static_cast<int>(controller->state().cacambas.size())),
                                        .content = list,
                                        .actions = {cadastrar, fechar},
                                        .icon = QuarvIcon(QuarvGlyph::localShipping),
                                        .maxWidth = desktop ? 860.0 : window->width() * 0.96,
                                        .maxHeightFactor = desktop ? 0.88 : 0.82});
    dialog->setObjectName(u"cacambasCadastradasDialog"_s);
    const QPointer<QuarvFormDialog> held(dialog);
    fechar->setConfig({.label = TextosListaCadastradasCacamba::fechar, .onPressed = [held] {
                           if (held) {
                               closeQuarvDialog(held);
                           }
                       }});
    // The title and the create button follow every load.
    auto render = [held, cadastrar, list, controller] {
        if (!held || !controller) {
            return;
        }
        if (auto *title = held->findChild<QLabel *>(u"quarvFormTitle"_s)) {
            title->setText(cacambas::tituloDialogoCadastradas(static_cast<int>(controller->state().cacambas.size())));
        }
        const QPointer<CacambasCadastradasList> lista(list);
        cadastrar->setConfig({.label = TextosListaCadastradasCacamba::cadastrar,
                              .onPressed = controller->state().carregando
                                               ? std::function<void()>()
                                               : std::function<void()>([lista, controller] {
                                                     if (lista && controller) {
                                                         spawn(showCadastrarCacambaDialog(lista, *controller));
                                                     }
                                                 }),
                              .icon = QuarvIcon(QuarvGlyph::addBusiness)});
    };
    QObject::connect(controller.data(), &CacambasController::changed, dialog, render);
    render();

    QuarvRouteOptions route;
    route.barrierDismissible = false;
    auto showing = showQuarvDialogRoute(context, dialog, route);
    co_await std::move(showing);
}

}  // namespace

void showCacambasCadastradasDialog(QWidget *context, CacambasController &controller) {
    spawn(mostrarDialogoCadastradasCacambas(context, &controller));
}

}  // namespace qv
