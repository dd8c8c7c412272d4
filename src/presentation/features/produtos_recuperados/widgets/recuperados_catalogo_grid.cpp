/*
 * Draws a grid of product cards whose pictures are fetched on demand, with painting as the driver.
 * The delegate takes a card from the model and asks the store for its picture, and the first such
 * request starts the fetch. When the fetch ends, the store records the result and emits arrived,
 * the model turns the address into rows and emits dataChanged, and the repaint finds the finished
 * entry. The view only sets the cell size, from which the delegate works out the picture's side.
 * That side is remembered in the store, so later pictures are scaled as they arrive.
 */
#include "presentation/features/produtos_recuperados/widgets/recuperados_catalogo_grid.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/card_frame.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"
#include "utils/images/decoded_image.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>

namespace qv {

namespace {

// Fixed rather than taken from AppColors, so it stays the same whatever the current colours are.
const QColor kCatalogoTeal(0x00, 0x89, 0x7B);

// Whether the text is its own simplified() but for spaces at its end: words
// one space apart, nothing before the first.
bool singleSpaced(QStringView text) {
    QStringView words = text;
    while (!words.isEmpty() && words.back() == QLatin1Char(' ')) {
        words.chop(1);
    }
    // Starting as if after a space makes a leading space fail the same test as a double one: "ab
    // cd " passes, while " ab" and "ab  cd" do not. A tab or a line break fails wherever it
    // stands.
    bool afterSpace = true;
    for (const QChar c : words) {
        if (c.isSpace()) {
            if (afterSpace || c != QLatin1Char(' ')) {
                return false;
            }
            afterSpace = true;
        } else {
            afterSpace = false;
        }
    }
    // Only an empty text gets here with afterSpace still true, and it counts as single spaced.
    return !afterSpace || words.isEmpty();
}

}  // namespace

// ----- pictures -----

CatalogoPictureStore::CatalogoPictureStore(Fetch authenticated, NetworkFetch network, int decodePx, QObject *parent)
    : QObject(parent), m_authenticated(std::move(authenticated)), m_network(std::move(network)),
      m_decodePx(decodePx) {}

QImage CatalogoPictureStore::decodeInline(const QString &url, int decodePx) {
    const qsizetype comma = url.lastIndexOf(QLatin1Char(','));
    if (comma < 0) {
        return {};
    }
    // The catalogue's reader gives every address its thumbnail query, an
    // inline one too ("…base64,iVBO…?thumb=1"): '?' is no Base64 character,
    // so what follows it is dropped.
    QString data = url.mid(comma + 1);
    const qsizetype query = data.indexOf(QLatin1Char('?'));
    if (query >= 0) {
        data.truncate(query);
    }
    // Strict decoding: one character outside the alphabet gives a null image, where the default
    // mode would skip it and hand damaged bytes to the image reader.
    const auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        return {};
    }
    return decodeImageAtWidth(decoded.decoded, decodePx);
}

// Each address is settled by its entry, whatever the state, so a failed one is not fetched again
// by later paints. An inline picture is decoded before this returns and goes straight to loaded or
// none, without an arrived signal.
CatalogoPictureStore::State CatalogoPictureStore::request(const QString &url) {
    if (url.isEmpty()) {
        return State::none;
    }
    auto found = m_entries.find(url);
    if (found != m_entries.end()) {
        return found->state;
    }
    if (url.startsWith(QStringLiteral("data:image"))) {
        QImage image = decodeInline(url, m_decodePx);
        const State state = image.isNull() ? State::none : State::loaded;
        m_entries.insert(url, {state, std::move(image)});
        return state;
    }
    // The entry must be in place before load() starts: a QCoro task runs at once up to its first
    // suspension, and one that finished there would have its result overwritten by loading. It
    // also keeps other cards with this address from starting a second fetch.
    m_entries.insert(url, {State::loading, {}});
    // Counts addresses, not network calls: one that falls back to the second fetch still adds 1.
    ++m_started;
    spawn(load(url));
    return State::loading;
}

