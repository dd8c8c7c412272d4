// The payee sections' rules: options of a payee, what a choice writes into
// the payment data and sends, the two parties read for the card, and the PIX
// key kind and payment text of the payee.
#include "presentation/features/caixa/state/caixa_payment_parties_rules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace caixa_payment_parties_rules_test {

using Rules = CaixaPaymentPartiesRules;

// Malformed text, or a root that is not an object, gives an empty object instead of an error, so a
// typo in a test's JSON shows up later as missing keys.
QJsonObject obj(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Turns each option into one short text, so that a single list comparison checks the kind, the
// order and the number of options together.
QStringList optionLabels(const QList<QJsonObject> &options) {
    QStringList out;
    for (const QJsonObject &option : options) {
        if (Rules::isBankOption(option)) {
            out << u"conta:"_s + Rules::partyField(option, {u"agencia"_s}) + u"/"_s +
                       Rules::partyField(option, {u"conta"_s});
        } else {
            // The key is taken as stored, without trimming, so the label also shows that blanks
            // were removed when the option was built.
            out << u"pix:"_s + option.value(u"chave_pix"_s).toString();
        }
    }
    return out;
}

TEST(CaixaPaymentPartiesRulesTest, OptionsListEachKeyAndAccountOnceInTheirOrder) {
    // Besides the duplicates, this payee holds entries that must give no option: a key of blanks
    // only, a text among the PIX maps, and an account whose agency and number are both blank. The
    // seven entries under the four payment keys therefore come down to three options.
    const QJsonObject payee = obj(R"({
        "id": 7, "nome_completo": "Ana", "cpf_cnpj": "52998224725", "telefone": "11987654321", "temFoto": true,
        "pix": [{"id": "31", "chave_pix": " Ana@Mail.com ", "tipo_chave_pix": "email"},
                {"id": 32, "chave_pix": "   "}, "not a map"],
        "pix_principal": {"id": 31, "chave_pix": "ana@mail.com  "},
        "contas": [{"agencia": "0012", "conta": "555-1", "banco_nome": "Banco X"},
                   {"agencia": " ", "conta": "", "banco_nome": null}],
        "conta_principal": [{"agencia": "12", "conta": "555-1"}, {"agencia": "0012", "conta": "555-1"}]
    })");
    const QList<QJsonObject> options = Rules::collectPaymentOptionsFromUsuario(payee);
    // The main key differs only in case and blanks: one option, the one of "pix".
    // Agencies "0012" and "12" are two accounts.
    EXPECT_EQ(optionLabels(options),
              (QStringList{u"pix:Ana@Mail.com"_s, u"conta:0012/555-1"_s, u"conta:12/555-1"_s}));
    const QJsonObject pix = options.at(0);
    // The key's id arrives as the text "31". toInteger() gives 0 for a text, so this passes only
    // if the option stores a real number. It has a key of its own because "id" holds the payee's
    // id, 7.
    EXPECT_EQ(pix.value(u"pix_id"_s).toInteger(), 31);
    EXPECT_EQ(pix.value(u"id"_s).toInteger(), 7);
    EXPECT_EQ(pix.value(u"tipo_pagamento"_s).toString(), u"pix"_s);
    // The payee spells this key "temFoto"; options carry the snake case spelling.
    EXPECT_TRUE(pix.value(u"tem_foto"_s).toBool());
    EXPECT_EQ(options.at(1).value(u"tipo_pagamento"_s).toString(), u"banco"_s);
    EXPECT_FALSE(options.at(1).contains(u"chave_pix"_s));

    // The main key as a map or as a list of one gives the same options.
    QJsonObject asList = payee;
    // Only the shape changes here, the content stays the same, so the whole option lists can be
    // compared.
    asList.insert(u"pix_principal"_s, QJsonArray{payee.value(u"pix_principal"_s)});
    EXPECT_EQ(Rules::collectPaymentOptionsFromUsuario(asList), options);
    // A value that is neither a map nor a list gives no maps.
    EXPECT_TRUE(Rules::nestedMaps(QJsonValue(u"x"_s)).isEmpty());
}

