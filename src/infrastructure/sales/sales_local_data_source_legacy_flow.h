#pragma once

// Whether a stored order is a sale, a purchase or a partner settlement ("sale",
// "purchase", "partner" or none): from the legacy local orders file when the
// installation has one, else from the service's copy of the order.
#include "infrastructure/sales/sales_local_data_source.h"
