#pragma once

// The steps every creation of a payee shares after the new payee form: the
// holder's name confirmed, the save with its duplicate checks and the address
// the form collected. The payee exists once the save answered it; the address
// is then sent on its own call, and a failed one is reported with a retry so
// that no registration silently lacks the address the tenant's policy asks for.
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

struct PayeeCreationTexts {
    static inline const QString kEnderecoFalhouTitle = QStringLiteral("Endereço não salvo");
    static inline const QString kEnderecoFalhouPrefixo =
        QStringLiteral("O cadastro foi criado, mas o endereço não foi salvo: ");
    static inline const QString kEnderecoFalhouSufixo =
        QStringLiteral(" Tente novamente ou complete o endereço depois no cadastro.");
    static inline const QString kEnderecoFallback = QStringLiteral("Não foi possível salvar o endereço.");
    static inline const QString kTentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString kContinuarSemEndereco = QStringLiteral("Continuar sem endereço");
};

// An address worth sending: an object with at least one value that is a text
// not empty once trimmed.
bool enderecoTemConteudo(const QJsonValue &endereco);

// The holder's name of the form confirmed (its display form is shown).
QCoro::Task<bool> confirmarNomeDoNovoCadastro(QWidget *context, QJsonObject form);

// The save in creation mode with the form's document, name and contact: the
// saved payee, or none when nothing was saved (the save flow showed why).
QCoro::Task<std::optional<QJsonObject>> salvarNovoUsuarioPagamento(QWidget *context, QJsonObject form,
                                                                  SalesLocalDataSource dataSource);

// Sends the form's address for the saved payee when there is one to send and
// the payee has an id; the answered address replaces the payee's `endereco`.
// A failure asks whether to try again; giving up keeps the payee as saved.
// Nothing is asked once the context has closed.
QCoro::Task<QJsonObject> salvarEnderecoDoNovoCadastro(QWidget *context, QJsonObject payee, QJsonValue endereco,
                                                      SalesLocalDataSource dataSource);

}  // namespace qv
