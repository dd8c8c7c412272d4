#include "async_helpers.h"
#include "test_environment.h"

#include "core/crypto/crypto.h"
#include "core/storage/app_paths.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using Pendentes = ItemPedidoImagensPendentes;

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class PendingPhotos : public ::testing::Test {
protected:
    QString folder() const { return QDir(appDataDir()).filePath(QStringLiteral("item_pedido_imagens_offline")); }
    QString painel(const QString &key) const { return folder() + "/" + key + "_painel.jpg"; }
    QString plataforma(const QString &key) const { return folder() + "/" + key + "_plataforma.jpg"; }

    // The next run of the program over the same folder.
    static void restart() {
        restartApplicationState();
        runTask(Pendentes::restaurarDoDisco());
    }

    const QString a = crypto::uuidV4();
    const QString b = crypto::uuidV4();
    const QString c = crypto::uuidV4();
};

TEST_F(PendingPhotos, SavingWritesOnlyThePhotosWithBytes) {
    runTask(Pendentes::salvar(a, QByteArray("P1"), QByteArray("Q1")));
    ASSERT_EQ(Pendentes::obter(a), (ItemPedidoImagensOffline{painel(a), plataforma(a)}));
    EXPECT_EQ(readFile(painel(a)), QByteArray("P1"));

    // Panel only: the panel file is rewritten, the platform path is kept.
    runTask(Pendentes::salvar(a, QByteArray("P2"), std::nullopt));
    EXPECT_EQ(readFile(painel(a)), QByteArray("P2"));
    EXPECT_EQ(Pendentes::obter(a)->caminhoPlataforma, plataforma(a));
    EXPECT_EQ(readFile(plataforma(a)), QByteArray("Q1"));

    // Two empty photos change nothing, and create no entry for a new key.
    runTask(Pendentes::salvar(a, QByteArray(), QByteArray()));
    runTask(Pendentes::salvar(b, QByteArray(), std::nullopt));
    EXPECT_EQ(readFile(painel(a)), QByteArray("P2"));
    EXPECT_FALSE(Pendentes::obter(b).has_value());

    EXPECT_EQ(runTask(Pendentes::lerBytes(plataforma(a))), QByteArray("Q1"));
    EXPECT_EQ(runTask(Pendentes::lerBytes(std::nullopt)), std::nullopt);
    EXPECT_EQ(runTask(Pendentes::lerBytes(QString())), std::nullopt);
    EXPECT_EQ(runTask(Pendentes::lerBytes(folder() + "/missing.jpg")), std::nullopt);
}

TEST_F(PendingPhotos, OnlyUuidLineKeysBecomeFileNames) {
    for (const QString &key : {QStringLiteral("abc"), QStringLiteral("../") + a, a + QStringLiteral("/x"),
                               QStringLiteral("  ") + a}) {
        runTask(Pendentes::salvar(key, QByteArray("P"), QByteArray("Q")));
        EXPECT_FALSE(Pendentes::obter(key).has_value()) << key.toStdString();
    }
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(Pendentes::chaveValida(a.toUpper()));
}

TEST_F(PendingPhotos, FilesDeletedOutsideTheSystemCountAsNoPhotos) {
    runTask(Pendentes::salvar(a, QByteArray("P"), QByteArray("Q")));
    EXPECT_TRUE(Pendentes::temImagens(a));
    QFile::remove(painel(a));
    EXPECT_TRUE(Pendentes::temImagens(a));
    QFile::remove(plataforma(a));
    EXPECT_TRUE(Pendentes::obter(a).has_value());
    EXPECT_FALSE(Pendentes::temImagens(a));
}

