#include "async_helpers.h"
#include "endpoint_test_fixture.h"
#include "fake_service.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "services/caixa/caixa_recebimento_comprovante.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

CaixaPendingComprovante proof(const QString &name, const QString &method) {
    return CaixaPendingComprovante{method, name.toUtf8() + " bytes", name, u"image/jpeg"_s};
}

// The "name" form fields of a multipart body with their values.
QString field(const QByteArray &body, const QByteArray &name) {
    const QByteArray marker = "name=\"" + name + "\"\r\n\r\n";
    const qsizetype at = body.indexOf(marker);
    if (at < 0) {
        return QString();
    }
    const qsizetype start = at + marker.size();
    return QString::fromUtf8(body.mid(start, body.indexOf("\r\n", start) - start));
}

class CaixaComprovanteTest : public EndpointTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EndpointTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
    }

    void receivableWithParts(const QJsonArray &partes) {
        service.on(u"GET"_s, u"/api/caixa/recebimentos/9/detalhes"_s,
                   FakeReply::json(QJsonObject{{"pagamentoId", 9}, {"partes", partes}}));
    }

    QList<RecordedRequest> uploads() const {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : service.requests()) {
            if (r.method == u"POST"_s && r.path.endsWith(u"/attachments"_s)) {
                out.append(r);
            }
        }
        return out;
    }
};

}  // namespace

TEST_F(CaixaComprovanteTest, ProofsGoToTheLastConfirmedPartsAndFailuresAreKept) {
    receivableWithParts(QJsonArray{QJsonObject{{"parte", 1}}, QJsonObject{{"parte", 2.0}}, QJsonObject{{"parte", 3}}});
    int answered = 0;
    service.on(u"POST"_s, u"/api/orders/QV-12/attachments"_s, [&answered](const RecordedRequest &) {
        // The first proof is stored, the second refused.
        return ++answered == 1 ? FakeReply::json(QJsonObject{{"name", "a.jpg"}}, 201)
                               : FakeReply::json(QJsonObject{}, 500);
    });
    SalesLocalDataSource ds;
    const CaixaComprovanteUploadResult result = runTask(CaixaRecebimentoComprovante::uploadPendingAfterConfirm(
        &ds, u" QV-12 "_s, 9, 2, {proof(u"a.jpg"_s, u"pix"_s), proof(u"b.jpg"_s, u"dinheiro"_s)}));

    const QList<RecordedRequest> sent = uploads();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(field(sent.at(0).body, "parte"), u"2"_s);
    EXPECT_EQ(field(sent.at(0).body, "metodo"), u"pix"_s);
    EXPECT_EQ(field(sent.at(0).body, "tipo"), u"pix"_s);
    EXPECT_EQ(field(sent.at(1).body, "parte"), u"3"_s);
    EXPECT_EQ(field(sent.at(1).body, "metodo"), u"dinheiro"_s);
    EXPECT_EQ(result.sent, 1);
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_EQ(result.failed.at(0).fileName, u"b.jpg"_s);
    EXPECT_TRUE(result.failed.at(0).bytes == "b.jpg bytes");
    EXPECT_FALSE(result.allSent());
}

TEST_F(CaixaComprovanteTest, ProofsWithoutAPartAreSkippedAndReported) {
    service.on(u"POST"_s, u"/api/orders/55/attachments"_s, FakeReply::json(QJsonObject{{"name", "x"}}, 201));
    SalesLocalDataSource ds;
    const auto upload = [&](int newParts, QList<CaixaPendingComprovante> proofs) {
        return runTask(CaixaRecebimentoComprovante::uploadPendingAfterConfirm(&ds, u"55"_s, 9, newParts, proofs));
    };

    // One part now, two proofs: the first goes to it, the second has none.
    receivableWithParts(QJsonArray{QJsonObject{{"parte", 4}}, u"not a part"_s});
    CaixaComprovanteUploadResult result = upload(1, {proof(u"a"_s, u"pix"_s), proof(u"b"_s, u"pix"_s)});
    EXPECT_EQ(result.sent, 1);
    ASSERT_EQ(result.skipped.size(), 1);
    EXPECT_EQ(result.skipped.at(0).fileName, u"b"_s);
    EXPECT_EQ(field(uploads().last().body, "parte"), u"4"_s);

    // A part numbered 0 or without a number gets no upload.
    receivableWithParts(QJsonArray{QJsonObject{{"parte", 0}}, QJsonObject{}});
    const qsizetype before = uploads().size();
    result = upload(2, {proof(u"c"_s, u"pix"_s), proof(u"d"_s, u"pix"_s)});
    EXPECT_EQ(uploads().size(), before);
    EXPECT_EQ(result.skipped.size(), 2);

    // More new parts than the receivable has: nothing is sent.
    result = upload(3, {proof(u"e"_s, u"pix"_s)});
    EXPECT_EQ(result.skipped.size(), 1);
    EXPECT_EQ(uploads().size(), before);

    // Nothing to do: no request at all.
    const qsizetype requests = service.requests().size();
    EXPECT_TRUE(runTask(CaixaRecebimentoComprovante::uploadPendingAfterConfirm(&ds, u"55"_s, 9, 1, {})).allSent());
    result = runTask(CaixaRecebimentoComprovante::uploadPendingAfterConfirm(&ds, u"  "_s, 9, 1, {proof(u"f"_s, u"pix"_s)}));
    EXPECT_EQ(result.skipped.size(), 1);
    result = runTask(CaixaRecebimentoComprovante::uploadPendingAfterConfirm(&ds, u"55"_s, 0, 1, {proof(u"g"_s, u"pix"_s)}));
    EXPECT_EQ(result.skipped.size(), 1);
    EXPECT_EQ(service.requests().size(), requests);
}

