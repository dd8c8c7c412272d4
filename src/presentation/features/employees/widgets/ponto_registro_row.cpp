/*
 * Shows time clock punches as a list of painted rows, with badges and clickable action icons but
 * no widget per row. The model turns JSON records into row data and keeps one laid-out plan per
 * row; the delegate builds a plan when the stored one does not match the current width and mode.
 * Painting, size hints, clicks and tooltips read that same plan, so what is drawn and what reacts
 * to the mouse stay aligned. Plan coordinates start at the row's top left corner. The view chooses
 * between compact rows and cards and shows a label when there are no rows. A change that affects
 * the layout must reach the plan's key or clear the stored plan.
 */
#include "presentation/features/employees/widgets/ponto_registro_row.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolTip>

#include <algorithm>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowGapItens = 6;     // between badges and icons on a line
constexpr int kRowGapLinhas = 4;    // between lines of badges and icons
constexpr int kRowGapColunas = 12;  // between the texts and the side
constexpr int kRowGapNotas = 6;     // above the notes of the card
// Width kept for the texts of a compact row, unless half of the room is less.
constexpr int kRowLadoMinimoTexto = 160;

// Covers theme colours that were left unset, for which an invalid QColor would otherwise reach the
// painter.
QColor rowOuPadrao(const QColor &cor, const QColor &padrao) { return cor.isValid() ? cor : padrao; }

// QStaticText guesses the format by default, so a text that looks like markup would be rendered as
// such; plain text draws it as written.
QStaticText rowTextoEstatico(const QString &texto) {
    QStaticText estatico(texto);
    estatico.setTextFormat(Qt::PlainText);
    return estatico;
}

// A line of badges and icons wrapping to further lines inside a width, each
// line pushed to the end; answers every item's place inside the box the
// lines take (its width the widest line).
QList<QPoint> rowFluxoAoFim(const QList<QSize> &itens, int disponivel, QSize *total) {
    // A line is a range of item indexes with its summed width, gaps included, and its tallest
    // height.
    struct Linha {
        int primeiro = 0;
        int fim = 0;  // one past the last item
        int largura = 0;
        int altura = 0;
    };
    QList<Linha> linhas;
    for (int i = 0; i < itens.size(); ++i) {
        const QSize item = itens.at(i);
        // Greedy filling: an item opens a new line when the gap plus its width would pass the
        // limit. With 100 available and three items of 40, the second fits (40 + 6 + 40 = 86) and
        // the third does not (132). An item wider than the limit still gets a line of its own.
        if (linhas.isEmpty() || linhas.last().largura + kRowGapItens + item.width() > disponivel) {
            linhas.append({i, i + 1, item.width(), item.height()});
            continue;
        }
        Linha &linha = linhas.last();
        linha.fim = i + 1;
        linha.largura += kRowGapItens + item.width();
        linha.altura = std::max(linha.altura, item.height());
    }
    int largura = 0;
    for (const Linha &linha : linhas) {
        largura = std::max(largura, linha.largura);
    }
    QList<QPoint> lugares(itens.size());
    int y = 0;
    for (const Linha &linha : linhas) {
        // Shorter lines start further right, so their ends meet: with the widest line at 86, a
        // line of 40 starts at 46.
        int x = largura - linha.largura;
        for (int i = linha.primeiro; i < linha.fim; ++i) {
            // Centres an item on the height of its line, because badges and icons differ in
            // height.
            lugares[i] = QPoint(x, y + (linha.altura - itens.at(i).height()) / 2);
            x += itens.at(i).width() + kRowGapItens;
        }
        // Adds a gap after the last line too, which the total takes off again. Lines of 20 and 32
        // leave y at 60 and a total height of 56.
        y += linha.altura + kRowGapLinhas;
    }
    *total = QSize(largura, linhas.isEmpty() ? 0 : y - kRowGapLinhas);
    return lugares;
}

// The return after the switch only serves a value outside the listed cases; a new action needs its
// case here and in rowCorAcao.
QuarvGlyph rowGlifoAcao(PontoRegistroAcao acao) {
    switch (acao) {
    case PontoRegistroAcao::historico:
        return QuarvGlyph::history;
    case PontoRegistroAcao::invalidar:
        return QuarvGlyph::block;
    case PontoRegistroAcao::confirmarRh:
        return QuarvGlyph::factCheck;
    case PontoRegistroAcao::reativar:
        return QuarvGlyph::restore;
    }
    return QuarvGlyph::info;
}

QColor rowCorAcao(PontoRegistroAcao acao, const AppColors &cores) {
    switch (acao) {
    case PontoRegistroAcao::historico:
        return rowOuPadrao(cores.onSurfaceVariant, cores.onSurface);
    case PontoRegistroAcao::invalidar:
        return cores.error;
    case PontoRegistroAcao::confirmarRh:
    case PontoRegistroAcao::reativar:
        return cores.primary;
    }
    return cores.onSurface;
}

// Side of the square that an action takes in the layout and in hit testing; the icon drawn inside
// it is kIconeAcao in size.
int rowLadoAcao(PontoRegistroAcao acao) {
    return acao == PontoRegistroAcao::historico ? PontoRegistroRowDelegate::kAcaoHistorico
                                                 : PontoRegistroRowDelegate::kAcaoOutras;
}

}  // namespace

