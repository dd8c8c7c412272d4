#include "presentation/features/sales/cacambas/widgets/cacambas_cadastradas_panel.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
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
#include "presentation/widgets/paint/text_style.h"

#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

using namespace Qt::StringLiterals;
using TextosListaCadastradasCacamba = cacambas::CacambasRegistroTexts;

namespace {

constexpr int kCadastradasAlturaTitulo = 20;
constexpr int kCadastradasAlturaLinha = 17;
constexpr int kCadastradasBlocoTexto = kCadastradasAlturaTitulo + 2 + 2 * kCadastradasAlturaLinha;
constexpr int kCadastradasEspacoAcoes = 10;

QRect cartaoDoItemCadastradas(const QRect &item) {
    return item.adjusted(0, 0, 0, -CacambaCadastradaCard::kEspacoAbaixo);
}

struct BotaoCartaoCadastradas {
    AcaoCartaoCacamba acao;
    QuarvGlyph icone;
    QString rotulo;
    bool perigoso;
};

const BotaoCartaoCadastradas kBotoesCartaoCadastradas[] = {
    {AcaoCartaoCacamba::editar, QuarvGlyph::edit, TextosListaCadastradasCacamba::editar, false},
    {AcaoCartaoCacamba::status, QuarvGlyph::swapHoriz, TextosListaCadastradasCacamba::status, false},
    {AcaoCartaoCacamba::excluir, QuarvGlyph::deleteOutline, TextosListaCadastradasCacamba::excluir, true},
};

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

std::optional<QRect> CacambaCadastradaCard::botaoRect(const QRect &item, bool comAcoes, AcaoCartaoCacamba acao) {
    if (!comAcoes) {
        return std::nullopt;
    }
    const QRect card = cartaoDoItemCadastradas(item);
    const int left = card.left() + kPadding;
    const int width = card.width() - 2 * kPadding;
    const int each = (width - 2 * kEspacoBotoes) / 3;
    const int top = card.top() + kPadding + kCadastradasBlocoTexto + kCadastradasEspacoAcoes;
    const int at = static_cast<int>(acao);
    return QRect(left + at * (each + kEspacoBotoes), top, each, kAlturaBotao);
}

QSize CacambaCadastradaCard::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const auto *model = qobject_cast<const CacambasCadastradasModel *>(index.model());
    const bool comAcoes = model && model->linha(index.row()).cartao.comAcoes;
    const int height = kPadding + kCadastradasBlocoTexto + (comAcoes ? kCadastradasEspacoAcoes + kAlturaBotao : 0) +
                       kPadding + kEspacoAbaixo;
    return {option.rect.width() > 0 ? option.rect.width() : 320, height};
}

void CacambaCadastradaCard::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
    const auto *model = qobject_cast<const CacambasCadastradasModel *>(index.model());
    if (!model) {
        return;
    }
    const CacambasCadastradasModel::Linha &linha = model->linha(index.row());
    const AppColors &colors = AppColors::current();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRect card = cartaoDoItemCadastradas(option.rect);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), kRaio, kRaio);
    painter->fillPath(shape, colors.surface);
    painter->setPen(QPen(withOpacity(colors.onSurfaceVariant, 0.25), 1));
    painter->drawPath(shape);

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
    const QRect icone(card.left() + kPadding, card.top() + kPadding, kIcone, kIcone);
    QuarvIcon(glyph).paint(painter, icone, corIcone);

    // The three lines.
    const int textLeft = icone.right() + 1 + kPadding;
    const int textWidth = card.right() - kPadding - textLeft;
    int y = card.top() + kPadding;
    const QFont titulo = pixelFont(15, QFont::Bold);
    painter->setFont(titulo);
    painter->setPen(colors.onSurface);
    const QRect tituloRect(textLeft, y, textWidth, kCadastradasAlturaTitulo);
    painter->drawText(tituloRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titulo).elidedText(linha.cartao.titulo, Qt::ElideRight, textWidth));
    y += kCadastradasAlturaTitulo + 2;
    const QFont pequeno = pixelFont(12, QFont::Normal);
    painter->setFont(pequeno);
    painter->setPen(colors.onSurfaceVariant);
    for (const QString &text : {linha.cartao.medidas, linha.cartao.status}) {
        painter->drawText(QRect(textLeft, y, textWidth, kCadastradasAlturaLinha), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(pequeno).elidedText(text, Qt::ElideRight, textWidth));
        y += kCadastradasAlturaLinha;
    }

    // The buttons: outlined, icon of 18 and the label on one line.
    const QFont rotulo = pixelFont(13, QFont::DemiBold);
    painter->setFont(rotulo);
    for (const BotaoCartaoCadastradas &botao : kBotoesCartaoCadastradas) {
        const std::optional<QRect> rect = botaoRect(option.rect, linha.cartao.comAcoes, botao.acao);
        if (!rect) {
            break;
        }
        const QColor cor = botao.perigoso ? colors.error : colors.primary;
        painter->setPen(QPen(withOpacity(botao.perigoso ? colors.error : colors.outline, 0.6), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(*rect).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        const QFontMetrics metrics(rotulo);
        const int livre = rect->width() - 18 - 6 - 16;
        const QString texto = metrics.elidedText(botao.rotulo, Qt::ElideRight, std::max(0, livre));
        const int total = 18 + 6 + metrics.horizontalAdvance(texto);
        const int startX = rect->left() + std::max(8, (rect->width() - total) / 2);
        QuarvIcon(botao.icone).paint(painter, QRectF(startX, rect->center().y() - 9 + 1, 18, 18), cor);
        painter->setPen(cor);
        painter->drawText(QRect(startX + 24, rect->top(), rect->right() - startX - 24, rect->height()),
                          Qt::AlignLeft | Qt::AlignVCenter, texto);
    }
    painter->restore();
}

bool CacambaCadastradaCard::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const auto *cadastradas = qobject_cast<const CacambasCadastradasModel *>(model);
    if (mouse->button() != Qt::LeftButton || !cadastradas) {
        return false;
    }
    const bool comAcoes = cadastradas->linha(index.row()).cartao.comAcoes;
    for (const BotaoCartaoCadastradas &botao : kBotoesCartaoCadastradas) {
        const std::optional<QRect> rect = botaoRect(option.rect, comAcoes, botao.acao);
        if (rect && rect->contains(mouse->position().toPoint())) {
            Q_EMIT acionado(index.row(), botao.acao);
            return true;
        }
    }
    return false;
}

// ---- list ------------------------------------------------------------------------

CacambasCadastradasList::CacambasCadastradasList(CacambasController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(u"cacambasCadastradasList"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *pages = new QWidget(this);
    m_pages = new QStackedLayout(pages);
    m_vazio = new QLabel(TextosListaCadastradasCacamba::listaVazia, pages);
    m_vazio->setObjectName(u"cacambasCadastradasVazio"_s);
    m_vazio->setAlignment(Qt::AlignCenter);
    m_vazio->setTextFormat(Qt::PlainText);
    m_pages->addWidget(m_vazio);

    m_model = new CacambasCadastradasModel(this);
    m_delegate = new CacambaCadastradaCard(this);
    m_view = new QListView(pages);
    m_view->setObjectName(u"cacambasCadastradasView"_s);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setMouseTracking(true);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(u"QListView { background: transparent; }"_s);
    m_view->verticalScrollBar()->setSingleStep(24);
    m_view->setSpacing(0);
    m_view->setContentsMargins(8, 4, 8, 4);
    m_pages->addWidget(m_view);
    layout->addWidget(pages, 1);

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
