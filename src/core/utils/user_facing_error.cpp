/*
 * Turns a failure in whatever form it arrives (exception, exception pointer, JSON body or plain
 * text) into a short text for the user. The userFacingError overloads lead either to the
 * ApiFailure path, which asks the response body first, then the message, then the failure kind, or
 * straight to fromText. There the text loses its type prefixes, is looked up as a code, searched
 * for known phrases and shown as it is only when it passes the final checks. Both lookup tables
 * are built on first use and only read afterwards.
 */
#include "core/utils/user_facing_error.h"

#include "core/utils/json_values.h"

#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kNoConnection = u"Sem conexao com o sistema. Verifique a internet e tente de novo."_s;
const QString kInsecure = u"Nao foi possivel conectar com seguranca. Tente de novo."_s;
const QString kSessionExpired = u"Sessao expirada. Faca login de novo."_s;
const QString kUnknownDevice =
    u"Nao foi possivel identificar este aparelho. Feche o app e abra de novo."_s;
const QString kUnavailable =
    u"Sistema temporariamente indisponivel. Tente de novo em alguns segundos."_s;
const QString kBadData = u"Dados incompletos ou invalidos. Tente de novo."_s;
const QString kNoPermission = u"Voce nao tem permissao para esta acao."_s;
const QString kTalkFailed = u"Nao foi possivel falar com o sistema. Tente de novo."_s;
const QString kCancelled = u"Operacao cancelada."_s;

// Longest text that is still shown as it is.
constexpr qsizetype kMaxFriendlyLength = 180;

// Codes that share one text; codeTable flattens these rows into a hash with one entry per code.
struct CodeRow {
    QStringList codes;
    QString text;
};

// Service error codes (lower case) and what the user reads for them.
const QHash<QString, QString> &codeTable() {
    // Codes must be written here in lower case, since userFacingErrorCode lowers its key before
    // the lookup; a row with a capital letter would not be found.
    static const QHash<QString, QString> table = [] {
        const QList<CodeRow> rows = {
            {{u"token_required"_s, u"sessao_invalida"_s, u"session token is mandatory"_s,
              u"unauthorized"_s},
             kSessionExpired},
            {{u"invalid_token"_s}, u"Sessao invalida. Faca login de novo."_s},
            {{u"token_mismatch_codigo"_s},
             u"Sem permissao para esta empresa. Faca login de novo."_s},
            {{u"token_validation_error"_s},
             u"Nao foi possivel validar a sessao. Faca login de novo."_s},
            {{u"machine_id_obrigatorio"_s}, kUnknownDevice},
            {{u"postgres_unavailable"_s, u"postgres_indisponivel"_s, u"service_unavailable"_s},
             kUnavailable},
            {{u"internal"_s, u"internal_server_error"_s},
             u"Erro interno. Tente de novo; se continuar, fale com o suporte."_s},
            // The service has sent this one in several encodings over time.
            {{u"payload_invalido"_s, u"payload inválido"_s, u"payload invalido"_s,
              u"payload invã¡lido"_s, u"bad_request"_s, u"validation_error"_s},
             kBadData},
            {{u"permissao_negada"_s, u"forbidden"_s}, kNoPermission},
            {{u"rbac_indisponivel"_s},
             u"Controle de permissoes indisponivel. Tente mais tarde."_s},
            {{u"caixa_fechado"_s}, u"Abra o caixa antes de continuar."_s},
            {{u"caixa_fechado_obrigatorio"_s},
             u"Abra o caixa antes de registrar pagamento em dinheiro."_s},
            {{u"dinheiro_nao_permitido_no_modo_atual"_s},
             u"Neste modo do caixa nao e permitido pagar em dinheiro."_s},
            {{u"operacao_ja_processada"_s}, u"Esta operacao ja foi processada."_s},
            {{u"pedido_financeiro_imutavel"_s},
             u"Este pedido ja tem movimento financeiro. Estorne no caixa/extrato antes de "
             u"editar ou excluir."_s},
            {{u"too_many_requests"_s, u"rate_limited"_s},
             u"Muitas tentativas. Aguarde e tente de novo."_s},
            {{u"tenant_inativo"_s}, u"Conta inativa. Fale com o suporte."_s},
            {{u"tenant_db_nao_configurado"_s},
             u"Empresa sem configuracao completa. Fale com o suporte."_s},
            {{u"tenant_nao_encontrado"_s}, u"Empresa nao encontrada."_s},
            {{u"update_package_not_configured"_s, u"update_package_not_found"_s},
             u"Atualizacao nao disponivel no momento."_s},
            {{u"material_nao_encontrado"_s}, u"Material nao encontrado."_s},
            {{u"table_not_found"_s},
             u"Cadastro indisponivel nesta empresa. Fale com o suporte."_s},
            {{u"request_in_progress"_s},
             u"Esta operacao ainda esta sendo processada. Aguarde."_s},
            {{u"not_found"_s}, u"Registro nao encontrado."_s},
            {{u"codigo_cliente é obrigatório"_s, u"codigo_cliente e obrigatorio"_s},
             u"Empresa nao identificada. Faca login de novo."_s},
            {{u"usuario e senha são obrigatórios"_s, u"usuario e senha sao obrigatorios"_s},
             u"Informe usuario e senha."_s},
            {{u"usuario_senha_invalidos"_s, u"credenciais_invalidas"_s},
             u"Usuario ou senha invalidos."_s},
            {{u"pedido_nao_encontrado"_s, u"order_not_found"_s}, u"Pedido nao encontrado."_s},
            {{u"item_nao_encontrado"_s}, u"Item nao encontrado."_s},
            {{u"estoque_insuficiente"_s, u"insufficient_stock"_s},
             u"Estoque insuficiente para esta operacao."_s},
            {{u"valor_invalido"_s}, u"Valor invalido."_s},
            {{u"quantidade_invalida"_s}, u"Quantidade invalida."_s},
            {{u"pagamento_nao_encontrado"_s}, u"Pagamento nao encontrado."_s},
            {{u"caixa_ja_aberto"_s}, u"O caixa ja esta aberto."_s},
            {{u"caixa_ja_fechado"_s}, u"O caixa ja esta fechado."_s},
            {{u"sessao_caixa_invalida"_s}, u"Sessao de caixa invalida. Abra o caixa de novo."_s},
            {{u"duplicado"_s}, u"Registro ja existente."_s},
            {{u"conflict"_s}, u"Conflito de dados. Atualize e tente de novo."_s},
            {{u"chave_ja_cadastrada_neste_usuario"_s},
             u"Esta chave PIX ja esta cadastrada neste cadastro. Digite uma chave diferente."_s},
            {{u"chave_pix_vinculada"_s},
             u"Esta chave PIX ja pertence a outro cadastro. Digite uma chave diferente."_s},
            {{u"chave_documento_diverge"_s},
             u"O CPF ou CNPJ da chave PIX deve ser igual ao documento deste cadastro."_s},
            {{u"chave_pix obrigatoria"_s}, u"Informe a chave PIX."_s},
            {{u"timeout"_s}, u"A operacao demorou demais. Tente de novo."_s},
            {{u"network_error"_s}, kNoConnection},
        };
        // An insert replaces an earlier entry, so a code listed in two rows would take the text of
        // the later one.
        QHash<QString, QString> byCode;
        for (const CodeRow &row : rows) {
            for (const QString &code : row.codes)
                byCode.insert(code, row.text);
        }
        return byCode;
    }();
    return table;
}