// Some kinds have fixed colours and others follow the theme. The theme is read on each call, so
// the colours are not part of a plan and a theme change needs no new layout.
PontoBadgeCores pontoBadgeCores(PontoBadgeTipo tipo) {
    const AppColors &cores = AppColors::current();
    const PontoBadgeCores verde{QColor(0xFFC8E6C9), QColor(0xFF1B5E20)};
    const PontoBadgeCores laranja{QColor(0xFFFFE0B2), QColor(0xFFE65100)};
    switch (tipo) {
    case PontoBadgeTipo::invalidada:
        return {QColor(0xFFE0E0E0), QColor(0xFF424242)};
    case PontoBadgeTipo::categoria:
        return {QColor(0xFFEEEEEE), QColor(0xFF424242)};
    case PontoBadgeTipo::pendenteRh:
        return {cores.tertiaryContainer, cores.onTertiaryContainer};
    case PontoBadgeTipo::confirmadaRh:
    case PontoBadgeTipo::entrada:
        return verde;
    case PontoBadgeTipo::manual:
    case PontoBadgeTipo::saidaIntervalo:
    case PontoBadgeTipo::voltaIntervalo:
        return laranja;
    case PontoBadgeTipo::modo:
        // The background and the text colour fall back separately, each to its own basic theme
        // colour.
        return {rowOuPadrao(cores.surfaceContainerHighest, cores.surface),
                rowOuPadrao(cores.onSurfaceVariant, cores.onSurface)};
    case PontoBadgeTipo::duplicada:
        return {QColor(0xFFFFCDD2), QColor(0xFFB71C1C)};
    case PontoBadgeTipo::saida:
        return {QColor(0xFFBBDEFB), QColor(0xFF0D47A1)};
    case PontoBadgeTipo::extra:
        return {rowOuPadrao(cores.secondaryContainer, cores.secondary),
                rowOuPadrao(cores.onSecondaryContainer, cores.onSecondary)};
    case PontoBadgeTipo::desvio:
        return {QColor(0xFFFFECB3), QColor(0xFFFF6F00)};
    }
    return {cores.surface, cores.onSurface};
}

// ----- model -----

int PontoRegistrosModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_linhas.size());
}

// Serves text to accessibility and lookups by role. The delegate does not draw from these roles;
// it reads the whole row through linha().
QVariant PontoRegistrosModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_linhas.size()) {
        return {};
    }
    const PontoRegistroLinha &linha = m_linhas.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return linha.textoCompacto;
    case Qt::UserRole:
        // A punch without an id answers an invalid QVariant, which differs from an id of 0.
        return linha.id ? QVariant(*linha.id) : QVariant();
    default:
        return {};
    }
}

// The new rows are built first and compared with the shown ones. Only a different set of punches
// resets the model; a reload of the same punches updates single rows, so the view does not start
// over on each refresh.
void PontoRegistrosModel::setRegistros(QList<QJsonObject> registros, PontoRegistroLinhaContexto contexto) {
    QList<PontoRegistroLinha> linhas;
    linhas.reserve(registros.size());
    for (const QJsonObject &registro : std::as_const(registros)) {
        linhas.append(montarLinhaRegistro(registro, contexto));
    }
    // The rows count as the same only if their number matches and each position holds the same,
    // present id. Ids 7, 8, 9 against 7, 9, 8 lead to a reset, and so does one row without an id.
    // Two empty lists count as the same and emit nothing.
    bool mesmasLinhas = linhas.size() == m_linhas.size();
    for (qsizetype i = 0; mesmasLinhas && i < linhas.size(); ++i) {
        mesmasLinhas = linhas.at(i).id && linhas.at(i).id == m_linhas.at(i).id;
    }
    // Replaced on both paths and before any signal, so a slot that reads the context sees the new
    // one. The move is possible only now because the loop above still needed contexto.
    m_registros = std::move(registros);
    m_contexto = std::move(contexto);
    if (!mesmasLinhas) {
        beginResetModel();
        m_linhas = std::move(linhas);
        // Plans are stored by row number, so after a reset the old ones would belong to other
        // punches.
        m_planos = QList<PlanoGuardado>(m_linhas.size());
        endResetModel();
        return;
    }
    // The same punches again: only those that read differently repaint.
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (linhas.at(i) == m_linhas.at(i)) {
            continue;
        }
        // Moving out of linhas is fine here, as the comparison for this position is done and the
        // local list is discarded afterwards.
        m_linhas[i] = std::move(linhas[i]);
        if (i < m_planos.size()) {
            // The stored plan has to go with the old content: its key knows the width and mode but
            // not the texts, so it would still be accepted.
            m_planos[i] = {};
        }
        const QModelIndex celula = index(static_cast<int>(i));
        Q_EMIT dataChanged(celula, celula);
    }
}

// Answers null when the row is out of range, when its plan was made under another key, or when
// none was stored; the caller then builds a new one.
std::shared_ptr<const PontoRegistroRowPlano> PontoRegistrosModel::planoGuardado(int row, quint64 chave) const {
    if (row < 0 || row >= m_planos.size() || m_planos.at(row).chave != chave) {
        return nullptr;
    }
    return m_planos.at(row).plano;
}

// Const because the delegate calls it while painting and measuring, through a const model. The
// plans are a cache and not part of the model's visible data.
void PontoRegistrosModel::guardarPlano(int row, quint64 chave,
                                       std::shared_ptr<const PontoRegistroRowPlano> plano) const {
    // Brings the cache to one slot per row before it is written; earlier plans are dropped rather
    // than matched to rows.
    if (m_planos.size() != m_linhas.size()) {
        m_planos = QList<PlanoGuardado>(m_linhas.size());
    }
    if (row >= 0 && row < m_planos.size()) {
        m_planos[row] = {chave, std::move(plano)};
    }
}

// ----- delegate -----

PontoRegistroRowDelegate::PontoRegistroRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      m_principal(pixelFont(14, QFont::Normal)),
      m_pequena(pixelFont(12, QFont::Normal)),
      m_titulo(pixelFont(14, QFont::DemiBold)),
      m_horaGrande(pixelFont(22, QFont::Bold)),
      m_badge(pixelFont(11, QFont::DemiBold)) {}

// The early return matters because the view calls this on each resize. The signal with an invalid
// index makes the view lay out its rows again, since heights differ between the modes.
void PontoRegistroRowDelegate::setModo(Modo modo) {
    if (modo == m_modo) {
        return;
    }
    m_modo = modo;
    Q_EMIT sizeHintChanged(QModelIndex());
}

