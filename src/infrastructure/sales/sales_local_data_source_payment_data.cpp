// Saved payment data, the payee registration policy, the client PIX sessions,
// the bank list and the company-number lookup of the service client. The
// members are thin: the work runs in coroutines of this file that hold what
// they need by value.
#include "infrastructure/sales/sales_local_data_source_payment_data.h"

#include "core/http/http_request.h"
#include "core/http/service_client_factory.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source_answers.h"
#include "utils/address/address_text_matching.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/pix/payment_beneficiary_rules.h"

#include <QJsonArray>
#include <QSet>
#include <QRegularExpression>

#include <algorithm>

using namespace std::chrono_literals;

namespace qv {

namespace {

using Sales = SalesLocalDataSource;
using namespace service_answers;

// The members pass their arguments by value to coroutines that build a request, await `send` and
// read the outcome with `objectAnswer`. Most failures end as none, false or an empty list; opening
// a PIX session is the exception and raises its error. The bank list and the company lookup go to
// the public data client, and the bank list is then kept in the root AppScope, so later calls in
// the same run find it there. The static helpers at the end clean raw bank names and company rows
// for these two coroutines.
const QString kSavedPaymentDataPath = QStringLiteral("/api/pagamentos-dados");
const QString kPixPolicyPath = QStringLiteral("/api/pix-cadastro-policy");
const QString kPixSessionsPath = QStringLiteral("/api/sessao-clientes");

// --- saved payment data ---

// None when the service could not be asked or answered something else.
QCoro::Task<std::optional<QList<QJsonObject>>> searchSavedPaymentData(HttpClient client, int limit, QString query,
                                                                     std::optional<QString> paymentType) {
    const QString q = query.trimmed();
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), kSavedPaymentDataPath + QStringLiteral("/search"));
    // One text is sent under four names, so a search for "maria" carries nome=maria, q=maria,
    // chave_pix=maria and cpf_cnpj=maria. An empty text is not held back here.
    for (const char *key : {"nome", "q", "chave_pix", "cpf_cnpj"}) {
        request.addQuery(QLatin1String(key), q);
    }
    // A limit below 1 becomes 500 and one above 1000 is cut: 0 gives 500, 50 stays 50, 2000 gives
    // 1000.
    request.addQuery(QStringLiteral("limit"), QString::number(limit < 1 ? 500 : std::min(limit, 1000)));
    const QString type = paymentType.value_or(QString()).trimmed().toLower();
    // " PIX " is sent as "pix". A type other than these two is dropped without an error, so the
    // search then covers both kinds of payment data.
    if (type == QLatin1String("pix") || type == QLatin1String("banco")) {
        request.addQuery(QStringLiteral("tipo_pagamento"), type);
    }
    const Outcome outcome = co_await send(std::move(client), std::move(request));
    const auto body = objectAnswer(outcome, {200});
    // A 200 answer whose `data` is not a list counts as a failure. An empty list is a real answer
    // that found nothing, and it must stay distinct from none for the callers of searchSavedPix.
    if (!body || !body->value(QLatin1String("data")).isArray()) {
        logQuietFailure("listSavedPix", outcome);
        co_return std::nullopt;
    }
    co_return jsonObjects(body->value(QLatin1String("data")));
}

// The same search for callers that treat a failed request like a search without matches; the
// failure is then visible in the log alone.
QCoro::Task<QList<QJsonObject>> listSavedPaymentData(HttpClient client, int limit, QString query,
                                                    std::optional<QString> paymentType) {
    auto searching = searchSavedPaymentData(std::move(client), limit, std::move(query), std::move(paymentType));
    std::optional<QList<QJsonObject>> rows = co_await std::move(searching);
    co_return rows.value_or(QList<QJsonObject>{});
}

// Expects a trimmed key that is not empty, which lookupSavedPixByKey sees to before it calls.
QCoro::Task<std::optional<QJsonObject>> lookUpSavedPaymentData(HttpClient client, QString key,
                                                               std::optional<QString> keyType) {
    HttpRequest request = Sales::buildRequest(QStringLiteral("GET"), kSavedPaymentDataPath + QStringLiteral("/lookup"));
    request.addQuery(QStringLiteral("chave_pix"), key);
    // Unlike the search filter, the key type keeps its case and is not checked against a list of
    // known words; a blank one is left out.
    const QString type = keyType.value_or(QString()).trimmed();
    if (!type.isEmpty()) {
        request.addQuery(QStringLiteral("tipo_chave_pix"), type);
    }
    const Outcome outcome = co_await send(std::move(client), std::move(request));
    const auto body = objectAnswer(outcome, {200});
    // `data` has to be an object. With null there, the caller gets the same none as after a failed
    // request, so none does not prove that the key is unknown.
    if (!body || !body->value(QLatin1String("data")).isObject()) {
        logQuietFailure("lookupSavedPixByKey", outcome);
        co_return std::nullopt;
    }
    co_return body->value(QLatin1String("data")).toObject();
}

