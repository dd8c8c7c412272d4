/*
 * Turns an exception from sending an offline order into a kind, a text for the user and a list of
 * hints. fromException drives it: extractMessage finds the raw text, classifyMessage picks the
 * kind, humanize makes the shown message from both, and operationalDetails adds advice. An
 * OfflinePagamentoSyncException brings its own kind and message, which win over the word rules.
 * Those rules look for substrings in lower-case text and the first match decides, so their order
 * is part of the result. humanizeStored goes through the same classification later for a saved
 * text, with no exception at hand.
 */
#include "offline/models/offline_sync_error.h"

#include "core/http/api_failure.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"

#include <QRegularExpression>

namespace qv {

namespace {

// Marks a text as the client's own form of a failure rather than the service's words. probeText
// adds it, and humanize and humanizeOrderFailure do not show a message that holds it. It is lower
// case because the texts it is sought in are lowered first.
const QString kClientMark = QString::fromLatin1(kApiFailureTypeName).toLower();

// Looks into the exception_ptr by throwing it again and catching the wanted type. The match is
// copied into holder, so the returned pointer lives only as long as holder does. An exception of
// another type is swallowed and gives nullptr.
template <typename E>
const E *errorAs(const std::exception_ptr &error, std::optional<E> &holder) {
    // rethrow_exception must not be given a null pointer, so "no error" is answered before the
    // try.
    if (!error) {
        return nullptr;
    }
    try {
        std::rethrow_exception(error);
    } catch (const E &e) {
        holder.emplace(e);
        return &*holder;
    } catch (...) {
    }
    return nullptr;
}

std::optional<OfflinePagamentoSyncException> payeeError(const std::exception_ptr &error) {
    std::optional<OfflinePagamentoSyncException> holder;
    // The returned pointer is not needed: holder is filled exactly when the type matches.
    errorAs(error, holder);
    return holder;
}

std::optional<ApiFailure> clientFailure(const std::exception_ptr &error) {
    std::optional<ApiFailure> holder;
    errorAs(error, holder);
    return holder;
}

QString textFormOf(const std::exception_ptr &error) {
    if (!error) {
        return QString();
    }
    // The specific types stand before std::exception, because handlers are tried in order and a
    // general one placed first would take any type derived from it.
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        return failure.toString();
    } catch (const MessageError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("erro desconhecido");
}

// The caller passes text already in lower case, and the words must be lower case too. Accents
// count, which is why some lists hold both "nao" and "não". The words are UTF-8 literals, hence
// fromUtf8.
bool errorHas(const QString &text, std::initializer_list<const char *> words) {
    for (const char *word : words) {
        if (text.contains(QString::fromUtf8(word))) {
            return true;
        }
    }
    return false;
}

// The lower-case text the rules look at: the message, and the client's
// status and failure kind in the words the rules know.
QString probeText(const QString &message, const std::exception_ptr &error) {
    QString probe = message.toLower();
    // With message "Falha" and a response of status 503 the probe is "falha", the client mark and
    // "status code of 503". Without a client failure it is just the lowered message.
    if (const auto failure = clientFailure(error)) {
        probe += QStringLiteral(" ") + kClientMark;
        if (failure->response) {
            probe += QStringLiteral(" status code of ") + QString::number(failure->response->statusCode);
        }
        switch (failure->kind) {
        case ApiFailureKind::connectionTimeout:
        case ApiFailureKind::sendTimeout:
        case ApiFailureKind::receiveTimeout:
            probe += QStringLiteral(" timeout");
            break;
        case ApiFailureKind::connectionError:
            // A failure that carries a response did reach the service, so it is left to its status
            // and not called a connection failure.
            if (!failure->response) {
                probe += QStringLiteral(" connection failed");
            }
            break;
        default:
            break;
        }
    }
    return probe;
}

std::optional<int> httpStatus(const QString &lower) {
    static const QRegularExpression re(QStringLiteral("status code of (\\d{3})|http (\\d{3})"));
    const auto match = re.match(lower);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // Only one of the two alternatives takes part in a match, and the other group is empty. The
    // group is three digits, so toInt() cannot fail.
    const QString group = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    return group.toInt();
}

QString errorShorten(const QString &text) {
    const QString t = text.trimmed();
    return t.size() > 220 ? QStringLiteral("...") : t;
}

QString stripHttpNoise(const QString &text) {
    const QString t = text.trimmed();
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    // "HTTP 500: Falha ao gravar" becomes "Falha ao gravar". The text is already trimmed, so a
    // colon that is not its last character has something readable after it; with a colon at the
    // very end the text stays whole.
    if (t.startsWith(QLatin1String("HTTP ")) && colon > 0 && colon < t.size() - 1) {
        return t.mid(colon + 1).trimmed();
    }
    return t;
}

// Used for the serverError kind, where the message may still name the real cause. Known causes get
// a fixed text, and what is left is shown as it came if it is fit to be read.
QString humanizeOrderFailure(const QString &message) {
    const QString m = message.toLower();
    if (m.contains(u"material inativ")) {
        return QStringLiteral("Um material deste pedido está inativo no cadastro online. Ative o material ou remova o item antes de enviar.");
    }
    if (m.contains(u"material_id") && errorHas(m, {"nao encontrado", "não encontrado"})) {
        return QStringLiteral("Um material deste pedido não existe mais no cadastro online. Revise os itens do pedido offline.");
    }
    if (m.contains(u"cliente_id obrigator") || (m.contains(u"fornecedor") && m.contains(u"invalid"))) {
        return QStringLiteral("O fornecedor deste pedido não foi reconhecido no cadastro online. Confira o fornecedor antes de reenviar.");
    }
    if (errorHas(m, {"duplicate key", "unique constraint", "já utilizado"})) {
        return QStringLiteral("Este pedido parece já ter sido registrado no sistema.");
    }
    if (errorHas(m, {"nao foi poss", "não foi poss", "verifique fornecedor"})) {
        return errorShorten(message);
    }
    // The bare word, or the word in quotes as inside a JSON body, tells the user nothing and gets
    // general advice.
    if (m.trimmed() == u"internal" || m.contains(u"\"internal\"")) {
        return QStringLiteral("Não foi possível registrar este pedido agora. Verifique se o fornecedor e os materiais ainda existem no cadastro e tente novamente.");
    }
    const QString s = stripHttpNoise(message);
    // The length is measured after the HTTP prefix is gone. A text with the client mark is
    // technical and falls to the general message below.
    if (!s.isEmpty() && !s.toLower().contains(kClientMark) && s.size() <= 220) {
        return s;
    }
    return QStringLiteral("Não foi possível registrar este pedido agora. Verifique fornecedor e materiais ou tente enviar sem PIX/conta.");
}

// Tries the sources from most to least specific: the payee error's own message, the response body,
// then the exception's text form. A body that is empty, of another JSON type or without a usable
// message falls through to the text form.
QString extractMessage(const std::exception_ptr &error) {
    if (const auto payee = payeeError(error)) {
        return payee->message();
    }
    if (const auto failure = clientFailure(error)) {
        if (failure->response) {
            const QJsonValue body = failure->response->data;
            if (body.isObject()) {
                if (const auto text = userFacingApiBody(body.toObject()); text && !text->trimmed().isEmpty()) {
                    return *text;
                }
            } else if (body.isString() && !body.toString().trimmed().isEmpty()) {
                return userFacingError(body.toString());
            }
        }
    }
    QString text = textFormOf(error);
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    // Only a leading "Exception: " is cut, and 11 is its length with the blank.
    if (at == 0) {
        text = text.mid(11);
    }
    return text.trimmed();
}

// Status and words are judged separately, so one error can bring two hints: a 400 whose message
// names an inactive material gets the general advice first and the material's after it.
QStringList operationalDetails(const std::exception_ptr &error, const QString &message) {
    QStringList hints;
    if (const auto failure = clientFailure(error); failure && failure->response) {
        const int status = failure->response->statusCode;
        if (status == 400) {
            hints << QStringLiteral("Revise fornecedor, materiais e cadastro PIX/conta deste pedido.");
        } else if (status == 409) {
            hints << QStringLiteral("O sistema indicou conflito com um pedido ou dado já existente.");
        } else if (status == 500 || status == 503) {
            hints << QStringLiteral("Se continuar falhando, tente enviar sem PIX/conta ou pule este pedido e avise o suporte com data e valor.");
        }
    }
    const QString m = message.toLower();
    if (m.contains(u"material inativ")) {
        hints << QStringLiteral("Ative o material no cadastro online ou remova o item do pedido offline.");
        // Returning here keeps the supplier hint out when the material is already named as the
        // cause.
        return hints;
    }
    if (m.contains(u"material_id") && m.contains(u"nao encontrado")) {
        hints << QStringLiteral("Cadastre o material no sistema online antes de reenviar.");
        return hints;
    }
    if (m.contains(u"fornecedor") && m.contains(u"invalid")) {
        hints << QStringLiteral("Selecione novamente o fornecedor no modo offline antes de enviar.");
    }
    return hints;
}

}  // namespace

QString offlineSyncErrorKindName(OfflineSyncErrorKind kind) {
    // Indexed by the enum's value with no range check: the names must stand in the order of the
    // enum's declaration, and a new kind needs its name at the same place.
    static const char *names[] = {"orderDuplicate",    "paymentDocumentDuplicate", "paymentDocumentMissing",
                                  "paymentSuspectDuplicate", "paymentPushFailed", "serverError",
                                  "networkTimeout",    "networkOffline",           "validation",
                                  "unknown"};
    return QStringLiteral("OfflineSyncErrorKind.") + QLatin1String(names[static_cast<int>(kind)]);
}

// The caller's message is kept word for word, without classification or humanize.
OfflineSyncErrorInfo OfflineSyncErrorInfo::validationFailure(const QString &message) {
    OfflineSyncErrorInfo info;
    info.kind = OfflineSyncErrorKind::validation;
    info.message = message;
    return info;
}

namespace {

// The rules on one lower-case text, first match wins.
OfflineSyncErrorKind kindOfText(const QString &m) {
    if (errorHas(m, {"took longer", "timeout", "aborted"})) {
        return OfflineSyncErrorKind::networkTimeout;
    }
    if (errorHas(m, {"connection errored", "connection failed", "failed host lookup", "network is unreachable"})) {
        return OfflineSyncErrorKind::networkOffline;
    }
    if (errorHas(m, {"status code of 500", "http 500"})) {
        return OfflineSyncErrorKind::serverError;
    }
    // The document rules stand before the order rule below, which also looks for "duplicad":
    // "documento duplicado" is about the payee, not the order.
    if (m.contains(u"documento") && errorHas(m, {"duplicad", "cadastrado", "já esta"})) {
        return OfflineSyncErrorKind::paymentDocumentDuplicate;
    }
    if (m.contains(u"documento") && errorHas(m, {"invalid", "obrig", "informe", "cpf", "cnpj"})) {
        return OfflineSyncErrorKind::paymentDocumentMissing;
    }
    // Stands before the duplicate rule, so "cadastro semelhante já existe" is a suspected match
    // and not a duplicate order.
    if (errorHas(m, {"semelhante", "similar", "desafio", "challenge", "status code of 428", "http 428"})) {
        return OfflineSyncErrorKind::paymentSuspectDuplicate;
    }
    // Must precede the next rule: "chave pix duplicada" also holds "duplicad" and would be taken
    // for a duplicate order.
    if (m.contains(u"chave pix") && m.contains(u"duplic")) {
        return OfflineSyncErrorKind::paymentPushFailed;
    }
    if (errorHas(m, {"já existe", "duplicad", "já foi", "already", "processada", "status code of 409", "http 409"})) {
        return OfflineSyncErrorKind::orderDuplicate;
    }
    if (errorHas(m, {"fornecedor", "payload", "inválido", "invalido", "material inativ"}) ||
        (m.contains(u"material_id") && errorHas(m, {"nao encontrado", "não encontrado"}))) {
        return OfflineSyncErrorKind::validation;
    }
    // The broadest words come last, so a message that names both the supplier and PIX is a
    // validation error.
    if (errorHas(m, {"pagamento", "pix"})) {
        return OfflineSyncErrorKind::paymentPushFailed;
    }
    return OfflineSyncErrorKind::unknown;
}

}  // namespace

OfflineSyncErrorKind OfflineSyncErrorInfo::classifyMessage(const QString &message, const std::exception_ptr &error) {
    if (const auto payee = payeeError(error)) {
        return payee->kind;
    }
    // The service's words first: a refusal that names what went wrong is
    // told by that, whatever its status ("Documento ja cadastrado" sent
    // with a 500 is the duplicate document). The client's status and
    // failure kind decide only where the words name no kind.
    const OfflineSyncErrorKind byWords = kindOfText(message.toLower());
    // Without a client failure probeText would add nothing, and a second pass would give the same
    // answer.
    if (byWords != OfflineSyncErrorKind::unknown || !clientFailure(error)) {
        return byWords;
    }
    // "Falha" answered with status 409 names no kind by itself; the probe adds "status code of
    // 409", which makes it orderDuplicate.
    return kindOfText(probeText(message, error));
}

QString OfflineSyncErrorInfo::humanize(const QString &message, OfflineSyncErrorKind kind,
                                       const std::exception_ptr &error) {
    if (const auto payee = payeeError(error)) {
        return payee->message();
    }
    // Only serverError, validation and unknown use the message; the other kinds have a fixed text.
    // humanizeStored relies on this when it asks for those texts with an empty message.
    switch (kind) {
    case OfflineSyncErrorKind::orderDuplicate:
        return QStringLiteral("Este pedido parece já ter sido enviado online. Você pode tentar novamente ou pular este pedido.");
    case OfflineSyncErrorKind::paymentDocumentDuplicate:
        return QStringLiteral("O documento (CPF/CNPJ) deste cadastro PIX/conta ja existe no sistema online.");
    case OfflineSyncErrorKind::paymentDocumentMissing:
        return QStringLiteral("O cadastro PIX/conta está sem documento valido. Complete o cadastro ou envie o pedido sem vincular pagamento.");
    case OfflineSyncErrorKind::paymentSuspectDuplicate:
        return QStringLiteral("Encontramos um cadastro muito parecido no sistema online. Você pode continuar criando um cadastro novo (com confirmação), usar o cadastro existente ou corrigir os dados.");
    case OfflineSyncErrorKind::paymentPushFailed:
        return QStringLiteral("Nao foi possivel enviar o cadastro PIX/conta online.");
    case OfflineSyncErrorKind::serverError:
        return humanizeOrderFailure(message);
    case OfflineSyncErrorKind::networkTimeout:
        return QStringLiteral("A conexão demorou demais. Verifique sua internet e tente enviar de novo.");
    case OfflineSyncErrorKind::networkOffline:
        return QStringLiteral("Nao foi possivel conectar. Verifique sua internet.");
    case OfflineSyncErrorKind::validation:
        return errorShorten(message);
    case OfflineSyncErrorKind::unknown:
        break;
    }
    // A message of the service's own is shown; the general texts are for a
    // refusal that brought none (the message is then the client's text form).
    if (!message.toLower().contains(kClientMark)) {
        return errorShorten(message);
    }
    // The status is read from the probe, since the message itself may not hold it.
    if (httpStatus(probeText(message, error)) == 400) {
        return QStringLiteral("Algum dado do pedido ou do cadastro PIX/conta está inválido. Revise as informacoes ou envie sem PIX/conta.");
    }
    return QStringLiteral("Não foi possivel concluir o envio. Tente novamente em instantes.");
}

QString OfflineSyncErrorInfo::humanizeStored(const std::optional<QString> &text) {
    if (!text || text->trimmed().isEmpty()) {
        return QString();
    }
    const QString t = text->trimmed();
    // A kind's own text stored as the last error is shown as it is: read
    // again, its words could name another kind ("O documento (CPF/CNPJ) ...
    // ja existe" holds "documento" and "cpf").
    for (const OfflineSyncErrorKind kind :
         {OfflineSyncErrorKind::orderDuplicate, OfflineSyncErrorKind::paymentDocumentDuplicate,
          OfflineSyncErrorKind::paymentDocumentMissing, OfflineSyncErrorKind::paymentSuspectDuplicate,
          OfflineSyncErrorKind::paymentPushFailed, OfflineSyncErrorKind::networkTimeout,
          OfflineSyncErrorKind::networkOffline}) {
        // The comparison is exact, so after a change to one of the fixed texts, copies saved
        // earlier no longer match and are classified by their words.
        if (t == humanize(QString(), kind)) {
            return t;
        }
    }
    // No exception is left at this point, so the words alone decide.
    return humanize(t, classifyMessage(t));
}

OfflineSyncErrorInfo OfflineSyncErrorInfo::fromException(const std::exception_ptr &error) {
    OfflineSyncErrorInfo info;
    // The raw message feeds both the classification and the hints. The shown text would not do for
    // them: for an inactive material, humanizeOrderFailure's sentence no longer holds "material
    // inativ".
    const QString message = extractMessage(error);
    info.kind = classifyMessage(message, error);
    info.message = humanize(message, info.kind, error);
    const auto payee = payeeError(error);
    if (payee) {
        info.similar = payee->candidates;
        // The payee error's own detail goes in first, ahead of the general hints.
        if (payee->detail && !payee->detail->trimmed().isEmpty()) {
            info.hints << payee->detail->trimmed();
        }
    }
    info.hints << operationalDetails(error, message);
    if (payee) {
        info.existingUsuarioId = payee->existingUsuarioId;
        // Without a valid id from the error, the first similar record stands in for the existing
        // one. It stays without a value if that record's id cannot be read.
        if ((!info.existingUsuarioId || *info.existingUsuarioId < 1) && !info.similar.isEmpty()) {
            info.existingUsuarioId = jsonIdFromText(info.similar.first().value(QLatin1String("id")));
        }
        info.challengeId = payee->challengeId;
        info.codigoDesafio = payee->codigoDesafio;
    }
    return info;
}

}  // namespace qv
