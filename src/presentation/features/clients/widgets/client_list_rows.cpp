/*
 * Shows the clients as a scrolling list: a model holds the rows and an optional footer after them,
 * a delegate lays out and paints each row, and a view handles mouse, keys and the timer behind
 * scrolling names. The delegate works out a plan of rectangles per row, and painting, hit tests
 * and the listing of shown texts read that same plan, so they agree on where things are. Plans and
 * measured texts are cached by row and dropped on the model's change signals, so a change of rows
 * has to be signalled to show. The delegate reads the compact flag, the clock and the region being
 * painted from the view. Timer checks that follow a model change or a resize are put off to the
 * next event loop turn, when the geometry is up to date.
 */
#include "presentation/features/clients/widgets/client_list_rows.h"

#include "core_ui/theme/app_colors.h"
#include "domain/entities/price_tables_load_result.h"
#include "presentation/features/clients/state/clients_list_rules.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Shades of the standard palettes.
const QColor kRed50(0xFF, 0xEB, 0xEE);
const QColor kRed100(0xFF, 0xCD, 0xD2);
const QColor kRed700(0xD3, 0x2F, 0x2F);
const QColor kRed900(0xB7, 0x1C, 0x1C);
const QColor kGreen700(0x38, 0x8E, 0x3C);
const QColor kGrey300(0xE0, 0xE0, 0xE0);
const QColor kGrey800(0x42, 0x42, 0x42);

constexpr int kWidePaddingH = 16;
constexpr int kCompactPaddingH = 12;
constexpr int kCompactPaddingV = 8;
constexpr int kAvatarSize = 40;
// Added on both sides of a tag's text and of the saldo's, so a text 40 pixels wide gets a box of
// 52.
constexpr int kTagPadH = 6;

QFont tagFont(const QFont &base) {
    QFont font = base;
    font.setPixelSize(10);
    font.setWeight(QFont::Bold);
    return font;
}

// Measures in the font paintTag() draws with; with any other font the text would not fit its box.
int tagWidth(const QFont &base, const QString &text) {
    return QFontMetrics(tagFont(base)).horizontalAdvance(text) + 2 * kTagPadH;
}

void paintTag(QPainter *painter, const QRect &rect, const QString &text, const QColor &fill, const QFont &base) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(rect, 4, 4);
    painter->setPen(Qt::white);
    painter->setFont(tagFont(base));
    painter->drawText(rect, Qt::AlignCenter, text);
    painter->restore();
}

// A line of plain text laid out once, its top left at the point.
QStaticText plainLine(const QString &text) {
    QStaticText line(text);
    // The default format guesses whether a text is rich, so a name holding something like "<b>"
    // would be drawn as markup.
    line.setTextFormat(Qt::PlainText);
    return line;
}

// Where a line laid out as plainLine() goes to sit left aligned and centred
// on the height of the rectangle, as drawText() puts it.
QPointF lineOrigin(const QRect &rect, const QFontMetrics &metrics) {
    return {static_cast<qreal>(rect.left()), rect.top() + (rect.height() - metrics.height()) / 2.0};
}

// Draws a line laid out as plainLine() in the rectangle as drawText() does:
// left aligned, centred on the height, cut at the rectangle when it is larger.
void drawLine(QPainter *painter, const QRect &rect, const QFontMetrics &metrics, const QStaticText &line) {
    // Clipping is set only for a line that does not fit, and the same flag guards save() and
    // restore(), which must stay paired.
    const bool overflows = line.size().width() > rect.width() || metrics.height() > rect.height();
    if (overflows) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    painter->drawStaticText(lineOrigin(rect, metrics), line);
    if (overflows) {
        painter->restore();
    }
}

// The table is the one part that is always there. Code and document are left out when absent or
// empty, the payment when absent or not above zero, so the separator never stands next to an empty
// part.
QString subtitleOf(const ContactSummary &client, const QString &table) {
    QStringList parts;
    if (client.codigo && !client.codigo->isEmpty()) {
        parts.append(ClientsListTexts::kCodigo + *client.codigo);
    }
    if (client.documento && !client.documento->isEmpty()) {
        parts.append(ClientsListTexts::kDocumento + *client.documento);
    }
    parts.append(ClientsListTexts::kTabela + table);
    if (client.pagamentoId && *client.pagamentoId > 0) {
        parts.append(ClientsListTexts::kPagamento + QString::number(*client.pagamentoId));
    }
    return parts.join(QStringLiteral(" • "));
}

}  // namespace

// ---- the model ---------------------------------------------------------------

int ClientsListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    if (parent.isValid()) {
        return 0;
    }
    // The footer is always the last row, at index clientCount(): with 12 clients it is row 12 and
    // rowCount() is 13.
    return clientCount() + (m_footer ? 1 : 0);
}

QVariant ClientsListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        // A loading footer has an empty text, as the delegate then paints a ring in place of the
        // words.
        return isFooter(index.row()) ? (m_footerLoading ? QString() : ClientsListTexts::kRoleParaMais)
                                     : m_rows.at(index.row()).nome;
    }
    return {};
}

void ClientsListModel::setRows(QList<ContactSummary> rows, bool canViewAccount) {
    // The rows and the account permission change within one reset, as both decide which rows are
    // debtors and what they show. The footer is not touched: if it was shown, it now follows the
    // last of the new rows.
    beginResetModel();
    m_rows = std::move(rows);
    m_canViewAccount = canViewAccount;
    endResetModel();
}

bool ClientsListModel::isDebtorRow(int at) const {
    // Without permission to see the account no row counts as a debtor, so neither the red fill nor
    // the tag gives the balance away. The footer and indexes out of range are false too.
    return m_canViewAccount && at >= 0 && at < clientCount() && isSaldoDevedor(m_rows.at(at).saldoContaCorrente);
}

void ClientsListModel::setFooter(bool shown, bool loading) {
    if (shown == m_footer) {
        // The footer stays, so only a change between loading and idle is told, as a change of that
        // one row; the same state again emits nothing.
        if (shown && loading != m_footerLoading) {
            m_footerLoading = loading;
            const QModelIndex at = index(clientCount());
            Q_EMIT dataChanged(at, at);
        }
        return;
    }
    if (shown) {
        // rowCount() reads m_footer, so the flag has to flip between the begin and end calls for
        // the view to see the count change with the signal.
        beginInsertRows({}, clientCount(), clientCount());
        m_footer = true;
        m_footerLoading = loading;
        endInsertRows();
    } else {
        beginRemoveRows({}, clientCount(), clientCount());
        m_footer = false;
        m_footerLoading = false;
        endRemoveRows();
    }
}

void ClientsListModel::setTableResolver(std::function<QString(const ContactSummary &)> resolver) {
    m_tableOf = std::move(resolver);
    // The resolver's answers are kept in the delegate's plans, so a new resolver must announce the
    // rows as changed.
    tablesChanged();
}

QString ClientsListModel::tableOf(int at) const {
    // Until a resolver is set each row shows the default table. The index must be that of a
    // client, not of the footer.
    return m_tableOf ? m_tableOf(m_rows.at(at)) : tabelaPrecoPadrao();
}

void ClientsListModel::tablesChanged() {
    // With no clients the last index would be index(-1), which is invalid, so nothing is emitted.
    // The footer is left out, as it shows no table.
    if (clientCount() > 0) {
        Q_EMIT dataChanged(index(0), index(clientCount() - 1));
    }
}

// ---- the delegate ------------------------------------------------------------

ClientRowDelegate::ClientRowDelegate(ClientsListModel *model, ClientsListView *view)
    : QStyledItemDelegate(view), m_model(model), m_view(view) {
    // What was measured of the rows goes with any change of them.
    connect(model, &QAbstractItemModel::modelReset, this, &ClientRowDelegate::forgetLayouts);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ClientRowDelegate::forgetLayouts);
    // A changed table leaves the row's name as it was, and the name and the row count are all
    // layoutOf() compares, so this signal is what drops the old plan.
    connect(model, &QAbstractItemModel::dataChanged, this, &ClientRowDelegate::forgetLayouts);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ClientRowDelegate::forgetLayouts);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ClientRowDelegate::forgetLayouts);
}

void ClientRowDelegate::forgetLayouts() { m_layouts.clear(); }

void ClientRowDelegate::refreshFonts() const {
    // The fonts are made on first use and again when the view's font differs from the one they
    // were derived from. In between, this is a cheap check that the getters can make each time.
    if (m_fontsMade && m_fontsOf == m_view->font()) {
        return;
    }
    m_fontsOf = m_view->font();
    m_fontsMade = true;
    // The fonts are indexed by layout, then by debtor. A debtor's name is bold in both layouts;
    // the others are normal in wide rows and demi-bold in compact ones.
    for (const bool debtor : {false, true}) {
        QFont wide = m_fontsOf;
        wide.setPixelSize(15);
        wide.setWeight(debtor ? QFont::Bold : QFont::Normal);
        m_nameFonts[0][debtor ? 1 : 0] = wide;
        QFont compact = m_fontsOf;
        compact.setPixelSize(14);
        compact.setWeight(debtor ? QFont::Bold : QFont::DemiBold);
        m_nameFonts[1][debtor ? 1 : 0] = compact;
    }
    m_smallFont = m_fontsOf;
    m_smallFont.setPixelSize(12);
    m_avatarFont = m_fontsOf;
    m_avatarFont.setPixelSize(15);
    m_avatarFont.setWeight(QFont::DemiBold);
    // Every width and layout was of the old fonts.
    m_layouts.clear();
}

