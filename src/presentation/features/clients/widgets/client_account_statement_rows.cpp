/*
 * Turns each statement row into styled text lines, places them, and paints and hit-tests the
 * result. The model builds the lines from its content and from what is open, and plan() gives them
 * rectangles; the delegate measures, paints and finds menu clicks through that plan. Row heights
 * are cached by width and dropped when the content or an open state changes. A click goes from the
 * delegate to the list widget, which toggles the row or passes on the movement whose menu was
 * asked for. Compact content gives cards that fold; wide content gives tiles whose single
 * movements always show their details.
 */
#include "presentation/features/clients/widgets/client_account_statement_rows.h"

#include "core/utils/money_cents.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/clients/state/client_account_labels.h"

#include <QApplication>
#include <QListView>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using RowLine = ClientAccountRowLine;
using RowRole = ClientAccountRowLine::Role;

const QString kRowDateTime = u"dd/MM/yyyy HH:mm"_s;
const QString kRowDay = u"dd/MM/yyyy"_s;
const QString kRowArrowDown = u"↓"_s;
const QString kRowArrowUp = u"↑"_s;
const QString kRowCallReceived = u"↙"_s;
const QString kRowSubItem = u"↳"_s;
const QString kRowExpandMore = u"▾"_s;
const QString kRowExpandLess = u"▴"_s;

constexpr int kRowPadH = 16;
constexpr int kRowPadV = 8;
constexpr int kRowCardMarginH = 12;
constexpr int kRowCardMarginV = 5;
constexpr int kRowLineGap = 3;
constexpr int kRowGlyphWidth = 22;
constexpr int kRowChipGap = 6;

QString rowMoney(double value) { return brlCurrencyText(value); }

QString rowDateTime(const std::optional<QDateTime> &at) {
    return at ? at->toLocalTime().toString(kRowDateTime) : QString();
}

// The value is already a percentage, not a fraction: 12.5 gives "12,5" with the Brazilian comma.
// The locale is fixed, whatever the system uses.
QString rowPercent(double value) {
    static const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    return ptBr.toString(value, 'f', 1);
}

// These kinds are shown as money received, by magnitude and without a sign. The kind is compared
// in upper case, so its spelling in the data may vary in case.
bool rowIsReceiptLike(const ClientAccountEntry &entry) {
    const QString kind = entry.tipoMovimento.toUpper();
    return kind == u"PAGAMENTO_CLIENTE"_s || kind == u"ABATIMENTO_DIVIDA"_s;
}

bool rowIsPermuta(const ClientAccountEntry &entry) { return entry.tipoMovimento.toUpper() == u"PERMUTA"_s; }

// Zero counts as credit here and in rowEntryGlyph(), so colour and arrow agree.
QColor rowEntryColor(const ClientAccountEntry &entry) {
    return entry.valor >= 0 ? ClientAccountRowColors::kCredit : ClientAccountRowColors::kDebit;
}

QString rowEntryGlyph(const ClientAccountEntry &entry) { return entry.valor >= 0 ? kRowArrowDown : kRowArrowUp; }

// Leaving the colour out gives an invalid QColor, which paint() replaces with the theme's text
// colour.
RowLine rowTextLine(QString text, int px = 12, int weight = 400, QColor color = {}) {
    RowLine line;
    line.text = std::move(text);
    line.pixelSize = px;
    line.weight = weight;
    line.color = color;
    return line;
}

// A blank note gives no line at all. With `whole` set the note wraps over as many lines as it
// needs; otherwise it is one line, cut with an ellipsis when painted.
std::optional<RowLine> rowObservacaoLine(const QString &text, bool whole, int px = 12) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    RowLine line = rowTextLine(u"Obs.: "_s + trimmed, px);
    line.wrap = whole;
    return line;
}

// plan() measures and paint() draws with this same font; a second way to build it would make
// heights and text disagree. The weight is a plain number, such as 400 or 700, read as a QFont
// weight.
QFont rowLineFont(const RowLine &line) {
    QFont font = QApplication::font();
    font.setPixelSize(line.pixelSize);
    font.setWeight(static_cast<QFont::Weight>(line.weight));
    return font;
}

