/*
 * Checks the state behind the form that edits a purchase's payment destination, either a PIX key
 * or a bank account. A form opens from a PixInfo, corrects the key type to the payee's document,
 * reacts to the user's choices, and validates into one error per field before confirmedRecord
 * builds the result. The opening record stays in play throughout: its document is what CPF and
 * CNPJ keys are compared with, and its payee id and bank code reach the result only while they
 * still apply. takeSaved replaces the editable fields with another record, and settleType brings
 * the selected type back to one the form offers.
 */
#include "presentation/features/sales/purchase/finalize/state/purchase_pix_key_form.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

const QString kCpf = u"12345678909"_s;
const QString kCnpj = u"11222333000181"_s;
const QString kAlnumCnpj = u"12ABC34501DE35"_s;

// Every form starts as payee 7 with a masked phone, so a test can tell a value kept from the
// opening record from one filled in later.
PixInfo keyFormPayee(const QString &type, const QString &key, const std::optional<QString> &document) {
    PixInfo info;
    info.payeeId = 7;
    info.name = u"Ana Lima"_s;
    info.type = type;
    info.key = key;
    info.phone = u"(11) 9 8765-4321"_s;
    info.cpfCnpj = document;
    return info;
}

}  // namespace

TEST(PurchasePixKeyFormTest, OpeningCorrectsTheTypeToTheRegisteredDocument) {
    struct Case {
        QString type;
        QString key;
        std::optional<QString> document;
        QString expectedType;
        QString expectedKey;
    };
    // The order of the two opening steps shows in the first case. The type is still CPF when the
    // key is filled, a 14-digit document cannot supply a CPF, and so "old" survives the later
    // change to CNPJ. When the type is CNPJ from the start, the same document replaces "old" with
    // 11.222.333/0001-81. Labels standing in for a key, such as "Sem chave definida", end as an
    // empty key.
    const Case cases[] = {
        // The key is set before the type is corrected.
        {u"CPF"_s, u"old"_s, kCnpj, u"CNPJ"_s, u"old"_s},
        {u"CNPJ"_s, u"old"_s, kCnpj, u"CNPJ"_s, u"11.222.333/0001-81"_s},
        {u"CPF"_s, u"x"_s, kCpf, u"CPF"_s, u"123.456.789-09"_s},
        {u"CNPJ"_s, u"x"_s, kCpf, u"CPF"_s, u"x"_s},
        {u"CPF"_s, u"abc"_s, std::nullopt, u"Celular"_s, u"abc"_s},
        {u"Sem chave definida"_s, u"Sem chave definida"_s, kCpf, u"Celular"_s, QString()},
        {u"PIX e conta bancária"_s, u"ana@x.com"_s, kCpf, u"Celular"_s, QString()},
        {u"Chave aleatoria"_s, u"Chave aleatoria"_s, kCpf, u"Chave aleatoria"_s, QString()},
    };
    for (const Case &c : cases) {
        // The constructor alone makes these corrections; settleType is not called here.
        const PixKeyForm form(keyFormPayee(c.type, c.key, c.document), true);
        EXPECT_EQ(form.type, c.expectedType) << c.type.toStdString();
        EXPECT_EQ(form.key, c.expectedKey) << c.type.toStdString();
    }

    PixInfo bank = keyFormPayee(u"Conta bancaria"_s, u"Conta bancaria"_s, kCpf);
    bank.bankName = u"Itaú"_s;
    bank.agency = u"1234"_s;
    bank.account = u"5678-9"_s;
    // The leading space and the cedilla check that the account type is reduced to the plain
    // spelling "Poupanca" on opening.
    bank.accountType = u" poupança"_s;
    PixKeyForm form(bank, true);
    // A bank account is not one of the offered key types, yet settleType must leave it alone, or
    // opening an account would turn it into a PIX key.
    form.settleType();
    EXPECT_EQ(form.type, u"Conta bancaria"_s);
    EXPECT_EQ(form.accountType, u"Poupanca"_s);
    EXPECT_EQ(form.bank, u"Itaú"_s);
    EXPECT_EQ(form.title(), u"PIX da compra"_s);
    EXPECT_EQ(form.confirmLabel(), u"Usar na compra"_s);
    // The second constructor argument selects the wording: true speaks of the purchase, false
    // gives the general title.
    EXPECT_EQ(PixKeyForm(bank, false).title(), u"Dados PIX"_s);
}

