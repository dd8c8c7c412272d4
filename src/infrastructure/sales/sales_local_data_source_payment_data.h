#pragma once

// What the payee and PIX screens read around the payee registry: the payment
// data the service kept from earlier orders and payees, the tenant's payee
// registration policy, the client PIX sessions (a link the client opens on a
// phone to type a PIX key in), the Brazilian banks and the company-number
// lookup. The banks and the company numbers come from a public service,
// asked without any of the service's headers. Only the session creation
// throws; every other member answers its neutral value (an empty list, none,
// false, or the fixed banks).
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/cnpj_dados_beneficiario.h"
