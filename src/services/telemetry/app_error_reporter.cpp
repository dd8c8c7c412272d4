/*
 * Turns application errors into JSON records, posts them to the service and stores those that were
 * not delivered. Qt's critical and fatal messages, failed service calls and direct callers all end
 * up in report, which drops repeats, gathers the context and hands the record to deliverPayload.
 * flushPending later sends the stored records through the same deliverPayload, so both paths share
 * the headers, the signature and the memory of recent deliveries. That memory, the current screen
 * and the cached machine id live in ReporterState at the root of the state container.
 */
#include "services/telemetry/app_error_reporter.h"

#include "core/app_mode.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/crypto/crypto.h"
#include "core/http/service_client_factory.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"
#include "core/utils/machine_id.h"
#include "infrastructure/sales/service_client_hooks.h"
#include "qv_build_config.h"
#include "utils/preferences/auth_preferences.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSysInfo>
#include <QThread>

#include <atomic>

namespace qv {
namespace {

// The message hook runs on whichever thread logged, so the handler it chains
// to is kept apart from the reporter's state (which only the UI thread touches).
std::atomic<QtMessageHandler> g_previousHandler{nullptr};

// The reporter's state for the run, an entry of the state container's root.
// Emptying the container (tests) gives the toolkit back its previous message
// handler.
struct ReporterState {
    ReporterState() = default;
    // A copy would hand the message handler back a second time when destroyed, so copying is ruled
    // out.
    ReporterState(const ReporterState &) = delete;
    ReporterState &operator=(const ReporterState &) = delete;
    ~ReporterState() {
        if (installed) {
            // The exchange leaves the pointer null, so a message still passing through the hook
            // falls back to stderr. If there was no previous handler, installing null restores
            // Qt's default one.
            qInstallMessageHandler(g_previousHandler.exchange(nullptr));
        }
    }

