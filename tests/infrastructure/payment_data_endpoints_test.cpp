#include "async_helpers.h"
#include "endpoint_test_fixture.h"
#include "fake_service.h"

#include "core/errors/user_facing_exception.h"
#include "core/http/api_failure.h"
#include "infrastructure/sales/sales_local_data_source_payment_data.h"
#include "utils/documents/cnpj_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;
using namespace qv::test;

namespace {

using Sales = SalesLocalDataSource;

QJsonValue jsonOfPaymentData(const char *text) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// A valid number of each kind.
const QString kNumericCnpj = QStringLiteral("11.222.333/0001-81");
const QString kAlphanumericCnpj = QStringLiteral("12.ABC.345/01DE-35");

// The 32 banks the form offers when the public service cannot be asked, in order.
const QStringList kCommonBanks{
    "Banco do Brasil S.A.",
    "CAIXA ECONOMICA FEDERAL",
    "BANCO SANTANDER (BRASIL) S.A.",
    "Banco Bradesco S.A.",
    "ITAU UNIBANCO S.A.",
    "Banco Inter S.A.",
    "Banco BMG S.A.",
    "Banco C6 S.A.",
    "Banco Safra S.A.",
    "BANCO COOPERATIVO SICREDI S.A.",
    "BANCO COOPERATIVO SICOOB S.A. - BANCO SICOOB",
    "BANCO ORIGINAL DO AGRONEGOCIO S.A. (BANCOOB)",
    "BANCO BV S.A.",
    "Banco BTG Pactual S.A.",
    "Banco PAN S.A.",
    "Banco Original S.A.",
    "Banco Neon S.A.",
    "Banco Ribeirao Preto S.A.",
    "Banco Rendimento S.A.",
    "BANCO XP S.A.",
    "BANCO DIGIO S.A.",
    "BANCO MODAL S.A.",
    "BANCO MERCANTIL DO BRASIL S.A.",
    "BANCO ALFA S.A.",
    "BANCO ABC BRASIL S.A.",
    "BANCO CITIBANK S.A.",
    "NU PAGAMENTOS S.A. - INSTITUICAO DE PAGAMENTO",
    "PICPAY BANK - BANCO MULTIPLO S.A",
    "MERCADO PAGO INSTITUICAO DE PAGAMENTO LTDA.",
    "Banco Daycoval S.A.",
    "Banco Votorantim S.A.",
    "BANESTES S.A. BANCO DO ESTADO DO ESPIRITO SANTO",
};

class PaymentDataEndpointsTest : public EndpointTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EndpointTestFixture::SetUp());
        publicService.start();
        qputenv("QV_BRASILAPI_BASE_URL", publicService.baseUrl().toUtf8());
        // Made once the service's address is set.
        ds = Sales();
    }

    // Nothing of the session travels to the public service.
    void expectPlainPublicRequests() {
        ASSERT_FALSE(publicService.requests().isEmpty());
        for (const RecordedRequest &r : publicService.requests()) {
            SCOPED_TRACE(r.path.toStdString());
            EXPECT_EQ(r.header("Accept"), QByteArray("application/json"));
            for (const char *name : {"Authorization", "X-Session-Token", "X-Api-Key", "X-Machine-Id",
                                     "X-Codigo-Cliente", "X-Signature", "X-Request-Signature"}) {
                EXPECT_FALSE(r.hasHeader(name)) << name;
            }
        }
        EXPECT_TRUE(service.requests().isEmpty()) << "the service is not asked";
    }

    bool printedLineStartingWith(const char *start) const {
        return std::any_of(printed.cbegin(), printed.cend(),
                           [start](const QString &line) { return line.startsWith(QLatin1String(start)); });
    }

    FakeService publicService;
    Sales ds;
};

}  // namespace

