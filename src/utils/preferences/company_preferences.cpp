/*
 * Manages the company profile of the tenant in use: fetches and sends it over HTTP, keeps a
 * snapshot and a pending mark in the secure store, and serves a cached copy from memory. A save
 * publishes and snapshots the data, marks them pending and clears the mark once the service
 * accepts them; until then a load prefers the snapshot to the service. The cached state is bound
 * to one client code. A load takes a handle on it before waiting and checks afterwards that it is
 * still current, so a late answer is not cached for another tenant.
 */
#include "utils/preferences/company_preferences.h"

#include "core/http/api_failure.h"
#include "core/http/http_client.h"
#include "core/http/service_client_factory.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"
#include "core/utils/json_values.h"
#include "core/utils/machine_id.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/preferences/company_preferences_state.h"
#include "utils/preferences/coupon_preferences.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

// ---- state ------------------------------------------------------------------

namespace company_state {

// Holds what must outlive a change of client code, such as the notifier that screens subscribe to.
CompanyProcessState &process() { return AppScope::root().get<CompanyProcessState>(); }

// Returns the state of the current client code. State bound to another code is thrown away and a
// fresh one created, so going from client A to client B starts with nothing loaded. Do not keep
// the reference across a co_await: a change of code may destroy the object behind it. Use holdUnit
// there.
CompanyUnitState &unit() {
    AppScope &scope = AppScope::root();
    const std::optional<QString> code = currentCodigoCliente();
    CompanyUnitState *state = &scope.get<CompanyUnitState>();
    if (state->codeKnown && state->code != code) {
        scope.invalidate<CompanyUnitState>();
        state = &scope.get<CompanyUnitState>();
    }
    // codeKnown tells a fresh state from one bound to the absence of a client code, since code is
    // empty in both.
    if (!state->codeKnown) {
        state->code = code;
        state->codeKnown = true;
    }
    return *state;
}

// Calling unit() first renews or binds the state, so the handle does not point at one left over
// from another client. The handle keeps the object alive after the scope drops it, which makes
// reading through it possible after a wait.
UnitHandle holdUnit() {
    unit();
    return AppScope::root().share<CompanyUnitState>();
}

// The code is compared as well because the scope replaces its state only when unit() is next
// called, so the old object may still be there after a change. The identity test catches the
// opposite case, a state dropped and built again for the same code, as after switching away and
// back.
bool isCurrent(const UnitHandle &held) {
    return held && AppScope::root().findShared<CompanyUnitState>() == held && held->code == currentCodigoCliente();
}

void dropUnit() { AppScope::root().invalidate<CompanyUnitState>(); }

std::optional<QString> currentCodigoCliente() { return AuthPreferences::trimmedCodigoCliente(); }

// Callers build a request with its method, path and body; the credentials, the machine id and the
// client code are added here, so they are the ones in force when it is sent.
QCoro::Task<HttpResponse> sendCompanyRequest(HttpRequest request) {
    const HttpHeaders headers = co_await CompanyPreferences::buildProfileApiHeaders();
    for (const auto &[name, value] : headers.items()) {
        request.headers.set(name, value);
    }
    request.query.append(CompanyPreferences::buildProfileApiQueryParameters());
    HttpClient client = ServiceClientFactory::companyClient();
    co_return co_await client.fetch(std::move(request));
}

}  // namespace company_state

using company_state::process;
using company_state::unit;

namespace {

QString profileErrorText(const std::exception_ptr &error) { return describeException(error); }

// A failed profile request for the log: its kind and status, never the text
// of the answer, which may repeat the profile it was sent.
QString failureForLog(const std::exception_ptr &error) {
    // Rethrowing is how the type behind an exception_ptr is found.
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        return u"ApiFailure ["_s + apiFailureKindName(failure.kind) + u"] status: "_s +
               QString::number(failure.statusCode());
    } catch (...) {
        return describeException(error);
    }
}

// The keys are alternative names of one field, such as "telefone" and "phone".
QString trimmedProfileText(const QJsonObject &map, std::initializer_list<const char *> keys) {
    return jsonText(jsonFirstOf(map, keys), {.trim = true});
}

// Only value is trimmed, so expected must come without surrounding blanks.
bool sameProfileText(const QString &value, const QString &expected) {
    return value.trimmed().compare(expected, Qt::CaseInsensitive) == 0;
}

