#include "domain/entities/client_account_entry.h"
#include "domain/entities/finance_client_entry.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

ClientAccountEntry entry(qint64 id) {
    ClientAccountEntry e;
    e.id = id;
    e.clienteId = 3;
    e.tipoMovimento = u"ADIANTAMENTO"_s;
    e.valor = -120.5;
    e.dataMovimento = QDateTime(QDate(2028, 2, 10), QTime(9, 30));
    e.saldoApos = 0.0;
    e.observacao = u"prazo 30 dias"_s;
    e.prazoDias = 30;
    return e;
}

TEST(ClientAccountRecordsTest, EveryFieldTakesPartInPropsAndHash) {
    const ClientAccountEntry a = entry(1);
    EXPECT_EQ(a.props().size(), 22);
    EXPECT_EQ(a.props().at(5), QVariant(0.0)) << "a balance of 0 is there, not absent";
    EXPECT_FALSE(a.props().at(6).isValid()) << "no order";

    // One field changed at a time makes another record.
    const QList<std::function<void(ClientAccountEntry &)>> changes = {
        [](ClientAccountEntry &e) { e.podeEstornar = true; },
        [](ClientAccountEntry &e) { e.saldoApos.reset(); },
        [](ClientAccountEntry &e) { e.percentualAbatimentoPedido = 12.5; },
        [](ClientAccountEntry &e) { e.status = u"ESTORNADO"_s; },
        [](ClientAccountEntry &e) { e.dataLimite = QDateTime(QDate(2028, 3, 11), QTime(0, 0)); },
    };
    for (qsizetype i = 0; i < changes.size(); ++i) {
        ClientAccountEntry b = a;
        changes[i](b);
        EXPECT_NE(a, b) << i;
        EXPECT_NE(a.props(), b.props()) << i;
        EXPECT_NE(qHash(a), qHash(b)) << i;
    }
    ClientAccountEntry same = entry(1);
    EXPECT_EQ(a.props(), same.props());
    EXPECT_EQ(qHash(a), qHash(same));
    EXPECT_EQ((QSet<ClientAccountEntry>{a, same}).size(), 1);
}

TEST(ClientAccountRecordsTest, AStatementComparesItsListsInOrder) {
    ClientAccountStatement a;
    a.clienteId = 3;
    a.nome = u"Ana"_s;
    a.saldo = -150;
    a.movimentos = {entry(1), entry(2)};
    a.vendasElegiveisPermuta = {EligiblePermutaSale{12, 300, std::nullopt}};
    a.vendasBloqueadasPermuta = {BlockedPermutaSale{13, 80, u"Venda faturada"_s}};
    ClientAccountStatement b = a;
    EXPECT_EQ(a.props(), b.props());
    EXPECT_EQ(qHash(a), qHash(b));
    std::swap(b.movimentos[0], b.movimentos[1]);
    EXPECT_NE(a, b);
    EXPECT_NE(a.props(), b.props());
    EXPECT_NE(qHash(a), qHash(b));
    EXPECT_EQ(a.props().size(), 6);
    EXPECT_EQ(a.props().at(3).toList().size(), 2);

    EXPECT_NE(EligiblePermutaSale({12, 300, std::nullopt}).props(),
              EligiblePermutaSale({12, 300, QDateTime(QDate(2028, 1, 1), QTime(0, 0))}).props());
    EXPECT_NE(qHash(BlockedPermutaSale{13, 80, u"a"_s}), qHash(BlockedPermutaSale{13, 80, u"b"_s}));
}

TEST(ClientAccountRecordsTest, FinanceEntriesCompareAllFourteenFields) {
    const FinanceClientEntry a{u"55"_s, u"12"_s, u"Ana"_s, u"receber"_s, 1500.5, 2, u"aberto"_s, u"pix"_s,
                               QDateTime(QDate(2028, 1, 5), QTime(8, 0)), std::nullopt, u"Rua 1"_s,
                               std::nullopt, std::nullopt, u"maria"_s};
    FinanceClientEntry b = a;
    EXPECT_EQ(a.props().size(), 14);
    EXPECT_EQ(a.props(), b.props());
    EXPECT_EQ(qHash(a), qHash(b));
    b.settledBy = u"joao"_s;
    EXPECT_NE(a, b);
    EXPECT_NE(a.props(), b.props());
    EXPECT_NE(qHash(a), qHash(b));
    FinanceClientEntry c = a;
    c.description = u""_s;
    EXPECT_NE(a.props(), c.props()) << "an empty description is not an absent one";
}

}  // namespace