QImage CatalogoPictureStore::image(const QString &url) const { return m_entries.value(url).image; }

// For side 100, a 96 by 48 picture becomes 200 by 100. Neither result is ever below side, even
// after rounding, so the square cut from the middle of the cover always lies inside it.
QSize CatalogoPictureStore::coverSize(const QSize &image, int side) {
    const QRectF target = fittedImageRect(image, QRectF(0, 0, side, side), ImageFit::cover);
    return {std::max(side, qRound(target.width())), std::max(side, qRound(target.height()))};
}

QImage CatalogoPictureStore::coverImage(const QString &url, int side) {
    const auto found = m_entries.find(url);
    if (found == m_entries.end() || found->image.isNull() || side <= 0) {
        return {};
    }
    // Remembered for insertLoaded(), which scales the pictures still to come to this side. A side
    // of zero or less has already returned and cannot replace a good one.
    m_coverSide = side;
    // An entry holds one cover only, so asking for another side, as after a resize, replaces it.
    // The aspect ratio can be ignored in the scaling because coverSize() has already worked it in.
    if (found->cover.isNull() || found->coverSide != side) {
        found->cover = found->image.scaled(coverSize(found->image.size(), side), Qt::IgnoreAspectRatio,
                                           Qt::FastTransformation);
        found->coverSide = side;
    }
    return found->cover;
}

// Replaces the whole entry, old cover included. Until coverImage() has been called once,
// m_coverSide is 0 and the cover is left for the first paint to make.
void CatalogoPictureStore::insertLoaded(const QString &url, State state, QImage image) {
    Entry entry{state, std::move(image), {}, 0};
    if (!entry.image.isNull() && m_coverSide > 0) {
        entry.cover = entry.image.scaled(coverSize(entry.image.size(), m_coverSide), Qt::IgnoreAspectRatio,
                                         Qt::FastTransformation);
        entry.coverSide = m_coverSide;
    }
    m_entries.insert(url, std::move(entry));
}

void CatalogoPictureStore::put(const QString &url, QImage image) {
    // The state is read before the image is moved away, since a moved-from image can no longer
    // tell. No signal follows, so views are not told to repaint by this call.
    const State state = image.isNull() ? State::failed : State::loaded;
    insertLoaded(url, state, std::move(image));
}

// The address is taken by value because the coroutine outlives the call: a reference to the
// caller's string could dangle after the first suspension.
QCoro::Task<> CatalogoPictureStore::load(QString url) {
    // The store can be destroyed while a fetch is pending. This guard lives in the coroutine's
    // frame, not in the store, and is tested after each co_await before a member is touched.
    const QPointer<CatalogoPictureStore> alive(this);
    const int px = m_decodePx;
    QImage image;
    if (m_authenticated) {
        auto fetching = m_authenticated(url);
        const std::optional<QByteArray> bytes = co_await std::move(fetching);
        if (!alive) {
            co_return;
        }
        // Empty bytes, and bytes that do not decode, leave the image null and so lead to the
        // network fetch below, just as no answer does.
        if (bytes && !bytes->isEmpty()) {
            image = decodeImageAtWidth(*bytes, px);
        }
    }
    if (image.isNull() && m_network) {
        // The service gave nothing: the address may be an outside one.
        auto loading = m_network(url, px);
        image = co_await std::move(loading);
        if (!alive) {
            co_return;
        }
    }
    const State state = image.isNull() ? State::failed : State::loaded;
    insertLoaded(url, state, std::move(image));
    // Sent after the entry is stored, so a slot that calls request() sees the final state. It is
    // sent for failures too, or the card would keep its loading ring.
    emit arrived(url);
}

// ----- the model -----

