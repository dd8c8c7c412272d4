/*
 * Shows the finished weighings and loads in a searchable list, with a panel above it for locked
 * weighings still to be finished, and starts the actions picked on them. The section's state is
 * the source for all of it: each stateChanged runs render, which brings the search box, the panel
 * and the list model in line. Rows are painted by a delegate and hold no widgets, so clicks are
 * caught on the list's viewport and tested against a rectangle shared with the painting. Menu
 * choices travel as text ids from abrirMenu to runAcao, which spawns the matching flow.
 */
#include "presentation/features/sales/balanceiro/view/balanceiro_operacoes_finalizadas_tab.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_operacoes_finalizadas_rules.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_carga_detalhe_dialog.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_carga_pdf_flow.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_carga_termo_flow.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_operacoes_finalizadas_flow.h"
#include "presentation/features/sales/balanceiro/widgets/carga_cupom_print_flow.h"
#include "presentation/widgets/dialog/quarv_action_menu.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/access/access_control.h"
#include "utils/access/permission_service.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
namespace rules = balanceiro_finalizadas;

namespace {

const QColor kTeal(0x0F, 0x76, 0x6E);
const QColor kViolet(0x6D, 0x28, 0xD9);
const QColor kAmber(0xB4, 0x53, 0x09);

// Going through a variant lets numbers be read as text too: 42 becomes "42". A missing or null
// field gives an empty string.
QString texto(const QJsonObject &o, const char *key) { return o.value(QLatin1StringView(key)).toVariant().toString(); }

// Empty when nobody is signed in, and the access rules in abrirMenu are then asked without a user.
std::optional<UserAccount> usuarioAtual() {
    const AuthState &auth = AppScope::root().get<AuthController>().state();
    return auth.isAuthenticated() ? auth.user : std::nullopt;
}

// Takes only the point size from the base font, so that the code stays level with the text around
// it. The family is the system's fixed-width one.
QFont fonteCodigo(const QFont &base) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(base.pointSizeF());
    font.setBold(true);
    return font;
}

QLabel *chip(const QString &text, const QColor &color, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    // One arg call fills both places of %1, so text and border share the colour; the amber, for
    // example, comes out as #b45309.
    label->setStyleSheet(u"QLabel { color: %1; border: 1px solid %1; border-radius: 8px; padding: 1px 6px; }"_s.arg(
        color.name()));
    return label;
}

// The coupon of a load from the panel: its notices are the section's.
QCoro::Task<> imprimirCupomDaSecao(QWidget *context, QJsonObject operacao) {
    // The notice may arrive after the section is gone. The guarded pointer is then null, the cast
    // gives null and the message is dropped. The same happens when the context is some other
    // widget.
    QPointer<QWidget> host(context);
    return imprimirCupomOperacaoCarga(context, std::move(operacao), [host](const QString &message) {
        if (auto *section = qobject_cast<BalanceiroSection *>(host.data())) {
            section->showMessage(message);
        }
    });
}

}  // namespace

// ---- model ----------------------------------------------------------------------

int BalanceiroOperacoesFinalizadasModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_operacoes.size());
}

QVariant BalanceiroOperacoesFinalizadasModel::data(const QModelIndex &index, int role) const {
    // The bound is tested as well because an index may be older than the last reset and point past
    // a shorter list.
    if (!index.isValid() || index.row() >= m_operacoes.size()) {
        return {};
    }
    const QJsonObject &operacao = m_operacoes.at(index.row());
    if (role == Qt::DisplayRole) {
        return texto(operacao, "codigo_operacao");
    }
    if (role == Qt::ToolTipRole) {
        // The tooltip carries the detail text in full, while the painted row may have to cut it.
        return rules::isOperacaoCarga(operacao) ? rules::detalheLinhaCarga(operacao)
                                                 : rules::detalheLinhaPesagem(operacao);
    }
    return {};
}

void BalanceiroOperacoesFinalizadasModel::setOperacoes(QList<QJsonObject> operacoes) {
    // renderLista calls this on state changes that often leave the list as it was. A reset makes
    // the view lay out all rows again, so an equal list is left alone.
    if (operacoes == m_operacoes) {
        return;
    }
    beginResetModel();
    m_operacoes = std::move(operacoes);
    endResetModel();
}

