#pragma once

// What the dumpster screen and tile map benchmarks run over: one fake service
// on this program's own loopback block for the whole run, answering the
// screen's five reads with 600 rows each (two versions of the lists, so every
// load changes the figures and the cards), a tile server on another address
// of the block answering 256 x 256 PNG tiles that caches may keep, a session
// signed in, and the helpers that wait for a frame to be painted.
#include "fake_service.h"
#include "loopback_address.h"
#include "service_test_fixture.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core/utils/machine_id.h"
#include "utils/map/web_mercator.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEvent>
#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

namespace qv::bench {

inline constexpr int kDmRows = 600;

inline const QString kDmCacambasPath = QStringLiteral("/api/cacambas");
inline const QString kDmEnderecosPath = QStringLiteral("/api/enderecos");
inline const QString kDmMapaPath = QStringLiteral("/api/cacambas/mapa");
inline const QString kDmHistoricoPath = QStringLiteral("/api/cacambas/historico");
inline const QString kDmClientsPath = QStringLiteral("/api/clients");
inline const QString kDmTilesPath = QStringLiteral("/tiles/");

// São Paulo's centre, where the map benchmarks look.
inline constexpr MapLatLon kDmSaoPaulo{-23.55052, -46.633308};

// Names of a yard's clients: a first name and two surnames from small lists,
// with a number.
inline QString dmBenchName(int i) {
    static const char *const kFirst[] = {"Ana", "Bruno", "Carla", "Diego", "Elaine", "Fabio", "Gisele", "Hugo",
                                         "Iara", "Joao", "Karina", "Luiz", "Marta", "Nelson", "Otavio", "Paula"};
    static const char *const kLast[] = {"Silva",  "Souza",   "Oliveira",   "Lima",   "Pereira",  "Costa",
                                        "Rodrigues", "Almeida", "Nascimento", "Araujo", "Ferreira", "Barbosa"};
    return QStringLiteral("%1 %2 %3 Reciclagem %4")
        .arg(QLatin1String(kFirst[i % 16]), QLatin1String(kLast[(i / 16) % 12]), QLatin1String(kLast[(i * 7) % 12]))
        .arg(i);
}

inline QString dmBenchColour(int i) {
    static const char *const kColours[] = {"#1E88E5", "#43A047", "#E53935", "#FB8C00", "#8E24AA", "#00ACC1"};
    return QLatin1String(kColours[i % 6]);
}

inline QString dmBenchStreet(int i) {
    static const char *const kStreets[] = {"Avenida Paulista", "Rua da Mooca",      "Rua Guaicurus",
                                           "Rua Augusta",      "Avenida Ipiranga", "Rua Vergueiro",
                                           "Rua Tuiuti",       "Avenida do Estado"};
    return QLatin1String(kStreets[i % 8]);
}

// The registry: 600 dumpsters of every status, most with a colour. The
// second version has other statuses and models, so its cards read otherwise.
inline QByteArray dmCacambasAnswer(int version) {
    static const char *const kStatus[] = {"disponivel", "alocada", "manutencao"};
    QJsonArray items;
    for (int i = 0; i < kDmRows; ++i) {
        QJsonObject row{{"id", i + 1},
                        {"codigo", QStringLiteral("C-%1").arg(i + 1, 3, 10, QLatin1Char('0'))},
                        {"modelo", QStringLiteral("%1 m³ · %2").arg(3 + (i + version) % 5).arg(
                                       (i + version) % 2 ? QStringLiteral("entulho") : QStringLiteral("sucata"))},
                        {"medidas", QStringLiteral("3,0 x 1,6 x 1,2 m")},
                        {"tara", 380 + (i * 7) % 240},
                        {"status", QLatin1String(kStatus[(i + version) % 3])}};
        if (i % 9 != 0) {
            row.insert("cor_marcador", dmBenchColour(i));
        }
        if ((i + version) % 3 == 1) {
            row.insert("alocacao_id", 1000 + i);
            row.insert("endereco_descricao", QStringLiteral("Obra %1 - %2, %3").arg(i).arg(dmBenchStreet(i)).arg(
                                                 100 + i));
            row.insert("nome_cliente", dmBenchName(i % 400));
        }
        items.append(row);
    }
    return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
}

inline QJsonObject dmEndereco(int i) {
    return QJsonObject{{"id", 3000 + i},
                       {"cliente_id", 10 + i % 400},
                       {"nome_cliente", dmBenchName(i % 400)},
                       {"nome_local", QStringLiteral("Obra %1").arg(i)},
                       {"rua", dmBenchStreet(i)},
                       {"numero", QString::number(100 + i)},
                       {"complemento", i % 4 == 0 ? QStringLiteral("Galpão %1").arg(i % 7) : QString()},
                       {"bairro", QStringLiteral("Bairro %1").arg(i % 40)},
                       {"cidade", QStringLiteral("São Paulo")},
                       {"uf", QStringLiteral("SP")},
                       {"cep", QStringLiteral("0%1-%2").arg(1000 + i % 9000, 4, 10, QLatin1Char('0'))
                                   .arg(i % 1000, 3, 10, QLatin1Char('0'))},
                       {"latitude", kDmSaoPaulo.lat + ((i * 37) % 200 - 100) / 1000.0},
                       {"longitude", kDmSaoPaulo.lon + ((i * 53) % 200 - 100) / 1000.0},
                       {"principal", i % 3 == 0}};
}

// The clients' addresses: 600 around São Paulo, with coordinates.
inline QByteArray dmEnderecosAnswer(int version) {
    QJsonArray items;
    for (int i = 0; i < kDmRows; ++i) {
        QJsonObject row = dmEndereco(i);
        if (version % 2 == 1) {
            row.insert("numero", QString::number(200 + i));
        }
        items.append(row);
    }
    return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
}

// An allocation with its dumpster's and address's fields, as the map and the
// history answer it.
inline QJsonObject dmAlocacao(int i, bool finalizada) {
    const QJsonObject address = dmEndereco(i);
    const QString entrega = QDateTime(QDate(2025, 3, 1).addDays(-(i % 200)), QTime(8 + i % 9, 30))
                                .toString(Qt::ISODate);
    QJsonObject row{{"id", 1000 + i},
                    {"alocacao_id", 1000 + i},
                    {"cacamba_id", i + 1},
                    {"endereco_id", 3000 + i},
                    {"cliente_id", 10 + i % 400},
                    {"data_entrega", entrega},
                    {"data_alocacao", entrega},
                    {"status", "ativa"},
                    {"codigo_cacamba", QStringLiteral("C-%1").arg(i + 1, 3, 10, QLatin1Char('0'))},
                    {"modelo", QStringLiteral("5 m³ · entulho")},
                    {"endereco_descricao",
                     QStringLiteral("Obra %1 - %2, %3").arg(i).arg(dmBenchStreet(i)).arg(100 + i)}};
    if (i % 9 != 0) {
        row.insert("cor_marcador", dmBenchColour(i));
    }
    for (const char *key :
         {"nome_cliente", "nome_local", "rua", "numero", "bairro", "cidade", "uf", "latitude", "longitude"}) {
        row.insert(QLatin1String(key), address.value(QLatin1String(key)));
    }
    if (finalizada) {
        const QString fim = QDateTime(QDate(2025, 3, 8).addDays(-(i % 200)), QTime(15, 20)).toString(Qt::ISODate);
        row.insert("data_finalizacao", fim);
        row.insert("data_retirada", fim);
    } else {
        row.insert("previsao_coleta",
                   QDateTime(QDate(2025, 3, 8).addDays(-(i % 200)), QTime(17, 0)).toString(Qt::ISODate));
    }
    return row;
}

// The active allocations: 600 dumpsters out at addresses.
inline QByteArray dmMapaAnswer(int) {
    QJsonArray items;
    for (int i = 0; i < kDmRows; ++i) {
        items.append(dmAlocacao(i, false));
    }
    return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
}

// The history: 600 allocations, newest first; 300 finished in the first
// version, 301 in the second (so "Finalizadas" changes with every load).
inline QByteArray dmHistoricoAnswer(int version) {
    QJsonArray items;
    for (int i = 0; i < kDmRows; ++i) {
        items.append(dmAlocacao(i, i % 2 == 1 || (version % 2 == 1 && i == 0)));
    }
    return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
}

// The clients as the client list route answers them: a bare array.
inline QByteArray dmClientsAnswer(int) {
    QJsonArray people;
    for (int i = 0; i < kDmRows; ++i) {
        people.append(QJsonObject{{"id", 10 + i},
                                  {"nome", dmBenchName(i)},
                                  {"name", dmBenchName(i)},
                                  {"codigo", QString::number(10 + i)},
                                  {"cpf_cnpj", QStringLiteral("12.345.%1/0001-95").arg(i, 3, 10, QLatin1Char('0'))},
                                  {"tipo", i % 3 == 0 ? "fornecedor" : "cliente"},
                                  {"saldo_conta_corrente", ((i * 7349) % 200000) / 100.0 - 500}});
    }
    return QJsonDocument(people).toJson(QJsonDocument::Compact);
}

// The version of the lists the service answers next (set before a load).
inline int &dmAnswerVersion() {
    static int version = 0;
    return version;
}

// The five reads of a load, in the order the screen asks them.
inline const QStringList &dmFivePaths() {
    static const QStringList paths{kDmCacambasPath, kDmEnderecosPath, kDmMapaPath, kDmHistoricoPath,
                                   kDmClientsPath};
    return paths;
}

// A street-map-like tile: a light ground, a few blocks and two roads, so the
// PNG is of a real tile's size and the decoded picture is opaque RGB32.
inline QByteArray dmTilePng(int variant) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int b = 0; b < 12; ++b) {
        const int x = (b * 53 + variant * 31) % 220;
        const int y = (b * 89 + variant * 17) % 220;
        p.fillRect(QRect(x, y, 24 + (b * 7) % 30, 18 + (b * 11) % 26), QColor(0xE0, 0xDC, 0xD4));
    }
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 9));
    p.drawLine(0, 40 + variant * 30, 256, 110 + variant * 20);
    p.setPen(QPen(QColor(0xFC, 0xD6, 0xA4), 6));
    p.drawLine(70 + variant * 25, 0, 150, 256);
    p.setPen(QColor(0x55, 0x55, 0x55));
    p.drawText(QRect(0, 120, 256, 20), Qt::AlignCenter, QStringLiteral("Rua %1").arg(variant));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The tile server of the whole run, on another address of the block: any
