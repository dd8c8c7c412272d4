#pragma once

// The yard's register of trucks and the vehicle lookups of the service (plate
// lookup, the FIPE vehicle price table's makes, models and years). Plates are
// compared and sent normalised (normalizarPlaca). Trucks and lookup results are
// the service's JSON objects, copied.
//
// Failure styles: the truck list and the search by plate never fail (an empty
// list or none, logged); registering, changing and deactivating a truck throw
// the service's own words (its "message", else its "error") as a
// UserFacingException, or pass the client's failure on; the FIPE lists pass
// every failure on; the plate lookup throws its own messages (see there).
#include "infrastructure/sales/sales_local_data_source.h"

namespace qv {

// A truck as the truck dialog registers or changes it. Blank texts are left out
// of the body, so a change never clears a text field.
struct SalesLocalDataSource::CaminhaoInput {
    QString placa;  // sent normalised, always
    QString descricao;
    QString modelo;
    QString proprietarioTipo;  // "CLIENTE", ...: sent trimmed and upper-cased, always
    QString clienteNome;
    QString marca;
    std::optional<int> ano;
    std::optional<double> capacidadeKg;
    QString tipoVeiculo;
    QString observacoes;
};

// The prefix of a plate lookup's message when the service suggests the assisted
// choice from the FIPE table instead.
inline constexpr QLatin1String kFipeSugeridaPrefix{"FIPE_SUGERIDA|"};

}  // namespace qv
