// How an employee record reads the service's answers, old key spellings
// included, and writes itself back.
#include "domain/entities/employee.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject employeeJson(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

}  // namespace

TEST(EmployeeTest, ReadsTheServiceKeysAndTheOlderAliases) {
    const Employee modern = Employee::fromJson(employeeJson(R"({
        "codigo": 7, "nome": "Ana", "cpf_cnpj": "529.982.247-25", "chave_pix": "ana@pix",
        "telefone": "11999", "email": "a@b.c", "rua": "Rua A", "numero": 12, "bairro": "Centro",
        "cidade": "Santos", "uf": "SP", "cep": "11000-000", "ctps": "123", "status": "afastado",
        "salario_base": 1500, "periodicidade_pagamento": "mensal", "dia_pagamento": 5,
        "data_nascimento": "1990-04-02", "data_efetivacao": "2024-01-10 08:30:00",
        "data_criacao": "2024-01-10T08:30:00.250", "nextPaymentDate": "2025-03-05",
        "nextPaymentAmount": "1234.5"})"));
    EXPECT_EQ(modern.codigo, 7);
    EXPECT_EQ(modern.nome, u"Ana"_s);
    EXPECT_EQ(modern.cpfCnpj, u"529.982.247-25"_s);
    EXPECT_EQ(modern.chavePix, u"ana@pix"_s);
    EXPECT_EQ(modern.numero, QJsonValue(12));
    EXPECT_EQ(modern.cidade, u"Santos"_s);
    EXPECT_EQ(modern.status, u"AFASTADO"_s);
    EXPECT_EQ(modern.salarioBase, 1500.0);
    EXPECT_EQ(modern.diaPagamento, 5);
    EXPECT_EQ(modern.dataNascimento, QDateTime(QDate(1990, 4, 2), QTime(0, 0)));
    EXPECT_EQ(modern.dataEfetivacao, QDateTime(QDate(2024, 1, 10), QTime(8, 30)));
    EXPECT_EQ(modern.dataCriacao, QDateTime(QDate(2024, 1, 10), QTime(8, 30, 0, 250)));
    EXPECT_EQ(modern.nextPaymentDate, QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
    EXPECT_EQ(modern.nextPaymentAmount, 1234.5);

    const Employee old = Employee::fromJson(employeeJson(R"({
        "codigo": "12", "name": "Bia", "documento": "123", "pix": "bia", "phone": "55",
        "address": "Av B", "numero": "S/N", "city": "Rio", "state": "RJ", "zip": "20000",
        "periodicidade": "diaria", "diaPagamento": 10, "dataNascimento": "1991-05-06",
        "next_payment_date": "2025-03-05T10:00:00"})"));
    EXPECT_EQ(old.codigo, 12);
    EXPECT_EQ(old.nome, u"Bia"_s);
    EXPECT_EQ(old.cpfCnpj, u"123"_s);
    EXPECT_EQ(old.chavePix, u"bia"_s);
    EXPECT_EQ(old.telefone, u"55"_s);
    EXPECT_EQ(old.rua, u"Av B"_s);
    EXPECT_EQ(old.numero, QJsonValue(u"S/N"_s));
    EXPECT_EQ(old.cidade, u"Rio"_s);
    EXPECT_EQ(old.uf, u"RJ"_s);
    EXPECT_EQ(old.cep, u"20000"_s);
    EXPECT_EQ(old.periodicidadePagamento, u"diaria"_s);
    EXPECT_EQ(old.diaPagamento, 10);
    EXPECT_EQ(old.dataNascimento, QDateTime(QDate(1991, 5, 6), QTime(0, 0)));
    EXPECT_EQ(old.nextPaymentDate, QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    EXPECT_EQ(old.status, std::nullopt);
}

TEST(EmployeeTest, AbsentKeysGiveNoneAndTheFirstPresentKeyWins) {
    const Employee empty = Employee::fromJson({});
    EXPECT_EQ(empty, Employee{});
    EXPECT_EQ(empty.nome, QString());
    EXPECT_TRUE(empty.numero.isNull());

    // A null earlier key moves on; an empty text does not.
    const Employee e = Employee::fromJson(employeeJson(R"({"nome": null, "name": "X", "cpf_cnpj": "", "cpf": "9"})"));
    EXPECT_EQ(e.nome, u"X"_s);
    EXPECT_EQ(e.cpfCnpj, QString());
}

TEST(EmployeeTest, CodeStatusSalaryDayAndDateRules) {
    struct Case {
        const char *json;
        std::optional<qint64> codigo;
        std::optional<QString> status;
        std::optional<double> salario;
        std::optional<int> dia;
    };
    const Case cases[] = {
        {R"({"codigo": 12})", 12, std::nullopt, std::nullopt, std::nullopt},
        {R"({"codigo": "12a"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {R"({"codigo": ""})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {R"({"ativo": "ATIVADO"})", std::nullopt, u"ATIVO"_s, std::nullopt, std::nullopt},
        {R"({"ativo": 0})", std::nullopt, u"INATIVO"_s, std::nullopt, std::nullopt},
        {R"({"ativo": 1})", std::nullopt, u"ATIVO"_s, std::nullopt, std::nullopt},
        {R"({"ativo": "t"})", std::nullopt, u"ATIVO"_s, std::nullopt, std::nullopt},
        {R"({"ativo": "sim"})", std::nullopt, u"INATIVO"_s, std::nullopt, std::nullopt},
        {R"({"ativo": false, "status": "ATIVO"})", std::nullopt, u"INATIVO"_s, std::nullopt, std::nullopt},
        // The active flag decides alone, over the status.
        {R"({"ativo": true, "status": "AFASTADO"})", std::nullopt, u"ATIVO"_s, std::nullopt, std::nullopt},
        {R"({"status": "demitido"})", std::nullopt, u"DEMITIDO"_s, std::nullopt, std::nullopt},
        {R"({"situacao": "ferias"})", std::nullopt, u"FERIAS"_s, std::nullopt, std::nullopt},
        // Amounts the service writes as text read in its notation, comma or point.
        {R"({"salario_base": "1500,50"})", std::nullopt, std::nullopt, 1500.5, std::nullopt},
        {R"({"salario_base": "1500.50"})", std::nullopt, std::nullopt, 1500.5, std::nullopt},
        {R"({"salario_base": "abc"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {R"({"salario_base": "nan"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {R"({"dia_pagamento": "5"})", std::nullopt, std::nullopt, std::nullopt, 5},
        {R"({"dia_pagamento": "x", "diaPagamento": "10"})", std::nullopt, std::nullopt, std::nullopt, 10},
        {R"({"dia_pagamento": 5.5})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const Employee e = Employee::fromJson(employeeJson(c.json));
        EXPECT_EQ(e.codigo, c.codigo);
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.salarioBase, c.salario);
        EXPECT_EQ(e.diaPagamento, c.dia);
    }

    for (const char *bad : {R"({"data_nascimento": "02/04/1990"})", R"({"data_nascimento": "2025-02-30"})",
                            R"({"data_nascimento": "ontem"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Employee::fromJson(employeeJson(bad)).dataNascimento, std::nullopt);
    }
    const auto zoned = Employee::fromJson(employeeJson(R"({"data_criacao": "2025-03-05T10:00:00Z"})")).dataCriacao;
    ASSERT_TRUE(zoned);
    EXPECT_EQ(zoned->toUTC(), QDateTime(QDate(2025, 3, 5), QTime(10, 0), Qt::UTC));
}

TEST(EmployeeTest, WritesItselfBackEqualAndKeepsTextFieldsForAPartialUpdate) {
    const Employee e = Employee::fromJson(employeeJson(R"({
        "codigo": 7, "nome": "Ana", "cpf": "52998224725", "pix": "ana@pix", "rua": "Rua A",
        "numero": "S/N", "status": "DEMITIDO", "salario_base": 1500.5, "dia_pagamento": 5,
        "data_efetivacao": "2024-01-10 08:30:00", "nextPaymentAmount": 10})"));
    EXPECT_EQ(Employee::fromJson(e.toJson()), e);

    const QVariantMap fields = e.upsertFields();
    EXPECT_EQ(fields.value(u"cpf_cnpj"_s), u"52998224725"_s);
    EXPECT_EQ(fields.value(u"chave_pix"_s), u"ana@pix"_s);
    EXPECT_EQ(fields.value(u"rua"_s), u"Rua A"_s);
    EXPECT_EQ(fields.value(u"numero"_s), u"S/N"_s);
    // Absent texts are sent empty, as the upsert does for any key it is not given.
    EXPECT_EQ(fields.value(u"email"_s), QString());
    EXPECT_TRUE(fields.contains(u"email"_s));
    EXPECT_FALSE(fields.contains(u"codigo"_s));
    EXPECT_EQ(e.statusOrAtivo(), u"DEMITIDO"_s);
    EXPECT_EQ(Employee{}.statusOrAtivo(), u"ATIVO"_s);
}