// /tiles/{z}/{x}/{y}.png, one of four pictures by (x + y) mod 4, kept by
// caches for a day.
inline test::FakeService *dmTileServer() {
    static test::FakeService *fake = [] {
        auto *created = new test::FakeService;
        created->answerWithoutDelay();
        created->startOn(QHostAddress(test::ownLoopbackIp(2)));
        const QList<QByteArray> pictures{dmTilePng(0), dmTilePng(1), dmTilePng(2), dmTilePng(3)};
        created->on(QStringLiteral("GET"), kDmTilesPath + QLatin1Char('*'), [pictures](const test::RecordedRequest &r) {
            const QStringList parts = r.path.mid(kDmTilesPath.size()).split(QLatin1Char('/'));
            const int x = parts.value(1).toInt();
            const int y = parts.value(2).section(QLatin1Char('.'), 0, 0).toInt();
            test::FakeReply reply = test::FakeReply::text(pictures.at((x + y) % 4), 200, "image/png");
            reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=86400")));
            return reply;
        });
        // A view made without a source of its own asks this server too.
        const QByteArray pattern = (created->baseUrl() + kDmTilesPath + QStringLiteral("{z}/{x}/{y}.png")).toUtf8();
        qputenv("QV_MAP_TILES_STANDARD_URL", pattern);
        qputenv("QV_MAP_TILES_SATELLITE_URL", pattern);
        return created;
    }();
    return fake;
}

