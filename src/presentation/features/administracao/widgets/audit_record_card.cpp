/*
 * Turns one audit record into a clickable card that is painted by hand, with no child widgets. The
 * constructor converts the JSON record into display strings once, and sizing and painting
 * afterwards work from those strings. layoutFor() is the single source of geometry:
 * heightForWidth() and the size hints take its height, and paintEvent() recomputes it for the
 * current width, so the reserved and the painted height agree. Hover changes only the fill, focus
 * only the frame colour, and neither affects the layout.
 */
#include "presentation/features/administracao/widgets/audit_record_card.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/administracao/state/audit_log_state.h"
#include "presentation/features/administracao/state/audit_record_texts.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <climits>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr int kCardPadding = 12;
constexpr int kCardBadge = 40;
constexpr int kCardArrow = 20;
constexpr int kCardGap = 4;
constexpr int kCardChipPadding = 8;
constexpr int kCardChipHeight = 20;
// The same flag is used to measure and to draw; if the two differed, lines would break at other
// places than the reserved rectangles allow for.
constexpr int kCardWrap = Qt::TextWordWrap;

QFont cardTitleFont() { return pixelFont(15, QFont::Bold); }
QFont cardAreaFont() { return pixelFont(13, QFont::Medium); }
QFont cardSmallFont() { return pixelFont(12, QFont::Normal); }
QFont cardBodyFont() { return pixelFont(13, QFont::Normal); }
QFont cardSummaryFont() { return pixelFont(13, QFont::DemiBold); }
QFont cardTypeChipFont() { return pixelFont(11, QFont::Bold); }
QFont cardCategoryChipFont() { return pixelFont(11, QFont::DemiBold); }

// Height that the text takes when wrapped to width. Empty text or a width of zero or less gives 0,
// so the row collapses instead of keeping one blank line.
int cardWrappedHeight(const QFont &font, int width, const QString &text) {
    if (text.isEmpty() || width <= 0) {
        return 0;
    }
    // The INT_MAX height leaves width as the only limit, so the result grows with the number of
    // wrapped lines.
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, INT_MAX), kCardWrap, text).height();
}

// Text advance plus 8 pixels of padding on both sides: a 50-pixel text makes a 66-pixel chip.
// Chips are never wrapped, so this is also the width they are drawn at.
int cardChipWidth(const QFont &font, const QString &text) {
    return QFontMetrics(font).horizontalAdvance(text) + 2 * kCardChipPadding;
}

// Leaves its own font and pen set on the painter, so callers must set theirs again before drawing
// more text. The corner radius is half the height, 10 for a 20-pixel chip, which makes the ends
// round.
void cardPaintChip(QPainter &p, const QRect &rect, const QString &text, const QFont &font, const QColor &fill,
               const QColor &ink) {
    if (rect.isEmpty()) {
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect), rect.height() / 2.0, rect.height() / 2.0);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

}  // namespace

// Reads tabela and acao once, since the category and the area both derive from the table and the
// type from the action. It depends on nothing but the record, so it can be called without building
// a card.
AuditRecordCard::Texts AuditRecordCard::textsOf(const QJsonObject &record) {
    const QString tabela = AuditRecordTexts::valueText(record.value(u"tabela"_s));
    const QString acao = AuditRecordTexts::valueText(record.value(u"acao"_s));
    return {.titulo = AuditRecordTexts::tituloItem(record),
            .categoria = AuditRecordTexts::categoriaArea(tabela),
            .tipo = AuditRecordTexts::rotuloTipo(acao),
            .area = AuditRecordTexts::rotuloArea(tabela),
            .dataHora = AuditRecordTexts::formatarDataHora(record.value(u"dataHora"_s)),
            .autor = AuditLogTexts::autorCartao(record),
            .resumo = AuditLogTexts::resumoCartao(record)};
}

