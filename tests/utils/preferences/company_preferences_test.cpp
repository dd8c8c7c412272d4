/*
 * Checks the company profile's path between the fake service, the in-memory cache, the published
 * notifier and the snapshot in the secure store. Each fixture test starts with a session for
 * tenant T1, sets what the service answers, calls CompanyPreferences and then compares the
 * profile, the stored snapshot and the number of requests. The snapshot and footer keys carry the
 * client code, so much of the checking is about data of one tenant or unit not turning up under
 * another. A last test without the fixture looks only at the HTTP client's time-outs.
 */
#include "async_helpers.h"
#include "service_test_fixture.h"

#include "core/http/service_client_factory.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kProfilePathTest = u"/company/profile"_s;
// The receipt footer is stored per tenant: this is the bare key, two underscores and the client
// code.
const QString kFooterKeyT1 = u"coupon_custom_footer_message__T1"_s;

// Some values are shaped on purpose: the corporate name has blanks around it, the number is a JSON
// number rather than a text, and there is no mobile or WhatsApp key, so trimming, conversion and
// the fallbacks to the phone all get used.
QJsonObject fullCompanyServiceProfile() {
    return QJsonObject{
        {u"razao_social"_s, u" Reciclagem Sul Ltda "_s},
        {u"nome_fantasia"_s, u"Sucata Sul"_s},
        {u"cnpj"_s, u"11222333000181"_s},
        {u"cep"_s, u"80010000"_s},
        {u"rua"_s, u"Rua das Flores"_s},
        {u"numero"_s, 120},
        {u"complemento"_s, u"Galpão 2"_s},
        {u"bairro"_s, u"Centro"_s},
        {u"cidade"_s, u"Curitiba"_s},
        {u"uf"_s, u"PR"_s},
        {u"telefone"_s, u"4133334444"_s},
        {u"email"_s, u"contato@sucatasul.com.br"_s},
        {u"usuario_login"_s, u"ana"_s},
        {u"cupom_mensagem_rodape"_s, u"Obrigado pela preferência"_s},
    };
}

QJsonObject foundCompanyProfile(const QJsonObject &profile) {
    return QJsonObject{{u"found"_s, true}, {u"profile"_s, profile}};
}

QJsonObject companyProfileNotFound() { return QJsonObject{{u"found"_s, false}}; }

std::optional<QString> storedCompanySnapshot(const QString &key) { return SecureStore::instance().read(key); }

// Without a snapshot this gives a blank profile, and so does text that is not a JSON object. A
// test that cares whether the entry exists must ask storedCompanySnapshot instead.
CompanyProfile companySnapshotProfile(const QString &key) {
    const std::optional<QString> raw = storedCompanySnapshot(key);
    return raw ? CompanyProfile::fromJson(QJsonDocument::fromJson(raw->toUtf8()).object()) : CompanyProfile{};
}

// Writes straight to the secure store, past CompanyPreferences, as if an earlier run had left the
// snapshot behind.
void storeCompanySnapshot(const QString &key, const CompanyProfile &profile) {
    SecureStore::instance().write(key, QString::fromUtf8(QJsonDocument(profile.toJson()).toJson()));
}

// The texts of the seeded company of a new tenant; none may ever be shown.
void expectNoCompanyPlaceholderText(const QStringList &texts) {
    // The line break between texts keeps a placeholder from matching across the end of one and the
    // start of the next.
    const QString joined = texts.join(u'\n');
    for (const QString &placeholder : {u"Quarvex_"_s, u"nome da rua"_s, u"00.000.000/0001-00"_s, u", 000"_s}) {
        EXPECT_FALSE(joined.contains(placeholder, Qt::CaseInsensitive)) << placeholder << " in " << joined;
    }
}

QStringList companyProfileTexts(const CompanyProfile &profile) {
    QStringList texts;
    const QJsonObject json = profile.toJson();
    for (auto it = json.begin(); it != json.end(); ++it) {
        // A value that is not a string becomes an empty text here, so only string fields are
        // searched for placeholders.
        texts.append(it.value().toString());
    }
    return texts;
}