// One row of the phrase table: any of its alternatives matches when the text
// contains every phrase of that alternative.
struct PhraseRow {
    // The outer list means "or", the inner one "and": {"sessao", "expir"} needs both pieces, while
    // {"handshake"}, {"certificate"} needs either.
    QList<QStringList> alternatives;
    QString text;
};

// Checked in order on the lower-cased text; the first matching row wins.
const QList<PhraseRow> &phraseTable() {
    // Row order decides when a text fits several rows: "handshake timed out" reads as no
    // connection, because "timed out" stands in the first row. The broad "http " comes last so
    // that more specific phrases win.
    static const QList<PhraseRow> rows = {
        {{{u"socketexception"_s}, {u"connection refused"_s}, {u"failed host lookup"_s},
          {u"network is unreachable"_s}, {u"connection timed out"_s}, {u"timed out"_s}},
         kNoConnection},
        {{{u"handshake"_s}, {u"certificate"_s}}, kInsecure},
        {{{u"session token"_s}, {u"token_required"_s}, {u"invalid_token"_s},
          {u"sessao"_s, u"expir"_s}},
         kSessionExpired},
        {{{u"machineid"_s}, {u"machine_id"_s}, {u"machine id"_s}}, kUnknownDevice},
        {{{u"postgres"_s}, {u"psycopg"_s}, {u"sqlstate"_s}}, kUnavailable},
        {{{u"payload"_s}}, kBadData},
        {{{u"permission"_s}, {u"permissao_negada"_s}, {u"forbidden"_s}}, kNoPermission},
        {{{u"esc/pos"_s}, {u"spooler"_s}, {u"raw via"_s}, {u"bytes esc"_s},
          {u"impressao termica requer"_s}},
         u"Nao foi possivel imprimir. Confira se a impressora esta ligada e configurada."_s},
        {{{u"geocodificar"_s}, {u"geocode"_s}}, u"Nao foi possivel localizar o endereco no mapa."_s},
        {{{u"http "_s}}, kTalkFailed},
    };
    return rows;
}

