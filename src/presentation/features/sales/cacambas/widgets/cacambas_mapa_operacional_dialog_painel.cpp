// The operational map's panel: the desktop column beside the map and the
// compact block under it, each built block by block.
#include "presentation/features/sales/cacambas/widgets/cacambas_mapa_operacional_dialog.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_mapa_operacional_dialog_parts.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/map/map_tile_view.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::cacambas {

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kMapaOpVerdeEntrega = 0xFF43A047;
// The compact chip writes its label in this colour too, not just the icon and frame, and takes a
// darker green than the desktop one.
constexpr QRgb kMapaOpVerdeEntregaCompacto = 0xFF388E3C;
constexpr QRgb kMapaOpLaranjaColeta = 0xFFF57C00;

// A surface lightness under 0.5 counts as dark; the desktop cards use this to choose the stronger
// of two tint factors.
bool mapaOpTemaEscuro() { return AppColors::current().surface.lightnessF() < 0.5; }

// One line of text cut with an ellipsis at the label's width (text() keeps
// the whole text).
class MapaOpRotuloLinha : public QLabel {
public:
    using QLabel::QLabel;
    // A plain label without wrapping asks for the width of its whole text, so a long name would
    // push the panel wider. Asking for 20 px lets the layout shrink it and leaves the cut to
    // paintEvent.
    QSize minimumSizeHint() const override { return {20, QLabel::minimumSizeHint().height()}; }

protected:
    // Replaces the label's own painting, so colour, font and alignment are taken by hand. The cut
    // is worked out at each paint from the current width and needs no update on a resize.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        // The label's alignment is kept, which is how the centred compact title works through the
        // same class.
        p.drawText(rect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
    }
};

// At most `lines` lines of wrapped text; the rest is cut.
void mapaOpLimitarLinhas(QLabel *label, int lines) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The limit comes from the font the label has now, so the font must be set before this call.
    // With a line spacing of 15 px, two lines give a maximum of 30 px.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines);
}

