#pragma once

// The newest version the service offers; none when neither endpoint answered
// usefully.
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/app_update_check_result.h"