// ---- row ------------------------------------------------------------------------

QRect BalanceiroOperacaoRow::acoesRect(const QRect &rect) {
    // paint and onRowClicked both use this rectangle, so the drawn button and the area that reacts
    // cannot drift apart. The lowest 6 pixels are the gap between cards: a row 60 high has a
    // button area 54 high.
    const QRect card = rect.adjusted(0, 0, 0, -6);
    return QRect(card.right() - kAcoesWidth, card.top(), kAcoesWidth, card.height());
}

// The line count must follow the same conditions as paint, or the last line is cut off or an empty
// one remains. With a font 16 high, two lines give 2 * 20 + 22 = 62 pixels and three give 82.
QSize BalanceiroOperacaoRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const auto *model = qobject_cast<const BalanceiroOperacoesFinalizadasModel *>(index.model());
    const int line = option.fontMetrics.height();
    int lines = 2;
    if (model && index.row() < model->rowCount()) {
        const QJsonObject &operacao = model->operacao(index.row());
        if (rules::isOperacaoCarga(operacao)) {
            lines = 3;  // the second line may take two
        } else if (!texto(operacao, "finalizado_por_nome").trimmed().isEmpty()) {
            lines = 3;
        }
    }
    return {option.rect.width(), lines * (line + 4) + 16 + 6};
}