TEST(PurchasePixKeyFormTest, OfferedTypesFollowTheDocumentField) {
    PixKeyForm form(keyFormPayee(u"CPF"_s, QString(), kCpf), true);
    EXPECT_EQ(form.offeredTypes(), (QStringList{u"Celular"_s, u"CPF"_s, u"E-mail"_s, u"Chave aleatoria"_s}));
    EXPECT_FALSE(form.showsNoDocumentNote());
    // Three digits are neither a CPF nor a CNPJ, so the document type disappears from the offer
    // and the note about the missing document appears.
    form.document = u"123"_s;
    EXPECT_EQ(form.offeredTypes(), (QStringList{u"Celular"_s, u"E-mail"_s, u"Chave aleatoria"_s}));
    EXPECT_TRUE(form.showsNoDocumentNote());
    // settleType falls back to Celular with an empty key, even though the payee has a phone. Only
    // an explicit chooseKeyType, as in the next test, fills the key from the contact.
    form.settleType();
    EXPECT_EQ(form.type, u"Celular"_s);
    EXPECT_TRUE(form.key.isEmpty());
}

TEST(PurchasePixKeyFormTest, SwitchingFormsAndTypesFillsOrEmptiesTheKey) {
    PixInfo bank = keyFormPayee(u"Conta bancaria"_s, u"Conta bancaria"_s, kCpf);
    bank.bankName = u"Itaú"_s;
    bank.agency = u"1234"_s;
    bank.account = u"5678-9"_s;
    bank.accountType = u"Poupanca"_s;
    PixKeyForm form(bank, true);
    // Leaving the bank form empties the account fields and puts the account type back to Corrente,
    // so no part of the old account stays behind. The name and document survive because later key
    // choices read them.
    form.choosePix();
    EXPECT_EQ(form.type, u"Celular"_s);
    EXPECT_TRUE(form.bank.isEmpty() && form.agency.isEmpty() && form.account.isEmpty() && form.key.isEmpty());
    EXPECT_EQ(form.accountType, u"Corrente"_s);
    EXPECT_EQ(form.name, u"Ana Lima"_s);
    EXPECT_EQ(form.document, kCpf);

    // A document type takes its key from the document field and Celular takes it from the contact.
    // E-mail has no source field, so the key is emptied rather than left holding the phone.
    form.chooseKeyType(u"CPF"_s);
    EXPECT_EQ(form.key, u"123.456.789-09"_s);
    form.chooseKeyType(u"Celular"_s);
    EXPECT_EQ(form.key, u"(11) 9 8765-4321"_s);
    form.chooseKeyType(u"E-mail"_s);
    EXPECT_TRUE(form.key.isEmpty());

    form.chooseBankAccount();
    form.document = u"11.222.333/0001-81"_s;
    // Changing to CPF cuts the number to its first 11 digits before masking: 11222333000181
    // becomes 11222333000, shown as 112.223.330-00.
    form.chooseDocumentKind(u"CPF"_s);
    EXPECT_EQ(form.document, u"112.223.330-00"_s);

    // Picking CNPJ again keeps the letters of an alphanumeric company number.
    form.document = u"12.ABC.345/01DE-35"_s;
    form.chooseDocumentKind(u"CNPJ"_s);
    EXPECT_EQ(form.document, u"12.ABC.345/01DE-35"_s);
    form.document = u"123.456.789-09"_s;
    // Going the other way adds no digits. The 11 available fill the CNPJ mask as far as they
    // reach, giving 12.345.678/909.
    form.chooseDocumentKind(u"CNPJ"_s);
    EXPECT_EQ(form.document, u"12.345.678/909"_s);
}

