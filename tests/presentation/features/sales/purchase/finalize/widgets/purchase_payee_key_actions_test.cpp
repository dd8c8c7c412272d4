/*
 * Runs the payee key switch and add tasks against a fake HTTP service and checks three things: the
 * PixInfo they return, the JSON they post and the dialogs left on screen. A test registers its
 * replies first, because a started task may ask for the payee while the test is still walking
 * through the dialogs. Where a dialog is expected, the task is kept pending, its dialog is found
 * and answered, and runTask then collects the result. An answer of std::nullopt means that the
 * payment destination stays as it was.
 */
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "presentation/features/payments/pix_chave_transferencia.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_payee_key_actions.h"
#include "presentation/features/sales/purchase/finalize/state/purchase_pix_key_form.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_row.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Both paths carry the id that cardPayee() and keysPayee() use, so the 42 has to change in all of
// these places together.
const QString kKeysPayeePath = u"/api/usuarios-pagamento/42"_s;
const QString kKeysAddPath = u"/api/usuarios-pagamento/42/pix"_s;
// Lower case on purpose of comparison: the random key test types the same UUID in capitals and
// expects this form back.
constexpr const char *kKeysUuid = "123e4567-e89b-12d3-a456-426614174000";

// One element of the payee's "pix" array. The type is the service's own word, such as "telefone",
// which differs from the label the tests expect in PixInfo.
QJsonObject keyEntry(qint64 id, const QString &key, const char *type) {
    return QJsonObject{{"id", id}, {"chave_pix", key}, {"tipo_chave_pix", type}};
}

QJsonObject keysPayee(const QJsonArray &pix, const char *document = "12345678909") {
    return QJsonObject{{"id", 42},
                       {"nome_completo", "ANA SOUZA"},
                       {"cpf_cnpj", document},
                       {"telefone", "11912345678"},
                       {"pix", pix}};
}

// The payee as the purchase already holds it. pixId and hasPhoto start out set so that the add
// test can tell that a newly added key carries neither of them over.
PixInfo cardPayee(const char *document = "123.456.789-09") {
    PixInfo info;
    info.payeeId = 42;
    info.pixId = 3;
    info.name = u"ANA SOUZA"_s;
    info.type = pix_type_label::email;
    info.key = u"ana@x.com"_s;
    info.phone = u"11912345678"_s;
    info.cpfCnpj = QString::fromLatin1(document);
    info.hasPhoto = true;
    return info;
}

class PurchasePayeeKeyActionsTest : public PurchaseTestFixture {
protected:
    // Can be called again within a test; the switch test depends on the latest reply being the one
    // that is served.
    void servePayee(const QJsonArray &pix, const char *document = "12345678909") {
        service.on(u"GET"_s, kKeysPayeePath, FakeReply::json(QJsonObject{{"data", keysPayee(pix, document)}}));
    }
    // The service stores every key it is sent.
    void acceptKeys() {
        // Echoes the posted key back under id 9, so the reply always agrees with what the dialog
        // sent. Tests that need a refusal register their own handler instead.
        service.on(u"POST"_s, kKeysAddPath, [](const RecordedRequest &request) {
            const QJsonObject body = request.json().toObject();
            // The byte array behind constData() is a temporary that lives until this declaration
            // ends, and keyEntry has copied the text into JSON by then.
            const QJsonArray pix{keyEntry(9, body.value(u"chave_pix"_s).toString(),
                                          body.value(u"tipo_chave_pix"_s).toString().toLatin1().constData())};
            return FakeReply::json(QJsonObject{{"data", keysPayee(pix)}, {"pix_id", 9}}, 201);
        });
    }

    // Opens the add action and passes its warning; the form of "Nova chave PIX".
    PayeeNewPixKeyPanel *continuePastWarning() {
        // ASSERT_TRUE needs a function returning void, so a dialog that does not appear is
        // reported as null and the caller asserts on the panel.
        QuarvDialogRoute *warning = waitForRoute(PayeeNewPixKeyTexts::kAvisoTitulo);
        if (!warning) {
            return nullptr;
        }
        EXPECT_TRUE(routeShows(warning, payeeNewPixKeyWarning(u"ANA SOUZA"_s)));
        click(findButton(warning, PayeeKeyActionTexts::kContinuar));
        QuarvDialogRoute *form = waitForRoute(PayeeNewPixKeyTexts::kDialogoTitulo);
        return form ? form->findChild<PayeeNewPixKeyPanel *>() : nullptr;
    }
    // The button is searched from the enclosing dialog, not from the panel. One round of events is
    // enough for errors found locally; an answer from the service still has to be awaited by the
    // caller.
    static void pressSave(PayeeNewPixKeyPanel *panel) {
        click(findButton(QuarvDialogRoute::enclosing(panel), PayeeKeyActionTexts::kSalvar));
        pumpEvents();
    }
    // Reads the item data, not the visible text, because the random type is displayed under a text
    // of its own.
    static QStringList offeredTypes(PayeeNewPixKeyPanel *panel) {
        QStringList out;
        for (int i = 0; i < panel->typeField()->count(); ++i) {
            out << panel->typeField()->itemData(i).toString();
        }
        return out;
    }
    // findData gives -1 for a type that is not offered, which leaves the box without a selection,
    // so the caller must pick an offered type.
    static void pickType(PayeeNewPixKeyPanel *panel, const QString &type) {
        panel->typeField()->setCurrentIndex(panel->typeField()->findData(type));
    }
};

}  // namespace

