#pragma once

// The typed refusals of a PIX key or bank account save on a payee.
#include "core/errors/user_facing_exception.h"

#include <QString>

#include <exception>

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

// The service refuses a PIX key or a bank account as one it already has (its
// duplicate answer, 409): the message is the service's, else a plain sentence.
class DadosPagamentoJaVinculadosException : public UserFacingException {
public:
    using UserFacingException::UserFacingException;
};

// Whether a failure is one of the service's answers that the data are already
// registered (the key on another payee or of another document, a repeated key
// or account), as opposed to a failure to save them.
bool isDadosPagamentoJaVinculados(const std::exception_ptr &failure);

}  // namespace qv
