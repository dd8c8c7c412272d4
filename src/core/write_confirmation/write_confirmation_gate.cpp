/*
 * Holds back edits and deletions sent through an HTTP client until the user has typed a code. An
 * interceptor asks shouldConfirm about each outgoing request, which weighs method, path, body and
 * any running grant, and hands those that need an answer to confirm. There the first request opens
 * the dialog and later ones wait for the same answer. A yes lets the request go on and opens a
 * timed grant for one area; a no or an exception rejects it. Grant and open question live in one
 * session-bound state object, so they are shared by every client the gate is attached to.
 */
#include "core/write_confirmation/write_confirmation_gate.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <qcoro/qcorosignal.h>

namespace qv {
namespace {

// One open confirmation dialog whose answer every waiting request shares.
class PendingConfirmation : public QObject {
    Q_OBJECT
public:
    // While both answer and error are empty the dialog is still open. The signal carries no value,
    // so one of the two must be set before finish() is called, or the woken requests would read a
    // refusal.
    std::optional<bool> answer;
    std::exception_ptr error;
    void finish() { Q_EMIT finished(); }

Q_SIGNALS:
    void finished();
};

// A grant and an open question belong to the session that asked: a logout or
// a unit switch forgets them.
struct GateState {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    // There is room for one grant only: confirming in another area replaces the earlier one, even
    // if that still had time left.
    std::optional<QString> grantedScope;
    std::optional<QDateTime> grantExpiry;
    std::shared_ptr<PendingConfirmation> pending;
};

// Looks the state up afresh on every call. Use the reference at once and don't keep it across a
// co_await, where the session may end; confirm takes a shared pointer for that reason.
GateState &state() { return AppScope::root().get<GateState>(); }

const QString kCancelledText = QStringLiteral("Gravação cancelada pelo usuário.");

class GateInterceptor final : public HttpInterceptor {
public:
    QString tag() const override { return WriteConfirmationGate::kInterceptorTag; }

