#include "quarv_dialog_test_helpers.h"
#include "fake_service.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/features/payments/widgets/endereco_form_fields.h"
#include "presentation/widgets/text_controller.h"
#include "services/notifications/background_scanner_channel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

QJsonObject viaCepStreet(const QString &cep, const QString &street, const QString &district) {
    return QJsonObject{{u"cep"_s, cep},           {u"logradouro"_s, street}, {u"bairro"_s, district},
                       {u"localidade"_s, u"Curitiba"_s}, {u"uf"_s, u"PR"_s},      {u"complemento"_s, u""_s}};
}

// The address block over host-owned controllers, with every public address
// service on one loopback fake.
class EnderecoFormFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        publicService.start();
        for (const char *name : {"QV_VIACEP_BASE_URL", "QV_AWESOMEAPI_CEP_BASE_URL", "QV_BRASILAPI_BASE_URL",
                                 "QV_APICEP_BASE_URL", "QV_NOMINATIM_BASE_URL", "QV_PHOTON_BASE_URL",
                                 "QV_GOOGLE_GEOCODING_BASE_URL"}) {
            qputenv(name, publicService.baseUrl().toUtf8());
        }
        qputenv("QV_GEOCODER_CONTACT_EMAIL", "contato@example.test");
        publicService.on(u"GET"_s, u"/search"_s, FakeReply::json(QJsonArray{}));
        publicService.on(u"GET"_s, u"/api/"_s, FakeReply::json(QJsonObject{{u"features"_s, QJsonArray{}}}));
        publicService.on(u"GET"_s, u"/maps/api/geocode/json"_s,
                         FakeReply::json(QJsonObject{{u"status"_s, u"ZERO_RESULTS"_s}}));
        ScannerPauseBridge::setHook([this](bool paused) { pauseNotices.append(paused); });

        for (TextController **c : {&cep, &rua, &numero, &complemento, &bairro, &cidade, &uf}) {
            *c = new TextController(&host);
        }
        host.resize(700, 700);
        auto *layout = new QVBoxLayout(&host);
        fields = new EnderecoFormFields(
            EnderecoControllers{.cep = cep,
                                .logradouro = rua,
                                .numero = numero,
                                .complemento = complemento,
                                .bairro = bairro,
                                .cidade = cidade,
                                .uf = uf},
            [this] { ++changes; }, false, &host);
        layout->addWidget(fields);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        // Dialogs closed in the test are deleted later; they must not reach
        // this fixture's list once it is gone.
        ScannerPauseBridge::setHook({});
        pumpEvents();
    }

    void knowRegion(const QString &city, const QString &state, const QString &source) {
        auto &cache = AppScope::root().get<address::DeviceRegionHintCache>();
        cache.stored = DeviceRegionHint{.city = city, .uf = state, .source = source};
        cache.storedAt = Clock::current().now();
    }

    static AddressFreeTextSearchDialog *openSearch() {
        AddressFreeTextSearchDialog *dialog = nullptr;
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                dialog = route->findChild<AddressFreeTextSearchDialog *>();
                if (dialog) {
                    return true;
                }
            }
            return false;
        });
        return dialog;
    }

    FakeService publicService;
    QWidget host;
    EnderecoFormFields *fields = nullptr;
    TextController *cep = nullptr, *rua = nullptr, *numero = nullptr, *complemento = nullptr, *bairro = nullptr,
                   *cidade = nullptr, *uf = nullptr;
    int changes = 0;
    QList<bool> pauseNotices;
};

}  // namespace

TEST_F(EnderecoFormFieldsTest, APostalCodeFillsTheAddressButNeverTheNumber) {
    publicService.on(u"GET"_s, u"/ws/80010000/json/"_s,
                     FakeReply::json(QJsonObject{{u"cep"_s, u"80010-000"_s},
                                                 {u"logradouro"_s, u""_s},
                                                 {u"bairro"_s, u"Centro"_s},
                                                 {u"localidade"_s, u"Curitiba"_s},
                                                 {u"uf"_s, u"PR"_s},
                                                 {u"complemento"_s, u""_s}}));
    typeText(fields->cepField(), u"80010-000"_s);
    rua->setText(u"Rua Antiga"_s);
    numero->setText(u"120"_s);
    complemento->setText(u"Sala 3"_s);
    EXPECT_EQ(changes, 0) << "typing alone tells the host nothing";

    runTask(fields->lookupCep());
    EXPECT_EQ(cep->text(), u"80010000"_s);
    EXPECT_EQ(rua->text(), u""_s) << "a CEP for a whole town empties the street";
    EXPECT_EQ(bairro->text(), u"Centro"_s);
    EXPECT_EQ(cidade->text(), u"Curitiba"_s);
    EXPECT_EQ(uf->text(), u"PR"_s);
    EXPECT_EQ(numero->text(), u"120"_s);
    EXPECT_EQ(complemento->text(), u"Sala 3"_s) << "an empty complement keeps the typed one";
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(fields->isBusy());
    EXPECT_TRUE(fields->buscarCepButton()->isEnabled());
}

