#pragma once

// The typed refusals of a PIX key save on a payee.
#include "core/errors/user_facing_exception.h"

#include <QString>

namespace qv {

// The PIX key already belongs to another payee. The message is the text the
// user is shown: the holder's id and name when the service gave the id, else
// the service's message, else a plain sentence.
class ChavePixVinculadaException : public UserFacingException {
public:
    ChavePixVinculadaException(qint64 usuarioVinculadoId, QString nomeCompleto, QString serviceMessage);

    static QString textFor(qint64 usuarioVinculadoId, const QString &nomeCompleto, const QString &serviceMessage);

    // The payee that holds the key; 0 when the service did not say.
    qint64 usuarioVinculadoId() const { return m_usuarioVinculadoId; }
    // That payee's full name as sent (may be empty).
    const QString &nomeCompleto() const { return m_nomeCompleto; }
    // The service's message (may be empty).
    const QString &serviceMessage() const { return m_serviceMessage; }

private:
    qint64 m_usuarioVinculadoId = 0;
    QString m_nomeCompleto;
    QString m_serviceMessage;
};

// The service refuses a PIX key whose document differs from the payee's.
class ChavePixDocumentoDivergeException : public UserFacingException {
public:
    using UserFacingException::UserFacingException;
};

}  // namespace qv
