// The list rows' texts, the data lines, the status writes that keep the
// record's other fields, and the reading of a reminder's payment link.
#include "presentation/features/employees/state/employees_screen_rules.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

Employee employee(const QString &nome, std::optional<QString> cpf, std::optional<QString> cidade,
                  std::optional<QString> uf) {
    Employee e;
    e.codigo = 7;
    e.nome = nome;
    e.cpfCnpj = std::move(cpf);
    e.cidade = std::move(cidade);
    e.uf = std::move(uf);
    return e;
}

}  // namespace

TEST(EmployeesScreenRules, RowTexts) {
    struct Case {
        Employee e;
        QString avatar;
        QString subtitle;
    };
    const Case cases[] = {
        {employee(u"ana"_s, u"529.982.247-25"_s, u"Santos"_s, u"SP"_s), u"A"_s, u"529.982.247-25 • Santos / SP"_s},
        {employee(QString(), std::nullopt, std::nullopt, std::nullopt), u"-"_s, QString()},
        {employee(u"Bia"_s, std::nullopt, std::nullopt, u"RJ"_s), u"B"_s, u" / RJ"_s},
        {employee(u"Caio"_s, u""_s, u"  "_s, u""_s), u"C"_s, QString()},
        {employee(u"Davi"_s, std::nullopt, u"Campinas"_s, std::nullopt), u"D"_s, u"Campinas"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(employeeAvatarLetter(c.e), c.avatar) << c.e.nome.toStdString();
        EXPECT_EQ(employeeListSubtitle(c.e), c.subtitle) << c.e.nome.toStdString();
    }

    Employee paid = cases[0].e;
    EXPECT_EQ(employeeNextPaymentText(paid), QString());
    paid.nextPaymentAmount = 1234.5;
    EXPECT_TRUE(employeeNextPaymentText(paid).startsWith(u"R$"_s));
    EXPECT_TRUE(employeeNextPaymentText(paid).endsWith(u"1.234,50"_s));
}

TEST(EmployeesScreenRules, DataLinesShowADashForWhatIsMissing) {
    Employee e = employee(u"Ana"_s, u"529.982.247-25"_s, std::nullopt, u"SP"_s);
    e.ctps = u"123"_s;
    EXPECT_EQ(employeeDataLines(e, false),
              (QStringList{u"Código: 7"_s, u"CPF/CNPJ: 529.982.247-25"_s, u"Telefone: -"_s, u"Cidade/UF: - / SP"_s,
                           u"CTPS: 123"_s}));
    e.codigo.reset();
    EXPECT_EQ(employeeDataLines(e, true).first(), u"Codigo: -"_s);
}

// The service blanks a text field the upsert leaves out: a status change or
// a dismissal must carry the PIX key and the address as listed.
TEST(EmployeesScreenRules, StatusWritesKeepTheRecordsFields) {
    Employee e = employee(u"Ana"_s, u"529.982.247-25"_s, u"Santos"_s, u"SP"_s);
    e.chavePix = u"ana@pix.com"_s;
    e.rua = u"Rua das Flores"_s;
    e.numero = 12;
    const QVariantMap status = employeeStatusChange(e, u"AFASTADO"_s);
    EXPECT_EQ(status.value(u"nome"_s), u"Ana"_s);
    EXPECT_EQ(status.value(u"status"_s), u"AFASTADO"_s);
    EXPECT_EQ(status.value(u"chave_pix"_s), u"ana@pix.com"_s);
    EXPECT_EQ(status.value(u"rua"_s), u"Rua das Flores"_s);
    EXPECT_EQ(status.value(u"numero"_s).toInt(), 12);
    EXPECT_FALSE(status.contains(u"ativo"_s));

    const QVariantMap dismissal = employeeDismissal(e);
    EXPECT_EQ(dismissal.value(u"ativo"_s), QVariant(false));
    EXPECT_EQ(dismissal.value(u"cpf_cnpj"_s), u"529.982.247-25"_s);
    EXPECT_EQ(dismissal.value(u"cidade"_s), u"Santos"_s);
}

TEST(EmployeesScreenRules, ReminderLinks) {
    struct Case {
        const char *location;
        std::optional<EmployeeReminderLink> link;
    };
    const Case cases[] = {
        {"/sales/employees?open_payment_for=7&lembrete_id=3&valor_previsto=1234.5&data_vencimento=2025-03-05",
         EmployeeReminderLink{7, 3, 1234.5, QDate(2025, 3, 5)}},
        // The camel-case keys when the underscore ones are absent; a date-time.
        {"/sales/employees?open_payment_for=7&lembreteId=4&valorPrevisto=99&dataVencimento=2025-03-05T10:00:00",
         EmployeeReminderLink{7, 4, 99.0, QDate(2025, 3, 5)}},
        // An underscore value that does not read gives way to the camel-case one.
        {"/sales/employees?open_payment_for=7&lembrete_id=x&lembreteId=5", EmployeeReminderLink{7, 5, {}, {}}},
        // Values that do not read count as absent.
        {"/sales/employees?open_payment_for=7&valor_previsto=abc&data_vencimento=2025/03/05",
         EmployeeReminderLink{7, {}, {}, {}}},
        {"/sales/employees?open_payment_for=abc&lembrete_id=3", std::nullopt},
        {"/sales/employees?open_payment_for=&lembrete_id=3", std::nullopt},
        {"/sales/employees?lembrete_id=3", std::nullopt},
        {"/sales/employees", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseEmployeeReminderLink(QString::fromUtf8(c.location)), c.link) << c.location;
    }
}