TEST(CaixaPaymentPartiesRulesTest, TheOptionOfASavedKeyOrAccountIsFoundByWhatWasTyped) {
    const QList<QJsonObject> options = Rules::collectPaymentOptionsFromUsuario(obj(R"({
        "id": 7, "pix": [{"chave_pix": "a@b.com"}, {"chave_pix": "NEW@B.COM"}],
        "contas": [{"agencia": "1", "conta": "10-X"}, {"agencia": "2", "conta": "20"}]})"));
    // The match ignores case and outer blanks, but the option returned keeps the key as the
    // payee's record writes it.
    EXPECT_EQ(Rules::optionForSavedKey(options, u" new@b.com "_s)->value(u"chave_pix"_s), u"NEW@B.COM"_s);
    // A key that matches nothing falls back to the first PIX option, whereas an account that
    // matches nothing falls back to the last one.
    EXPECT_EQ(Rules::optionForSavedKey(options, u"other"_s)->value(u"chave_pix"_s), u"a@b.com"_s);
    // Without options there is nothing to fall back on, so the result is empty and has to be
    // tested before it is dereferenced.
    EXPECT_FALSE(Rules::optionForSavedKey({}, u"x"_s));
    EXPECT_EQ(Rules::optionForSavedAccount(options, u"10-x"_s, u"1"_s)->value(u"conta"_s), u"10-X"_s);
    // The service answered the account under another number: the last account.
    EXPECT_EQ(Rules::optionForSavedAccount(options, u"99"_s, u"1"_s)->value(u"conta"_s), u"20"_s);
}

TEST(CaixaPaymentPartiesRulesTest, AChosenOptionReplacesThePayeeKeysOnly) {
    // The earlier payee has the key under both spellings but its id only as "pagamento_id". The
    // undo at the end of this test relies on that difference.
    const std::optional<QJsonObject> info = obj(R"({
        "pagamento_id": 3, "nome_pix": "Velho", "chave_pix": "velho@x.com", "chavePix": "velho@x.com",
        "tipo_chave_pix": "email", "agencia": "9", "responsavel_trouxe_nome": "Rui", "foto_url": "old.png"})");
    // The id is a text, the name has outer blanks and the phone is empty, so the contact has to
    // come from "contato_pix".
    const QJsonObject bank = obj(R"({"id": "8", "nome_completo": " Bia ", "telefone": "", "contato_pix": "1199",
        "cpf_cnpj": "123", "banco_nome": "B", "agencia": "0001", "conta": "77", "tipo_pagamento": "Banco"})");
    const QJsonObject afterBank = Rules::applyRecebedorLocal(info, bank);
    // The id is written as a number under both spellings; a text "8" would read as 0 here.
    EXPECT_EQ(afterBank.value(u"pagamento_id"_s).toInteger(), 8);
    EXPECT_EQ(afterBank.value(u"pagamentoId"_s).toInteger(), 8);
    EXPECT_EQ(afterBank.value(u"nome_pix"_s).toString(), u"Bia"_s);
    EXPECT_EQ(afterBank.value(u"contatoPix"_s).toString(), u"1199"_s);
    EXPECT_EQ(afterBank.value(u"tipo_pagamento"_s).toString(), u"banco"_s);
    // The previous payee's PIX key must not survive the change to a bank account, under either
    // spelling. An absent key and an empty text both satisfy this check.
    for (const QString &key : {u"chave_pix"_s, u"chavePix"_s, u"tipo_chave_pix"_s}) {
        EXPECT_EQ(afterBank.value(key).toString(), QString()) << key.toStdString();
    }
    EXPECT_EQ(afterBank.value(u"agencia"_s).toString(), u"0001"_s);
    EXPECT_EQ(afterBank.value(u"responsavel_trouxe_nome"_s).toString(), u"Rui"_s);
    // No photo keys in the option: those of the payment data stay.
    EXPECT_EQ(afterBank.value(u"foto_url"_s).toString(), u"old.png"_s);
    EXPECT_FALSE(afterBank.contains(u"tem_foto"_s));

    const QJsonObject pix = obj(R"({"id": 9, "nome_completo": "Caio", "chave_pix": "c@x.com",
        "tipo_chave_pix": "email", "tipo_pagamento": "pix", "tem_foto": false})");
    // Applied on top of the bank choice rather than the first data, so there are real bank values
    // for the PIX option to clear.
    const QJsonObject afterPix = Rules::applyRecebedorLocal(afterBank, pix);
    for (const QString &key : {u"banco_nome"_s, u"banco_codigo"_s, u"agencia"_s, u"conta"_s, u"tipo_conta"_s}) {
        EXPECT_EQ(afterPix.value(key).toString(), QString()) << key.toStdString();
    }
    EXPECT_EQ(afterPix.value(u"chavePix"_s).toString(), u"c@x.com"_s);
    // Compared with a JSON false because toBool() would also give false for a key that was never
    // written.
    EXPECT_EQ(afterPix.value(u"temFoto"_s), QJsonValue(false));

    // Undoing puts the earlier payee keys back and keeps the others.
    QJsonObject later = afterPix;
    // Stands for an edit made after the payee was chosen, which the undo must not lose.
    later.insert(u"responsavel_trouxe_nome"_s, u"Outro"_s);
    // The first argument supplies the data to keep, the second the payee keys to return to. A
    // payee key that the earlier data lacked is removed, not blanked, which is why "pagamentoId"
    // and "temFoto" must be absent afterwards.
    const std::optional<QJsonObject> undone = Rules::restorePayeeKeys(later, info);
    // An ASSERT, so that the test ends here instead of dereferencing an empty result below.
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->value(u"chave_pix"_s).toString(), u"velho@x.com"_s);
    EXPECT_EQ(undone->value(u"pagamento_id"_s).toInteger(), 3);
    EXPECT_FALSE(undone->contains(u"pagamentoId"_s));
    EXPECT_FALSE(undone->contains(u"temFoto"_s));
    EXPECT_EQ(undone->value(u"responsavel_trouxe_nome"_s).toString(), u"Outro"_s);
}