// --- the registration policy ---

QCoro::Task<std::optional<QJsonObject>> readPixPolicy(HttpClient client) {
    const Outcome outcome = co_await send(std::move(client), Sales::buildRequest(QStringLiteral("GET"), kPixPolicyPath));
    // The error is looked at apart from the body so that its text reaches the debug output. An
    // answer without an error that is not a 200 object ends as none further down, with nothing
    // printed.
    if (outcome.error) {
        debugPrint(QStringLiteral("getPixCadastroPolicy: ") + describeException(outcome.error));
        co_return std::nullopt;
    }
    const auto body = objectAnswer(outcome, {200});
    if (!body) {
        co_return std::nullopt;
    }
    const QJsonValue policy = body->value(QLatin1String("policy"));
    // The policy may come wrapped in `policy` or be the answer itself. If `policy` is present but
    // not an object, the whole body is returned.
    co_return policy.isObject() ? policy.toObject() : *body;
}

// Sends the policy exactly as given. The answer's body is not read, so a caller that wants the
// stored policy has to ask for it with getPixCadastroPolicy.
QCoro::Task<bool> writePixPolicy(HttpClient client, QJsonObject policy) {
    const Outcome outcome = co_await send(
        std::move(client), Sales::buildRequest(QStringLiteral("PUT"), kPixPolicyPath, HttpBody::json(policy)));
    if (outcome.error) {
        // A refused write confirmation ends here too (a cancelled request).
        debugPrint(QStringLiteral("savePixCadastroPolicy: ") + describeException(outcome.error));
    }
    // False covers a refusal as well as a lost connection, so it does not prove that the service
    // kept the old policy.
    co_return outcome.isSuccess();
}

// --- client PIX sessions ---

QString pixSessionPath(const QString &token, const QString &suffix = {}) {
    // The token is encoded as one path segment, so a slash or a question mark inside it cannot
    // change the route. The suffix is joined unencoded and has to be a fixed path such as
    // "/cancelar".
    return kPixSessionsPath + QLatin1Char('/') + encodePathSegment(token) + suffix;
}

// A session may be opened without a payee: with no id, or one below 1, the body is an empty object
// instead of carrying an id of 0.
QCoro::Task<std::optional<QJsonObject>> openPixSession(HttpClient client, std::optional<qint64> payeeId) {
    QJsonObject body;
    if (payeeId && *payeeId > 0) {
        body.insert(QStringLiteral("usuario_pagamento_id"), *payeeId);
    }
    const Outcome outcome = co_await send(
        std::move(client),
        Sales::buildRequest(QStringLiteral("POST"), kPixSessionsPath, HttpBody::json(body), receiveWithin(20s)));
    // This has to come before the body is read. It turns a failed request into an exception with
    // the service's `error` text or the fallback, where objectAnswer alone would reduce the
    // failure to none.
    applyMessageRule(outcome.error, MessageRule{.fields = {"error"}, .fallback = QStringLiteral("Falha ao criar sessao PIX")});
    // Both 200 and 201 count as created. Another status without an error, or a body that is not an
    // object, still gives none, so a caller has to check the result even when nothing was thrown.
    co_return objectAnswer(outcome, {200, 201});
}

// A poll or a cancellation: the whole object of a 200 answer, else none.
QCoro::Task<std::optional<QJsonObject>> askPixSession(HttpClient client, HttpRequest request, const char *member) {
    // Set here so that polling and cancelling share one limit, shorter than the 20 seconds given
    // to the creation.
    request.receiveTimeout = 15s;
    const Outcome outcome = co_await send(std::move(client), std::move(request));
    auto body = objectAnswer(outcome, {200});
    if (!body) {
        // `member` serves the log alone; it tells a failed poll from a failed cancellation, since
        // both run through this coroutine.
        logQuietFailure(member, outcome);
    }
    co_return body;
}

// --- banks ---

// The banks of this program run, shared by every client: empty until the
// first call fills it, then kept as it is.
struct RegisteredBanksCache {
    // Empty also means "not read yet". That works because both lists that readRegisteredBanks can
    // store contain the common banks and so are not empty.
    QStringList banks;
};