TEST_F(PurchasePayeeKeyActionsTest, SwitchingTakesTheOnlyKeyAtOnceAndOffersSeveralInTheirOrder) {
    // No key, or a payee that cannot be read: nothing happens and nothing is shown.
    servePayee(QJsonArray{keyEntry(1, u" "_s, "email")});
    // The entry served above has an id but its key is a single space, and that counts as having no
    // key.
    EXPECT_EQ(runTask(runPurchaseSwitchPayeeKey(&host, controller.get(), cardPayee())), std::nullopt);
    service.on(u"GET"_s, kKeysPayeePath, FakeReply::json(QJsonObject{{"message", "falhou"}}, 500));
    EXPECT_EQ(runTask(runPurchaseSwitchPayeeKey(&host, controller.get(), cardPayee())), std::nullopt);
    // Checked after both calls, so neither the blank key nor the 500 reply may leave a dialog or
    // message open.
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // One key: it is the answer, without a choice.
    servePayee(QJsonArray{keyEntry(5, u"11987654321"_s, "telefone")});
    // The stored digits come back in the phone mask: 11987654321 becomes (11) 9 8765-4321, and
    // "telefone" becomes the "celular" label. The id is that of the chosen key, 5, not the 3 the
    // card came with.
    const std::optional<PixInfo> only = runTask(runPurchaseSwitchPayeeKey(&host, controller.get(), cardPayee()));
    ASSERT_TRUE(only);
    EXPECT_EQ(only->type, pix_type_label::celular);
    EXPECT_EQ(only->key, u"(11) 9 8765-4321"_s);
    EXPECT_EQ(only->pixId, 5);
    EXPECT_EQ(only->payeeId, 42);

    // Several: the choice lists them in order; a row is the answer, "Cancelar" is none.
    servePayee(QJsonArray{keyEntry(5, u"ana@x.com"_s, "email"), keyEntry(6, QString::fromLatin1(kKeysUuid), "aleatoria"),
                          keyEntry(7, u"12345678909"_s, "cpf")});
    // The task stays pending while its dialog is answered; running it to the end here would wait
    // for a choice nobody has made.
    auto choosing = runPurchaseSwitchPayeeKey(&host, controller.get(), cardPayee());
    QuarvDialogRoute *choice = waitForRoute(PayeeKeyActionTexts::kSelecionarTitulo);
    ASSERT_TRUE(choice);
    QList<PurchasePaymentRow *> rows = choice->findChildren<PurchasePaymentRow *>(u"purchasePaymentRow"_s);
    // Has to stop the test on a mismatch, since the lines below index into the list.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0)->config().title, u"ana@x.com"_s);
    EXPECT_EQ(rows.at(1)->config().subtitle, pix_type_label::aleatoria);
    click(rows.at(1));
    const std::optional<PixInfo> chosen = runTask(std::move(choosing));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->key, QString::fromLatin1(kKeysUuid));
    // The id of the second entry served, which shows that the clicked row and the returned key
    // belong together.
    EXPECT_EQ(chosen->pixId, 6);

    // The three keys are still being served, so a second run opens the same choice again, this
    // time to be cancelled.
    auto cancelled = runPurchaseSwitchPayeeKey(&host, controller.get(), cardPayee());
    choice = waitForRoute(PayeeKeyActionTexts::kSelecionarTitulo);
    ASSERT_TRUE(choice);
    click(findButton(choice, PayeeKeyActionTexts::kCancelar));
    EXPECT_EQ(runTask(std::move(cancelled)), std::nullopt);
}