    QCoro::Task<InterceptorStep> onRequest(HttpRequest request, HttpClient) override {
        if (!WriteConfirmationGate::shouldConfirm(request)) {
            co_return InterceptorStep::next(std::move(request));
        }
        // The request is copied into confirm, so it is still whole here to be moved onward or put
        // into the failure.
        bool confirmed = false;
        std::exception_ptr error;
        {
            // The exchange waits on the user's answer, not on the network:
            // it is not in flight meanwhile.
            const HttpClient::WaitingOnUser asking;
            try {
                confirmed = co_await WriteConfirmationGate::confirm(request);
            } catch (...) {
                // The exception is only stored here, so that the rejection is built after the
                // block has ended and the waiting mark has been taken off.
                error = std::current_exception();
            }
        }
        if (error) {
            co_return InterceptorStep::reject(
                ApiFailure(ApiFailureKind::unknown, request, describeException(error), std::nullopt, error));
        }
        if (!confirmed) {
            co_return InterceptorStep::reject(ApiFailure(ApiFailureKind::cancel, request, kCancelledText));
        }
        co_return InterceptorStep::next(std::move(request));
    }
};

// Flattens a JSON value so that postLooksLikeEdit can tell a filled id from an empty one. Null and
// missing keys give an empty string; arrays and objects give "{}", which is not empty and so
// counts as filled.
QString textOf(const QJsonValue &v) {
    if (v.isNull() || v.isUndefined()) {
        return {};
    }
    if (v.isString()) {
        return v.toString();
    }
    if (v.isDouble()) {
        return jsonText(v, {.realPrecision = 6});
    }
    if (v.isBool()) {
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return QStringLiteral("{}");
}

}  // namespace

void WriteConfirmationGate::attachTo(HttpClient &client) {
    // The tag makes a second call on the same client do nothing, so a request isn't put through
    // the gate twice.
    if (client.hasInterceptor(kInterceptorTag)) {
        return;
    }
    client.addInterceptor(std::make_shared<GateInterceptor>());
}

// Maps a path to the area a grant covers. The first match wins and case is ignored:
// "/api/Materials/7" gives "estoque", and a path that fits none shares "geral".
QString WriteConfirmationGate::scopeForPath(const QString &path) {
    const QString p = path.toLower();
    if (p.contains(QLatin1String("/api/inventory")) || p.contains(QLatin1String("/api/materials"))) {
        return QStringLiteral("estoque");
    }
    if (p.contains(QLatin1String("/api/clients")) || p.contains(QLatin1String("/account-current"))) {
        return QStringLiteral("financeiro");
    }
    if (p.contains(QLatin1String("/api/caixa"))) {
        return QStringLiteral("caixa");
    }
    if (p.contains(QLatin1String("/api/cacambas")) || p.contains(QLatin1String("/cacamba"))) {
        return QStringLiteral("cacambas");
    }
    return QStringLiteral("geral");
}

QString WriteConfirmationGate::requestPath(const HttpRequest &request) {
    const QString given = request.path.trimmed();
    if (!given.isEmpty()) {
        return given;
    }
    // Reached only when the request has no path of its own, or a blank one. The URL's path comes
    // without the query string, whereas a given path may still carry one.
    return request.url().path();
}

bool WriteConfirmationGate::hasActiveGrant(const QString &scope) {
    const auto &s = state();
    if (!s.grantedScope || !s.grantExpiry) {
        return false;
    }
    // The end is exclusive: with 300 seconds, a grant given at 10:00:00 still holds at 10:04:59
    // and is gone at 10:05:00.
    return *s.grantedScope == scope && Clock::current().now() < *s.grantExpiry;
}

// Decides whether a POST changes an existing record: either its body names one through a filled id
// field, or its path contains an edit word. A body that is neither a JSON object nor multipart
// returns false before the path is looked at.
bool WriteConfirmationGate::postLooksLikeEdit(const HttpRequest &request) {
    QJsonObject map;
    if (request.body.kind() == HttpBody::Kind::Json && request.body.jsonValue().isObject()) {
        map = request.body.jsonValue().toObject();
    } else if (request.body.isMultipart()) {
        for (const auto &field : request.body.form().fields) {
            map.insert(field.name, field.value);
        }
    } else {
        return false;
    }
    const QString path = requestPath(request).toLower();
    static const char *const kKeys[] = {"id",      "Id",        "movimento_id",     "moviment_id",
                                        "despesa_id", "item_id", "cliente_id_update"};
    static const QRegularExpression existingMovement(QStringLiteral("/stock/movements/\\d+"));
    for (const char *key : kKeys) {
        const QString k = QString::fromLatin1(key);
        const QString value = textOf(map.value(k)).trimmed();
        // Blank, "0" and "null" mean that no record is named, so a form sending id=0 for a new
        // entry isn't taken for an edit.
        if (value.isEmpty() || value == QLatin1String("0") ||
            value.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        // On these paths item_id alone doesn't prove an edit. With item_id 12, a POST to
        // "/supplies/stock/movements" moves on to the next key, while
        // "/supplies/stock/movements/8" is an edit because the path itself carries a number.
        if (k == QLatin1String("item_id")) {
            if (path.contains(QLatin1String("/expenses"))) {
                continue;
            }
            if (path.contains(QLatin1String("/supplies/stock/movements"))) {
                if (existingMovement.match(path).hasMatch()) {
                    return true;
                }
                continue;
            }
            return true;
        }
        return true;
    }
    // Lower-case words are enough, as the path was lowered above.
    static const QRegularExpression editWord(QStringLiteral("/(update|edit|alterar|estornar|delete)"));
    return editWord.match(path).hasMatch();
}

bool WriteConfirmationGate::isEditOrDelete(const HttpRequest &request) {
    const QString method = request.method.toUpper();
    if (method == QLatin1String("DELETE") || method == QLatin1String("PUT") ||
        method == QLatin1String("PATCH")) {
        return true;
    }
    if (method == QLatin1String("POST")) {
        return postLooksLikeEdit(request);
    }
    return false;
}

// Lists paths that are never asked about. Matching is by substring on the lowered path, so
// prefixes and trailing ids don't matter; some entries hold only for write methods, the rest for
// any.
bool WriteConfirmationGate::isExcludedPath(const QString &rawPath, const QString &rawMethod) {
    const QString path = rawPath.toLower();
    const QString method = rawMethod.toUpper();
    const bool writeMethod = method == QLatin1String("POST") || method == QLatin1String("PUT") ||
                             method == QLatin1String("PATCH") || method == QLatin1String("DELETE");
    auto has = [&path](const char *text) { return path.contains(QLatin1String(text)); };
    // The scale house and the truck weighing: a weighing never waits for a
    // typed code. The drivers' registry is not a weighing: its edits still ask.
    if (has("/api/balanceiro") || (has("/api/pesagem") && !has("/api/pesagem/motoristas"))) {
        return true;
    }
    if ((has("/api/orders") || has("/api/sales") || has("/api/itens-pedido")) && writeMethod) {
        return true;
    }
    if (has("/api/ponto") && writeMethod) {
        return true;
    }
    if (has("/api/inventory/create") || has("/api/inventory/start") || has("/api/inventory/sessions") ||
        has("/api/price-tables")) {
        return true;
    }
    // The second test catches a price path with a query string, such as
    // "/api/materials/7/price?x=1", which doesn't end in "/price".
    if (has("/api/materials") && (path.endsWith(QLatin1String("/price")) || has("/price?"))) {
        return true;
    }
    for (const char *text : {"/device_status", "/app/version", "/api/ping", "/login", "/auth",
                             "/api/orders/items-batch", "/api/orders/next-number", "/api/orders/reserve",
                             "/api/sessao-clientes", "/api/usuarios-pagamento"}) {
        if (has(text)) {
            return true;
        }
    }
    return false;
}

bool WriteConfirmationGate::shouldConfirm(const HttpRequest &request) {
    const QString method = request.method.toUpper();
    if (method == QLatin1String("GET") || method == QLatin1String("HEAD")) {
        return false;
    }
    if (request.extraFlag(QStringLiteral("skipWriteConfirm"))) {
        return false;
    }
    if (!isEditOrDelete(request)) {
        return false;
    }
    const QString path = requestPath(request);
    if (hasActiveGrant(scopeForPath(path))) {
        return false;
    }
    return !isExcludedPath(path, method);
}

// Returns a phrase starting with a verb, without a full stop, because confirm places it after
// "Digite o código abaixo para " and adds the stop itself.
QString WriteConfirmationGate::describeOperation(const HttpRequest &request) {
    const QString method = request.method.toUpper();
    const bool del = method == QLatin1String("DELETE");
    const QString path = requestPath(request);
    if (path.contains(QLatin1String("/api/clients"))) {
        return del ? QStringLiteral("excluir este cliente") : QStringLiteral("alterar dados do cliente");
    }
    if (path.contains(QLatin1String("/account-current"))) {
        return del ? QStringLiteral("excluir este lancamento da conta corrente")
                   : QStringLiteral("alterar lancamento na conta corrente");
    }
    if (path.contains(QLatin1String("/api/caixa"))) {
        return QStringLiteral("alterar movimento no caixa");
    }
    if (path.contains(QLatin1String("/api/cacambas")) || path.contains(QLatin1String("/cacamba"))) {
        return QStringLiteral("alterar dados de cacamba");
    }
    if (path.contains(QLatin1String("/api/inventory"))) {
        return QStringLiteral("alterar dados de inventario/estoque");
    }
    if (path.contains(QLatin1String("/api/materials"))) {
        return QStringLiteral("alterar dados de estoque/material");
    }
    return del ? QStringLiteral("excluir este registro") : QStringLiteral("alterar este registro");
}

QCoro::Task<bool> WriteConfirmationGate::confirm(HttpRequest request) {
    const std::shared_ptr<WriteConfirmationPrompt> prompt = AppScope::root().findShared<WriteConfirmationPrompt>();
    if (!prompt || !prompt->canPrompt()) {
        // With nobody to ask, the write goes through, but no grant is stored, so the next one is
        // judged anew.
        co_return true;
    }
    // Held across the question: a grant never reaches a session that began
    // while it was open.
    const std::shared_ptr<GateState> s = AppScope::root().share<GateState>();
    // The local shared pointer keeps the object alive while this request waits, even after the
    // asking request has cleared it from the state.
    if (auto pending = s->pending) {
        if (!pending->answer && !pending->error) {
            co_await qCoro(pending.get(), &PendingConfirmation::finished);
        }
        if (pending->error) {
            std::rethrow_exception(pending->error);
        }
        co_return pending->answer.value_or(false);
    }
    auto pending = std::make_shared<PendingConfirmation>();
    // Stored before the first suspension, so that a request arriving while the dialog is open
    // finds it and doesn't open a second one.
    s->pending = pending;
    const QString scope = scopeForPath(requestPath(request));
    bool answer = false;
    std::exception_ptr error;
    try {
        answer = co_await prompt->askForCode(
            QStringLiteral("Confirmar alteração"),
            QStringLiteral("Digite o código abaixo para ") + describeOperation(request) + QLatin1Char('.'),
            QStringLiteral("Confirmar"));
    } catch (...) {
        error = std::current_exception();
    }
    // Cleared before the waiting requests are woken: one that writes again straight away then
    // meets either the new grant or a fresh question, not this finished one.
    if (s->pending == pending) {
        s->pending.reset();
    }
    if (error) {
        // Waiting requests get the same exception as the one that asked, so it must be stored and
        // signalled before the rethrow leaves this function.
        pending->error = error;
        pending->finish();
        std::rethrow_exception(error);
    }
    // Only a yes is remembered; after a refusal the next write asks again. The area is that of the
    // request that opened the dialog.
    if (answer) {
        s->grantedScope = scope;
        s->grantExpiry = Clock::current().now().addSecs(kGrantSeconds);
    }
    pending->answer = answer;
    pending->finish();
    co_return answer;
}

}  // namespace qv

#include "write_confirmation_gate.moc"