const QFont &ClientRowDelegate::nameFontOf(bool compact, bool debtor) const {
    refreshFonts();
    return m_nameFonts[compact ? 1 : 0][debtor ? 1 : 0];
}

const QFont &ClientRowDelegate::smallFontOf() const {
    refreshFonts();
    return m_smallFont;
}

ClientRowDelegate::RowLayout &ClientRowDelegate::layoutOf(int row) const {
    // This comes before a reference into m_layouts is taken, because new fonts clear the vector
    // and would leave such a reference dangling.
    refreshFonts();
    const auto count = static_cast<size_t>(m_model->clientCount());
    // After a clear the size is 0, so the first row asked for brings back blank entries for all
    // the clients. They are then filled one by one, as rows are painted or asked about.
    if (m_layouts.size() != count) {
        m_layouts.assign(count, RowLayout{});
    }
    RowLayout &layout = m_layouts[static_cast<size_t>(row)];
    const QString &name = m_model->row(row).nome;
    // A row whose name differs from the cached one starts over, which drops its widths, its elided
    // texts and its plan together.
    if (layout.name != name) {
        layout = RowLayout{};
        layout.name = name;
    }
    return layout;
}

void ClientRowDelegate::measure(RowLayout &layout, int row, bool compact) const {
    const int at = compact ? 1 : 0;
    // Each layout has its own slot, as its name font differs; switching between compact and wide
    // keeps both measurements. The debtor state is not part of the key: a change of it arrives
    // with a model signal that clears the cache.
    if (layout.measured[at]) {
        return;
    }
    const QFont &font = nameFontOf(compact, m_model->isDebtorRow(row));
    layout.nameWidth[at] = QFontMetrics(font).horizontalAdvance(layout.name);
    layout.nameText[at] = plainLine(layout.name);
    layout.measured[at] = true;
}

int ClientRowDelegate::nameWidth(int row, bool compact) const {
    RowLayout &layout = layoutOf(row);
    measure(layout, row, compact);
    return layout.nameWidth[compact ? 1 : 0];
}

const ClientRowDelegate::Plan &ClientRowDelegate::cachedPlan(int row, const QRect &rect, bool compact) const {
    RowLayout &layout = layoutOf(row);
    // The rectangle is in viewport coordinates, so a row that scrolled gets a new plan, while
    // frames that only move a name reuse the one they have. Just the last plan of each row is
    // kept.
    if (!layout.planned || layout.plannedCompact != compact || layout.plannedRect != rect) {
        layout.plan = makePlan(row, rect, compact);
        layout.planned = true;
        layout.plannedCompact = compact;
        layout.plannedRect = rect;
    }
    return layout.plan;
}

ClientRowDelegate::Plan ClientRowDelegate::plan(int row, const QRect &rect, bool compact) const {
    // Returned by value, so callers outside the delegate may hold it after the cached layouts are
    // cleared.
    return cachedPlan(row, rect, compact);
}