// Keeps the session of tenant T1 with the token, key and client code that the header checks below
// expect.
class CompanyProfileStoreTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"T1"_s, u"KEY-1"_s);
    }
    void TearDown() override {
        ServiceTestFixture::TearDown();
    }

    // Calling it again replaces the earlier answer, which lets a test change what the service
    // knows between two reads.
    void answerProfile(const QJsonObject &body, int status = 200) {
        service.on(u"GET"_s, kProfilePathTest, FakeReply::json(body, status));
    }
    int profileReads() const { return service.count(u"GET"_s, kProfilePathTest); }
};

}  // namespace

TEST_F(CompanyProfileStoreTest, ReadsTheServiceProfileOnceWithTheCompanyHeadersAndSnapshotsIt) {
    answerProfile(foundCompanyProfile(fullCompanyServiceProfile()));

    // The full path of a first read: request, conversion, snapshot, footer and notifier. The
    // blanks around the corporate name are gone and the number 120 arrives as text.
    const CompanyProfile profile = runTask(CompanyPreferences::getProfile());
    EXPECT_EQ(profile.corporateName, u"Reciclagem Sul Ltda"_s);
    EXPECT_EQ(profile.number, u"120"_s);
    EXPECT_EQ(profile.mobile, u"4133334444"_s);    // neither "celular" nor "mobile": the phone
    EXPECT_EQ(profile.whatsapp, u"4133334444"_s);  // no WhatsApp: the mobile
    EXPECT_EQ(profile.displayCompanyName(), u"Sucata Sul"_s);

    const RecordedRequest request = service.lastRequest(u"GET"_s, kProfilePathTest);
    EXPECT_EQ(request.header("Authorization"), "Bearer TOKEN-1");
    EXPECT_EQ(request.header("X-API-KEY"), "KEY-1");
    EXPECT_EQ(request.header("X-Machine-Id"), "MACHINE-1");
    EXPECT_EQ(request.header("X-Codigo-Cliente"), "T1");
    // A plain read is neither signed nor given an idempotency key.
    EXPECT_FALSE(request.hasHeader("X-Sign"));
    EXPECT_FALSE(request.hasHeader("Idempotency-Key"));
    EXPECT_EQ(request.query.queryItemValue(u"codigo"_s), u"T1"_s);
    EXPECT_EQ(request.query.queryItemValue(u"codigo_cliente"_s), u"T1"_s);

    // The snapshot is this tenant's own entry of the secure store.
    EXPECT_EQ(companySnapshotProfile(u"company_profile_data__T1"_s), profile);
    // The bare key must stay empty while a client code is set, or the data would not be tied to a
    // tenant.
    EXPECT_FALSE(storedCompanySnapshot(u"company_profile_data"_s));
    // The footer goes to the receipt settings of this tenant.
    EXPECT_EQ(LocalAppConfigStore::readString(kFooterKeyT1), u"Obrigado pela preferência"_s);
    EXPECT_EQ(CompanyPreferences::profileNotifier().state(), profile);

    // The second read comes from the cache and leaves the counter at 1, and only the forced one
    // after it raises it to 2.
    EXPECT_EQ(runTask(CompanyPreferences::getProfile()), profile);
    EXPECT_EQ(profileReads(), 1);
    runTask(CompanyPreferences::getProfile(true));
    EXPECT_EQ(profileReads(), 2);
}

// A found profile replaces the snapshot instead of being merged into it. The city comes back empty
// and the phone key is absent, and in both cases the old value must not return.
TEST_F(CompanyProfileStoreTest, AFieldClearedOnTheServiceStaysBlank) {
    CompanyProfile stale;
    stale.tradeName = u"Sucata Sul"_s;
    stale.city = u"Curitiba"_s;
    stale.phone = u"4133334444"_s;
    storeCompanySnapshot(u"company_profile_data__T1"_s, stale);
    answerProfile(foundCompanyProfile(QJsonObject{{u"nome_fantasia"_s, u"Sucata Sul"_s}, {u"cidade"_s, u""_s}}));

    const CompanyProfile profile = runTask(CompanyPreferences::getProfile());
    EXPECT_EQ(profile.city, u""_s);
    EXPECT_EQ(profile.phone, u""_s);
    EXPECT_EQ(companySnapshotProfile(u"company_profile_data__T1"_s).city, u""_s);
}

