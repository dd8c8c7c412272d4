#include "presentation/features/sales/cacambas/widgets/cacambas_cadastradas_panel.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_cadastro_dialog.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_status_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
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

QString CacambasCadastradasModel::textoDaLinha(int at) const {
    const Linha &linha = m_linhas.at(at);
    return linha.cartao.titulo + u'\n' + linha.cartao.medidas + u'\n' + linha.cartao.status;
}

void CacambasCadastradasModel::setRows(const QList<QJsonObject> &rows, const QHash<qint64, cacambas::CorArgb> &cores) {
    QList<Linha> linhas;
    linhas.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        linhas.append({row, cacambas::cartaoCacamba(row), QColor::fromRgba(cacambas::corMarcadorDaLinha(cores, row))});
    }
    // A card that gained or lost its buttons changes height.
    trocarLinhas(m_linhas, std::move(linhas), true);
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
    auto excluindo = excluirLinhaCacambas(
        context, controller,
        {.id = cacambas::cacamba::id(row),
         .semId = TextosListaCadastradasCacamba::semId,
         .titulo = TextosListaCadastradasCacamba::tituloExcluir,
         .pergunta = cacambas::mensagemConfirmarExclusao(row),
         .excluida = TextosListaCadastradasCacamba::excluida,
         .falha =
             [](const SalesLocalDataSource::ResultadoOperacao &result) {
                 return cacambas::mensagemDeFalha(result, TextosListaCadastradasCacamba::falhaExclusao);
             },
         .excluir = [](SalesLocalDataSource &source, qint64 id) { return source.deleteCacamba(id); }});
    co_await std::move(excluindo);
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
    const bool desktop = dialogoCacambasNoDesktop(context);
    list->setMinimumHeight(desktop ? 400 : std::max(240, static_cast<int>(window->height() * 0.82) - 200));

    auto showing = mostrarDialogoListaCacambas(
        context, controller, list,
        {.prefixo = u"cacambasCadastradas"_s,
         .rotuloFechar = TextosListaCadastradasCacamba::fechar,
         .rotuloCadastrar = TextosListaCadastradasCacamba::cadastrar,
         .iconeCadastrar = QuarvGlyph::addBusiness,
         .icone = QuarvGlyph::localShipping,
         .larguraDesktop = 860.0,
         .alturaDesktop = 0.88,
         .titulo =
             [](const CacambasState &state) {
                 return cacambas::tituloDialogoCadastradas(static_cast<int>(state.cacambas.size()));
             },
         .cadastrar = [](QWidget *lista, CacambasController &controle) {
             spawn(showCadastrarCacambaDialog(lista, controle));
         }});
    co_await std::move(showing);
}

}  // namespace

void showCacambasCadastradasDialog(QWidget *context, CacambasController &controller) {
    spawn(mostrarDialogoCadastradasCacambas(context, &controller));
}

}  // namespace qv