void PontoRegistroRowDelegate::setLarguraTela(int largura) {
    // amplo() depends on m_larguraTela, so the old answer must be taken before the width is
    // stored.
    const bool eraAmplo = amplo();
    m_larguraTela = largura;
    // Only the cards read it, and only across 960.
    if (eraAmplo != amplo() && m_modo == Modo::cartao) {
        Q_EMIT sizeHintChanged(QModelIndex());
    }
}

// Plans store a font's role instead of the font, so measuring and painting both resolve it here.
const QFont &PontoRegistroRowDelegate::fonte(Plano::Fonte fonte) const {
    switch (fonte) {
    case Plano::Fonte::principal:
        return m_principal;
    case Plano::Fonte::pequena:
        return m_pequena;
    case Plano::Fonte::titulo:
        return m_titulo;
    case Plano::Fonte::horaGrande:
        return m_horaGrande;
    }
    return m_principal;
}

int PontoRegistroRowDelegate::larguraBadge(const QString &texto) const {
    // Badge texts repeat from row to row ("Entrada", "Facial", ...).
    if (auto it = m_larguraBadge.constFind(texto); it != m_larguraBadge.cend()) {
        return *it;
    }
    const int largura = QFontMetrics(m_badge).horizontalAdvance(texto);
    m_larguraBadge.insert(texto, largura);
    return largura;
}

// One plan being laid out: the room inside the row and the ways its texts,
// badges and actions are measured and placed.
struct PontoRegistroRowDelegate::Montagem {
    // Holds references to the delegate and to the plan being filled, so it must not outlive the
    // call that created it.
    const PontoRegistroRowDelegate &d;
    Plano &p;
    // The width between the side paddings, never under 80, so that a very narrow or not yet sized
    // view does not give negative widths.
    const int interno;
    const int topo;
    const QFontMetrics badgeMetrics;
    // Has to stay declared after badgeMetrics: members are initialised in declaration order, and
    // this one is computed from it.
    const int alturaBadge;

    Montagem(const PontoRegistroRowDelegate &delegate, Plano &plano, int largura)
        : d(delegate),
          p(plano),
          interno(std::max(largura - 2 * kPaddingH, 80)),
          topo(kGapEntreLinhas / 2 + kPaddingV),
          badgeMetrics(delegate.m_badge),
          alturaBadge(badgeMetrics.height() + 2 * kBadgePaddingV) {}

    QSize tamanhoBadge(const PontoBadge &badge) const {
        return QSize(d.larguraBadge(badge.texto) + 2 * kBadgePaddingH, alturaBadge);
    }
    // The rectangle may be narrower than the badge's natural size, in which case the text is
    // elided to what the paddings leave. The plan keeps the full badge beside the drawn text, so
    // its type and tooltip survive the shortening.
    void badgeNoLugar(const PontoBadge &badge, QRect rect) {
        QString texto = badge.texto;
        const int espaco = rect.width() - 2 * kBadgePaddingH;
        if (d.larguraBadge(texto) > espaco) {
            texto = badgeMetrics.elidedText(texto, Qt::ElideRight, std::max(espaco, 1));
        }
        p.badges.append({badge, rect, rowTextoEstatico(texto)});
    }
    // The text broken into at most maxLinhas lines of the room.
    QStringList quebrar(const QString &texto, Plano::Fonte qual, int espaco, int maxLinhas) const {
        // An empty text gives no lines and therefore no height, which lets callers place optional
        // notes without checking them first.
        QStringList linhas;
        if (texto.isEmpty()) {
            return linhas;
        }
        const QFont &f = d.fonte(qual);
        const QFontMetrics metrics(f);
        // Eliding leaves a text that fits unchanged, so this branch handles both the one-line
        // limit and the short text; only a longer text is wrapped.
        if (maxLinhas <= 1 || metrics.horizontalAdvance(texto) <= espaco) {
            linhas.append(metrics.elidedText(texto, Qt::ElideRight, espaco));
        } else {
            linhas = wrapTextLines(texto, f, espaco, maxLinhas);
        }
        return linhas;
    }
    int alturaDe(const QStringList &linhas, Plano::Fonte qual) const {
        return static_cast<int>(linhas.size()) * QFontMetrics(d.fonte(qual)).lineSpacing();
    }
    // Lines at x, from y down; answers the height they take.
    int colocar(const QStringList &linhas, Plano::Fonte qual, int x, int y, int espaco, bool apagado, bool riscado) {
        // The same line step as in alturaDe, so a block takes exactly the height that was measured
        // for it when it was centred.
        const int passo = QFontMetrics(d.fonte(qual)).lineSpacing();
        for (int i = 0; i < linhas.size(); ++i) {
            // One entry per line rather than per text, since the painter draws each at its own
            // position.
            p.textos.append({QRect(x, y + i * passo, espaco, passo), rowTextoEstatico(linhas.at(i)), qual, apagado,
                             riscado});
        }
        return static_cast<int>(linhas.size()) * passo;
    }
    int linhasDeTexto(const QString &texto, Plano::Fonte qual, int x, int y, int espaco, int maxLinhas, bool apagado,
                      bool riscado) {
        return colocar(quebrar(texto, qual, espaco, maxLinhas), qual, x, y, espaco, apagado, riscado);
    }

    int compacto(const PontoRegistroLinha &linha);
    QSize ladoDoCartao(const PontoRegistroLinha &linha, bool detalheAmplo, QList<QSize> &itens,
                       QList<QPoint> &lugares) const;
    int cartao(const PontoRegistroLinha &linha);
};