TEST_F(CaixaComprovanteTest, UnreadableReceivableReachesTheCaller) {
    service.on(u"GET"_s, u"/api/caixa/recebimentos/9/detalhes"_s, FakeReply::json(QJsonObject{}, 500));
    SalesLocalDataSource ds;
    EXPECT_ANY_THROW(runTask(
        CaixaRecebimentoComprovante::uploadPendingAfterConfirm(&ds, u"55"_s, 9, 1, {proof(u"a"_s, u"pix"_s)})));
    EXPECT_TRUE(uploads().isEmpty());
}

TEST(CaixaPaymentMethodKey, LabelsToKeys) {
    const QList<std::pair<QString, QString>> cases{
        {u" PIX "_s, u"pix"_s},
        {u"Dinheiro"_s, u"dinheiro"_s},
        {u"cash"_s, u"dinheiro"_s},
        {u"Cartão de crédito"_s, u"cartao"_s},  // the card row comes first
        {u"Cheque"_s, u"cheque"_s},
        {u"Permuta"_s, u"permuta"_s},
        {u"Crédito do cliente"_s, u"credito_cliente"_s},  // accents do not count
        {u"Credito cliente"_s, u"credito_cliente"_s},
        {u"conta_corrente"_s, u"credito_cliente"_s},
        {u"TED"_s, u"transferencia"_s},
        {u""_s, u"transferencia"_s},
    };
    for (const auto &[label, key] : cases) {
        EXPECT_EQ(CaixaRecebimentoComprovante::paymentMethodStorageKey(label), key) << label.toStdString();
    }
}

TEST(CaixaPaymentSummary, Sentences) {
    const auto entry = [](QJsonValue count, QJsonValue method, QJsonValue summary = QJsonValue()) {
        QJsonObject o{{"count", count}};
        if (!method.isNull()) {
            o.insert(u"method"_s, method);
        }
        if (!summary.isNull()) {
            o.insert(u"summary"_s, summary);
        }
        return o;
    };
    const QList<std::pair<QList<QJsonObject>, QString>> cases{
        {{}, u"Nenhum pagamento registrado."_s},
        {{entry(0, u"PIX"_s), entry(QJsonValue(), u"PIX"_s)}, u"Nenhum pagamento registrado."_s},
        {{entry(2, u"PIX"_s), entry(1, u"Dinheiro"_s)}, u"2 pagamentos com PIX e 1 pagamento com Dinheiro"_s},
        {{entry(1, u"Abatimento de dívida"_s)}, u"1 abatimento de dívida"_s},
        {{entry(1, QJsonValue())}, u"1 pagamento com Outro"_s},
        {{entry(1.9, u"PIX"_s)}, u"1 pagamento com PIX"_s},
        {{entry(u" 3 "_s, u"PIX"_s)}, u"3 pagamentos com PIX"_s},
        {{entry(1, u"x"_s, u" A "_s), entry(1, u"x"_s, u"B"_s), entry(1, u"x"_s, u"C"_s)}, u"A, B e C"_s},
        {{entry(1, u"x"_s, u"  "_s)}, u"1 pagamento com x"_s},
    };
    for (const auto &[entries, sentence] : cases) {
        EXPECT_EQ(CaixaRecebimentoComprovante::formatSummary(entries), sentence);
    }
}
