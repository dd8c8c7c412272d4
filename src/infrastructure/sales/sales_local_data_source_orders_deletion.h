#pragma once

// Deleting an order, and the verification record of a purchase's signed term.
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/order_deletion_result.h"