TEST_F(PurchasePayeeKeyActionsTest, ADocumentKeyIsFilledFromTheRegistrationAndSavedAsTheDestination) {
    // The document goes in on the card, "shown" is the text of the prefilled field, and "sent" is
    // the key without punctuation, expected both in the request and in the result.
    struct Case {
        const char *document;
        QString type;
        QString shown;
        QStringList offered;
        QString sent;
        const char *apiType;
    };
    // The document type stands second among the offered types, yet it is the one selected when the
    // form opens.
    const Case cases[] = {
        {"123.456.789-09", pix_type_label::cpf, u"123.456.789-09"_s,
         {pix_type_label::celular, pix_type_label::cpf, pix_type_label::email, pix_type_label::aleatoria},
         u"12345678909"_s, "cpf"},
        // A company number with letters is its own key, letters included.
        {"12.abc.345/01de-35", pix_type_label::cnpj, u"12.ABC.345/01DE-35"_s,
         {pix_type_label::celular, pix_type_label::cnpj, pix_type_label::email, pix_type_label::aleatoria},
         u"12ABC34501DE35"_s, "cnpj"},
    };
    // The served payee keeps the document 12345678909 in both rounds, so the company number of the
    // second round can only come from the card passed to the task. The registered e-mail key does
    // not remove "email" from the offered types.
    servePayee(QJsonArray{keyEntry(5, u"ana@x.com"_s, "email")});
    acceptKeys();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        auto adding = runPurchaseAddPayeeKey(&host, controller.get(), cardPayee(c.document));
        PayeeNewPixKeyPanel *panel = continuePastWarning();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->type(), c.type);
        EXPECT_EQ(panel->keyField()->text(), c.shown);
        // A key taken from the registration cannot be edited, so what is saved is the document
        // itself.
        EXPECT_TRUE(panel->keyField()->isReadOnly());
        EXPECT_TRUE(findLabel(panel, PayeeNewPixKeyTexts::kPreenchida)->isVisible());
        EXPECT_EQ(offeredTypes(panel), c.offered);
        pressSave(panel);

        const std::optional<PixInfo> destination = runTask(std::move(adding));
        ASSERT_TRUE(destination);
        EXPECT_EQ(destination->type, c.type);
        // The destination holds the bare document here, while a phone key is returned in its mask.
        EXPECT_EQ(destination->key, c.sent);
        EXPECT_EQ(destination->payeeId, 42);
        EXPECT_EQ(destination->name, u"ANA SOUZA"_s);
        // The card's document keeps its punctuation and letter case; only the key made from it is
        // normalised.
        EXPECT_EQ(destination->cpfCnpj, QString::fromLatin1(c.document));
        // Unset even though the card had id 3 and the service answered with pix_id 9.
        EXPECT_FALSE(destination->pixId);
        EXPECT_FALSE(destination->hasPhoto);
        const QJsonObject body = service.lastRequest(u"POST"_s, kKeysAddPath).json().toObject();
        EXPECT_EQ(body.value(u"chave_pix"_s).toString(), c.sent);
        EXPECT_EQ(body.value(u"tipo_chave_pix"_s).toString(), QString::fromLatin1(c.apiType));
        // An ordinary add does not ask for a transfer from another payee.
        EXPECT_FALSE(body.contains(u"transferir"_s));
    }
    // One request for each case, so a save is not sent twice.
    EXPECT_EQ(service.count(u"POST"_s, kKeysAddPath), 2);
}

TEST_F(PurchasePayeeKeyActionsTest, APhoneKeyIsMaskedWhileTypedAndSentWithItsCountryCode) {
    // A payee that already has its CPF key opens on "Celular" and is not offered "CPF".
    servePayee(QJsonArray{keyEntry(5, u"12345678909"_s, "cpf")});
    acceptKeys();
    auto adding = runPurchaseAddPayeeKey(&host, controller.get(), cardPayee());
    PayeeNewPixKeyPanel *panel = continuePastWarning();
    ASSERT_TRUE(panel);
    // With the CPF key already registered there is no document type left to prefill, so the form
    // starts on an empty, editable phone field.
    EXPECT_EQ(panel->type(), pix_type_label::celular);
    EXPECT_FALSE(offeredTypes(panel).contains(pix_type_label::cpf));
    EXPECT_TRUE(panel->keyField()->text().isEmpty());
    EXPECT_FALSE(panel->keyField()->isReadOnly());

    // A short number is refused under the field; typing clears the message.
    typeText(panel->keyField(), u"1198"_s);
    // Four digits are too few for an area code and number, and the check runs before any request.
    pressSave(panel);
    EXPECT_EQ(panel->error(), u"Celular deve ter DDD + número (10 ou 11 dígitos)"_s);
    EXPECT_TRUE(panel->errorLabel()->isVisible());
    // Continues after the 1198 already in the field. The digits reach 11987654321 at the last 1,
    // the x is dropped, and the closing 9 would be a twelfth digit, so it is dropped too.
    typeText(panel->keyField(), u"7654321x9"_s);
    // Checked before saving again, so the edit alone has removed the message.
    EXPECT_EQ(panel->error(), std::nullopt);
    EXPECT_EQ(panel->keyField()->text(), u"(11) 9 8765-4321"_s);
    pressSave(panel);

    const std::optional<PixInfo> destination = runTask(std::move(adding));
    ASSERT_TRUE(destination);
    EXPECT_EQ(destination->type, pix_type_label::celular);
    // The masked number goes to the purchase, while the request below carries the same digits as
    // +55 followed by 11987654321.
    EXPECT_EQ(destination->key, u"(11) 9 8765-4321"_s);
    const QJsonObject body = service.lastRequest(u"POST"_s, kKeysAddPath).json().toObject();
    EXPECT_EQ(body.value(u"chave_pix"_s).toString(), u"+5511987654321"_s);
    EXPECT_EQ(body.value(u"tipo_chave_pix"_s).toString(), u"telefone"_s);
}

