// The photos of a load's lines: the same answer as reading them one after
// another, with never more than four requests waiting on the service.
#include "async_helpers.h"
#include "service_test_fixture.h"

#include "presentation/features/sales/balanceiro/controller/balanceiro_carga_fotos_loader.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each helper registers one fake answer, so a test sets out the whole exchange before the loader
// starts. A fatal failure in the base SetUp ends this one before the session is saved.
class CargaFotosLoaderTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok"_s, u"qv-4"_s);
    }

    void imagens(qint64 id, const QStringList &urls) {
        QJsonArray items;
        qint64 n = 1;
        for (const QString &url : urls) {
            QJsonObject item{{u"id"_s, id * 100 + n++}};
            if (!url.isEmpty()) {
                item.insert(u"content_url"_s, url);
            }
            items.append(item);
        }
        service.on(u"GET"_s, u"/api/balanceiro/saidas-carga/%1/imagens"_s.arg(id),
                   FakeReply::json(QJsonObject{{u"items"_s, items}}));
    }
    // The bytes go into the body whatever the status, so a failed answer still carries content and
    // a test can tell that it was not taken for a photo.
    void foto(const QString &path, const QByteArray &bytes, int status = 200) {
        service.on(u"GET"_s, path, FakeReply::text(bytes, status, "image/jpeg"));
    }
};

QJsonObject fotosLinha(qint64 id) { return QJsonObject{{u"id"_s, id}, {u"material_nome"_s, u"M"_s}}; }

}  // namespace

TEST_F(CargaFotosLoaderTest, EachLinesPhotosInTheServicesOrderWithFailedDownloadsKeptEmpty) {
    imagens(1, {u"/fotos/a.jpg"_s, u""_s, u"/fotos/b.jpg"_s});
    imagens(2, {u"/fotos/c.jpg"_s});
    imagens(3, {});
    foto(u"/fotos/a.jpg"_s, "AAA");
    foto(u"/fotos/b.jpg"_s, "BBB");
    foto(u"/fotos/c.jpg"_s, "no", 500);

    const FotosCargaPorLinha fotos = runTask(
        carregarFotosLinhasCarga(SalesLocalDataSource(), {fotosLinha(1), fotosLinha(0), QJsonObject{}, fotosLinha(2), fotosLinha(3)}));

    ASSERT_EQ(fotos.size(), 3) << "lines without an id are not read";
    EXPECT_EQ(fotos.value(1), (QList<FotoCargaDetalhe>{{QByteArray("AAA")}, {QByteArray("BBB")}}))
        << "a picture without an address is skipped";
    ASSERT_EQ(fotos.value(2).size(), 1);
    EXPECT_FALSE(fotos.value(2).first().bytes) << "a failed download stays as a photo without bytes";
    EXPECT_TRUE(fotos.contains(3));
    EXPECT_TRUE(fotos.value(3).isEmpty());
    EXPECT_EQ(service.count(u"GET"_s, u"/api/balanceiro/saidas-carga/0/imagens"_s), 0);
    EXPECT_EQ(fotosComBytes(fotos.value(1) + fotos.value(2)), (QList<QByteArray>{"AAA", "BBB"}));
}

// Six lines with two photos each make six listings and twelve downloads, both above four, so the
// limit shows in either stage.
TEST_F(CargaFotosLoaderTest, NeverMoreThanFourRequestsWaitAtOnce) {
    QList<QJsonObject> linhas;
    for (qint64 id = 1; id <= 6; ++id) {
        imagens(id, {u"/fotos/%1-a.jpg"_s.arg(id), u"/fotos/%1-b.jpg"_s.arg(id)});
        foto(u"/fotos/%1-a.jpg"_s.arg(id), "A" + QByteArray::number(id));
        foto(u"/fotos/%1-b.jpg"_s.arg(id), "B" + QByteArray::number(id));
        linhas.append(fotosLinha(id));
    }
    // Both holds must stand before the loading starts; requests answered straight away would never
    // pile up to be counted.
    service.hold(u"/api/balanceiro/saidas-carga/*"_s);
    service.hold(u"/fotos/*"_s);
    std::optional<FotosCargaPorLinha> result;
    // What the coroutine needs comes in as parameters, which live in its frame. Captures would
    // live in the lambda object, which is gone when this statement ends while the loading still
    // waits.
    auto running = [](std::optional<FotosCargaPorLinha> &out, QList<QJsonObject> linhas) -> QCoro::Task<> {
        auto loading = carregarFotosLinhasCarga(SalesLocalDataSource(), std::move(linhas));
        out = co_await std::move(loading);
    }(result, linhas);

    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/api/balanceiro/saidas-carga/*"_s) == 4; }));
    // Four have arrived; the pause gives a fifth the chance to show up before the count is checked
    // again.
    pumpEvents(std::chrono::milliseconds(150));
    EXPECT_EQ(service.heldCount(u"/api/balanceiro/saidas-carga/*"_s), 4) << "four listings at once, not more";
    ASSERT_TRUE(service.releaseOne(u"/api/balanceiro/saidas-carga/*"_s));
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, u"/api/balanceiro/saidas-carga/5/imagens"_s) == 1; }))
        << "an ended request makes room for the next";
    service.release(u"/api/balanceiro/saidas-carga/*"_s);

    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/fotos/*"_s) == 4; }));
    pumpEvents(std::chrono::milliseconds(150));
    EXPECT_EQ(service.heldCount(u"/fotos/*"_s), 4) << "four downloads at once, not more";
    // Answer the downloads last-asked first: the result keeps the service's order anyway.
    while (service.heldCount(u"/fotos/*"_s) > 0 || !result) {
        const QList<RecordedRequest> held = service.held(u"/fotos/*"_s);
        if (!held.isEmpty()) {
            const QString last = held.last().path;
            // The request is picked by its path, so the newest one held is answered before the
            // older ones.
            service.releaseOne(u"/fotos/*"_s, [last](const RecordedRequest &r) { return r.path == last; });
        }
        // Between an answer and the next request nothing may be held and no result be there yet,
        // so each round waits for one or the other.
        ASSERT_TRUE(waitUntil([&] { return result || service.heldCount(u"/fotos/*"_s) > 0; }));
    }
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 6);
    for (qint64 id = 1; id <= 6; ++id) {
        EXPECT_EQ(result->value(id), (QList<FotoCargaDetalhe>{{"A" + QByteArray::number(id)},
                                                             {"B" + QByteArray::number(id)}}))
            << id;
    }
}
