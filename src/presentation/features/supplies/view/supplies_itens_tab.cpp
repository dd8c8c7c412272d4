/*
 * Turns three supply reads into a list of stock cards and runs the path from a card to its
 * withdrawal. The load coroutine stores raw rows and per-item balances in the tab, and mostrar()
 * derives the visible cards from that state and picks the busy, empty or list page. The list model
 * holds only those derived rows, so a row number means something only until the next render.
 * Choosing a card opens its details, which can lead to the withdrawal dialog, and an accepted
 * withdrawal runs the whole load again so the balances are counted afresh.
 */
#include "presentation/features/supplies/view/supplies_itens_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "infrastructure/sales/sales_local_data_source_employees.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/state/supplies_format.h"
#include "presentation/features/supplies/state/supplies_providers.h"
#include "presentation/features/supplies/widgets/supplies_compact_card.h"
#include "presentation/features/supplies/widgets/supplies_retirada_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/quarv_status_page.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
using Textos = SuppliesItensTexts;

namespace {

QuarvGlyph glyphCategoria(const QString &nome) {
    // A category whose icon name maps to no glyph falls back to the generic category glyph, so a
    // card never lacks one.
    return quarvGlyphForIconName(iconeCategoriaSuprimento(nome)).value_or(QuarvGlyph::category);
}

}  // namespace

// One card per listed item, its texts made once per answer.
struct SuppliesItemLinha {
    // The row as it was read, kept whole because itemAt() and the withdrawal dialog need more than
    // the card's texts.
    QJsonObject item;
    ItemStockResumo resumo;
    QString titulo;
    // Balance and unit already joined, shared by the card and the details.
    QString valor;
    // Stays empty when the item's category is missing or unknown; the details then show a text
    // saying so.
    QString categoria;
    QString unidade;
    QuarvGlyph glyph = QuarvGlyph::category;
};

// Flat, read-only model over the prepared rows; its only change is a full replacement.
class SuppliesItensModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The reset invalidates every index, so a row number kept from before may now name another
    // item or none.
    void setLinhas(QList<SuppliesItemLinha> linhas) {
        beginResetModel();
        m_linhas = std::move(linhas);
        endResetModel();
    }
    const QList<SuppliesItemLinha> &linhas() const { return m_linhas; }

    int rowCount(const QModelIndex &parent = {}) const override {
        // Rows have no children, so a valid parent answers zero, as list models must.
        return parent.isValid() ? 0 : int(m_linhas.size());
    }

    QVariant data(const QModelIndex &index, int role) const override {
        // Guards against an index kept from a longer list; a valid index never has a negative row.
        if (!index.isValid() || index.row() >= m_linhas.size()) {
            return {};
        }
        const SuppliesItemLinha &linha = m_linhas.at(index.row());
        switch (role) {
            case Qt::DisplayRole:
                return linha.titulo;
            case SuppliesCardSubtitleRole:
                return linha.categoria;
            case SuppliesCardValueRole:
                return linha.valor;
            case SuppliesCardGlyphRole:
                // The enum travels as a plain int inside the QVariant.
                return int(linha.glyph);
            default:
                return {};
        }
    }

private:
    QList<SuppliesItemLinha> m_linhas;
};

SuppliesItensTab::SuppliesItensTab(QWidget *parent)
    : QWidget(parent), m_controller(&suppliesControllerProvider(AppScope::root())) {
    setObjectName(u"suppliesItensTab"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 0);
    layout->setSpacing(8);

    auto *falha = new QuarvStatusPage(QuarvStatusPage::State::error,
                                      {.objectName = u"suppliesItensFalha"_s,
                                       .retryObjectName = u"suppliesItensTentarNovamente"_s,
                                       .message = Textos::falhaLeitura,
                                       .retryLabel = Textos::tentarNovamente,
                                       .arrangement = QuarvStatusArrangement::row},
                                      this);
    m_falha = falha;
    m_retry = falha->retryButton();
    m_falha->setVisible(false);
    layout->addWidget(m_falha);

    m_pages = new QStackedWidget(this);
    m_busy = centredBusyPage(m_pages);
    m_empty = plainTextLabel(Textos::nenhumItem, m_pages);
    m_empty->setObjectName(u"suppliesItensVazio"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_list = new SuppliesCompactCardList(m_pages);
    m_list->setObjectName(u"suppliesItensLista"_s);
    m_model = new SuppliesItensModel(m_list);
    m_list->setModel(m_model);
    m_pages->addWidget(m_busy);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_list);
    layout->addWidget(m_pages, 1);

    // Connected through the local pointer because m_falha is held as a plain QWidget, which has no
    // retry signal.
    connect(falha, &QuarvStatusPage::retryRequested, this, [this] { spawn(load()); });
    connect(m_list, &SuppliesCompactCardList::detailsRequested, this, [this](int row) {
        spawn(mostrarDetalhes(row));
    });
    // m_loading starts true, so this first render shows the busy page.
    mostrar();
    spawn(load());
}