TEST_F(PurchasePayeeKeyActionsTest, RefusedKeysKeepTheDialogOpenWithTheirMessage) {
    servePayee(QJsonArray{keyEntry(5, u"ana@x.com"_s, "email")});
    // Counts the requests that reach the service and also selects the reply: the first is a plain
    // refusal, later ones report a key held by another payee.
    int posts = 0;
    service.on(u"POST"_s, kKeysAddPath, [&posts](const RecordedRequest &) {
        ++posts;
        if (posts == 1) {
            return FakeReply::json(QJsonObject{{"message", "Chave PIX recusada pelo banco."}}, 422);
        }
        // The error code together with the linked payee, 57 and not 42, is what leads to the
        // transfer question instead of a message in the form.
        return FakeReply::json(QJsonObject{{"error", "chave_pix_vinculada"},
                                           {"message", "Chave em uso."},
                                           {"usuario_vinculado", QJsonObject{{"id", 57}, {"nome_completo", "MARIA"}}}},
                               409);
    });
    auto adding = runPurchaseAddPayeeKey(&host, controller.get(), cardPayee());
    PayeeNewPixKeyPanel *panel = continuePastWarning();
    ASSERT_TRUE(panel);
    // QPointer turns null if the dialog is deleted, so the later checks do not read a dangling
    // pointer.
    const QPointer<QuarvDialogRoute> form = QuarvDialogRoute::enclosing(panel);
    // The form opened on the prefilled CPF; changing the type must empty the field, or the
    // document would be left in front of the typed e-mail.
    pickType(panel, pix_type_label::email);
    EXPECT_EQ(panel->type(), pix_type_label::email);
    EXPECT_TRUE(panel->keyField()->text().isEmpty());

    // The payee's own key, in capitals: refused before anything is sent.
    typeText(panel->keyField(), u"ANA@X.COM"_s);
    pressSave(panel);
    EXPECT_EQ(panel->error(), u"Esta chave PIX ja esta cadastrada neste cadastro. Digite uma chave diferente."_s);
    EXPECT_EQ(posts, 0);

    // The service refuses: its message is shown and the key is emptied.
    panel->keyField()->clear();
    typeText(panel->keyField(), u"nova@x.com"_s);
    pressSave(panel);
    // The refusal arrives with the reply, later than the events pumped by pressSave, so the
    // message has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return panel->error().has_value(); }));
    EXPECT_EQ(panel->error(), u"Chave PIX recusada pelo banco."_s);
    EXPECT_TRUE(panel->keyField()->text().isEmpty());
    EXPECT_TRUE(stillOpen(form));

    // Another payee holds the key and the operator keeps it there: open, without a message.
    typeText(panel->keyField(), u"maria@x.com"_s);
    pressSave(panel);
    QuarvDialogRoute *transfer = waitForRoute(PixChaveTransferenciaTexts::kTitle);
    ASSERT_TRUE(transfer);
    click(findButton(transfer, PayeeKeyActionTexts::kCancelar));
    // No message is expected in this case, so the end of saving is the only sign that the refused
    // transfer has been handled.
    ASSERT_TRUE(waitUntil([&] { return !panel->saving(); }));
    EXPECT_EQ(panel->error(), std::nullopt);
    EXPECT_TRUE(stillOpen(form));
    // Keeping the key with its present payee sends no further request.
    EXPECT_EQ(posts, 2);

    // The same task has lived through all the refusals; cancelling the form is what finally
    // completes it, without a destination.
    click(findButton(form, PayeeKeyActionTexts::kCancelar));
    EXPECT_EQ(runTask(std::move(adding)), std::nullopt);
}