TEST_F(EnderecoFormFieldsTest, AFailedPostalCodeLookupChangesNothingAndSaysWhy) {
    struct Case {
        QString typed;
        QString message;
    };
    // Every service answers 404 for an unknown code.
    const Case cases[] = {
        {u"8001000"_s, u"CEP deve ter 8 digitos."_s},
        {u"80010-0001"_s, u"CEP deve ter 8 digitos."_s},
        {u"99999999"_s, EnderecoFormTexts::kCepNaoEncontrado},
    };
    for (const Case &c : cases) {
        cep->setText(c.typed);
        cidade->setText(u"Londrina"_s);
        runTask(fields->lookupCep());
        const std::optional<QuarvFeedback::Shown> shown = lastFeedback();
        ASSERT_TRUE(shown) << c.typed.toStdString();
        EXPECT_EQ(shown->message, c.message) << c.typed.toStdString();
        EXPECT_EQ(shown->kind, QuarvFeedback::Kind::error);
        EXPECT_EQ(cep->text(), c.typed);
        EXPECT_EQ(cidade->text(), u"Londrina"_s);
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(EnderecoFormFieldsTest, ReadOnlyAndNarrowLayouts) {
    fields->setReadOnly(true);
    EXPECT_FALSE(fields->buscarCepButton()->isEnabled());
    EXPECT_FALSE(fields->semCepButton()->isEnabled());
    EXPECT_TRUE(fields->cidadeField()->isReadOnly());
    cep->setText(u"80010000"_s);
    runTask(fields->lookupCep());
    EXPECT_TRUE(publicService.requests().isEmpty());
    EXPECT_EQ(fields->cepField()->text(), u"80010000"_s) << "a read-only block still shows its values";

    EXPECT_FALSE(fields->isStacked());
    host.resize(480, 700);
    waitUntil([&] { return fields->width() < EnderecoFormFields::kRowWidth; });
    EXPECT_TRUE(fields->isStacked());
    EXPECT_EQ(fields->referenciaField(), nullptr);
}

TEST_F(EnderecoFormFieldsTest, TheSearchOpensWithWhatWasTypedAndSearchesOnceTheRegionIsKnown) {
    knowRegion(u"Curitiba"_s, u"PR"_s, QString::fromLatin1(kRegionHintSourceEmpresa));
    publicService.on(u"GET"_s, u"/ws/*"_s,
                     FakeReply::json(QJsonArray{viaCepStreet(u"80020-010"_s, u"Rua Imbuzeiro"_s, u"Batel"_s)}));
    rua->setText(u"Rua Imbuzeiro"_s);
    numero->setText(u"45"_s);
    uf->setText(u"PR"_s);
    complemento->setText(u"Fundos"_s);

    click(fields->semCepButton());
    AddressFreeTextSearchDialog *dialog = openSearch();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->queryField()->text(), u"Rua Imbuzeiro 45 PR"_s);
    EXPECT_EQ(dialog->regionLine(), u"Priorizando Curitiba/PR (empresa). Digite só a rua se quiser."_s);
    ASSERT_TRUE(waitUntil([&] { return dialog->resultList()->count() > 0; }));
    EXPECT_FALSE(publicService.requests().isEmpty()) << "no typing was needed";

    // Choosing a result without a number keeps the typed number and complement.
    QListWidgetItem *first = dialog->resultList()->item(0);
    QTest::mouseClick(dialog->resultList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      dialog->resultList()->visualItemRect(first).center());
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(cep->text(), u"80020010"_s);
    EXPECT_EQ(rua->text(), u"Rua Imbuzeiro"_s);
    EXPECT_EQ(bairro->text(), u"Batel"_s);
    EXPECT_EQ(cidade->text(), u"Curitiba"_s);
    EXPECT_EQ(numero->text(), u"45"_s);
    EXPECT_EQ(complemento->text(), u"Fundos"_s);
}

TEST_F(EnderecoFormFieldsTest, AShortQueryAsksNothingUntilSearchNowIsPressed) {
    knowRegion(u"Curitiba"_s, u"PR"_s, QString::fromLatin1(kRegionHintSourceGps));
    publicService.on(u"GET"_s, u"/ws/*"_s, FakeReply::json(QJsonArray{}));
    rua->setText(u"Ru"_s);
    click(fields->semCepButton());
    AddressFreeTextSearchDialog *dialog = openSearch();
    ASSERT_TRUE(dialog);
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(dialog->regionLine(), u"Priorizando Curitiba/PR (localização). Digite só a rua se quiser."_s);
    EXPECT_EQ(dialog->emptyText(), AddressFreeTextSearchDialog::kMinimo);
    EXPECT_TRUE(findLabel(dialog, AddressFreeTextSearchDialog::kMinimo));
    EXPECT_TRUE(publicService.requests().isEmpty());

    // An unknown street gives the nothing-found hint; the query stays.
    typeText(dialog->queryField(), u"Rua Xyzqw"_s);
    click(dialog->findChild<QToolButton *>(u"addressSearchNow"_s));
    ASSERT_TRUE(waitUntil([&] { return dialog->errorText().has_value(); }));
    EXPECT_EQ(*dialog->errorText(), AddressFreeTextSearchDialog::kNadaEncontrado);
    EXPECT_EQ(dialog->queryField()->text(), u"Rua Xyzqw"_s);
    QPointer<AddressFreeTextSearchDialog> alive(dialog);
    click(findButton(dialog, AddressFreeTextSearchDialog::kCancelar));
    ASSERT_TRUE(waitUntil([&] { return alive.isNull(); }));
    EXPECT_EQ(changes, 0);
}

TEST_F(EnderecoFormFieldsTest, TheSearchPausesTheScannerAndGivesBackItsEarlierState) {
    GlobalCupomWedgeService &wedge = GlobalCupomWedgeService::instance();
    for (const bool before : {false, true}) {
        wedge.setPaused(before);
        pauseNotices.clear();
        auto searching = fields->searchAddressFreeText();
        AddressFreeTextSearchDialog *dialog = openSearch();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(wedge.paused());
        QPointer<AddressFreeTextSearchDialog> alive(dialog);
        click(findButton(dialog, AddressFreeTextSearchDialog::kCancelar));
        runTask(std::move(searching));
        ASSERT_TRUE(waitUntil([&] { return alive.isNull(); }));
        EXPECT_EQ(wedge.paused(), before);
        EXPECT_EQ(pauseNotices, (QList<bool>{true, before})) << "the background scanner follows";
    }

    // A scanned code is not opened while the scanner is paused.
    int opened = 0;
    wedge.ensureAttached([] { return true; },
                         [&opened](QString) -> QCoro::Task<> {
                             ++opened;
                             co_return;
                         },
                         [] { return nullptr; });
    wedge.setPaused(true);
    runTask(wedge.handleScannedCode(u"QV1005P42"_s));
    EXPECT_EQ(opened, 0);
    wedge.setPaused(false);
    runTask(wedge.handleScannedCode(u"QV1005P42"_s));
    EXPECT_EQ(opened, 1);
}

TEST_F(EnderecoFormFieldsTest, TypingIsCoalescedAndAShortQueryEmptiesTheListLater) {
    knowRegion(u"Curitiba"_s, u"PR"_s, QString::fromLatin1(kRegionHintSourceEmpresa));
    publicService.on(u"GET"_s, u"/ws/*"_s,
                     FakeReply::json(QJsonArray{viaCepStreet(u"80020-010"_s, u"Rua Imbuzeiro"_s, u"Batel"_s)}));
    auto searching = fields->searchAddressFreeText();
    AddressFreeTextSearchDialog *dialog = openSearch();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->regionLine(), u"Priorizando Curitiba/PR (empresa). Digite só a rua se quiser."_s);

    typeText(dialog->queryField(), u"Rua Imbu"_s);
    pumpEvents(std::chrono::milliseconds(150));
    EXPECT_TRUE(publicService.requests().isEmpty()) << "nothing is asked while typing goes on";
    ASSERT_TRUE(waitUntil([&] { return dialog->resultList()->count() == 1; }));
    const qsizetype asked = publicService.requests().size();

    // Back to two characters: the list empties once typing pauses.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(dialog->queryField(), Qt::Key_Backspace);
    }
    EXPECT_EQ(dialog->queryField()->text(), u"Ru"_s);
    EXPECT_EQ(dialog->resultList()->count(), 1);
    ASSERT_TRUE(waitUntil([&] { return dialog->results().isEmpty(); }));
    EXPECT_FALSE(dialog->errorText());
    EXPECT_EQ(publicService.requests().size(), asked);

    click(findButton(dialog, AddressFreeTextSearchDialog::kCancelar));
    runTask(std::move(searching));
    EXPECT_EQ(changes, 0);
}
