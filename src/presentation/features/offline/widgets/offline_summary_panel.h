#pragma once

// The summary card of the offline purchase: the order label, the supplier
// (with its price table when it is not the default one), the total behind an
// eye toggle, the item count and the total weight. In restricted mode the
// values are hidden for good ("Valores ocultos", "Ver no QR do cupom").
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace qv {

struct OfflineSummaryData {
    QString orderLabel;
    QString partyName;
    QString totalText;
    int itemCount = 0;
    double totalWeight = 0;
    bool valuesVisible = true;
    bool compact = false;
    std::optional<QString> priceTableName;
    bool restricted = false;
    bool operator==(const OfflineSummaryData &other) const = default;
};

class OfflineSummaryPanel : public QWidget {
    Q_OBJECT
public:
    explicit OfflineSummaryPanel(std::function<void()> onToggleValues, QWidget *parent = nullptr);

    void setData(const OfflineSummaryData &data);
    const OfflineSummaryData &data() const { return m_data; }

    // "1.234,50 KG" style weight of the second row.
    static QString formatTotalWeight(double weight);

    QLabel *orderLabel() const { return m_order; }
    QLabel *partyLabel() const { return m_party; }
    QLabel *priceTableLabel() const { return m_table; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *itemsLabel() const { return m_items; }
    QLabel *weightLabel() const { return m_weight; }
    QToolButton *eyeButton() const { return m_eye; }

private:
    std::function<void()> m_onToggleValues;
    OfflineSummaryData m_data;
    QLabel *m_order = nullptr;
    QLabel *m_party = nullptr;
    QLabel *m_table = nullptr;
    QLabel *m_totalCaption = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_hiddenCaption = nullptr;
    QLabel *m_hiddenHint = nullptr;
    QToolButton *m_eye = nullptr;
    QLabel *m_items = nullptr;
    QLabel *m_weight = nullptr;
    QWidget *m_valuesBlock = nullptr;
    QWidget *m_hiddenBlock = nullptr;
};

}  // namespace qv
