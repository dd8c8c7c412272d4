#pragma once

// Load movements: drafts kept on the service (a group of lines known by its
// group id), the load exits they are finished into, their pictures and signed
// term, and the phone upload sessions. The caller builds the bodies of drafts,
// lines and finishing; they are sent as given and the service's objects come
// back as they are. Quiet members answer none, an empty list or false on any
// failure; the others throw a UserFacingException with the service's
// `message` (and, where they say so, its `error`) and otherwise pass the HTTP
// failure on or answer their empty value, as each member says. No request of
// this family asks for the typed confirmation.
#include "infrastructure/sales/sales_local_data_source.h"

namespace qv {

// The signed term of a draft, as the digital-term session produced it.
struct SalesLocalDataSource::SaidaCargaTermoUpload {
    QByteArray bytes;  // the PDF
    QString codigoOperacao;
    QString fileName;
    QString hashEvidencia;
    QString hashSha256Pdf;
    QString operacaoGrupoId;
};

}  // namespace qv