std::optional<QString> matchPhrase(const QString &lower) {
    for (const PhraseRow &row : phraseTable()) {
        for (const QStringList &phrases : row.alternatives) {
            // Starts true, so an empty alternative would match every text; each one needs at least
            // one phrase, in lower case.
            bool all = true;
            for (const QString &phrase : phrases)
                all = all && lower.contains(phrase);
            if (all)
                return row.text;
        }
    }
    return std::nullopt;
}

const QRegularExpression &bareCodePattern() {
    // Anchored to the whole text and limited to lower case: "saldo_baixo" and "erro" are bare
    // codes, "Erro" and "saldo baixo" are not.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(u"[a-z0-9_]+"_s));
    return re;
}

bool isBareCode(const QString &text) { return bareCodePattern().match(text).hasMatch(); }

QString failureTypeName() { return QString::fromLatin1(kApiFailureTypeName); }

// A null value is the empty text; anything else its text form, trimmed.
QString asString(const QJsonValue &value) { return jsonText(value, {.trim = true}); }

// Short, free of code fragments and stack traces, and not a bare code.
bool looksFriendly(const QString &text) {
    // These checks only decide whether a text may be shown unchanged; one that fails can still be
    // translated through a code or a phrase.
    if (text.size() > kMaxFriendlyLength)
        return false;
    if (text.contains(u'{') || text.contains(u"at "_s))
        return false;
    const QString lower = text.toLower();
    if (lower.contains(u"traceback"_s) || lower.contains(failureTypeName().toLower()))
        return false;
    // Tested on the text in its own case, not on the lowered copy, or a single capitalised word
    // such as "Cancelado" would count as a code.
    return !isBareCode(text);
}

// Drops the type prefixes that text forms of exceptions start with.
QString stripErrorPrefixes(QString text) {
    static const QRegularExpression exceptionPrefix(u"^Exception:\\s*"_s);
    static const QRegularExpression stateErrorPrefix(u"^StateError:\\s*"_s);
    static const QRegularExpression badStatePrefix(u"^Bad state:\\s*"_s,
                                                   QRegularExpression::CaseInsensitiveOption);
    // Matches the type name, a bracketed part up to its first "]", and a colon. The name is
    // escaped so that it is taken literally.
    static const QRegularExpression failurePrefix(
        u"^"_s + QRegularExpression::escape(failureTypeName()) + u"\\s*\\[[^\\]]*\\]:\\s*"_s);
    // Each pattern is applied once, at the start of the text, in this order: "Exception: Bad
    // state: x" loses both prefixes and becomes "x", while "Bad state: Exception: x" becomes
    // "Exception: x".
    for (const QRegularExpression *re :
         {&exceptionPrefix, &stateErrorPrefix, &badStatePrefix, &failurePrefix})
        text.remove(*re);
    return text.trimmed();
}

// The user text for the text form of an error.
QString fromText(const QString &raw, const QString &fallback) {
    QString text = raw.trimmed();
    if (text.isEmpty())
        return fallback;
    text = stripErrorPrefixes(text);
    // A bare type prefix ("ApiFailure [bad response]: ") says nothing to the user.
    if (text.isEmpty())
        return fallback;

    // The exact code goes before the phrases because its text is more precise: "invalid_token"
    // alone gives the invalid session text, while the same word inside a longer sentence reaches
    // the phrase table and gives the expired one.
    if (auto known = userFacingErrorCode(text))
        return *known;

    // The lowered copy serves the searches only; text keeps its case because it may be returned to
    // the user.
    const QString lower = text.toLower();
    if (auto phrase = matchPhrase(lower))
        return *phrase;

    static const QRegularExpression statusCodeWord(u"\\bstatuscode\\b"_s,
                                                   QRegularExpression::CaseInsensitiveOption);
    // Exactly three digits starting with 4 or 5, standing as a word: 404 and 503 match, 4045 does
    // not.
    static const QRegularExpression httpStatusNumber(u"\\b[45][0-9]{2}\\b"_s);
    if (statusCodeWord.match(text).hasMatch())
        return kTalkFailed;
    // A number alone proves nothing, as it may be an order or an amount. "Erro 503 no servidor"
    // becomes the generic text, while "Pedido 450 nao encontrado" passes on and is shown.
    if (httpStatusNumber.match(text).hasMatch() &&
        (lower.contains(u"erro"_s) || lower.contains(u"falha"_s)))
        return kTalkFailed;

    // An unlisted code such as "saldo_bloqueado" gives the fallback and is not shown.
    if (isBareCode(text) && text.contains(u'_'))
        return userFacingErrorCode(text).value_or(fallback);

    // Texts that still begin with an exception type's name, such as "FormatException: x", are not
    // for the user. The plain "Exception:" prefix is already gone by now.
    static const QRegularExpression exceptionName(u"^[A-Za-z]+Exception"_s);
    if (exceptionName.match(text).hasMatch() || text.contains(failureTypeName()) ||
        text.contains(u"StackOverflow"_s))
        return fallback;

    // The only place where the incoming text itself is returned, so a new kind of technical text
    // must be caught before this point or in looksFriendly.
    if (!text.contains(u"Null check"_s) && looksFriendly(text))
        return text;
    return fallback;
}