// Counts the rows the chips need when they wrap. With width 200 and three chips of 90, the second
// starts at 96 and ends at 186, the third would start at 192 and goes to a new row; at a chip
// height of 20 that is 2 * 20 + 6 = 46. The x > 0 test keeps a chip wider than the row from
// opening an empty row first. paint() has its own wrapping loop, so paddings and gaps must change
// in both.
int rowChipsHeight(const QStringList &chips, const QFont &font, int width) {
    const QFontMetrics fm(font);
    const int chipH = fm.height() + 6;
    int x = 0;
    int rows = chips.isEmpty() ? 0 : 1;
    for (const QString &chip : chips) {
        const int w = fm.horizontalAdvance(chip) + 16;
        if (x > 0 && x + w > width) {
            ++rows;
            x = 0;
        }
        x += w + kRowChipGap;
    }
    return rows * chipH + std::max(0, rows - 1) * kRowChipGap;
}

}  // namespace

// ---- model -----------------------------------------------------------------

int ClientAccountStatementModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_content.rows.size());
}

// The delegate paints from plan(), not from these roles. The text is joined from the same lines,
// so a row that is open also gives the texts of its details.
QVariant ClientAccountStatementModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_content.rows.size()) {
        return {};
    }
    if (role == Qt::AccessibleTextRole || role == Qt::DisplayRole) {
        QStringList texts;
        for (const RowLine &line : lines(index.row())) {
            texts << line.text;
        }
        return texts.join(u'\n');
    }
    return {};
}

void ClientAccountStatementModel::setContent(ClientAccountRowsContent content) {
    beginResetModel();
    // The open card and groups are kept as keys: they open again when their
    // movements come back.
    m_content = std::move(content);
    invalidateHeights();
    endResetModel();
}

// Replaces each height with a default Measure, which must never carry a width someone asks for;
// sizeHint() asks for 200 or more.
void ClientAccountStatementModel::invalidateHeights() {
    m_measures = QList<Measure>(m_content.rows.size());
}

// A group without a key can never open. Single movements open only in compact content; on a wide
// tile this is false although the details show, because entryTileLines() does not depend on it.
bool ClientAccountStatementModel::isOpen(int at) const {
    const ClientStatementRow &r = row(at);
    if (r.isGroup()) {
        return r.groupKey && m_expandedGroups.contains(*r.groupKey);
    }
    return m_content.compact && m_expandedEntry && *m_expandedEntry == r.representative().id;
}

// Groups open and close on their own, any number at a time, while at most one single movement is
// open. With movement 7 open, a click on 9 closes 7 and opens 9; a second click on 9 leaves none
// open.
void ClientAccountStatementModel::toggle(int at) {
    if (at < 0 || at >= m_content.rows.size()) {
        return;
    }
    const ClientStatementRow &r = row(at);
    if (r.isGroup()) {
        if (!r.groupKey) {
            return;
        }
        if (!m_expandedGroups.remove(*r.groupKey)) {
            m_expandedGroups.insert(*r.groupKey);
        }
        m_measures[at] = Measure{};
        Q_EMIT dataChanged(index(at), index(at));
        return;
    }
    if (!m_content.compact) {
        return;  // the wide tiles always show their details
    }
    const qint64 id = r.representative().id;
    // The row that is about to close changes height as well, so it has to be found before
    // m_expandedEntry is overwritten. It stays unset when that movement is not among the rows now,
    // for example after a filter.
    std::optional<int> previous;
    if (m_expandedEntry && *m_expandedEntry != id) {
        for (int i = 0; i < m_content.rows.size(); ++i) {
            const ClientStatementRow &other = m_content.rows.at(i);
            if (!other.isGroup() && other.representative().id == *m_expandedEntry) {
                previous = i;
                break;
            }
        }
    }
    m_expandedEntry = (m_expandedEntry == id) ? std::nullopt : std::optional<qint64>(id);
    m_measures[at] = Measure{};
    if (previous) {
        m_measures[*previous] = Measure{};
    }
    // Two rows may have changed height, so the view is told to lay out anew rather than to refresh
    // one index.
    Q_EMIT layoutAboutToBeChanged();
    Q_EMIT layoutChanged();
}

// A height is good for one width only; after a resize the width differs and the row is measured
// again.
std::optional<int> ClientAccountStatementModel::cachedHeight(int at, int width) const {
    if (at < 0 || at >= m_measures.size() || m_measures.at(at).width != width) {
        return std::nullopt;
    }
    return m_measures.at(at).height;
}

void ClientAccountStatementModel::cacheHeight(int at, int width, int height) const {
    if (at >= 0 && at < m_measures.size()) {
        m_measures[at] = Measure{width, height};
    }
}

// A reversed movement gets no menu. Otherwise it needs to be reversible or a credit debit, and the
// content must allow actions.
bool ClientAccountStatementModel::hasMenu(const ClientAccountEntry &entry) const {
    return m_content.actionsAllowed && !entry.isEstornado() && (entry.podeEstornar || clientCreditIsCreditDebit(entry));
}