// The keys of a request body whose values are not blank, for the log.
QString filledFieldNames(const QJsonObject &body) {
    QStringList names;
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!jsonText(it.value(), {.trim = true}).isEmpty()) {
            names.append(it.key());
        }
    }
    return names.join(u", "_s);
}

// The text stored under the pending key. hasPendingProfile looks for exactly this, so an absent
// key or other text counts as not pending.
const QString kPendingMark = u"1"_s;

}  // namespace

// ---- request conventions ----------------------------------------------------------

QString CompanyPreferences::scopedStorageKey(const QString &key) {
    // With client code 42, the key k becomes k__42. Without a code the plain key is used, so data
    // saved in that state have an entry of their own.
    const std::optional<QString> code = company_state::currentCodigoCliente();
    return code ? key + u"__"_s + *code : key;
}

// The token, the API key and the machine id have a try block each, so a source that throws leaves
// out just its own header and the request still goes. Blank values are left out too; a blank token
// would otherwise send "Bearer " with nothing after it.
QCoro::Task<HttpHeaders> CompanyPreferences::buildProfileApiHeaders() {
    HttpHeaders headers;
    try {
        const QString token = AuthPreferences::getSessionToken().value_or(QString()).trimmed();
        if (!token.isEmpty()) {
            headers.set(u"Authorization"_s, u"Bearer "_s + token);
        }
    } catch (...) {
    }
    try {
        const QString key = AuthPreferences::getApiKey().value_or(QString()).trimmed();
        if (!key.isEmpty()) {
            headers.set(u"X-API-KEY"_s, key);
        }
    } catch (...) {
    }
    try {
        const QString machineId = (co_await resolveMachineId()).trimmed();
        if (!machineId.isEmpty()) {
            headers.set(u"X-Machine-Id"_s, machineId);
        }
    } catch (...) {
    }
    if (const std::optional<QString> code = company_state::currentCodigoCliente()) {
        headers.set(u"X-Codigo-Cliente"_s, *code);
    }
    co_return headers;
}

// The same code goes out under two names, besides the header. Without a client code there are no
// parameters.
QList<QPair<QString, QString>> CompanyPreferences::buildProfileApiQueryParameters() {
    const std::optional<QString> code = company_state::currentCodigoCliente();
    if (!code) {
        return {};
    }
    return {{u"codigo"_s, *code}, {u"codigo_cliente"_s, *code}};
}

// ---- the profile record's sources ---------------------------------------------------

bool CompanyPreferences::profileHasAnyData(const CompanyProfile &profile) { return profile.hasAnyData(); }

// Chooses field by field: the primary text unless it is blank, else the fallback's. If primary has
// the city Recife and a blank phone, the result has Recife and the fallback's phone. The chosen
// text is copied as it is, without trimming. A field added to CompanyProfile needs a line here
// too, or the merged profile loses it.
CompanyProfile CompanyPreferences::mergeProfile(const CompanyProfile &primary, const CompanyProfile &fallback) {
    const auto pick = [](const QString &first, const QString &second) {
        return first.trimmed().isEmpty() ? second : first;
    };
    CompanyProfile out;
    out.corporateName = pick(primary.corporateName, fallback.corporateName);
    out.tradeName = pick(primary.tradeName, fallback.tradeName);
    out.cnpj = pick(primary.cnpj, fallback.cnpj);
    out.cep = pick(primary.cep, fallback.cep);
    out.street = pick(primary.street, fallback.street);
    out.number = pick(primary.number, fallback.number);
    out.complement = pick(primary.complement, fallback.complement);
    out.district = pick(primary.district, fallback.district);
    out.city = pick(primary.city, fallback.city);
    out.state = pick(primary.state, fallback.state);
    out.phone = pick(primary.phone, fallback.phone);
    out.email = pick(primary.email, fallback.email);
    out.mobile = pick(primary.mobile, fallback.mobile);
    out.whatsapp = pick(primary.whatsapp, fallback.whatsapp);
    out.inscricaoEstadual = pick(primary.inscricaoEstadual, fallback.inscricaoEstadual);
    out.inscricaoMunicipal = pick(primary.inscricaoMunicipal, fallback.inscricaoMunicipal);
    out.regimeTributario = pick(primary.regimeTributario, fallback.regimeTributario);
    out.cnaePrincipal = pick(primary.cnaePrincipal, fallback.cnaePrincipal);
    out.usuarioLogin = pick(primary.usuarioLogin, fallback.usuarioLogin);
    out.cupomMensagemRodape = pick(primary.cupomMensagemRodape, fallback.cupomMensagemRodape);
    return out;
}

