/*
 * Exercises the store of photos waiting to be uploaded for order lines, using real files in the
 * application data folder. Tests drive the store's asynchronous calls to completion with runTask,
 * then compare what it answers from its index with what lies on disk. The store's state is static,
 * so tests imitate a new program run by resetting that state and reading the folder again; what is
 * still known afterwards must have come from files. Later tests follow a photo from a draft line
 * to an upload entry, through pairing with an order item, to the confirmation that deletes it.
 */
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

using PendingStore = ItemPedidoImagensPendentes;

// A file that cannot be opened and an empty file both read as an empty array, so tests that care
// about absence use QFileInfo::exists instead.
QByteArray pendingReadFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, because QFile does not. A failed ASSERT here ends this helper
// but not the calling test, which goes on and fails at its own checks.
void pendingWriteFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class PendingPhotos : public ::testing::Test {
protected:
    QString folder() const { return QDir(appDataDir()).filePath(QStringLiteral("item_pedido_imagens_offline")); }
    // These two names repeat the store's own layout, key plus suffix. Paths returned by the store
    // are compared with them as strings, so a change of suffix or folder must be made in both
    // places.
    QString painel(const QString &key) const { return folder() + "/" + key + "_painel.jpg"; }
    QString plataforma(const QString &key) const { return folder() + "/" + key + "_plataforma.jpg"; }

    // The next run of the program over the same folder.
    static void restart() {
        // The reset has to come first: the restore runs once per process, so without it the second
        // call would leave the old index as it was.
        restartApplicationState();
        runTask(PendingStore::restaurarDoDisco());
    }

    // Real UUIDs, since the store refuses other keys. GoogleTest builds a new fixture for every
    // test, so the keys also differ between tests.
    const QString a = crypto::uuidV4();
    const QString b = crypto::uuidV4();
    const QString c = crypto::uuidV4();
};

TEST_F(PendingPhotos, SavingWritesOnlyThePhotosWithBytes) {
    runTask(PendingStore::salvar(a, QByteArray("P1"), QByteArray("Q1")));
    ASSERT_EQ(PendingStore::obter(a), (ItemPedidoImagensOffline{painel(a), plataforma(a)}));
    EXPECT_EQ(pendingReadFile(painel(a)), QByteArray("P1"));

    // Panel only: the panel file is rewritten, the platform path is kept.
    runTask(PendingStore::salvar(a, QByteArray("P2"), std::nullopt));
    EXPECT_EQ(pendingReadFile(painel(a)), QByteArray("P2"));
    EXPECT_EQ(PendingStore::obter(a)->caminhoPlataforma, plataforma(a));
    EXPECT_EQ(pendingReadFile(plataforma(a)), QByteArray("Q1"));

    // Two empty photos change nothing, and create no entry for a new key.
    runTask(PendingStore::salvar(a, QByteArray(), QByteArray()));
    runTask(PendingStore::salvar(b, QByteArray(), std::nullopt));
    EXPECT_EQ(pendingReadFile(painel(a)), QByteArray("P2"));
    EXPECT_FALSE(PendingStore::obter(b).has_value());

    EXPECT_EQ(runTask(PendingStore::lerBytes(plataforma(a))), QByteArray("Q1"));
    // No path, an empty path and a missing file all give nullopt rather than an empty array, so a
    // caller can tell that there is nothing to send.
    EXPECT_EQ(runTask(PendingStore::lerBytes(std::nullopt)), std::nullopt);
    EXPECT_EQ(runTask(PendingStore::lerBytes(QString())), std::nullopt);
    EXPECT_EQ(runTask(PendingStore::lerBytes(folder() + "/missing.jpg")), std::nullopt);
}

TEST_F(PendingPhotos, OnlyUuidLineKeysBecomeFileNames) {
    // A key becomes part of a file name, so one with "../" or "/x" could point outside the folder.
    // The key with leading spaces shows that keys are refused as they stand, not trimmed into
    // valid ones.
    for (const QString &key : {QStringLiteral("abc"), QStringLiteral("../") + a, a + QStringLiteral("/x"),
                               QStringLiteral("  ") + a}) {
        runTask(PendingStore::salvar(key, QByteArray("P"), QByteArray("Q")));
        EXPECT_FALSE(PendingStore::obter(key).has_value()) << key.toStdString();
    }
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
    // Upper-case hexadecimal digits are accepted too.
    EXPECT_TRUE(PendingStore::chaveValida(a.toUpper()));
}