// Shown only on the movement the ledger names as the order's first abatement, and only with a
// percentage and an order total of at least about a cent. With 25 percent, a total of 200 and 50
// abated it reads "Abateu 25,0% do pedido" with the two amounts in brackets.
std::optional<QString> ClientAccountStatementModel::abatimentoPedidoLabel(const ClientAccountEntry &entry) const {
    if (!m_content.ledger || !m_content.ledger->isPrimeiroAbatimentoDoPedido(entry)) {
        return std::nullopt;
    }
    if (!entry.percentualAbatimentoPedido || !entry.pedidoTotal || !(*entry.pedidoTotal > 0.009)) {
        return std::nullopt;
    }
    const double abatido = entry.abatimentoTotalPedido.value_or(std::abs(entry.valor));
    return u"Abateu "_s + rowPercent(*entry.percentualAbatimentoPedido) + u"% do pedido ("_s + rowMoney(abatido) +
           u" de "_s + rowMoney(*entry.pedidoTotal) + u")"_s;
}

// Adds nothing, not even the heading, when there is no ledger or it finds no partial payment.
void ClientAccountStatementModel::appendPermutaParciais(QList<RowLine> &out, const ClientAccountEntry &entry) const {
    if (!m_content.ledger) {
        return;
    }
    const QList<ClientAccountEntry> pagamentos = m_content.ledger->permutaPagamentosParciais(entry);
    if (pagamentos.isEmpty()) {
        return;
    }
    out << rowTextLine(u"Pagamentos parciais da permuta"_s, 12, 700);
    for (const ClientAccountEntry &p : pagamentos) {
        out << rowTextLine(p.pedidoId ? u"Pagamento parcial — compra "_s + QString::number(*p.pedidoId) + u" · "_s +
                                         rowMoney(std::abs(p.valor))
                                   : u"Pagamento parcial no extrato · "_s + rowMoney(std::abs(p.valor)),
                        12);
    }
    const QString resumo = m_content.ledger->permutaPagamentosParciaisResumo(entry, &brlCurrencyText);
    if (!resumo.isEmpty()) {
        out << rowTextLine(resumo, 12, 700, AppColors::current().primary);
    }
}

// Lines of a movement on the wide layout, details included. menuFor is set only when hasMenu()
// agrees; plan() then keeps room for the button and the delegate makes it clickable.
QList<RowLine> ClientAccountStatementModel::entryTileLines(const ClientAccountEntry &entry) const {
    QList<RowLine> out;
    RowLine header;
    header.role = RowRole::header;
    header.glyph = rowEntryGlyph(entry);
    header.glyphColor = rowEntryColor(entry);
    header.text = contaCorrenteTipoLabel(entry.tipoMovimento);
    header.pixelSize = 14;
    header.weight = 600;
    header.right = rowIsReceiptLike(entry) ? u"Recebido: "_s + rowMoney(std::abs(entry.valor)) : rowMoney(entry.valor);
    header.rightColor = rowEntryColor(entry);
    header.rightWeight = 700;
    if (hasMenu(entry)) {
        header.menuFor = entry.id;
    }
    out << header;
    // Only the known details are joined, so no separator is left dangling. The line is dropped
    // when it has neither details nor a balance.
    QStringList parts;
    if (entry.dataMovimento) {
        parts << rowDateTime(entry.dataMovimento);
    }
    const QString origem = clientAccountOrigemLabel(entry.origem);
    if (!origem.isEmpty()) {
        parts << u"Origem: "_s + origem;
    }
    if (entry.pedidoId) {
        parts << u"Pedido nº "_s + QString::number(*entry.pedidoId);
    }
    if (entry.prazoDias && *entry.prazoDias > 0) {
        parts << u"Prazo: "_s + QString::number(*entry.prazoDias) + u" dia(s)"_s;
    }
    if (entry.dataLimite) {
        parts << u"Limite: "_s + entry.dataLimite->toLocalTime().toString(kRowDay);
    }
    RowLine sub = rowTextLine(parts.join(u" - "_s), 12);
    if (entry.saldoApos) {
        sub.right = u"Saldo apos operacao: "_s + rowMoney(*entry.saldoApos);
    }
    if (!sub.text.isEmpty() || !sub.right.isEmpty()) {
        out << sub;
    }
    if (const auto label = abatimentoPedidoLabel(entry)) {
        out << rowTextLine(*label, 12, 700, AppColors::current().primary);
    }
    if (auto obs = rowObservacaoLine(clientAccountObservacaoUsuario(entry.observacao), true)) {
        out << *obs;
    }
    if (rowIsPermuta(entry)) {
        appendPermutaParciais(out, entry);
    }
    return out;
}

