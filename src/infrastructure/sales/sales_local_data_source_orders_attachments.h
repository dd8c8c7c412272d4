#pragma once

// Files kept with an order (payment proofs, fiscal documents, the signed term)
// and photos of its items. None of these fail: a failure gives the empty list,
// none or false. A public file link is read from its download address (a Drive
// share link becomes its direct-download address).
#include "infrastructure/sales/sales_local_data_source.h"