// These names fill gaps in the service's list and replace it when the request fails. Where
// bankDisplayNameFromRaw knows a bank, its table holds the same spelling as here; change both
// together, or one bank may show under two names.
const QStringList &commonBanks() {
    static const QStringList banks{
        QStringLiteral("Banco do Brasil S.A."),
        QStringLiteral("CAIXA ECONOMICA FEDERAL"),
        QStringLiteral("BANCO SANTANDER (BRASIL) S.A."),
        QStringLiteral("Banco Bradesco S.A."),
        QStringLiteral("ITAU UNIBANCO S.A."),
        QStringLiteral("Banco Inter S.A."),
        QStringLiteral("Banco BMG S.A."),
        QStringLiteral("Banco C6 S.A."),
        QStringLiteral("Banco Safra S.A."),
        QStringLiteral("BANCO COOPERATIVO SICREDI S.A."),
        QStringLiteral("BANCO COOPERATIVO SICOOB S.A. - BANCO SICOOB"),
        QStringLiteral("BANCO ORIGINAL DO AGRONEGOCIO S.A. (BANCOOB)"),
        QStringLiteral("BANCO BV S.A."),
        QStringLiteral("Banco BTG Pactual S.A."),
        QStringLiteral("Banco PAN S.A."),
        QStringLiteral("Banco Original S.A."),
        QStringLiteral("Banco Neon S.A."),
        QStringLiteral("Banco Ribeirao Preto S.A."),
        QStringLiteral("Banco Rendimento S.A."),
        QStringLiteral("BANCO XP S.A."),
        QStringLiteral("BANCO DIGIO S.A."),
        QStringLiteral("BANCO MODAL S.A."),
        QStringLiteral("BANCO MERCANTIL DO BRASIL S.A."),
        QStringLiteral("BANCO ALFA S.A."),
        QStringLiteral("BANCO ABC BRASIL S.A."),
        QStringLiteral("BANCO CITIBANK S.A."),
        QStringLiteral("NU PAGAMENTOS S.A. - INSTITUICAO DE PAGAMENTO"),
        QStringLiteral("PICPAY BANK - BANCO MULTIPLO S.A"),
        QStringLiteral("MERCADO PAGO INSTITUICAO DE PAGAMENTO LTDA."),
        QStringLiteral("Banco Daycoval S.A."),
        QStringLiteral("Banco Votorantim S.A."),
        QStringLiteral("BANESTES S.A. BANCO DO ESTADO DO ESPIRITO SANTO"),
    };
    return banks;
}

// Lower case without accents, only a-z and 0-9 between single blanks, the
// register's abbreviation "bco" read as "banco": "BCO INTER S.A." and
// "Banco Inter S.A.", or "ITAÚ UNIBANCO S.A." and "ITAU UNIBANCO S.A.", are
// one bank.
QString bankKey(const QString &displayName) {
    static const QRegularExpression other(QStringLiteral("[^a-z0-9]"));
    static const QRegularExpression abbreviation(QStringLiteral("\\bbco\\b"));
    // Accents go first, because the next step turns whatever is not a-z or 0-9 into a blank:
    // "itaú" would otherwise shrink to "ita" and no longer equal "itau".
    QString key = address::stripAccents(displayName.toLower());
    key.replace(other, QStringLiteral(" "));
    // "BCO INTER S.A." is "bco inter s a " at this point and ends as "banco inter s a". The dots
    // of "S.A." count as separators, so "Banco Inter SA" ends in "sa" and gets a key of its own.
    key.replace(abbreviation, QStringLiteral("banco"));
    return key.simplified();
}