TEST(CaixaPaymentPartiesRulesTest, ANewPersonWhoBroughtNeverKeepsThePreviousPhoto) {
    const std::optional<QJsonObject> info = obj(R"({"responsavel_trouxe_pagamento_id": 4,
        "responsavel_trouxe_tem_foto": true, "responsavel_trouxe_foto_url": "rui.png"})");
    // The new person comes without photo keys. applyRecebedorLocal keeps the stored photo in that
    // case; here it has to go, or Lia would be shown with the picture of person 4.
    const QJsonObject next = Rules::applyTrouxeLocal(info, obj(R"({"id": "12", "nome_completo": "Lia"})"));
    EXPECT_EQ(next.value(u"responsavelTrouxePagamentoId"_s).toInteger(), 12);
    EXPECT_EQ(next.value(u"responsavel_trouxe_nome"_s).toString(), u"Lia"_s);
    // The photo is checked through the view, so it does not matter whether the stored keys were
    // removed or blanked.
    const CaixaPartiesView view = Rules::partiesView(next, QString());
    EXPECT_FALSE(view.trouxe.temFoto);
    EXPECT_FALSE(view.trouxe.fotoUrl);
}

TEST(CaixaPaymentPartiesRulesTest, TheParties) {
    // No who-brought data and a saved payee: both columns are the payee.
    {
        // The client's name is given as well, but a saved payee name comes before it. The id "5"
        // is a text and must reach both avatars as a number.
        const CaixaPartiesView view = Rules::partiesView(
            obj(R"({"pagamento_id": "5", "nome_pix": "Bia", "cpf_cnpj": "123", "contato_pix": "1199",
                    "tem_foto": true})"),
            u"Cliente"_s);
        EXPECT_EQ(view.trouxe.name, u"Bia"_s);
        EXPECT_EQ(view.recebedor.name, u"Bia"_s);
        EXPECT_EQ(view.trouxe.subtitle, u"123 · 1199"_s);
        EXPECT_EQ(view.recebedor.subtitle, u"123 · 1199"_s);
        EXPECT_EQ(view.trouxe.avatarId, 5);
        EXPECT_EQ(view.recebedor.avatarId, 5);
        EXPECT_TRUE(view.trouxe.temFoto);
    }
    // Nothing named: no avatar, empty names.
    {
        const CaixaPartiesView view = Rules::partiesView(QJsonObject(), QString());
        EXPECT_TRUE(view.trouxe.name.isEmpty());
        EXPECT_TRUE(view.recebedor.name.isEmpty());
        EXPECT_FALSE(view.trouxe.avatarId);
        EXPECT_FALSE(view.recebedor.avatarId);
    }
    // An empty who-brought name stops at that key; an empty payee name passes on.
    {
        // Each "Nao" marks a name that must not be reached: the first who-brought key is present,
        // so its empty text is final. For the payee, " " and "" are passed over until "nome"
        // answers, ahead of the client's name.
        const CaixaPartiesView view = Rules::partiesView(
            obj(R"({"responsavel_trouxe_nome": "", "responsavelTrouxeNome": "Nao", "nome_quem_trouxe": "Nao",
                    "nome_pix": " ", "nomePix": "", "nome": "Zeca"})"),
            u"Cliente"_s);
        EXPECT_TRUE(view.trouxe.name.isEmpty());
        EXPECT_EQ(view.recebedor.name, u"Zeca"_s);
    }
    // Without a payee name the client's name is the payee card's.
    EXPECT_EQ(Rules::partiesView(QJsonObject(), u" Sucata Sul "_s).recebedor.name, u"Sucata Sul"_s);
}

