/*
 * Checks the rules behind the employee form as plain functions, without opening a window. Data
 * goes both ways: a stored Employee becomes the form's text values, and those values become the
 * record that is sent, with masks and field checks in between. The record depends on whether a
 * stored employee is passed along: with none it describes a new employee, with one it is an edit
 * that keeps what the form cannot show. Blank fields are mostly left out of the record, so many
 * checks look at whether a key is present and not only at its value.
 */
#include "presentation/features/employees/state/employee_colaborador_form_rules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// The stored fixture for the edit tests. Document, phone and postal code are bare digits, and the
// street number and salary are JSON numbers, so opening the form has to turn them into text.
Employee colaboradorFormStored() {
    return Employee::fromJson(QJsonObject{{"codigo", 7},
                                          {"nome", "Ana Souza"},
                                          {"cpf_cnpj", "52998224725"},
                                          {"chave_pix", "ana@pix.com"},
                                          {"telefone", "11987654321"},
                                          {"email", "ana@x.com"},
                                          {"rua", "Rua A"},
                                          {"numero", 12},
                                          {"cidade", "Campinas"},
                                          {"uf", "SP"},
                                          {"cep", "13010000"},
                                          {"data_nascimento", "1990-04-02"},
                                          {"salario_base", 2500},
                                          {"periodicidade_pagamento", "mensal"},
                                          {"dia_pagamento", 5}});
}

}  // namespace

// Each mask keeps digits, cuts them to its maximum and writes a separator as
// soon as the digit before it is there.
TEST(EmployeeColaboradorFormRulesTest, MasksAsTyped) {
    struct Case {
        QString (*mask)(const QString &);
        const char *typed;
        const char *shown;
    };
    // The digit count picks the layout. Up to 11 digits use the CPF mask, and a twelfth switches
    // to the CNPJ one, so "123456789012" becomes "12.345.678/9012-". Phones split 4 and 4 up to
    // ten digits and 5 and 4 at eleven. The phone's dash waits for the seventh digit and the CEP's
    // for the sixth: "13010" has none, "130100" shows "13010-0". Digits beyond the maximum are
    // dropped.
    const Case cases[] = {
        {&employeeFormCpfCnpjMask, "", ""},
        {&employeeFormCpfCnpjMask, "123", "123."},
        {&employeeFormCpfCnpjMask, "52998224725", "529.982.247-25"},
        {&employeeFormCpfCnpjMask, "529.982.247-25", "529.982.247-25"},
        {&employeeFormCpfCnpjMask, "123456789012", "12.345.678/9012-"},
        {&employeeFormCpfCnpjMask, "12345678000190", "12.345.678/0001-90"},
        {&employeeFormCpfCnpjMask, "123456780001901", "12.345.678/0001-90"},
        {&employeeFormCpfCnpjMask, "ab1c2", "12"},
        {&employeeFormPhoneMask, "", ""},
        {&employeeFormPhoneMask, "1", "(1"},
        {&employeeFormPhoneMask, "119", "(11) 9"},
        {&employeeFormPhoneMask, "119876", "(11) 9876"},
        {&employeeFormPhoneMask, "1198765", "(11) 9876-5"},
        {&employeeFormPhoneMask, "1133334444", "(11) 3333-4444"},
        {&employeeFormPhoneMask, "11987654321", "(11) 98765-4321"},
        {&employeeFormPhoneMask, "119876543210", "(11) 98765-4321"},
        {&employeeFormCepMask, "13010", "13010"},
        {&employeeFormCepMask, "130100", "13010-0"},
        {&employeeFormCepMask, "13010000", "13010-000"},
        {&employeeFormCepMask, "130100001", "13010-000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Text that is already masked must come out unchanged, because a field that is masked
        // while typing passes its own output through the mask again.
        EXPECT_EQ(c.mask(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown));
    }
}

TEST(EmployeeColaboradorFormRulesTest, NameAndDocumentChecks) {
    EXPECT_EQ(employeeFormNomeError(u"  "_s), std::optional<QString>(u"Informe o nome"_s));
    EXPECT_EQ(employeeFormNomeError(u"Ana"_s), std::nullopt);
    // An empty document is allowed. With 11 digits the check digits are verified, so ending in 4
    // instead of 5 is refused. Eleven equal digits satisfy that arithmetic and still have to be
    // refused. Lengths other than 11 and 14 get the message that names both documents.
    const std::pair<const char *, std::optional<QString>> documentos[] = {
        {"", std::nullopt},
        {"529.982.247-25", std::nullopt},
        {"529.982.247-24", u"CPF invalido"_s},
        {"111.111.111-11", u"CPF invalido"_s},
        {"12.345.678/0001-99", std::nullopt},  // 14 digits pass unchecked
        {"1234567800019", u"CPF/CNPJ invalido"_s},
        {"123", u"CPF/CNPJ invalido"_s},
    };
    for (const auto &[texto, erro] : documentos) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(employeeFormCpfCnpjError(QString::fromLatin1(texto)), erro);
    }
}