// What an open group shows under its header: the compensation note, each
// member with its amount (on a tile with its own menu), and the totals.
void ClientAccountStatementModel::appendGroupDetail(QList<RowLine> &out, const ClientStatementRow &row,
                                                    bool tile) const {
    if (row.temCompensacao()) {
        out << rowTextLine(u"Este lançamento foi compensado automaticamente:"_s, 12, 600);
    }
    for (const ClientStatementGroupChild &child : row.children.value_or(QList<ClientStatementGroupChild>{})) {
        RowLine line;
        line.role = RowRole::child;
        line.glyph = kRowSubItem;
        line.glyphColor = AppColors::current().onSurfaceVariant;
        line.text = child.title;
        line.pixelSize = tile ? 13 : 12;
        line.weight = 600;
        // The sign is written here and not taken from the amount: plus for a remainder, minus for
        // the other members, with the colour to match.
        line.right = child.isRemainder ? u"+ "_s + rowMoney(child.amount) : u"- "_s + rowMoney(child.amount);
        line.rightColor = child.isRemainder ? ClientAccountRowColors::kCredit : ClientAccountRowColors::kDebit;
        line.rightWeight = 700;
        // On a tile a member without a menu keeps the button's room empty, so the amounts of all
        // members end at the same edge. A compact card offers no member menus.
        if (tile) {
            if (m_content.actionsAllowed && !child.entry.isEstornado() && child.entry.podeEstornar) {
                line.menuFor = child.entry.id;
            } else {
                line.menuGap = true;
            }
        }
        out << line;
        if (!child.subtitle.isEmpty()) {
            RowLine subtitle = rowTextLine(child.subtitle, tile ? 12 : 11);
            subtitle.role = RowRole::child;
            out << subtitle;
        }
    }
    // The totals appear for a compensated group or one that generated credit; 0.009 keeps rounding
    // leftovers below a cent from counting as credit.
    if (row.temCompensacao() || row.creditoGerado() > 0.009) {
        QString total = u"Total compensado: "_s + rowMoney(row.totalCompensado());
        if (row.creditoGerado() > 0.009) {
            total += u" | Crédito gerado: "_s + rowMoney(row.creditoGerado());
        }
        out << rowTextLine(total, 12, 700);
    }
}

// Date, origin and order number come from the representative movement, while amount, balance and
// note come from the row as a whole.
QList<RowLine> ClientAccountStatementModel::groupTileLines(const ClientStatementRow &row, bool open) const {
    QList<RowLine> out;
    const ClientAccountEntry &rep = row.representative();
    RowLine header;
    header.role = RowRole::header;
    header.glyph = kRowCallReceived;
    header.glyphColor = ClientAccountRowColors::kCredit;
    header.text = row.parentTitle();
    header.pixelSize = 14;
    header.weight = 600;
    header.right = u"Recebido: "_s + rowMoney(std::abs(row.totalValor()));
    header.rightColor = ClientAccountRowColors::kCredit;
    header.rightWeight = 800;
    header.expandGlyph = open ? kRowExpandLess : kRowExpandMore;
    out << header;
    QStringList parts;
    if (rep.dataMovimento) {
        parts << rowDateTime(rep.dataMovimento);
    }
    const QString origem = clientAccountOrigemLabel(rep.origem);
    if (!origem.isEmpty()) {
        parts << u"Origem: "_s + origem;
    }
    if (rep.pedidoId) {
        parts << u"Pedido nº "_s + QString::number(*rep.pedidoId);
    }
    RowLine sub = rowTextLine(parts.join(u" - "_s), 12);
    if (const auto saldo = row.saldoApos()) {
        sub.right = u"Saldo apos operacao: "_s + rowMoney(*saldo);
    }
    if (!sub.text.isEmpty() || !sub.right.isEmpty()) {
        out << sub;
    }
    // Being open wins over the compensation text, since the detail then states the compensation
    // itself.
    const QString hint = open                  ? u"Toque para recolher o detalhe"_s
                         : row.temCompensacao() ? u"Este lançamento foi compensado automaticamente"_s
                                                : u"Toque para ver o detalhe"_s;
    out << rowTextLine(hint, 12, 600, AppColors::current().primary);
    if (auto obs = rowObservacaoLine(row.observacaoUsuario(), true)) {
        out << *obs;
    }
    if (!open) {
        return out;
    }
    appendGroupDetail(out, row, true);
    return out;
}