SuppliesItensTab::~SuppliesItensTab() = default;

QAbstractItemModel *SuppliesItensTab::model() const { return m_model; }

// value() answers a default row when the number is out of range, so the caller gets an empty
// object.
QJsonObject SuppliesItensTab::itemAt(int row) const { return m_model->linhas().value(row).item; }

QCoro::Task<> SuppliesItensTab::load() {
    if (!m_controller) {
        co_return;
    }
    // Each load takes the next number. If load 1 is still waiting when load 2 starts, the counter
    // holds 2, and load 1 stops at its next check without touching the state.
    const quint64 geracao = ++m_geracao;
    m_loading = true;
    mostrar();
    const QPointer<SuppliesItensTab> self(this);
    const QPointer<SuppliesController> controller = m_controller;
    // The order matters: self is tested first because m_geracao is read through this tab, which
    // may have been destroyed during a wait. Run it after every co_await before using a member.
    const auto atual = [&] { return self && controller && geracao == m_geracao; };

    auto lendoCategorias = controller->fetchCategoriesRead();
    const std::optional<SuppliesListRead> categorias = co_await guarded(this, std::move(lendoCategorias));
    if (!categorias || !atual()) {
        co_return;
    }
    std::optional<SuppliesListRead> itens;
    std::optional<SuppliesListRead> movimentos;
    // The reads run one after another, and the first unanswered one skips those that follow,
    // leaving their optionals empty.
    if (categorias->answered) {
        auto lendoItens = controller->fetchItemsRead();
        itens = co_await guarded(this, std::move(lendoItens));
        if (!itens || !atual()) {
            co_return;
        }
        if (itens->answered) {
            auto lendoMovimentos = controller->fetchStockMovementsRead();
            movimentos = co_await guarded(this, std::move(lendoMovimentos));
            if (!movimentos || !atual()) {
                co_return;
            }
        }
    }
    const bool respondidas = categorias->answered && itens && itens->answered && movimentos && movimentos->answered;
    // Categories, items and balances are replaced together or not at all, so the cards never mix
    // two loads.
    if (respondidas) {
        m_categorias = categorias->rows;
        m_itens.clear();
        for (const QJsonObject &item : itens->rows) {
            if (itemControlaEstoque(item)) {
                m_itens.append(item);
            }
        }
        m_resumo = resumoEstoquePorItem(movimentos->rows);
        m_respondida = true;
    }
    // The employees only serve the protective-equipment delivery: a failed
    // read keeps the ones read before.
    auto lendoFuncionarios = suppliesDataSourceProvider(AppScope::root()).fetchEmployeesPage(200, {});
    // Two layers: the outer optional comes from guarded(), the inner one is empty when the read
    // gave no list.
    const std::optional<std::optional<QList<QJsonObject>>> funcionarios =
        co_await guarded(this, std::move(lendoFuncionarios));
    if (!funcionarios || !atual()) {
        co_return;
    }
    if (*funcionarios) {
        m_funcionarios = **funcionarios;
    }
    // Only the three stock reads count as a failure; missing employees raise no banner.
    m_falhou = !respondidas;
    // Must be cleared before mostrar(), which otherwise stops at the busy page.
    m_loading = false;
    mostrar();
    // A superseded load has returned by now, so it emits nothing.
    Q_EMIT loaded();
}