TEST(PurchasePixKeyFormTest, ConfirmingChecksEveryFieldAndTheRegisteredDocument) {
    struct Case {
        QString type;
        QString key;
        std::optional<QString> registered;
        QString keyError;
    };
    // An empty keyError means the key passes. In the company cases with letters, both numbers have
    // the same digits, 1234501 and 35, and differ only in ABC against ABD, so a comparison by
    // digits alone would accept the wrong company.
    const Case cases[] = {
        {u"CPF"_s, u"529.982.247-25"_s, kCpf, u"O CPF da chave PIX deve ser igual ao CPF do cadastro"_s},
        {u"CPF"_s, u"123.456.789-09"_s, kCpf, QString()},
        {u"CNPJ"_s, u"11.222.333/0001-81"_s, kCnpj, QString()},
        // Another company whose number differs only in its letters is refused.
        {u"CNPJ"_s, u"12.ABD.345/01DE-35"_s, kAlnumCnpj, u"O CNPJ da chave PIX deve ser igual ao CNPJ do cadastro"_s},
        {u"CNPJ"_s, u"12.ABC.345/01DE-35"_s, kAlnumCnpj, QString()},
        {u"E-mail"_s, u"ana@x"_s, kCpf, u"E-mail inválido"_s},
        {u"Chave aleatoria"_s, u"Chave aleatoria"_s, kCpf, u"Chave aleatória inválida (formato 8-4-4-4-12)"_s},
    };
    for (const Case &c : cases) {
        PixKeyForm form(keyFormPayee(c.type, c.key, c.registered), true);
        // Type and key are set again because the constructor may have changed them, for instance
        // by filling a CPF key from the document. Without this, the mismatching CPF would never
        // reach validate.
        form.type = c.type;
        form.key = c.key;
        form.validate();
        EXPECT_EQ(form.errors.key, c.keyError) << c.type.toStdString() << " " << c.key.toStdString();
    }

    // A CPF key on a payee registered with a CNPJ always fails.
    PixKeyForm onCnpj(keyFormPayee(u"E-mail"_s, QString(), kCnpj), true);
    onCnpj.type = u"CPF"_s;
    onCnpj.key = u"123.456.789-09"_s;
    EXPECT_FALSE(onCnpj.validate());
    EXPECT_EQ(onCnpj.errors.key, u"Cadastro com CNPJ não aceita chave PIX por CPF"_s);

    // The document's kind comes from its characters, masked or not: a masked
    // CPF is as long as a bare CNPJ, and a CNPJ may carry letters.
    const std::pair<QString, QString> kinds[] = {
        {u"123.456.789-09"_s, u"CPF"_s},
        {kCpf, u"CPF"_s},
        {u"11.222.333/0001-81"_s, u"CNPJ"_s},
        {u"12.ABC.345/01DE-35"_s, u"CNPJ"_s},
    };
    for (const auto &[document, kind] : kinds) {
        PixKeyForm account(keyFormPayee(u"Conta bancaria"_s, u"Conta bancaria"_s, document), true);
        EXPECT_EQ(account.documentKind, kind) << document.toStdString();
        account.bank = u"Itaú"_s;
        account.agency = u"1234"_s;
        account.account = u"12345-6"_s;
        // The result is ignored because only the document error matters here.
        account.validate();
        EXPECT_TRUE(account.errors.document.isEmpty()) << document.toStdString();
    }

    // Every error shows at once; a one-digit account is too short.
    PixKeyForm bank(keyFormPayee(u"Conta bancaria"_s, u"Conta bancaria"_s, std::nullopt), true);
    bank.name.clear();
    bank.contact.clear();
    bank.account = u"1"_s;
    EXPECT_FALSE(bank.validate());
    EXPECT_EQ(bank.errors.name, u"Informe o nome"_s);
    EXPECT_EQ(bank.errors.bank, u"Informe o banco"_s);
    EXPECT_EQ(bank.errors.agency, u"Informe a agencia"_s);
    EXPECT_EQ(bank.errors.account, u"Informe a conta"_s);
    EXPECT_EQ(bank.errors.contact, u"Contato obrigatorio para PIX e conta bancaria"_s);
    bank.name = u"Ana"_s;
    bank.contact = u"11987654321"_s;
    bank.bank = u" Itaú "_s;
    // These are the shortest values the test accepts: one digit for the agency and two for the
    // account, since "1-2" passes where "1" failed.
    bank.agency = u"1"_s;
    bank.account = u"1-2"_s;
    EXPECT_TRUE(bank.validate());
    // For a bank account the record's key is the type label itself, and the bank name is trimmed.
    // Corrente is the account type when none was given.
    const PixInfo record = bank.confirmedRecord();
    EXPECT_EQ(record.key, u"Conta bancaria"_s);
    EXPECT_EQ(record.bankName, u"Itaú"_s);
    EXPECT_EQ(record.account, u"1-2"_s);
    EXPECT_EQ(record.accountType, u"Corrente"_s);
    // The payee whose account was edited is still the one paid.
    EXPECT_EQ(record.payeeId, 7);
}