TEST(EmployeeColaboradorFormRulesTest, PayTextsFollowThePeriodicity) {
    // With no periodicity chosen the salary label reads as monthly, while the helper returns no
    // text at all.
    EXPECT_EQ(employeeFormSalarioLabel(std::nullopt), u"Salario mensal"_s);
    EXPECT_EQ(employeeFormSalarioLabel(u"diaria"_s), u"Valor por diaria"_s);
    EXPECT_EQ(employeeFormSalarioLabel(u"quinzenal"_s), u"Valor quinzenal"_s);
    EXPECT_EQ(employeeFormPeriodicidadeHelper(std::nullopt), std::nullopt);
    EXPECT_EQ(employeeFormPeriodicidadeHelper(u"mensal"_s),
              std::optional<QString>(u"Salario mensal; extras e faltas calculados por horas no periodo."_s));
    // The same stored field holds a weekday from 1 to 7 for weekly pay and a day of the month for
    // fortnightly pay, so the label has to tell which range applies.
    EXPECT_EQ(employeeFormDiaPagamentoLabel(u"semanal"_s), u"Dia da semana (1=Seg .. 7=Dom)"_s);
    EXPECT_EQ(employeeFormDiaPagamentoLabel(u"quinzenal"_s), u"Dia do mes (1-31)"_s);
}

// A stored employee opens unmasked, with the salary at two decimals and no
// registration on the clock.
TEST(EmployeeColaboradorFormRulesTest, AnEditStartsFromTheStoredValues) {
    const EmployeeColaboradorFormValues inicio = employeeColaboradorFormStart(colaboradorFormStored());
    EXPECT_EQ(inicio.codigo, u"7"_s);
    EXPECT_EQ(inicio.cpfCnpj, u"52998224725"_s);
    EXPECT_EQ(inicio.telefone, u"11987654321"_s);
    EXPECT_EQ(inicio.numero, u"12"_s);
    // The salary is written with a decimal comma and no grouping dot, a form that the record
    // builder reads back as the same amount: "2500,00" gives 2500.
    EXPECT_EQ(inicio.salario, u"2500,00"_s);
    EXPECT_EQ(inicio.diaPagamento, u"5"_s);
    EXPECT_EQ(inicio.dataNascimento, std::optional<QDate>(QDate(1990, 4, 2)));
    EXPECT_EQ(inicio.periodicidade, std::optional<QString>(u"mensal"_s));
    EXPECT_TRUE(inicio.matriculaPonto.isEmpty());
    // With no stored employee the start equals a default-constructed value, so a new form holds no
    // preset that differs from the type's own defaults.
    EXPECT_EQ(employeeColaboradorFormStart(std::nullopt), EmployeeColaboradorFormValues{});
}