// A compact row; answers the height of its contents.
int PontoRegistroRowDelegate::Montagem::compacto(const PontoRegistroLinha &linha) {
    // Right: the badges before the actions, the actions, the badges after.
    QList<QSize> itens;
    // The order of these three loops fixes the index of each item. The placing loops further down
    // walk the same lists in the same order, so a change to one side needs the same change to the
    // other.
    for (const PontoBadge &badge : linha.badgesAntesAcoes) {
        itens.append(tamanhoBadge(badge));
    }
    for (const PontoRegistroAcaoItem &acao : linha.acoes) {
        itens.append(QSize(rowLadoAcao(acao.acao), rowLadoAcao(acao.acao)));
    }
    for (const PontoBadge &badge : linha.badgesDepoisAcoes) {
        itens.append(tamanhoBadge(badge));
    }
    // Divides the row between texts and side. With 600 of room the texts keep 160 and the side may
    // use 600 - 160 - 12 = 428; with 200 they keep half, 100, and the side gets 88. The side is
    // never given less than 60.
    const int minimoTexto = std::min(kRowLadoMinimoTexto, interno / 2);
    const int disponivel = std::max(interno - minimoTexto - kRowGapColunas, 60);
    // Limits an item to the width of a full line; badgeNoLugar later elides a badge text cut by
    // this.
    for (QSize &item : itens) {
        item.setWidth(std::min(item.width(), disponivel));
    }
    QSize lado;
    const QList<QPoint> lugares = rowFluxoAoFim(itens, disponivel, &lado);
    // The texts get what the side really used, not its limit, and the column gap counts only when
    // there is a side. A room of 600 with a side of 200 leaves 388.
    const int larguraTextos = interno - lado.width() - (lado.width() > 0 ? kRowGapColunas : 0);

    // Left: the main text, and the manual note under it.
    const QStringList principal = quebrar(linha.textoCompacto, Plano::Fonte::principal, larguraTextos, 2);
    const QStringList nota = quebrar(linha.notaManual, Plano::Fonte::pequena, larguraTextos, 2);
    const int alturaEsquerda =
        alturaDe(principal, Plano::Fonte::principal) + (nota.isEmpty() ? 0 : 2 + alturaDe(nota, Plano::Fonte::pequena));
    // The history action's size is the least height, so a row without actions or badges does not
    // become lower than that.
    const int conteudo = std::max({alturaEsquerda, lado.height(), kAcaoHistorico});
    int y = topo + (conteudo - alturaEsquerda) / 2;
    // y moves past the main text, so the note starts 2 pixels below it; the same 2 are counted in
    // alturaEsquerda.
    y += colocar(principal, Plano::Fonte::principal, kPaddingH, y, larguraTextos, false, false);
    if (!nota.isEmpty()) {
        colocar(nota, Plano::Fonte::pequena, kPaddingH, y + 2, larguraTextos, true, false);
    }

    // The side ends at the right padding and is centred vertically on its own, independently of
    // the texts.
    const QPoint origem(kPaddingH + interno - lado.width(), topo + (conteudo - lado.height()) / 2);
    int i = 0;
    for (const PontoBadge &badge : linha.badgesAntesAcoes) {
        badgeNoLugar(badge, QRect(origem + lugares.at(i), itens.at(i)));
        ++i;
    }
    for (const PontoRegistroAcaoItem &acao : linha.acoes) {
        p.acoes.append({acao, QRect(origem + lugares.at(i), itens.at(i))});
        ++i;
    }
    for (const PontoBadge &badge : linha.badgesDepoisAcoes) {
        badgeNoLugar(badge, QRect(origem + lugares.at(i), itens.at(i)));
        ++i;
    }
    return conteudo;
}

// Side: the actions, then the badges; wrapped in the wide employee-detail
// list, else one badge under the other. Answers the side's size.
QSize PontoRegistroRowDelegate::Montagem::ladoDoCartao(const PontoRegistroLinha &linha, bool detalheAmplo,
                                                       QList<QSize> &itens, QList<QPoint> &lugares) const {
    // The side of a card may take 55 percent of the room, at least 80: a room of 400 gives 220.
    const int disponivel = std::max(interno * 55 / 100, 80);
    // Actions go in first, so the indexes below linha.acoes.size() are actions and the rest are
    // badges. The loops below and cartao() rely on this split.
    for (const PontoRegistroAcaoItem &acao : linha.acoes) {
        itens.append(QSize(rowLadoAcao(acao.acao), rowLadoAcao(acao.acao)));
    }
    for (const PontoBadge &badge : linha.badgesCartao) {
        QSize tamanho = tamanhoBadge(badge);
        tamanho.setWidth(std::min(tamanho.width(), disponivel));
        itens.append(tamanho);
    }
    if (detalheAmplo) {
        QSize lado;
        lugares = rowFluxoAoFim(itens, disponivel, &lado);
        return lado;
    }
    // Outside the wide detail list the actions share a single line that is not wrapped; here its
    // width and height are summed up.
    int larguraAcoes = 0;
    int alturaAcoes = 0;
    for (int i = 0; i < linha.acoes.size(); ++i) {
        larguraAcoes += (i > 0 ? kRowGapItens : 0) + itens.at(i).width();
        alturaAcoes = std::max(alturaAcoes, itens.at(i).height());
    }
    // The side is as wide as its widest part, either the line of actions or one of the badges.
    int larguraLado = larguraAcoes;
    for (qsizetype i = linha.acoes.size(); i < itens.size(); ++i) {
        larguraLado = std::max(larguraLado, itens.at(i).width());
    }
    // Pushes the actions to the end when a badge is wider than they are.
    int x = larguraLado - larguraAcoes;
    for (qsizetype i = 0; i < linha.acoes.size(); ++i) {
        lugares.append(QPoint(x, (alturaAcoes - itens.at(i).height()) / 2));
        x += itens.at(i).width() + kRowGapItens;
    }
    int y = alturaAcoes;
    for (qsizetype i = linha.acoes.size(); i < itens.size(); ++i) {
        // The gap separates a badge from what is above it, so without actions the first badge
        // starts at the top with none.
        if (y > 0) {
            y += kRowGapLinhas;
        }
        lugares.append(QPoint(larguraLado - itens.at(i).width(), y));
        y += itens.at(i).height();
    }
    return QSize(larguraLado, y);
}