CatalogoGridModel::CatalogoGridModel(CatalogoPictureStore *pictures, QObject *parent)
    : QAbstractListModel(parent), m_pictures(pictures) {
    if (m_pictures) {
        connect(m_pictures, &CatalogoPictureStore::arrived, this, &CatalogoGridModel::pictureArrived);
    }
}

// A flat list: a valid parent is itself a row and has no children.
int CatalogoGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_cards.size()); }

QVariant CatalogoGridModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_cards.size()) {
        return {};
    }
    const CatalogoCard &card = m_cards.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return card.nome;
    case Qt::ToolTipRole:
        return card.descricao.isEmpty() ? card.nome : card.nome + QLatin1Char('\n') + card.descricao;
    case cardRole:
        // Gives the row number, not the card; the delegate reads the card itself through card().
        return index.row();
    default:
        return {};
    }
}

void CatalogoGridModel::setCards(QList<CatalogoCard> cards) {
    beginResetModel();
    // The old cards are let go after the reset, the new ones never copied.
    m_cards.swap(cards);
    m_firstRowByUrl.clear();
    m_moreRowsByUrl.clear();
    m_firstRowByUrl.reserve(m_cards.size());
    for (int row = 0; row < m_cards.size(); ++row) {
        const QString &url = std::as_const(m_cards)[row].imagemUrl;
        if (url.isEmpty()) {
            continue;
        }
        // Comparing the size before and after operator[] tells whether the address was new, with a
        // single lookup. Rows 0, 1 and 2 with addresses a, b and a give a=0 and b=1 here, and a=2
        // in m_moreRowsByUrl.
        const qsizetype known = m_firstRowByUrl.size();
        int &first = m_firstRowByUrl[url];
        if (m_firstRowByUrl.size() != known) {
            first = row;
        } else {
            m_moreRowsByUrl.insert(url, row);
        }
    }
    endResetModel();
}

void CatalogoGridModel::pictureArrived(const QString &url) {
    const auto first = m_firstRowByUrl.constFind(url);
    // The address may belong to a card list that setCards() has since replaced; no row shows it
    // then.
    if (first == m_firstRowByUrl.constEnd()) {
        return;
    }
    QList<int> rows = m_moreRowsByUrl.values(url);
    rows.append(first.value());
    std::sort(rows.begin(), rows.end());
    for (const int row : std::as_const(rows)) {
        emit dataChanged(index(row), index(row));
    }
}

// ----- the card -----

