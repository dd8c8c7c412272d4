#pragma once

// Aggregates of the orders for the analytics tabs. The payment-range list, the
// material quantities and the applied summary fall back to a neutral answer;
// the others fail with a text for the screen.
#include "infrastructure/sales/sales_local_data_source.h"
