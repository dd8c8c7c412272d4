/*
 * Turns the service's answer about a CPF/CNPJ into a check, and a check into an exception whose
 * message can be shown as it stands. fromApiMap fills the check, toException chooses between the
 * service's text and a default, and the exception's constructor lets displayMessageFor add the
 * existing registration. The suspect-duplicate exception is independent of that path and just
 * carries its challenge and matches.
 */
#include "domain/entities/usuario_pagamento_documento_check.h"

#include "core/utils/json_values.h"

namespace qv {

namespace {

QString documentoCheckText(const QJsonValue &value) { return jsonTextForm(value).trimmed(); }

QString documentoJaCadastradoEm(const QString &moduloLabel) {
    return QStringLiteral("Este CPF/CNPJ já está cadastrado em ") + moduloLabel + QLatin1Char('.');
}

}  // namespace

UsuarioPagamentoDocumentoCheck UsuarioPagamentoDocumentoCheck::fromApiMap(const QJsonObject &body) {
    UsuarioPagamentoDocumentoCheck check;
    // Comparing JSON values, not converted ones, means 1, "true" or a missing key all give false.
    check.duplicado = body.value(QLatin1String("duplicado")) == QJsonValue(true);
    check.message = documentoCheckText(body.value(QLatin1String("message")));
    const QJsonValue match = body.value(QLatin1String("match"));
    if (match.isObject()) {
        const QJsonObject holder = match.toObject();
        check.matchId = jsonIdFromText(holder.value(QLatin1String("id")));
        // With a match object the name is set even if it trims to nothing, so readers must handle
        // an empty name as well as an absent one.
        check.matchNome = documentoCheckText(jsonFirstOf(holder, {"nome_completo", "nome"}));
        const QString modulo = documentoCheckText(jsonFirstOf(holder, {"modulo_label", "moduloLabel"}));
        // A blank label would otherwise replace the default "Conta/PIX" and leave the messages
        // without a module name.
        if (!modulo.isEmpty()) {
            check.moduloLabel = modulo;
        }
    }
    return check;
}

UsuarioPagamentoDocumentoDuplicadoException UsuarioPagamentoDocumentoCheck::toException() const {
    const QString text = message.isEmpty() ? documentoJaCadastradoEm(moduloLabel) : message;
    return UsuarioPagamentoDocumentoDuplicadoException(text, matchId, matchNome, moduloLabel);
}

// The base class is built before the members, so it reads the parameters while they are still
// whole. Moving one of them in the base initialiser would leave its member empty.
UsuarioPagamentoDocumentoDuplicadoException::UsuarioPagamentoDocumentoDuplicadoException(
    QString serviceMessage, std::optional<qint64> matchId, std::optional<QString> matchNome, QString moduloLabel)
    : UserFacingException(displayMessageFor(serviceMessage, matchId, matchNome, moduloLabel)),
      m_serviceMessage(std::move(serviceMessage)),
      m_matchId(matchId),
      m_matchNome(std::move(matchNome)),
      m_moduloLabel(std::move(moduloLabel)) {}

QString UsuarioPagamentoDocumentoDuplicadoException::displayMessageFor(const QString &serviceMessage,
                                                                       const std::optional<qint64> &matchId,
                                                                       const std::optional<QString> &matchNome,
                                                                       const QString &moduloLabel) {
    QString text = serviceMessage.trimmed();
    if (text.isEmpty()) {
        text = documentoJaCadastradoEm(moduloLabel);
    }
    if (!matchId || *matchId < 1) {
        return text;
    }
    const QString id = QString::number(*matchId);
    const QString nome = matchNome.value_or(QString()).trimmed();
    // The name must be tested for emptiness first: every string contains the empty string, so a
    // nameless match would otherwise never get its block.
    if (text.contains(QStringLiteral("id ") + id) || (!nome.isEmpty() && text.contains(nome))) {
        return text;
    }
    // For id 12, name "Ana" and module "Conta/PIX" this adds a blank line, "Cadastro existente em
    // Conta/PIX:" and "• Id 12 — Ana".
    return text + QStringLiteral("\n\nCadastro existente em ") + moduloLabel + QStringLiteral(":\n• Id ") + id +
           QStringLiteral(" — ") + (nome.isEmpty() ? QStringLiteral("cadastro sem nome") : nome);
}

UsuarioPagamentoSuspectDuplicateException::UsuarioPagamentoSuspectDuplicateException(QString message,
                                                                                     QString challengeId,
                                                                                     QString challengeCode,
                                                                                     QList<QJsonObject> matches)
    : UserFacingException(std::move(message)),
      m_challengeId(std::move(challengeId)),
      m_challengeCode(std::move(challengeCode)),
      m_matches(std::move(matches)) {}

}  // namespace qv