qreal drawCardLines(QPainter *painter, const QString &text, const QFont &font, QRectF box, int maxLines) {
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    // The lines are drawn from this layout: it keeps its shaping past endLayout().
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QList<QPair<int, int>> lines;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(box.width());
        // Start and length are kept because the last line is later stretched to the end of the
        // text. With five lines of text and a limit of two, the second runs from its own start to
        // the end and is then elided.
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    painter->setFont(font);
    qreal y = box.top();
    // Lines stop where the box's height ends, even below maxLines; the half pixel allows for
    // rounding in the heights.
    for (int i = 0; i < lines.size() && y + metrics.height() <= box.bottom() + 0.5; ++i) {
        const bool last = i + 1 == lines.size();
        // The last line shown holds the rest of the text, elided.
        const qsizetype length = last ? text.size() - lines[i].first : lines[i].second;
        const QStringView raw = QStringView(text).mid(lines[i].first, length);
        const QTextLine line = layout.lineAt(i);
        // A line as laid out (nothing after it cut, no space to fold, within
        // the width) is drawn from the layout; any other is simplified and
        // elided first.
        const bool asLaidOut = (!last || length == line.textLength()) && singleSpaced(raw) &&
                               line.naturalTextWidth() <= box.width();
        if (asLaidOut) {
            // draw() adds the line's own position in the layout, so that is subtracted first.
            // Centring within metrics.height() matches the AlignVCenter of the other branch, and
            // both advance y by the same step.
            line.draw(painter, QPointF(box.left() - line.x(), y + (metrics.height() - line.height()) / 2 - line.y()));
        } else {
            const QString part = metrics.elidedText(raw.toString().simplified(), Qt::ElideRight, box.width());
            painter->drawText(QRectF(box.left(), y, box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              part);
        }
        y += metrics.height();
    }
    return y - box.top();
}

void paintCatalogoPicture(QPainter *painter, const QRectF &thumb, CatalogoPictureStore *pictures,
                          const QString &url, const QColor &around) {
    const AppColors &colors = AppColors::current();
    const qreal shown = thumb.width();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const auto state = pictures ? pictures->request(url) : CatalogoPictureStore::State::none;
    const QRect square(qRound(thumb.left()), qRound(thumb.top()), qRound(shown), qRound(shown));
    // The unscaled copy fits only an untransformed or merely shifted painter; under scaling or
    // rotation its pixels would be resampled, so the brush below is used. It also needs a valid
    // surrounding colour to cover the corners with.
    if (state == CatalogoPictureStore::State::loaded && around.isValid() &&
        painter->transform().type() <= QTransform::TxTranslate && !square.isEmpty()) {
        // The picture scaled once to the square, drawn unscaled and its
        // corners covered with the card's colour: a rounded fill with the
        // picture as a brush samples every pixel through a transform, on
        // the painter's worker threads, on every paint.
        const QImage cover = pictures->coverImage(url, square.width());
        if (!cover.isNull()) {
            // Cuts from the middle: a 200 by 100 cover in a square of 100 starts at (50, 0).
            const QPoint from((cover.width() - square.width()) / 2, (cover.height() - square.height()) / 2);
            painter->drawImage(square.topLeft(), cover, QRect(from, square.size()));
            paintRoundedCorners(painter, square, 8, around);
        }
        painter->restore();
        return;
    }
    if (state == CatalogoPictureStore::State::loaded) {
        // The picture fills the rounded square as a brush: one antialiased
        // fill, where a clip path would build a mask on every paint.
        const QImage image = pictures->image(url);
        const QRectF target = fittedImageRect(image.size(), thumb, ImageFit::cover);
        if (!image.isNull() && !target.isEmpty()) {
            QBrush brush(image);
            QTransform placement;
            // QTransform applies the call made last first: an image pixel is scaled to the
            // target's size and then moved to its corner. In the other order the offset would be
            // scaled as well.
            placement.translate(target.left(), target.top());
            placement.scale(target.width() / image.width(), target.height() / image.height());
            brush.setTransform(placement);
            painter->setPen(Qt::NoPen);
            painter->setBrush(brush);
            painter->drawRoundedRect(thumb, 8, 8);
        }
        painter->restore();
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(thumb, 8, 8);
    painter->setClipPath(clip);
    painter->fillRect(thumb, colors.surfaceContainerHigh);
    const QRectF glyph(thumb.center() - QPointF(shown / 4, shown / 4), QSizeF(shown / 2, shown / 2));
    switch (state) {
    case CatalogoPictureStore::State::none:
        QuarvIcon(QuarvGlyph::recycling).paint(painter, glyph, kCatalogoTeal);
        break;
    case CatalogoPictureStore::State::loading: {
        const QRectF ring(thumb.center() - QPointF(10, 10), QSizeF(20, 20));
        painter->setPen(QPen(colors.primary, 2));
        // Angles are in sixteenths of a degree, counter-clockwise: from twelve o'clock through 270
        // degrees, leaving the upper right quarter open.
        painter->drawArc(ring, 90 * 16, 270 * 16);
        break;
    }
    case CatalogoPictureStore::State::loaded:
        break;
    case CatalogoPictureStore::State::failed:
        QuarvIcon(QuarvGlyph::image).paint(painter, glyph, colors.error);
        break;
    }
    painter->restore();
}

// Takes the font from the painter, so the caller must set it first. The texts are cached per font;
// the colour is not part of the key, because drawStaticText() uses the current pen and one layout
// serves each colour.
void CatalogoCardDelegate::drawSharedLine(QPainter *painter, const QRectF &rect, int alignment,
                                          const QString &text) const {
    const QFont &font = painter->font();
    auto fonts = std::find_if(m_sharedLines.begin(), m_sharedLines.end(),
                              [&font](const SharedLines &shared) { return shared.font == font; });
    if (fonts == m_sharedLines.end()) {
        // A handful of fonts at most; a theme or a font change starts over.
        if (m_sharedLines.size() >= 8) {
            m_sharedLines.clear();
        }
        m_sharedLines.append({font, {}});
        fonts = std::prev(m_sharedLines.end());
    }
    auto line = fonts->lines.find(text);
    if (line == fonts->lines.end()) {
        // Bounds the cache to 512 texts in each of at most 8 fonts. The insert below sets the
        // iterator anew, since clearing has made the old one invalid.
        if (fonts->lines.size() >= 512) {
            fonts->lines.clear();
        }
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setTextOption(QTextOption(Qt::AlignLeft));
        laidOut.prepare(QTransform(), font);
        line = fonts->lines.insert(text, laidOut);
    }
    const QSizeF size = line->size();
    const bool plain = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\t'));
    // The cached layout also serves as the measure: a text too large for the rect, or one with a
    // line break or a tab, is left to drawFittedLine().
    if (text.isEmpty() || !plain || size.width() > rect.width() || size.height() > rect.height() + 0.5) {
        drawFittedLine(painter, rect, alignment, text);
        return;
    }
    qreal x = rect.left();
    if (alignment & Qt::AlignRight) {
        x = rect.left() + rect.width() - size.width();
    } else if (alignment & Qt::AlignHCenter) {
        x = rect.left() + (rect.width() - size.width()) / 2;
    }
    const qreal y = (alignment & Qt::AlignVCenter) ? rect.top() + (rect.height() - size.height()) / 2 : rect.top();
    painter->drawStaticText(QPointF(x, y), *line);
}

void CatalogoCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
    // The view must use the model directly: with a proxy model in between, the cast fails and
    // nothing is drawn.
    const auto *model = qobject_cast<const CatalogoGridModel *>(index.model());
    if (!model) {
        return;
    }
    const CatalogoCard &card = model->card(index.row());
    const AppColors &colors = AppColors::current();
    const qreal half = CatalogoGridView::kSpacing / 2.0;
    // Half the spacing on each side leaves neighbouring cards the full 8 pixels apart.
    const QRectF box = QRectF(option.rect).adjusted(half, half, -half, -half);
    painter->save();
    paintCardFrame(painter, box.toRect(), {.radius = 10, .fill = colors.surface, .outline = colors.outlineVariant});
    painter->setRenderHint(QPainter::Antialiasing);

    const QRectF inner = box.adjusted(8, 8, -8, -8);
    QFont base = option.font;
    QFont nameFont = base;
    nameFont.setWeight(QFont::DemiBold);
    QFont smallFont = base;
    smallFont.setPointSizeF(std::max(6.0, base.pointSizeF() * 0.85));
    QFont priceFont = base;
    priceFont.setWeight(QFont::ExtraBold);
    const QFontMetricsF nameMetrics(nameFont), smallMetrics(smallFont), priceMetrics(priceFont);
    const bool hasDescription = !card.descricao.trimmed().isEmpty();
    // Room is reserved for the full line counts, so a short name does not shift the picture. The
    // constants come to 18 and the drawing below uses 14 of them (4, 2, 4 in the pill and 4),
    // leaving 4 under the status. In a 124 by 200 cell the inner height is 176; with line heights
    // of 15, and 13 in the small font, the text takes 128 and the picture gets 48.
    const qreal textHeight = 2 * nameMetrics.height() + (hasDescription ? 3 * smallMetrics.height() : 0) +
                             priceMetrics.height() + smallMetrics.height() + 6 + smallMetrics.height() + 12;
    const qreal pictureHeight = std::max(0.0, inner.height() - textHeight);
    const qreal side = std::clamp(inner.width(), 48.0, 200.0);
    const qreal shown = std::min(side, pictureHeight);
    const QRectF thumb(inner.center().x() - shown / 2, inner.top() + (pictureHeight - shown) / 2, shown, shown);
    // With no height left the picture is not even asked for, so its fetch does not start.
    if (shown > 0) {
        paintCatalogoPicture(painter, thumb, model->pictures(), card.imagemUrl, colors.surface);
    }

    qreal y = inner.top() + pictureHeight + 4;
    painter->setPen(colors.onSurface);
    // drawCardLines() answers the height really used, so a one-line name pulls the following texts
    // up.
    y += drawCardLines(painter, card.nome, nameFont, QRectF(inner.left(), y, inner.width(), 2 * nameMetrics.height()), 2);
    if (hasDescription) {
        painter->setPen(colors.onSurfaceVariant);
        y += drawCardLines(painter, card.descricao.trimmed(), smallFont,
                       QRectF(inner.left(), y, inner.width(), 3 * smallMetrics.height()), 3);
    }
    painter->setFont(priceFont);
    painter->setPen(card.precoDefinido ? kCatalogoTeal : colors.onSurfaceVariant);
    drawSharedLine(painter, QRectF(inner.left(), y, inner.width(), priceMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   card.preco);
    y += priceMetrics.height() + 2;
    painter->setFont(smallFont);
    // Leaves 8 pixels on either side of the text, until the card's inner width caps the pill.
    const qreal pillWidth = std::min(inner.width(), smallMetrics.horizontalAdvance(card.pill) + 16);
    const QRectF pill(inner.left(), y, pillWidth, smallMetrics.height() + 4);
    QColor pillFill = kCatalogoTeal;
    pillFill.setAlphaF(0.12);
    painter->setPen(Qt::NoPen);
    painter->setBrush(pillFill);
    painter->drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter->setPen(kCatalogoTeal);
    drawSharedLine(painter, pill, Qt::AlignCenter, card.pill);
    y += pill.height() + 4;
    painter->setPen(card.ativo ? colors.primary : colors.error);
    drawSharedLine(painter, QRectF(inner.left(), y, inner.width(), smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   card.status);
    painter->restore();
}

QSize CatalogoCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    if (const auto *view = qobject_cast<const CatalogoGridView *>(option.widget)) {
        // Read from the view on each call, so the hint follows the resizes; the fallback equals
        // the view's starting grid size.
        return view->cellSize();
    }
    return {124, 200};
}

// ----- the grid -----

CatalogoGridView::CatalogoGridView(QWidget *parent) : QListView(parent) {
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An always visible bar keeps the viewport's width independent of the content's height.
    // Otherwise the bar's coming and going would change the cell size, which in turn decides
    // whether the bar is needed.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setGridSize({124, 200});
}

void CatalogoGridView::resizeEvent(QResizeEvent *event) {
    const int width = std::max(kColumns * 48, viewport()->width());
    // Rounds down so that eight cells always fit; rounding up could push the eighth onto the next
    // row. Up to 7 pixels stay free at the right.
    const int cellWidth = width / kColumns;
    // The ratio holds for the card without its spacing: a viewport of 1000 gives cells 125 wide,
    // cards 117 wide and 189 high, and so cells 197 high.
    const int cellHeight = static_cast<int>(std::lround((cellWidth - kSpacing) / kAspect)) + kSpacing;
    // Set before the base class handles the event, so that its layout already works with the new
    // cells.
    setGridSize({cellWidth, cellHeight});
    QListView::resizeEvent(event);
}

}  // namespace qv