TEST(CaixaPaymentPartiesRulesTest, WhatTheOrderUpdatesSend) {
    // The payment type decides which group of fields is sent. The bank name in this PIX option is
    // left unset in the change, and the bank option further down likewise sends no PIX key.
    const auto pixChange = Rules::beneficiaryChange(
        obj(R"({"id": 9, "nome_completo": "Caio", "cpf_cnpj": "1", "telefone": "2", "chave_pix": "c@x.com",
                "tipo_chave_pix": "email", "tipo_pagamento": "pix", "banco_nome": "ignored"})"));
    EXPECT_EQ(pixChange.pagamentoId, 9);
    EXPECT_EQ(pixChange.pixKey, u"c@x.com"_s);
    EXPECT_EQ(pixChange.paymentType, u"pix"_s);
    EXPECT_FALSE(pixChange.bankName);
    const auto bankChange = Rules::beneficiaryChange(obj(R"({"id": 9, "agencia": "1", "tipo_pagamento": "banco"})"));
    EXPECT_EQ(bankChange.bankAgency, u"1"_s);
    EXPECT_FALSE(bankChange.pixKey);
    // No id means that the person who brought the material is to be removed, which takes an
    // explicit flag; with an id the flag stays off.
    EXPECT_TRUE(Rules::trouxeChange(std::nullopt).clearResponsavelTrouxe);
    EXPECT_FALSE(Rules::trouxeChange(4).clearResponsavelTrouxe);
}

TEST(CaixaPaymentPartiesRulesTest, BankPaymentsAndWhatTheSummaryOffers) {
    // A stated type comes first: "PIX" wins although agency and account are filled in. A blank
    // type leaves the decision to the other fields, so an agency alone makes it a bank payment. A
    // key kind of "Conta Bancaria" does the same and rules out the QR code despite a key and a
    // name. A name alone is still offered, without a QR code.
    const struct {
        const char *info;
        bool bank;
        bool qr;
        bool offered;
    } cases[] = {
        {R"({"tipo_pagamento": "PIX", "agencia": "1", "conta": "2", "chave_pix": "a@b.c", "nome_pix": "A"})",
         false, true, true},
        {R"({"tipo_pagamento": " ", "agencia": "1"})", true, false, true},
        {R"({"tipo_chave_pix": "Conta Bancaria", "chave_pix": "1", "nome_pix": "A"})", true, false, true},
        {R"({"nome_pix": "Só o nome"})", false, false, true},
        {R"({"tipoPagamento": "transferencia conta"})", true, false, true},
        {R"({})", false, false, false},
    };
    for (const auto &c : cases) {
        const std::optional<QJsonObject> info = obj(c.info);
        EXPECT_EQ(Rules::isBankOrderPayment(info), c.bank) << c.info;
        EXPECT_EQ(Rules::canRenderPixQr(info), c.qr) << c.info;
        EXPECT_EQ(Rules::temDadosPagamentoFornecedor(info, true), c.offered) << c.info;
        // With the second argument false nothing is offered, however complete the payment data is.
        EXPECT_FALSE(Rules::temDadosPagamentoFornecedor(info, false)) << c.info;
    }
    EXPECT_FALSE(Rules::temDadosPagamentoFornecedor(std::nullopt, true));
}

