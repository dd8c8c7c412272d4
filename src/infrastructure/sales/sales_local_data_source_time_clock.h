#pragma once

// The time-clock data of the service, all under "/api/ponto": punches (upload,
// list, manual punches, status changes, the consistency question before an
// invalidation, the HR confirmation, history and the summary of
// invalidations), the company's working day, each employee's schedule, the
// time-clock devices and the links between employees and devices. No member
// throws: a failure gives the neutral value (an empty list, none, false or 0).
// Punches, devices, links and summaries are the service's JSON objects, copied.
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"

namespace qv {

// A status change of one punch: an invalidation ("INVALIDADO") or a
// reactivation ("ATIVO").
struct SalesLocalDataSource::PontoStatusChange {
    // The user accepted that the day becomes inconsistent.
    bool confirmarInconsistencia = false;
    std::optional<QString> motivo;  // sent trimmed, when not blank
    qint64 registroId = 0;
    QString status;
    std::optional<QString> categoria;  // "DUPLICATA", "BATIDA_INCORRETA", ...
    // Sent with an invalidation only: "MANUAL", or "AUTOMATICA" for a
    // duplicate found by the program.
    QString origemInvalidacao = QStringLiteral("MANUAL");
};

// How an upload of punches ended: the number the service inserted, and
// whether the upload failed (no accepted answer, or an answer that is no
// object), so a caller can tell "nothing new" from "nothing sent".
struct SalesLocalDataSource::PontoImportUpload {
    int inseridos = 0;
    bool failed = false;

    bool operator==(const PontoImportUpload &other) const = default;
};

}  // namespace qv