// Closed, the card is the header, the date with the balance, and the note cut to one line; open
// adds the rest below, so the first lines keep their order.
QList<RowLine> ClientAccountStatementModel::entryCardLines(const ClientAccountEntry &entry, bool open) const {
    QList<RowLine> out;
    RowLine header;
    header.role = RowRole::header;
    header.glyph = rowEntryGlyph(entry);
    header.glyphColor = rowEntryColor(entry);
    header.text = contaCorrenteTipoLabel(entry.tipoMovimento);
    header.pixelSize = 14;
    header.weight = 700;
    header.right = rowIsReceiptLike(entry) ? rowMoney(std::abs(entry.valor)) : rowMoney(entry.valor);
    header.rightColor = rowEntryColor(entry);
    header.rightWeight = 800;
    header.expandGlyph = open ? kRowExpandLess : kRowExpandMore;
    out << header;
    RowLine second = rowTextLine(entry.dataMovimento ? rowDateTime(entry.dataMovimento) : u"--"_s, 12);
    if (entry.saldoApos) {
        second.right = u"Saldo "_s + rowMoney(*entry.saldoApos);
    }
    out << second;
    const QString usuario = clientAccountObservacaoUsuario(entry.observacao);
    if (auto obs = rowObservacaoLine(usuario, open)) {
        out << *obs;
    }
    if (!open) {
        return out;
    }
    if (rowIsReceiptLike(entry)) {
        out << rowTextLine(u"Recebido: "_s + rowMoney(std::abs(entry.valor)), 13, 700, rowEntryColor(entry));
    }
    const std::optional<QString> abatimento = abatimentoPedidoLabel(entry);
    if (abatimento) {
        out << rowTextLine(*abatimento, 12, 700, AppColors::current().primary);
    }
    if (entry.saldoApos) {
        out << rowTextLine(u"Saldo após operação: "_s + rowMoney(*entry.saldoApos), 12);
    }
    QStringList chips;
    const QString origem = clientAccountOrigemLabel(entry.origem);
    if (!origem.isEmpty()) {
        chips << origem;
    }
    if (entry.pedidoId) {
        chips << u"Pedido "_s + QString::number(*entry.pedidoId);
    }
    if (abatimento && entry.percentualAbatimentoPedido) {
        chips << u"Abateu "_s + rowPercent(*entry.percentualAbatimentoPedido) + u"%"_s;
    }
    if (entry.prazoDias && *entry.prazoDias > 0) {
        chips << u"Prazo "_s + QString::number(*entry.prazoDias) + u"d"_s;
    }
    if (entry.dataLimite) {
        chips << u"Limite "_s + entry.dataLimite->toLocalTime().toString(kRowDay);
    }
    if (rowIsPermuta(entry) && m_content.ledger) {
        const qsizetype count = m_content.ledger->permutaPagamentosParciais(entry).size();
        if (count == 1) {
            chips << u"1 pagamento parcial"_s;
        } else if (count > 1) {
            chips << QString::number(count) + u" pagamentos parciais"_s;
        }
    }
    if (!chips.isEmpty()) {
        RowLine line;
        line.role = RowRole::chips;
        line.chips = chips;
        line.pixelSize = 11;
        line.weight = 600;
        out << line;
    }
    // The formatted note is a fallback for a movement without a user note; with one, the first
    // lines already show it.
    if (usuario.isEmpty()) {
        const QString formatted = formatClientAccountObservacao(entry);
        if (!formatted.isEmpty()) {
            RowLine line = rowTextLine(formatted, 12);
            line.wrap = true;
            out << line;
        }
    }
    if (rowIsPermuta(entry)) {
        appendPermutaParciais(out, entry);
    }
    // The header's right end holds the fold arrow, so the menu gets a line of its own with no
    // text. A closed card has returned before this and offers no menu.
    if (hasMenu(entry)) {
        RowLine menu;
        menu.menuFor = entry.id;
        out << menu;
    }
    return out;
}

