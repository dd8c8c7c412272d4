#pragma once

// The cash session of the logged-in user and the cash movements of a period.
// The session status, the history, the movements and the summary never fail:
// without a readable answer they give the closed, empty or zero record marked
// `unavailable`, which the cash desk shows as "not known" rather than as a
// closed desk with zero totals. Opening, closing and a manual movement pass
// the client's HTTP failure on. A reversal never fails (none, or the service's
// refusal record); a note edit fails with the service's message.
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/cash_movement.h"
#include "domain/entities/cash_session.h"
#include "domain/entities/cash_summary.h"
