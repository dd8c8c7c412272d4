/*
 * Tests the photos attached to the lines of a load: loading them, the gallery of a line and the QR
 * session through which more photos are uploaded. The functions under test reach the lines through
 * a host of callbacks, which the fixture builds over its own list, so results are read straight
 * from that list. The fake service supplies photo lists, picture bytes and session states, and its
 * record of requests shows what was downloaded, polled or cancelled. Sessions end when their
 * dialog is closed, and the tests then run the task to its end.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/sales/balanceiro/widgets/carga_fotos_linha.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kSaidas = u"/api/balanceiro/saidas-carga"_s;

QByteArray pngBytes(QColor color) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class CargaFotosLinhaTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        tab = new QWidget;
        tab->resize(1000, 800);
        tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab));
        // The three lines differ in what they have stored: l1 has an id and a material id, l2 has
        // an id alone, and l3 has neither, as a line not yet saved.
        ItemCargaRascunho first;
        first.key = u"l1"_s;
        first.id = 101;
        first.materialNome = u"Cobre"_s;
        first.materialId = 7;
        ItemCargaRascunho second;
        second.key = u"l2"_s;
        second.id = 102;
        second.materialNome = u"Alumínio"_s;
        ItemCargaRascunho unsaved;
        unsaved.key = u"l3"_s;
        unsaved.materialNome = u"Ferro"_s;
        linhas = {first, second, unsaved};
        service.on(u"GET"_s, u"/fotos/1.png"_s, FakeReply{.status = 200, .body = pngBytes(Qt::red), .contentType = "image/png"});
        service.on(u"GET"_s, u"/fotos/2.png"_s, FakeReply{.status = 200, .body = pngBytes(Qt::blue), .contentType = "image/png"});
    }

    // Runs before the fixture's members go, so the widget is destroyed while the lines and
    // counters used by its callbacks still exist. The guarded pointer is null if the widget is
    // already gone, and deleting null does nothing.
    void TearDown() override { delete tab.data(); }

    // The callbacks capture the fixture, so the host must not outlive it. Calling this again gives
    // a new host over the same lines.
    CargaFotosHost host() {
        CargaFotosHost h;
        h.tab = tab;
        // Hands out a pointer into the list itself, so changes made through it are visible to the
        // test. It stays valid as long as no line is added or removed. An unknown key gives
        // nullptr.
        h.linha = [this](const QString &key) -> ItemCargaRascunho * {
            for (ItemCargaRascunho &linha : linhas) {
                if (linha.key == key) {
                    return &linha;
                }
            }
            return nullptr;
        };
        // Keeps the list's order and leaves out lines without an id: here l1 and l2, not l3.
        h.chavesComId = [this] {
            QStringList keys;
            for (const ItemCargaRascunho &linha : linhas) {
                if (linha.id) {
                    keys.append(linha.key);
                }
            }
            return keys;
        };
        h.redesenhar = [this] { ++redraws; };
        // Replaces the default of three seconds so that several polls fit into a short test.
        h.intervaloSessao = std::chrono::milliseconds(150);
        return h;
    }

    // Calling it again for the same line changes the answer, which is how the reload test makes
    // new photos appear.
    void listPhotos(qint64 line, QJsonArray photos) {
        service.on(u"GET"_s, kSaidas + u"/%1/imagens"_s.arg(line), FakeReply::json(QJsonObject{{"items", photos}}));
    }

    // Two lines without photos and an upload session "tok-abc" whose page is link.
    void openSessionWithLink(const QString &link) {
        listPhotos(101, {});
        listPhotos(102, {});
        service.on(u"POST"_s, kSaidas + u"/upload-sessao"_s,
                   FakeReply::json(QJsonObject{{"token", "tok-abc"}, {"url", link}}, 201));
        // The state never leaves ABERTA, so polling goes on until the dialog is closed.
        service.on(u"GET"_s, kSaidas + u"/upload-sessao/tok-abc"_s, FakeReply::json(QJsonObject{{"status", "ABERTA"}}));
        service.on(u"POST"_s, kSaidas + u"/upload-sessao/tok-abc/cancelar"_s,
                   FakeReply::json(QJsonObject{{"ok", true}}));
    }

    QPointer<QWidget> tab;
    QList<ItemCargaRascunho> linhas;
    int redraws = 0;
};

}  // namespace

TEST_F(CargaFotosLinhaTest, ReloadingALineKeepsDownloadedBytesAndFetchesOnlyNewPhotos) {
    // The second entry has an id that is not a number and is dropped, so two entries give one
    // photo.
    listPhotos(101, QJsonArray{QJsonObject{{"id", 1}, {"content_url", "/fotos/1.png"}},
                               QJsonObject{{"id", "x"}, {"content_url", "/fotos/9.png"}}});
    runTask(carregarImagensLinha(host(), u"l1"_s));
    ASSERT_EQ(linhas[0].imagens.size(), 1);
    ASSERT_TRUE(linhas[0].imagens[0].bytes);
    EXPECT_EQ(service.requestsTo(u"GET"_s, u"/fotos/1.png"_s).size(), 1);

    // Photo 1 is repeated to see whether its bytes are kept, 2 is new, and 3 has no address but
    // still takes a place in the list.
    listPhotos(101, QJsonArray{QJsonObject{{"id", 1}, {"content_url", "/fotos/1.png"}},
                               QJsonObject{{"id", 2}, {"content_url", "/fotos/2.png"}},
                               QJsonObject{{"id", 3}}});
    runTask(carregarImagensLinha(host(), u"l1"_s));
    ASSERT_EQ(linhas[0].imagens.size(), 3);
    EXPECT_TRUE(linhas[0].imagens[1].bytes);
    EXPECT_FALSE(linhas[0].imagens[2].bytes);  // no address: a spinner, never zoomed
    // The count covers both loads: still one request for photo 1, so the second load reused its
    // bytes.
    EXPECT_EQ(service.requestsTo(u"GET"_s, u"/fotos/1.png"_s).size(), 1);
    EXPECT_EQ(service.requestsTo(u"GET"_s, u"/fotos/2.png"_s).size(), 1);
    EXPECT_GT(redraws, 0);
}

TEST_F(CargaFotosLinhaTest, TheGalleryOffersTheQrBelowTwoPhotosAndADeleteEnablesItAgain) {
    QJsonArray two{QJsonObject{{"id", 1}, {"content_url", "/fotos/1.png"}},
                   QJsonObject{{"id", 2}, {"content_url", "/fotos/2.png"}}};
    // The answer is built from the variable at each request, so changing it later changes what the
    // service lists. It is captured by reference and must outlive the gallery.
    service.on(u"GET"_s, kSaidas + u"/101/imagens"_s,
               [&two](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"items", two}}); });
    service.on(u"DELETE"_s, kSaidas + u"/101/imagens/2"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    auto opening = abrirImagensLinha(host(), u"l1"_s);
    QuarvDialogRoute *route = waitForRoute(CargaFotosTexts::galeriaTitulo(u"Cobre"_s));
    ASSERT_TRUE(route);
    auto *add = route->findChild<QPushButton *>(u"cargaFotosAdicionarQr"_s);
    ASSERT_TRUE(add);
    // With two photos the line is full, so adding by QR is off.
    EXPECT_FALSE(add->isEnabled());
    QList<QToolButton *> removers = route->findChildren<QToolButton *>(u"cargaFotoRemover"_s);
    ASSERT_EQ(removers.size(), 2);
    // Changed before the click, because the gallery lists the photos again after deleting and must
    // then find one.
    two = QJsonArray{QJsonObject{{"id", 1}, {"content_url", "/fotos/1.png"}}};
    clickThroughWindow(removers.at(1));
    ASSERT_TRUE(waitUntil([&] { return add->isEnabled(); }));
    EXPECT_EQ(route->findChildren<QToolButton *>(u"cargaFotoRemover"_s).size(), 1);
    EXPECT_EQ(service.requestsTo(u"DELETE"_s, kSaidas + u"/101/imagens/2"_s).size(), 1);
    clickThroughWindow(findButton(route, CargaFotosTexts::fechar));
    runTask(std::move(opening));
}

TEST_F(CargaFotosLinhaTest, TheSessionListsEveryStoredLineShowsTheServicesLinkAsQrAndIsCancelledOnClose) {
    const QString link = u"https://fotos.exemplo/u/tok-abc?x=1"_s;
    openSessionWithLink(link);

    // Opened from l2, although the session also has to cover l1.
    auto session = abrirQrImagensLinha(host(), u"l2"_s);
    QuarvDialogRoute *route = waitForRoute(CargaFotosTexts::sessaoTitulo);
    ASSERT_TRUE(route);
    const QJsonObject body = service.requestsTo(u"POST"_s, kSaidas + u"/upload-sessao"_s).first().json().toObject();
    // 102 is the id of l2, the line the session was opened from.
    EXPECT_EQ(body.value("saida_carga_id"_L1).toInteger(), 102);
    const QJsonArray materiais = body.value("materiais"_L1).toArray();
    // l3 has no id, so of three lines two are listed. l1 comes first, as in the list itself.
    ASSERT_EQ(materiais.size(), 2);
    EXPECT_EQ(materiais[0].toObject(), (QJsonObject{{"key", "l1"}, {"nome", "Cobre"}, {"material_id", 7},
                                                    {"saida_carga_id", 101}, {"imagens_recebidas", 0}}));
    // l2 has no material id, and the key is left out instead of being sent empty.
    EXPECT_FALSE(materiais[1].toObject().contains("material_id"_L1));

    auto *qr = route->findChild<QLabel *>(u"cargaSessaoQr"_s);
    ASSERT_TRUE(qr);
    // Decoding the QR needs an external program. Without it this part is passed over and the rest
    // of the test still runs.
    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    if (!zbarimg.isEmpty()) {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"qr.png"_s);
        ASSERT_TRUE(qr->pixmap().toImage().save(file));
        QProcess decode;
        // Raw output leaves out the barcode type in front of the data, so the text can be compared
        // with the link once the line end is trimmed.
        decode.start(zbarimg, {u"--raw"_s, u"-q"_s, file});
        ASSERT_TRUE(decode.waitForFinished(10000));
        EXPECT_EQ(QString::fromUtf8(decode.readAllStandardOutput()).trimmed(), link);
    }
    // The poll ticks: photos reloaded and the session's state read.
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo(u"GET"_s, kSaidas + u"/upload-sessao/tok-abc"_s).size() >= 2; }));
    // Two or more listings of the opened line mean that its photos were read again after the first
    // time.
    EXPECT_GE(service.requestsTo(u"GET"_s, kSaidas + u"/102/imagens"_s).size(), 2);

    clickThroughWindow(findButton(route, CargaFotosTexts::fechar));
    runTask(std::move(session));
    EXPECT_EQ(service.requestsTo(u"POST"_s, kSaidas + u"/upload-sessao/tok-abc/cancelar"_s).size(), 1);
    const qsizetype polls = service.requestsTo(u"GET"_s, kSaidas + u"/upload-sessao/tok-abc"_s).size();
    // At 150 ms between polls, 400 ms leaves room for two more, so an unchanged count shows that
    // polling stopped with the dialog.
    pumpEvents(std::chrono::milliseconds(400));
    EXPECT_EQ(service.requestsTo(u"GET"_s, kSaidas + u"/upload-sessao/tok-abc"_s).size(), polls);
}

TEST_F(CargaFotosLinhaTest, TheSessionsLinkIsShownAsTextNeverAsMarkup) {
    // A label left to detect its format would show this as a bold x and hide the tags. Plain text
    // keeps the link exactly as the service gave it.
    const QString link = u"<b>x</b>"_s;
    openSessionWithLink(link);
    auto session = abrirQrImagensLinha(host(), u"l2"_s);
    QuarvDialogRoute *route = waitForRoute(CargaFotosTexts::sessaoTitulo);
    ASSERT_TRUE(route);
    for (const char *name : {"cargaSessaoTexto", "cargaSessaoLink"}) {
        SCOPED_TRACE(name);
        auto *label = route->findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(label->text().contains(link));
    }
    clickThroughWindow(findButton(route, CargaFotosTexts::fechar));
    runTask(std::move(session));
}

TEST_F(CargaFotosLinhaTest, ASessionTheServiceDidNotOpenIsToldAndTheDefaultPollIsThreeSeconds) {
    // Checked on a host built here, as the fixture's own host overrides the interval.
    EXPECT_EQ(CargaFotosHost{}.intervaloSessao, std::chrono::milliseconds(3000));
    // Leaves l1 as the one line with an id, so a session is still asked for in the first call.
    for (ItemCargaRascunho &linha : linhas) {
        if (linha.key != u"l1"_s) {
            linha.id.reset();
        }
    }
    // An answer that is not a session.
    service.on(u"POST"_s, kSaidas + u"/upload-sessao"_s, FakeReply::json(QJsonArray{}));
    runTask(abrirQrImagensLinha(host(), u"l1"_s));
    EXPECT_TRUE(waitForSnack(CargaFotosTexts::falhaLink));
    linhas[0].id.reset();
    runTask(abrirQrImagensLinha(host(), u"l1"_s));  // a line never stored: nothing
    // Still the one request from the first call: without an id the second returns before asking
    // the service.
    EXPECT_EQ(service.requestsTo(u"POST"_s, kSaidas + u"/upload-sessao"_s).size(), 1);
}