// When the service has no profile and nothing is stored, the result is blank rather than an error,
// and the footer already saved for the tenant is left alone.
TEST_F(CompanyProfileStoreTest, WithoutAProfileOrSnapshotTheFieldsStayBlankAndTheFooterStays) {
    runTask(LocalAppConfigStore::writeString(kFooterKeyT1, u"Volte sempre"_s));
    answerProfile(companyProfileNotFound());

    const CompanyProfile profile = runTask(CompanyPreferences::getProfile());
    EXPECT_EQ(profile, CompanyProfile{});
    EXPECT_FALSE(storedCompanySnapshot(u"company_profile_data__T1"_s));  // no snapshot of nothing
    EXPECT_EQ(LocalAppConfigStore::readString(kFooterKeyT1), u"Volte sempre"_s);

    // Every field of the receipt header selected: still not one line.
    CompanyHeaderFieldSet every(allCompanyHeaderFields().begin(), allCompanyHeaderFields().end());
    EXPECT_TRUE(CompanyPreferences::buildHeaderLines(every).isEmpty());
    EXPECT_TRUE(CompanyPreferences::buildHeaderLines().isEmpty());
    EXPECT_EQ(CompanyPreferences::displayCompanyName(), u""_s);
}

TEST_F(CompanyProfileStoreTest, TheServicesSeededCompanyIsNeverShown) {
    // The range is taken from two calls, which is valid only while both return the same container
    // by reference.
    const CompanyHeaderFieldSet every(allCompanyHeaderFields().begin(), allCompanyHeaderFields().end());
    QJsonObject seeded{
        {u"razao_social"_s, u""_s},   {u"nome_fantasia"_s, u"Quarvex_"_s}, {u"cnpj"_s, u"00.000.000/0001-00"_s},
        {u"rua"_s, u"nome da rua"_s}, {u"numero"_s, u"0"_s},               {u"usuario_login"_s, u"quarvex"_s},
    };
    // The seed alone counts as no profile at all.
    answerProfile(foundCompanyProfile(seeded));
    // With the seed values taken out nothing is left, so the answer is handled like a profile that
    // was not found, and no snapshot is written.
    const CompanyProfile seedOnly = runTask(CompanyPreferences::getProfile());
    EXPECT_EQ(seedOnly, CompanyProfile{});
    EXPECT_TRUE(CompanyPreferences::buildHeaderLines(every).isEmpty());
    EXPECT_FALSE(storedCompanySnapshot(u"company_profile_data__T1"_s));

    // What the tenant did fill in beside the seed stays; the seed goes.
    seeded.insert(u"telefone"_s, u"4133334444"_s);
    answerProfile(foundCompanyProfile(seeded));
    // Forced so that the new answer is fetched whatever the first read left in memory.
    const CompanyProfile withPhone = runTask(CompanyPreferences::getProfile(true));
    EXPECT_EQ(withPhone.phone, u"4133334444"_s);
    expectNoCompanyPlaceholderText(companyProfileTexts(withPhone));
    expectNoCompanyPlaceholderText(CompanyPreferences::buildHeaderLines(every));
    // One phone gives three lines because the mobile falls back to the phone and WhatsApp to the
    // mobile. The ten digits 4133334444 are shown as (41) 3333-4444, and no name, document or
    // address line appears.
    EXPECT_EQ(CompanyPreferences::buildHeaderLines(every),
              (QStringList{u"Tel: (41) 3333-4444"_s, u"Cel: (41) 3333-4444"_s, u"WhatsApp: (41) 3333-4444"_s}));
}

