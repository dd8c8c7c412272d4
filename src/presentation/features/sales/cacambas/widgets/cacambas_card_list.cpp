/*
 * Paints and drives lists of cards: a model hands out each row, a delegate paints it and turns
 * mouse releases into button actions, and a stacked layout switches between the list and an empty
 * page. Painting, height and hit testing all use the same geometry helpers, so a change to one
 * measure moves them together. Two coroutines complete the flow: one shows a list inside a dialog,
 * the other asks, deletes a row, reports and reloads. Both hold the controller through a QPointer,
 * because it may be destroyed while they are suspended.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_card_list.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/sales_local_data_source_dumpsters.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_destructive_confirm_flow.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/finance/finance_dark_panel.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/paint/text_style.h"

#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// An item is taller than its card by the gap to the next one: an item 117 high holds a card of
// 109. Painting and button placement both start from this rectangle.
QRect cartaoDoItemListaCacambas(const QRect &item) {
    return item.adjusted(0, 0, 0, -CartaoCacambasDelegate::kEspacoAbaixo);
}

// Height reserved for text: title, a gap of 2, then the detail lines. One detail line gives 20 + 2
// + 17 = 39, two give 56. It follows the declared line count, not the texts a card really has.
int blocoTextoListaCacambas(const MedidasCartaoCacambas &medidas) {
    return CartaoCacambasDelegate::kAlturaTitulo + 2 + medidas.linhasDetalhe * CartaoCacambasDelegate::kAlturaLinha;
}

constexpr int kAlturaRotuloIdAlocacaoCacambas = 24;
constexpr int kEspacoRotuloIdAlocacaoCacambas = 8;

}  // namespace

// ---- model -----------------------------------------------------------------------

int ModeloCartoesCacambas::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : quantasLinhas(); }

QVariant ModeloCartoesCacambas::data(const QModelIndex &index, int role) const {
    // The row check also covers an index kept from before the list became shorter, which would
    // otherwise reach past the end of the rows.
    if (!index.isValid() || index.row() >= quantasLinhas()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return textoDaLinha(index.row());
    case Qt::UserRole:
        return jsonDaLinha(index.row());
    default:
        return {};
    }
}

// ---- card ------------------------------------------------------------------------

CartaoCacambasDelegate::CartaoCacambasDelegate(MedidasCartaoCacambas medidas, QList<BotaoCartaoCacambas> botoes,
                                               QObject *parent)
    : QStyledItemDelegate(parent), m_medidas(medidas), m_botoes(std::move(botoes)) {}

// Splits the card's inner width evenly and puts the row under the text block. For an item 320 wide
// at 0,0 with one detail line and two buttons: the inner width is 296, each button gets (296 - 6)
// / 2 = 145, the lefts are 12 and 163, and the top is 12 + 39 + 10 = 61. Integer division leaves
// any spare pixels at the right.
QRect CartaoCacambasDelegate::retanguloBotao(const QRect &item, const MedidasCartaoCacambas &medidas, int quantos,
                                             int posicao) {
    const QRect card = cartaoDoItemListaCacambas(item);
    // At least one button is assumed, so the division below can't be by zero.
    const int n = std::max(1, quantos);
    const int left = card.left() + kPadding;
    const int width = card.width() - 2 * kPadding;
    const int each = (width - (n - 1) * kEspacoBotoes) / n;
    const int top = card.top() + kPadding + blocoTextoListaCacambas(medidas) + kEspacoAcoes;
    return QRect(left + posicao * (each + kEspacoBotoes), top, each, medidas.alturaBotao);
}

// Must add up to what paint uses. With one detail line and buttons 36 high: 12 + 39 + (10 + 36) +
// 12 + 8 = 117; without buttons, 71. The width falls back to 320 while the option has no width
// yet.
QSize CartaoCacambasDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const int acoes = temAcoes(index) ? kEspacoAcoes + m_medidas.alturaBotao : 0;
    const int height = kPadding + blocoTextoListaCacambas(m_medidas) + acoes + kPadding + kEspacoAbaixo;
    return {option.rect.width() > 0 ? option.rect.width() : 320, height};
}

void CartaoCacambasDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const {
    // The buttons are drawn according to comAcoes, but their height is reserved according to
    // temAcoes. A subclass has to answer both alike for the same row, or the buttons fall outside
    // the item or leave an empty band.
    const std::optional<ConteudoCartaoCacambas> cartao = conteudo(index);
    if (!cartao) {
        return;
    }
    const AppColors &colors = AppColors::current();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRect card = cartaoDoItemListaCacambas(option.rect);
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel outline's outer edge exactly on the card's border,
    // so with antialiasing it covers whole pixels along the straight sides.
    shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), kRaio, kRaio);
    painter->fillPath(shape, colors.surface);
    contornarCartaoCacambas(painter, QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), kRaio, 1,
                            withOpacity(colors.onSurfaceVariant, 0.25));

    const QRect icone(card.left() + kPadding, card.top() + kPadding, m_medidas.icone, m_medidas.icone);
    pintarIcone(painter, icone, index);

    // The title and the detail lines, each elided to the card's width.
    const int textLeft = icone.right() + 1 + kPadding;
    // For a card from 0 to 319 and an icon of 28, the icon covers 12 to 39, the text starts at 52
    // and gets 319 - 12 - 52 = 255 pixels.
    const int textWidth = card.right() - kPadding - textLeft;
    int y = card.top() + kPadding;
    const QFont titulo = pixelFont(15, QFont::Bold);
    painter->setFont(titulo);
    painter->setPen(colors.onSurface);
    painter->drawText(QRect(textLeft, y, textWidth, kAlturaTitulo), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titulo).elidedText(cartao->titulo, Qt::ElideRight, textWidth));
    y += kAlturaTitulo + 2;
    const QFont pequeno = pixelFont(12, QFont::Normal);
    const QFontMetrics pequenoMetrics(pequeno);
    painter->setFont(pequeno);
    painter->setPen(colors.onSurfaceVariant);
    // Each text moves down by one line height without a look at linhasDetalhe, so a card with more
    // details than declared would write over its buttons.
    for (const QString &text : cartao->detalhes) {
        painter->drawText(QRect(textLeft, y, textWidth, kAlturaLinha), Qt::AlignLeft | Qt::AlignVCenter,
                          pequenoMetrics.elidedText(text, Qt::ElideRight, textWidth));
        y += kAlturaLinha;
    }

    // The buttons: outlined, icon of 18 and the label on one line.
    if (cartao->comAcoes) {
        const QFont rotulo = pixelFont(13, QFont::DemiBold);
        painter->setFont(rotulo);
        const QFontMetrics metrics(rotulo);
        const qreal raioBotao = static_cast<qreal>(m_medidas.alturaBotao) / 2;
        for (const BotaoCartaoCacambas &botao : m_botoes) {
            // The action number doubles as the button's place in the row. The numbers therefore
            // have to run from 0 to one less than the number of buttons, without repeats.
            const QRect rect = retanguloBotao(option.rect, m_medidas, quantosBotoes(), botao.acao);
            const QColor cor = botao.perigoso ? colors.error : colors.primary;
            contornarCartaoCacambas(painter, QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), raioBotao, 1,
                                    withOpacity(botao.perigoso ? colors.error : colors.outline, 0.6));
            // What remains for the label after the icon of 18, the gap of 6 and 8 at either side:
            // a button 145 wide leaves 105.
            const int livre = rect.width() - 18 - 6 - 16;
            const QString texto = metrics.elidedText(botao.rotulo, Qt::ElideRight, std::max(0, livre));
            const int total = 18 + 6 + metrics.horizontalAdvance(texto);
            // Icon and label are centred as one group, never closer than 8 to the left edge. With
            // a label of 50 in a button of 145, the group is 74 wide and starts 35 in.
            const int startX = rect.left() + std::max(8, (rect.width() - total) / 2);
            // QRect's centre rounds down for even heights, hence the + 1: a button 36 high at 61
            // has its centre at 78, and the icon runs from 70 to 88, around the true middle of 79.
            QuarvIcon(botao.icone).paint(painter, QRectF(startX, rect.center().y() - 9 + 1, 18, 18), cor);
            painter->setPen(cor);
            painter->drawText(QRect(startX + 24, rect.top(), rect.right() - startX - 24, rect.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, texto);
        }
    }
    painter->restore();
}

// The buttons are only painted, not widgets, so a click is found by testing the release point
// against the rectangles. Events other than a release go to the base class; a release by another
// mouse button, or outside the buttons, is reported as not handled.
bool CartaoCacambasDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    const std::optional<ConteudoCartaoCacambas> cartao = conteudo(index);
    if (!cartao || !cartao->comAcoes) {
        return false;
    }
    for (const BotaoCartaoCacambas &botao : m_botoes) {
        // Calling the same function with the same arguments as paint keeps the clickable area
        // equal to the visible one.
        if (retanguloBotao(option.rect, m_medidas, quantosBotoes(), botao.acao)
                .contains(mouse->position().toPoint())) {
            aoAcionar(index.row(), botao.acao);
            // Leaves at once: the action may change the model, and neither the index nor the card
            // is touched after it.
            return true;
        }
    }
    return false;
}

// ---- outline ---------------------------------------------------------------------

void contornarCartaoCacambas(QPainter *painter, const QRectF &forma, qreal raio, qreal traco, const QColor &cor) {
    // The ring lies half the stroke to each side of the line. With a stroke of 1 and a radius of
    // 12, the outer shape grows by 0.5 to a radius of 12.5 and the inner one shrinks by 0.5 to
    // 11.5; the odd-even rule leaves the inside unfilled.
    const qreal meio = traco / 2;
    QPainterPath anel;
    anel.setFillRule(Qt::OddEvenFill);
    anel.addRoundedRect(forma.adjusted(-meio, -meio, meio, meio), raio + meio, raio + meio);
    // A radius below half the stroke would turn negative here, so it stops at 0 and the inner
    // corners become square.
    anel.addRoundedRect(forma.adjusted(meio, meio, -meio, -meio), std::max<qreal>(0, raio - meio),
                        std::max<qreal>(0, raio - meio));
    painter->fillPath(anel, cor);
}

// ---- allocation id badge ---------------------------------------------------------

QString textoRotuloIdAlocacaoCacambas(qint64 id) { return u"ID alocação: %1"_s.arg(id); }

// Gives 24 + 8 = 32 for an id of 1 or more. A delegate can use it for its height without a
// painter, and the painting function returns the same value, so both stay in step.
int alturaRotuloIdAlocacaoCacambas(qint64 id) {
    return id < 1 ? 0 : kAlturaRotuloIdAlocacaoCacambas + kEspacoRotuloIdAlocacaoCacambas;
}

int pintarRotuloIdAlocacaoCacambas(QPainter *painter, const QRect &area, qint64 id) {
    if (id < 1) {
        return 0;
    }
    const AppColors &colors = AppColors::current();
    const QFont fonte = pixelFont(12, QFont::Bold);
    const QFontMetrics metrics(fonte);
    constexpr int kIcone = 14;
    constexpr int kMargem = 8;
    constexpr int kEntre = 4;
    // Margins, icon and gap take 16 + 14 + 4 = 34, so an area 200 wide leaves 166 for the text. In
    // an area narrower than 34 the text gets 0.
    const int livre = std::max(0, area.width() - 2 * kMargem - kIcone - kEntre);
    const QString texto = metrics.elidedText(textoRotuloIdAlocacaoCacambas(id), Qt::ElideRight, livre);
    // The badge is as wide as its elided text needs, but never wider than the area, even where the
    // fixed parts alone would not fit.
    const int largura = std::min(area.width(), 2 * kMargem + kIcone + kEntre + metrics.horizontalAdvance(texto));
    const QRect badge(area.left(), area.top(), largura, kAlturaRotuloIdAlocacaoCacambas);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF forma = QRectF(badge).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(withOpacity(colors.primary, 0.45), 1));
    painter->setBrush(colors.primaryContainer);
    painter->drawRoundedRect(forma, 8, 8);
    const QRectF icone(badge.left() + kMargem, badge.center().y() - kIcone / 2.0 + 0.5, kIcone, kIcone);
    QuarvIcon(QuarvGlyph::tag).paint(painter, icone, colors.onPrimaryContainer);
    painter->setFont(fonte);
    painter->setPen(colors.onPrimaryContainer);
    const int textoX = badge.left() + kMargem + kIcone + kEntre;
    painter->drawText(QRect(textoX, badge.top(), badge.right() - textoX, badge.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, texto);
    painter->restore();
    return alturaRotuloIdAlocacaoCacambas(id);
}

// ---- empty state -----------------------------------------------------------------

namespace {

// The empty state's icon, in the palette's accent colour as of each paint.
class IconeListaVaziaCacambas : public QWidget {
public:
    explicit IconeListaVaziaCacambas(QuarvGlyph glyph, QWidget *parent) : QWidget(parent), m_glyph(glyph) {
        setFixedSize(48, 48);
    }
    void setGlyph(QuarvGlyph glyph) {
        m_glyph = glyph;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QuarvIcon(m_glyph).paint(&p, QRectF(rect()), FinancePalette::of(this).accent);
    }

private:
    QuarvGlyph m_glyph;
};

// The panel's outer page: it restyles the title and the text with the theme.
class PainelListaVaziaCacambas : public QWidget {
public:
    using QWidget::QWidget;

    IconeListaVaziaCacambas *icone = nullptr;
    QLabel *titulo = nullptr;
    QLabel *texto = nullptr;

    // Uses the icon and both labels without a check, so they must be set before the first call;
    // criarListaVaziaCacambas fills them before it calls this.
    void aplicarTema() {
        FinanceTextStyle estiloTitulo = FinanceDashboardTheme::tituloSecao(this);
        estiloTitulo.font.setPixelSize(18);
        const FinanceTextStyle estiloTexto = FinanceDashboardTheme::subtituloSecao(this);
        const auto pintar = [](QLabel *label, const FinanceTextStyle &estilo) {
            label->setFont(estilo.font);
            // Starting from the label's own palette changes the two text roles and keeps its other
            // colours.
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, estilo.color);
            palette.setColor(QPalette::Text, estilo.color);
            label->setPalette(palette);
        };
        pintar(titulo, estiloTitulo);
        pintar(texto, estiloTexto);
        icone->update();
    }

protected:
    void changeEvent(QEvent *event) override {
        QWidget::changeEvent(event);
        // The flag is up while aplicarTema sets fonts and palettes, so a palette change arriving
        // in that time does not start another round. A style change is not held back by it.
        if (event->type() == QEvent::StyleChange || (event->type() == QEvent::PaletteChange && !m_aplicando)) {
            m_aplicando = true;
            aplicarTema();
            m_aplicando = false;
        }
    }
    // Styles again on show, so the page appears with the theme current at that moment.
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        aplicarTema();
    }

private:
    bool m_aplicando = false;
};

}  // namespace

QWidget *criarListaVaziaCacambas(const QString &nome, const VazioCacambas &vazio, QWidget *parent) {
    auto *pagina = new PainelListaVaziaCacambas(parent);
    pagina->setObjectName(nome);
    auto *fora = new QVBoxLayout(pagina);
    fora->setContentsMargins(16, 16, 16, 16);

    auto *conteudo = new QWidget;
    auto *coluna = new QVBoxLayout(conteudo);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(8);
    pagina->icone = new IconeListaVaziaCacambas(vazio.icone, conteudo);
    coluna->addWidget(pagina->icone, 0, Qt::AlignHCenter);
    pagina->titulo = new QLabel(vazio.titulo, conteudo);
    pagina->titulo->setObjectName(nome + u"Titulo"_s);
    pagina->texto = new QLabel(vazio.texto, conteudo);
    pagina->texto->setObjectName(nome + u"Texto"_s);
    for (QLabel *label : {pagina->titulo, pagina->texto}) {
        // Plain text shows characters such as < literally instead of reading them as markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        coluna->addWidget(label);
    }
    if (vazio.acao) {
        coluna->addSpacing(8);
        // Adding the action to this layout makes conteudo its parent and owner, so the caller must
        // not delete it or use it in a second panel.
        coluna->addWidget(vazio.acao);
    }
    auto *painel = new FinanceDarkPanel({.child = conteudo, .padding = QMargins(24, 24, 24, 24)}, pagina);
    painel->setMaximumWidth(560);
    // As wide as it may be (up to 560) and as tall as its wrapped texts.
    auto *linha = new QHBoxLayout;
    linha->addStretch(1);
    // The factor of 100 against 1 at each side gives the panel nearly all of a narrow row, about
    // 392 of 400. Once it reaches its maximum, the stretches share the rest: in a row of 1000 the
    // panel keeps 560 and each side gets 220.
    linha->addWidget(painel, 100);
    linha->addStretch(1);
    fora->addStretch(1);
    fora->addLayout(linha);
    fora->addStretch(1);
    // Sets the fonts before the first show, so a size asked for earlier already counts them.
    pagina->aplicarTema();
    return pagina;
}

void mudarListaVaziaCacambas(QWidget *painel, QuarvGlyph icone, const QString &titulo, const QString &texto) {
    // The class has no Q_OBJECT, so qobject_cast is not available for it. A null pointer or some
    // other widget gives null here and the call does nothing.
    auto *pagina = dynamic_cast<PainelListaVaziaCacambas *>(painel);
    if (!pagina) {
        return;
    }
    pagina->icone->setGlyph(icone);
    pagina->titulo->setText(titulo);
    pagina->texto->setText(texto);
}

// ---- pages -----------------------------------------------------------------------

void PaginasCartoesCacambas::mostrar(bool vazia) const {
    layout->setCurrentWidget(vazia ? paginaVazia : view);
}

// Builds both pages under one container and returns plain pointers to them; the widgets belong to
// the container, and through it to owner. Which page is visible afterwards is up to mostrar, which
// the caller has to call when the rows change.
PaginasCartoesCacambas criarPaginasCartoesCacambas(QWidget *owner, QAbstractItemModel *model,
                                                   QStyledItemDelegate *delegate,
                                                   const OpcoesListaCartoesCacambas &opcoes) {
    PaginasCartoesCacambas paginas;
    paginas.pages = new QWidget(owner);
    paginas.layout = new QStackedLayout(paginas.pages);
    if (opcoes.painelVazio) {
        paginas.paginaVazia = criarListaVaziaCacambas(opcoes.nomeVazio, *opcoes.painelVazio, paginas.pages);
        // The text label is found by the name criarListaVaziaCacambas gives it, so the suffix must
        // stay the same in both places. With a panel, textoVazio is not used.
        paginas.vazio = paginas.paginaVazia->findChild<QLabel *>(opcoes.nomeVazio + u"Texto"_s);
    } else {
        paginas.vazio = new QLabel(opcoes.textoVazio, paginas.pages);
        paginas.vazio->setObjectName(opcoes.nomeVazio);
        paginas.vazio->setAlignment(Qt::AlignCenter);
        paginas.vazio->setTextFormat(Qt::PlainText);
        paginas.paginaVazia = paginas.vazio;
    }
    // The first page added to a QStackedLayout becomes the current one, so the empty page shows
    // until mostrar(false) is called.
    paginas.layout->addWidget(paginas.paginaVazia);

    QListView *view = new QListView(paginas.pages);
    view->setObjectName(opcoes.nomeView);
    // A view takes ownership of neither its model nor its delegate, so the caller must keep both
    // alive as long as the view uses them.
    view->setModel(model);
    view->setItemDelegate(delegate);
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the items out again on every resize; card, text and button widths all depend on the
    // item's width.
    view->setResizeMode(QListView::Adjust);
    // Only right when all rows agree on having buttons, since the view then applies one measured
    // size to every item: 117 with them and 71 without would not mix.
    if (opcoes.alturasUniformes) {
        view->setUniformItemSizes(true);
    }
    if (opcoes.rastrearMouse) {
        view->setMouseTracking(true);
    }
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(u"QListView { background: transparent; }"_s);
    // With scrolling by pixel this step counts pixels, not rows.
    view->verticalScrollBar()->setSingleStep(24);
    paginas.view = view;
    paginas.layout->addWidget(view);
    return paginas;
}

// ---- list dialog -----------------------------------------------------------------

bool dialogoCacambasNoDesktop(const QWidget *context) {
    const QWidget *window = context ? context->window() : nullptr;
    // No context counts as desktop. mostrarDialogoListaCacambas relies on that: it reads the
    // window's width only when this is false, and then there is a window.
    return !window || window->width() >= 900;
}

// Takes the pointers by value as QPointers, so the coroutine's own copies turn null if the widget
// or the controller is destroyed. It completes when the dialog's task does.
QCoro::Task<> mostrarDialogoListaCacambas(QPointer<QWidget> context, QPointer<CacambasController> controller,
                                          QWidget *lista, DialogoListaCacambas dialogo) {
    if (!controller) {
        // No dialog will be opened to take the list, so it is deleted here instead of being
        // leaked.
        delete lista;
        co_return;
    }
    const QWidget *window = context ? context->window() : nullptr;
    const bool desktop = dialogoCacambasNoDesktop(context);

    const auto criar = dialogo.cadastrar;
    const auto titulo = dialogo.titulo;
    // The button's handler outlives this statement, so it holds a guarded pointer and runs the
    // callback only while both the list and the controller exist.
    const QPointer<QWidget> listaViva(lista);
    QuarvEndingButton cadastrar{.kind = QuarvEndingButton::Kind::primary,
                                .label = dialogo.rotuloCadastrar,
                                .objectName = dialogo.prefixo + u"Cadastrar"_s,
                                .onPressed =
                                    [listaViva, controller, criar](QWidget *) {
                                        if (listaViva && controller) {
                                            criar(listaViva, *controller);
                                        }
                                    },
                                .icon = QuarvIcon(dialogo.iconeCadastrar)};
    // Also false once the controller is gone. It is tied to the state's carregando, so nothing can
    // be created while a load runs.
    cadastrar.enabledWhen = [controller] { return controller && !controller->state().carregando; };
    // On a window below 900 the width is a share of it, so 400 gives 384, and the height factor is
    // 0.82; otherwise the sizes of the request apply.
    auto showing = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::info,
         .title = dialogo.titulo(controller->state()),
         .content = lista,
         .icon = QuarvIcon(dialogo.icone),
         .maxWidth = desktop ? dialogo.larguraDesktop : window->width() * 0.96,
         .maxHeightFactor = desktop ? dialogo.alturaDesktop : 0.82},
        // The title and the create button follow every load.
        {.objectName = dialogo.prefixo + u"Dialog"_s,
         .buttons = {cadastrar,
                     quarvEndingSecondary(dialogo.rotuloFechar, std::nullopt, dialogo.prefixo + u"Fechar"_s)},
         .route = {.barrierDismissible = false},
         .currentTitle = [controller, titulo] { return controller ? titulo(controller->state()) : QString(); },
         .refreshOn = {quarvEndingRefreshOn(controller.data(), &CacambasController::changed)}});
    co_await std::move(showing);
}

// ---- delete ----------------------------------------------------------------------

QCoro::Task<> excluirLinhaCacambas(QWidget *context, CacambasController &controller, ExclusaoCacambas exclusao) {
    // Ids start at 1; anything lower ends here with its message, before a question is asked or the
    // data source is touched.
    if (exclusao.id < 1) {
        controller.showMessage(exclusao.semId);
        co_return;
    }
    // The question and the deletion both suspend this coroutine, and the controller may be
    // destroyed meanwhile. After each of them the pointer is checked before use; the reference
    // itself is not used again.
    const QPointer<CacambasController> alive(&controller);
    auto asking = confirmarAcaoDestrutivaCacambas(context, exclusao.pergunta, exclusao.titulo);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !alive) {
        co_return;
    }
    // Kept as a local in the coroutine's frame, because the deletion receives it by reference and
    // needs it until the await ends, even if the controller goes first.
    SalesLocalDataSource source = alive->dataSource();
    auto deleting = exclusao.excluir(source, exclusao.id);
    const SalesLocalDataSource::ResultadoOperacao result = co_await std::move(deleting);
    // By now the deletion has already run; without a controller only the message and the reload
    // are dropped.
    if (!alive) {
        co_return;
    }
    // A failure shows the text built from the result and skips the reload, so the lists stay as
    // they were.
    if (!result.ok) {
        alive->showMessage(exclusao.falha(result));
        co_return;
    }
    // Shown before the reload, so the user doesn't wait for the lists to learn the outcome.
    alive->showMessage(exclusao.excluida);
    auto reloading = alive->reloadAll();
    co_await std::move(reloading);
}

}  // namespace qv