TEST(CaixaPaymentPartiesRulesTest, TheKeyKindGivenToThePaymentText) {
    // A given type decides without regard to the key, hence the "x". Without one the key itself is
    // examined, and eleven bare digits could be a phone or a CPF: 52998224725 equals the digits of
    // the payee's document and is a CPF, while 11987654321 differs from it and is a phone. A
    // stated "Telefone" gives "celular", but a phone recognised from its digits gives "telefone".
    // A blank key has no kind.
    const struct {
        QString type;
        QString key;
        QString document;
        QString kind;
    } cases[] = {
        {u"CPF/CNPJ"_s, u"x"_s, {}, u"cpf"_s},
        {u"e-mail"_s, u"x"_s, {}, u"mail"_s},
        {u"Telefone"_s, u"x"_s, {}, u"celular"_s},
        {u"aleatória"_s, u"x"_s, {}, u"aleatoria"_s},
        {{}, u"529.982.247-25"_s, {}, u"cpf"_s},
        {{}, u"11987654321"_s, u"529.982.247-25"_s, u"telefone"_s},
        {{}, u"52998224725"_s, u"529.982.247-25"_s, u"cpf"_s},
        {{}, u"(11) 98765-4321"_s, {}, u"telefone"_s},
        {{}, u"5511987654321"_s, {}, u"telefone"_s},
        {{}, u"a@b.com"_s, {}, u"email"_s},
        {{}, u"   "_s, {}, QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Rules::resolvePixKeyTypeForPayload(c.type, c.key, c.document), c.kind) << c.key.toStdString();
    }
}

TEST(CaixaPaymentPartiesRulesTest, ThePaymentTextAndTheBankLines) {
    const std::optional<QJsonObject> info =
        obj(R"({"chave_pix": "a@b.com", "nome_pix": "Ana", "tipo_chave_pix": "email"})");
    const std::optional<QString> noAmount = Rules::buildPixQrPayload(info, 0, false, u"4000"_s);
    ASSERT_TRUE(noAmount);
    EXPECT_FALSE(noAmount->contains(u"5406"_s)) << noAmount->toStdString();
    // Fields of the payment text are written as id, length and value: id 05, length 03, then the
    // three asterisks.
    EXPECT_TRUE(noAmount->contains(u"0503***"_s)) << noAmount->toStdString();
    // The amount is written with two decimals, so 12.5 becomes "12.50": field 54, length 05.
    EXPECT_TRUE(Rules::buildPixQrPayload(info, 12.5, false, u"4000"_s)->contains(u"540512.50"_s));
    // A key without a payee name is not enough to build the text, and the result is empty.
    EXPECT_FALSE(Rules::buildPixQrPayload(obj(R"({"chave_pix": "a@b.com"})"), 10, false, {}));

    // The blank bank name drops its whole line instead of leaving a bare label. Camel case and
    // snake case keys are mixed to show that both are read.
    EXPECT_EQ(Rules::bankDataLines(obj(R"({"nomePix": "Ana", "banco_nome": " ", "agencia": "0012",
                                           "conta": "55-1", "tipoConta": "Corrente"})")),
              (QStringList{u"Beneficiário: Ana"_s, u"Agência: 0012"_s, u"Conta: 55-1"_s,
                           u"Tipo de conta: Corrente"_s}));
}

}  // namespace caixa_payment_parties_rules_test
