#pragma once

// The catalogue grid's model, its pictures and its card delegate. The model
// holds one row per product, in the order read, with the card's texts made
// once. The picture store fetches each address once for the life of the tab
// (the service's pictures with the session's credentials, then as a plain
// network picture when that gave nothing), decodes it at 48 to 192 pixels and
// tells the model when it arrived; an inline "data:image" address is decoded
// here and never requested.
#include <QAbstractListModel>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QStaticText>
#include <QString>
#include <QStyledItemDelegate>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// What a card shows of one product.
struct CatalogoCard {
    qint64 id = 0;
    QString nome;
    QString descricao;
    QString preco;
    bool precoDefinido = false;
    QString pill;
    QString status;
    bool ativo = true;
    QString imagemUrl;
};

class CatalogoPictureStore : public QObject {
    Q_OBJECT
public:
    enum class State { none, loading, loaded, failed };
    using Fetch = std::function<QCoro::Task<std::optional<QByteArray>>(QString)>;
    using NetworkFetch = std::function<QCoro::Task<QImage>(QString, int)>;

    CatalogoPictureStore(Fetch authenticated, NetworkFetch network, int decodePx, QObject *parent = nullptr);

    // The state of an address; starts its fetch the first time it is asked.
    State request(const QString &url);
    QImage image(const QString &url) const;
    // The picture scaled to cover a square of `side` pixels (as large as
    // coverSize()): made once per picture and side, and as each picture
    // arrives at the side last asked, so a card draws it unscaled.
    QImage coverImage(const QString &url, int side);
    static QSize coverSize(const QSize &image, int side);
    int requestsStarted() const { return m_started; }
    // Puts a decoded picture in place (the benchmark's warm cache).
    void put(const QString &url, QImage image);

    // Decodes the Base64 text after the last comma of an inline address; a
    // null image when it is not a picture.
    static QImage decodeInline(const QString &url, int decodePx);

signals:
    void arrived(const QString &url);

private:
    QCoro::Task<> load(QString url);

    struct Entry {
        State state = State::none;
        QImage image;
        QImage cover;  // the image scaled to cover coverSide, when made
        int coverSide = 0;
    };
    void insertLoaded(const QString &url, State state, QImage image);
    Fetch m_authenticated;
    NetworkFetch m_network;
    int m_decodePx = 96;
    QHash<QString, Entry> m_entries;
    int m_coverSide = 0;
    int m_started = 0;
};

// Paints a product's square picture in thumb, rounded: the recycling icon
// without one (or an inline one that does not decode), a small ring while it
// is fetched, the picture covering the square, or the broken-picture icon
// when neither fetch gave one. Asking for it starts its fetch. Given the
// colour around the square (a card's own), a picture is drawn from the
// store's copy scaled to the square, its corners covered with that colour.
void paintCatalogoPicture(QPainter *painter, const QRectF &thumb, CatalogoPictureStore *pictures,
                          const QString &url, const QColor &around = QColor());

// Lays the text out in at most maxLines lines inside box, the last one cut
// with an ellipsis; answers the height used.
qreal drawCardLines(QPainter *painter, const QString &text, const QFont &font, QRectF box, int maxLines);

class CatalogoGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { cardRole = Qt::UserRole + 1 };

    explicit CatalogoGridModel(CatalogoPictureStore *pictures, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setCards(QList<CatalogoCard> cards);
    const CatalogoCard &card(int row) const { return m_cards.at(row); }
    CatalogoPictureStore *pictures() const { return m_pictures; }

private:
    void pictureArrived(const QString &url);

    CatalogoPictureStore *m_pictures = nullptr;
    QList<CatalogoCard> m_cards;
    // The rows showing each picture: the first one, and any others apart
    // (most addresses belong to one card, and these take no list each).
    QHash<QString, int> m_firstRowByUrl;
    QMultiHash<QString, int> m_moreRowsByUrl;
};

// A flat card with a thin outline: the picture (the area's width within 48
// to 200), the name (two lines), the description (three), the price, the
// measure pill and the status line, in the error colour when inactive.
class CatalogoCardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // The short lines many cards share (prices, measures, statuses), each
    // laid out once in its font; drawn as drawFittedLine() draws them.
    void drawSharedLine(QPainter *painter, const QRectF &rect, int alignment, const QString &text) const;
    struct SharedLines {
        QFont font;
        QHash<QString, QStaticText> lines;
    };
    mutable QList<SharedLines> m_sharedLines;
};

// Eight columns whatever the width, each card 0.62 as wide as it is high,
// 8 pixels apart.
class CatalogoGridView : public QListView {
    Q_OBJECT
public:
    static constexpr int kColumns = 8;
    static constexpr int kSpacing = 8;
    static constexpr double kAspect = 0.62;

    explicit CatalogoGridView(QWidget *parent = nullptr);
    QSize cellSize() const { return gridSize(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
};

}  // namespace qv