// Trade name and street must both equal the seed's, and the corporate name must be blank or the
// seed's. A corporate name of the tenant's own is therefore enough for the profile to count as
// real, and withoutSeededPlaceholder then changes nothing in it.
bool CompanyPreferences::isSeededPlaceholderProfile(const QString &corporateName, const QString &street,
                                                    const QString &tradeName) {
    const QString legal = corporateName.trimmed().toLower();
    return tradeName.trimmed().toLower() == u"quarvex_"_s && street.trimmed().toLower() == u"nome da rua"_s &&
           (legal.isEmpty() || legal == u"quarvex_"_s);
}

// The service seeds a new tenant with a made-up company ("Quarvex_", a zero
// CNPJ, "nome da rua", number "000", login "quarvex"). Those values are no one's
// data and must never be printed: they are blanked, and whatever the tenant
// did fill in is kept.
CompanyProfile CompanyPreferences::withoutSeededPlaceholder(CompanyProfile profile) {
    if (!isSeededPlaceholderProfile(profile.corporateName, profile.street, profile.tradeName)) {
        return profile;
    }
    profile.corporateName.clear();
    profile.tradeName.clear();
    profile.street.clear();
    // From here on the fields are tested one by one. Unlike the three above, which the seed test
    // has already matched, these may hold real data in a record that otherwise still looks seeded.
    if (normalizeCnpj(profile.cnpj) == u"00000000000100"_s) {
        profile.cnpj.clear();
    }
    const QString number = profile.number.trimmed();
    if (number == u"000"_s || number == u"0"_s) {
        profile.number.clear();
    }
    if (sameProfileText(profile.usuarioLogin, u"quarvex"_s)) {
        profile.usuarioLogin.clear();
    }
    return profile;
}

QString CompanyPreferences::normalizeAddressNumber(const QString &number) {
    // No number is made up for a blank one.
    return number.trimmed();
}

CompanyProfile CompanyPreferences::profileFromApiMap(const QJsonObject &map) {
    CompanyProfile p;
    p.corporateName = trimmedProfileText(map, {"razao_social"});
    p.tradeName = trimmedProfileText(map, {"nome_fantasia"});
    p.cnpj = trimmedProfileText(map, {"cnpj"});
    p.cep = trimmedProfileText(map, {"cep"});
    p.street = trimmedProfileText(map, {"rua"});
    p.number = normalizeAddressNumber(trimmedProfileText(map, {"numero", "numero_endereco", "address_number"}));
    p.complement = trimmedProfileText(map, {"complemento"});
    p.district = trimmedProfileText(map, {"bairro"});
    p.city = trimmedProfileText(map, {"cidade"});
    p.state = trimmedProfileText(map, {"uf"});
    p.phone = trimmedProfileText(map, {"telefone", "phone"});
    p.email = trimmedProfileText(map, {"email"});
    // The order matters: the phone stands in for an absent mobile, and the mobile then stands in
    // for a blank WhatsApp. An answer with just telefone 3333 gives 3333 in all three fields.
    const QJsonValue mobile = jsonFirstOf(map, {"celular", "mobile"});
    p.mobile = jsonIsPresent(mobile) ? jsonText(mobile, {.trim = true}) : p.phone;
    p.whatsapp = trimmedProfileText(map, {"whatsapp", "whats_app"});
    if (p.whatsapp.isEmpty()) {
        p.whatsapp = p.mobile;
    }
    p.inscricaoEstadual = trimmedProfileText(map, {"inscricao_estadual"});
    p.inscricaoMunicipal = trimmedProfileText(map, {"inscricao_municipal"});
    p.regimeTributario = trimmedProfileText(map, {"regime_tributario"});
    p.cnaePrincipal = trimmedProfileText(map, {"cnae_principal"});
    p.usuarioLogin = trimmedProfileText(map, {"usuario_login", "usuarioLogin"});
    p.cupomMensagemRodape = trimmedProfileText(map, {"cupom_mensagem_rodape"});
    return p;
}