TEST_F(CompanyProfileStoreTest, FallsBackToTheSnapshotWithoutWritingWhenNotFoundOrUnreachable) {
    CompanyProfile local;
    local.tradeName = u"Sucata Sul"_s;
    // Differs from the footer stored below, so copying the snapshot's footer into the receipt
    // settings would show up as a changed value.
    local.cupomMensagemRodape = u"Do snapshot"_s;
    storeCompanySnapshot(u"company_profile_data__T1"_s, local);
    runTask(LocalAppConfigStore::writeString(kFooterKeyT1, u"Volte sempre"_s));

    struct Case {
        const char *name;
        FakeReply reply;
    };
    // Each case is an answer without a usable profile. A "found" that is a text, or a profile that
    // is a number, is treated like a missing one even though the status reported is a success.
    const Case cases[] = {
        {"not found", FakeReply::json(companyProfileNotFound())},
        {"server error", FakeReply::json(QJsonObject{{u"error"_s, u"x"_s}}, 500)},
        {"found neither true nor false", FakeReply::json(QJsonObject{{u"found"_s, u"sim"_s}})},
        {"profile not an object", FakeReply::json(QJsonObject{{u"found"_s, true}, {u"profile"_s, 3}})},
        {"dropped connection", [] {
             FakeReply r;
             r.dropConnection = true;
             return r;
         }()},
    };
    for (const Case &c : cases) {
        service.on(u"GET"_s, kProfilePathTest, c.reply);
        const std::optional<QString> before = storedCompanySnapshot(u"company_profile_data__T1"_s);
        // Forced, so every case really meets its own reply before it falls back to the local copy.
        EXPECT_EQ(runTask(CompanyPreferences::getProfile(true)), local) << c.name;
        EXPECT_EQ(storedCompanySnapshot(u"company_profile_data__T1"_s), before) << c.name;
        EXPECT_EQ(LocalAppConfigStore::readString(kFooterKeyT1), u"Volte sempre"_s) << c.name;
    }
}

TEST_F(CompanyProfileStoreTest, WithoutAClientCodeTheBareKeyAndNoCodeParameters) {
    // Without a client code the header and both query parameters are left out rather than sent
    // empty, and the snapshot goes under the key without a suffix.
    AuthPreferences::saveCodigoCliente(std::nullopt);
    answerProfile(foundCompanyProfile(fullCompanyServiceProfile()));

    runTask(CompanyPreferences::getProfile());
    const RecordedRequest request = service.lastRequest(u"GET"_s, kProfilePathTest);
    EXPECT_FALSE(request.hasHeader("X-Codigo-Cliente"));
    EXPECT_FALSE(request.query.hasQueryItem(u"codigo"_s));
    EXPECT_FALSE(request.query.hasQueryItem(u"codigo_cliente"_s));
    EXPECT_TRUE(storedCompanySnapshot(u"company_profile_data"_s));
}

TEST_F(CompanyProfileStoreTest, AnotherClientCodeOrAUnitSwitchReadsAgain) {
    answerProfile(foundCompanyProfile(fullCompanyServiceProfile()));
    runTask(CompanyPreferences::getProfile());

    // The cache belongs to the client code it was read for, so an ordinary read after the change
    // goes to the service again.
    AuthPreferences::saveCodigoCliente(u"T2"_s);
    answerProfile(foundCompanyProfile(QJsonObject{{u"nome_fantasia"_s, u"Filial Norte"_s}}));
    EXPECT_EQ(runTask(CompanyPreferences::getProfile()).tradeName, u"Filial Norte"_s);
    EXPECT_EQ(profileReads(), 2);
    EXPECT_EQ(service.lastRequest(u"GET"_s, kProfilePathTest).header("X-Codigo-Cliente"), "T2");

    // The switch blanks both the cache and the published profile at once, before anything is read,
    // so listeners do not keep showing the unit that was left.
    CompanyPreferences::invalidateAfterUnidadeSwitch();
    EXPECT_EQ(CompanyPreferences::cachedProfile(), CompanyProfile{});
    EXPECT_EQ(CompanyPreferences::profileNotifier().state(), CompanyProfile{});
    runTask(CompanyPreferences::getProfile());
    EXPECT_EQ(profileReads(), 3);
}