// The parent may stay null: the layout that takes the label gives it its parent when it is
// installed on a widget.
QLabel *mapaOpRotulo(const QString &text, int px, int weight, const QColor &color, QWidget *parent = nullptr) {
    auto *label = new QLabel(text, parent);
    label->setFont(pixelFont(px, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

void mapaOpCorTexto(QLabel *label, const QColor &color) {
    QPalette pal = label->palette();
    // Setting a palette sends a change event and repaints, so an unchanged colour is skipped and
    // repeated calls cost little.
    if (pal.color(QPalette::WindowText) != color) {
        pal.setColor(QPalette::WindowText, color);
        label->setPalette(pal);
    }
}

QPixmap mapaOpIconePixmap(QuarvGlyph glyph, int size, const QColor &color) {
    return QuarvIcon(glyph).pixmap(size, color);
}

QLabel *mapaOpIcone(QuarvGlyph glyph, int size, const QColor &color) {
    auto *label = new QLabel;
    label->setFixedSize(size, size);
    label->setPixmap(mapaOpIconePixmap(glyph, size, color));
    return label;
}

// ---- desktop panel -------------------------------------------------------------------

// The header: the title and the navigation (none for one row).
QWidget *mapaOpTopoDesktop(MapaOpPainelWidgets &w, const AppColors &theme, const FinancePalette &palette,
                           bool umaLinha) {
    auto *header = new QWidget;
    header->setObjectName(u"mapaOpTopo"_s);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 14, 16, 12);
    headerLayout->setSpacing(10);
    w.titulo = new MapaOpRotuloLinha;
    w.titulo->setObjectName(u"mapaOpTitulo"_s);
    w.titulo->setFont(pixelFont(18, QFont::Bold));
    mapaOpCorTexto(w.titulo, palette.text);
    headerLayout->addWidget(w.titulo);
    // With a single row the buttons are not created at all, so the builder tests w.anterior before
    // it connects them.
    if (!umaLinha) {
        auto *nav = new QHBoxLayout;
        nav->setSpacing(8);
        auto *anterior = new QPushButton(MapaOpT::anterior);
        anterior->setObjectName(u"mapaOpAnterior"_s);
        anterior->setIcon(QuarvIcon(QuarvGlyph::chevronLeft).toQIcon(18, theme.primary));
        auto *proximo = new QPushButton(MapaOpT::proximo);
        proximo->setObjectName(u"mapaOpProximo"_s);
        proximo->setIcon(QuarvIcon(QuarvGlyph::chevronRight).toQIcon(18, theme.primary));
        // A push button draws its icon before the text; the reversed direction puts the chevron
        // after it, on the side it points to.
        proximo->setLayoutDirection(Qt::RightToLeft);
        for (QPushButton *b : {anterior, proximo}) {
            b->setCursor(Qt::PointingHandCursor);
            b->setMinimumHeight(36);
            // The disabled colour is written with its alpha, as #AARRGGBB, because a plain name()
            // would drop the 0.5 and show it at full strength. It fills both places of %3.
            b->setStyleSheet(u"QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                             u" border-radius: 8px; padding: 6px 10px; font-weight: 600; }"
                             u" QPushButton:disabled { color: %3; border-color: %3; }"_s.arg(
                                 theme.primary.name(), theme.outline.name(),
                                 mapaOpAlpha(palette.textMuted, 0.5).name(QColor::HexArgb)));
            // Equal stretch gives the two buttons the same width whatever their texts.
            nav->addWidget(b, 1);
        }
        w.anterior = anterior;
        w.proximo = proximo;
        headerLayout->addLayout(nav);
    }
    return header;
}

// The line under the header.
QWidget *mapaOpLinhaTopoDesktop(const FinancePalette &palette) {
    auto *headerLine = new QWidget;
    headerLine->setFixedHeight(1);
    // A plain widget does not paint its own background, so without this the palette colour set
    // below would not show.
    headerLine->setAutoFillBackground(true);
    {
        QPalette pal = headerLine->palette();
        pal.setColor(QPalette::Window, palette.border);
        headerLine->setPalette(pal);
    }
    return headerLine;
}

// 1. The dumpster header card.
QWidget *mapaOpCabecalhoDesktop(MapaOpPainelWidgets &w, const FinancePalette &palette) {
    w.cabecalho = new MapaOpCaixa;
    auto *cab = new QHBoxLayout(w.cabecalho);
    cab->setContentsMargins(12, 10, 12, 10);
    cab->setSpacing(10);
    // The disc, code label and pill are kept in w because their contents depend on the focused
    // row, while the fixed caption beside them needs no handle.
    w.disco = new MapaOpDisco(44, QuarvGlyph::localShipping, true);
    cab->addWidget(w.disco);
    auto *cabTexts = new QVBoxLayout;
    cabTexts->setSpacing(0);
    cabTexts->addWidget(mapaOpRotulo(MapaOpT::rotuloCacamba, 11, QFont::DemiBold, palette.textMuted));
    w.codigo = new MapaOpRotuloLinha;
    w.codigo->setObjectName(u"mapaOpCodigo"_s);
    w.codigo->setFont(pixelFont(22, QFont::Black));
    mapaOpCorTexto(w.codigo, palette.text);
    cabTexts->addWidget(w.codigo);
    // The texts take the spare width, so a long code is cut with an ellipsis before the model pill
    // is squeezed.
    cab->addLayout(cabTexts, 1);
    w.pilulaModelo = new MapaOpCaixa;
    auto *pill = new QHBoxLayout(w.pilulaModelo);
    pill->setContentsMargins(10, 4, 10, 4);
    w.modelo = mapaOpRotulo(QString(), 12, QFont::DemiBold, palette.text);
    w.modelo->setObjectName(u"mapaOpModelo"_s);
    pill->addWidget(w.modelo);
    cab->addWidget(w.pilulaModelo, 0, Qt::AlignVCenter);
    return w.cabecalho;
}

// 2. The client card.
QWidget *mapaOpCartaoClienteDesktop(MapaOpPainelWidgets &w, const AppColors &theme, const FinancePalette &palette,
                                    bool escuro) {
    w.cartaoCliente = new MapaOpCaixa;
    // The tint factor is 0.28 on a dark surface and 0.14 on a light one; the frame keeps the full
    // primary colour in both.
    w.cartaoCliente->setAparencia(mapaOpSobre(theme.primary, palette.surface, escuro ? 0.28 : 0.14), theme.primary,
                                  2, 12);
    auto *cli = new QHBoxLayout(w.cartaoCliente);
    cli->setContentsMargins(12, 10, 12, 10);
    cli->setSpacing(10);
    auto *personBox = new MapaOpCaixa;
    personBox->setFixedSize(36, 36);
    personBox->setAparencia(theme.primary, Qt::transparent, 0, 8);
    auto *personLayout = new QHBoxLayout(personBox);
    // The margins and the icon must add up to the fixed box: 36 less 7 on both sides leaves 22,
    // the size of the icon.
    personLayout->setContentsMargins(7, 7, 7, 7);
    personLayout->addWidget(mapaOpIcone(QuarvGlyph::person, 22, theme.onPrimary));
    cli->addWidget(personBox);
    auto *cliTexts = new QVBoxLayout;
    cliTexts->setSpacing(0);
    cliTexts->addWidget(mapaOpRotulo(MapaOpT::rotuloCliente, 11, QFont::DemiBold, theme.primary));
    w.cliente = mapaOpRotulo(QString(), 15, QFont::Bold, palette.text);
    w.cliente->setObjectName(u"mapaOpCliente"_s);
    // Here a long client name wraps and the card grows, whereas the compact panel cuts it to one
    // line.
    w.cliente->setWordWrap(true);
    cliTexts->addWidget(w.cliente);
    cli->addLayout(cliTexts, 1);
    return w.cartaoCliente;
}

// 3. The address card; `dpr`: the dialog's, for the pin.
QWidget *mapaOpCartaoEnderecoDesktop(MapaOpPainelWidgets &w, const AppColors &theme, const FinancePalette &palette,
                                     bool escuro, qreal dpr) {
    // A theme may have no tertiary colour; the secondary one then stands in for the pin, caption
    // and frame. The compact panel makes the same choice.
    const QColor terciaria = theme.tertiary.isValid() ? theme.tertiary : theme.secondary;
    w.cartaoEndereco = new MapaOpCaixa;
    w.cartaoEndereco->setAparencia(mapaOpSobre(terciaria, palette.surface, escuro ? 0.26 : 0.12), terciaria, 2, 12);
    auto *end = new QVBoxLayout(w.cartaoEndereco);
    end->setContentsMargins(12, 10, 12, 10);
    end->setSpacing(4);
    auto *endHead = new QHBoxLayout;
    endHead->setSpacing(6);
    auto *pin = new QLabel;
    // The pixel ratio comes from the dialog because this new label is not yet part of its window.
    pin->setPixmap(MapTileView::pinPixmap(18, terciaria, dpr));
    endHead->addWidget(pin);
    endHead->addWidget(mapaOpRotulo(MapaOpT::rotuloEndereco, 11, QFont::DemiBold, terciaria), 1);
    end->addLayout(endHead);
    w.enderecoLocal = mapaOpRotulo(QString(), 14, QFont::Bold, palette.text);
    w.enderecoRua = mapaOpRotulo(QString(), 13, QFont::Normal, palette.text);
    w.enderecoBairro = mapaOpRotulo(QString(), 13, QFont::Normal, palette.textMuted);
    // The order of this list is the order on screen: place, street, district.
    for (QLabel *l : {w.enderecoLocal, w.enderecoRua, w.enderecoBairro}) {
        l->setWordWrap(true);
        end->addWidget(l);
    }
    // The handle is the box and not just its text, so frame and text can be shown or hidden
    // together.
    w.caixaReferencia = new MapaOpCaixa;
    w.caixaReferencia->setAparencia(mapaOpAlpha(terciaria, 0.10), mapaOpAlpha(terciaria, 0.35), 1, 8);
    auto *ref = new QHBoxLayout(w.caixaReferencia);
    ref->setContentsMargins(8, 6, 8, 6);
    w.referencia = mapaOpRotulo(QString(), 12, QFont::Normal, palette.text);
    w.referencia->setWordWrap(true);
    ref->addWidget(w.referencia);
    end->addWidget(w.caixaReferencia);
    return w.cartaoEndereco;
}

// One chip: the icon in its colour, the label and the value under it.
QWidget *mapaOpChipDesktop(QuarvGlyph glyph, const QColor &cor, const QString &label, QLabel *&value,
                           const FinancePalette &palette) {
    auto *box = new MapaOpCaixa;
    box->setAparencia(mapaOpSobre(cor, palette.surface, 0.10), mapaOpAlpha(cor, 0.5), 1, 10);
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(10, 8, 10, 8);
    l->setSpacing(8);
    // Aligned to the top so the icon stays level with the caption when the value wraps to several
    // lines.
    l->addWidget(mapaOpIcone(glyph, 20, cor), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(mapaOpRotulo(label, 11, QFont::DemiBold, palette.textMuted));
    // Writes through the reference, so the caller's field, such as w.entrega, points to this label
    // from here on and can be filled for each focused row.
    value = mapaOpRotulo(QString(), 13, QFont::Bold, palette.text);
    value->setWordWrap(true);
    texts->addWidget(value);
    l->addLayout(texts, 1);
    return box;
}

// 4. The chips: delivery and planned pick-up side by side, the time allocated
// under them.
void mapaOpChipsDesktop(MapaOpPainelWidgets &w, const AppColors &theme, const FinancePalette &palette,
                        QVBoxLayout *layout) {
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    // Both chips get a stretch of 1 and so share the row in equal halves, even when one date is
    // longer.
    chips->addWidget(mapaOpChipDesktop(QuarvGlyph::calendarToday, QColor::fromRgba(kMapaOpVerdeEntrega),
                                       MapaOpT::entrega, w.entrega, palette),
                     1);
    chips->addWidget(mapaOpChipDesktop(QuarvGlyph::dateRange, QColor::fromRgba(kMapaOpLaranjaColeta),
                                       MapaOpT::coletaPrevista, w.coleta, palette),
                     1);
    layout->addLayout(chips);
    layout->addWidget(
        mapaOpChipDesktop(QuarvGlyph::schedule, theme.secondary, MapaOpT::tempoAlocada, w.tempo, palette));
    // The names can be set no earlier, as these fields point to their labels only once the chip
    // calls above have run.
    w.entrega->setObjectName(u"mapaOpEntrega"_s);
    w.coleta->setObjectName(u"mapaOpColeta"_s);
    w.tempo->setObjectName(u"mapaOpTempo"_s);
}

// One detail line: the name in a fixed column, the selectable value beside it.
QWidget *mapaOpDetalheDesktop(const QString &label, QLabel *&value, const FinancePalette &palette) {
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(2, 0, 2, 0);
    l->setSpacing(6);
    auto *name = mapaOpRotulo(label, 12, QFont::DemiBold, palette.textMuted);
    // One fixed width for the names makes the values of the coordinates and route lines start at
    // the same position.
    name->setFixedWidth(100);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->addWidget(name, 0, Qt::AlignTop);
    value = mapaOpRotulo(QString(), 12, QFont::Normal, palette.text);
    value->setWordWrap(true);
    // Lets the user mark and copy the coordinates or the route text.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(value, 1);
    return row;
}

// 5, 6. The detail lines: the coordinates and the route.
void mapaOpDetalhesDesktop(MapaOpPainelWidgets &w, const FinancePalette &palette, QVBoxLayout *layout) {
    layout->addWidget(mapaOpDetalheDesktop(MapaOpT::coordenadas, w.coordenadas, palette));
    w.coordenadas->setObjectName(u"mapaOpCoordenadas"_s);
    // The helper returns the whole line and stores its value label in w.rota. Both are kept, so
    // the name can disappear with the value when there is no route to show.
    w.linhaRota = mapaOpDetalheDesktop(MapaOpT::rota, w.rota, palette);
    w.rota->setObjectName(u"mapaOpRota"_s);
    layout->addWidget(w.linhaRota);
}

// 7. The error box.
QWidget *mapaOpCaixaErroDesktop(MapaOpPainelWidgets &w, const AppColors &theme) {
    w.caixaErro = new MapaOpCaixa;
    // The box has no frame of its own: transparent colour and width 0, so the error container
    // colour alone marks it.
    w.caixaErro->setAparencia(theme.errorContainer, Qt::transparent, 0, 10);
    auto *err = new QHBoxLayout(w.caixaErro);
    err->setContentsMargins(10, 8, 10, 8);
    w.erro = mapaOpRotulo(QString(), 13, QFont::DemiBold, theme.onErrorContainer);
    w.erro->setObjectName(u"mapaOpErro"_s);
    w.erro->setWordWrap(true);
    err->addWidget(w.erro);
    return w.caixaErro;
}

// 8. The actions, one under the other; `filtro` watches their resizes.
void mapaOpAcoesDesktop(MapaOpPainelWidgets &w, const FinancePalette &palette, QVBoxLayout *layout,
                        QObject *filtro) {
    layout->addSpacing(4);
    layout->addWidget(mapaOpRotulo(MapaOpT::acoes, 15, QFont::Bold, palette.text));
    // These arrays and w.acoes share one index, the order of the Acao enum. Moving or adding an
    // action means changing the enum, all three arrays and the loop bound together.
    const QString labels[] = {MapaOpT::rotaCacamba, MapaOpT::rotaEmpresa, MapaOpT::compartilhar, MapaOpT::corPino,
                              MapaOpT::finalizar};
    const QuarvGlyph glyphs[] = {QuarvGlyph::send, QuarvGlyph::business, QuarvGlyph::share, QuarvGlyph::palette,
                                 QuarvGlyph::checkCircle};
    // True at positions 2 and 3, the share and the marker colour; the other three actions get the
    // filled look.
    const bool contornos[] = {false, false, true, true, false};
    for (int i = 0; i < 5; ++i) {
        // A reference into the panel's own slot, so what is set here is what the rest of the
        // dialog later finds for this action.
        MapaOpBotao &b = w.acoes[static_cast<size_t>(i)];
        b.button = new QPushButton(labels[i]);
        b.button->setObjectName(u"mapaOpAcao%1"_s.arg(i));
        b.button->setCursor(Qt::PointingHandCursor);
        b.button->setMinimumHeight(50);
        b.glyph = glyphs[i];
        b.contorno = contornos[i];
        b.iconSize = 22;
        // The ring is a child of the button and sits in no layout, so nothing places it by itself.
        // It starts hidden, as no action runs when the panel is built.
        b.ring = new QuarvProgressRing(20, QColor(Qt::white), b.button);
        b.ring->setStrokeWidth(2);
        b.ring->setVisible(false);
        // The button's size is settled by the layout and changes with the panel, so the ring's
        // position has to be worked out again on a resize.
        b.button->installEventFilter(filtro);
        layout->addWidget(b.button);
    }
}

// ---- compact panel -------------------------------------------------------------------

// A navigation button of the fixed row: the icon on the primary container.
QToolButton *mapaOpNavCompacto(QuarvGlyph glyph, const QString &name, const AppColors &theme) {
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setFixedSize(36, 36);
    b->setIcon(QuarvIcon(glyph).toQIcon(20, theme.onPrimaryContainer));
    b->setIconSize(QSize(20, 20));
    b->setCursor(Qt::PointingHandCursor);
    // The disabled background is the same colour at 0.4 opacity, written with its alpha so that
    // the style sheet keeps it.
    b->setStyleSheet(u"QToolButton { background: %1; border: none; border-radius: 8px; }"
                     u" QToolButton:disabled { background: %2; }"_s.arg(
                         theme.primaryContainer.name(), mapaOpAlpha(theme.primaryContainer, 0.4).name(QColor::HexArgb)));
    return b;
}

// 1. The fixed row: the navigation (none for one row) around the title, and
// the close button.
QHBoxLayout *mapaOpLinhaFixaCompacto(MapaOpPainelWidgets &w, const AppColors &theme, const FinancePalette &palette,
                                     bool umaLinha) {
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    // The layout places widgets in the order they are added, so the two buttons are created apart,
    // one before the title and one after it.
    if (!umaLinha) {
        w.anterior = mapaOpNavCompacto(QuarvGlyph::chevronLeft, u"mapaOpAnterior"_s, theme);
        w.anterior->setToolTip(MapaOpT::anterior);
        top->addWidget(w.anterior);
    }
    w.titulo = new MapaOpRotuloLinha;
    w.titulo->setObjectName(u"mapaOpTitulo"_s);
    w.titulo->setFont(pixelFont(16, QFont::Bold));
    w.titulo->setAlignment(Qt::AlignCenter);
    mapaOpCorTexto(w.titulo, palette.text);
    // The title takes the width left by the fixed 36 px buttons and is cut when it does not fit.
    top->addWidget(w.titulo, 1);
    if (!umaLinha) {
        w.proximo = mapaOpNavCompacto(QuarvGlyph::chevronRight, u"mapaOpProximo"_s, theme);
        w.proximo->setToolTip(MapaOpT::proximo);
        top->addWidget(w.proximo);
    }
    // Created for a single row as well, so the compact panel has a close button in both cases.
    auto *close = new QToolButton;
    close->setObjectName(u"mapaOpFecharCompacto"_s);
    close->setToolTip(MapaOpT::fechar);
    close->setFixedSize(36, 36);
    close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(22, theme.error));
    close->setIconSize(QSize(22, 22));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    w.fecharCompacto = close;
    top->addWidget(close);
    return top;
}

// The dumpster: the disc, the code with the model pill, the allocation id.
QHBoxLayout *mapaOpCabecalhoCompacto(MapaOpPainelWidgets &w, const FinancePalette &palette) {
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    w.disco = new MapaOpDisco(34, QuarvGlyph::localShipping, false);
    head->addWidget(w.disco, 0, Qt::AlignTop);
    auto *headTexts = new QVBoxLayout;
    headTexts->setSpacing(0);
    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(6);
    codeRow->addWidget(mapaOpRotulo(MapaOpT::rotuloCacamba, 10, QFont::DemiBold, palette.textMuted));
    w.codigo = new MapaOpRotuloLinha;
    w.codigo->setObjectName(u"mapaOpCodigo"_s);
    w.codigo->setFont(pixelFont(15, QFont::Black));
    mapaOpCorTexto(w.codigo, palette.text);
    // The code stretches and is cut first, which keeps the caption and the model pill whole on a
    // narrow screen.
    codeRow->addWidget(w.codigo, 1);
    w.pilulaModelo = new MapaOpCaixa;
    auto *pill = new QHBoxLayout(w.pilulaModelo);
    pill->setContentsMargins(8, 2, 8, 2);
    w.modelo = mapaOpRotulo(QString(), 11, QFont::DemiBold, palette.text);
    w.modelo->setObjectName(u"mapaOpModelo"_s);
    pill->addWidget(w.modelo);
    codeRow->addWidget(w.pilulaModelo);
    headTexts->addLayout(codeRow);
    // The compact panel alone has this label; the desktop builder leaves w.idAlocacao unset, so
    // code that serves both panels must test it.
    w.idAlocacao = mapaOpRotulo(QString(), 11, QFont::Normal, palette.textMuted);
    w.idAlocacao->setObjectName(u"mapaOpIdAlocacao"_s);
    headTexts->addWidget(w.idAlocacao);
    head->addLayout(headTexts, 1);
    return head;
}

// The client on one line, then the address in at most two.
void mapaOpClienteEnderecoCompacto(MapaOpPainelWidgets &w, const AppColors &theme, const FinancePalette &palette,
                                   QVBoxLayout *layout) {
    auto *clientRow = new QHBoxLayout;
    clientRow->setSpacing(6);
    clientRow->addWidget(mapaOpRotulo(MapaOpT::rotuloCliente, 10, QFont::DemiBold, theme.primary));
    // The object names match the desktop ones, but the label class differs: this one stays on one
    // line and keeps the full name in text().
    w.cliente = new MapaOpRotuloLinha;
    w.cliente->setObjectName(u"mapaOpCliente"_s);
    w.cliente->setFont(pixelFont(13, QFont::Bold));
    mapaOpCorTexto(w.cliente, palette.text);
    clientRow->addWidget(w.cliente, 1);
    layout->addLayout(clientRow);

    const QColor terciaria = theme.tertiary.isValid() ? theme.tertiary : theme.secondary;
    layout->addWidget(mapaOpRotulo(MapaOpT::rotuloEndereco, 10, QFont::DemiBold, terciaria));
    // One label holds the whole address here, where the desktop panel fills three labels and a
    // reference box.
    w.enderecoCompacto = mapaOpRotulo(QString(), 12, QFont::Normal, palette.text);
    w.enderecoCompacto->setObjectName(u"mapaOpEnderecoCompacto"_s);
    // Called after mapaOpRotulo has set the font, since the height limit is measured from it.
    mapaOpLimitarLinhas(w.enderecoCompacto, 2);
    layout->addWidget(w.enderecoCompacto);
}

// One small chip: "label:" in its colour and the value on the same line.
QWidget *mapaOpMiniCompacto(const QColor &cor, const QString &label, QLabel *&value, const FinancePalette &palette) {
    auto *box = new MapaOpCaixa;
    box->setAparencia(mapaOpSobre(cor, palette.surface, 0.10), mapaOpAlpha(cor, 0.45), 1, 8);
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(8, 4, 8, 4);
    l->setSpacing(4);
    // The caption keeps its natural width, and the value beside it takes the rest and is cut
    // there.
    l->addWidget(mapaOpRotulo(label + u":"_s, 11, QFont::DemiBold, cor));
    value = new MapaOpRotuloLinha;
    value->setFont(pixelFont(11, QFont::Bold));
    mapaOpCorTexto(value, palette.text);
    l->addWidget(value, 1);
    return box;
}

// The chips: delivery and planned pick-up side by side, the time allocated
// under them.
void mapaOpChipsCompacto(MapaOpPainelWidgets &w, const AppColors &theme, const FinancePalette &palette,
                         QVBoxLayout *layout) {
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    chips->addWidget(
        mapaOpMiniCompacto(QColor::fromRgba(kMapaOpVerdeEntregaCompacto), MapaOpT::entrega, w.entrega, palette), 1);
    // Equal stretch again, so the delivery and pick-up chips stay the same width on any screen.
    chips->addWidget(
        mapaOpMiniCompacto(QColor::fromRgba(kMapaOpLaranjaColeta), MapaOpT::coletaPrevista, w.coleta, palette), 1);
    layout->addLayout(chips);
    layout->addWidget(mapaOpMiniCompacto(theme.secondary, MapaOpT::tempoAlocada, w.tempo, palette));
    // The same names as on the desktop, so a lookup by object name works whichever panel is built.
    w.entrega->setObjectName(u"mapaOpEntrega"_s);
    w.coleta->setObjectName(u"mapaOpColeta"_s);
    w.tempo->setObjectName(u"mapaOpTempo"_s);
}

// The coordinates, the route and the error, each a line of text.
void mapaOpRodapeCompacto(MapaOpPainelWidgets &w, const AppColors &theme, const FinancePalette &palette,
                          QVBoxLayout *layout) {
    // A single cut line without a name column; on the desktop the coordinates wrap and can be
    // selected.
    w.coordenadas = new MapaOpRotuloLinha;
    w.coordenadas->setObjectName(u"mapaOpCoordenadas"_s);
    w.coordenadas->setFont(pixelFont(11, QFont::Normal));
    mapaOpCorTexto(w.coordenadas, palette.textMuted);
    layout->addWidget(w.coordenadas);
    w.rota = mapaOpRotulo(QString(), 12, QFont::DemiBold, palette.text);
    w.rota->setObjectName(u"mapaOpRota"_s);
    mapaOpLimitarLinhas(w.rota, 2);
    // There is no separate name here, so the line and its value are the same label. Code that
    // shows or hides w.linhaRota therefore works for both panels.
    w.linhaRota = w.rota;
    layout->addWidget(w.rota);
    w.erro = mapaOpRotulo(QString(), 12, QFont::DemiBold, theme.error);
    w.erro->setObjectName(u"mapaOpErro"_s);
    // The error is held to two lines, so a long message cannot push the other texts out of the
    // small scrolling block.
    mapaOpLimitarLinhas(w.erro, 2);
    layout->addWidget(w.erro);
}

// 3. The actions in a grid of three columns; `filtro` watches their resizes.
void mapaOpAcoesCompacto(MapaOpPainelWidgets &w, const FinancePalette &palette, QVBoxLayout *column,
                         QObject *filtro) {
    column->addWidget(mapaOpRotulo(MapaOpT::acoes, 13, QFont::Bold, palette.text));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    // Shorter texts than on the desktop, in the same order as the Acao enum; the index of the
    // three arrays is again the index in w.acoes.
    const QString labels[] = {MapaOpT::rotaCacambaCompacto, MapaOpT::rotaEmpresaCompacto,
                              MapaOpT::compartilharCompacto, MapaOpT::corPinoCompacto, MapaOpT::finalizarCompacto};
    const QuarvGlyph glyphs[] = {QuarvGlyph::send, QuarvGlyph::business, QuarvGlyph::share, QuarvGlyph::palette,
                                 QuarvGlyph::checkCircle};
    const bool contornos[] = {false, false, true, true, false};
    for (int i = 0; i < 5; ++i) {
        MapaOpBotao &b = w.acoes[static_cast<size_t>(i)];
        b.button = new QPushButton(labels[i]);
        b.button->setObjectName(u"mapaOpAcao%1"_s.arg(i));
        b.button->setCursor(Qt::PointingHandCursor);
        b.button->setMinimumHeight(36);
        // An explicit minimum replaces the one derived from the text, so the three columns can
        // shrink on a narrow screen instead of forcing the panel wider.
        b.button->setMinimumWidth(40);
        b.button->setFont(pixelFont(12, QFont::DemiBold));
        b.glyph = glyphs[i];
        b.contorno = contornos[i];
        b.iconSize = 16;
        // A smaller ring than on the desktop, 14 px instead of 20, to suit the 36 px button. It is
        // likewise outside the layout and starts hidden.
        b.ring = new QuarvProgressRing(14, QColor(Qt::white), b.button);
        b.ring->setStrokeWidth(2);
        b.ring->setVisible(false);
        b.button->installEventFilter(filtro);
        // Row and column follow from the index: 0, 1 and 2 fill the first row, 3 gives row 1
        // column 0, 4 gives row 1 column 1, and the last cell stays empty.
        grid->addWidget(b.button, i / 3, i % 3);
    }
    // Without equal stretch the columns would follow the lengths of their texts.
    for (int c = 0; c < 3; ++c) {
        grid->setColumnStretch(c, 1);
    }
    column->addLayout(grid);
}

}  // namespace