// Reads the whole operation from the model instead of going through roles, so with another kind of
// model it draws nothing.
void BalanceiroOperacaoRow::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const auto *model = qobject_cast<const BalanceiroOperacoesFinalizadasModel *>(index.model());
    if (!model || index.row() >= model->rowCount()) {
        return;
    }
    const QJsonObject &operacao = model->operacao(index.row());
    const AppColors colors = MonochromeVisualBuildContext::current().colors();
    const bool carga = rules::isOperacaoCarga(operacao);
    const QString status = rules::statusCarga(operacao);
    // The same painter goes on to the next rows. Without save and the restore at the end, the
    // faded opacity, fonts and pens set here would leak into them.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so a cancelled load fades as a whole: card, chips, texts and
    // button.
    if (carga && status == u"CANCELADA"_s) {
        painter->setOpacity(0.45);
    }
    // The inset of 1 pixel leaves room for the border line. At the bottom it is 7, that pixel plus
    // the 6 of the gap that acoesRect leaves out.
    const QRect card = option.rect.adjusted(1, 1, -1, -7);
    painter->setPen(QPen(carga ? kTeal : kViolet, 1.2));
    painter->setBrush(colors.surface);
    painter->drawRoundedRect(card, 10, 10);

    const QFontMetrics fm = option.fontMetrics;
    const int left = card.left() + 12 + 22;
    // The texts end 4 pixels before the button area and so never run under the icon.
    const int right = acoesRect(option.rect).left() - 4;
    int y = card.top() + 8;
    QuarvIcon(carga ? QuarvGlyph::localShipping : QuarvGlyph::scale)
        .paint(painter, QRectF(card.left() + 8, y, 20, 20), carga ? kTeal : kViolet);

    // First line: chips, code, badge or material.
    int x = left;
    // Draws at the current x and moves x on for whatever follows: a text 40 pixels wide gives a
    // chip of 52 and moves x by 58. The width is measured with fm, so the painter must have the
    // row's font set when this is called.
    auto drawChip = [&](const QString &text, const QColor &color) {
        const int w = fm.horizontalAdvance(text) + 12;
        const QRect r(x, y, w, fm.height() + 2);
        painter->setPen(color);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(r, 8, 8);
        painter->drawText(r, Qt::AlignCenter, text);
        x += w + 6;
    };
    if (carga) {
        drawChip(u"Carga"_s, kTeal);
        drawChip(rules::sentidoCarga(operacao) == u"ENTRADA"_s ? u"Chegada"_s : u"Saída"_s, kTeal);
    } else {
        drawChip(u"Marcação"_s, kViolet);
    }
    painter->setFont(fonteCodigo(option.font));
    painter->setPen(colors.onSurface);
    const QString codigo = texto(operacao, "codigo_operacao");
    // Measured with the painter's own font, since the code is bold and fixed-width; fm would put
    // the following text at the wrong place.
    const int codigoWidth = QFontMetrics(painter->font()).horizontalAdvance(codigo);
    // On a narrow row x may already be past right. The max then gives a width of 0 instead of a
    // negative one.
    painter->drawText(QRect(x, y, std::max(0, right - x), fm.height() + 2), Qt::AlignVCenter | Qt::AlignLeft, codigo);
    x += codigoWidth + 8;
    // Back to the row's font before the status chip, because drawChip measures with it.
    painter->setFont(option.font);
    if (carga) {
        // Only cancelled and draft loads get a chip for their status; with any other status the
        // line ends at the code.
        if (status == u"CANCELADA"_s) {
            drawChip(u"Cancelada"_s, colors.error);
        } else if (status == u"RASCUNHO"_s) {
            drawChip(u"Em andamento"_s, kAmber);
        }
    } else {
        const QString material = texto(operacao, "material_nome").isEmpty() ? u"Material"_s
                                                                             : texto(operacao, "material_nome");
        painter->setPen(colors.onSurface);
        painter->drawText(QRect(x, y, std::max(0, right - x), fm.height() + 2), Qt::AlignVCenter | Qt::AlignLeft,
                          fm.elidedText(material, Qt::ElideRight, std::max(0, right - x)));
    }

    // Second line, small and grey.
    y += fm.height() + 8;
    painter->setPen(colors.onSurfaceVariant);
    const QString detalhe = carga ? rules::detalheLinhaCarga(operacao) : rules::detalheLinhaPesagem(operacao);
    // A load's detail may wrap onto a second line, which is why sizeHint counts three lines for
    // it. A weighing's detail is cut to one line, and the third is used for the name of who
    // finished it.
    if (carga) {
        painter->drawText(QRect(left, y, std::max(0, right - left), 2 * fm.height() + 2),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, detalhe);
    } else {
        painter->drawText(QRect(left, y, std::max(0, right - left), fm.height() + 2), Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(detalhe, Qt::ElideRight, std::max(0, right - left)));
        const QString por = texto(operacao, "finalizado_por_nome").trimmed();
        // Same test as in sizeHint: a name of blanks alone gets neither a line nor the height for
        // one.
        if (!por.isEmpty()) {
            y += fm.height() + 4;
            QFont semiBold = option.font;
            semiBold.setWeight(QFont::DemiBold);
            painter->setFont(semiBold);
            painter->setPen(colors.onSurface);
            painter->drawText(QRect(left, y, std::max(0, right - left), fm.height() + 2),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              fm.elidedText(u"Finalizado por "_s + por, Qt::ElideRight, std::max(0, right - left)));
        }
    }
    // The "Ações" button.
    const QRect acoes = acoesRect(option.rect);
    // This is only a picture. The click on it is recognised in onRowClicked through the same
    // rectangle.
    QuarvIcon(QuarvGlyph::moreHoriz)
        .paint(painter, QRectF(acoes.center().x() - 10, acoes.center().y() - 10, 20, 20), colors.onSurfaceVariant);
    painter->restore();
}

// ---- tab ------------------------------------------------------------------------