// Each case changes the tenant, session or unit while a profile request is still waiting for its
// answer. The late answer must then be dropped: neither cached nor stored under the key that is
// current afterwards.
TEST_F(CompanyProfileStoreTest, AnAnswerForTheUnitLeftIsNotKeptForTheNextOne) {
    struct Case {
        const char *name;
        std::function<void()> leave;
        // The key in force once the user has left: T2 after a new client code, still T1 where the
        // code does not change.
        QString snapshotKeyAfter;
    };
    const Case cases[] = {
        {"another client code", [] { AuthPreferences::saveCodigoCliente(u"T2"_s); }, u"company_profile_data__T2"_s},
        // The consolidated view keeps the client code, but renews the session.
        {"a renewed session", [] { AppScope::root().renewSession(); }, u"company_profile_data__T1"_s},
        {"a unit switch", [] { CompanyPreferences::invalidateAfterUnidadeSwitch(); }, u"company_profile_data__T1"_s},
    };
    for (const Case &c : cases) {
        // Undoes the previous case: the client code may have become T2, and a cached profile would
        // keep the read below from reaching the service.
        AuthPreferences::saveCodigoCliente(u"T1"_s);
        SecureStore::instance().remove(u"company_profile_data__T1"_s);
        CompanyPreferences::invalidateAfterUnidadeSwitch();
        answerProfile(foundCompanyProfile(fullCompanyServiceProfile()));
        // The fake keeps the answer back until release, which leaves time to change the state in
        // between.
        service.hold(kProfilePathTest);
        bool done = false;
        // A QCoro task starts running when it is called, so the request is already on its way. The
        // flag is passed as a parameter because a capture would live in the temporary lambda,
        // which is gone before the coroutine resumes.
        auto reading = [](bool &d) -> QCoro::Task<> {
            co_await CompanyPreferences::getProfile();
            d = true;
        }(done);
        // The request must have reached the service before the state changes, otherwise the read
        // would simply start in the new state.
        ASSERT_TRUE(waitUntil([&] { return service.heldCount(kProfilePathTest) == 1; })) << c.name;
        c.leave();
        service.release(kProfilePathTest);
        // Waits for the read to finish, since a check made earlier would pass merely because
        // nothing had been stored yet.
        ASSERT_TRUE(waitUntil([&] { return done; })) << c.name;

        EXPECT_FALSE(storedCompanySnapshot(c.snapshotKeyAfter)) << c.name;
        EXPECT_EQ(CompanyPreferences::cachedProfile(), CompanyProfile{}) << c.name;
    }
}

TEST_F(CompanyProfileStoreTest, ALogoutDropsTheTenantsCompanyData) {
    answerProfile(foundCompanyProfile(fullCompanyServiceProfile()));
    runTask(CompanyPreferences::getProfile());
    EXPECT_EQ(CompanyPreferences::cachedProfile().tradeName, u"Sucata Sul"_s);
    // Ending the session is enough: no call to CompanyPreferences is needed for the cached profile
    // to go blank.
    AppScope::root().endSession();
    EXPECT_EQ(CompanyPreferences::cachedProfile(), CompanyProfile{});
}