inline QString dmTileTemplate() {
    return dmTileServer()->baseUrl() + kDmTilesPath + QStringLiteral("{z}/{x}/{y}.png");
}

// The fake service of the whole run, on an address of this program's own
// loopback block, with the session signed in. The answers of both versions
// are built once.
inline test::FakeService *dmBenchService() {
    static test::FakeService *fake = [] {
        // The map's tiles, should anything draw a map, come from loopback.
        dmTileServer();
        auto *created = new test::FakeService;
        created->answerWithoutDelay();
        created->startOn(QHostAddress(test::ownLoopbackIp(1)));
        created->setFallback(
            [](const test::RecordedRequest &) { return test::FakeReply::json(QJsonObject{}, 404); });
        using Builder = QByteArray (*)(int);
        const QList<Builder> builders{dmCacambasAnswer, dmEnderecosAnswer, dmMapaAnswer, dmHistoricoAnswer,
                                      dmClientsAnswer};
        for (qsizetype p = 0; p < builders.size(); ++p) {
            const QList<QByteArray> versions{builders.at(p)(0), builders.at(p)(1)};
            created->on(QStringLiteral("GET"), dmFivePaths().at(p), [versions](const test::RecordedRequest &) {
                test::FakeReply reply;
                reply.body = versions.at(dmAnswerVersion() % 2);
                return reply;
            });
        }
        setApiBaseUrlOverride(created->baseUrl());
        AppScope::root().overrideInstance<MachineIdSource>(
            std::make_shared<test::FixedMachineIdSource>(QStringLiteral("BENCH-1")));
        test::saveTestSession(QStringLiteral("tok-bench"), QStringLiteral("1005"), QStringLiteral("key-bench"),
                              24 * 3600);
        AppScope::root().beginSession();
        return created;
    }();
    return fake;
}