ClientRowDelegate::Plan ClientRowDelegate::makePlan(int row, const QRect &rect, bool compact) const {
    Plan p;
    const ContactSummary &client = m_model->row(row);
    const bool debtor = m_model->isDebtorRow(row);
    const QString table = m_model->tableOf(row);
    if (m_model->canViewAccount()) {
        // The label stays empty both when the account may not be seen and when there is no balance
        // to format, so readers check canViewAccount() before they take an empty label as
        // "unavailable".
        p.saldoLabel = formatClientSaldoLabel(client.saldoContaCorrente);
    }
    const int tagW = debtor ? tagWidth(m_view->font(), ClientsListTexts::kDevedorTag) : 0;
    const QFontMetrics small(smallFontOf());
    if (compact) {
        const QRect inner = rect.adjusted(kCompactPaddingH, kCompactPaddingV, -kCompactPaddingH, -kCompactPaddingV);
        // QRect::right() is the last pixel inside, hence the + 1. With the inner right at 347, a
        // 40-pixel button would start at 308 and end at 347.
        p.menuButton = QRect(inner.right() - kMenuButtonSize + 1, inner.center().y() - kMenuButtonSize / 2,
                             kMenuButtonSize, kMenuButtonSize);
        const int textRight = p.menuButton.left() - 8;
        // In a compact row the name takes all the room left by the tag and the button, whatever
        // its length, so the tag sits at the right end. This width also decides whether the name
        // scrolls.
        const int nameRoom = std::max(0, textRight - inner.left() - (debtor ? tagW + 8 : 0));
        p.name = QRect(inner.left(), inner.top(), nameRoom, kNameLineHeight);
        if (debtor) {
            // Adding 9 to right() leaves a gap of 8: a name over pixels 12 to 111 puts the tag at
            // 120.
            p.tag = QRect(p.name.right() + 9, inner.top() + 3, tagW, kNameLineHeight - 6);
        }
        p.subtitleText = ClientsListTexts::kTabela + table;
        const int lineTop = inner.top() + kNameLineHeight + 4;
        // The subtitle is only as wide as its text, because the saldo follows on the same line.
        const int tableW = std::min(small.horizontalAdvance(p.subtitleText), std::max(0, textRight - inner.left()));
        p.subtitle = QRect(inner.left(), lineTop, tableW, small.height() + 4);
        if (m_model->canViewAccount()) {
            const QString shown = p.saldoLabel.value_or(ClientsListTexts::kSaldoIndisponivel);
            const int w = small.horizontalAdvance(shown) + 2 * kTagPadH;
            // The saldo gets what is left of the line. With the subtitle ending at 200 and
            // textRight at 290 there are 81 pixels, so a box of 100 is cut to 81; with no room the
            // width is 0 and paint() skips it.
            p.saldo = QRect(p.subtitle.right() + 9, lineTop, std::max(0, std::min(w, textRight - p.subtitle.right() - 9)),
                            small.height() + 4);
        }
        return p;
    }
    const QRect inner = rect.adjusted(kWidePaddingH, 8, -kWidePaddingH, -8);
    p.avatar = QRect(inner.left(), inner.center().y() - kAvatarSize / 2, kAvatarSize, kAvatarSize);
    p.menuButton = QRect(inner.right() - kMenuButtonSize + 1, inner.center().y() - kMenuButtonSize / 2,
                         kMenuButtonSize, kMenuButtonSize);
    // Leaves 16 pixels after the avatar: in a row starting at 0 it covers 16 to 55 and the text
    // starts at 72.
    const int textLeft = p.avatar.right() + 17;
    const int textRight = p.menuButton.left() - 8;
    // The whole advance rounded up, plus a pixel: a width rounded down would
    // have the painter elide a name that fits.
    const int nameW = std::min(static_cast<int>(std::ceil(QFontMetricsF(nameFontOf(false, debtor))
                                                              .horizontalAdvance(client.nome))) + 1,
                               std::max(0, textRight - textLeft - (debtor ? tagW + 8 : 0)));
    // Unlike in a compact row, the name is no wider than its text, so a debtor's tag follows right
    // after it.
    p.name = QRect(textLeft, inner.top(), nameW, kNameLineHeight);
    if (debtor) {
        p.tag = QRect(p.name.right() + 9, inner.top() + 3, tagW, kNameLineHeight - 6);
    }
    p.subtitleText = subtitleOf(client, table);
    p.subtitle = QRect(textLeft, inner.top() + kNameLineHeight + 2, std::max(0, textRight - textLeft), small.height() + 2);
    if (m_model->canViewAccount()) {
        const QString shown = p.saldoLabel.value_or(ClientsListTexts::kSaldoIndisponivel);
        const int w = small.horizontalAdvance(shown) + 2 * kTagPadH;
        // In a wide row the saldo has a line of its own, 2 pixels under the subtitle.
        p.saldo = QRect(textLeft, p.subtitle.bottom() + 3, std::min(w, std::max(0, textRight - textLeft)),
                        small.height() + 4);
    }
    return p;
}

bool ClientRowDelegate::nameOverflows(int row, const QRect &rect, bool compact) const {
    const Plan &p = cachedPlan(row, rect, compact);
    // This must stay the same test as the one in paint(), or the timer would run for names drawn
    // elided, or stand still for names drawn scrolling. With 2 pixels of tolerance, a name box of
    // 100 elides a text of 102 and scrolls one of 103.
    return p.name.width() > 0 && nameWidth(row, compact) > p.name.width() + 2;
}

