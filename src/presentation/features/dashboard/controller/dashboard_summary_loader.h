#pragma once

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/dashboard/state/dashboard_models.h"

#include <qcoro/qcorotask.h>

namespace qv {

// Gathers the home dashboard's figures: for today and for the current month,
// the applied summary and the material quantities of the purchases and of the
// sales, the eight reads sent at once. It keeps nothing between loads.
//
// A read the service did not answer (a failure, another status, a body that is
// not a map) ends the load with an error: its neutral zeros are not the
// period's figures.
class DashboardSummaryLoader {
public:
    explicit DashboardSummaryLoader(SalesLocalDataSource source) : m_source(std::move(source)) {}

    // Takes the periods from the clock at the start and the bundle's time at
    // the end. The task holds its own copy of the client, so the loader may
    // go before it ends.
    QCoro::Task<DashboardBundle> carregar() const;

private:
    SalesLocalDataSource m_source;
};

}  // namespace qv