QList<RowLine> ClientAccountStatementModel::groupCardLines(const ClientStatementRow &row, bool open) const {
    QList<RowLine> out;
    const ClientAccountEntry &rep = row.representative();
    RowLine header;
    header.role = RowRole::header;
    header.glyph = kRowCallReceived;
    header.glyphColor = ClientAccountRowColors::kCredit;
    header.text = row.parentTitle();
    header.pixelSize = 14;
    header.weight = 700;
    header.right = u"+ "_s + rowMoney(std::abs(row.totalValor()));
    header.rightColor = ClientAccountRowColors::kCredit;
    header.rightWeight = 800;
    header.expandGlyph = open ? kRowExpandLess : kRowExpandMore;
    out << header;
    RowLine second = rowTextLine(rep.dataMovimento ? rowDateTime(rep.dataMovimento) : u"--"_s, 12);
    if (const auto saldo = row.saldoApos()) {
        second.right = u"Saldo "_s + rowMoney(*saldo);
    }
    out << second;
    if (auto obs = rowObservacaoLine(row.observacaoUsuario(), open)) {
        out << *obs;
    }
    if (!open) {
        return out;
    }
    appendGroupDetail(out, row, false);
    return out;
}

QList<RowLine> ClientAccountStatementModel::lines(int at) const {
    const ClientStatementRow &r = row(at);
    const bool open = isOpen(at);
    if (r.isGroup()) {
        return m_content.compact ? groupCardLines(r, open) : groupTileLines(r, open);
    }
    return m_content.compact ? entryCardLines(r.representative(), open) : entryTileLines(r.representative());
}

ClientAccountRowPlan ClientAccountStatementModel::plan(int at, const QRect &rect) const {
    ClientAccountRowPlan out;
    out.lines = lines(at);
    const bool compact = m_content.compact;
    const bool open = isOpen(at);
    const int marginH = compact ? kRowCardMarginH : 0;
    const int marginV = compact ? kRowCardMarginV : 0;
    const int padV = compact ? (open ? 12 : 8) : kRowPadV;
    QRect card = rect.adjusted(marginH, marginV, -marginH, 0);
    const int left = card.left() + kRowPadH;
    const int right = card.right() - kRowPadH;
    int y = card.top() + padV;
    for (RowLine &line : out.lines) {
        const QFont font = rowLineFont(line);
        const QFontMetrics fm(font);
        int x = left;
        // Child lines always take the indent, glyph or not: 22 + 8 = 30 pixels, against 22 for
        // another line that has a glyph.
        const bool withGlyph = !line.glyph.isEmpty() || line.role == RowRole::child;
        if (withGlyph) {
            x += line.role == RowRole::child ? kRowGlyphWidth + 8 : kRowGlyphWidth;
        }
        // Room is taken from the right end inwards: first the menu button, then the fold arrow,
        // then the right-hand text with a gap of 12.
        int end = right;
        if (line.menuFor || line.menuGap) {
            end -= ClientAccountStatementDelegate::kMenuSize + 4;
        }
        if (!line.expandGlyph.isEmpty()) {
            end -= 20;
        }
        int rightWidth = 0;
        if (!line.right.isEmpty()) {
            QFont rf = font;
            rf.setWeight(static_cast<QFont::Weight>(line.rightWeight));
            rightWidth = QFontMetrics(rf).horizontalAdvance(line.right) + 12;
        }
        // The floor of 40 keeps the wrapping width positive when the right-hand text takes nearly
        // the whole line.
        const int textWidth = std::max(40, end - x - rightWidth);
        int h = fm.height();
        if (line.role == RowRole::chips) {
            h = rowChipsHeight(line.chips, font, end - x);
        } else if (line.wrap && !line.text.isEmpty()) {
            h = fm.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, line.text).height();
        }
        if (line.menuFor || line.menuGap) {
            h = std::max(h, ClientAccountStatementDelegate::kMenuSize);
            line.menuRect = QRect(right - ClientAccountStatementDelegate::kMenuSize, y,
                                  ClientAccountStatementDelegate::kMenuSize, ClientAccountStatementDelegate::kMenuSize);
            // A gap holds the room but has no button, so its rectangle is emptied and cannot be
            // clicked or drawn.
            if (line.menuGap) {
                line.menuRect = QRect();
            }
        }
        // The rectangle starts after the glyph and ends before the arrow and the menu; paint()
        // draws those outside it.
        line.rect = QRect(x, y, end - x, h);
        y += h + kRowLineGap;
    }
    out.height = (y - rect.top()) - kRowLineGap + padV + marginV;
    card.setBottom(rect.top() + out.height - marginV - 1);
    out.card = card;
    return out;
}

// ---- delegate --------------------------------------------------------------

ClientAccountStatementDelegate::ClientAccountStatementDelegate(ClientAccountStatementModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model) {}