BalanceiroOperacoesFinalizadasTab::BalanceiroOperacoesFinalizadasTab(BalanceiroSection &section, QWidget *parent)
    : QWidget(parent), m_section(section) {
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(10);

    auto *heading = new QHBoxLayout;
    auto *icone = new QLabel(this);
    icone->setPixmap(QuarvIcon(QuarvGlyph::checkCircle).pixmap(22, kViolet, devicePixelRatioF()));
    heading->addWidget(icone);
    auto *titulo = new QLabel(kTitulo, this);
    QFont tituloFont = titulo->font();
    tituloFont.setBold(true);
    tituloFont.setPointSizeF(tituloFont.pointSizeF() * 1.15);
    titulo->setFont(tituloFont);
    heading->addWidget(titulo, 1);
    auto *atualizar = new QToolButton(this);
    atualizar->setToolTip(kAtualizar);
    atualizar->setAccessibleName(kAtualizar);
    atualizar->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(20, palette().color(QPalette::WindowText)));
    atualizar->setAutoRaise(true);
    // The two loads feed different parts of the tab: the finished operations fill the list, the
    // locked ones fill the panel above it.
    connect(atualizar, &QToolButton::clicked, this, [this] {
        spawn(carregarOperacoesFinalizadas(m_section));
        spawn(carregarOperacoesTrancadas(m_section));
    });
    heading->addWidget(atualizar);
    root->addLayout(heading);

    m_aguardando = new QWidget(this);
    auto *aguardandoLayout = new QVBoxLayout(m_aguardando);
    aguardandoLayout->setContentsMargins(0, 0, 0, 0);
    aguardandoLayout->setSpacing(6);
    auto *aguardandoHeading = new QHBoxLayout;
    auto *cadeado = new QLabel(m_aguardando);
    cadeado->setPixmap(QuarvIcon(QuarvGlyph::lockReset).pixmap(20, kViolet, devicePixelRatioF()));
    aguardandoHeading->addWidget(cadeado);
    auto *aguardandoTitulo = new QLabel(kAguardando, m_aguardando);
    aguardandoTitulo->setStyleSheet(u"QLabel { color: %1; font-weight: bold; }"_s.arg(kViolet.name()));
    aguardandoHeading->addWidget(aguardandoTitulo, 1);
    aguardandoLayout->addLayout(aguardandoHeading);
    m_aguardandoCards = new QVBoxLayout;
    m_aguardandoCards->setSpacing(6);
    aguardandoLayout->addLayout(m_aguardandoCards);
    // Starts hidden; renderAguardando shows the panel when there are locked operations and fills
    // its cards.
    m_aguardando->setVisible(false);
    root->addWidget(m_aguardando);

    m_busca = new QLineEdit(this);
    m_busca->setPlaceholderText(kBuscaHint);
    m_busca->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, palette().color(QPalette::PlaceholderText)),
                       QLineEdit::LeadingPosition);
    m_busca->setClearButtonEnabled(true);
    // The text is set before textChanged is connected, so building the tab does not write the
    // search back into the state.
    m_busca->setText(section.state().buscaOperacoesText);
    // Typing changes only the state. The list is filtered from there in renderLista, so a search
    // set elsewhere in the section works the same way.
    connect(m_busca, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_section.updateState([&](BalanceiroSectionState &s) { s.buscaOperacoesText = text; });
    });
    root->addWidget(m_busca);

    auto *corpo = new QWidget(this);
    // Holds three pages of which one shows at a time: progress, empty notice and list. renderLista
    // chooses among them.
    m_corpo = new QStackedLayout(corpo);
    m_progresso = new QWidget(corpo);
    auto *progressoLayout = new QVBoxLayout(m_progresso);
    auto *barra = new QProgressBar(m_progresso);
    // A range from 0 to 0 makes Qt show a moving bar without a percentage.
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    barra->setMaximumWidth(160);
    progressoLayout->addStretch();
    progressoLayout->addWidget(barra, 0, Qt::AlignHCenter);
    progressoLayout->addStretch();
    m_corpo->addWidget(m_progresso);

    m_vazioPage = new QWidget(corpo);
    auto *vazioLayout = new QVBoxLayout(m_vazioPage);
    auto *balanca = new QLabel(m_vazioPage);
    balanca->setPixmap(QuarvIcon(QuarvGlyph::scale).pixmap(64, QColor(0x9E, 0x9E, 0x9E), devicePixelRatioF()));
    m_vazio = new QLabel(m_vazioPage);
    m_vazio->setStyleSheet(u"QLabel { color: #616161; }"_s);
    vazioLayout->addStretch();
    vazioLayout->addWidget(balanca, 0, Qt::AlignHCenter);
    vazioLayout->addWidget(m_vazio, 0, Qt::AlignHCenter);
    vazioLayout->addStretch();
    m_corpo->addWidget(m_vazioPage);

    m_model = new BalanceiroOperacoesFinalizadasModel(this);
    m_lista = new QListView(corpo);
    m_lista->setModel(m_model);
    // The view does not take ownership of its delegate, so the list is made its parent to have it
    // deleted.
    m_lista->setItemDelegate(new BalanceiroOperacaoRow(m_lista));
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Row heights differ between two and three lines. With uniform sizes the view would give all
    // rows the same height.
    m_lista->setUniformItemSizes(false);
    m_lista->setMouseTracking(true);
    // A scroll area receives its mouse events on the viewport, so a filter on the list itself
    // would not see the clicks on rows.
    m_lista->viewport()->installEventFilter(this);
    m_corpo->addWidget(m_lista);
    root->addWidget(corpo, 1);

    // Connected at the end, because render touches the search box, the panel, the pages and the
    // model. The direct call then shows the state the section already has.
    connect(&section, &BalanceiroSection::stateChanged, this, &BalanceiroOperacoesFinalizadasTab::render);
    render();
}