    bool installed = false;
    // True while flushPending is working through the queue; a second call returns at once instead
    // of sending the same entries in parallel.
    bool flushing = false;
    QString currentScreen;
    // Filled once a usable id has been resolved; a failed attempt leaves it empty, so the next
    // report tries again.
    std::optional<QString> machineId;
    std::optional<QString> sistema;
    // Dedupe key to the time of its last successful delivery. Refused or unreachable attempts are
    // not entered, so they do not block a retry.
    QMap<QString, QDateTime> recentDeliveries;
};

// Who is logged in, for the reports: belongs to the login, so a logout or the
// next user's login never reports under the previous name.
struct ReporterUser {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::login;
    std::optional<QString> usuario;
};

ReporterState &state() { return AppScope::root().get<ReporterState>(); }

// How one attempt ended: rejected means the service answered with an error, unreachable that no
// answer came. report queues the record in both cases, while flushPending keeps it only for
// unreachable.
enum class Delivery { delivered, rejected, unreachable };

// Milliseconds after a delivery in which the same key counts as a repeat. Delivered at 12:00:00, a
// repeat at 12:00:44 is dropped and one at 12:00:45 is sent again.
constexpr qint64 kDedupeMs = 45'000;

// Gives the text that goes both into the record and into the dedupe key, so it must be settled
// before the key is built. It is never empty and is cut to 8000 UTF-16 units; two errors that
// differ only after that point count as the same.
QString errorText(const QString &error) {
    QString text = error.trimmed();
    if (text.isEmpty()) {
        text = QStringLiteral("Erro desconhecido");
    }
    if (text.size() > 8000) {
        text = text.left(8000);
    }
    return text;
}

// Joins the three parts that make two reports the same, e.g. "api|GET /x|HTTP 500: Falha". Screen,
// user and stack trace are left out, so the same error on another screen is still a repeat.
QString dedupeKeyOf(const QString &origem, const QString &funcao, const QString &erro) {
    return origem + QLatin1Char('|') + funcao + QLatin1Char('|') + erro;
}

// Keeps the delivery memory from growing through a long run. Below 80 entries nothing is scanned;
// from there on, entries older than five minutes go. That age is well above kDedupeMs, so no entry
// that could still mark a repeat is lost.
void purgeRecent() {
    auto &recent = state().recentDeliveries;
    if (recent.size() < 80) {
        return;
    }
    const QDateTime now = Clock::current().now();
    for (auto it = recent.begin(); it != recent.end();) {
        if (it.value().msecsTo(now) > 300'000) {
            // erase returns the following entry, so the iterator is advanced only in the other
            // branch.
            it = recent.erase(it);
        } else {
            ++it;
        }
    }
}

bool isDuplicate(const QString &key) {
    purgeRecent();
    auto it = state().recentDeliveries.constFind(key);
    return it != state().recentDeliveries.constEnd() && it.value().msecsTo(Clock::current().now()) < kDedupeMs;
}

// Builds the system's name once and keeps it for the run. Outside Windows, type "debian" with
// version "12" gives "debian 12"; without a version the type stands alone.
QString resolveSistema() {
    auto &s = state();
    if (!s.sistema) {
#ifdef Q_OS_WIN
        const QString version = QSysInfo::productVersion().trimmed();
        s.sistema = version.isEmpty() ? QStringLiteral("windows") : QStringLiteral("windows ") + version;
#else
        const QString type = QSysInfo::productType().trimmed();
        const QString version = QSysInfo::productVersion().trimmed();
        if (type.isEmpty()) {
            s.sistema = QStringLiteral("desconhecido");
        } else {
            s.sistema = version.isEmpty() ? type : type + QLatin1Char(' ') + version;
        }
#endif
    }
    return *s.sistema;
}

// Answers the machine id, or an empty string when there is none; a lookup that throws counts as
// none, so a report goes out without the id rather than not at all.
QCoro::Task<QString> resolveDeviceUuid() {
    if (state().machineId) {
        const QString cached = *state().machineId;
        co_return cached;
    }
    QString id;
    try {
        id = (co_await resolveMachineId()).trimmed();
    } catch (...) {
        id.clear();
    }
    // The placeholder is treated like a missing id and is not cached, so a later report can still
    // pick up the real one.
    if (id.isEmpty() || id == QLatin1String("pending-machine-guid")) {
        co_return QString();
    }
    state().machineId = id;
    co_return id;
}

// --- the pending queue, kept in the secure store ---

QJsonArray loadPending() {
    QString stored;
    try {
        stored = SecureStore::instance().read(AppErrorReporter::kPendingKey).value_or(QString());
    } catch (...) {
        return {};
    }
    if (stored.trimmed().isEmpty()) {
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
    if (!doc.isArray()) {
        return {};
    }
    QJsonArray out;
    for (const QJsonValue &v : doc.array()) {
        if (v.isObject()) {
            out.append(v);
        }
    }
    return out;
}

void savePending(const QJsonArray &queue) {
    try {
        // An empty queue removes the key instead of storing "[]"; loadPending reads both as empty.
        if (queue.isEmpty()) {
            SecureStore::instance().remove(AppErrorReporter::kPendingKey);
        } else {
            SecureStore::instance().write(AppErrorReporter::kPendingKey,
                                          QString::fromUtf8(QJsonDocument(queue).toJson(QJsonDocument::Compact)));
        }
    } catch (...) {
        debugPrint(QStringLiteral("AppErrorReporter: falha ao gravar a fila de erros pendentes"));
    }
}

// Finds the key an entry was queued under. An entry without a stored one gets it rebuilt from its
// fields, with "app" for a missing origin: funcao "f" and erro "x" give "app|f|x".
QString entryKey(const QJsonObject &record) {
    const QString stored = record.value(QStringLiteral("dedupe_key")).toString();
    if (!stored.isEmpty()) {
        return stored;
    }
    const QString origem = record.value(QStringLiteral("origem")).toString();
    return dedupeKeyOf(origem.isEmpty() ? QStringLiteral("app") : origem,
                       record.value(QStringLiteral("funcao")).toString(),
                       record.value(QStringLiteral("erro")).toString());
}

// Load, change and save happen with no wait in between, so two reports failing
// together cannot overwrite each other's entries.
void enqueuePending(QJsonObject record, const QString &key) {
    QJsonArray queue = loadPending();
    record.insert(QStringLiteral("dedupe_key"), key);
    QJsonArray kept;
    for (const QJsonValue &v : queue) {
        // An older entry with the same key is replaced by the new record, which goes to the end. A
        // repeated failure therefore takes one place and keeps its latest context.
        if (entryKey(v.toObject()) != key) {
            kept.append(v);
        }
    }
    kept.append(record);
    // Beyond kMaxPending the oldest entries go first: with 20 queued, a new key pushes out the
    // entry at the front.
    while (kept.size() > AppErrorReporter::kMaxPending) {
        kept.removeFirst();
    }
    savePending(kept);
}

// Reads the queue afresh rather than taking the caller's copy, so entries added while flushPending
// was waiting on the network survive. The store is written only if something was actually removed.
void removePending(const QString &key) {
    QJsonArray queue = loadPending();
    QJsonArray kept;
    for (const QJsonValue &v : queue) {
        if (entryKey(v.toObject()) != key) {
            kept.append(v);
        }
    }
    if (kept.size() != queue.size()) {
        savePending(kept);
    }
}

// Sends one record and tells how it ended, without touching the queue; that is left to the
// callers. The parameters are taken by value because the coroutine still needs them after it has
// been suspended.
QCoro::Task<Delivery> deliverPayload(QJsonObject record, QString key, QString apiKey, QString deviceUuid) {
    if (key.isEmpty()) {
        key = entryKey(record);
    }
    // A repeat counts as delivered without a request, so report does not queue it and flushPending
    // takes it off the queue.
    if (isDuplicate(key)) {
        co_return Delivery::delivered;
    }
    // The same bytes are sent and signed. Serialising the record a second time for the signature
    // would risk a mismatch with the body.
    const QByteArray body = QJsonDocument(record).toJson(QJsonDocument::Compact);
    HttpRequest request = HttpClient::request(QStringLiteral("POST"), QStringLiteral("/api/app/erros"),
                                              HttpBody::bytes(body, "application/json"));
    request.headers.set(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    // The key text is trimmed and used as it stands, both in the header and as the HMAC key. The
    // caller's key comes first, the stored one is the fallback; with neither, the request goes out
    // unsigned.
    QString key64 = apiKey.trimmed();
    if (key64.isEmpty()) {
        key64 = AuthPreferences::getApiKey().value_or(QString()).trimmed();
    }
    if (!key64.isEmpty()) {
        request.headers.set(QStringLiteral("X-API-KEY"), key64);
        request.headers.set(QStringLiteral("X-Sign"), crypto::hmacSha256Hex(key64.toUtf8(), body));
    }
    // The id given by the caller wins over the one in the record.
    QString machine = deviceUuid.trimmed();
    if (machine.isEmpty()) {
        machine = record.value(QStringLiteral("device_uuid")).toString().trimmed();
    }
    if (!machine.isEmpty()) {
        request.headers.set(QStringLiteral("X-Machine-Id"), machine);
    }
    const QString token = AuthPreferences::getSessionToken().value_or(QString()).trimmed();
    if (!token.isEmpty()) {
        request.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
        request.headers.set(QStringLiteral("X-Session-Token"), token);
    }
    HttpClient client = ServiceClientFactory::reporterClient();
    Delivery result = Delivery::unreachable;
    try {
        co_await client.fetch(request);
        result = Delivery::delivered;
    } catch (const ApiFailure &failure) {
        // A failure that carries a response means the service was reached and refused the record.
        result = failure.response ? Delivery::rejected : Delivery::unreachable;
    } catch (...) {
        result = Delivery::unreachable;
    }
    if (result == Delivery::delivered) {
        // Purging comes before the insert, so the new entry is not part of the scan.
        purgeRecent();
        state().recentDeliveries.insert(key, Clock::current().now());
    }
    co_return result;
}

// Passes each message on to the earlier handler first, so logging stays as it was, then reports
// critical and fatal ones. It reads the atomic pointer instead of the reporter's state because it
// can run on any thread.
void toolkitMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (const QtMessageHandler previous = g_previousHandler.load()) {
        previous(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
    if (type != QtCriticalMsg && type != QtFatalMsg) {
        return;
    }
    ErrorReportOptions options;
    // Qt leaves the function name null when the message carries no source context.
    if (context.function) {
        options.funcao = QString::fromUtf8(context.function);
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        return;  // no event loop to report from
    }
    // Message and options are captured by value, since a queued call runs after this handler has
    // returned.
    auto start = [message, options]() {
        spawn(AppErrorReporter::report(message, AppErrorReporter::kToolkitOrigin, options));
    };
    if (QThread::currentThread() == app->thread()) {
        start();
    } else {
        // The reporter's state, the stores and the network belong to the UI thread.
        QMetaObject::invokeMethod(app, start, Qt::QueuedConnection);
    }
}

}  // namespace

void AppErrorReporter::install() {
    // The flag guards against a second installation, which would store this very hook as its own
    // previous handler and make it call itself without end.
    auto &s = state();
    if (s.installed) {
        return;
    }
    s.installed = true;
    g_previousHandler.store(qInstallMessageHandler(toolkitMessageHandler));
    // reportApiError takes the failure by value, so its task does not depend on the reference
    // passed to this callback.
    AppScope::root().get<ServiceClientHooks>().apiErrorReporter = [](const ApiFailure &failure) {
        spawn(reportApiError(failure));
    };
}

bool AppErrorReporter::isInstalled() { return state().installed; }

void AppErrorReporter::setUsuario(const std::optional<QString> &name) {
    const QString trimmed = name.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        // Clearing only looks up an existing entry, since without one there is no name to forget.
        if (ReporterUser *user = AppScope::root().find<ReporterUser>()) {
            user->usuario.reset();
        }
    } else {
        AppScope::root().get<ReporterUser>().usuario = trimmed;
    }
}

void AppErrorReporter::setCurrentScreen(const QString &name) {
    const QString trimmed = name.trimmed();
    // A blank name keeps the last known screen, so a route without a name does not erase the
    // context.
    if (trimmed.isEmpty()) {
        return;
    }
    state().currentScreen = trimmed.left(200);
}

QString AppErrorReporter::currentScreen() { return state().currentScreen; }

// If all three sources are blank, setCurrentScreen ignores the call and the previous screen stays.
void AppErrorReporter::observeRoute(const QString &name, const QVariant &arguments, const QString &settingsText) {
    if (!name.trimmed().isEmpty()) {
        setCurrentScreen(name);
    } else if (arguments.typeId() == QMetaType::QString && !arguments.toString().trimmed().isEmpty()) {
        setCurrentScreen(arguments.toString());
    } else {
        setCurrentScreen(settingsText);
    }
}

// Checks that the error is new and that a tenant is known, builds the record, sends it and queues
// it if it was not delivered. Everything runs inside one try block, so callers can spawn it
// without handling a failure.
QCoro::Task<> AppErrorReporter::report(QString error, QString origem, ErrorReportOptions options) {
    try {
        const QString erro = errorText(error);
        const QString funcao = options.funcao.trimmed();
        const QString key = dedupeKeyOf(origem, funcao, erro);
        // Checked before any context is gathered, to drop repeats cheaply. deliverPayload checks
        // again, because the same error may have been delivered while this report waited for the
        // machine id.
        if (isDuplicate(key)) {
            co_return;
        }
        const QString codigo = AuthPreferences::resolveTenantDisplayCode().value_or(QString()).trimmed();
        if (codigo.isEmpty()) {
            co_return;
        }
        bool ok = false;
        const qint64 code = codigo.toLongLong(&ok);
        // The display code is the tenant id plus 1000: "1042" is reported as tenant_id 42, while
        // "1000" or a text that is not a number ends the report, unsent and unqueued.
        if (!ok || code <= 1000) {
            co_return;
        }
        const QString apiKey = AuthPreferences::getApiKey().value_or(QString());
        const AuthStoredCredentials remembered = AuthPreferences::load();
        const QString sistema = resolveSistema();
        const QString device = co_await resolveDeviceUuid();

        QJsonObject record;
        record.insert(QStringLiteral("tenant_id"), code - 1000);
        record.insert(QStringLiteral("codigo_cliente"), codigo);
        // Looked up after the wait for the machine id, so the name is the one valid when the
        // record is built. The pointer is not held across another wait. Without a current name,
        // the remembered login name is used.
        const ReporterUser *loggedIn = AppScope::root().find<ReporterUser>();
        const std::optional<QString> current = loggedIn ? loggedIn->usuario : std::nullopt;
        const QString usuario = current.value_or(remembered.username.value_or(QString())).trimmed();
        if (!usuario.isEmpty()) {
            record.insert(QStringLiteral("usuario"), usuario);
        }
        const QString versao = QString::fromUtf8(build::kAppVersion).trimmed();
        if (!versao.isEmpty()) {
            record.insert(QStringLiteral("versao"), versao);
        }
        record.insert(QStringLiteral("sistema"), sistema);
        // The caller's screen wins over the tracked one. The field is written even when empty,
        // unlike the optional ones around it, which are left out.
        const QString tela = options.tela.trimmed().isEmpty() ? state().currentScreen : options.tela;
        record.insert(QStringLiteral("tela"), tela.trimmed());
        if (!funcao.isEmpty()) {
            record.insert(QStringLiteral("funcao"), funcao);
        }
        record.insert(QStringLiteral("erro"), erro);
        if (!options.stackTrace.isEmpty()) {
            record.insert(QStringLiteral("traceback"), options.stackTrace);
        }
        record.insert(QStringLiteral("data_hora"),
                      Clock::current().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        record.insert(QStringLiteral("origem"), origem.trimmed());
        record.insert(QStringLiteral("app_mode"), appModeName(currentAppMode()));
        if (!device.isEmpty()) {
            record.insert(QStringLiteral("device_uuid"), device);
        }
        if (!options.extra.isEmpty()) {
            record.insert(QStringLiteral("extra"), options.extra);
        }
        const Delivery delivered = co_await deliverPayload(record, key, apiKey, device);
        // A refused record is queued as well, so it gets one more attempt from flushPending before
        // it is dropped.
        if (delivered != Delivery::delivered) {
            enqueuePending(record, key);
        }
    } catch (...) {
        // Reporting never fails its caller.
    }
}

QCoro::Task<> AppErrorReporter::reportZoneError(std::exception_ptr error, QString stackTrace) {
    ErrorReportOptions options;
    options.stackTrace = stackTrace;
    co_await report(describeException(error), QStringLiteral("zone"), options);
}

QCoro::Task<> AppErrorReporter::reportAsyncError(std::exception_ptr error, QString stackTrace) {
    ErrorReportOptions options;
    options.stackTrace = stackTrace;
    co_await report(describeException(error), kAsyncOrigin, options);
}

// Reports a failed service call with its status, path and method. GET /x failing with status 500
// and message "Falha" gives erro "HTTP 500: Falha" and funcao "GET /x"; since both are part of the
// dedupe key, another status or path is a separate report.
QCoro::Task<> AppErrorReporter::reportApiError(ApiFailure failure) {
    const QString path = failure.request.path;
    // A failed delivery of a report must not produce a report of its own, or an unreachable
    // service would feed the reporter endlessly.
    if (path.contains(QLatin1String("/api/app/erros")) ||
        failure.request.extraFlag(QStringLiteral("skipErrorTelemetry"))) {
        co_return;
    }
    for (const char *text : {"/app/version", "/api/app/update-check", "/api/app/update_notes",
                             "/api/app/update-download"}) {
        if (path.contains(QLatin1String(text))) {
            co_return;
        }
    }
    QString text = failure.message.trimmed();
    if (text.isEmpty()) {
        text = failure.toString();
    }
    const int status = failure.statusCode();
    // Without a positive status the text stays bare and http_status is left out.
    if (status > 0) {
        text = QStringLiteral("HTTP %1: ").arg(status) + text;
    }
    ErrorReportOptions options;
    options.stackTrace = failure.stackTrace;
    options.funcao = (failure.request.method + QLatin1Char(' ') + path).trimmed();
    if (status > 0) {
        options.extra.insert(QStringLiteral("http_status"), status);
    }
    options.extra.insert(QStringLiteral("path"), path);
    options.extra.insert(QStringLiteral("method"), failure.request.method);
    co_await report(text, QStringLiteral("api"), options);
}

QCoro::Task<> AppErrorReporter::reportLoginConnectionFailure(QString error, QString funcao, QString username,
                                                             QJsonObject extra) {
    ErrorReportOptions options;
    options.funcao = funcao;
    options.tela = QStringLiteral("login");
    QJsonObject merged;
    if (!username.trimmed().isEmpty()) {
        merged.insert(QStringLiteral("username"), username.trimmed());
    }
    // The caller's extras go in last, so a "username" among them replaces the one inserted above.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        merged.insert(it.key(), it.value());
    }
    options.extra = merged;
    co_await report(error, QStringLiteral("login"), options);
}

// Sends the queued records one after another, oldest first, from a copy loaded at the start;
// records queued in the meantime wait for the next call.
QCoro::Task<> AppErrorReporter::flushPending() {
    // Held across the deliveries: the flag is cleared on the state that set it.
    const std::shared_ptr<ReporterState> s = AppScope::root().share<ReporterState>();
    if (s->flushing) {
        co_return;
    }
    s->flushing = true;
    std::exception_ptr failure;
    try {
        const QJsonArray queue = loadPending();
        const QString apiKey = AuthPreferences::getApiKey().value_or(QString());
        for (const QJsonValue &value : queue) {
            const QJsonObject entry = value.toObject();
            const QString key = entryKey(entry);
            const Delivery delivered = co_await deliverPayload(
                entry, key, apiKey, entry.value(QStringLiteral("device_uuid")).toString());
            if (delivered != Delivery::unreachable) {
                // An entry leaves the queue once the service has answered it:
                // taken, or refused with an error status (sending it again
                // would only be refused again).
                removePending(key);
            } else {
                break;  // the rest would fail the same way; they stay queued
            }
        }
    } catch (...) {
        // The error is kept until the flag below has been cleared. Otherwise one failure would
        // leave flushing set and turn later calls into no-ops.
        failure = std::current_exception();
    }
    s->flushing = false;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace qv