QWidget *CacambasMapaOperacionalDialog::construirPainelDesktop() {
    const AppColors &theme = AppColors::current();
    // The colours are read once and written into the widgets, so the panel keeps the theme it was
    // built under until it is built again.
    const FinancePalette palette = FinancePalette::of(this);
    // Starts from an empty set of handles, so no pointer to a widget of an earlier panel is
    // carried over. The builders below fill it, and it must exist before they run.
    m_painel = std::make_unique<MapaOpPainelWidgets>();
    MapaOpPainelWidgets &w = *m_painel;
    w.compacto = false;

    auto *panel = new MapaOpCaixa;
    panel->setObjectName(u"mapaOpPainel"_s);
    w.root = panel;
    panel->setFixedWidth(MapaOpK::kLarguraPainel);
    auto *column = new QVBoxLayout(panel);
    // The single pixel on the right keeps the children off the strip where the panel's border
    // goes.
    column->setContentsMargins(0, 0, 1, 0);
    column->setSpacing(0);
    // The border on the right.
    panel->setAparencia(Qt::transparent, Qt::transparent, 0, 0);
    panel->installEventFilter(this);

    // Header: the title and the navigation.
    column->addWidget(mapaOpTopoDesktop(w, theme, palette, m_umaLinha));
    // Null when the dialog has one row; the two buttons are created together, so testing one
    // covers both.
    if (w.anterior) {
        // The lambda reads m_focado at the click and not now. With row 2 focused, this button asks
        // for 1 and the next one for 3.
        connect(w.anterior, &QAbstractButton::clicked, this, [this] { focusIndex(m_focado - 1); });
        connect(w.proximo, &QAbstractButton::clicked, this, [this] { focusIndex(m_focado + 1); });
    }
    column->addWidget(mapaOpLinhaTopoDesktop(palette));

    // The scrolling body.
    w.scroll = new QScrollArea;
    w.scroll->setObjectName(u"mapaOpCorpo"_s);
    // The body follows the viewport's width, which with the horizontal bar off makes long texts
    // wrap instead of running out sideways.
    w.scroll->setWidgetResizable(true);
    w.scroll->setFrameShape(QFrame::NoFrame);
    w.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    // The viewport would otherwise paint its own background over the panel's.
    w.scroll->viewport()->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    const bool escuro = mapaOpTemaEscuro();
    // The order of these calls is the order of the blocks on screen, as they all append to the
    // same layout.
    layout->addWidget(mapaOpCabecalhoDesktop(w, palette));
    layout->addWidget(mapaOpCartaoClienteDesktop(w, theme, palette, escuro));
    layout->addWidget(mapaOpCartaoEnderecoDesktop(w, theme, palette, escuro, devicePixelRatioF()));
    mapaOpChipsDesktop(w, theme, palette, layout);
    mapaOpDetalhesDesktop(w, palette, layout);
    layout->addWidget(mapaOpCaixaErroDesktop(w, theme));
    // The actions go into the scrolling body here, so on a low window they scroll with the
    // details; the compact panel keeps them outside it.
    mapaOpAcoesDesktop(w, palette, layout, this);
    // Takes the spare height on a tall window, so the blocks stay together at the top instead of
    // spreading out.
    layout->addStretch(1);
    // The body gets its layout before it is handed to the scroll area, which needs it to size the
    // widget. The area owns the body from here on.
    w.scroll->setWidget(body);
    // The stretch gives the body the height under the header, so the title and the navigation stay
    // in view while it scrolls.
    column->addWidget(w.scroll, 1);
    return panel;
}