// The two flags keep "no profile" apart from "no answer". A 200 whose found is false sets
// succeeded alone, and so does a profile holding nothing but seeded values. Another status, a
// malformed body or an exception sets neither. profile has a value only when found is true.
QCoro::Task<CompanyPreferences::ApiProfileFetch> CompanyPreferences::fetchProfileFromApi() {
    ApiProfileFetch result;
    try {
        HttpRequest request = HttpClient::request(u"GET"_s, kProfilePath);
        const HttpResponse response = co_await company_state::sendCompanyRequest(std::move(request));
        if (response.statusCode != 200 || !response.data.isObject()) {
            co_return result;
        }
        const QJsonObject body = response.data.toObject();
        const QJsonValue found = body.value(u"found"_s);
        if (found == QJsonValue(false)) {
            result.succeeded = true;
            co_return result;
        }
        // found must be a JSON boolean: a body without it, or with the text "true", counts as no
        // valid answer.
        if (found != QJsonValue(true) || !body.value(u"profile"_s).isObject()) {
            co_return result;
        }
        result.succeeded = true;
        const CompanyProfile profile = withoutSeededPlaceholder(profileFromApiMap(body.value(u"profile"_s).toObject()));
        // A profile that is still only the service's seed counts as none.
        if (profileHasAnyData(profile)) {
            result.found = true;
            result.profile = profile;
        }
    } catch (...) {
        debugPrint(u"CompanyPreferences: erro ao chamar API /company/profile: "_s +
                   failureForLog(std::current_exception()));
        // Drops what was set before the exception, since succeeded may already be true when
        // reading the profile throws.
        result = {};
    }
    co_return result;
}

// Gives none both when the service has no profile and when it could not be asked; a caller that
// must tell these apart needs fetchProfileFromApi.
QCoro::Task<std::optional<CompanyProfile>> CompanyPreferences::getProfileFromApi() {
    const ApiProfileFetch fetched = co_await fetchProfileFromApi();
    if (fetched.succeeded && fetched.found) {
        co_return fetched.profile;
    }
    co_return std::nullopt;
}

// An absent, broken or blank snapshot and a read that throws all give none, so callers have one
// case to handle. Seeded values are blanked here too, which makes a snapshot holding nothing else
// count as none.
std::optional<CompanyProfile> CompanyPreferences::loadProfileSnapshotFromStorage() {
    try {
        const std::optional<QString> raw = SecureStore::instance().read(scopedStorageKey(kProfileDataKey));
        if (!raw || raw->isEmpty()) {
            return std::nullopt;
        }
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(raw->toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            debugPrint(u"CompanyPreferences: erro ao ler snapshot local: "_s + error.errorString());
            return std::nullopt;
        }
        const CompanyProfile profile = withoutSeededPlaceholder(CompanyProfile::fromJson(doc.object()));
        if (!profileHasAnyData(profile)) {
            return std::nullopt;
        }
        return profile;
    } catch (...) {
        debugPrint(u"CompanyPreferences: erro ao ler snapshot local: "_s + profileErrorText(std::current_exception()));
        return std::nullopt;
    }
}

// A failure is logged and goes no further: the load or save that called this carries on with the
// profile in memory.
void CompanyPreferences::saveProfileSnapshotToStorage(const CompanyProfile &profile) {
    try {
        SecureStore::instance().write(scopedStorageKey(kProfileDataKey),
                                      QString::fromUtf8(QJsonDocument(profile.toJson()).toJson(QJsonDocument::Compact)));
    } catch (...) {
        debugPrint(u"CompanyPreferences: erro ao salvar snapshot local: "_s +
                   profileErrorText(std::current_exception()));
    }
}

// ---- the cache --------------------------------------------------------------------

void CompanyPreferences::ensureProfileCodigoContext() {
    // Reaching the tenant's state starts it afresh when the client code changed.
    unit();
}

// Writes into whatever state unit() returns at that moment, so after a wait the caller must first
// know that the tenant is still the same. The cache is set before the notifier, so a subscriber
// that reads cachedProfile when it is notified gets the new data.
void CompanyPreferences::publishProfile(const CompanyProfile &profile) {
    auto &state = unit();
    state.profile = profile;
    state.profileLoaded = true;
    process().profileNotifier.setState(profile);
}

