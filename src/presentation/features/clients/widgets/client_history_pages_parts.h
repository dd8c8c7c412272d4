#pragma once

// What the files of a client's history pages share: the texts' formats, the
// cards and tile lists the pages are made of, and the pages' state.
#include "presentation/features/clients/widgets/client_history_pages.h"

#include <QBoxLayout>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QStringList>

#include <array>
#include <optional>

namespace qv::client_history_pages_parts {

using Texts = ClientHistoryPagesTexts;
using Pages = ClientHistoryPages;

const QLocale &ptBr();

// Money as the screens show it, from the rounded cents (so a profit of a
// fraction of a cent below zero reads "R$ 0,00", not "-R$ 0,00").
QString money(double reais);

// "#,##0.00" in Brazilian notation.
QString quantity(double value);

QString tileDate(const std::optional<QDateTime> &date);

QLabel *textLabel(const QString &text, QWidget *parent, const char *name = nullptr, QFont::Weight weight = QFont::Normal);

QLabel *centredEmptyText(const QString &text, QWidget *parent, const char *name);

// A rounded surface with its own padding.
class HistoryCard : public QFrame {
public:
    explicit HistoryCard(QWidget *parent, int padding = 12) : QFrame(parent), m_padding(padding) {}

    int padding() const { return m_padding; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_padding;
};

// A card of two texts: side by side when the space inside it is wide enough,
// else one under the other.
class PairCard : public HistoryCard {
public:
    enum class Wide { secondAtEnd, firstFills };

    PairCard(QWidget *first, QWidget *second, Wide wide, QWidget *parent);

    bool isSideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool sideBySide);

    QWidget *m_first;
    QWidget *m_second;
    Wide m_wide;
    QBoxLayout *m_layout = nullptr;
    bool m_sideBySide = false;
};

// ---- Tiles ----

struct Tile {
    QString title;
    QStringList lines;
    QString trailing;
    QColor trailingColor;  // invalid: the text colour
};

// A list of tiles. Scrolling: it fills its place and scrolls itself. Laid out
// in full: as tall as its tiles, for a page that scrolls as a whole.
class TileList : public QListView {
public:
    enum class Fit { scrolling, inFull };

    TileList(QList<Tile> tiles, Fit fit, const char *name, QWidget *parent);

protected:
    void changeEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void fitHeight();

    Fit m_fit;
};

// ---- The pages ----

// The four pages' state and their building: the material and profit pages in
// client_history_pages.cpp, the chart page in client_history_pages_chart.cpp.
struct PagesImpl {
    ClientHistoryPages *q;
    ClientHistoryData data;
    bool compact = false;
    ClientHistoryMode mode = ClientHistoryMode::purchase;
    ClientHistoryPeriodFilter period = ClientHistoryPeriodFilter::all;
    std::array<QVBoxLayout *, 4> layouts{};

    explicit PagesImpl(ClientHistoryPages *owner);

    QWidget *page(Pages::Page which) const { return q->widget(which); }

    void rebuildAll();
    // `_buildMaterialTab`.
    void rebuildMaterialPage(Pages::Page which);
    // `buildProfitSection`.
    static QWidget *profitSection(const ClientHistorySide &side, bool purchase, QWidget *parent);
    // `_buildProfitTab`: starts on "Compra" whenever it is built.
    void rebuildProfitPage();

    void choose(const QString &value);
    QWidget *selector(QWidget *host);
    // `_buildHistoryTab`.
    void rebuildChartPage();
};

}  // namespace qv::client_history_pages_parts