// The width has a floor of 200, because the view may ask before it has a real size. Wide rows add
// 1 pixel for the divider that paint() draws along the bottom.
QSize ClientAccountStatementDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const int width = std::max(200, option.rect.width());
    if (const auto cached = m_model->cachedHeight(index.row(), width)) {
        return {width, *cached};
    }
    const int height = m_model->plan(index.row(), QRect(0, 0, width, 0)).height + (m_model->content().compact ? 0 : 1);
    m_model->cacheHeight(index.row(), width, height);
    return {width, height};
}

// The plan is made anew on the item's rectangle, so its coordinates are those of the viewport. The
// height reserved by sizeHint() fits only while both go through plan() with the same content.
void ClientAccountStatementDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const {
    const AppColors &colors = AppColors::current();
    const ClientAccountRowPlan plan = m_model->plan(index.row(), option.rect);
    const bool compact = m_model->content().compact;
    const bool open = m_model->isOpen(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (compact) {
        QPainterPath path;
        path.addRoundedRect(QRectF(plan.card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter->fillPath(path, colors.surfaceContainerLowest);
        QColor border = open ? colors.primary : colors.outlineVariant;
        border.setAlphaF(0.55);
        painter->setPen(QPen(border, open ? 1.6 : 1.2));
        painter->drawPath(path);
    } else {
        painter->setPen(colors.outlineVariant);
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    for (const ClientAccountRowLine &line : plan.lines) {
        QFont font = rowLineFont(line);
        painter->setFont(font);
        const QColor textColor = line.color.isValid() ? line.color : colors.onSurface;
        if (!line.glyph.isEmpty()) {
            QFont glyphFont = font;
            glyphFont.setPixelSize(line.pixelSize + 2);
            painter->setFont(glyphFont);
            painter->setPen(line.glyphColor.isValid() ? line.glyphColor : textColor);
            const int gx = line.rect.left() - kRowGlyphWidth;
            painter->drawText(QRect(gx, line.rect.top(), kRowGlyphWidth, line.rect.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, line.glyph);
            painter->setFont(font);
        }
        int rightWidth = 0;
        if (!line.right.isEmpty()) {
            QFont rf = font;
            rf.setWeight(static_cast<QFont::Weight>(line.rightWeight));
            painter->setFont(rf);
            painter->setPen(line.rightColor.isValid() ? line.rightColor : textColor);
            rightWidth = QFontMetrics(rf).horizontalAdvance(line.right);
            painter->drawText(line.rect, Qt::AlignRight | Qt::AlignTop, line.right);
            painter->setFont(font);
        }
        painter->setPen(textColor);
        if (line.role == RowRole::chips) {
            const QFontMetrics fm(font);
            const int chipH = fm.height() + 6;
            int x = line.rect.left();
            int y = line.rect.top();
            for (const QString &chip : line.chips) {
                const int w = fm.horizontalAdvance(chip) + 16;
                if (x > line.rect.left() && x + w > line.rect.right()) {
                    x = line.rect.left();
                    y += chipH + kRowChipGap;
                }
                QPainterPath chipPath;
                chipPath.addRoundedRect(QRectF(x, y, w, chipH), 8, 8);
                painter->fillPath(chipPath, colors.surfaceContainerHighest);
                painter->drawText(QRect(x, y, w, chipH), Qt::AlignCenter, chip);
                x += w + kRowChipGap;
            }
        } else if (!line.text.isEmpty()) {
            // Takes off the same 12 pixel gap that plan() counted; a different gap would wrap the
            // text at another width than the one measured.
            const QRect textRect = line.rect.adjusted(0, 0, -(rightWidth ? rightWidth + 12 : 0), 0);
            if (line.wrap) {
                painter->drawText(textRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, line.text);
            } else {
                painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop,
                                  QFontMetrics(font).elidedText(line.text, Qt::ElideRight, textRect.width()));
            }
        }
        if (!line.expandGlyph.isEmpty()) {
            painter->setPen(colors.onSurfaceVariant);
            painter->drawText(QRect(line.rect.right() + 4, line.rect.top(), 18, line.rect.height()), Qt::AlignCenter,
                              line.expandGlyph);
        }
        if (line.menuFor && !line.menuRect.isEmpty()) {
            painter->setPen(colors.onSurfaceVariant);
            QFont menuFont = font;
            menuFont.setPixelSize(18);
            menuFont.setWeight(QFont::Bold);
            painter->setFont(menuFont);
            painter->drawText(line.menuRect, Qt::AlignCenter, u"⋮"_s);
        }
    }
    painter->restore();
}

// Acts only on the release of the left button and leaves other events unhandled. The plan is made
// again from the same rectangle the row is painted in, so the hit areas follow the drawing.
bool ClientAccountStatementDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    const QPoint at = mouse->position().toPoint();
    const ClientAccountRowPlan plan = m_model->plan(index.row(), option.rect);
    for (const ClientAccountRowLine &line : plan.lines) {
        // The menu buttons are tested before the row, so a click on one does not also fold or
        // unfold it.
        if (line.menuFor && line.menuRect.contains(at)) {
            Q_EMIT menuClicked(*line.menuFor, mouse->globalPosition().toPoint());
            return true;
        }
    }
    Q_EMIT rowTapped(index.row());
    return true;
}

// ---- list ------------------------------------------------------------------

ClientAccountStatementList::ClientAccountStatementList(QWidget *parent) : QWidget(parent) {
    setObjectName(u"clientAccountStatementList"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_model = new ClientAccountStatementModel(this);
    m_delegate = new ClientAccountStatementDelegate(m_model, this);
    m_view = new QListView(this);
    m_view->setObjectName(u"clientAccountStatementRows"_s);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A resize lays the rows out again, which asks for heights at the new width; long statements
    // are laid out 60 rows at a time.
    m_view->setResizeMode(QListView::Adjust);
    m_view->setLayoutMode(QListView::Batched);
    m_view->setBatchSize(60);
    m_view->setMouseTracking(true);
    layout->addWidget(m_view);
    connect(m_delegate, &ClientAccountStatementDelegate::rowTapped, this, [this](int row) { m_model->toggle(row); });
    // The click carries only an id, so the movement is looked up when it happens, first in the
    // ledger and then in the rows shown. If neither has it, no menu is requested.
    connect(m_delegate, &ClientAccountStatementDelegate::menuClicked, this, [this](qint64 id, QPoint globalPos) {
        const auto &ledger = m_model->content().ledger;
        const ClientAccountEntry *entry = ledger ? ledger->findById(id) : nullptr;
        if (entry) {
            Q_EMIT menuRequested(*entry, globalPos);
            return;
        }
        // A movement of the filtered list missing from the history.
        for (const ClientStatementRow &row : m_model->content().rows) {
            for (const ClientAccountEntry &e : row.entries()) {
                if (e.id == id) {
                    Q_EMIT menuRequested(e, globalPos);
                    return;
                }
            }
        }
    });
}

void ClientAccountStatementList::setContent(ClientAccountRowsContent content) {
    m_model->setContent(std::move(content));
}

int ClientAccountStatementList::rowCount() const { return m_model->rowCount(); }

// In coordinates of the view's viewport, not of this widget; menuRect() answers in the same ones.
QRect ClientAccountStatementList::rowRect(int row) const { return m_view->visualRect(m_model->index(row)); }

// The texts are the full ones, before any shortening with an ellipsis, each line giving its left
// text, its chips and then its right text.
QStringList ClientAccountStatementList::shownTexts(int row) const {
    QStringList out;
    const int width = std::max(200, m_view->viewport()->width());
    for (const ClientAccountRowLine &line : m_model->plan(row, QRect(0, 0, width, 0)).lines) {
        if (!line.text.isEmpty()) {
            out << line.text;
        }
        out << line.chips;
        if (!line.right.isEmpty()) {
            out << line.right;
        }
    }
    return out;
}

// The width of 600 does not affect the answer, as only the ids on the lines are read. A closed
// group or closed card gives an empty list.
QList<qint64> ClientAccountStatementList::menuEntries(int row) const {
    QList<qint64> out;
    for (const ClientAccountRowLine &line : m_model->plan(row, QRect(0, 0, 600, 0)).lines) {
        if (line.menuFor) {
            out << *line.menuFor;
        }
    }
    return out;
}

// Nothing when the row has no valid rectangle, or when the movement has no button there at
// present, for example inside a closed group.
std::optional<QRect> ClientAccountStatementList::menuRect(int row, qint64 entryId) const {
    const QRect rect = rowRect(row);
    if (!rect.isValid()) {
        return std::nullopt;
    }
    for (const ClientAccountRowLine &line : m_model->plan(row, rect).lines) {
        if (line.menuFor == entryId && !line.menuRect.isEmpty()) {
            return line.menuRect;
        }
    }
    return std::nullopt;
}

// Every movement of a row is compared, so a member of a group leads to the group's row even while
// it is closed.
std::optional<int> ClientAccountStatementList::rowOf(qint64 entryId) const {
    for (int i = 0; i < m_model->rowCount(); ++i) {
        for (const ClientAccountEntry &e : m_model->row(i).entries()) {
            if (e.id == entryId) {
                return i;
            }
        }
    }
    return std::nullopt;
}

}  // namespace qv