// A card; answers the height of its contents.
int PontoRegistroRowDelegate::Montagem::cartao(const PontoRegistroLinha &linha) {
    // The wide layout needs both the employee detail context and a wide screen. amplo() is
    // therefore part of the plan's key.
    const bool detalheAmplo = linha.detalheColaborador && d.amplo();
    QList<QSize> itens;
    QList<QPoint> lugares;
    const QSize lado = ladoDoCartao(linha, detalheAmplo, itens, lugares);
    const int larguraTextos = interno - lado.width() - (lado.width() > 0 ? kRowGapColunas : 0);

    // Main column.
    int y = topo;
    // Three forms of the main column: the employee's title with date and time under it, one line
    // for the wide detail list, or a large time over its date. Only the title is struck through
    // for an invalidated punch.
    if (linha.exibirIdentidadeColaborador && !linha.detalheColaborador) {
        y += linhasDeTexto(linha.titulo, Plano::Fonte::titulo, kPaddingH, y, larguraTextos, 2, false, linha.invalidada);
        // The reference gets a line only beside a name and only when it is not the placeholder
        // text.
        if (linha.temNome && linha.referenciaFmt != PontoRegistroLinhaTexts::kSemValor) {
            y += linhasDeTexto(linha.referenciaFmt, Plano::Fonte::pequena, kPaddingH, y, larguraTextos, 1, true, false);
        }
        y += linhasDeTexto(linha.dataHoraTexto, Plano::Fonte::pequena, kPaddingH, y, larguraTextos, 1, true, false);
    } else if (detalheAmplo) {
        // One line beside a wrap of icons: level with the first of them.
        const int passo = QFontMetrics(d.m_principal).lineSpacing();
        // Centres the line on the first row of icons and not on the whole wrapped side. With a
        // step of 18 beside icons of 40 it moves down 11; if the text is taller, it stays at the
        // top.
        y += std::max((std::min(lado.height(), kAcaoOutras) - passo) / 2, 0);
        y += linhasDeTexto(linha.dataHoraTexto, Plano::Fonte::principal, kPaddingH, y, larguraTextos, 1, false, false);
    } else {
        y += linhasDeTexto(linha.horaTexto, Plano::Fonte::horaGrande, kPaddingH, y, larguraTextos, 1, false, false);
        y += linhasDeTexto(linha.dataTexto, Plano::Fonte::pequena, kPaddingH, y, larguraTextos, 1, true, false);
    }
    // The content is as tall as the taller column; y still includes topo, which is taken off here.
    int conteudo = std::max(y - topo, lado.height());

    const QPoint origem(kPaddingH + interno - lado.width(), topo);
    for (qsizetype i = 0; i < itens.size(); ++i) {
        const QRect rect(origem + lugares.at(i), itens.at(i));
        // Uses the order from ladoDoCartao: first the actions, then badges whose index is shifted
        // back by the number of actions.
        if (i < linha.acoes.size()) {
            p.acoes.append({linha.acoes.at(i), rect});
        } else {
            badgeNoLugar(linha.badgesCartao.at(i - linha.acoes.size()), rect);
        }
    }

    // Under the row: the invalidation note, then the manual one.
    if (!linha.notaInvalidacao.isEmpty() || !linha.notaManual.isEmpty()) {
        // The notes start below both columns and use the full room, not just the text column. A
        // missing note adds no height, so the manual one moves up when there is no invalidation
        // note.
        int notas = topo + conteudo + kRowGapNotas;
        notas += linhasDeTexto(linha.notaInvalidacao, Plano::Fonte::pequena, kPaddingH, notas, interno, 2, true, false);
        notas += linhasDeTexto(linha.notaManual, Plano::Fonte::pequena, kPaddingH, notas, interno, 1, true, false);
        // Counted from topo again, so the gap above the notes is part of the height returned.
        conteudo = notas - topo;
    }
    return conteudo;
}

// The entry point for a layout: it picks the mode, lets Montagem fill the plan, then derives the
// row height and the card's rectangle from the content height.
PontoRegistroRowDelegate::Plano PontoRegistroRowDelegate::montarPlano(const PontoRegistroLinha &linha,
                                                                     int largura) const {
    Plano p;
    // montagem writes through its reference into p, so p must be declared first and is complete
    // once the layout call returns.
    Montagem montagem(*this, p, largura);
    const int conteudo = m_modo == Modo::compacto ? montagem.compacto(linha) : montagem.cartao(linha);
    // Half of the gap lies above the card and half below it, so two neighbouring rows together
    // leave one full gap. topo already holds the upper half and the upper padding.
    p.altura = montagem.topo + conteudo + kPaddingV + kGapEntreLinhas / 2;
    p.cartao = QRect(0, kGapEntreLinhas / 2, largura, p.altura - kGapEntreLinhas);
    return p;
}

std::shared_ptr<const PontoRegistroRowPlano> PontoRegistroRowDelegate::plano(const QModelIndex &index,
                                                                           int largura) const {
    const auto *model = qobject_cast<const PontoRegistrosModel *>(index.model());
    // A different model or a row out of range gives no plan; the callers check for null and then
    // draw nothing or report no height.
    if (!model || index.row() < 0 || index.row() >= model->rowCount()) {
        return nullptr;
    }
    // Packs what shapes a layout into one number: the width from bit 8 up, the card mode in bit 1
    // and the wide screen in bit 0. A wide card row of 400 gives 400 * 256 + 2 + 1 = 102403.
    // Another input that changes the layout needs a bit here.
    const quint64 chave = (quint64(std::max(largura, 0)) << 8) | (quint64(m_modo == Modo::cartao) << 1) | quint64(amplo());
    if (std::shared_ptr<const Plano> guardado = model->planoGuardado(index.row(), chave)) {
        return guardado;
    }
    // Shared ownership lets a caller go on using its plan even if the model replaces the stored
    // one meanwhile.
    auto novo = std::make_shared<const Plano>(montarPlano(model->linha(index.row()), largura));
    model->guardarPlano(index.row(), chave, novo);
    return novo;
}