int ClientRowDelegate::marqueeDurationMs(int textWidth) {
    // One pass takes 28 ms per pixel within limits. Text and gap of 200 pixels take 5600 ms; 100
    // would take 2800 and are raised to 3500; 1000 are held to 14000, so very long names move
    // faster.
    const int ms = static_cast<int>(std::lround((textWidth + kMarqueeGap) * 28.0));
    return std::clamp(ms, 3500, 14000);
}

double ClientRowDelegate::marqueeOffset(qint64 elapsedMs, int textWidth) {
    const int duration = marqueeDurationMs(textWidth);
    // The duration is never below 3500, so the remainder is well defined. For text and gap of 200
    // pixels, 7000 ms is 1400 into the second pass of 5600, a quarter of the way: 50 pixels.
    const double v = static_cast<double>(elapsedMs % duration) / duration;
    return v * (textWidth + kMarqueeGap);
}

QSize ClientRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    // The height depends only on the kind of row and the layout, never on the texts, so nothing is
    // measured here.
    if (m_model->isFooter(index.row())) {
        return {option.rect.width(), kFooterHeight};
    }
    return {option.rect.width(), m_view->isCompact() ? kCompactHeight : kWideHeight};
}

void ClientRowDelegate::paintFooter(QPainter *painter, const QRect &rect) const {
    const AppColors &colors = AppColors::current();
    painter->save();
    if (m_model->footerLoading()) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        const QRect ring(rect.center().x() - 14, rect.center().y() - 14, 28, 28);
        QPen pen(colors.primary, 3);
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        // One degree every 4 ms, a full turn in 1440 ms; at 400 ms the arc starts at 100 degrees.
        // drawArc() counts in sixteenths of a degree, hence the factors of 16.
        const int start = static_cast<int>((m_view->marqueeElapsedMs() / 4) % 360);
        painter->drawArc(ring.adjusted(2, 2, -2, -2), start * 16, 270 * 16);
    } else {
        painter->setPen(colors.onSurfaceVariant);
        painter->setFont(smallFontOf());
        painter->drawText(rect, Qt::AlignCenter, ClientsListTexts::kRoleParaMais);
    }
    painter->restore();
}

const QStaticText &ClientRowDelegate::elided(ElidedLine &line, const QString &text, const QFont &font, int room) {
    // The font is not compared. A new view font, or a row turning debtor, clears the whole layout
    // and this line with it. The result refers into the line and lasts as long as that layout.
    if (line.room != room || line.text != text) {
        line.text = text;
        line.room = room;
        line.shown = plainLine(QFontMetrics(font).elidedText(text, Qt::ElideRight, room));
    }
    return line.shown;
}

void ClientRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const int row = index.row();
    if (m_model->isFooter(row)) {
        paintFooter(painter, option.rect);
        return;
    }
    if (row < 0 || row >= m_model->clientCount()) {
        return;
    }
    const AppColors &colors = AppColors::current();
    const bool dark = colors.isDark;
    const bool compact = m_view->isCompact();
    const bool debtor = m_model->isDebtorRow(row);
    const ContactSummary &client = m_model->row(row);
    // The layout and the plan below are references into the same cache. They stay valid through
    // the painting, as neither the fonts nor the row count change during it.
    RowLayout &layout = layoutOf(row);
    measure(layout, row, compact);
    const Plan &p = cachedPlan(row, option.rect, compact);
    // A part outside what is being painted is not drawn: a frame of the
    // scrolling names paints their strips alone.
    const QRegion &painting = m_view->paintingRegion();
    // An empty region means the row is being painted outside the view's own paint event, and then
    // every part is drawn.
    const auto exposed = [&painting](const QRect &part) { return painting.isEmpty() || painting.intersects(part); };

    painter->save();
    if (debtor) {
        QColor background = dark ? kRed900 : kRed50;
        if (dark) {
            background.setAlphaF(0.22);
        }
        painter->fillRect(option.rect, background);
    }
    if (option.state & QStyle::State_HasFocus) {
        QColor focus = colors.primary;
        // Translucent, so a debtor's fill still shows under the focus.
        focus.setAlphaF(0.10);
        painter->fillRect(option.rect, focus);
    }
    // The 1-pixel divider under every row.
    painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), colors.outlineVariant);

    const QColor titleColor = debtor ? (dark ? kRed100 : kRed900) : colors.onSurface;
    const QColor subtitleColor = debtor ? (dark ? kGrey300 : kGrey800) : colors.onSurfaceVariant;

    if (!compact && exposed(p.avatar)) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(debtor ? kRed100 : colors.primaryContainer);
        painter->drawEllipse(p.avatar);
        painter->setPen(debtor ? kRed900 : colors.onPrimaryContainer);
        // Read directly, without a getter: layoutOf() above has already brought the fonts up to
        // date.
        painter->setFont(m_avatarFont);
        painter->drawText(p.avatar, Qt::AlignCenter, client.initials());
        painter->setRenderHint(QPainter::Antialiasing, false);
    }

    // The name: scrolling in a compact row too narrow for it, else elided.
    const int at = compact ? 1 : 0;
    const QFont &font = nameFontOf(compact, debtor);
    if (exposed(p.name)) {
        painter->setFont(font);
        painter->setPen(titleColor);
        const QFontMetrics metrics(font);
        const int textWidth = layout.nameWidth[at];
        if (compact && p.name.width() > 0 && textWidth > p.name.width() + 2) {
            painter->save();
            // The text is wider than its strip and would run over the tag and the button.
            // Intersecting keeps the clip the view has already set.
            painter->setClipRect(p.name, Qt::IntersectClip);
            const double shift = marqueeOffset(m_view->marqueeElapsedMs(), textWidth);
            const int x = p.name.left() - static_cast<int>(shift);
            const QPointF first = lineOrigin(QRect(x, p.name.top(), textWidth, p.name.height()), metrics);
            painter->drawStaticText(first, layout.nameText[at]);
            // A second copy follows one text and one gap behind. When the offset wraps to 0 the
            // first copy stands where this one had got to, so the jump does not show.
            painter->drawStaticText(first + QPointF(textWidth + kMarqueeGap, 0), layout.nameText[at]);
            painter->restore();
        } else {
            drawLine(painter, p.name, metrics, elided(layout.elidedName[at], client.nome, font, p.name.width()));
        }
    }
    if (debtor && exposed(p.tag)) {
        paintTag(painter, p.tag, ClientsListTexts::kDevedorTag, kRed700, m_view->font());
    }

    const QFont &small = smallFontOf();
    const QFontMetrics smallMetrics(small);
    painter->setFont(small);
    painter->setPen(subtitleColor);
    if (exposed(p.subtitle)) {
        drawLine(painter, p.subtitle, smallMetrics, elided(layout.subtitle, p.subtitleText, small, p.subtitle.width()));
    }

    // A balance has three forms: plain "unavailable" text without a label, a red or green tag for
    // debt or credit, and demi-bold text when it is neither.
    if (m_model->canViewAccount() && p.saldo.width() > 0 && exposed(p.saldo)) {
        const std::optional<double> saldo = client.saldoContaCorrente;
        if (!p.saldoLabel) {
            painter->setPen(compact ? subtitleColor : colors.onSurfaceVariant);
            painter->drawText(p.saldo, Qt::AlignLeft | Qt::AlignVCenter, ClientsListTexts::kSaldoIndisponivel);
        } else if (isSaldoDevedor(saldo) || isSaldoCredor(saldo)) {
            paintTag(painter, p.saldo, *p.saldoLabel, isSaldoDevedor(saldo) ? kRed700 : kGreen700, m_view->font());
        } else {
            QFont even = small;
            even.setWeight(QFont::DemiBold);
            painter->setFont(even);
            painter->setPen(compact ? subtitleColor : colors.onSurface);
            painter->drawText(p.saldo, Qt::AlignLeft | Qt::AlignVCenter, *p.saldoLabel);
        }
    }

    // The menu button: three dots one over the other.
    if (exposed(p.menuButton)) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colors.onSurfaceVariant);
        const QPoint c = p.menuButton.center();
        for (int dy : {-6, 0, 6}) {
            // The half pixel centres each dot on a pixel. Dots 4 pixels across with centres 6
            // apart leave 2 pixels between them.
            painter->drawEllipse(QPointF(c.x() + 0.5, c.y() + dy + 0.5), 2.0, 2.0);
        }
    }
    painter->restore();
}

// ---- the view ----------------------------------------------------------------

