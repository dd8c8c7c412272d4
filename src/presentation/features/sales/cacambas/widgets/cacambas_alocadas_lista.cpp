/*
 * Shows the allocated dumpsters as a list of cards that open in place, with the expanded card held
 * as a single row id outside the list so that several views can share it. Controller changes
 * rebuild the model's rows. A click goes from the delegate to the list, which sets the shared id,
 * starts finishing the allocation or asks for the map. The id's change signal then comes back to
 * start the height animation. Height, painting and click areas come from one geometry function, so
 * a change to the card's layout belongs there. The delegate's expanded id and transition must be
 * set before the model announces new heights.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_alocadas_lista.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/state/cacambas_alocacao_rules.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_finalizar_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace qv {

using namespace Qt::StringLiterals;
using TextosListaAlocadasCacamba = cacambas::CacambasAlocacaoTexts;

namespace {

// Height of one address line and of the dates line. The geometry reserves it and the painter steps
// by it, so both must use this constant.
constexpr int kAlocadasLinhaPequena = 17;
constexpr int kAlocadasAvatar = 40;
constexpr int kAlocadasMargemFinal = 88;

// Where the parts of an allocated card sit inside its item's rectangle.
struct GeometriaCartaoAlocada {
    // The card without the gap under it, so a click in the gap is not a click on the card.
    QRect cartao;
    QRect cabecalho;
    // Top of the id label, the first of the details. It stays 0 for a closed card, as does the
    // label's height.
    int detalhesTopo = 0;
    int rotuloAltura = 0;
    QRect avatar;
    QRect cliente;    // empty when the row has no client
    QRect endereco;
    int enderecoLinhas = 1;
    QRect datas;
    // Both button rectangles stay null on a closed card, and a null rectangle contains no point.
    QRect verNoMapa;
    QRect finalizar;
    int altura = 0;   // the item's height, the gap under the card included
};

// Lays the parts out from top to bottom with a running y. Only the item's position and width are
// read, not its height, which lets sizeHint pass a rectangle of height 0 to learn the height. With
// expandido false the row's texts are not needed; with it true, cliente and endereco must already
// be read, since they decide the height.
GeometriaCartaoAlocada geometriaCartaoAlocada(const QRect &item, const LinhaCacambaAlocada &linha, bool expandido) {
    using Card = CacambaAlocadaCard;
    GeometriaCartaoAlocada g;
    const int left = item.left() + Card::kPadding;
    // The floor of 40 keeps the inner width positive for a very narrow item.
    const int width = std::max(40, item.width() - 2 * Card::kPadding);
    int y = item.top() + Card::kPadding;
    g.cabecalho = QRect(left, y, width, Card::kAlturaCabecalho);
    y += Card::kAlturaCabecalho;
    if (expandido) {
        y += 8;
        g.detalhesTopo = y;
        g.rotuloAltura = alturaRotuloIdAlocacaoCacambas(linha.id);
        y += g.rotuloAltura;
        g.avatar = QRect(left, y, kAlocadasAvatar, kAlocadasAvatar);
        y += kAlocadasAvatar + 8;
        // A row without a client gives up the whole line, so the address moves 22 px up and the
        // card is that much shorter.
        if (!linha.cliente.isEmpty()) {
            g.cliente = QRect(left, y, width, 20);
            y += 22;
        }
        // The address brings its own line breaks: one break makes two lines and a height of 2 * 17
        // + 3 = 37. An empty address still takes one line.
        g.enderecoLinhas = static_cast<int>(linha.endereco.count(QLatin1Char('\n'))) + 1;
        g.endereco = QRect(left, y, width, g.enderecoLinhas * kAlocadasLinhaPequena + 3);
        y += g.endereco.height() + 2;
        g.datas = QRect(left, y, width, kAlocadasLinhaPequena);
        y += kAlocadasLinhaPequena + 10;
        // The second button takes the pixel lost in the halving. For a width of 301 the first gets
        // (301 - 8) / 2 = 146 and the second 301 - 146 - 8 = 147, so the pair ends flush with the
        // card's padding.
        const int each = (width - 8) / 2;
        g.verNoMapa = QRect(left, y, each, Card::kAlturaBotao);
        g.finalizar = QRect(left + each + 8, y, width - each - 8, Card::kAlturaBotao);
        y += Card::kAlturaBotao;
    }
    y += Card::kPadding;
    g.cartao = QRect(item.left(), item.top(), item.width(), y - item.top());
    g.altura = g.cartao.height() + Card::kEspacoAbaixo;
    return g;
}

// The text in at most two lines of `width`, the second cut with an ellipsis.
QStringList duasLinhasAlocada(const QString &text, const QFont &font, int width) {
    // Only the first line is laid out, to find where the text breaks. The rest goes to the second
    // line as a whole, so it can be cut with an ellipsis instead of wrapping on.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return {text};
    }
    first.setLineWidth(width);
    const int firstEnd = first.textStart() + first.textLength();
    layout.endLayout();
    // The first line already holds the whole text, so there is no second one.
    if (firstEnd >= text.size()) {
        return {text};
    }
    const QFontMetrics metrics(font);
    // Trimming drops the space at the break, which would otherwise indent the second line.
    return {text.left(firstEnd).trimmed(), metrics.elidedText(text.mid(firstEnd).trimmed(), Qt::ElideRight, width)};
}

// Paints a pill button, filled with white text or outlined with text in its own colour. Nothing
// here is a widget: clicks are matched to the same rectangles in editorEvent.
void pintarBotaoAlocada(QPainter *painter, const QRect &rect, const QString &rotulo, QuarvGlyph icone, bool cheio,
                        const QColor &cor) {
    const qreal raio = rect.height() / 2.0;
    // The half pixel inset centres the 1 px outline on whole pixels and keeps it inside the
    // rectangle.
    const QRectF forma = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (cheio) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(cor);
    } else {
        painter->setPen(QPen(withOpacity(cor, 0.7), 1));
        painter->setBrush(Qt::NoBrush);
    }
    painter->drawRoundedRect(forma, raio, raio);
    const QColor texto = cheio ? QColor(Qt::white) : cor;
    const QFont fonte = pixelFont(13, QFont::DemiBold);
    painter->setFont(fonte);
    const QFontMetrics metrics(fonte);
    // The label gives way to the icon (18), the gap (6) and 8 px on either side. In a button 146
    // wide it gets at most 106 px.
    const QString cortado = metrics.elidedText(rotulo, Qt::ElideRight, std::max(0, rect.width() - 18 - 6 - 16));
    const int total = 18 + 6 + metrics.horizontalAdvance(cortado);
    // Icon and label are centred as one group. With a 60 px label in a 146 px button the group is
    // 84 wide and starts 31 px in; a label cut to the full 106 px starts at the minimum of 8.
    const int startX = rect.left() + std::max(8, (rect.width() - total) / 2);
    QuarvIcon(icone).paint(painter, QRectF(startX, rect.center().y() - 8, 18, 18), texto);
    painter->setPen(texto);
    painter->drawText(QRect(startX + 24, rect.top(), rect.right() - startX - 24, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, cortado);
}

}  // namespace

// ---- expanded id -----------------------------------------------------------------

void CacambasAlocadaExpandida::alternar(qint64 id) {
    // Ids below 1 do not identify an allocation, so such a row cannot be expanded and leaves the
    // current card as it is.
    if (id < 1) {
        return;
    }
    // With 7 open, asking for 7 closes it, while asking for 9 replaces 7 in one step and with one
    // signal.
    definir(m_id == id ? std::nullopt : std::optional<qint64>(id));
}

void CacambasAlocadaExpandida::definir(std::optional<qint64> id) {
    // Setting the id already held emits nothing, so the listening lists do not restart their
    // animation.
    if (id == m_id) {
        return;
    }
    m_id = id;
    // Emitted after the id is stored, because the listeners read the new value back through id().
    Q_EMIT changed();
}

// ---- model -----------------------------------------------------------------------

void CacambasAlocadasModel::setRows(const QList<QJsonObject> &rows, const QHash<qint64, cacambas::CorArgb> &cores,
                                    const QDateTime &agora) {
    // Only the id and the marker colour are read here, as they are needed for closed heights and
    // for matching the expanded card. The texts wait for the first call of linha().
    QList<LinhaCacambaAlocada> linhas;
    linhas.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        LinhaCacambaAlocada linha;
        linha.row = row;
        linha.id = cacambas::alocacao::id(row);
        linha.cor = cacambas::corMarcadorDaLinha(cores, row);
        linhas.append(std::move(linha));
    }
    // Set before the rows are swapped, so a text read as a result of the swap already uses the new
    // time.
    m_agora = agora;
    trocarLinhas(m_linhas, std::move(linhas), true);
}

// Returns the row with its texts, reading them on the first request. The dates are worded against
// m_agora at that moment and then kept. The reference points into m_linhas, so do not hold it
// across a setRows.
const LinhaCacambaAlocada &CacambasAlocadasModel::linha(int at) const {
    const LinhaCacambaAlocada &lida = m_linhas.at(at);
    if (lida.textosLidos) {
        return lida;
    }
    // The texts are the row's own, read once: the model stays the same to
    // whoever looks.
    LinhaCacambaAlocada &linha = const_cast<CacambasAlocadasModel *>(this)->m_linhas[at];
    const QJsonObject &row = linha.row;
    linha.cabecalho = cacambas::cabecalhoCartaoAlocada(row);
    const QString codigo = cacambas::alocacao::codigo(row);
    linha.codigo = codigo.isEmpty() ? TextosListaAlocadasCacamba::semCodigo : codigo;
    linha.modelo = cacambas::alocacao::modelo(row);
    linha.cliente = cacambas::alocacao::nomeCliente(row);
    linha.endereco = cacambas::buildEnderecoCacambaAlocada(row);
    linha.datas = cacambas::linhaDatasAlocada(row, m_agora);
    // Set last, once the texts above are filled in; later calls return early on this flag.
    linha.textosLidos = true;
    return linha;
}

// Rows and texts stay the same here. The signal makes the view lay its items out again and so ask
// sizeHint for the new heights.
void CacambasAlocadasModel::alturasMudaram() { Q_EMIT layoutChanged(); }

QString CacambasAlocadasModel::textoDaLinha(int at) const { return linha(at).cabecalho; }

// ---- card ------------------------------------------------------------------------

CacambaAlocadaCard::CacambaAlocadaCard(const CacambasAlocadaExpandida &expandida, QObject *parent)
    : QStyledItemDelegate(parent), m_expandida(expandida) {}

// The check for a positive id keeps rows without a usable id closed, whatever the shared id is.
bool CacambaAlocadaCard::expandido(const LinhaCacambaAlocada &linha) const {
    return linha.id > 0 && m_expandida.id() == linha.id;
}

namespace {

// Gives null for an index that is invalid, out of range or from another kind of model, such as a
// proxy. Otherwise the row comes with its texts read.
const LinhaCacambaAlocada *linhaDoIndiceAlocada(const QModelIndex &index) {
    const auto *model = qobject_cast<const CacambasAlocadasModel *>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->rowCount()) {
        return nullptr;
    }
    return &model->linha(index.row());
}

}  // namespace

// Assumes an expanded card, whatever the row's real state, so the caller has to check that first,
// as botaoNaTela does.
QRect CacambaAlocadaCard::botaoRect(const QRect &item, const LinhaCacambaAlocada &linha, AcaoCartaoAlocada acao) {
    const GeometriaCartaoAlocada g = geometriaCartaoAlocada(item, linha, true);
    return acao == AcaoCartaoAlocada::verNoMapa ? g.verNoMapa : g.finalizar;
}

QSize CacambaAlocadaCard::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const auto *model = qobject_cast<const CacambasAlocadasModel *>(index.model());
    // A view that has not been laid out yet may pass an empty rectangle; 320 stands in as the
    // width until then.
    const int width = option.rect.width() > 0 ? option.rect.width() : 320;
    if (!model || index.row() < 0 || index.row() >= model->rowCount()) {
        return {width, 0};
    }
    // A closed card's height needs none of its texts: the list's 600 heights
    // read no dates.
    const LinhaCacambaAlocada &base = model->linhaSemTextos(index.row());
    const int fechado = geometriaCartaoAlocada(QRect(0, 0, width, 0), base, false).altura;
    // The height of a moving card lies between its two ends. With 60 closed, 200 open and t =
    // 0.25, an opening card is 60 + 35 = 95 high and a closing one 60 + 105 = 165. This comes
    // before the settled case because the shared id already names the new card while both are
    // still moving.
    if (base.id > 0 && m_transicao && (base.id == m_transicao->abrindo || base.id == m_transicao->fechando)) {
        const int aberto = geometriaCartaoAlocada(QRect(0, 0, width, 0), model->linha(index.row()), true).altura;
        const qreal t = base.id == m_transicao->abrindo ? m_transicao->t : 1.0 - m_transicao->t;
        return {width, fechado + qRound((aberto - fechado) * t)};
    }
    return {width, expandido(base) ? geometriaCartaoAlocada(QRect(0, 0, width, 0), model->linha(index.row()), true).altura
                                   : fechado};
}

void CacambaAlocadaCard::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    const LinhaCacambaAlocada *linha = linhaDoIndiceAlocada(index);
    if (!linha) {
        return;
    }
    const bool aberto = expandido(*linha);
    // While it closes, a card still draws its details, cut by its height.
    const bool fechando = m_transicao && linha->id > 0 && linha->id == m_transicao->fechando;
    GeometriaCartaoAlocada g = geometriaCartaoAlocada(option.rect, *linha, aberto || fechando);
    // The card follows the height the view gave the item, not the one the geometry computed,
    // because during a transition the item is still shorter than its full details.
    g.cartao = option.rect.adjusted(0, 0, 0, -kEspacoAbaixo);
    const AppColors &colors = AppColors::current();
    const QColor cor = QColor::fromRgba(linha->cor);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The card, outlined in its marker colour: stronger while expanded.
    const qreal traco = aberto ? 2.0 : 1.5;
    QPainterPath forma;
    // The path is pulled in by half the stroke, so the outline stays within the card at either
    // thickness.
    forma.addRoundedRect(QRectF(g.cartao).adjusted(traco / 2, traco / 2, -traco / 2, -traco / 2), kRaio, kRaio);
    painter->fillPath(forma, colors.surface);
    contornarCartaoCacambas(painter, forma.boundingRect(), kRaio, traco, withOpacity(cor, aberto ? 0.85 : 0.55));
    // Only a card whose height moves draws past its edge.
    if (m_transicao && linha->id > 0 && (linha->id == m_transicao->abrindo || linha->id == m_transicao->fechando)) {
        painter->setClipPath(forma);
    }

    // The header: the expand mark, the text in bold on at most two lines and
    // the colour dot.
    const QRect &cab = g.cabecalho;
    QuarvIcon(aberto ? QuarvGlyph::arrowDropDown : QuarvGlyph::chevronRight)
        .paint(painter, QRectF(cab.left(), cab.center().y() - 10, 20, 20), colors.onSurfaceVariant);
    // Leaves 26 px for the expand mark and its gap on the left, and 18 px for the colour dot and
    // its gap on the right.
    const QRect texto(cab.left() + 26, cab.top(), cab.width() - 26 - 18, cab.height());
    const QFont negrito = pixelFont(13, QFont::Bold);
    painter->setFont(negrito);
    painter->setPen(colors.onSurface);
    // The header's lines, broken once for the card's width.
    if (linha->cabecalhoLargura != texto.width() || linha->cabecalhoFonte != negrito) {
        linha->cabecalhoMostrado = duasLinhasAlocada(linha->cabecalho, negrito, texto.width()).join(QLatin1Char('\n'));
        linha->cabecalhoLargura = texto.width();
        linha->cabecalhoFonte = negrito;
    }
    painter->drawText(texto, Qt::AlignLeft | Qt::AlignVCenter, linha->cabecalhoMostrado);
    painter->setPen(Qt::NoPen);
    painter->setBrush(cor);
    painter->drawEllipse(QRectF(cab.right() - 10, cab.center().y() - 5, 10, 10));

    if (aberto || fechando) {
        const int left = cab.left();
        const int width = cab.width();
        pintarRotuloIdAlocacaoCacambas(painter, QRect(left, g.detalhesTopo, width, g.rotuloAltura), linha->id);

        // The avatar, the code and model, the "alocada" chip.
        painter->setPen(Qt::NoPen);
        painter->setBrush(cor);
        painter->drawEllipse(g.avatar);
        QuarvIcon(QuarvGlyph::localShipping)
            .paint(painter, QRectF(g.avatar.center().x() - 11, g.avatar.center().y() - 11, 22, 22), Qt::white);
        const QFont chipFonte = pixelFont(12, QFont::DemiBold);
        const int chipLargura = QFontMetrics(chipFonte).horizontalAdvance(TextosListaAlocadasCacamba::statusAlocada) + 20;
        // The chip is placed from the right edge and the title gets what is left. With a width of
        // 300 and a chip of 80, the title starts at 51 and is 220 - 8 - 51 = 161 wide.
        const QRect chip(left + width - chipLargura, g.avatar.center().y() - 12, chipLargura, 24);
        const int tituloLeft = g.avatar.right() + 12;
        const int tituloLargura = chip.left() - 8 - tituloLeft;
        const QFont titulo = pixelFont(15, QFont::Bold);
        painter->setFont(titulo);
        painter->setPen(colors.onSurface);
        // Without a model the code is centred on the avatar; with one it moves to the avatar's top
        // and leaves the line below to the model.
        const int tituloTopo = linha->modelo.isEmpty() ? g.avatar.center().y() - 10 : g.avatar.top();
        painter->drawText(QRect(tituloLeft, tituloTopo, tituloLargura, 20), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(titulo).elidedText(linha->codigo, Qt::ElideRight, tituloLargura));
        const QFont pequeno = pixelFont(12, QFont::Normal);
        if (!linha->modelo.isEmpty()) {
            painter->setFont(pequeno);
            painter->setPen(colors.onSurfaceVariant);
            painter->drawText(QRect(tituloLeft, g.avatar.top() + 21, tituloLargura, 18), Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(pequeno).elidedText(linha->modelo, Qt::ElideRight, tituloLargura));
        }
        const QColor laranja(0xF5, 0x7C, 0x00);
        painter->setPen(QPen(laranja, 1));
        painter->setBrush(withOpacity(laranja, 0.15));
        painter->drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter->setFont(chipFonte);
        painter->setPen(QColor(0xEF, 0x6C, 0x00));
        painter->drawText(chip, Qt::AlignCenter, TextosListaAlocadasCacamba::statusAlocada);

        // The client, the address and the dates.
        const QFontMetrics pequenoMetrics(pequeno);
        painter->setFont(pequeno);
        if (!g.cliente.isEmpty()) {
            QuarvIcon(QuarvGlyph::person)
                .paint(painter, QRectF(left, g.cliente.center().y() - 8, 16, 16), colors.onSurfaceVariant);
            painter->setPen(colors.onSurface);
            painter->drawText(g.cliente.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              pequenoMetrics.elidedText(linha->cliente, Qt::ElideRight, width - 22));
        }
        QuarvIcon(QuarvGlyph::business)
            .paint(painter, QRectF(left, g.endereco.top() + 1, 16, 16), colors.onSurfaceVariant);
        painter->setPen(colors.onSurfaceVariant);
        int y = g.endereco.top();
        // Splitting gives one part more than there are breaks, the same count the geometry
        // reserved, so the lines end above the dates.
        for (const QString &parte : linha->endereco.split(QLatin1Char('\n'))) {
            painter->drawText(QRect(left + 22, y, width - 22, kAlocadasLinhaPequena), Qt::AlignLeft | Qt::AlignVCenter,
                              pequenoMetrics.elidedText(parte, Qt::ElideRight, width - 22));
            y += kAlocadasLinhaPequena;
        }
        painter->drawText(g.datas, Qt::AlignLeft | Qt::AlignVCenter,
                          pequenoMetrics.elidedText(linha->datas, Qt::ElideRight, width));

        pintarBotaoAlocada(painter, g.verNoMapa, TextosListaAlocadasCacamba::verNoMapa, QuarvGlyph::layers, false,
                           colors.primary);
        pintarBotaoAlocada(painter, g.finalizar, TextosListaAlocadasCacamba::finalizar, QuarvGlyph::checkCircle, true,
                           colors.error);
    }
    painter->restore();
}

// Acts on the release of the left button and leaves other event types to the base delegate.
// Buttons are tested before the card because they lie inside it.
bool CacambaAlocadaCard::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const LinhaCacambaAlocada *linha = linhaDoIndiceAlocada(index);
    if (mouse->button() != Qt::LeftButton || !linha) {
        return false;
    }
    const QPoint at = mouse->position().toPoint();
    const GeometriaCartaoAlocada g = geometriaCartaoAlocada(option.rect, *linha, expandido(*linha));
    if (!g.cartao.contains(at)) {
        return false;
    }
    // While a transition runs the buttons are moving or cut off, so a click on them counts as a
    // click on the card.
    if (expandido(*linha) && !m_transicao) {
        if (g.verNoMapa.contains(at)) {
            Q_EMIT acionado(index.row(), AcaoCartaoAlocada::verNoMapa);
            return true;
        }
        if (g.finalizar.contains(at)) {
            Q_EMIT acionado(index.row(), AcaoCartaoAlocada::finalizar);
            return true;
        }
    }
    Q_EMIT cartaoTocado(index.row());
    return true;
}

// ---- list ------------------------------------------------------------------------

CacambasAlocadasLista::CacambasAlocadasLista(CacambasController &controller, CacambasAlocadaExpandida &expandida,
                                             QWidget *parent)
    : QWidget(parent), m_controller(controller), m_expandida(expandida) {
    setObjectName(u"cacambasAlocadasLista"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 0);
    m_model = new CacambasAlocadasModel(this);
    m_delegate = new CacambaAlocadaCard(m_expandida, this);

    m_alocar = new QPushButton(TextosListaAlocadasCacamba::tituloAlocar);
    m_alocar->setObjectName(u"cacambasAlocadasAlocar"_s);
    m_alocar->setIcon(QuarvIcon(QuarvGlyph::localShipping).pixmap(18, Qt::white));
    m_alocar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_alocar->setCursor(Qt::PointingHandCursor);
    connect(m_alocar, &QPushButton::clicked, this, &CacambasAlocadasLista::alocarPedido);

    OpcoesListaCartoesCacambas opcoes;
    opcoes.nomeVazio = u"cacambasAlocadasVazio"_s;
    opcoes.nomeView = u"cacambasAlocadasView"_s;
    opcoes.painelVazio = VazioCacambas{.icone = QuarvGlyph::localShipping,
                                       .titulo = TextosListaAlocadasCacamba::listaVaziaTitulo,
                                       .texto = TextosListaAlocadasCacamba::listaVaziaTexto,
                                       .acao = m_alocar};
    const PaginasCartoesCacambas paginas = criarPaginasCartoesCacambas(this, m_model, m_delegate, opcoes);
    m_view = paginas.view;
    m_vazio = paginas.paginaVazia;
    m_pages = paginas.layout;
    // The free margin under the last card, clear of the floating button.
    m_view->setStyleSheet(u"QListView{padding-bottom:%1px;}"_s.arg(kAlocadasMargemFinal));
    layout->addWidget(paginas.pages, 1);

    connect(m_delegate, &CacambaAlocadaCard::cartaoTocado, this, &CacambasAlocadasLista::alternar);
    connect(m_delegate, &CacambaAlocadaCard::acionado, this, &CacambasAlocadasLista::acionar);
    connect(&m_controller, &CacambasController::changed, this, &CacambasAlocadasLista::render);
    // Starts from the id already expanded elsewhere, so that the first change knows which card to
    // close.
    m_mostrado = m_expandida.id();
    m_animacao = new QVariantAnimation(this);
    m_animacao->setDuration(CacambaAlocadaCard::kDuracaoMs);
    m_animacao->setEasingCurve(QEasingCurve::InOutCubic);
    m_animacao->setStartValue(0.0);
    m_animacao->setEndValue(1.0);
    connect(m_animacao, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // Setting the start and end values, or stopping, can also report a value. Outside a run it
        // must not bring a finished transition back.
        if (m_animacao->state() != QAbstractAnimation::Running) {
            return;
        }
        m_transicao.t = value.toReal();
        m_delegate->setTransicao(m_transicao);
        m_model->alturasMudaram();
    });
    // Dropping the transition returns the cards to their settled heights and makes the buttons
    // clickable again.
    connect(m_animacao, &QVariantAnimation::finished, this, [this] {
        m_delegate->setTransicao(std::nullopt);
        m_model->alturasMudaram();
    });
    connect(&m_expandida, &CacambasAlocadaExpandida::changed, this, &CacambasAlocadasLista::expansaoMudou);
    // The signal reports only later changes, so the state the controller already has is drawn
    // here.
    render();
}

// Turns a change of the shared id into a transition between two cards. The signal does not carry
// the previous id, so m_mostrado remembers it. With 7 open and 9 chosen, 9 opens and 7 closes;
// choosing 9 again gives abrindo 0 and fechando 9. The 0 matches no card, since the delegate asks
// for a positive id.
void CacambasAlocadasLista::expansaoMudou() {
    const std::optional<qint64> novo = m_expandida.id();
    // Stopping midway does not emit finished, so the old transition is replaced explicitly below.
    // A change during a run starts again from t = 0.
    m_animacao->stop();
    m_transicao = {.abrindo = novo.value_or(0), .fechando = m_mostrado.value_or(0), .t = 0.0};
    m_mostrado = novo;
    if (!isVisible()) {
        // A list not on the screen (the tab behind the panel) takes the new
        // heights at once.
        m_delegate->setTransicao(std::nullopt);
        m_model->alturasMudaram();
        return;
    }
    // The first frame is set before the animation starts, so the new card does not flash at its
    // full height.
    m_delegate->setTransicao(m_transicao);
    m_model->alturasMudaram();
    m_animacao->start();
}

bool CacambasAlocadasLista::animando() const { return m_animacao->state() == QAbstractAnimation::Running; }

// Runs on every controller change and rereads the whole state. The clock is read once per call, so
// the rows of one pass share the same moment. The expanded id is not touched, which keeps a card
// open across a reload.
void CacambasAlocadasLista::render() {
    const CacambasState &s = m_controller.state();
    m_model->setRows(s.cacambasMapa, s.coresMarcadores, Clock::current().now());
    m_alocar->setEnabled(!s.carregando);
    // Rebuilt from the pointers kept by the constructor, only to switch between the empty page and
    // the view; the container itself was not kept.
    const PaginasCartoesCacambas paginas{.pages = nullptr, .layout = m_pages, .paginaVazia = m_vazio, .view = m_view};
    paginas.mostrar(s.cacambasMapa.isEmpty());
}

bool CacambasAlocadasLista::mostraVazio() const { return m_pages->currentWidget() == m_vazio; }

void CacambasAlocadasLista::alternar(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // The row number is turned into the id at once, because a reload may move the same allocation
    // to another row.
    m_expandida.alternar(m_model->linha(row).id);
}

void CacambasAlocadasLista::acionar(int row, AcaoCartaoAlocada acao) {
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // A copy, because the finishing task goes on after this call and the model may replace its
    // rows meanwhile.
    const QJsonObject linha = m_model->linha(row).row;
    if (acao == AcaoCartaoAlocada::finalizar) {
        // The QPointer turns null if the controller is destroyed while the task is pending.
        spawn(finalizarAlocacaoCacamba(this, QPointer<CacambasController>(&m_controller), linha));
        return;
    }
    // A row without coordinates cannot be placed on the map, so the user gets a message and no map
    // is requested.
    if (!cacambas::temCoordenadasParaMapa(linha)) {
        m_controller.showMessage(TextosListaAlocadasCacamba::semCoordenadas);
        return;
    }
    Q_EMIT mapaPedido(QList<QJsonObject>{linha}, 0);
}

QRect CacambasAlocadasLista::cartaoNaTela(int row) {
    const QModelIndex index = m_model->index(row);
    // Scrolling comes first, since visualRect answers in viewport coordinates that depend on the
    // scroll position.
    m_view->scrollTo(index);
    const QRect item = m_view->visualRect(index);
    return item.adjusted(0, 0, 0, -CacambaAlocadaCard::kEspacoAbaixo);
}

// Gives no rectangle for a row out of range or a closed card, whose buttons are not drawn.
// Otherwise it scrolls to the card and measures the button as settled, without regard to a running
// animation.
std::optional<QRect> CacambasAlocadasLista::botaoNaTela(int row, AcaoCartaoAlocada acao) {
    if (row < 0 || row >= m_model->rowCount() || !m_delegate->expandido(m_model->linha(row))) {
        return std::nullopt;
    }
    const QModelIndex index = m_model->index(row);
    m_view->scrollTo(index);
    return CacambaAlocadaCard::botaoRect(m_view->visualRect(index), m_model->linha(row), acao);
}

}  // namespace qv