// Processes events until the condition holds; false after 10 s.
inline bool dmWaitUntil(const std::function<bool()> &condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 10'000) {
            return false;
        }
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Counts the paint events of the widgets it is told about, or of those a
// test picks out, application-wide (so widgets made after it started, as the
// figure cards each load makes, are counted too).
class DmPaintCounter : public QObject {
public:
    explicit DmPaintCounter(std::function<bool(QWidget *)> watched) : m_watched(std::move(watched)) {
        qApp->installEventFilter(this);
    }
    ~DmPaintCounter() override { qApp->removeEventFilter(this); }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override {
        if (event->type() == QEvent::Paint && receiver->isWidgetType() &&
            m_watched(static_cast<QWidget *>(receiver))) {
            ++m_paints;
        }
        return false;
    }

private:
    std::function<bool(QWidget *)> m_watched;
    int m_paints = 0;
};

// Runs the event loop as the program does until the work is done (`done`,
// none for work already done) and every watched counter has painted since
// the work began, and then until a pass of the loop paints none of them any
// more: the posted updates, the views' delayed layouts and the updates those
// leave. `before` holds each counter's count when the work began. Returns the
// nanoseconds of `timer` at the end of the last pass that painted, or -1 when
// the work did not end, or did not paint every watched widget, within 10 s.
inline qint64 dmSettleFrame(const QList<const DmPaintCounter *> &watched, const QList<int> &before,
                            const QElapsedTimer &timer, const std::function<bool()> &done = {}) {
    const auto total = [&watched] {
        int sum = 0;
        for (const DmPaintCounter *counter : watched) {
            sum += counter->paints();
        }
        return sum;
    };
    const auto everyPainted = [&] {
        for (qsizetype i = 0; i < watched.size(); ++i) {
            if (watched.at(i)->paints() == before.at(i)) {
                return false;
            }
        }
        return true;
    };
    int seen = total();
    qint64 paintedAt = everyPainted() ? timer.nsecsElapsed() : -1;
    bool finished = !done || done();
    while (timer.elapsed() < 10'000) {
        if (finished) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents(QEventLoop::AllEvents);
        } else {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        const bool painted = total() != seen;
        if (painted) {
            seen = total();
            paintedAt = timer.nsecsElapsed();
        }
        if (finished && !painted && everyPainted()) {
            return paintedAt;
        }
        finished = finished || done();
    }
    return -1;
}

}  // namespace qv::bench