// Builds the list in two passes, the service's banks and then the fixed ones. The first name with
// a given key stays, so the service's spelling wins where the two differ only in case, accents or
// punctuation.
QStringList mergedBankList(const QJsonArray &entries) {
    QStringList names;
    QSet<QString> keys;
    auto add = [&](const QString &name) {
        const QString key = bankKey(name);
        // A name made of signs alone has an empty key and is dropped too.
        if (!key.isEmpty() && !keys.contains(key)) {
            keys.insert(key);
            names.append(name);
        }
    };
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject bank = entry.toObject();
        const QString fullName = Sales::stringValue(bank.value(QLatin1String("fullName")));
        // The short `name` is preferred; `fullName` stands in when it is empty. Both are still
        // checked by the filter that follows.
        QString raw = Sales::stringValue(bank.value(QLatin1String("name")));
        if (raw.isEmpty()) {
            raw = fullName;
        }
        // The filter reads the whole names: what tells a settlement system or
        // a broker often follows the hyphen that the display name cuts off
        // ("BCO CENTRAL DO BRASIL - SELIC").
        if (Sales::nonRetailBankToken(raw) || Sales::nonRetailBankToken(fullName)) {
            continue;
        }
        // Shortening comes after the filter, and the key is taken from the shortened name. Entries
        // that differ only after " - " therefore become one bank.
        const QString name = Sales::bankDisplayNameFromRaw(raw).trimmed();
        if (name.isEmpty()) {
            continue;
        }
        add(name);
    }
    for (const QString &bank : commonBanks()) {
        // A fixed name comes through unchanged: those that contain " - " match a fragment of the
        // table before the cut is reached. The retail filter is not applied to them.
        add(Sales::bankDisplayNameFromRaw(bank));
    }
    // Compared in lower case because the names mix styles: "Banco Votorantim S.A." comes before
    // "BANCO XP S.A.", where a plain comparison would put the capitals first.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    return names;
}

QCoro::Task<QStringList> readRegisteredBanks() {
    // The cached list is copied out before anything is awaited. Calls that overlap before the
    // first answer each send their own request, and the last one to finish sets the list.
    if (const QStringList &cached = AppScope::root().get<RegisteredBanksCache>().banks; !cached.isEmpty()) {
        co_return cached;
    }
    // Built with HttpClient::request and not with Sales::buildRequest, which keeps the service's
    // own headers out of a request to a public host.
    const Outcome outcome = co_await send(ServiceClientFactory::publicDataClient(),
                                          HttpClient::request(QStringLiteral("GET"), QStringLiteral("/api/banks/v1")));
    QStringList banks;
    if (outcome.isOk() && outcome.data().isArray()) {
        // An empty array is a valid answer here and still yields the fixed banks, sorted. The
        // failure branch hands them out in their declared order.
        banks = mergedBankList(outcome.data().toArray());
    } else {
        logQuietFailure("fetchRegisteredBanks", outcome);
        // For the rest of the run: the form still offers the common banks.
        banks = commonBanks();
    }
    // The cache is fetched from the scope again here, so no reference into it is held across the
    // await above.
    AppScope::root().get<RegisteredBanksCache>().banks = banks;
    co_return banks;
}

// --- company numbers ---

QCoro::Task<std::optional<CnpjDadosBeneficiario>> lookUpCompany(QString number) {
    // Normalizing comes first so that a number typed with its mask passes the check. A number that
    // fails it gives none without a request.
    const QString cnpj = normalizeCnpj(number);
    if (!isValidCnpj(cnpj)) {
        co_return std::nullopt;
    }
    const Outcome outcome =
        co_await send(ServiceClientFactory::publicDataClient(),
                      HttpClient::request(QStringLiteral("GET"), QStringLiteral("/api/cnpj/v1/") + encodePathSegment(cnpj)));
    QString name;
    if (const auto body = objectAnswer(outcome, {200})) {
        name = Sales::stringValue(body->value(QLatin1String("razao_social")));
        // The trade name stands in for an empty registered name. A row with neither is treated
        // like a company that was not found, even if it holds an address.
        if (name.isEmpty()) {
            name = Sales::stringValue(body->value(QLatin1String("nome_fantasia")));
        }
        if (!name.isEmpty()) {
            // Looks in the row and then in its `estabelecimento`. It borrows `body` by reference,
            // so it must not outlive this block.
            auto field = [&body](const char *key) { return Sales::enderecoCampoFromCnpjApiRow(*body, key); };
            // Fields the registry left empty arrive as none, not as empty texts. Designated
            // initializers have to follow the order in which the struct declares its fields.
            co_return CnpjDadosBeneficiario{
                .nome = PaymentBeneficiaryRules::normalizeNameForSave(name),
                .telefone = Sales::telefoneDigitsFromCnpjApiRow(*body),
                .cep = field("cep"),
                .logradouro = field("logradouro"),
                .numero = field("numero"),
                .complemento = field("complemento"),
                .bairro = field("bairro"),
                .municipio = field("municipio"),
                .uf = field("uf"),
            };
        }
    }
    logQuietFailure("consultarDadosCnpj", outcome);
    // The public registry does not know the new alphanumeric numbers yet: a
    // valid one is taken, and the name is asked for by hand.
    if (isAlphanumericCnpj(cnpj)) {
        // An empty record and none mean different things to the caller: the record says the number
        // is acceptable but nothing is known about it, none says there is no usable result.
        co_return CnpjDadosBeneficiario{};
    }
    // A valid number of digits alone ends here when the registry has no named row for it, and also
    // when the request failed.
    co_return std::nullopt;
}