QPixmap PontoRegistroRowDelegate::iconeAcao(PontoRegistroAcao acao, qreal dpr) const {
    const QColor cor = rowCorAcao(acao, AppColors::current());
    // Action, scale and colour sit in separate bit ranges: the colour in the low 32, the scale
    // from bit 36 (1.5 is stored as 150) and the action from bit 56. A new theme colour or screen
    // scale thus gets its own pixmap.
    const quint64 chave = (quint64(static_cast<int>(acao)) << 56) ^ (quint64(qRound(dpr * 100)) << 36) ^ cor.rgba();
    if (auto it = m_icones.constFind(chave); it != m_icones.cend()) {
        return *it;
    }
    QPixmap pixmap = QuarvIcon(rowGlifoAcao(acao)).pixmap(kIconeAcao, cor, dpr);
    // Marks the pixmap with the scale it was drawn for, so the painter shows it at its logical
    // size on a dense screen.
    pixmap.setDevicePixelRatio(dpr);
    m_icones.insert(chave, pixmap);
    return pixmap;
}

// Draws from back to front: card, texts, badges, then the pressed circle and the icons. It
// measures no text, since the sizes are already in the plan.
void PontoRegistroRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const {
    const auto *model = qobject_cast<const PontoRegistrosModel *>(index.model());
    const std::shared_ptr<const Plano> plano = this->plano(index, option.rect.width());
    if (!model || !plano) {
        return;
    }
    const Plano &p = *plano;
    const PontoRegistroLinha &linha = model->linha(index.row());
    const AppColors &cores = AppColors::current();
    const QColor texto = cores.onSurface;
    const QColor apagado = rowOuPadrao(cores.onSurfaceVariant, cores.onSurface);

    painter->save();
    // Moves the origin to the row's corner, so the plan's rectangles can be used as they are.
    painter->translate(option.rect.topLeft());
    if (linha.invalidada) {
        // Multiplies the opacity already set on the painter and applies to the whole row, until
        // restore() takes it back.
        painter->setOpacity(painter->opacity() * kOpacidadeInvalidada);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath cartao;
    // The half pixel inset puts the centre of the one pixel border on pixel centres, which keeps
    // the straight edges sharp under antialiasing.
    cartao.addRoundedRect(QRectF(p.cartao).adjusted(0.5, 0.5, -0.5, -0.5), kRaioCartao, kRaioCartao);
    painter->fillPath(cartao, rowOuPadrao(cores.surfaceContainerLow, cores.surface));
    painter->setPen(QPen(withOpacity(rowOuPadrao(cores.outlineVariant, cores.outline), 0.45), 1));
    painter->drawPath(cartao);

    for (const Plano::Texto &t : p.textos) {
        if (t.riscado) {
            // Strikes out a copy, as fonte() returns the shared font that other rows use too.
            QFont riscada = fonte(t.fonte);
            riscada.setStrikeOut(true);
            painter->setFont(riscada);
        } else {
            painter->setFont(fonte(t.fonte));
        }
        painter->setPen(t.apagado ? apagado : texto);
        // drawStaticText takes the top left corner and not the baseline, so the line's rectangle
        // serves directly.
        painter->drawStaticText(t.rect.topLeft(), t.texto);
    }

    painter->setFont(m_badge);
    for (const Plano::Badge &b : p.badges) {
        const PontoBadgeCores badgeCores = pontoBadgeCores(b.badge.tipo);
        // The radius is held to half the height, so a low badge becomes a full pill instead of a
        // distorted shape.
        const qreal raio = std::min<qreal>(kBadgeRaio, b.rect.height() / 2.0);
        QPainterPath pilula;
        pilula.addRoundedRect(QRectF(b.rect), raio, raio);
        painter->fillPath(pilula, badgeCores.fundo);
        painter->setPen(badgeCores.texto);
        painter->drawStaticText(b.rect.topLeft() + QPoint(kBadgePaddingH, kBadgePaddingV), b.texto);
    }

    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    for (int i = 0; i < p.acoes.size(); ++i) {
        const Plano::Acao &a = p.acoes.at(i);
        // The feedback circle needs both the row and the action's position to match, as other rows
        // have actions at the same positions.
        if (m_pressionada && m_pressionada->first == index && m_pressionada->second == i) {
            QPainterPath circulo;
            circulo.addEllipse(QRectF(a.rect));
            painter->fillPath(circulo, withOpacity(cores.onSurface, 0.10));
        }
        // QRect::center() rounds down for even sizes, and the added 1 makes up for it. In a square
        // of 32 at 0 the centre is 15, so an icon of 18 starts at 15 - 9 + 1 = 7 and leaves 7 on
        // both sides.
        const QPoint canto(a.rect.center().x() - kIconeAcao / 2 + 1, a.rect.center().y() - kIconeAcao / 2 + 1);
        painter->drawPixmap(canto, iconeAcao(a.acao.acao, dpr));
    }
    painter->restore();
}

QSize PontoRegistroRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    // Measures with the viewport's width, the width a row will get, so the plan made here can be
    // reused by paint. Without a view it falls back to the option's rectangle.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const int largura = view ? view->viewport()->width() : option.rect.width();
    const std::shared_ptr<const Plano> p = plano(index, largura);
    return {largura, p ? p->altura : 0};
}

