#include "async_helpers.h"
#include "test_environment.h"

#include "presentation/widgets/link_opener.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ArquivoParaCompartilhar file(const QString &name, const QByteArray &bytes) {
    ArquivoParaCompartilhar out;
    out.nomeArquivo = name;
    out.bytes = bytes;
    out.tipoMime = u"image/png"_s;
    return out;
}

}  // namespace

TEST(LinkOpenerTest, HandsTheTextOnTogetherWithEveryFileKeptUnderItsNameInTheUsersFolder) {
    const QDir folder(LinkOpener::pastaArquivosCompartilhados());
    // A file an earlier share left stays the user's.
    QFile earlier(folder.filePath(u"foto.png"_s));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("antes");
    earlier.close();

    TextoComArquivos content;
    content.texto = u"🧾 Pedido: 9\n"_s;
    content.assunto = u"Pedido 9"_s;
    // Two files of one name both stay; a name never leaves the folder.
    content.arquivos = {file(u"foto.png"_s, "um"), file(u"foto.png"_s, "dois"), file(u"../../fora.png"_s, "tres")};
    LinkOpener opener;
    runTask(opener.compartilharTexto(nullptr, content));

    const QMimeData *clip = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->text(), content.texto);
    const QList<QUrl> urls = clip->urls();
    ASSERT_EQ(urls.size(), 3);
    QStringList names;
    QList<QByteArray> contents;
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder.absolutePath()) << path.toStdString();
        names.append(QFileInfo(path).fileName());
        contents.append(readAll(path));
    }
    EXPECT_EQ(names, (QStringList{u"foto (2).png"_s, u"foto (3).png"_s, u"fora.png"_s}));
    EXPECT_EQ(contents, (QList<QByteArray>{"um", "dois", "tres"}));
    EXPECT_EQ(readAll(folder.filePath(u"foto.png"_s)), QByteArray("antes"));
    EXPECT_TRUE(folder.absolutePath().startsWith(ArquivoPlataforma::pastaDocumentos()));
}

TEST(LinkOpenerTest, NamesThatClashAfterRenamingOrPointAtFoldersStillGiveOneFileEach) {
    TextoComArquivos content;
    content.texto = u"Pedido 10"_s;
    // The third would be renamed to the second's own name; the last two name
    // the folder itself and its parent.
    content.arquivos = {file(u"foto.png"_s, "um"), file(u"3_foto.png"_s, "dois"), file(u"foto.png"_s, "tres"),
                        file(u"."_s, "quatro"), file(u".."_s, "cinco")};
    LinkOpener opener;
    runTask(opener.compartilharTexto(nullptr, content));

    const QDir folder(LinkOpener::pastaArquivosCompartilhados());
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(clip);
    const QList<QUrl> urls = clip->urls();
    ASSERT_EQ(urls.size(), 5);
    QSet<QString> paths;
    QList<QByteArray> contents;
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder.absolutePath()) << path.toStdString();
        paths.insert(path);
        contents.append(readAll(path));
    }
    EXPECT_EQ(paths.size(), 5);
    EXPECT_EQ(contents, (QList<QByteArray>{"um", "dois", "tres", "quatro", "cinco"}));
}

TEST(LinkOpenerTest, TextAloneGoesToTheClipboardWithoutFiles) {
    LinkOpener opener;
    runTask(opener.compartilharTexto(nullptr, TextoComArquivos{.texto = u"só texto"_s, .assunto = {}, .arquivos = {}}));
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->text(), u"só texto"_s);
    EXPECT_FALSE(clip->hasUrls());
    // An address that does not read is refused without reaching the system.
    EXPECT_FALSE(opener.abrirUrl(QUrl()));
}

namespace {

// The permission bits as stat reports them.
unsigned modeOf(const QString &path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0xFFFF;
}

}  // namespace

// Receipts hold names, documents, keys and phones: whichever way they are
// handed on, the folder is the user's alone and so is every file in it, even
// when an earlier version left the folder open to others.
TEST(LinkOpenerTest, SharedFilesAndTheirFolderAreTheOwnersAlone) {
    const QString folder = ArquivoPlataforma::pastaCompartilhamento();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther));
    ASSERT_EQ(modeOf(folder), 0755u);

    struct Route {
        const char *name;
        std::function<QStringList()> share;
    };
    const Route routes[] = {
        {"a text with files",
         [] {
             LinkOpener opener;
             runTask(opener.compartilharTexto(
                 nullptr, TextoComArquivos{.texto = u"Pedido 11"_s,
                                           .assunto = {},
                                           .arquivos = {file(u"cupom.pdf"_s, "%PDF"), file(u"foto.png"_s, "png")}}));
             QStringList paths;
             for (const QUrl &url : QApplication::clipboard()->mimeData()->urls()) {
                 paths.append(url.toLocalFile());
             }
             return paths;
         }},
        {"one file",
         [] {
             ArquivoPlataforma platform;
             return QStringList{runTask(platform.compartilharArquivo(nullptr, file(u"cupom_12.png"_s, "png")))};
         }},
    };
    for (const Route &route : routes) {
        SCOPED_TRACE(route.name);
        const QStringList paths = route.share();
        ASSERT_FALSE(paths.isEmpty());
        for (const QString &path : paths) {
            EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), 0700u) << path.toStdString();
            EXPECT_EQ(modeOf(path), 0600u) << path.toStdString();
        }
    }
    EXPECT_EQ(modeOf(folder), 0700u);
}

// At exit the folder is emptied, but never while the clipboard still names one
// of its files: a paste may still come and read it.
TEST(LinkOpenerTest, TheSharingFolderIsEmptiedAtExitOnceNoPasteCanWantIt) {
    ArquivoPlataforma platform;
    const QString path = runTask(platform.compartilharArquivo(nullptr, file(u"cupom_13.png"_s, "png")));
    ASSERT_TRUE(QFileInfo::exists(path));

    ArquivoPlataforma::esvaziarAoSair();
    EXPECT_TRUE(QFileInfo::exists(path)) << "the clipboard still holds it";

    QApplication::clipboard()->setText(u"outra coisa"_s);
    ArquivoPlataforma::esvaziarAoSair();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(ArquivoPlataforma::pastaCompartilhamento()).isEmpty());
}