ClientsListView::ClientsListView(ClientsListModel *model, QWidget *parent)
    : QListView(parent), m_model(model), m_delegate(new ClientRowDelegate(model, this)) {
    setObjectName(QStringLiteral("clientsList"));
    setModel(model);
    setItemDelegate(m_delegate);
    // The footer's height differs from the clients', so the view may not take the first row's size
    // for all.
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    setAccessibleName(ClientsListTexts::kTitle);
    m_marqueeClock.start();
    m_marquee = new QTimer(this);
    m_marquee->setInterval(kMarqueeFrameMs);
    connect(m_marquee, &QTimer::timeout, this, &ClientsListView::marqueeFrame);
    // Fed from this view's own mouse handlers (they also tell taps and the
    // pull to refresh), with the tap's slop rather than the drag distance.
    m_longPress = new LongPressGesture(this);
    m_longPress->setInterval(kLongPressMs);
    m_longPress->setSlop(kTapSlop);
    connect(m_longPress, &LongPressGesture::longPressed, this, [this] {
        // A pull under way keeps the press for the refresh.
        if (m_pressRow >= 0 && !m_pulled) {
            // The release that follows is then reported as consumed, so a long press does not also
            // open the row.
            m_longPress->consumeRelease();
            Q_EMIT rowLongPressed(m_pressRow);
        }
    });
    // The sync waits for the next event loop turn, because row rectangles are not yet those of the
    // new rows while the signal is being handled. With the view as context, the call is dropped if
    // the view is destroyed first.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { QTimer::singleShot(0, this, &ClientsListView::syncMarquee); });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { QTimer::singleShot(0, this, &ClientsListView::syncMarquee); });
}

void ClientsListView::setCompact(bool compact) {
    if (compact == m_compact) {
        return;
    }
    m_compact = compact;
    // The rows change height with the layout.
    scheduleDelayedItemsLayout();
    viewport()->update();
    QTimer::singleShot(0, this, &ClientsListView::syncMarquee);
}

QRect ClientsListView::rowRect(int row) const { return visualRect(m_model->index(row)); }

QRect ClientsListView::menuButtonRect(int row) const {
    const QRect rect = rowRect(row);
    // Empty for the footer and for rows that do not exist, so a contains() test on the result is
    // simply false.
    if (rect.isEmpty() || row >= m_model->clientCount()) {
        return {};
    }
    return m_delegate->plan(row, rect, m_compact).menuButton;
}

QStringList ClientsListView::shownTexts(int row) const {
    QStringList texts;
    if (m_model->isFooter(row)) {
        if (!m_model->footerLoading()) {
            texts.append(ClientsListTexts::kRoleParaMais);
        }
        return texts;
    }
    // The texts do not depend on the height, so a row without a rectangle is planned at the
    // viewport's width with height 0. The name is listed in full even where the row elides it.
    const QRect rect = rowRect(row).isEmpty() ? QRect(0, 0, viewport()->width(), 0) : rowRect(row);
    const ClientRowDelegate::Plan p = m_delegate->plan(row, rect, m_compact);
    texts.append(m_model->row(row).nome);
    if (!p.tag.isEmpty()) {
        texts.append(ClientsListTexts::kDevedorTag);
    }
    texts.append(p.subtitleText);
    if (m_model->canViewAccount()) {
        texts.append(p.saldoLabel.value_or(ClientsListTexts::kSaldoIndisponivel));
    }
    return texts;
}

bool ClientsListView::isMarqueeRunning() const { return m_marquee->isActive(); }

qint64 ClientsListView::marqueeElapsedMs() const { return m_marqueeClock.elapsed(); }

QList<int> ClientsListView::scrollingNameRows() const {
    QList<int> rows;
    if (!m_compact || m_model->clientCount() == 0) {
        return rows;
    }
    // Starts at the row under the viewport's top left corner and stops at the first one below its
    // bottom, so the cost follows the rows in sight and not the length of the list.
    const QModelIndex first = indexAt(QPoint(1, 1));
    if (!first.isValid()) {
        return rows;
    }
    const int height = viewport()->height();
    for (int row = first.row(); row < m_model->clientCount(); ++row) {
        const QRect rect = rowRect(row);
        if (rect.isEmpty() || rect.top() > height) {
            break;
        }
        if (m_delegate->nameOverflows(row, rect, true)) {
            rows.append(row);
        }
    }
    return rows;
}

void ClientsListView::marqueeFrame() {
    const QList<int> rows = scrollingNameRows();
    if (rows.isEmpty()) {
        m_marquee->stop();
        return;
    }
    QRegion dirty;
    for (int row : rows) {
        // Just the strips of the moving names are marked for repainting; paint() then skips the
        // other parts of those rows.
        dirty += m_delegate->plan(row, rowRect(row), true).name;
    }
    viewport()->update(dirty);
    if (m_model->hasFooter() && m_model->footerLoading()) {
        viewport()->update(rowRect(m_model->clientCount()));
    }
}