TEST_F(PaymentDataEndpointsTest, SavedDataSearchAndKeyLookup) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/pagamentos-dados/search"),
               FakeReply::json(jsonOfPaymentData(R"({"data": [{"id": 1, "chave_pix": "a@pix"}, 3, {"id": 2}]})")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/pagamentos-dados/lookup"),
               FakeReply::json(jsonOfPaymentData(R"({"data": {"id": 5, "nome_completo": "ANA"}})")));

    struct Case {
        int limit;
        const char *query;
        std::optional<QString> type;
        const char *wire;
    };
    const Case cases[] = {
        {0, " ana lima ", QStringLiteral(" PIX "),
         "nome=ana%20lima&q=ana%20lima&chave_pix=ana%20lima&cpf_cnpj=ana%20lima&limit=500&tipo_pagamento=pix"},
        {5000, "  ", QStringLiteral("cartao"), "nome=&q=&chave_pix=&cpf_cnpj=&limit=1000"},
        {300, "123", QStringLiteral("Banco"), "nome=123&q=123&chave_pix=123&cpf_cnpj=123&limit=300&tipo_pagamento=banco"},
        {-1, "x", std::nullopt, "nome=x&q=x&chave_pix=x&cpf_cnpj=x&limit=500"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wire);
        EXPECT_EQ(runTask(ds.listSavedPix(c.limit, QString::fromUtf8(c.query), c.type)),
                  (QList<QJsonObject>{QJsonObject{{"id", 1}, {"chave_pix", "a@pix"}}, QJsonObject{{"id", 2}}}));
        EXPECT_EQ(sent().last(), QStringLiteral("GET /api/pagamentos-dados/search?") + QLatin1String(c.wire));
    }

    EXPECT_EQ(runTask(ds.lookupSavedPixByKey(QStringLiteral(" 47999 "), QStringLiteral(" telefone "))),
              std::optional<QJsonObject>(QJsonObject{{"id", 5}, {"nome_completo", "ANA"}}));
    EXPECT_EQ(sent().last(), "GET /api/pagamentos-dados/lookup?chave_pix=47999&tipo_chave_pix=telefone");
    runTask(ds.lookupSavedPixByKey(QStringLiteral("47999"), QStringLiteral("  ")));
    EXPECT_EQ(sent().last(), "GET /api/pagamentos-dados/lookup?chave_pix=47999");
    service.clearLog();
    EXPECT_EQ(runTask(ds.lookupSavedPixByKey(QStringLiteral("   "))), std::nullopt);
    EXPECT_TRUE(service.requests().isEmpty());

    // Anything but a 200 with the data in place is nothing found.
    const FakeReply misses[] = {
        FakeReply::json(jsonOfPaymentData(R"({"data": {"id": 1}})")),
        FakeReply::json(jsonOfPaymentData(R"([{"id": 1}])")),
        FakeReply::json(jsonOfPaymentData(R"({"data": [{"id": 1}]})"), 201),
        FakeReply::json(jsonOfPaymentData(R"({"data": [{"id": 1}]})"), 500),
        FakeReply{.dropConnection = true},
    };
    for (const FakeReply &reply : misses) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/pagamentos-dados/search"), reply);
        EXPECT_TRUE(runTask(ds.listSavedPix(10, QStringLiteral("ana"))).isEmpty());
    }
    const FakeReply lookupMisses[] = {
        FakeReply::json(jsonOfPaymentData(R"({"data": [{"id": 1}]})")),
        FakeReply::json(jsonOfPaymentData(R"({"data": null})")),
        FakeReply::json(jsonOfPaymentData(R"({"data": {"id": 1}})"), 404),
    };
    for (const FakeReply &reply : lookupMisses) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/pagamentos-dados/lookup"), reply);
        EXPECT_EQ(runTask(ds.lookupSavedPixByKey(QStringLiteral("k"))), std::nullopt);
    }
}