// Does not load anything: the result is empty until a profile has been published for the current
// client code.
CompanyProfile CompanyPreferences::cachedProfile() { return unit().profile; }

Notifier<CompanyProfile> &CompanyPreferences::profileNotifier() { return process().profileNotifier; }

// The sources are tried in this order: the cache, a pending snapshot, the service, the ordinary
// snapshot, and last whatever the cache holds. forceRefresh skips just the first, so even a forced
// load returns pending data without asking the service.
QCoro::Task<CompanyProfile> CompanyPreferences::getProfile(bool forceRefresh) {
    ensureProfileCodigoContext();
    const company_state::UnitHandle held = company_state::holdUnit();
    // (co_return moves from an lvalue it is given: the cache is copied first.)
    if (held->profileLoaded && !forceRefresh) {
        co_return CompanyProfile(held->profile);
    }
    // Read before the request, because the storage key depends on the client code, which may
    // change during the wait.
    const std::optional<CompanyProfile> snapshot = loadProfileSnapshotFromStorage();
    if (snapshot && hasPendingProfile()) {
        // Typed here and not yet taken by the service: whatever the service
        // has is older and must not replace it.
        publishProfile(*snapshot);
        co_return *snapshot;
    }
    const ApiProfileFetch fetched = co_await fetchProfileFromApi();

    // The tenant or the session changed while the service was asked: this
    // answer is not the current one's and must not be cached (or snapshotted).
    if (!company_state::isCurrent(held)) {
        // Returned but not published: the caller gets the fetched profile, else the snapshot read
        // before the wait, else an empty one.
        co_return fetched.found ? *fetched.profile : snapshot.value_or(CompanyProfile{});
    }

    if (fetched.succeeded && fetched.found) {
        // The service's profile is the truth: a field it has blank stays blank.
        const CompanyProfile profile = *fetched.profile;
        publishProfile(profile);
        saveProfileSnapshotToStorage(profile);
        // Comes after the cache and the snapshot, so an exception from this step finds the profile
        // already kept. A profile taken from a snapshot does not reach the footer.
        co_await CouponPreferences::syncFooterFromTenant(profile.cupomMensagemRodape);
        co_return profile;
    }
    if (snapshot) {
        // Not found or not reachable: this computer's copy of the tenant.
        publishProfile(*snapshot);
        co_return *snapshot;
    }
    // Nothing known: the cache keeps what it has (empty when it had nothing).
    // The tenant's custom receipt footer is left alone.
    publishProfile(held->profile);
    // Publishing above also set profileLoaded, so later calls return this same result, even an
    // empty one, until a load is forced or the state is replaced.
    co_return CompanyProfile(held->profile);
}