// A save sends the profile and then takes over the service's own copy. The answer set up here
// lacks most fields, which shows which side wins for each of them.
TEST_F(CompanyProfileStoreTest, SavingSendsEveryKeyAndReadsTheServiceCopyBack) {
    CompanyProfile edited;
    edited.corporateName = u"Reciclagem Sul Ltda"_s;
    edited.tradeName = u"Sucata Sul"_s;
    edited.cnpj = u"11222333000181"_s;
    edited.phone = u"4133334444"_s;
    edited.mobile = u"41987654321"_s;
    edited.whatsapp = u"41987654321"_s;
    edited.usuarioLogin = u"ana"_s;
    // The footer has a request of its own, so this text must not be part of the profile body.
    edited.cupomMensagemRodape = u"não vai junto"_s;
    service.on(u"PUT"_s, kProfilePathTest, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
    answerProfile(foundCompanyProfile(QJsonObject{{u"nome_fantasia"_s, u"Sucata Sul"_s}, {u"cidade"_s, u"Curitiba"_s}}));

    EXPECT_TRUE(runTask(CompanyPreferences::saveProfile(edited)));
    const QJsonObject body = service.lastRequest(u"PUT"_s, kProfilePathTest).json().toObject();
    // The count includes fields sent under two names, such as phone and telefone, so adding or
    // dropping a key changes it.
    EXPECT_EQ(body.size(), 24);
    EXPECT_EQ(body.value(u"phone"_s), u"4133334444"_s);
    EXPECT_EQ(body.value(u"telefone"_s), u"4133334444"_s);
    EXPECT_EQ(body.value(u"whats_app"_s), u"41987654321"_s);
    EXPECT_TRUE(body.value(u"numero"_s).isNull());  // a blank number goes as null
    EXPECT_TRUE(body.value(u"address_number"_s).isNull());
    EXPECT_FALSE(body.contains(u"cupom_mensagem_rodape"_s));
    EXPECT_EQ(service.lastRequest(u"PUT"_s, kProfilePathTest).header("X-Codigo-Cliente"), "T1");

    // The service's copy over what was sent.
    const CompanyProfile cached = CompanyPreferences::cachedProfile();
    // The city was blank in the edit and comes from the service. The corporate name is absent from
    // the service's copy, so the value sent remains. The snapshot holds the same merged result.
    EXPECT_EQ(cached.city, u"Curitiba"_s);
    EXPECT_EQ(cached.corporateName, u"Reciclagem Sul Ltda"_s);
    EXPECT_EQ(companySnapshotProfile(u"company_profile_data__T1"_s), cached);
}

// The caller is told that the save failed, but the edit is still cached and written to the
// snapshot, so nothing typed is lost.
TEST_F(CompanyProfileStoreTest, ARefusedSaveKeepsTheNewDataOnThisComputer) {
    CompanyProfile edited;
    edited.tradeName = u"Sucata Sul"_s;
    service.on(u"PUT"_s, kProfilePathTest, FakeReply::json(QJsonObject{{u"error"_s, u"x"_s}}, 503));

    EXPECT_FALSE(runTask(CompanyPreferences::saveProfile(edited)));
    EXPECT_EQ(CompanyPreferences::cachedProfile(), edited);
    EXPECT_EQ(companySnapshotProfile(u"company_profile_data__T1"_s), edited);
    // Later reads of this process keep it without asking.
    EXPECT_EQ(runTask(CompanyPreferences::getProfile()), edited);
    // Zero also shows that the failed save did not try to read the service's copy back.
    EXPECT_EQ(profileReads(), 0);
}

TEST_F(CompanyProfileStoreTest, ImportReplacesTheCacheOnlyWhenTheServiceHasAProfile) {
    answerProfile(companyProfileNotFound());
    // Not finding a profile is reported as false, so a caller can tell it from an import that took
    // place.
    EXPECT_FALSE(runTask(CompanyPreferences::importProfileFromDatabase()));
    answerProfile(foundCompanyProfile(fullCompanyServiceProfile()));
    EXPECT_TRUE(runTask(CompanyPreferences::importProfileFromDatabase()));
    EXPECT_EQ(CompanyPreferences::cachedProfile().tradeName, u"Sucata Sul"_s);
    EXPECT_EQ(runTask(CompanyPreferences::resolveDisplayCompanyName()), u"Sucata Sul"_s);
}

TEST_F(CompanyProfileStoreTest, TheReceiptFooterGoesUnderBothKeys) {
    service.on(u"PUT"_s, u"/company/coupon-footer-message"_s, FakeReply::json(QJsonObject{}));
    // The blanks around the message are trimmed before it is sent, and both keys carry the same
    // text.
    EXPECT_TRUE(runTask(CompanyPreferences::putCouponFooterMessage(u"  Volte sempre "_s)));
    const RecordedRequest request = service.lastRequest(u"PUT"_s, u"/company/coupon-footer-message"_s);
    EXPECT_EQ(request.json().toObject(),
              (QJsonObject{{u"cupom_mensagem_rodape"_s, u"Volte sempre"_s}, {u"mensagem"_s, u"Volte sempre"_s}}));
    EXPECT_EQ(request.header("Authorization"), "Bearer TOKEN-1");

    service.on(u"PUT"_s, u"/company/coupon-footer-message"_s, FakeReply::empty(500));
    EXPECT_FALSE(runTask(CompanyPreferences::putCouponFooterMessage(u"x"_s)));
}

// Needs no service, as it only inspects the options. It asks that both limits are above zero and
// says nothing about their length.
TEST(CompanyClientTest, CompanyRequestsHaveTimeOuts) {
    const HttpClient client = ServiceClientFactory::companyClient();
    EXPECT_GT(client.options().connectTimeout.count(), 0);
    EXPECT_GT(client.options().receiveTimeout.count(), 0);
}