// Turns mouse events into action clicks. An action fires on release, and only if the press was on
// the same action of the same row, so dragging away cancels it. The result true means that the
// event was used.
bool PontoRegistroRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                           const QStyleOptionViewItem &option, const QModelIndex &index) {
    Q_UNUSED(model);
    const QEvent::Type tipo = event->type();
    if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonRelease &&
        tipo != QEvent::MouseButtonDblClick) {
        return false;
    }
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const auto *registros = qobject_cast<const PontoRegistrosModel *>(index.model());
    // Takes the plan for the width the row was drawn with, so the hit areas match the icons on
    // screen.
    const std::shared_ptr<const Plano> p = plano(index, option.rect.width());
    if (mouse->button() != Qt::LeftButton || !registros || !p) {
        return false;
    }
    const QPoint ponto = mouse->position().toPoint() - option.rect.topLeft();
    int acertada = -1;
    for (int i = 0; i < p->acoes.size(); ++i) {
        if (p->acoes.at(i).rect.contains(ponto)) {
            acertada = i;
            break;
        }
    }
    // Qt sends the second press of a quick pair as a double click, so it is treated as a press;
    // otherwise the second click would be lost.
    if (tipo != QEvent::MouseButtonRelease) {
        if (acertada >= 0) {
            m_pressionada = std::make_pair(QPersistentModelIndex(index), acertada);
        }
        return acertada >= 0;
    }
    // The press is copied and cleared before the comparison and before the signal, so no outcome
    // of the release leaves it behind.
    const std::optional<std::pair<QPersistentModelIndex, int>> pressionada = m_pressionada;
    m_pressionada.reset();
    // The persistent index becomes invalid when the model resets, so a click that spans a reload
    // with new rows does nothing. A release on an action is still reported as used.
    if (acertada < 0 || !pressionada || pressionada->first != index || pressionada->second != acertada) {
        return acertada >= 0;
    }
    const PontoRegistroLinha &linha = registros->linha(index.row());
    // Without an id there is nothing to name the punch by: the click is consumed but no signal
    // goes out.
    if (linha.id) {
        // Copies: whatever runs on the signal may reload the list.
        const PontoRegistroAcao acao = p->acoes.at(acertada).acao.acao;
        const qint64 id = *linha.id;
        const QString texto = linha.textoBatida;
        const PontoCategoriaInvalidacao inicial = linha.categoriaInicial;
        Q_EMIT acaoAcionada(acao, id, texto, inicial);
    }
    return true;
}

bool PontoRegistroRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                         const QStyleOptionViewItem &option, const QModelIndex &index) {
    const std::shared_ptr<const Plano> p = plano(index, option.rect.width());
    if (event->type() != QEvent::ToolTip || !p) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    // The event position and the row rectangle share the viewport's coordinates; the difference is
    // a position inside the plan.
    const QPoint ponto = event->pos() - option.rect.topLeft();
    // Passing the rectangle makes Qt hide the tooltip once the mouse leaves that badge or action.
    auto mostrar = [&](const QString &texto, const QRect &rect) {
        QToolTip::showText(event->globalPos(), texto, view ? view->viewport() : nullptr,
                           rect.translated(option.rect.topLeft()));
    };
    for (const Plano::Acao &a : p->acoes) {
        if (a.rect.contains(ponto)) {
            mostrar(a.acao.tooltip, a.rect);
            return true;
        }
    }
    for (const Plano::Badge &b : p->badges) {
        // A badge without a tooltip is passed over, so the search ends below and hides any tip
        // still open.
        if (b.rect.contains(ponto) && !b.badge.tooltip.isEmpty()) {
            mostrar(b.badge.tooltip, b.rect);
            return true;
        }
    }
    // Removes the tip of an item the mouse has left, and true keeps the event from being handled
    // further.
    QToolTip::hideText();
    return true;
}

// ----- view -----

PontoRegistrosListView::PontoRegistrosListView(QWidget *parent) : QListView(parent) {
    setObjectName(u"pontoRegistrosListView"_s);
    auto *delegate = new PontoRegistroRowDelegate(this);
    setItemDelegate(delegate);
    setFrameShape(QFrame::NoFrame);
    // Selection, focus and editing are off, yet mouse events over a row still go to the delegate's
    // editorEvent, which the actions depend on.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows must be laid out again when the view is resized, because their height follows the width
    // through wrapping.
    setResizeMode(QListView::Adjust);
    setLayoutMode(QListView::SinglePass);
    setUniformItemSizes(false);
    setSpacing(0);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(u"QListView { background: transparent; }"_s);

    // Has to be created before setModel below, which ends by placing and showing or hiding this
    // label. As a child of the viewport it lies over the list area.
    m_vazio = new QLabel(PontoRegistroLinhaTexts::kVazio, viewport());
    m_vazio->setObjectName(u"pontoRegistrosListaVazio"_s);
    m_vazio->setAlignment(Qt::AlignCenter);
    m_vazio->setWordWrap(true);
    m_vazio->setContentsMargins(24, 24, 24, 24);
    setTextColor(m_vazio, rowOuPadrao(AppColors::current().onSurfaceVariant, AppColors::current().onSurface));

    connect(delegate, &PontoRegistroRowDelegate::acaoAcionada, this, &PontoRegistrosListView::acaoAcionada);
    setModel(new PontoRegistrosModel(this));
}

// Extends the base method so that the empty label follows whichever model is set.
void PontoRegistrosListView::setModel(QAbstractItemModel *model) {
    // Cuts only the connections made here to the earlier model, so its later changes no longer
    // reach this view's label.
    for (const QMetaObject::Connection &ligacao : std::as_const(m_ligacoesModelo)) {
        disconnect(ligacao);
    }
    m_ligacoesModelo.clear();
    QListView::setModel(model);
    if (model) {
        m_ligacoesModelo = {
            connect(model, &QAbstractItemModel::modelReset, this, &PontoRegistrosListView::atualizarVazio),
            connect(model, &QAbstractItemModel::rowsInserted, this, &PontoRegistrosListView::atualizarVazio),
            connect(model, &QAbstractItemModel::rowsRemoved, this, &PontoRegistrosListView::atualizarVazio)};
    }
    // Needed at once: a new model may already be filled or be null, and neither case sends a
    // signal.
    atualizarVazio();
}

PontoRegistrosModel *PontoRegistrosListView::registrosModel() const {
    // Null when a model of another type was set; the callers check for it.
    return qobject_cast<PontoRegistrosModel *>(model());
}

PontoRegistroRowDelegate *PontoRegistrosListView::rowDelegate() const {
    return qobject_cast<PontoRegistroRowDelegate *>(itemDelegate());
}