// True means that the service answered 200, even when its reply could not be used afterwards;
// another status or an exception gives false. Phone, mobile, WhatsApp and address number are sent
// under each of their names with the same value.
QCoro::Task<bool> CompanyPreferences::saveProfileToApi(CompanyProfile profile) {
    try {
        const QString number = profile.number.trimmed();
        // The three number keys below share this value: null for a blank number, otherwise the
        // trimmed text.
        const QJsonValue numberValue = number.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(number);
        const QJsonObject body{
            {u"razao_social"_s, profile.corporateName},
            {u"nome_fantasia"_s, profile.tradeName},
            {u"cnpj"_s, profile.cnpj},
            {u"inscricao_estadual"_s, profile.inscricaoEstadual},
            {u"inscricao_municipal"_s, profile.inscricaoMunicipal},
            {u"regime_tributario"_s, profile.regimeTributario},
            {u"cnae_principal"_s, profile.cnaePrincipal},
            {u"telefone"_s, profile.phone},
            {u"phone"_s, profile.phone},
            {u"celular"_s, profile.mobile},
            {u"mobile"_s, profile.mobile},
            {u"whatsapp"_s, profile.whatsapp},
            {u"whats_app"_s, profile.whatsapp},
            {u"email"_s, profile.email},
            {u"rua"_s, profile.street},
            {u"numero"_s, numberValue},
            {u"numero_endereco"_s, numberValue},
            {u"address_number"_s, numberValue},
            {u"complemento"_s, profile.complement},
            {u"bairro"_s, profile.district},
            {u"cidade"_s, profile.city},
            {u"uf"_s, profile.state},
            {u"cep"_s, profile.cep},
            {u"usuario_login"_s, profile.usuarioLogin},
        };
        // The log names the fields sent, never their values: the profile
        // holds the company's documents, phones and address.
        debugPrint(u"CompanyPreferences: PUT /company/profile campos: "_s + filledFieldNames(body));
        HttpRequest request = HttpClient::request(u"PUT"_s, kProfilePath, HttpBody::json(body));
        const company_state::UnitHandle held = company_state::holdUnit();
        const HttpResponse response = co_await company_state::sendCompanyRequest(std::move(request));
        debugPrint(u"CompanyPreferences: PUT /company/profile status: "_s + QString::number(response.statusCode) +
                   (response.data.isObject() ? u" campos da resposta: "_s + response.data.toObject().keys().join(u", "_s)
                                             : QString()));
        if (response.statusCode != 200) {
            co_return false;
        }
        // The service has taken the data by now. Trouble with its reply is caught here so that it
        // does not reach the outer catch, which would report the save as failed and leave the data
        // marked as pending.
        try {
            const QJsonValue answered = response.data.isObject() ? response.data.toObject().value(u"profile"_s)
                                                                 : QJsonValue();
            if (answered.isObject() && company_state::isCurrent(held)) {
                const QJsonObject map = answered.toObject();
                CompanyProfile read = profileFromApiMap(map);
                // profileFromApiMap fills an absent mobile with the phone, but here the value just
                // sent is the better substitute. With phone 3333 and mobile 9999 sent and only
                // telefone 3333 in the reply, read.mobile starts as 3333 and is put back to 9999.
                if (!jsonIsPresent(jsonFirstOf(map, {"telefone", "phone"}))) {
                    read.phone = profile.phone;
                }
                if (!jsonIsPresent(jsonFirstOf(map, {"celular", "mobile"}))) {
                    read.mobile = profile.mobile;
                }
                // Taken from the reply again, because read.whatsapp may already hold the
                // substitute mobile from before the correction above. In that example it would be
                // 3333, and it becomes 9999.
                const QString whatsapp = trimmedProfileText(map, {"whatsapp", "whats_app"});
                read.whatsapp = !whatsapp.isEmpty()      ? whatsapp
                                : !read.mobile.isEmpty() ? read.mobile
                                                         : profile.whatsapp;
                if (read.number.isEmpty()) {
                    read.number = profile.number;
                }
                if (read.usuarioLogin.isEmpty()) {
                    read.usuarioLogin = profile.usuarioLogin;
                }
                // The footer is not among the fields sent above, so it is not taken from this
                // reply.
                read.cupomMensagemRodape.clear();
                publishProfile(read);
            }
        } catch (...) {
            debugPrint(u"CompanyPreferences: erro ao aplicar resposta do PUT: "_s +
                       profileErrorText(std::current_exception()));
        }
        co_return true;
    } catch (...) {
        debugPrint(u"CompanyPreferences: erro ao salvar via API /company/profile: "_s +
                   failureForLog(std::current_exception()));
        co_return false;
    }
}

// Takes a key that is already scoped, so that a caller can still name the tenant it began with
// after a wait. Clearing removes the key instead of storing another value. A failure of the store
// is logged and not reported to the caller.
void CompanyPreferences::setProfilePending(const QString &scopedKey, bool pending) {
    try {
        if (pending) {
            SecureStore::instance().write(scopedKey, kPendingMark);
        } else {
            SecureStore::instance().remove(scopedKey);
        }
    } catch (...) {
        debugPrint(u"CompanyPreferences: erro ao salvar snapshot local: "_s +
                   profileErrorText(std::current_exception()));
    }
}

// A read that throws counts as nothing pending, and getProfile then goes on to ask the service.
bool CompanyPreferences::hasPendingProfile() {
    try {
        return SecureStore::instance().read(scopedStorageKey(kProfilePendingKey)) == kPendingMark;
    } catch (...) {
        return false;
    }
}

