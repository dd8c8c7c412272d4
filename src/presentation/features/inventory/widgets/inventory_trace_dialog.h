#pragma once

// The origin trace of one material: its current stock and the quantity the
// trace identified, the explanation and the divergence warning, and the
// purchase entries that still hold a balance, each with its share of the
// balance. The entries are a list model painted by a delegate, so a trace of
// a thousand entries opens at once and scrolls smoothly.
#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/state/inventory_trace_rules.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QListView;
class QPushButton;
class QVBoxLayout;

namespace qv {

class GradientFigureCard;

namespace inventory_trace_dialog_texts {
inline const QString kTitle = QStringLiteral("Origem do estoque");
inline const QString kClose = QStringLiteral("Fechar");
inline const QString kCodePrefix = QStringLiteral("Código: ");
inline const QString kCurrentStock = QStringLiteral("Estoque atual");
inline const QString kIdentified = QStringLiteral("Total identificado");
inline const QString kFifoNote = QStringLiteral(
    "As entradas mais antigas são consumidas primeiro nas saídas (FIFO). O valor em azul é o saldo que ainda "
    "está no estoque; \"Comprado\" é a quantidade da entrada original.");
inline const QString kNotTraceable = QStringLiteral("Sem rastreio: estoque zerado ou negativo.");
inline const QString kPanelTitle = QStringLiteral("Fornecedores e compras rastreadas");
inline const QString kNothingToTrace = QStringLiteral("Não há origem para rastrear com estoque atual ≤ 0.");
inline const QString kNoOrigins = QStringLiteral("Nenhuma entrada com saldo foi encontrada para este material.");
inline const QString kExport = QStringLiteral("Exportar PDF");
inline const QString kBalanceLabel = QStringLiteral("Saldo no estoque");
}  // namespace inventory_trace_dialog_texts

// The entries as shown: each row's texts worked out once, when set.
class InventoryTraceOriginModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Row {
        QString name;
        std::optional<QString> payment;
        std::optional<QString> boughtUsed;
        QString remaining;
        double share = 0;  // 0..1 for the bar
        QString percent;
        std::optional<QString> document;
        std::optional<QString> contact;
        std::optional<QString> paymentForm;
        std::optional<QString> orderDate;
    };

    using QAbstractListModel::QAbstractListModel;

    void setOrigins(const QList<inventory::TraceOrigin> &origins, const QString &unit, double base);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const Row &rowAt(int row) const { return m_rows.at(row); }
    // A row's texts from top to bottom, as painted.
    QStringList rowTexts(int row) const;

private:
    QList<Row> m_rows;
};

// Paints one entry: the name, the optional lines, the balance on the right
// and the share bar with its percentage, then a 14-pixel gap.
class InventoryTraceOriginDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 8;
    static constexpr int kPercentBox = 52;
    static constexpr int kGapBelow = 14;

    explicit InventoryTraceOriginDelegate(InventoryTraceOriginModel *model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    int rowHeight(const InventoryTraceOriginModel::Row &row) const;

private:
    InventoryTraceOriginModel *m_model;
};

// The dialog's content, 94% of the window's width and 88% of its height.
class InventoryTraceView : public QWidget, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    // Below this width the two figure cards are compact.
    static constexpr int kCompactCardsWidth = 520;

    InventoryTraceView(const InventoryItem &item, inventory::TraceSummary summary, QWidget *parent = nullptr);

    static QSize dialogSize(QSize window);
    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

    const inventory::TraceSummary &summary() const { return m_summary; }
    QListView *originList() const { return m_list; }
    InventoryTraceOriginModel *originModel() const { return m_model; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *closeButton() const { return m_close; }
    QList<GradientFigureCard *> cards() const { return m_cards; }
    // The texts shown under the cards and in the entries' panel, top to bottom.
    QStringList bodyTexts() const;

Q_SIGNALS:
    void exportRequested();
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setCardsCompact(bool compact);
    QLabel *addText(QVBoxLayout *column, const QString &text, const QString &name);

    inventory::TraceSummary m_summary;
    QList<QLabel *> m_texts;
    QWidget *m_cardsRow = nullptr;
    QList<GradientFigureCard *> m_cards;
    std::optional<bool> m_compactCards;
    QListView *m_list = nullptr;
    InventoryTraceOriginModel *m_model = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_close = nullptr;
};

// Opens the trace over the context; a tap outside closes it. `onExport` runs
// with the dialog's content for each "Exportar PDF" press, the dialog staying
// open. Completes when it is closed.
QCoro::Task<void> showInventoryTraceDialog(QWidget *context, const InventoryItem &item,
                                           inventory::TraceSummary summary,
                                           std::function<void(InventoryTraceView *)> onExport);

}  // namespace qv