// Fills the same handle struct as the desktop builder, but with three stacked parts: a fixed row,
// a scrolling block of details and a fixed grid of actions.
QWidget *CacambasMapaOperacionalDialog::construirPainelCompacto() {
    const AppColors &theme = AppColors::current();
    const FinancePalette palette = FinancePalette::of(this);
    m_painel = std::make_unique<MapaOpPainelWidgets>();
    MapaOpPainelWidgets &w = *m_painel;
    // Tells later code which of the two panels the handles belong to, as some of them, such as
    // w.fecharCompacto, are set in this one alone.
    w.compacto = true;

    auto *panel = new MapaOpCaixa;
    panel->setObjectName(u"mapaOpPainel"_s);
    w.root = panel;
    panel->setAparencia(Qt::transparent, Qt::transparent, 0, 0);
    panel->installEventFilter(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 9, 12, 8);
    column->setSpacing(6);

    // 1. The fixed row.
    QHBoxLayout *top = mapaOpLinhaFixaCompacto(w, theme, palette, m_umaLinha);
    if (w.anterior) {
        connect(w.anterior, &QAbstractButton::clicked, this, [this] { focusIndex(m_focado - 1); });
        connect(w.proximo, &QAbstractButton::clicked, this, [this] { focusIndex(m_focado + 1); });
    }
    // Needs no null test, unlike the navigation: the fixed row creates this button for a single
    // row too.
    connect(w.fecharCompacto, &QAbstractButton::clicked, this, [this] { fechar(); });
    column->addLayout(top);

    // 2. The scrolling block.
    w.scroll = new QScrollArea;
    w.scroll->setObjectName(u"mapaOpCorpo"_s);
    w.scroll->setWidgetResizable(true);
    w.scroll->setFrameShape(QFrame::NoFrame);
    w.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w.scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    // The 4 px on the right keep the texts clear of the vertical scroll bar.
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(4);

    layout->addLayout(mapaOpCabecalhoCompacto(w, palette));
    mapaOpClienteEnderecoCompacto(w, theme, palette, layout);
    mapaOpChipsCompacto(w, theme, palette, layout);
    mapaOpRodapeCompacto(w, theme, palette, layout);
    layout->addStretch(1);
    w.scroll->setWidget(body);
    // The scrolling block is the part that gives way: it gets what the fixed row and the actions
    // leave of the panel's height.
    column->addWidget(w.scroll, 1);

    // 3. The actions.
    mapaOpAcoesCompacto(w, palette, column, this);
    // The height is derived from the dialog's own and fixed, so it holds for the present size and
    // must be set again when that changes. A dialog with no height yet counts as 600 px.
    panel->setFixedHeight(alturaPainelInferiorMapaMobile(height() > 0 ? height() : 600));
    return panel;
}

}  // namespace qv::cacambas
