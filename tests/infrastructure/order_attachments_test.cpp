/*
 * Runs the attachment and item image calls of SalesLocalDataSource against a fake HTTP service and
 * checks both what they return and what they put on the wire. A test registers a reply by method
 * and path with service.on, lets runTask finish the coroutine, then reads the newest entry of
 * service.requests(). That list grows through a test, so a check on last() has to follow its call
 * directly, and "nothing was sent" is shown by an unchanged count. Registering a method and path
 * again puts the new reply in force, which the case loops rely on.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/http/http_client.h"
#include "infrastructure/sales/sales_local_data_source_orders_attachments.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Saves a session before each test body, so requests to the service have credentials to carry; the
// public link test depends on this when it checks that they are absent elsewhere.
class OrderAttachmentsTest : public ServiceTestFixture {
protected:
    // A fatal failure inside the base SetUp only returns from that function. The macro makes this
    // one return as well, so no session is saved on a fixture that is half set up.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-9"));
    }
};

// The names of the parts of a multipart body, in order.
QStringList partNames(const QByteArray &body) {
    // For a part headed form-data; name="tipo" the search lands on the marker, at moves past its
    // opening quote, and mid takes the four characters up to the closing quote. The file part's
    // filename="..." adds no second entry, because the marker wants name directly after form-data.
    QStringList names;
    qsizetype at = 0;
    const QByteArray marker = "form-data; name=\"";
    while ((at = body.indexOf(marker, at)) >= 0) {
        at += marker.size();
        names.append(QString::fromUtf8(body.mid(at, body.indexOf('"', at) - at)));
    }
    return names;
}

// Serves both as the reply and as the expected value, so equality shows that a record comes
// through with its fields unchanged.
const QJsonObject kRecord{{"name", "comprovante.pdf"}, {"tipo", "pix"}};

}  // namespace

TEST_F(OrderAttachmentsTest, ListsKeepOnlyRecordsAndPercentEncodeTheOrderNumber) {
    // The route is registered with the plain number, while the check further down reads the raw
    // path. The reply mixes two objects with a number and a string: four entries go in and two
    // come out.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/QV 12/3/attachments"),
               FakeReply::json(QJsonObject{{"attachments", QJsonArray{kRecord, 7, "x", QJsonObject{{"name", "b"}}}}}));
    // A failed listing ends as an empty list, not as an exception.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/9/attachments"), FakeReply::json(QJsonObject{}, 500));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/itens-pedido/7/imagens"),
               FakeReply::json(QJsonObject{{"imagens", QJsonArray{QJsonObject{{"id", 1}}}}}));
    SalesLocalDataSource ds;

    const QList<QJsonObject> attachments = runTask(ds.fetchOrderAttachments(QStringLiteral("QV 12/3")));
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments.at(0), kRecord);
    // Only the raw path tells the two slashes apart: one left unencoded in the number would add a
    // path segment and address another resource.
    EXPECT_EQ(service.requests().last().rawPath, QStringLiteral("/api/orders/QV%2012%2F3/attachments"));

    EXPECT_TRUE(runTask(ds.fetchOrderAttachments(QStringLiteral("9"))).isEmpty());

    // Ids of zero and below are answered with an empty list before any request is made, so the
    // count must not move.
    const int before = service.requests().size();
    EXPECT_TRUE(runTask(ds.fetchItemPedidoImagens(0)).isEmpty());
    EXPECT_TRUE(runTask(ds.fetchItemPedidoImagens(-3)).isEmpty());
    EXPECT_EQ(service.requests().size(), before);

    const QList<QJsonObject> images = runTask(ds.fetchItemPedidoImagens(7));
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.at(0).value("id").toInt(), 1);
}

TEST_F(OrderAttachmentsTest, AttachmentUploadSendsOptionalFieldsOnlyWhenGivenAndNeedsA201) {
    // parte, metodo and status are the inputs; parts is the expected order of the form fields, and
    // stored tells whether a record should come back.
    struct Case {
        std::optional<int> parte;
        std::optional<QString> metodo;
        int status;
        QStringList parts;
        bool stored;
    };
    // A parte of 0 and a metodo of blanks count as not given, so the second row sends the same two
    // parts as the first. The last row answers 200 with a perfectly good record and still yields
    // nothing, since this upload takes 201 alone as stored.
    const QList<Case> cases = {
        {std::nullopt, std::nullopt, 201, {"tipo", "file"}, true},
        {0, QStringLiteral("   "), 201, {"tipo", "file"}, true},
        {2, QStringLiteral("  dinheiro "), 201, {"tipo", "parte", "metodo", "file"}, true},
        {1, std::nullopt, 200, {"tipo", "parte", "file"}, false},
    };
    SalesLocalDataSource ds;
    for (const Case &c : cases) {
        service.on(QStringLiteral("POST"), QStringLiteral("/api/orders/55/attachments"),
                   FakeReply::json(kRecord, c.status));
        const auto stored = runTask(ds.uploadOrderAttachment("%PDF-1.4 bytes", QStringLiteral("prova.pdf"),
                                                             QStringLiteral("application/pdf"),
                                                             QStringLiteral("55"), QStringLiteral("pix"), c.parte,
                                                             c.metodo));
        EXPECT_EQ(stored.has_value(), c.stored) << c.status;
        if (c.stored) {
            EXPECT_EQ(*stored, kRecord);
        }
        // Checked for the refused case too: the status decides the result, not what was sent.
        const RecordedRequest &sent = service.requests().last();
        EXPECT_EQ(partNames(sent.body), c.parts);
        EXPECT_TRUE(sent.body.contains("Content-Type: application/pdf")) << sent.body.constData();
        EXPECT_TRUE(sent.body.contains("%PDF-1.4 bytes"));
        // In a multipart body a value stands between the blank line that ends its headers and the
        // line break before the next boundary. Matching those breaks pins the whole value, so "
        // dinheiro " must have been trimmed. An empty parte compares unequal to 2 and skips this
        // block.
        if (c.parte == 2) {
            EXPECT_TRUE(sent.body.contains("\r\n\r\n2\r\n"));
            EXPECT_TRUE(sent.body.contains("\r\n\r\ndinheiro\r\n"));
        }
    }

    // A content type that cannot be read: nothing is sent.
    const int before = service.requests().size();
    EXPECT_FALSE(runTask(ds.uploadOrderAttachment("x", QStringLiteral("a.bin"), QStringLiteral("not a type"),
                                                  QStringLiteral("55"), QStringLiteral("termo")))
                     .has_value());
    EXPECT_EQ(service.requests().size(), before);
}

// Looser than the attachment upload above: 202 is accepted here, but the body must still be a JSON
// object.
TEST_F(OrderAttachmentsTest, ItemImageUploadTakesAny2xxRecordAndSendsJpeg) {
    SalesLocalDataSource ds;
    service.on(QStringLiteral("POST"), QStringLiteral("/api/itens-pedido/31/imagem"),
               FakeReply::json(QJsonObject{{"id", 4}}, 202));
    // The second hex escape ends at j because that is no hex digit. Sample text beginning with a
    // letter from a to f would be read as part of the escape.
    const auto stored =
        runTask(ds.uploadItemPedidoImagem("\xFF\xD8jpeg", QStringLiteral("foto.jpg"), 31, QStringLiteral("balanca")));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("id").toInt(), 4);
    const RecordedRequest &sent = service.requests().last();
    EXPECT_EQ(partNames(sent.body), (QStringList{"tipo", "file"}));
    EXPECT_TRUE(sent.body.contains("Content-Type: image/jpeg"));
    EXPECT_TRUE(sent.body.contains("filename=\"foto.jpg\""));

    // Two ways to get no record: an object with a failing status, and a succeeding status whose
    // body is an array. Status and shape both have to fit.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/itens-pedido/31/imagem"),
               FakeReply::json(QJsonObject{{"error", "disk"}}, 500));
    EXPECT_FALSE(runTask(ds.uploadItemPedidoImagem("j", QStringLiteral("f.jpg"), 31, QStringLiteral("x"))).has_value());
    service.on(QStringLiteral("POST"), QStringLiteral("/api/itens-pedido/31/imagem"),
               FakeReply::json(QJsonArray{1}, 201));
    EXPECT_FALSE(runTask(ds.uploadItemPedidoImagem("j", QStringLiteral("f.jpg"), 31, QStringLiteral("x"))).has_value());
}

TEST_F(OrderAttachmentsTest, ItemImageBytesByRemotePathOrApiPath) {
    // The explicit length of 7 keeps the zero byte and the two after it; without it the array
    // would end at the zero, after 4 bytes, and the test would no longer cover binary content.
    const QByteArray image("\x89PNG\0\x01\x02", 7);
    service.on(QStringLiteral("GET"), QStringLiteral("/api/itens-pedido/imagem/content"),
               FakeReply::text(image, 200, "image/png"));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/itens-pedido/9/imagem/3"),
               FakeReply::text(image, 200, "image/png"));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/itens-pedido/9/imagem/4"), FakeReply::empty(404));
    SalesLocalDataSource ds;

    // The argument picks the route. A storage path is sent as the remote_path query value, while
    // one that already begins with /api/ is requested as it stands, without a query.
    EXPECT_EQ(runTask(ds.fetchItemPedidoImagemBytes(QStringLiteral("pedidos/12/a b.jpg"))), image);
    const RecordedRequest &byRemote = service.requests().last();
    EXPECT_EQ(byRemote.path, QStringLiteral("/api/itens-pedido/imagem/content"));
    // Compared in encoded form, so the slashes must travel as %2F and the blank as %20.
    EXPECT_EQ(byRemote.query.query(QUrl::FullyEncoded), QStringLiteral("remote_path=pedidos%2F12%2Fa%20b.jpg"));

    EXPECT_EQ(runTask(ds.fetchItemPedidoImagemBytes(QStringLiteral("/api/itens-pedido/9/imagem/3"))), image);
    EXPECT_EQ(service.requests().last().rawPath, QStringLiteral("/api/itens-pedido/9/imagem/3"));
    EXPECT_TRUE(service.requests().last().query.isEmpty());

    EXPECT_FALSE(runTask(ds.fetchItemPedidoImagemBytes(QStringLiteral("/api/itens-pedido/9/imagem/4"))).has_value());
}

TEST_F(OrderAttachmentsTest, AttachmentBytesFallBackToThePublicLinkWithoutSessionHeaders) {
    // A second server plays the outside host, so its own request list shows whether the link was
    // followed and with which headers. A start result of 0 is treated as failure, before baseUrl
    // is used.
    FakeService publicHost;
    ASSERT_NE(publicHost.start(), 0);
    // Nine bytes up to the line break, one zero byte and six letters make the 16; the zero would
    // otherwise cut the content short.
    const QByteArray pdf("%PDF-1.7\n\0binary", 16);
    // One handler covers both outcomes: ok.pdf is found, while any other name gets a 404 and so
    // leads to the link. It captures pdf by reference and must not run after this test body ends.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/70/attachments/content"),
               [&](const RecordedRequest &r) {
                   return r.query.queryItemValue("name") == QLatin1String("ok.pdf")
                              ? FakeReply::text(pdf, 200, "application/pdf")
                              : FakeReply::json(QJsonObject{{"error", "not found"}}, 404);
               });
    publicHost.on(QStringLiteral("GET"), QStringLiteral("/docs/termo.pdf"), FakeReply::text(pdf, 200, "application/pdf"));
    publicHost.on(QStringLiteral("GET"), QStringLiteral("/docs/missing.pdf"), FakeReply::empty(404));
    SalesLocalDataSource ds;

    // From the service when it has the file: the link is not used.
    EXPECT_EQ(runTask(ds.fetchOrderAttachmentImageBytes(QStringLiteral("ok.pdf"),
                                                        publicHost.baseUrl() + "/docs/termo.pdf",
                                                        QStringLiteral("70"))),
              pdf);
    EXPECT_TRUE(publicHost.requests().isEmpty());

    // From the public link, carrying none of the service's credentials.
    EXPECT_EQ(runTask(ds.fetchOrderAttachmentImageBytes(QStringLiteral("gone.pdf"),
                                                        "  " + publicHost.baseUrl() + "/docs/termo.pdf ",
                                                        QStringLiteral("70"))),
              pdf);
    // The assertion also guards last() below, which needs a list that is not empty.
    ASSERT_EQ(publicHost.requests().size(), 1);
    const RecordedRequest &outside = publicHost.requests().last();
    for (const char *header : {"Authorization", "X-Session-Token", "X-Machine-Id", "X-API-KEY", "X-Sign"}) {
        EXPECT_FALSE(outside.hasHeader(header)) << header;
    }

    EXPECT_FALSE(runTask(ds.fetchOrderAttachmentImageBytes(QStringLiteral("gone.pdf"),
                                                           publicHost.baseUrl() + "/docs/missing.pdf",
                                                           QStringLiteral("70")))
                     .has_value());
    // An absent link and one of blanks both mean there is nowhere to fall back to, so the outside
    // host sees no further request.
    const int before = publicHost.requests().size();
    EXPECT_FALSE(runTask(ds.fetchOrderAttachmentImageBytes(QStringLiteral("gone.pdf"), std::nullopt,
                                                           QStringLiteral("70")))
                     .has_value());
    EXPECT_FALSE(
        runTask(ds.fetchOrderAttachmentImageBytes(QStringLiteral("gone.pdf"), QStringLiteral("  "), QStringLiteral("70")))
            .has_value());
    EXPECT_EQ(publicHost.requests().size(), before);
}

TEST_F(OrderAttachmentsTest, PublicLinkNormalisation) {
    // The four address forms that carry a file id all end at this one download address, whatever
    // their extra parameters, host capitals or /a/dominio prefix.
    const QString direct = QStringLiteral("https://drive.google.com/uc?export=download&id=ABC123");
    const QList<QPair<QString, QString>> cases = {
        {"https://drive.google.com/file/d/ABC123/view?usp=sharing", direct},
        {"  https://drive.google.com/open?id=ABC123  ", direct},
        {"https://drive.google.com/uc?id=ABC123&export=view", direct},
        {"https://DRIVE.GOOGLE.COM/a/dominio/file/d/ABC123/edit", direct},
        // No file id: the link stays as it was.
        {"https://drive.google.com/file/d/", "https://drive.google.com/file/d/"},
        {"https://drive.google.com/drive/folders/XYZ", "https://drive.google.com/drive/folders/XYZ"},
        {"https://drive.google.com/open?foo=1", "https://drive.google.com/open?foo=1"},
        // Other hosts and texts that are no address.
        {" https://files.example.test/d/ABC/x.pdf ", "https://files.example.test/d/ABC/x.pdf"},
        {"   ", ""},
        {"not a link", "not a link"},
    };
    for (const auto &[input, expected] : cases) {
        EXPECT_EQ(SalesLocalDataSource::normalizePublicAttachmentUrl(input), expected) << input.toStdString();
    }
}

// Stricter than deleting a whole order: a 204 counts as not deleted here.
TEST_F(OrderAttachmentsTest, AttachmentDeletionCountsOnlyA200) {
    SalesLocalDataSource ds;
    const QList<QPair<FakeReply, bool>> cases = {
        {FakeReply::json(QJsonObject{{"ok", true}}), true},
        {FakeReply::empty(204), false},
        {FakeReply::json(QJsonObject{{"error", "x"}}, 500), false},
    };
    for (const auto &[reply, expected] : cases) {
        service.on(QStringLiteral("DELETE"), QStringLiteral("/api/orders/8/attachments"), reply);
        EXPECT_EQ(runTask(ds.deleteOrderAttachment(QStringLiteral("nota fiscal.xml"), QStringLiteral("8"))), expected)
            << reply.status;
        // Read back decoded, so the blank in the file name must survive the trip through the
        // query; this holds for the failing replies as well.
        EXPECT_EQ(service.requests().last().query.queryItemValue("name", QUrl::FullyDecoded),
                  QStringLiteral("nota fiscal.xml"));
    }
}
