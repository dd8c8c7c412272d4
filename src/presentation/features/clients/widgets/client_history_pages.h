#pragma once

// The four pages of a client's history, in the order of its tabs: materials
// bought ("Compras"), materials sold ("Vendas"), the profit of both sides
// ("Lucro") and the chart of one side's orders ("Gráfico"). They show what
// the last load published; the chart's side and period change without a load.
#include "presentation/features/clients/state/client_history_rows.h"

#include <QStackedWidget>

namespace qv {

class ClientHistoryPages : public QStackedWidget {
    Q_OBJECT

public:
    explicit ClientHistoryPages(QWidget *parent = nullptr);
    ~ClientHistoryPages() override;

    // Every page built again from the data; the chart keeps its side and period.
    void setData(const ClientHistoryData &data);
    // The compact layout (a window 768 px wide or less).
    void setCompact(bool compact);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qv