// Keeps ASCII digits only, so "(11) 3333-4444" becomes "1133334444"; digits of other scripts are
// dropped as well.
QString cnpjDigitsOnly(const QJsonValue &value) {
    QString digits;
    for (const QChar c : Sales::stringValue(value)) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(c);
        }
    }
    return digits;
}

}  // namespace

// The members are plain functions that return the coroutine's task. client() is called before the
// task starts, so the task does not use this object; turning a member into a coroutine would tie
// it to the object's lifetime.
QCoro::Task<QList<QJsonObject>> SalesLocalDataSource::listSavedPix(int limit, QString query,
                                                                   std::optional<QString> paymentType) {
    return listSavedPaymentData(client(), limit, std::move(query), std::move(paymentType));
}

// For callers that have to tell "could not ask" (none) from "nothing found" (an empty list);
// listSavedPix joins the two.
QCoro::Task<std::optional<QList<QJsonObject>>> SalesLocalDataSource::searchSavedPix(
    int limit, QString query, std::optional<QString> paymentType) {
    return searchSavedPaymentData(client(), limit, std::move(query), std::move(paymentType));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::lookupSavedPixByKey(QString key,
                                                                                  std::optional<QString> keyType) {
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty()) {
        // The member is not a coroutine, so it needs a finished task to return. The lambda
        // captures nothing because its closure is gone once the statement ends, while a coroutine
        // would still refer to it.
        return []() -> QCoro::Task<std::optional<QJsonObject>> { co_return std::nullopt; }();
    }
    return lookUpSavedPaymentData(client(), trimmed, std::move(keyType));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::getPixCadastroPolicy() { return readPixPolicy(client()); }

QCoro::Task<bool> SalesLocalDataSource::savePixCadastroPolicy(QJsonObject policy) {
    return writePixPolicy(client(), std::move(policy));
}

// A failed request raises its exception when the returned task is awaited, so a caller has to
// handle that besides the none.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::criarSessaoClientePix(
    std::optional<qint64> usuarioPagamentoId) {
    return openPixSession(client(), usuarioPagamentoId);
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::consultarSessaoClientePix(QString token) {
    const QString trimmed = token.trimmed();
    // A blank token would leave the bare sessions path with a trailing slash, which names no
    // session, so no request is sent.
    if (trimmed.isEmpty()) {
        return []() -> QCoro::Task<std::optional<QJsonObject>> { co_return std::nullopt; }();
    }
    return askPixSession(client(), buildRequest(QStringLiteral("GET"), pixSessionPath(trimmed)),
                         "consultarSessaoClientePix");
}

// None does not tell whether the session was cancelled: the service may have acted although its
// answer was late or lost.
QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::cancelarSessaoClientePix(QString token) {
    const QString trimmed = token.trimmed();
    if (trimmed.isEmpty()) {
        return []() -> QCoro::Task<std::optional<QJsonObject>> { co_return std::nullopt; }();
    }
    return askPixSession(client(),
                         buildRequest(QStringLiteral("POST"), pixSessionPath(trimmed, QStringLiteral("/cancelar"))),
                         "cancelarSessaoClientePix");
}

QCoro::Task<QStringList> SalesLocalDataSource::fetchRegisteredBanks() { return readRegisteredBanks(); }

QCoro::Task<std::optional<CnpjDadosBeneficiario>> SalesLocalDataSource::consultarDadosCnpj(QString cnpj) {
    return lookUpCompany(std::move(cnpj));
}

// Maps a raw bank name to the one shown. Known fragments are tried before the hyphen cut, because
// some of the fixed names contain " - " themselves and would lose their second half.
QString SalesLocalDataSource::bankDisplayNameFromRaw(const QString &raw) {
    const QString name = raw.trimmed();
    if (name.isEmpty()) {
        return name;
    }
    // The first fragment found anywhere in the name wins, whole word or not. A text with both
    // SICOOB and BANCOOB gets the SICOOB name, so the order of the rows matters when one is added.
    static const std::pair<const char *, const char *> kFragments[] = {
        {"BRADESCO", "Banco Bradesco S.A."},
        {"ITAU", "ITAU UNIBANCO S.A."},
        {"SANTANDER", "BANCO SANTANDER (BRASIL) S.A."},
        {"CAIXA", "CAIXA ECONOMICA FEDERAL"},
        {"BANCO DO BRASIL", "Banco do Brasil S.A."},
        {"SICOOB", "BANCO COOPERATIVO SICOOB S.A. - BANCO SICOOB"},
        {"BANCOOB", "BANCO ORIGINAL DO AGRONEGOCIO S.A. (BANCOOB)"},
        {"COOPERATIVO DO BRASIL", "BANCO ORIGINAL DO AGRONEGOCIO S.A. (BANCOOB)"},
        {"SICREDI", "BANCO COOPERATIVO SICREDI S.A."},
        {"NUBANK", "NU PAGAMENTOS S.A. - INSTITUICAO DE PAGAMENTO"},
        {"NU PAGAMENTOS", "NU PAGAMENTOS S.A. - INSTITUICAO DE PAGAMENTO"},
        {"PICPAY", "PICPAY BANK - BANCO MULTIPLO S.A"},
        {"MERCADO PAGO", "MERCADO PAGO INSTITUICAO DE PAGAMENTO LTDA."},
    };
    // Upper case makes the search ignore case but keeps accents: "ITAÚ UNIBANCO S.A." does not
    // match ITAU and goes on as written. mergedBankList still joins it with the fixed entry
    // through bankKey.
    const QString upper = name.toUpper();
    for (const auto &[fragment, displayName] : kFragments) {
        if (upper.contains(QLatin1String(fragment))) {
            return QLatin1String(displayName);
        }
    }
    // "Name - Other name" keeps the first name.
    static const QRegularExpression secondName(QStringLiteral("\\s-\\s"));
    // The hyphen needs a blank on both sides: "Banco Alfa - Agencia" is cut at index 10 to "Banco
    // Alfa", while "Banco A-B" stays whole.
    const qsizetype at = name.indexOf(secondName);
    return at < 0 ? name : name.left(at).trimmed();
}

// The words are matched anywhere and in either case, so "liquida" also covers longer forms such as
// "LIQUIDACAO". Pass the whole raw name, since a shortened one may have lost the word that
// decides.
bool SalesLocalDataSource::nonRetailBankToken(const QString &displayName) {
    // Settlement and clearing systems, custodians, brokers, securities dealers
    // and asset managers: no one's account is there.
    static const QRegularExpression pattern(
        QStringLiteral("(selic|liquida|camara|c[aâ]mara|clear|cust[oó]dia|corretora|distribuidora|dtvm|ctvm|ccvm|"
                       "scd|scfi|sfi|asset)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(displayName).hasMatch();
}

// The row's own field wins over the one in `estabelecimento`, which lets one reader serve flat and
// nested answers. An empty text counts as absent in both places.
std::optional<QString> SalesLocalDataSource::enderecoCampoFromCnpjApiRow(const QJsonObject &row, const char *key) {
    QString value = stringValue(row.value(QLatin1String(key)));
    const QJsonValue establishment = row.value(QLatin1String("estabelecimento"));
    if (value.isEmpty() && establishment.isObject()) {
        value = stringValue(establishment.toObject().value(QLatin1String(key)));
    }
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

std::optional<QString> SalesLocalDataSource::telefoneDigitsFromCnpjApiRow(const QJsonObject &row) {
    // The order is the preference: first phone, second phone, then the establishment's. A row that
    // keeps area code and number together in the first field works too, as the absent second part
    // adds no digits.
    QList<std::pair<QJsonValue, QJsonValue>> pairs{
        {row.value(QLatin1String("ddd_telefone_1")), row.value(QLatin1String("telefone_1"))},
        {row.value(QLatin1String("ddd_telefone_2")), row.value(QLatin1String("telefone_2"))},
    };
    const QJsonValue establishment = row.value(QLatin1String("estabelecimento"));
    if (establishment.isObject()) {
        const QJsonObject e = establishment.toObject();
        pairs.append({e.value(QLatin1String("ddd1")), e.value(QLatin1String("telefone1"))});
    }
    for (const auto &[areaCode, number] : pairs) {
        const QString joined = cnpjDigitsOnly(areaCode) + cnpjDigitsOnly(number);
        // Area code and number have to make 10 or 11 digits: "11" with "33334444" gives 10 and is
        // taken, "11" alone gives 2 and the next pair is tried.
        if (joined.size() == 10 || joined.size() == 11) {
            return joined;
        }
    }
    return std::nullopt;
}

}  // namespace qv