PontoRegistroRowDelegate::Modo PontoRegistrosListView::modo() const {
    const PontoRegistroRowDelegate *delegate = rowDelegate();
    return delegate ? delegate->modo() : PontoRegistroRowDelegate::Modo::compacto;
}

void PontoRegistrosListView::setRegistros(QList<QJsonObject> registros, PontoRegistroLinhaContexto contexto) {
    if (PontoRegistrosModel *model = registrosModel()) {
        // The model comes first, because atualizarModo reads the detail flag from the context just
        // stored in it.
        model->setRegistros(std::move(registros), std::move(contexto));
    }
    atualizarModo();
    // Called directly as well, since a reload that keeps the same rows does not reset the model.
    atualizarVazio();
}

// A given width overrides the window's; an empty one goes back to following the window.
void PontoRegistrosListView::setLarguraTela(std::optional<int> largura) {
    m_larguraTela = largura;
    atualizarModo();
}

bool PontoRegistrosListView::mostraVazio() const { return !model() || model()->rowCount() == 0; }

void PontoRegistrosListView::atualizarVazio() {
    m_vazio->setGeometry(viewport()->rect());
    m_vazio->setVisible(mostraVazio());
}

void PontoRegistrosListView::atualizarModo() {
    PontoRegistroRowDelegate *delegate = rowDelegate();
    if (!delegate) {
        return;
    }
    // The window's width decides and not the list's own, so a narrow list inside a wide window can
    // still use compact rows.
    const int largura = m_larguraTela.value_or(window() ? window()->width() : width());
    const PontoRegistrosModel *model = registrosModel();
    const bool detalhe = model && model->contexto().detalheColaborador;
    delegate->setLarguraTela(largura);
    // The employee detail uses cards at any width; otherwise kLarguraCompacta and wider gives
    // compact rows.
    delegate->setModo(!detalhe && largura >= kLarguraCompacta ? PontoRegistroRowDelegate::Modo::compacto
                                                              : PontoRegistroRowDelegate::Modo::cartao);
}

void PontoRegistrosListView::resizeEvent(QResizeEvent *event) {
    QListView::resizeEvent(event);
    atualizarModo();
}

void PontoRegistrosListView::showEvent(QShowEvent *event) {
    QListView::showEvent(event);
    // The view may have joined another window since the last check, and the mode depends on that
    // window's width.
    atualizarModo();
}

bool PontoRegistrosListView::viewportEvent(QEvent *event) {
    // The viewport can change size while the view does not, for example when the scroll bar
    // appears, so resizeEvent alone would leave the label misplaced.
    if (event->type() == QEvent::Resize) {
        m_vazio->setGeometry(viewport()->rect());
    }
    return QListView::viewportEvent(event);
}

std::shared_ptr<const PontoRegistroRowPlano> PontoRegistrosListView::planoVisivel(int row, QPoint *origem) const {
    const PontoRegistroRowDelegate *delegate = rowDelegate();
    if (!delegate || !model() || row < 0 || row >= model()->rowCount()) {
        return nullptr;
    }
    // Gives the plan a row is drawn from and, through origem, where the row lies in the viewport.
    // origem is written only when the row exists, so callers use it only with a plan.
    const QModelIndex index = model()->index(row, 0);
    const QRect item = visualRect(index);
    *origem = item.isValid() ? item.topLeft() : QPoint();
    // A row not laid out yet has no valid rectangle; its plan is then made for the viewport's
    // width.
    return delegate->plano(index, item.isValid() ? item.width() : viewport()->width());
}

// The answer is in viewport coordinates and follows scrolling. It is empty when the row does not
// exist or does not offer the action.
std::optional<QRect> PontoRegistrosListView::retanguloAcao(int row, PontoRegistroAcao acao) const {
    QPoint origem;
    if (const std::shared_ptr<const PontoRegistroRowPlano> p = planoVisivel(row, &origem)) {
        for (const PontoRegistroRowPlano::Acao &a : p->acoes) {
            if (a.acao.acao == acao) {
                return a.rect.translated(origem);
            }
        }
    }
    return std::nullopt;
}

// Answers the first badge of the kind if the row has several.
std::optional<QRect> PontoRegistrosListView::retanguloBadge(int row, PontoBadgeTipo tipo) const {
    QPoint origem;
    if (const std::shared_ptr<const PontoRegistroRowPlano> p = planoVisivel(row, &origem)) {
        for (const PontoRegistroRowPlano::Badge &b : p->badges) {
            if (b.badge.tipo == tipo) {
                return b.rect.translated(origem);
            }
        }
    }
    return std::nullopt;
}

QStringList PontoRegistrosListView::badgesMostrados(int row) const {
    QPoint origem;
    QStringList textos;
    if (const std::shared_ptr<const PontoRegistroRowPlano> p = planoVisivel(row, &origem)) {
        for (const PontoRegistroRowPlano::Badge &b : p->badges) {
            // Reads the drawn text, so a badge that was cut to fit is returned with its ellipsis.
            textos.append(b.texto.text());
        }
    }
    return textos;
}

QStringList PontoRegistrosListView::acoesMostradas(int row) const {
    QPoint origem;
    QStringList textos;
    if (const std::shared_ptr<const PontoRegistroRowPlano> p = planoVisivel(row, &origem)) {
        for (const PontoRegistroRowPlano::Acao &a : p->acoes) {
            // Actions are drawn as icons without text, so the tooltip stands for them here.
            textos.append(a.acao.tooltip);
        }
    }
    return textos;
}

QStringList PontoRegistrosListView::textosMostrados(int row) const {
    QPoint origem;
    QStringList textos;
    if (const std::shared_ptr<const PontoRegistroRowPlano> p = planoVisivel(row, &origem)) {
        for (const PontoRegistroRowPlano::Texto &t : p->textos) {
            // One entry per drawn line: a text wrapped in two gives two entries, in the order they
            // were placed.
            textos.append(t.texto.text());
        }
    }
    return textos;
}

}  // namespace qv