// The initialisers rely on the declaration order m_record, m_texts, m_cor: the parameter is moved
// into m_record first, and the other two then read the member, not the emptied parameter.
AuditRecordCard::AuditRecordCard(QJsonObject record, QWidget *parent)
    : QWidget(parent), m_record(std::move(record)), m_texts(textsOf(m_record)),
      m_cor(QColor::fromRgba(AuditRecordTexts::corTipo(AuditRecordTexts::valueText(m_record.value(u"acao"_s))))) {
    setObjectName(u"auditRecordCard"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // The height follows from the width through heightForWidth(), so a layout must neither stretch
    // nor squeeze it vertically.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The texts are painted and not held in labels, so assistive tools can learn them only from
    // the accessible name and description.
    setAccessibleName(m_texts.titulo);
    setAccessibleDescription(m_texts.area + u" · "_s + m_texts.dataHora + u" · "_s + m_texts.autor);
}

// Places the elements from top to bottom with y as the running edge. At width 480 the text column
// starts at 12 + 40 + 12 = 64 and ends at 480 - 44 = 436, so it is 372 wide. Below a card width of
// 148 the column stays at 40 rather than going towards zero or negative.
AuditRecordCard::Geometry AuditRecordCard::layoutFor(int width) const {
    Geometry g;
    const int left = kCardPadding + kCardBadge + kCardPadding;
    const int right = width - kCardPadding - kCardArrow - kCardPadding;
    const int textWidth = qMax(40, right - left);
    g.badge = QRect(kCardPadding, kCardPadding, kCardBadge, kCardBadge);

    // The title shares its first line with the two chips when they fit beside it.
    const int chips = cardChipWidth(cardCategoryChipFont(), m_texts.categoria) + kCardGap +
                      cardChipWidth(cardTypeChipFont(), m_texts.tipo);
    // Chips go beside the title only if at least 120 pixels remain for it after the 8-pixel gap.
    // With a 372-pixel column, chips of up to 244 in total fit beside; at 245 they move to a line
    // of their own.
    const bool chipsBeside = textWidth - chips - 8 >= 120;
    const int titleWidth = chipsBeside ? textWidth - chips - 8 : textWidth;
    int y = kCardPadding;
    g.titulo = QRect(left, y, titleWidth, cardWrappedHeight(cardTitleFont(), titleWidth, m_texts.titulo));
    int chipsY = y;
    // Right after a one-line title, else at the end of its column.
    const int titleAdvance = QFontMetrics(cardTitleFont()).horizontalAdvance(m_texts.titulo);
    // A title wider than its column wraps, and then the chips start at the column's end plus 8,
    // which puts their right edge exactly on the edge of the text column.
    int chipsX = left + qMin(titleAdvance, titleWidth) + 8;
    // The first line is at least one chip high, so a short or empty title cannot let the area text
    // run into the chips.
    y += qMax(g.titulo.height(), chipsBeside ? kCardChipHeight : 0);
    if (!chipsBeside) {
        y += kCardGap;
        chipsY = y;
        chipsX = left;
        y += kCardChipHeight;
    }
    const int categoriaWidth = cardChipWidth(cardCategoryChipFont(), m_texts.categoria);
    g.categoria = QRect(chipsX, chipsY, categoriaWidth, kCardChipHeight);
    g.tipo = QRect(chipsX + categoriaWidth + kCardGap, chipsY, cardChipWidth(cardTypeChipFont(), m_texts.tipo), kCardChipHeight);

    y += kCardGap;
    g.area = QRect(left, y, textWidth, cardWrappedHeight(cardAreaFont(), textWidth, m_texts.area));
    y += g.area.height() + 2;
    g.dataHora = QRect(left, y, textWidth, cardWrappedHeight(cardSmallFont(), textWidth, m_texts.dataHora));
    y += g.dataHora.height() + 2;
    g.autor = QRect(left, y, textWidth, cardWrappedHeight(cardBodyFont(), textWidth, m_texts.autor));
    y += g.autor.height();
    // Without a summary g.resumo stays a default, empty rectangle, and paintEvent() uses that to
    // skip the line.
    if (!m_texts.resumo.isEmpty()) {
        y += kCardGap;
        g.resumo = QRect(left, y, textWidth, cardWrappedHeight(cardSummaryFont(), textWidth, m_texts.resumo));
        y += g.resumo.height();
    }
    y += kCardPadding;
    // Never lower than the badge with its padding, 12 + 40 + 12 = 64. The arrow is centred on this
    // final height, so it has to be placed last.
    g.height = qMax(y, kCardPadding * 2 + kCardBadge);
    g.seta = QRect(width - kCardPadding - kCardArrow, (g.height - kCardArrow) / 2, kCardArrow, kCardArrow);
    return g;
}

int AuditRecordCard::heightForWidth(int width) const { return layoutFor(width).height; }

QSize AuditRecordCard::sizeHint() const {
    // Uses 480 as a working width while the widget has none, because the height cannot be computed
    // without one.
    const int w = width() > 0 ? width() : 480;
    return {w, heightForWidth(w)};
}

QSize AuditRecordCard::minimumSizeHint() const { return {200, heightForWidth(200)}; }

void AuditRecordCard::paintEvent(QPaintEvent *) {
    const AppColors &colors = AppColors::current();
    const Geometry g = layoutFor(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel pen on the pixel grid, so the frame is drawn
    // whole inside the widget and not blurred or clipped.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? colors.primary : colors.outlineVariant, 1.0));
    p.setBrush(m_hover ? colors.surfaceContainer : colors.surfaceContainerLow);
    p.drawRoundedRect(frame, 12, 12);

    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(m_cor, 0.12));
    p.drawEllipse(QRectF(g.badge));
    // An inset of 9 on all sides of the 40-pixel badge leaves a 22-pixel icon.
    QuarvIcon(QuarvGlyph::history).paint(&p, QRectF(g.badge).adjusted(9, 9, -9, -9), m_cor);

    p.setFont(cardTitleFont());
    p.setPen(colors.onSurface);
    p.drawText(g.titulo, kCardWrap, m_texts.titulo);
    cardPaintChip(p, g.categoria, m_texts.categoria, cardCategoryChipFont(), colors.surfaceContainerHighest,
              colors.onSurfaceVariant);
    cardPaintChip(p, g.tipo, m_texts.tipo, cardTypeChipFont(), withOpacity(m_cor, 0.14), m_cor);

    p.setFont(cardAreaFont());
    p.setPen(colors.primary);
    p.drawText(g.area, kCardWrap, m_texts.area);
    p.setFont(cardSmallFont());
    p.setPen(colors.onSurfaceVariant);
    p.drawText(g.dataHora, kCardWrap, m_texts.dataHora);
    p.setFont(cardBodyFont());
    p.setPen(colors.onSurface);
    p.drawText(g.autor, kCardWrap, m_texts.autor);
    // The summary keeps the onSurface pen set for the author; only the font changes.
    if (!g.resumo.isEmpty()) {
        p.setFont(cardSummaryFont());
        p.drawText(g.resumo, kCardWrap, m_texts.resumo);
    }
    QuarvIcon(QuarvGlyph::chevronRight).paint(&p, QRectF(g.seta), colors.onSurfaceVariant);
}

// Fires on release and only inside the card, so a press can be cancelled by dragging off before
// letting go.
void AuditRecordCard::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT activated();
    }
    QWidget::mouseReleaseEvent(event);
}

void AuditRecordCard::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT activated();
        // Returning here keeps the key event accepted, so a parent does not also act on it; other
        // keys go on to the base class.
        return;
    }
    QWidget::keyPressEvent(event);
}

void AuditRecordCard::enterEvent(QEnterEvent *event) {
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void AuditRecordCard::leaveEvent(QEvent *event) {
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}

}  // namespace qv