TEST_F(PendingPhotos, FilesDeletedOutsideTheSystemCountAsNoPhotos) {
    runTask(PendingStore::salvar(a, QByteArray("P"), QByteArray("Q")));
    EXPECT_TRUE(PendingStore::temImagens(a));
    QFile::remove(painel(a));
    // One remaining file is enough: with the panel gone, the platform photo still counts.
    EXPECT_TRUE(PendingStore::temImagens(a));
    QFile::remove(plataforma(a));
    // obter answers from the index and still holds the entry, while temImagens looks at the files.
    // Code that needs to know whether a photo can be read must not rely on obter alone.
    EXPECT_TRUE(PendingStore::obter(a).has_value());
    EXPECT_FALSE(PendingStore::temImagens(a));
}

TEST_F(PendingPhotos, RestoreRebuildsTheIndexFromTheFolderOnce) {
    pendingWriteFile(painel(a), "P");
    pendingWriteFile(plataforma(a), "Q");
    pendingWriteFile(plataforma(b), "Q");
    // Four files that must not be indexed: an unrelated name, a photo suffix with an empty key, a
    // key that is not a UUID, and a valid name one folder too deep.
    pendingWriteFile(folder() + "/notes.txt", "x");
    pendingWriteFile(folder() + "/_painel.jpg", "x");
    pendingWriteFile(folder() + "/abc_painel.jpg", "x");
    pendingWriteFile(folder() + "/sub/" + c + "_painel.jpg", "x");
    runTask(PendingStore::restaurarDoDisco());
    EXPECT_EQ(PendingStore::obter(a), (ItemPedidoImagensOffline{painel(a), plataforma(a)}));
    EXPECT_EQ(PendingStore::obter(b), (ItemPedidoImagensOffline{std::nullopt, plataforma(b)}));
    EXPECT_FALSE(PendingStore::obter(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(PendingStore::obter(QString()).has_value());
    EXPECT_FALSE(PendingStore::obter(c).has_value());

    // Once per process: a file added later is not picked up until the next run.
    pendingWriteFile(painel(c), "P");
    runTask(PendingStore::restaurarDoDisco());
    EXPECT_FALSE(PendingStore::obter(c).has_value());
    restart();
    EXPECT_TRUE(PendingStore::obter(c).has_value());
}

TEST_F(PendingPhotos, OldTemporaryCacheIsCopiedWithoutOverwriting) {
    const QString old = QDir(tempDir()).filePath(QStringLiteral("item_pedido_imagens_offline"));
    pendingWriteFile(old + "/" + a + "_painel.jpg", "OLD");
    pendingWriteFile(old + "/" + b + "_plataforma.jpg", "OLD-B");
    pendingWriteFile(old + "/notes.txt", "x");
    // The same name exists in both folders with different bytes, so the check for "NEW" below
    // fails if the copy overwrites.
    pendingWriteFile(painel(a), "NEW");
    runTask(PendingStore::restaurarDoDisco());
    EXPECT_EQ(pendingReadFile(painel(a)), QByteArray("NEW"));
    EXPECT_EQ(pendingReadFile(plataforma(b)), QByteArray("OLD-B"));
    // The old cache is copied, not moved, so its files stay where they were.
    EXPECT_TRUE(QFileInfo::exists(old + "/" + a + "_painel.jpg"));
    EXPECT_FALSE(QFileInfo::exists(folder() + "/notes.txt"));
    EXPECT_EQ(PendingStore::obter(b)->caminhoPlataforma, plataforma(b));
}

TEST_F(PendingPhotos, RemovingDeletesTheFilesAndOrphansGoAtTheRestore) {
    runTask(PendingStore::salvar(a, QByteArray("P"), QByteArray("Q")));
    runTask(PendingStore::salvar(b, QByteArray("P"), std::nullopt));
    // Removal hands back the paths the entry held, although the files are already gone; a second
    // removal finds no entry and returns nullopt.
    const std::optional<ItemPedidoImagensOffline> removed = runTask(PendingStore::remover(a));
    EXPECT_EQ(removed, (ItemPedidoImagensOffline{painel(a), plataforma(a)}));
    EXPECT_FALSE(QFileInfo::exists(painel(a)));
    EXPECT_FALSE(QFileInfo::exists(plataforma(a)));
    EXPECT_EQ(runTask(PendingStore::remover(a)), std::nullopt);

    runTask(PendingStore::salvar(c, QByteArray("P"), std::nullopt));
    // Unlike restart(), this does not call restaurarDoDisco, so the clean-up must find b's file
    // without the test restoring the index first.
    restartApplicationState();
    runTask(PendingStore::removerForaDasLinhas({c}));
    EXPECT_FALSE(QFileInfo::exists(painel(b)));
    EXPECT_TRUE(QFileInfo::exists(painel(c)));
    // With no lines left and nothing queued for upload, every photo is an orphan.
    runTask(PendingStore::removerForaDasLinhas({}));
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(PendingPhotos, SavedOrderPhotosAreUploadEntriesUntilConfirmedAcrossRestarts) {
    runTask(PendingStore::salvar(a, QByteArray("PA"), QByteArray("QA")));
    runTask(PendingStore::salvar(b, std::nullopt, QByteArray("QB")));
    runTask(PendingStore::salvar(c, QByteArray("PC"), std::nullopt));  // a line of another operation
    // Items in service order: positions 2 and 1, so the item of position 1 (id
    // 20) is the first line's.
    runTask(PendingStore::registrarPedidoSalvo(1234, {{30, 2, std::nullopt}, {20, 1, std::nullopt}}, {a, b}));

    // Signed in as nobody: the entries are of the empty owner.
    const ItemPedidoImagemDono nobody;
    // Line a pairs with position 1, item 20, and has two photos; line b pairs with position 2,
    // item 30, and has one. That makes three entries, in line order with the panel before the
    // platform.
    const QList<ItemPedidoImagemEnvio> expected{
        {a, 1234, 20, QStringLiteral("painel_balanca"), painel(a), nobody},
        {a, 1234, 20, QStringLiteral("plataforma_pesagem"), plataforma(a), nobody},
        {b, 1234, 30, QStringLiteral("plataforma_pesagem"), plataforma(b), nobody},
    };
    EXPECT_EQ(PendingStore::enviosPendentes(1234), expected);
    // The upload name is built from the kind of photo and the item id, not from the local file's
    // UUID name.
    EXPECT_EQ(expected[0].nomeArquivo(), QStringLiteral("painel_20.jpg"));
    EXPECT_EQ(expected[2].nomeArquivo(), QStringLiteral("plataforma_30.jpg"));

    // The lines left the drafts: the start's clean-up keeps what awaits upload
    // and discards the rest.
    restart();
    runTask(PendingStore::removerForaDasLinhas({}));
    EXPECT_EQ(PendingStore::enviosPendentes(), expected);
    EXPECT_FALSE(QFileInfo::exists(painel(c)));

    // Confirming deletes that photo's file and entry. Line a still waits because its platform
    // photo has not been confirmed, whereas b has a single photo and disappears entirely with its
    // confirmation.
    runTask(PendingStore::confirmarEnvio(expected[0]));
    EXPECT_FALSE(QFileInfo::exists(painel(a)));
    EXPECT_TRUE(PendingStore::aguardaEnvio(a));
    runTask(PendingStore::confirmarEnvio(expected[2]));
    EXPECT_FALSE(PendingStore::aguardaEnvio(b));
    EXPECT_FALSE(PendingStore::obter(b).has_value());

    restart();
    // The two confirmations were written to disk, so the restart does not bring those uploads
    // back.
    EXPECT_EQ(PendingStore::enviosPendentes(), QList<ItemPedidoImagemEnvio>{expected[1]});
    runTask(PendingStore::confirmarEnvio(expected[1]));
    EXPECT_TRUE(PendingStore::enviosPendentes().isEmpty());
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(PendingPhotos, AnUnreadableUploadListIsKeptAside) {
    runTask(PendingStore::salvar(a, QByteArray("PA"), std::nullopt));
    pendingWriteFile(folder() + "/envios_pendentes.json", "{broken");
    restart();
    EXPECT_TRUE(PendingStore::enviosPendentes().isEmpty());
    // The broken list is renamed rather than deleted or overwritten, and the store carries on with
    // an empty one.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("envios_pendentes.json.ilegivel-*")}, QDir::Files).size(), 1);
    runTask(PendingStore::registrarPedidoSalvo(7, {{70, 1, std::nullopt}}, {a}));
    EXPECT_EQ(PendingStore::enviosPendentes().size(), 1);
    // Still one file set aside: the registration above wrote a readable list in the usual place.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("envios_pendentes.json.ilegivel-*")}, QDir::Files).size(), 1);
}

}  // namespace

namespace {

TEST_F(PendingPhotos, AnOrderStoredBeforeItsItemsAreKnownKeepsItsPhotosAndItsOwner) {
    runTask(PendingStore::salvar(a, QByteArray("PA"), QByteArray("QA")));
    runTask(PendingStore::salvar(b, std::nullopt, QByteArray("QB")));
    runTask(PendingStore::salvar(c, QByteArray("PC"), std::nullopt));  // a line of no stored order
    const QString withoutPhoto = crypto::uuidV4();
    const ItemPedidoImagemDono owner{QStringLiteral("1005"), QStringLiteral("7")};
    // The line without a photo still takes position 2, so b is the third line sent and must later
    // pair with the third item. The item list is empty here, which leaves the order waiting.
    runTask(PendingStore::registrarPedidoGravado(880, {{a, std::nullopt}, {withoutPhoto, std::nullopt}, {b, std::nullopt}},
                                                 {a, b}, {}, owner));
    EXPECT_TRUE(PendingStore::aguardaEnvio(a));
    EXPECT_TRUE(PendingStore::aguardaItens(880, QStringLiteral("1005")));
    EXPECT_TRUE(PendingStore::enviosPendentes().isEmpty()) << "nothing to send before the items are known";

    // The draft is gone and the program starts again: the photos stay.
    restart();
    runTask(PendingStore::removerForaDasLinhas({}));
    EXPECT_TRUE(QFileInfo::exists(painel(a)));
    EXPECT_TRUE(QFileInfo::exists(plataforma(a)));
    EXPECT_TRUE(QFileInfo::exists(plataforma(b)));
    EXPECT_FALSE(QFileInfo::exists(painel(c)));
    EXPECT_EQ(PendingStore::pedidosSemItens(QStringLiteral("1005")), QList<qint64>{880});
    EXPECT_TRUE(PendingStore::pedidosSemItens(QStringLiteral("1007")).isEmpty());

    // Read back in the service's order: the n-th line sent is the n-th item.
    // Order 880 of another tenant is another order: it pairs nothing here.
    runTask(PendingStore::resolverItens(880, QStringLiteral("1007"), {{.id = 70, .ordemItem = 1}}));
    EXPECT_TRUE(PendingStore::aguardaItens(880, QStringLiteral("1005")));
    EXPECT_TRUE(PendingStore::enviosPendentes().isEmpty());
    // Items arrive as 3, 1, 2 to show that pairing follows ordemItem, not list order: a gets 91,
    // the line without a photo gets 92 and yields no entry, and b gets 93.
    runTask(PendingStore::resolverItens(880, QStringLiteral("1005"),
                                        {{.id = 93, .ordemItem = 3}, {.id = 91, .ordemItem = 1},
                                         {.id = 92, .ordemItem = 2}}));
    restart();
    EXPECT_FALSE(PendingStore::aguardaItens(880, QStringLiteral("1005")));
    const QList<ItemPedidoImagemEnvio> expected{
        {a, 880, 91, QStringLiteral("painel_balanca"), painel(a), owner},
        {a, 880, 91, QStringLiteral("plataforma_pesagem"), plataforma(a), owner},
        {b, 880, 93, QStringLiteral("plataforma_pesagem"), plataforma(b), owner},
    };
    EXPECT_EQ(PendingStore::enviosPendentes(), expected);

    // Items given with the order pair at once; no line waits for them.
    runTask(PendingStore::salvar(c, QByteArray("PC"), std::nullopt));
    runTask(PendingStore::registrarPedidoGravado(881, {{c, std::nullopt}}, {c}, {{.id = 95, .ordemItem = 1}}, owner));
    EXPECT_FALSE(PendingStore::aguardaItens(881, QStringLiteral("1005")));
    // The filter by order leaves out the three entries of order 880 that are still queued.
    EXPECT_EQ(PendingStore::enviosPendentes(881).size(), 1);
}

TEST_F(PendingPhotos, AnEntryWrittenWithoutItsOwnerHasNoneUntilOneIsGiven) {
    runTask(PendingStore::salvar(a, QByteArray("PA"), std::nullopt));
    // Written by hand because the entry must lack an owner; the restart then makes the store read
    // it.
    pendingWriteFile(folder() + "/envios_pendentes.json",
                     QStringLiteral(R"({"linhas":[{"linha":"%1","pedido":50,"item":500}]})").arg(a).toUtf8());
    restart();
    ASSERT_EQ(PendingStore::enviosPendentes().size(), 1);
    // No owner is nullopt, which differs from the empty owner recorded when nobody is signed in.
    EXPECT_EQ(PendingStore::enviosPendentes().first().dono, std::nullopt);
    // Item 500 is already known, so order 50 does not count as waiting for items.
    EXPECT_TRUE(PendingStore::pedidosSemItens(QString()).isEmpty());

    const ItemPedidoImagemDono owner{QStringLiteral("1005"), QStringLiteral("7")};
    runTask(PendingStore::atribuirDono(a, owner));
    restart();
    EXPECT_EQ(PendingStore::enviosPendentes().first().dono, owner);
}

}  // namespace