// A new employee with a valid CPF: the same 11 digits as document, clock CPF
// and clock registration, and active.
TEST(EmployeeColaboradorFormRulesTest, ANewEmployeeRecord) {
    EmployeeColaboradorFormValues values;
    values.nome = u"  Ana Souza "_s;
    values.cpfCnpj = u"529.982.247-25"_s;
    values.telefone = u"(11) 98765-4321"_s;
    values.cep = u"13010-000"_s;
    values.email = u"  "_s;
    values.salario = u"1.500"_s;
    values.diaPagamento = u"x"_s;
    // No stored employee is passed, which makes this a new record; only then is "ativo" part of
    // it.
    const QVariantMap record = employeeColaboradorRecord(values, std::nullopt);
    EXPECT_EQ(record.value(u"nome"_s), u"Ana Souza"_s);
    EXPECT_EQ(record.value(u"cpf_cnpj"_s), u"52998224725"_s);
    EXPECT_EQ(record.value(u"cpf_ponto"_s), u"52998224725"_s);
    // The registration field was left empty, so the CPF digits take its place. The company case
    // below shows that a typed registration is used instead.
    EXPECT_EQ(record.value(u"matricula_ponto"_s), u"52998224725"_s);
    EXPECT_EQ(record.value(u"telefone"_s), u"11987654321"_s);
    EXPECT_EQ(record.value(u"cep"_s), u"13010000"_s);
    EXPECT_EQ(record.value(u"ativo"_s), QVariant(true));
    // Typed amounts are read the Brazilian way.
    EXPECT_EQ(record.value(u"salario_base"_s).toDouble(), 1500.0);
    // A pay day that is no number is sent as none, not dropped.
    ASSERT_TRUE(record.contains(u"dia_pagamento"_s));
    EXPECT_TRUE(record.value(u"dia_pagamento"_s).isNull());
    // The e-mail holds only spaces and the others were never filled; both kinds are left out of
    // the record.
    for (const char *ausente : {"email", "chave_pix", "numero", "periodicidade_pagamento", "data_nascimento"}) {
        EXPECT_FALSE(record.contains(QString::fromLatin1(ausente))) << ausente;
    }

    // A company number: no clock CPF; a typed registration wins.
    values.cpfCnpj = u"12.345.678/0001-90"_s;
    values.matriculaPonto = u"42"_s;
    const QVariantMap cnpj = employeeColaboradorRecord(values, std::nullopt);
    EXPECT_FALSE(cnpj.contains(u"cpf_ponto"_s));
    EXPECT_EQ(cnpj.value(u"matricula_ponto"_s), u"42"_s);

    // Salary forms: comma decimals and grouping; a blank salary is not sent;
    // text that is no amount to the centavo is a field error.
    struct Salary {
        const char *typed;
        std::optional<double> sent;
        bool refused;
    };
    // A dot followed by three digits is read as grouping, so "1.500" is 1500, while two digits
    // after it are decimals, so "4.90" is 4.9. "0,001" is refused for going below the centavo, and
    // exponents and negative amounts are refused too. A lone space is neither an error nor a
    // value.
    for (const Salary &c : {Salary{"2500,00", 2500.0, false}, Salary{"1.234,56", 1234.56, false},
                            Salary{"1.500", 1500.0, false}, Salary{"4.90", 4.9, false}, Salary{" ", std::nullopt, false},
                            Salary{"abc", std::nullopt, true}, Salary{"1e3", std::nullopt, true},
                            Salary{"0,001", std::nullopt, true}, Salary{"-5", std::nullopt, true}}) {
        SCOPED_TRACE(c.typed);
        values.salario = QString::fromLatin1(c.typed);
        EXPECT_EQ(employeeFormSalarioError(values.salario).has_value(), c.refused);
        if (c.refused) {
            EXPECT_EQ(employeeFormSalarioError(values.salario), EmployeeColaboradorFormTexts::kSalarioInvalido);
        }
        // The record can be built even from a refused salary; it then simply has no
        // "salario_base". The builder reports no error itself, so a caller has to ask
        // employeeFormSalarioError before saving.
        const QVariantMap salary = employeeColaboradorRecord(values, std::nullopt);
        // Asserted rather than expected, so that the amount is compared only when both sides agree
        // that there is one.
        ASSERT_EQ(salary.contains(u"salario_base"_s), c.sent.has_value());
        if (c.sent) {
            EXPECT_DOUBLE_EQ(salary.value(u"salario_base"_s).toDouble(), *c.sent);
        }
    }
}

// An edit keeps the stored code whatever the code field holds, sends the PIX
// key it has no field for as stored, and a street number as typed when it is
// no whole number.
TEST(EmployeeColaboradorFormRulesTest, AnEditKeepsTheCodeAndThePixKey) {
    const Employee stored = colaboradorFormStored();
    EmployeeColaboradorFormValues values = employeeColaboradorFormStart(stored);
    values.email.clear();
    values.numero = u" S/N "_s;
    // Empty, different and unreadable text all give the stored 7. Taking the typed 99 would direct
    // the edit at another employee.
    for (const char *codigo : {"", "99", "abc"}) {
        values.codigo = QString::fromLatin1(codigo);
        EXPECT_EQ(employeeColaboradorCodigo(values, stored), std::optional<qint64>(7)) << codigo;
    }
    const QVariantMap record = employeeColaboradorRecord(values, stored);
    // The form values have no PIX key, so it can only come from the stored employee passed as the
    // second argument.
    EXPECT_EQ(record.value(u"chave_pix"_s), u"ana@pix.com"_s);
    // Trimmed and kept as text, because "S/N" is no number. The typed "120" further down is sent
    // as a 64-bit integer instead.
    EXPECT_EQ(record.value(u"numero"_s), u"S/N"_s);
    EXPECT_FALSE(record.contains(u"email"_s));  // cleared stays cleared
    // An edit sends no active flag, so saving the form says nothing about whether the employee is
    // active.
    EXPECT_FALSE(record.contains(u"ativo"_s));
    EXPECT_EQ(record.value(u"data_nascimento"_s), QVariant(QDate(1990, 4, 2)));

    values.numero = u"120"_s;
    EXPECT_EQ(employeeColaboradorRecord(values, stored).value(u"numero"_s), QVariant(qint64(120)));

    // A new employee's code: the typed whole number, else none.
    values.codigo = u" 15 "_s;
    EXPECT_EQ(employeeColaboradorCodigo(values, std::nullopt), std::optional<qint64>(15));
    // The whole text has to be a number: "1A" gives no code and is not read as 1.
    values.codigo = u"1A"_s;
    EXPECT_EQ(employeeColaboradorCodigo(values, std::nullopt), std::nullopt);
}