void ClientsListView::syncMarquee() {
    const bool wanted = !scrollingNameRows().isEmpty() || (m_model->hasFooter() && m_model->footerLoading());
    // Starting a running QTimer restarts its interval. As this is called on each scroll step,
    // starting it every time would hold back the next frame.
    if (wanted && !m_marquee->isActive()) {
        m_marquee->start();
    } else if (!wanted && m_marquee->isActive()) {
        m_marquee->stop();
    }
}

int ClientsListView::clientRowAt(const QPoint &pos) const {
    const QModelIndex at = indexAt(pos);
    if (!at.isValid() || m_model->isFooter(at.row())) {
        // The footer and the empty space below the rows both give -1, so presses there never
        // activate a row.
        return -1;
    }
    return at.row();
}

void ClientsListView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A set m_pressAt means a left press is under way; the move and release handlers leave
    // everything else to the base class.
    m_pressAt = event->position().toPoint();
    m_pressRow = clientRowAt(*m_pressAt);
    // A pull counts only if the list stood at its top when the press began, so a drag that starts
    // further down does not refresh.
    m_pressAtTop = verticalScrollBar()->value() == verticalScrollBar()->minimum();
    m_pulled = false;
    m_longPress->cancel();
    if (m_pressRow >= 0) {
        setCurrentIndex(m_model->index(m_pressRow));
        // Holding the menu button starts no long press; the press there waits for the release to
        // ask for the menu.
        if (!menuButtonRect(m_pressRow).contains(*m_pressAt)) {
            m_longPress->press(viewport(), *m_pressAt);
        }
    }
    event->accept();
}

void ClientsListView::mouseMoveEvent(QMouseEvent *event) {
    if (!m_pressAt) {
        QListView::mouseMoveEvent(event);
        return;
    }
    const QPoint delta = event->position().toPoint() - *m_pressAt;
    m_longPress->move(event->position().toPoint());
    if (m_pressAtTop && delta.y() >= kPullDistance) {
        // Once reached, the pull holds until the release: moving back up does not cancel it.
        m_pulled = true;
    }
    event->accept();
}

void ClientsListView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_pressAt) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    const bool consumed = m_longPress->release();
    const QPoint at = event->position().toPoint();
    const QPoint delta = at - *m_pressAt;
    const int pressed = m_pressRow;
    const bool pulled = m_pulled;
    // The press is cleared before any signal goes out, with what is needed kept in locals. A slot
    // may open a menu with its own event loop, and further mouse events must not find the old
    // press.
    m_pressAt.reset();
    m_pressRow = -1;
    event->accept();
    if (pulled) {
        Q_EMIT pulledToRefresh();
        return;
    }
    // A tap must end on the row where it began and within the slop, counted as the sum of both
    // distances: 3 across and 4 down make 7.
    if (consumed || pressed < 0 || delta.manhattanLength() > kTapSlop || clientRowAt(at) != pressed) {
        return;
    }
    if (menuButtonRect(pressed).contains(at)) {
        Q_EMIT menuRequested(pressed);
    } else {
        Q_EMIT rowActivated(pressed);
    }
}

// The second press of a double click arrives here and sets no m_pressAt, so its release goes to
// the base class and the row is activated once, not twice.
void ClientsListView::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }

void ClientsListView::keyPressEvent(QKeyEvent *event) {
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    // On the footer, or with no current row, Enter and the menu keys fall through to the base
    // class; F5 refreshes in any case.
    const bool onClient = row >= 0 && row < m_model->clientCount();
    if (onClient && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Q_EMIT rowActivated(row);
        event->accept();
        return;
    }
    if (onClient && (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() & Qt::ShiftModifier))) {
        Q_EMIT menuRequested(row);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F5) {
        Q_EMIT pulledToRefresh();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void ClientsListView::resizeEvent(QResizeEvent *event) {
    QListView::resizeEvent(event);
    QTimer::singleShot(0, this, &ClientsListView::syncMarquee);
}

void ClientsListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    // Scrolling brings other names into sight, and the row rectangles already hold the new offset
    // after the base call, so no delay is needed.
    syncMarquee();
}

void ClientsListView::paintEvent(QPaintEvent *event) {
    // The delegate reads this region through paintingRegion() while the base class paints the
    // rows. It is emptied afterwards, because an empty region tells the delegate to draw every
    // part.
    m_painting = event->region();
    QListView::paintEvent(event);
    m_painting = QRegion();
}

void ClientsListView::changeEvent(QEvent *event) {
    QListView::changeEvent(event);
    // The rows' widths and layouts were of the old font.
    if (event->type() == QEvent::FontChange) {
        m_delegate->forgetLayouts();
    }
}

}  // namespace qv
