#pragma once

// The duplicate checks of a payee ("Conta/PIX" registration): the answer of the
// document check and the typed refusals of a payee save. Each refusal is a
// user-facing failure whose message is the text the user is shown.
#include "core/errors/user_facing_exception.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

class UsuarioPagamentoDocumentoDuplicadoException;

// Whether a CPF/CNPJ already belongs to another registration, and which one.
struct UsuarioPagamentoDocumentoCheck {
    bool duplicado = false;
    QString message;  // the service's message, trimmed; may be empty
    std::optional<qint64> matchId;
    std::optional<QString> matchNome;  // trimmed
    QString moduloLabel = QStringLiteral("Conta/PIX");  // when the service names none

    // The answer for a document that belongs to no other registration.
    static UsuarioPagamentoDocumentoCheck naoDuplicado() { return {}; }

    // Reads the service's answer: "duplicado" (only JSON true counts),
    // "message", and the holder from the "match" object ("id" as text or
    // number, "nome_completo" or "nome", "modulo_label" or "moduloLabel").
    static UsuarioPagamentoDocumentoCheck fromApiMap(const QJsonObject &body);

    UsuarioPagamentoDocumentoDuplicadoException toException() const;

    bool operator==(const UsuarioPagamentoDocumentoCheck &) const = default;
};

// The document of the payee being saved belongs to another registration. The
// message is the display text: the service's message (or the default that
// names the module), followed by a block naming the existing registration
// when the message does not name it already.
class UsuarioPagamentoDocumentoDuplicadoException : public UserFacingException {
public:
    UsuarioPagamentoDocumentoDuplicadoException(QString serviceMessage, std::optional<qint64> matchId,
                                                std::optional<QString> matchNome, QString moduloLabel);

    static QString displayMessageFor(const QString &serviceMessage, const std::optional<qint64> &matchId,
                                     const std::optional<QString> &matchNome, const QString &moduloLabel);

    const QString &displayMessage() const { return message(); }
    // The message as the check carried it (the default text when it had none).
    const QString &serviceMessage() const { return m_serviceMessage; }
    const std::optional<qint64> &matchId() const { return m_matchId; }
    const std::optional<QString> &matchNome() const { return m_matchNome; }
    const QString &moduloLabel() const { return m_moduloLabel; }

private:
    QString m_serviceMessage;
    std::optional<qint64> m_matchId;
    std::optional<QString> m_matchNome;
    QString m_moduloLabel;
};

// The service suspects that the new payee duplicates others and asks the user
// to type back the challenge code before it creates it.
class UsuarioPagamentoSuspectDuplicateException : public UserFacingException {
public:
    UsuarioPagamentoSuspectDuplicateException(QString message, QString challengeId, QString challengeCode,
                                              QList<QJsonObject> matches);

    const QString &challengeId() const { return m_challengeId; }
    const QString &challengeCode() const { return m_challengeCode; }
    // The similar payees, as the service sent them.
    const QList<QJsonObject> &matches() const { return m_matches; }

private:
    QString m_challengeId;
    QString m_challengeCode;
    QList<QJsonObject> m_matches;
};

// The challenge sent with a save has expired or is not recognised.
class UsuarioPagamentoDesafioInvalidoException : public UserFacingException {
public:
    using UserFacingException::UserFacingException;
};

}  // namespace qv