TEST(PurchasePixKeyFormTest, RandomKeyKeepsTheRealKeyAndTheName) {
    // The key is in capitals to separate two results: the record keeps it as typed, while
    // lookupKey gives the lower-case form used for searching.
    PixKeyForm form(keyFormPayee(u"Chave aleatoria"_s, u"123E4567-E89B-12D3-A456-426614174000"_s, kCpf), true);
    ASSERT_TRUE(form.validate());
    const PixInfo record = form.confirmedRecord();
    EXPECT_EQ(record.name, u"Ana Lima"_s);
    EXPECT_EQ(record.type, u"Chave aleatoria"_s);
    EXPECT_EQ(record.key, u"123E4567-E89B-12D3-A456-426614174000"_s);
    // The opening document is left out of a random key's record, although the form was opened with
    // one.
    EXPECT_FALSE(record.cpfCnpj);
    EXPECT_EQ(form.lookupKey(), u"123e4567-e89b-12d3-a456-426614174000"_s);

    PixInfo same;
    same.payeeId = 7;
    PixInfo other;
    other.payeeId = 8;
    EXPECT_FALSE(form.isOtherPayee(same));
    EXPECT_TRUE(form.isOtherPayee(other));
    // A form opened without a payee id has nothing to match, so a found payee counts as another
    // one.
    EXPECT_TRUE(PixKeyForm([] { PixInfo p; p.type = u"E-mail"_s; return p; }(), true).isOtherPayee(same));
}