// Text form of an exception that is not an HTTP client failure.
QString exceptionText(const std::exception &error) {
    // Even this message passes through fromText in the caller, so one longer than 180 characters,
    // or one holding "{", can still end as the fallback.
    if (auto *user = dynamic_cast<const UserFacingException *>(&error))
        return user->message();
    // stripErrorPrefixes takes this prefix off again, so the user sees the bare message, and an
    // empty message leads to the fallback.
    if (auto *state = dynamic_cast<const StateError *>(&error))
        return u"Bad state: "_s + state->message();
    if (auto *socket = dynamic_cast<const SocketError *>(&error))
        return socket->message();
    return QString::fromUtf8(error.what());
}

bool holdsApiFailure(const std::exception_ptr &error) {
    if (!error)
        return false;
    try {
        // Rethrowing is how the type inside an exception_ptr is found; the exception is caught
        // again here and does not leave the function.
        std::rethrow_exception(error);
    } catch (const ApiFailure &) {
        return true;
    } catch (...) {
        return false;
    }
}

// Only null or missing moves on to the other key: an empty string under the first key is returned
// as it is. When both are missing the result is undefined.
QJsonValue firstNonNull(const QJsonObject &body, const QString &key, const QString &other) {
    const QJsonValue value = body.value(key);
    if (!value.isNull() && !value.isUndefined())
        return value;
    return body.value(other);
}

// What the service's answer to a failed request says, if anything.
std::optional<QString> httpResponseMessage(const ApiFailure &failure) {
    if (!failure.response)
        return std::nullopt;
    const QJsonValue &data = failure.response->data;
    // Objects are read by their message and error fields, non-blank text as raw text; a list, a
    // number or an empty answer says nothing, and the caller goes on to the failure's own message.
    if (data.isObject())
        return userFacingApiBody(data.toObject());
    // Uses the default fallback because the caller's is not passed in. That text is not empty, so
    // an unreadable text body gives the default text even when the caller supplied another.
    if (data.isString() && !data.toString().trimmed().isEmpty())
        return fromText(data.toString(), defaultErrorFallback());
    return std::nullopt;
}

}  // namespace

QString defaultErrorFallback() { return u"Nao foi possivel concluir. Tente de novo."_s; }

std::optional<QString> userFacingErrorCode(const QString &code) {
    const QString key = code.trimmed().toLower();
    if (key.isEmpty())
        return std::nullopt;
    const auto &table = codeTable();
    if (auto it = table.constFind(key); it != table.constEnd())
        return it.value();
    // Looser than the table: any text containing the word counts, whole sentences included, so
    // "Payload muito grande" gives the invalid data text.
    if (key.contains(u"payload"_s))
        return kBadData;
    if (key.contains(u"postgres"_s))
        return kUnavailable;
    // None, rather than a fallback, lets callers try their next source.
    return std::nullopt;
}

std::optional<QString> userFacingApiBody(const QJsonObject &body) {
    // Each field is looked up under its English key first, then its Portuguese one.
    const QString message = asString(firstNonNull(body, u"message"_s, u"mensagem"_s));
    const QString error = asString(firstNonNull(body, u"error"_s, u"erro"_s));

    if (message.isEmpty()) {
        if (error.isEmpty())
            return std::nullopt;
        if (auto known = userFacingErrorCode(error))
            return known;
        return fromText(error, defaultErrorFallback());
    }
    if (auto known = userFacingErrorCode(message))
        return known;

    // Generic gateway texts: the error code says more than the message.
    const QString lower = message.toLower();
    // {"message": "Not authorized", "error": "tenant_inativo"} gives the inactive account text.
    // With an unknown error code the message is still tried through fromText.
    if (lower.contains(u"session token"_s) || lower.contains(u"mandatory"_s) ||
        lower.contains(u"not authorized"_s) || message == u"Too many requests"_s) {
        if (auto known = userFacingErrorCode(error))
            return known;
        return fromText(message, defaultErrorFallback());
    }
    // A readable message beats the error code: "Saldo insuficiente" beside "valor_invalido" is
    // shown as written.
    if (looksFriendly(message))
        return message;
    // The message is too long, technical or a bare code, so the error code gets its turn before
    // phrases are sought in the message.
    if (auto known = userFacingErrorCode(error))
        return known;
    return fromText(message, defaultErrorFallback());
}