TEST_F(PaymentDataEndpointsTest, TheRegistrationPolicyIsReadAndSaved) {
    struct Case {
        const char *name;
        FakeReply reply;
        std::optional<QJsonObject> expected;
    };
    const Case cases[] = {
        {"a nested policy", FakeReply::json(jsonOfPaymentData(R"({"ok": true, "policy": {"aceitar_sem_foto": true}})")),
         QJsonObject{{"aceitar_sem_foto", true}}},
        {"a flat policy", FakeReply::json(jsonOfPaymentData(R"({"aceitar_sem_doc": false, "policy": "x"})")),
         QJsonObject{{"aceitar_sem_doc", false}, {"policy", "x"}}},
        {"a list", FakeReply::json(QJsonArray{}), std::nullopt},
        {"another 2xx", FakeReply::json(QJsonObject{{"policy", QJsonObject{}}}, 203), std::nullopt},
        {"a refusal", FakeReply::json(QJsonObject{}, 500), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on(QStringLiteral("GET"), QStringLiteral("/api/pix-cadastro-policy"), c.reply);
        EXPECT_EQ(runTask(ds.getPixCadastroPolicy()), c.expected);
    }
    EXPECT_TRUE(printedLineStartingWith("getPixCadastroPolicy: ")) << printed.join(u'\n').toStdString();

    const QJsonObject policy{{"aceitar_sem_endereco", true}, {"avisar_endereco", false}};
    service.on(QStringLiteral("PUT"), QStringLiteral("/api/pix-cadastro-policy"), FakeReply::empty(204));
    // The change passes the write confirmation.
    service.clearLog();
    const auto prompt = installWritePrompt(false);
    EXPECT_FALSE(runTask(ds.savePixCadastroPolicy(policy)));
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(printedLineStartingWith("savePixCadastroPolicy: ")) << printed.join(u'\n').toStdString();
    prompt->answer = true;
    EXPECT_TRUE(runTask(ds.savePixCadastroPolicy(policy)));
    EXPECT_EQ(prompt->asked, 2);
    EXPECT_EQ(service.requests().last().json(), QJsonValue(policy));

    service.on(QStringLiteral("PUT"), QStringLiteral("/api/pix-cadastro-policy"), FakeReply::json(QJsonObject{}, 422));
    EXPECT_FALSE(runTask(ds.savePixCadastroPolicy(policy)));
}

TEST_F(PaymentDataEndpointsTest, ClientPixSessionsOpenPollAndCancel) {
    service.on(QStringLiteral("POST"), QStringLiteral("/api/sessao-clientes"),
               FakeReply::json(jsonOfPaymentData(R"({"token": "t1", "url": "https://pix/t1"})"), 201));
    service.on(QStringLiteral("*"), QStringLiteral("/api/sessao-clientes/*"),
               FakeReply::json(jsonOfPaymentData(R"({"status": "CONCLUIDA", "valor_recebido": "a@pix"})")));
    const auto prompt = installWritePrompt(false);

    EXPECT_EQ(runTask(ds.criarSessaoClientePix(7)),
              std::optional<QJsonObject>(jsonOfPaymentData(R"({"token": "t1", "url": "https://pix/t1"})").toObject()));
    EXPECT_EQ(service.requests().last().body, QByteArray(R"({"usuario_pagamento_id":7})"));
    runTask(ds.criarSessaoClientePix(0));
    EXPECT_EQ(service.requests().last().body, QByteArray("{}"));
    runTask(ds.criarSessaoClientePix(std::nullopt));
    EXPECT_EQ(service.requests().last().body, QByteArray("{}"));

    EXPECT_EQ(runTask(ds.consultarSessaoClientePix(QStringLiteral(" a/b c "))).value_or(QJsonObject{}).value("status"),
              QJsonValue("CONCLUIDA"));
    EXPECT_TRUE(runTask(ds.cancelarSessaoClientePix(QStringLiteral("a/b c"))).has_value());
    const QStringList log = sent();
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"GET /api/sessao-clientes/a%2Fb%20c",
                                                     "POST /api/sessao-clientes/a%2Fb%20c/cancelar"}));
    EXPECT_TRUE(service.requests().last().body.isEmpty());
    EXPECT_EQ(prompt->asked, 0) << "sessions are not confirmed";

    service.clearLog();
    EXPECT_EQ(runTask(ds.consultarSessaoClientePix(QStringLiteral("  "))), std::nullopt);
    EXPECT_EQ(runTask(ds.cancelarSessaoClientePix(QString())), std::nullopt);
    EXPECT_TRUE(service.requests().isEmpty());
    for (const FakeReply &reply : {FakeReply::json(QJsonObject{{"status", "EXPIRADA"}}, 410),
                                   FakeReply::json(QJsonArray{}), FakeReply::json(QJsonObject{}, 201)}) {
        service.on(QStringLiteral("*"), QStringLiteral("/api/sessao-clientes/*"), reply);
        EXPECT_EQ(runTask(ds.consultarSessaoClientePix(QStringLiteral("t1"))), std::nullopt);
        EXPECT_EQ(runTask(ds.cancelarSessaoClientePix(QStringLiteral("t1"))), std::nullopt);
    }

    // The creation's endings.
    struct Case {
        const char *name;
        FakeReply reply;
        const char *message;  // thrown; null: no user message
        int status;           // of an HTTP failure passed on; 0: none
        bool answered;
    };
    const Case cases[] = {
        {"a 200", FakeReply::json(QJsonObject{{"token", "t"}}), nullptr, 0, true},
        {"another 2xx", FakeReply::json(QJsonObject{{"token", "t"}}, 202), nullptr, 0, false},
        {"no object", FakeReply::json(QJsonArray{}, 201), nullptr, 0, false},
        {"refused with an error", FakeReply::json(QJsonObject{{"error", "Pagador inativo"}}, 400), "Pagador inativo", 0,
         false},
        {"refused without one", FakeReply::json(QJsonObject{{"message", "x"}}, 409), "Falha ao criar sessao PIX", 0,
         false},
        {"refused with no object", FakeReply::text("bad gateway", 502), nullptr, 502, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on(QStringLiteral("POST"), QStringLiteral("/api/sessao-clientes"), c.reply);
        try {
            EXPECT_EQ(runTask(ds.criarSessaoClientePix(1)).has_value(), c.answered);
            EXPECT_EQ(c.message, nullptr);
            EXPECT_EQ(c.status, 0);
        } catch (const UserFacingException &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message ? c.message : ""));
        } catch (const ApiFailure &f) {
            EXPECT_EQ(f.statusCode(), c.status);
        }
    }
}

TEST_F(PaymentDataEndpointsTest, TheBankListMergesThePublicListWithTheCommonBanksOnce) {
    publicService.on(QStringLiteral("GET"), QStringLiteral("/api/banks/v1"), FakeReply::json(jsonOfPaymentData(R"([
        {"ispb": "60746948", "name": "bco bradesco s.a.", "code": 237, "fullName": "Banco Bradesco S.A."},
        {"name": "XP INVESTIMENTOS CCTVM S/A DTVM", "code": 102},
        {"name": "", "fullName": "Banco Exemplo S.A. - Grupo Exemplo"},
        {"name": null, "fullName": "  cora scfi  "},
        {"name": "BCO DO BRASIL S.A.", "code": 1},
        {"name": "Banco  Inter   S.A.", "code": 77},
        {"name": "Caixa Econômica Federal", "code": 104},
        {"name": "  "},
        "Banco Solto",
        {"name": "Zeta Banco"},
        {"name": "alfa pagamentos"}
    ])")));

    const QStringList banks = runTask(ds.fetchRegisteredBanks());
    QStringList expected = kCommonBanks;
    expected << "Banco Exemplo S.A." << "Zeta Banco" << "alfa pagamentos";
    // The service's "Banco  Inter   S.A." stands for the common "Banco Inter S.A.",
    // its "BCO DO BRASIL S.A." for "Banco do Brasil S.A.".
    expected.replace(expected.indexOf("Banco Inter S.A."), "Banco  Inter   S.A.");
    expected.replace(expected.indexOf("Banco do Brasil S.A."), "BCO DO BRASIL S.A.");
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    EXPECT_EQ(banks, expected);
    EXPECT_EQ(banks.count("Banco Bradesco S.A."), 1);
    EXPECT_EQ(banks.count("CAIXA ECONOMICA FEDERAL"), 1);
    EXPECT_LT(banks.indexOf("alfa pagamentos"), banks.indexOf("BANCO ABC BRASIL S.A.")) << "ignoring case";
    expectPlainPublicRequests();

    // Once per run, for every client.
    QStringList copy = runTask(Sales().fetchRegisteredBanks());
    copy.append("changed by a caller");
    EXPECT_EQ(runTask(ds.fetchRegisteredBanks()), banks);
    EXPECT_EQ(publicService.requests().size(), 1);
}

TEST_F(PaymentDataEndpointsTest, ARefusedBankListGivesTheCommonBanksForTheRestOfTheRun) {
    publicService.on(QStringLiteral("GET"), QStringLiteral("/api/banks/v1"),
                     FakeReply::json(QJsonObject{{"message", "down"}}, 500));
    EXPECT_EQ(runTask(ds.fetchRegisteredBanks()), kCommonBanks);
    publicService.on(QStringLiteral("GET"), QStringLiteral("/api/banks/v1"),
                     FakeReply::json(QJsonArray{QJsonObject{{"name", "Zeta Banco"}}}));
    EXPECT_EQ(runTask(ds.fetchRegisteredBanks()), kCommonBanks);
    EXPECT_EQ(publicService.requests().size(), 1);
}

TEST_F(PaymentDataEndpointsTest, ABankListThatIsNoListOrNoAnswerGivesTheCommonBanks) {
    publicService.on(QStringLiteral("GET"), QStringLiteral("/api/banks/v1"),
                     FakeReply::json(QJsonObject{{"banks", QJsonArray{QJsonObject{{"name", "Zeta Banco"}}}}}));
    EXPECT_EQ(runTask(ds.fetchRegisteredBanks()), kCommonBanks);
}

TEST_F(PaymentDataEndpointsTest, TheBankListFiltersWholeNamesAndShowsEachBankOnce) {
    publicService.on(QStringLiteral("GET"), QStringLiteral("/api/banks/v1"), FakeReply::json(jsonOfPaymentData(R"([
        {"name": "BCO CENTRAL DO BRASIL - SELIC", "code": null},
        {"name": "BCO CENTRAL DO BRASIL", "fullName": "Banco Central do Brasil - Câmara de Câmbio"},
        {"name": "BCO INTER S.A.", "code": 77},
        {"name": "ITAÚ UNIBANCO S.A.", "code": 341},
        {"name": "BCO XYZ S.A. - GRUPO XYZ", "code": 900},
        {"name": "Bco Xyz S.A. - Filial", "code": 901}
    ])")));
    const QStringList banks = runTask(ds.fetchRegisteredBanks());
    const auto listed = [&banks](const char *fragment) {
        return std::count_if(banks.begin(), banks.end(), [fragment](const QString &bank) {
            return bank.contains(QString::fromUtf8(fragment), Qt::CaseInsensitive);
        });
    };
    EXPECT_EQ(listed("CENTRAL"), 0) << banks.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(listed("INTER S.A."), 1) << banks.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(listed("UNIBANCO"), 1) << banks.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(listed("XYZ"), 1) << banks.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(banks.contains(QStringLiteral("BCO XYZ S.A.")));
}

TEST_F(PaymentDataEndpointsTest, AnUnreachableBankServiceGivesTheCommonBanks) {
    publicService.stop();
    EXPECT_EQ(runTask(ds.fetchRegisteredBanks()), kCommonBanks);
    EXPECT_EQ(runTask(ds.fetchRegisteredBanks()), kCommonBanks);
}

TEST_F(PaymentDataEndpointsTest, ACompanyNumberFillsThePayeesNamePhoneAndAddress) {
    ASSERT_TRUE(isValidCnpj(kNumericCnpj));
    ASSERT_TRUE(isValidCnpj(kAlphanumericCnpj));
    publicService.on(QStringLiteral("GET"), QStringLiteral("/api/cnpj/v1/11222333000181"),
                     FakeReply::json(jsonOfPaymentData(R"({
        "razao_social": "  metais   do sul  ltda ", "nome_fantasia": "Metais Sul",
        "ddd_telefone_1": "47", "telefone_1": "3322-1100",
        "cep": "89010000", "logradouro": "", "numero": 120, "complemento": null, "bairro": " Centro ",
        "municipio": "BLUMENAU", "uf": "SC",
        "estabelecimento": {"logradouro": " Rua XV ", "complemento": "  ", "ddd1": "48", "telefone1": "99887766"}
    })")));

    const auto company = runTask(ds.consultarDadosCnpj(kNumericCnpj));
    ASSERT_TRUE(company.has_value());
    EXPECT_EQ(*company, (CnpjDadosBeneficiario{
                            .nome = "METAIS DO SUL LTDA",
                            .telefone = "4733221100",
                            .cep = "89010000",
                            .logradouro = "Rua XV",
                            .numero = "120",
                            .bairro = "Centro",
                            .municipio = "BLUMENAU",
                            .uf = "SC",
                        }));
    EXPECT_TRUE(company->temEndereco());
    expectPlainPublicRequests();

    // The phone: the first pair that joins to 10 or 11 digits.
    struct PhoneCase {
        const char *name;
        const char *row;
        std::optional<QString> expected;
    };
    const PhoneCase phones[] = {
        {"a nine-digit pair is passed over",
         R"({"ddd_telefone_1": "4", "telefone_1": "7332-2110", "ddd_telefone_2": "(47) 99876-5432"})",
         QStringLiteral("47998765432")},
        {"the establishment's pair", R"({"ddd_telefone_1": "", "estabelecimento": {"ddd1": "48", "telefone1": "3030-4040"}})",
         QStringLiteral("4830304040")},
        {"none fits", R"({"ddd_telefone_1": "47", "telefone_1": "123", "estabelecimento": "x"})", std::nullopt},
    };
    for (const PhoneCase &c : phones) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sales::telefoneDigitsFromCnpjApiRow(jsonOfPaymentData(c.row).toObject()), c.expected);
    }

    // The trade name when the company name is blank; no address at all.
    publicService.on(QStringLiteral("GET"), QStringLiteral("/api/cnpj/v1/11222333000181"),
                     FakeReply::json(jsonOfPaymentData(R"({"razao_social": " ", "nome_fantasia": "sucata  são josé"})")));
    const auto tradeName = runTask(ds.consultarDadosCnpj(QStringLiteral("11222333000181")));
    ASSERT_TRUE(tradeName.has_value());
    EXPECT_EQ(*tradeName, CnpjDadosBeneficiario{.nome = QStringLiteral("SUCATA SÃO JOSÉ")});
    EXPECT_FALSE(tradeName->temEndereco());

    // Unknown to the public service: a valid alphanumeric number is taken with
    // its name to be typed, a numeric one is not.
    for (const FakeReply &miss : {FakeReply::json(QJsonObject{{"message", "CNPJ não encontrado"}}, 404),
                                  FakeReply::json(QJsonObject{{"razao_social", ""}}), FakeReply::json(QJsonArray{})}) {
        publicService.on(QStringLiteral("GET"), QStringLiteral("/api/cnpj/v1/*"), miss);
        EXPECT_EQ(runTask(ds.consultarDadosCnpj(kNumericCnpj)), std::nullopt);
        EXPECT_EQ(runTask(ds.consultarDadosCnpj(kAlphanumericCnpj)), CnpjDadosBeneficiario{});
    }
    EXPECT_EQ(publicService.requests().last().rawPath, "/api/cnpj/v1/12ABC34501DE35");

    // An invalid number is not asked about.
    publicService.clearLog();
    EXPECT_EQ(runTask(ds.consultarDadosCnpj(QStringLiteral("11.222.333/0001-82"))), std::nullopt);
    EXPECT_EQ(runTask(ds.consultarDadosCnpj(QString())), std::nullopt);
    EXPECT_TRUE(publicService.requests().isEmpty());
}