void SuppliesItensTab::mostrar() {
    // A retry hides the old failure while it runs, although m_falhou still holds the previous
    // result.
    m_falha->setVisible(m_falhou && !m_loading);
    if (m_loading) {
        m_pages->setCurrentWidget(m_busy);
        // The model is left untouched here, so the earlier rows remain behind the busy page.
        return;
    }
    // Category names and icons once per answer.
    QHash<qint64, std::pair<QString, QuarvGlyph>> categorias;
    for (const QJsonObject &categoria : m_categorias) {
        const std::optional<qint64> id = idInteiroSuprimentos(categoria.value("id"_L1));
        // The first category wins when an id repeats, and one without a usable id is skipped.
        if (id && !categorias.contains(*id)) {
            const QString nome = jsonTextForm(categoria.value("nome"_L1));
            categorias.insert(*id, {nome, glyphCategoria(nome)});
        }
    }
    QList<SuppliesItemLinha> linhas;
    for (const QJsonObject &item : m_itens) {
        const std::optional<qint64> id = idInteiroSuprimentos(item.value("id"_L1));
        const ItemStockResumo resumo = id ? m_resumo.value(*id) : ItemStockResumo{};
        // Items with a zero or negative balance get no card, so rows do not line up with m_itens.
        if (!(resumo.saldo() > 0)) {
            continue;
        }
        SuppliesItemLinha linha;
        linha.item = item;
        linha.resumo = resumo;
        linha.titulo = jsonTextForm(item.value("nome"_L1));
        linha.unidade = rotuloUnidadeSuprimentos(jsonTextForm(item.value("unidade"_L1)));
        linha.valor = formatSuppliesQuantidade(resumo.saldo()) + u' ' + linha.unidade;
        const std::optional<qint64> categoriaId = idInteiroSuprimentos(item.value("categoria_id"_L1));
        // A missing category id and an unknown one both end at cend(), so one test below covers
        // both.
        const auto categoria = categoriaId ? categorias.constFind(*categoriaId) : categorias.cend();
        if (categoria != categorias.cend()) {
            linha.categoria = categoria->first;
            linha.glyph = categoria->second;
        } else {
            linha.glyph = glyphCategoria(QString());
        }
        linhas.append(std::move(linha));
    }
    // "Nenhum item com estoque" only for an answer: a first load that failed
    // shows the failure over a blank list.
    const bool vazio = linhas.isEmpty() && m_respondida;
    // The rows are moved away here, so emptiness had to be tested beforehand.
    m_model->setLinhas(std::move(linhas));
    m_pages->setCurrentWidget(vazio ? static_cast<QWidget *>(m_empty) : static_cast<QWidget *>(m_list));
}

QCoro::Task<> SuppliesItensTab::mostrarDetalhes(int row) {
    if (row < 0 || row >= m_model->linhas().size()) {
        co_return;
    }
    // A copy, not a reference: a load finishing while a dialog is open replaces the model's rows.
    const SuppliesItemLinha linha = m_model->linhas().at(row);
    const QPointer<SuppliesItensTab> self(this);

    auto *detalhes = new QWidget;
    detalhes->setObjectName(u"suppliesItemDetalhes"_s);
    auto *layout = new QVBoxLayout(detalhes);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(plainTextLabel(
        linha.categoria.isEmpty() ? Textos::categoriaNaoInformada : Textos::categoria + linha.categoria, detalhes));
    QLabel *saldo = plainTextLabel(Textos::saldoDisponivel + linha.valor, detalhes);
    QFont semiBold = saldo->font();
    semiBold.setWeight(QFont::DemiBold);
    saldo->setFont(semiBold);
    layout->addWidget(saldo);
    // Totals of zero are left out, so an item with no withdrawals shows no withdrawn line.
    if (linha.resumo.entradas > 0) {
        layout->addWidget(plainTextLabel(
            Textos::registrado + formatSuppliesQuantidade(linha.resumo.entradas) + u' ' + linha.unidade, detalhes));
    }
    if (linha.resumo.saidas > 0) {
        layout->addWidget(plainTextLabel(
            Textos::retirado + formatSuppliesQuantidade(linha.resumo.saidas) + u' ' + linha.unidade, detalhes));
    }

    QuarvDialogOptions options;
    options.icon = QuarvIcon(QuarvGlyph::inventory);
    options.details = detalhes;
    options.detailsMaxHeight = 280;
    options.actions = QList<QuarvDialogAction>{{.label = Textos::fechar, .value = u"fechar"_s},
                                               {.label = Textos::retirarItem, .value = u"retirar"_s, .primary = true}};
    auto perguntando = showQuarvDialog(this, linha.titulo, QuarvDialogType::info, std::move(options));
    const std::optional<QVariant> resposta = co_await std::move(perguntando);
    // The tab may be gone once the dialog closes, so self is tested before any member is used. No
    // answer, or any other than "retirar", ends here.
    if (!self || !resposta || resposta->toString() != u"retirar") {
        co_return;
    }
    auto retirando = abrirRetiradaItem(this, m_controller, linha.item, m_funcionarios);
    const bool aceita = co_await std::move(retirando);
    // Tested again because the withdrawal was another wait; a refused or cancelled one leaves the
    // list as it is.
    if (self && aceita) {
        co_await load();
    }
}

}  // namespace qv