// False means that the service did not accept the data. The new profile stays published, and the
// snapshot and the mark are left for sendPendingProfile to try again. The steps before the request
// run in the order memory, snapshot, mark, so the mark is not set before the data it refers to.
QCoro::Task<bool> CompanyPreferences::saveProfile(CompanyProfile profile) {
    ensureProfileCodigoContext();
    // The key of the tenant these data belong to, read before any wait.
    const QString pendingKey = scopedStorageKey(kProfilePendingKey);
    publishProfile(profile);
    saveProfileSnapshotToStorage(profile);
    // Marked before sending: a program that ends during the request still
    // sends them at the next opening.
    setProfilePending(pendingKey, true);
    const bool accepted = co_await saveProfileToApi(profile);
    if (!accepted) {
        debugPrint(u"CompanyPreferences: falha ao salvar perfil via API; verifique conectividade/servidor."_s);
        co_return false;
    }
    // Uses the key computed before the request: if the tenant changed meanwhile, the mark cleared
    // is still that of the tenant whose data were sent.
    setProfilePending(pendingKey, false);
    const company_state::UnitHandle held = company_state::holdUnit();
    const std::optional<CompanyProfile> fetched = co_await getProfileFromApi();
    if (!company_state::isCurrent(held)) {
        co_return true;
    }
    if (fetched) {
        // The service's values win, and a field that it returned blank keeps what was just saved.
        publishProfile(mergeProfile(*fetched, profile));
    }
    // Without a fetched profile the cache still holds the reply to the PUT, or the data as typed
    // when that reply had no usable profile, and this is what gets stored.
    saveProfileSnapshotToStorage(held->profile);
    co_return true;
}

// True also covers having nothing to send. The resend goes through saveProfile, which sets the
// mark again before the request and clears it on success, so an interrupted resend stays pending.
QCoro::Task<bool> CompanyPreferences::sendPendingProfile() {
    ensureProfileCodigoContext();
    if (!hasPendingProfile()) {
        co_return true;
    }
    const std::optional<CompanyProfile> kept = loadProfileSnapshotFromStorage();
    if (!kept) {
        // Nothing readable is left to send.
        setProfilePending(scopedStorageKey(kProfilePendingKey), false);
        co_return true;
    }
    const bool accepted = co_await saveProfile(*kept);
    co_return accepted;
}

// Asks the service over HTTP, like getProfile, but without the snapshot as a fallback: when the
// fetch gives nothing, the result is false and the cached profile stays. A fetched profile goes to
// the cache and the notifier, not to the snapshot.
QCoro::Task<bool> CompanyPreferences::importProfileFromDatabase() {
    ensureProfileCodigoContext();
    // The service's copy is older than data still waiting to be sent.
    if (hasPendingProfile()) {
        const bool sent = co_await sendPendingProfile();
        if (!sent) {
            co_return false;
        }
    }
    const company_state::UnitHandle held = company_state::holdUnit();
    const std::optional<CompanyProfile> fetched = co_await getProfileFromApi();
    if (!fetched || !company_state::isCurrent(held)) {
        co_return false;
    }
    publishProfile(*fetched);
    co_return true;
}

// Works from the cache without loading. When the profile gives no name, the first header line
// stands in for it, and without header lines the result is empty.
QString CompanyPreferences::displayCompanyName() {
    const QString name = unit().profile.displayCompanyName();
    if (!name.isEmpty()) {
        return name;
    }
    const QStringList lines = buildHeaderLines();
    return lines.isEmpty() ? QString() : lines.first().trimmed();
}

// A load that throws is ignored; the name then comes from what the cache already holds.
QCoro::Task<QString> CompanyPreferences::resolveDisplayCompanyName() {
    try {
        co_await getProfile();
    } catch (...) {
    }
    co_return displayCompanyName();
}

void CompanyPreferences::invalidateAfterUnidadeSwitch() {
    // Everything of the unit left: profile, header fields, logo and the PDF
    // switch (stored per tenant as well). Reads still under way for it find
    // their state gone and keep their answers to themselves.
    company_state::dropUnit();
    // The notifier is not part of the dropped state, so it has to be blanked by hand, or its
    // subscribers would keep the former company. Dropping comes first, so that a subscriber
    // reading the cache when notified does not find the old profile.
    process().profileNotifier.setState(CompanyProfile{});
}

}  // namespace qv