QString userFacingError(const ApiFailure &failure, const QString &fallback) {
    // The service's answer comes first, since it can name the actual reason where the failure's
    // message and kind describe only the request.
    if (auto fromBody = httpResponseMessage(failure); fromBody && !fromBody->isEmpty())
        return *fromBody;

    const QString message = failure.message.trimmed();
    if (!message.isEmpty()) {
        const QString text = fromText(message, fallback);
        // Getting the fallback back is the sign that fromText recognised nothing.
        if (text != fallback)
            return text;
        // Stops a message such as "FormatException: x", or one that already equals the fallback,
        // from being replaced by a text derived from the kind. Long texts and bare codes go on to
        // the switch.
        if (looksFriendly(message))
            return fallback;
    }

    switch (failure.kind) {
    case ApiFailureKind::connectionTimeout:
    case ApiFailureKind::sendTimeout:
    case ApiFailureKind::receiveTimeout:
    case ApiFailureKind::connectionError:
        return kNoConnection;
    case ApiFailureKind::badCertificate:
        return kInsecure;
    case ApiFailureKind::cancel:
        return kCancelled;
    case ApiFailureKind::badResponse:
    case ApiFailureKind::unknown:
        // The cause is followed only when it is not another ApiFailure. sanitizeHttpException can
        // store the original failure as the cause, and following it would walk through nested
        // failures again.
        if (failure.cause && !holdsApiFailure(failure.cause))
            return userFacingError(failure.cause, fallback);
        break;
    }
    // Last resort for a response or unknown kind without a usable cause: the text form goes
    // through the usual prefix, code and phrase steps.
    return fromText(failure.toString(), fallback);
}

QString userFacingError(const std::exception &error, const QString &fallback) {
    // An ApiFailure caught as a plain std::exception would otherwise lose its response and kind;
    // the cast sends it to the fuller overload.
    if (auto *failure = dynamic_cast<const ApiFailure *>(&error))
        return userFacingError(*failure, fallback);
    return fromText(exceptionText(error), fallback);
}

QString userFacingError(const std::exception_ptr &error, const QString &fallback) {
    if (!error)
        return fallback;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        // Back to the std::exception overload, which sorts out the concrete type; anything thrown
        // that is not a std::exception gives the fallback.
        return userFacingError(e, fallback);
    } catch (...) {
        return fallback;
    }
}

QString userFacingError(const QJsonObject &body, const QString &fallback) {
    if (auto text = userFacingApiBody(body); text && !text->isEmpty())
        return *text;
    // With neither a message nor an error in the body, its whole text form is treated like any raw
    // text.
    return fromText(asString(body), fallback);
}

QString userFacingError(const QJsonValue &value, const QString &fallback) {
    // Checked first so that null and missing values give the fallback without being turned into
    // text.
    if (value.isNull() || value.isUndefined())
        return fallback;
    if (value.isObject())
        return userFacingError(value.toObject(), fallback);
    return fromText(asString(value), fallback);
}

QString userFacingError(const QString &text, const QString &fallback) {
    return fromText(text, fallback);
}

QString userFacingError(const char *text, const QString &fallback) {
    // A null pointer becomes an empty QString and so gives the fallback.
    return fromText(QString::fromUtf8(text), fallback);
}

QString userFacingError(std::nullopt_t, const QString &fallback) { return fallback; }

ApiFailure sanitizeHttpException(const ApiFailure &failure) {
    const QString text = userFacingError(failure);
    // Already the user's text: the failure is returned as it is, without another layer of cause.
    if (failure.message == text)
        return failure;
    // Kind, request and response stay, so callers can still branch on them; only the message
    // changes. An existing cause is kept; otherwise the original failure becomes the cause, which
    // preserves its raw message.
    ApiFailure rewritten(failure.kind, failure.request, text, failure.response,
                         failure.cause ? failure.cause : std::make_exception_ptr(failure));
    // Copied separately because the constructor call above does not receive it.
    rewritten.stackTrace = failure.stackTrace;
    return rewritten;
}

}  // namespace qv