BalanceiroOperacoesFinalizadasTab::~BalanceiroOperacoesFinalizadasTab() = default;

void BalanceiroOperacoesFinalizadasTab::render() {
    const BalanceiroSectionState &state = m_section.state();
    // Writing the text only when it differs keeps the cursor where the user is typing. The signals
    // are blocked so that setText does not come back through textChanged and change the state in
    // the middle of a render.
    if (m_busca->text() != state.buscaOperacoesText) {
        const QSignalBlocker block(m_busca);
        m_busca->setText(state.buscaOperacoesText);
    }
    renderAguardando();
    renderLista();
}

void BalanceiroOperacoesFinalizadasTab::renderAguardando() {
    const BalanceiroSectionState &state = m_section.state();
    // The cards are rebuilt only when the locked operations or the busy flag changed, not at each
    // letter typed in the search. The first pass has to be let through by m_aguardandoBuilt, since
    // an empty list would otherwise look already drawn.
    if (m_aguardandoBuilt && state.operacoesTrancadas == m_trancadasDesenhadas && state.busy == m_busyDesenhado) {
        return;
    }
    m_aguardandoBuilt = true;
    m_trancadasDesenhadas = state.operacoesTrancadas;
    m_busyDesenhado = state.busy;
    // takeAt hands over the layout item but not the widget in it, so both are deleted. The labels
    // and buttons go with their card.
    while (QLayoutItem *item = m_aguardandoCards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_aguardando->setVisible(!state.operacoesTrancadas.isEmpty());
    const bool podeReabrir = permissionServiceProvider().has(BalanceiroOperacoesFinalizadasTexts::kPermissaoReabrir);
    for (const QJsonObject &operacao : state.operacoesTrancadas) {
        auto *card = new QFrame(m_aguardando);
        card->setObjectName(u"balanceiroTrancadaCard"_s);
        // The rule names the card's object. QLabel is a QFrame too, so a plain QFrame rule would
        // put a border around each label in the card.
        card->setStyleSheet(u"QFrame#balanceiroTrancadaCard { border: 1px solid %1; border-radius: 10px; }"_s.arg(
            kViolet.name()));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(10, 8, 10, 8);
        auto *info = new QVBoxLayout;
        auto *first = new QHBoxLayout;
        first->addWidget(chip(u"Marcação"_s, kViolet, card));
        first->addWidget(chip(u"Trancada"_s, kAmber, card));
        // The operation's texts as the service sent them, never markup.
        auto *codigo = new QLabel(texto(operacao, "codigo_operacao"), card);
        codigo->setObjectName(u"balanceiroTrancadaCodigo"_s);
        codigo->setTextFormat(Qt::PlainText);
        codigo->setFont(fonteCodigo(font()));
        first->addWidget(codigo);
        first->addStretch();
        info->addLayout(first);
        auto *detalhe = new QLabel(rules::detalheLinhaTrancada(operacao), card);
        detalhe->setObjectName(u"balanceiroTrancadaDetalhe"_s);
        detalhe->setTextFormat(Qt::PlainText);
        detalhe->setWordWrap(true);
        detalhe->setStyleSheet(u"QLabel { color: #616161; }"_s);
        info->addWidget(detalhe);
        const QString por = texto(operacao, "trancado_por_nome").trimmed();
        if (!por.isEmpty()) {
            auto *porLabel = new QLabel(u"Trancado por "_s + por, card);
            porLabel->setObjectName(u"balanceiroTrancadaPor"_s);
            porLabel->setTextFormat(Qt::PlainText);
            porLabel->setStyleSheet(u"QLabel { font-weight: 600; }"_s);
            info->addWidget(porLabel);
        }
        row->addLayout(info, 1);
        // The permission is read once per rebuild, and the rule decides for each operation whether
        // reopening is offered. Finishing, below, is offered on every card.
        if (rules::ofereceReabrir(operacao, podeReabrir)) {
            auto *reabrir = new QPushButton(kReabrir, card);
            reabrir->setFlat(true);
            // The buttons depend on busy, which is why a change of that flag alone is enough to
            // rebuild the cards.
            reabrir->setEnabled(!state.busy);
            // The operation is captured by value, because the list it comes from may have been
            // replaced by the time of the click.
            connect(reabrir, &QPushButton::clicked, this,
                    [this, operacao] { spawn(solicitarReabrirPesagem(m_section, operacao)); });
            row->addWidget(reabrir);
        }
        auto *finalizar = new QPushButton(kFinalizar, card);
        finalizar->setFlat(true);
        finalizar->setEnabled(!state.busy);
        connect(finalizar, &QPushButton::clicked, this,
                [this, operacao] { spawn(finalizarPesagemTrancadaDaLista(m_section, operacao)); });
        row->addWidget(finalizar);
        m_aguardandoCards->addWidget(card);
    }
}

void BalanceiroOperacoesFinalizadasTab::renderLista() {
    const BalanceiroSectionState &state = m_section.state();
    // While loading, the model is left as it is and merely hidden behind the progress page.
    if (state.loadingOperacoes) {
        m_corpo->setCurrentWidget(m_progresso);
        return;
    }
    // A search of blanks alone counts as no search, so the empty page then says that nothing was
    // finished and not that nothing was found.
    const bool comBusca = !state.buscaOperacoesText.trimmed().isEmpty();
    // Filters what is already loaded, without a new request. It has to come before rowCount is
    // read, as the choice of page depends on the filtered result.
    m_model->setOperacoes(rules::filtrarOperacoes(state.operacoesFinalizadas, state.buscaOperacoesText));
    if (m_model->rowCount() == 0) {
        m_vazio->setText(comBusca ? kNenhumaEncontrada : kNenhumFinalizado);
        m_corpo->setCurrentWidget(m_vazioPage);
        return;
    }
    m_corpo->setCurrentWidget(m_lista);
}

// Handles the left button's release over a row and keeps that event from the view. Other buttons,
// empty space below the rows and all other events go on as usual.
bool BalanceiroOperacoesFinalizadasTab::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_lista->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The position is relative to the viewport, which is what indexAt and visualRect work
            // with, so no conversion is needed.
            const QPoint pos = mouse->position().toPoint();
            const QModelIndex index = m_lista->indexAt(pos);
            if (index.isValid()) {
                onRowClicked(index, pos);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BalanceiroOperacoesFinalizadasTab::onRowClicked(const QModelIndex &index, const QPoint &pos) {
    // The button area is tested first, because it lies within the row. Elsewhere on the row a
    // click opens the detail of a load and does nothing for a weighing.
    const QRect rect = m_lista->visualRect(index);
    if (BalanceiroOperacaoRow::acoesRect(rect).contains(pos)) {
        abrirMenu(index.row());
        return;
    }
    const QJsonObject operacao = m_model->operacao(index.row());
    if (rules::isOperacaoCarga(operacao)) {
        runAcao(operacao, u"detail"_s);
    }
}

void BalanceiroOperacoesFinalizadasTab::abrirMenu(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // A copy and not the row number: the list may be reset while the menu is open, and the choice
    // must still apply to the operation it was opened on.
    const QJsonObject operacao = m_model->operacao(row);
    const std::optional<UserAccount> user = usuarioAtual();
    const AccessControl &access = accessControlProvider();
    const rules::DireitosMenuOperacao direitos{.pdfCarga = access.canFilteredQuantity(user),
                                               .termoCarga = access.isMasterOrGerente(user)};
    QList<QuarvActionMenuItem> items;
    for (const rules::EntradaMenuOperacao &entrada : rules::menuOperacao(operacao, direitos, m_section.isBusy())) {
        if (!entrada.habilitada) {
            continue;  // the deletion waits for the section's running action
        }
        // These ids are the link to runAcao, which compares the same texts. A new action needs an
        // entry here and a branch there; without the entry it would get an empty id and the choice
        // would do nothing.
        static const QHash<rules::AcaoOperacao, std::pair<QString, QuarvGlyph>> kIds{
            {rules::AcaoOperacao::detalhe, {u"detail"_s, QuarvGlyph::visibility}},
            {rules::AcaoOperacao::imprimirCupomCarga, {u"print_carga"_s, QuarvGlyph::print}},
            {rules::AcaoOperacao::pdfCarga, {u"pdf_carga"_s, QuarvGlyph::pictureAsPdf}},
            {rules::AcaoOperacao::verTermoCarga, {u"ver_termo_carga"_s, QuarvGlyph::receiptLong}},
            {rules::AcaoOperacao::gerarTermoCarga, {u"gerar_termo_carga"_s, QuarvGlyph::draw}},
            {rules::AcaoOperacao::imprimir, {u"print"_s, QuarvGlyph::print}},
            {rules::AcaoOperacao::copiar, {u"copy"_s, QuarvGlyph::contentCopy}},
            {rules::AcaoOperacao::cancelarCarga, {u"cancel_carga"_s, QuarvGlyph::deleteOutline}},
            {rules::AcaoOperacao::excluir, {u"delete"_s, QuarvGlyph::deleteForever}},
        };
        // value returns a temporary pair, which lives on to the end of the loop pass because it is
        // bound to a const reference.
        const auto &[id, glyph] = kIds.value(entrada.acao);
        items.append({.id = id, .label = entrada.label, .icon = glyph, .destructive = entrada.destrutiva});
    }
    QPointer<BalanceiroOperacoesFinalizadasTab> self(this);
    // The lambda is a coroutine and takes all it needs as parameters, since they are kept while
    // the menu is open and captures would not be.
    auto escolha = [](QPointer<BalanceiroOperacoesFinalizadasTab> tab, QList<QuarvActionMenuItem> entries,
                      QJsonObject op) -> QCoro::Task<> {
        auto asking = showQuarvActionMenu(tab, std::move(entries), kAcoes);
        const std::optional<QString> chosen = co_await std::move(asking);
        // Closing the menu without a choice gives no value, and the tab may have been destroyed
        // while it was open.
        if (chosen && tab) {
            tab->runAcao(op, *chosen);
        }
    };
    spawn(escolha(self, std::move(items), operacao));
}

// Turns a menu id into its flow. Apart from copying, each branch also tests the kind of operation,
// so an id that belongs to loads does nothing for a weighing and the other way round.
void BalanceiroOperacoesFinalizadasTab::runAcao(QJsonObject operacao, const QString &acao) {
    const bool carga = rules::isOperacaoCarga(operacao);
    const QString codigo = texto(operacao, "codigo_operacao");
    BalanceiroSection *section = &m_section;
    if (acao == u"copy"_s) {
        QApplication::clipboard()->setText(codigo);
        section->showMessage(u"Codigo "_s + codigo + u" copiado!"_s);
    } else if (carga && acao == u"detail"_s) {
        // The print function is handed to the detail dialog, so a coupon printed from there
        // reports its notices through the section as well.
        spawn(abrirDetalheOperacaoCarga(section, operacao, &imprimirCupomDaSecao));
    } else if (carga && acao == u"print_carga"_s) {
        spawn(imprimirCupomDaSecao(section, operacao));
    } else if (carga && acao == u"pdf_carga"_s) {
        spawn(gerarPdfOperacaoCarga(section, operacao));
    } else if (carga && acao == u"ver_termo_carga"_s) {
        spawn(visualizarTermoCargaFinalizada(section, operacao));
    } else if (carga && acao == u"gerar_termo_carga"_s) {
        spawn(gerarTermoCargaFinalizada(section, operacao));
    } else if (carga && acao == u"cancel_carga"_s) {
        // The callback runs after the cancellation, when the section may be gone. The guard then
        // skips the reload of the list.
        QPointer<BalanceiroSection> guard(section);
        spawn(cancelarSaidaCargaDaLista(section, operacao, [guard] {
            if (guard) {
                spawn(carregarOperacoesFinalizadas(*guard));
            }
        }));
    } else if (!carga && acao == u"print"_s) {
        spawn(imprimirListaPesagensOperacaoPorCodigo(*section, codigo));
    } else if (!carga && acao == u"delete"_s && !section->isBusy()) {
        spawn(excluirOperacaoPorCodigo(*section, codigo, false));
    }
}

}  // namespace qv