TEST_F(PurchasePayeeKeyActionsTest, LeavingTheWarningOrTheDialogChangesNothing) {
    servePayee(QJsonArray{});
    acceptKeys();
    auto declined = runPurchaseAddPayeeKey(&host, controller.get(), cardPayee());
    QuarvDialogRoute *warning = waitForRoute(PayeeNewPixKeyTexts::kAvisoTitulo);
    ASSERT_TRUE(warning);
    click(findButton(warning, PayeeKeyActionTexts::kCancelar));
    EXPECT_EQ(runTask(std::move(declined)), std::nullopt);
    // The payee is read only once the warning has been accepted, so declining it costs no request
    // at all.
    EXPECT_EQ(service.count(u"GET"_s, kKeysPayeePath), 0);

    auto cancelled = runPurchaseAddPayeeKey(&host, controller.get(), cardPayee());
    PayeeNewPixKeyPanel *panel = continuePastWarning();
    ASSERT_TRUE(panel);
    click(findButton(QuarvDialogRoute::enclosing(panel), PayeeKeyActionTexts::kCancelar));
    EXPECT_EQ(runTask(std::move(cancelled)), std::nullopt);
    // The fake service would have accepted a key, so a count of zero shows that cancelling posted
    // nothing.
    EXPECT_EQ(service.count(u"POST"_s, kKeysAddPath), 0);

    // A payee without an id has no key actions at all.
    PixInfo loose = cardPayee();
    loose.payeeId.reset();
    // Nobody answers a dialog here, so the task has to finish by itself, before the warning.
    EXPECT_EQ(runTask(runPurchaseAddPayeeKey(&host, controller.get(), loose)), std::nullopt);
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(PurchasePayeeKeyActionsTest, ARandomKeyIsTheTypedUuidNeverTheTypesLabel) {
    // Without a document no document type is offered, and the form says so.
    servePayee(QJsonArray{}, "");
    acceptKeys();
    PixInfo payee = cardPayee();
    // The card's document is what provides a document type, so removing it leaves the three types
    // listed below.
    payee.cpfCnpj.reset();
    auto adding = runPurchaseAddPayeeKey(&host, controller.get(), payee);
    PayeeNewPixKeyPanel *panel = continuePastWarning();
    ASSERT_TRUE(panel);
    EXPECT_EQ(offeredTypes(panel), (QStringList{pix_type_label::celular, pix_type_label::email, pix_type_label::aleatoria}));
    EXPECT_TRUE(findLabel(panel, PixKeyFormTexts::kSemDocumento)->isVisible());
    pickType(panel, pix_type_label::aleatoria);
    // The box displays a different text from the label kept in its data, and it is the data that
    // pickType and type() work with.
    EXPECT_EQ(panel->typeField()->currentText(), PayeeKeyActionTexts::kAleatoriaExibida);
    ASSERT_TRUE(panel->keyField()->isVisible());

    pressSave(panel);
    EXPECT_EQ(panel->error(), u"Informe a chave PIX"_s);
    // Words that resemble the type's label must fail the 8-4-4-4-12 format, so a label cannot be
    // registered as if it were a key.
    typeText(panel->keyField(), u"Chave aleatoria"_s);
    pressSave(panel);
    EXPECT_EQ(panel->error(), u"Chave aleatória inválida (formato 8-4-4-4-12)"_s);
    // Both the blank and the malformed key were stopped in the form.
    EXPECT_EQ(service.count(u"POST"_s, kKeysAddPath), 0);

    panel->keyField()->clear();
    typeText(panel->keyField(), u"123E4567-E89B-12D3-A456-426614174000"_s);
    pressSave(panel);
    const std::optional<PixInfo> destination = runTask(std::move(adding));
    ASSERT_TRUE(destination);
    EXPECT_EQ(destination->type, pix_type_label::aleatoria);
    // Typed in capitals but returned and posted in lower case.
    EXPECT_EQ(destination->key, QString::fromLatin1(kKeysUuid));
    EXPECT_EQ(destination->name, u"ANA SOUZA"_s);
    const QJsonObject body = service.lastRequest(u"POST"_s, kKeysAddPath).json().toObject();
    EXPECT_EQ(body.value(u"chave_pix"_s).toString(), QString::fromLatin1(kKeysUuid));
    EXPECT_EQ(body.value(u"tipo_chave_pix"_s).toString(), u"aleatoria"_s);
}