TEST_F(PendingPhotos, RestoreRebuildsTheIndexFromTheFolderOnce) {
    writeFile(painel(a), "P");
    writeFile(plataforma(a), "Q");
    writeFile(plataforma(b), "Q");
    writeFile(folder() + "/notes.txt", "x");
    writeFile(folder() + "/_painel.jpg", "x");
    writeFile(folder() + "/abc_painel.jpg", "x");
    writeFile(folder() + "/sub/" + c + "_painel.jpg", "x");
    runTask(Pendentes::restaurarDoDisco());
    EXPECT_EQ(Pendentes::obter(a), (ItemPedidoImagensOffline{painel(a), plataforma(a)}));
    EXPECT_EQ(Pendentes::obter(b), (ItemPedidoImagensOffline{std::nullopt, plataforma(b)}));
    EXPECT_FALSE(Pendentes::obter(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(Pendentes::obter(QString()).has_value());
    EXPECT_FALSE(Pendentes::obter(c).has_value());

    // Once per process: a file added later is not picked up until the next run.
    writeFile(painel(c), "P");
    runTask(Pendentes::restaurarDoDisco());
    EXPECT_FALSE(Pendentes::obter(c).has_value());
    restart();
    EXPECT_TRUE(Pendentes::obter(c).has_value());
}

TEST_F(PendingPhotos, OldTemporaryCacheIsCopiedWithoutOverwriting) {
    const QString old = QDir(tempDir()).filePath(QStringLiteral("item_pedido_imagens_offline"));
    writeFile(old + "/" + a + "_painel.jpg", "OLD");
    writeFile(old + "/" + b + "_plataforma.jpg", "OLD-B");
    writeFile(old + "/notes.txt", "x");
    writeFile(painel(a), "NEW");
    runTask(Pendentes::restaurarDoDisco());
    EXPECT_EQ(readFile(painel(a)), QByteArray("NEW"));
    EXPECT_EQ(readFile(plataforma(b)), QByteArray("OLD-B"));
    EXPECT_TRUE(QFileInfo::exists(old + "/" + a + "_painel.jpg"));
    EXPECT_FALSE(QFileInfo::exists(folder() + "/notes.txt"));
    EXPECT_EQ(Pendentes::obter(b)->caminhoPlataforma, plataforma(b));
}

TEST_F(PendingPhotos, RemovingDeletesTheFilesAndOrphansGoAtTheRestore) {
    runTask(Pendentes::salvar(a, QByteArray("P"), QByteArray("Q")));
    runTask(Pendentes::salvar(b, QByteArray("P"), std::nullopt));
    const std::optional<ItemPedidoImagensOffline> removed = runTask(Pendentes::remover(a));
    EXPECT_EQ(removed, (ItemPedidoImagensOffline{painel(a), plataforma(a)}));
    EXPECT_FALSE(QFileInfo::exists(painel(a)));
    EXPECT_FALSE(QFileInfo::exists(plataforma(a)));
    EXPECT_EQ(runTask(Pendentes::remover(a)), std::nullopt);

    runTask(Pendentes::salvar(c, QByteArray("P"), std::nullopt));
    restartApplicationState();
    runTask(Pendentes::removerForaDasLinhas({c}));
    EXPECT_FALSE(QFileInfo::exists(painel(b)));
    EXPECT_TRUE(QFileInfo::exists(painel(c)));
    runTask(Pendentes::removerForaDasLinhas({}));
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(PendingPhotos, SavedOrderPhotosAreUploadEntriesUntilConfirmedAcrossRestarts) {
    runTask(Pendentes::salvar(a, QByteArray("PA"), QByteArray("QA")));
    runTask(Pendentes::salvar(b, std::nullopt, QByteArray("QB")));
    runTask(Pendentes::salvar(c, QByteArray("PC"), std::nullopt));  // a line of another operation
    // Items in service order: positions 2 and 1, so the item of position 1 (id
    // 20) is the first line's.
    runTask(Pendentes::registrarPedidoSalvo(1234, {{30, 2, std::nullopt}, {20, 1, std::nullopt}}, {a, b}));

    const QList<ItemPedidoImagemEnvio> expected{
        {a, 1234, 20, QStringLiteral("painel_balanca"), painel(a)},
        {a, 1234, 20, QStringLiteral("plataforma_pesagem"), plataforma(a)},
        {b, 1234, 30, QStringLiteral("plataforma_pesagem"), plataforma(b)},
    };
    EXPECT_EQ(Pendentes::enviosPendentes(1234), expected);
    EXPECT_EQ(expected[0].nomeArquivo(), QStringLiteral("painel_20.jpg"));
    EXPECT_EQ(expected[2].nomeArquivo(), QStringLiteral("plataforma_30.jpg"));

    // The lines left the drafts: the start's clean-up keeps what awaits upload
    // and discards the rest.
    restart();
    runTask(Pendentes::removerForaDasLinhas({}));
    EXPECT_EQ(Pendentes::enviosPendentes(), expected);
    EXPECT_FALSE(QFileInfo::exists(painel(c)));

    runTask(Pendentes::confirmarEnvio(expected[0]));
    EXPECT_FALSE(QFileInfo::exists(painel(a)));
    EXPECT_TRUE(Pendentes::aguardaEnvio(a));
    runTask(Pendentes::confirmarEnvio(expected[2]));
    EXPECT_FALSE(Pendentes::aguardaEnvio(b));
    EXPECT_FALSE(Pendentes::obter(b).has_value());

    restart();
    EXPECT_EQ(Pendentes::enviosPendentes(), QList<ItemPedidoImagemEnvio>{expected[1]});
    runTask(Pendentes::confirmarEnvio(expected[1]));
    EXPECT_TRUE(Pendentes::enviosPendentes().isEmpty());
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(PendingPhotos, AnUnreadableUploadListIsKeptAside) {
    runTask(Pendentes::salvar(a, QByteArray("PA"), std::nullopt));
    writeFile(folder() + "/envios_pendentes.json", "{broken");
    restart();
    EXPECT_TRUE(Pendentes::enviosPendentes().isEmpty());
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("envios_pendentes.json.ilegivel-*")}, QDir::Files).size(), 1);
    runTask(Pendentes::registrarPedidoSalvo(7, {{70, 1, std::nullopt}}, {a}));
    EXPECT_EQ(Pendentes::enviosPendentes().size(), 1);
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("envios_pendentes.json.ilegivel-*")}, QDir::Files).size(), 1);
}

}  // namespace