TEST(PurchasePixKeyFormTest, BankSuggestionsKeepListOrderAndStopAtTwenty) {
    QStringList banks;
    // Zero-padded numbers make the 25 names distinct and easy to order. With the two added below
    // there are 27 banks, so a blank text has more matches than the limit of 20 and the list must
    // end at Banco 20.
    for (int i = 1; i <= 25; ++i) banks << u"Banco %1"_s.arg(i, 2, 10, QLatin1Char('0'));
    banks << u"CAIXA ECONOMICA FEDERAL"_s << u"Nu Pagamentos"_s;
    struct Case {
        QStringList banks;
        QString text;
        QStringList expected;
    };
    const Case cases[] = {
        {banks, QString(), banks.mid(0, 20)},
        {banks, u"  "_s, banks.mid(0, 20)},
        // Matched without regard to case, the first 20 of the 25 in order.
        {banks, u" bANCO "_s, banks.mid(0, 20)},
        {banks, u"caixa"_s, {u"CAIXA ECONOMICA FEDERAL"_s}},
        {banks, u"pag"_s, {u"Nu Pagamentos"_s}},
        {banks, u"inexistente"_s, {}},
        {{}, QString(), {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(filterPixFormBanks(c.banks, c.text), c.expected) << c.text.toStdString();
    }

    PixKeyForm form(keyFormPayee(u"Conta bancaria"_s, u"Conta bancaria"_s, kCpf), true);
    form.bank = u"nu"_s;
    // The suggestions are worked out as soon as the banks arrive, using the text already in the
    // field. "nu" therefore leaves one entry without another keystroke.
    form.setBanks(banks);
    EXPECT_EQ(form.shownBanks, (QStringList{u"Nu Pagamentos"_s}));
    // Picking a suggestion also empties the list; otherwise the chosen bank would still be
    // suggested under its own field.
    form.chooseBank(u"Nu Pagamentos"_s);
    EXPECT_EQ(form.bank, u"Nu Pagamentos"_s);
    EXPECT_TRUE(form.shownBanks.isEmpty());
}

TEST(PurchasePixKeyFormTest, AnEditedAccountKeepsThePayeeAndTheBankCodeOfItsBank) {
    PixInfo opening = keyFormPayee(u"Conta bancaria"_s, u"Conta bancaria"_s, kCpf);
    opening.bankName = u"Banco do Brasil S.A."_s;
    opening.bankCode = u"001"_s;
    opening.agency = u"1234"_s;
    opening.account = u"5678-9"_s;

    PixKeyForm same(opening, true);
    same.account = u"9999-1"_s;
    // The bank code survives if the name is the same apart from case and outer spaces. Retyping
    // the name must not lose 001, even with a new account number.
    same.bank = u" banco do brasil s.a. "_s;
    ASSERT_TRUE(same.validate());
    PixInfo record = same.confirmedRecord();
    EXPECT_EQ(record.payeeId, 7);
    EXPECT_EQ(record.bankCode, u"001"_s);
    EXPECT_EQ(record.account, u"9999-1"_s);

    // Another bank's name never carries the old bank's code.
    PixKeyForm other(opening, true);
    other.chooseBank(u"CAIXA ECONOMICA FEDERAL"_s);
    // confirmedRecord is called without validate here, so it builds its record from the current
    // fields whether or not they were checked.
    record = other.confirmedRecord();
    EXPECT_EQ(record.bankName, u"CAIXA ECONOMICA FEDERAL"_s);
    EXPECT_FALSE(record.bankCode);
    EXPECT_EQ(record.payeeId, 7);

    // Turned into a PIX key, it is a new destination without the payee's id.
    PixKeyForm pix(opening, true);
    pix.choosePix();
    pix.chooseKeyType(u"CPF"_s);
    record = pix.confirmedRecord();
    EXPECT_FALSE(record.payeeId);
    EXPECT_FALSE(record.bankCode);
}

TEST(PurchasePixKeyFormTest, ATakenSavedRecordReplacesTheFieldsAndClearsEveryError) {
    PixKeyForm form(keyFormPayee(u"E-mail"_s, u"ana@x.com"_s, kCpf), false);
    form.name.clear();
    form.contact.clear();
    // A bad key, a missing name and a missing contact give the form several errors, so the later
    // check on errors.any() has something to clear.
    form.key = u"bad"_s;
    ASSERT_FALSE(form.validate());

    PixInfo saved;
    saved.payeeId = 30;
    saved.name = u"Carlos Souza"_s;
    saved.type = u"CPF"_s;
    saved.key = u"000.000.000-00"_s;
    saved.phone = u"(21) 9 9999-8888"_s;
    saved.cpfCnpj = u"529.982.247-25"_s;
    saved.accountType = u"  "_s;
    // Set just before the saved record is taken, because that record's account type is only
    // spaces. A non-blank starting value shows that blank text does not overwrite it.
    form.accountType = u"Poupanca"_s;
    form.takeSaved(saved);
    EXPECT_FALSE(form.errors.any());
    EXPECT_EQ(form.name, u"Carlos Souza"_s);
    EXPECT_EQ(form.type, u"CPF"_s);
    // Filled from the saved document, not the saved key.
    EXPECT_EQ(form.key, u"529.982.247-25"_s);
    EXPECT_EQ(form.contact, u"(21) 9 9999-8888"_s);
    EXPECT_EQ(form.documentKind, u"CPF"_s);
    EXPECT_EQ(form.accountType, u"Poupanca"_s) << "a blank account type keeps the current one";
    // The registered document is still the opening one.
    EXPECT_EQ(form.registeredDigits(), kCpf);
    // Taking a record clears the errors but does not approve its key. The saved CPF 529.982.247-25
    // is compared with the opening 12345678909, so validation fails again.
    ASSERT_FALSE(form.validate());
    EXPECT_EQ(form.errors.key, u"O CPF da chave PIX deve ser igual ao CPF do cadastro"_s);

    PixInfo account;
    account.name = u"Loja Metal"_s;
    account.type = u"Conta bancaria"_s;
    account.key = u"Conta bancaria"_s;
    account.cpfCnpj = kCnpj;
    account.bankName = u"Banco Inter S.A."_s;
    account.bankCode = u"077"_s;
    account.agency = u"0001"_s;
    account.account = u"12345-6"_s;
    account.accountType = u"poupança"_s;
    form.accountType = u"Corrente"_s;
    // This record has no phone and no payee id. The contact is emptied instead of keeping the
    // previous person's number, and the label used as a key is not shown as one.
    form.takeSaved(account);
    EXPECT_EQ(form.type, u"Conta bancaria"_s);
    EXPECT_TRUE(form.key.isEmpty());
    EXPECT_TRUE(form.contact.isEmpty());
    EXPECT_EQ(form.documentKind, u"CNPJ"_s);
    EXPECT_EQ(form.accountType, u"Poupanca"_s);
    // A bank account needs a contact, and taking the record just emptied it, so validation would
    // fail without this line.
    form.contact = u"11987654321"_s;
    ASSERT_TRUE(form.validate());
    const PixInfo record = form.confirmedRecord();
    // The opening payee had no bank code, so 077 can only come from the saved account, whose bank
    // name is unchanged.
    EXPECT_EQ(record.bankCode, u"077"_s);
    EXPECT_FALSE(record.payeeId) << "the opening payee is not the saved record's";

    // A saved type the document no longer offers falls back at the next drawing.
    PixInfo cnpjKey = saved;
    cnpjKey.type = u"CNPJ"_s;
    cnpjKey.cpfCnpj = std::nullopt;
    form.takeSaved(cnpjKey);
    form.settleType();
    EXPECT_EQ(form.type, u"Celular"_s);
    EXPECT_TRUE(form.key.isEmpty());
}
