/*
 * Asks for paths through the system's open and save dialogs, writes bytes to the chosen place, and
 * leaves files to be shared in a cache folder named on the clipboard. Both saving calls meet in
 * salvarNaPasta, which asks, completes the extension and then writes; they differ in the starting
 * folder and in the message shown afterwards. Sharing has a fixed order: empty the folder, write
 * the file, then set the clipboard, which the clean-up at exit reads back. A cancelled dialog
 * comes back as an empty optional, while a failed write is thrown as a UserFacingException.
 */
#include "presentation/widgets/arquivo_plataforma.h"

#include "core/async/spawn.h"
#include "core/errors/user_facing_exception.h"
#include "core/state/app_scope.h"
#include "core/storage/app_paths.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_message_dialog.h"
#include "presentation/widgets/link_opener.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <qcoro/qcorosignal.h>

namespace qv {

namespace {

QString pastaInicialSalvar() {
    const QString imagens = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The folder must already exist to be used; nothing is created here, unlike in
    // pastaDocumentos.
    if (!imagens.isEmpty() && QFileInfo(imagens).isDir()) {
        return imagens;
    }
    return QDir::homePath();
}

// Where the document went, with its folder a click away. The hand-over has
// ended by then: the message stays on its own until the user closes it.
QCoro::Task<> mostrarArquivoSalvo(QPointer<QWidget> contexto, QString caminho) {
    QList<QuarvDialogAction> acoes{{ArquivoPlataforma::kAbrirPasta, true, false, false},
                                   {ArquivoPlataforma::kFechar, false, true, false}};
    auto mostrando = showQuarvMessage(contexto.data(), QFileInfo(caminho).fileName(), QuarvDialogType::success,
                                      ArquivoPlataforma::kArquivoSalvo + QDir::toNativeSeparators(caminho),
                                      std::move(acoes));
    const std::optional<QVariant> escolha = co_await std::move(mostrando);
    // A message that ends without an answer and an answer that converts to false both stop here,
    // so the folder opens on a true answer alone.
    if (!escolha || !escolha->toBool()) {
        co_return;
    }
    const QString pasta = QFileInfo(caminho).absolutePath();
    // The widget may have been destroyed while the message was open. The folder is opened
    // regardless, and the QPointer is tested last, just before the error needs a widget to appear
    // on.
    if (!ArquivoPlataforma::abrirNoSistema(AppScope::root(), pasta) && contexto) {
        QuarvFeedback::showErrorSnack(contexto.data(), QStringLiteral("Não foi possível abrir: ") + pasta);
    }
}

// Expects the extension without its dot: "PNG" matches through the lower-casing, ".png" does not.
bool extensaoDeImagem(const QString &extensao) {
    static const QStringList imagens{QStringLiteral("png"), QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                     QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("bmp"),
                                     QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("tif"),
                                     QStringLiteral("tiff")};
    return imagens.contains(extensao.toLower());
}

}  // namespace

// Collects the filters in one pass, then fills in the images' entry and adds the combined one. For
// {"pdf", "png", "jpg"} an open dialog gets "Arquivos permitidos (*.pdf *.png *.jpg);;PDF
// (*.pdf);;Imagens (*.png *.jpg)"; a save dialog gets the same without the first part.
QString ArquivoPlataforma::filtroDoDialogo(const QStringList &extensoes, Dialogo dialogo) {
    // The images share one filter; every other extension is named by itself,
    // in the order given (the first is the dialog's default).
    QStringList filtros;
    QStringList permitidos;
    QStringList imagens;
    qsizetype lugarDasImagens = -1;
    for (const QString &bruta : extensoes) {
        const QString extensao = bruta.trimmed();
        if (extensao.isEmpty()) {
            continue;
        }
        const QString padrao = QStringLiteral("*.") + extensao;
        // Repeats are recognised by exact spelling, case included.
        if (!permitidos.contains(padrao)) {
            permitidos.append(padrao);
        }
        if (extensaoDeImagem(extensao)) {
            if (lugarDasImagens < 0) {
                // The first image reserves an empty entry so that the group keeps its place in the
                // order; its text has to wait until every image pattern is known. Later filters
                // are appended behind it, so the index stays right.
                lugarDasImagens = filtros.size();
                filtros.append(QString());
            }
            if (!imagens.contains(padrao)) {
                imagens.append(padrao);
            }
            continue;
        }
        const QString filtro = extensao.toUpper() + QStringLiteral(" (") + padrao + QLatin1Char(')');
        if (!filtros.contains(filtro)) {
            filtros.append(filtro);
        }
    }
    if (lugarDasImagens >= 0) {
        filtros[lugarDasImagens] = QStringLiteral("Imagens (") + imagens.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    // Reached for an empty list and also for one holding nothing but blank entries.
    if (filtros.isEmpty()) {
        return QStringLiteral("Todos os arquivos (*)");
    }
    // With a single filter the combined entry would repeat it. The prepend has to follow the
    // filling of the images' entry, since it shifts every index by one.
    if (dialogo == Dialogo::abrir && filtros.size() > 1) {
        filtros.prepend(kArquivosPermitidos + QStringLiteral(" (") + permitidos.join(QLatin1Char(' ')) +
                        QLatin1Char(')'));
    }
    return filtros.join(QStringLiteral(";;"));
}

std::shared_ptr<ArquivoPlataforma> ArquivoPlataforma::createDefault(AppScope &) {
    return std::make_shared<ArquivoPlataforma>();
}

// QSaveFile collects the bytes in a temporary file and puts it in place of the target at commit,
// so each throw below leaves an existing file at the path as it was.
void ArquivoPlataforma::gravar(const QString &caminho, const QByteArray &bytes, bool privado) {
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        throw UserFacingException(QStringLiteral("Nao foi possivel criar o arquivo: ") + arquivo.errorString());
    }
    // Closed before the first byte goes in; the rename keeps the mode.
    if (privado && !arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // The text is copied first because cancelWriting replaces it with an error of its own.
        const QString erro = arquivo.errorString();
        arquivo.cancelWriting();
        throw UserFacingException(QStringLiteral("Nao foi possivel proteger o arquivo: ") + erro);
    }
    // The order of the test matters: commit runs only after write has taken every byte, so a short
    // write or a -1 never replaces the target. Empty content passes as 0 == 0 and gives an empty
    // file.
    if (arquivo.write(bytes) != bytes.size() || !arquivo.commit()) {
        const QString erro = arquivo.errorString();
        arquivo.cancelWriting();
        throw UserFacingException(QStringLiteral("Nao foi possivel gravar o arquivo: ") + erro);
    }
}

// Compares the text after the last dot without regard to case. With {"png", "jpg"}, "foto.JPG" is
// returned unchanged; with {"pdf"}, "nota.v2" becomes "nota.v2.pdf", as a foreign suffix is kept
// and the extension goes after it.
QString ArquivoPlataforma::comExtensaoPermitida(const QString &caminho, const QStringList &extensoes) {
    // Without this return, first() below would be called on an empty list.
    if (extensoes.isEmpty()) {
        return caminho;
    }
    const QString sufixo = QFileInfo(caminho).suffix().toLower();
    for (const QString &extensao : extensoes) {
        if (sufixo == extensao.toLower()) {
            return caminho;
        }
    }
    return caminho + QLatin1Char('.') + extensoes.first();
}

QString ArquivoPlataforma::pastaDocumentos() {
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath also succeeds when the folder is already there, so one test covers both the existing
    // and the newly made folder.
    if (!documentos.isEmpty() && QDir().mkpath(documentos)) {
        return documentos;
    }
    return QDir::homePath();
}

// The first extension that is not an image settles the answer, so {"png", "pdf"} gives Documents
// and {"png", "jpg"} the pictures' folder. Blank entries are skipped, and a list with nothing else
// leaves the flag false and ends in Documents.
QString ArquivoPlataforma::pastaInicialEscolher(const QStringList &extensoes) {
    bool algumaImagem = false;
    for (const QString &extensao : extensoes) {
        const QString limpa = extensao.trimmed();
        if (limpa.isEmpty()) {
            continue;
        }
        if (!extensaoDeImagem(limpa)) {
            return pastaDocumentos();
        }
        algumaImagem = true;
    }
    return algumaImagem ? pastaInicialSalvar() : pastaDocumentos();
}

// On Windows the result tells whether the explorer process started, not whether it could show the
// path. The scope is needed on the other platforms, where the link opener is taken from it.
bool ArquivoPlataforma::abrirNoSistema(AppScope &scope, const QString &caminho) {
#ifdef Q_OS_WIN
    Q_UNUSED(scope);
    // The explorer with the path as its one argument, without a command shell.
    return QProcess::startDetached(QStringLiteral("explorer"), {QDir::toNativeSeparators(caminho)});
#else
    return scope.get<LinkOpener>().abrirUrl(QUrl::fromLocalFile(caminho));
#endif
}

// Builds the path and creates nothing; esvaziarPastaCompartilhamento makes the folder.
QString ArquivoPlataforma::pastaCompartilhamento() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/') +
           kPastaCompartilhamento;
}

namespace {

// Hidden and system entries are listed too, so a file whose name starts with a dot is also
// removed. Subfolders are not touched, and a file that cannot be removed is passed over without an
// error.
void removerArquivosDe(const QString &pasta) {
    const QDir dir(pasta);
    for (const QFileInfo &antigo : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile::remove(antigo.absoluteFilePath());
    }
}

}  // namespace

QString ArquivoPlataforma::esvaziarPastaCompartilhamento() {
    const QString pasta = pastaCompartilhamento();
    if (!makePrivateDir(pasta)) {
        throw UserFacingException(QStringLiteral("Nao foi possivel criar a pasta ") + pasta);
    }
    removerArquivosDe(pasta);
    // The flag lasts as long as the process, so repeated hand-overs connect the clean-up once.
    // Without an application object it stays false and a later call tries again.
    static bool limpezaCombinada = false;
    if (!limpezaCombinada && QCoreApplication::instance()) {
        limpezaCombinada = true;
        // aboutToQuit comes while the application object still exists, which esvaziarAoSair needs
        // to reach the clipboard.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { esvaziarAoSair(); });
    }
    return pasta;
}

void ArquivoPlataforma::esvaziarAoSair() {
    // Made absolute so that it can be compared as text with the parent folder of each clipboard
    // URL below.
    const QString pasta = QDir(pastaCompartilhamento()).absolutePath();
    if (!QFileInfo(pasta).isDir()) {
        return;
    }
    // A plain QCoreApplication has no clipboard; the cast then gives null and the files are
    // removed.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QMimeData *dados = app->clipboard()->mimeData()) {
            for (const QUrl &url : dados->urls()) {
                if (url.isLocalFile() && QFileInfo(url.toLocalFile()).absolutePath() == pasta) {
                    // One matching URL is enough to leave the whole folder as it is.
                    return;
                }
            }
        }
    }
    removerArquivosDe(pasta);
}

QCoro::Task<std::optional<ArquivoEscolhido>> ArquivoPlataforma::escolherArquivo(QWidget *contexto, QString titulo,
                                                                                QStringList extensoes) {
    auto perguntando = escolherCaminho(contexto, std::move(titulo), std::move(extensoes));
    const std::optional<QString> caminho = co_await std::move(perguntando);
    if (!caminho) {
        co_return std::nullopt;
    }
    ArquivoEscolhido arquivo{.nomeArquivo = QFileInfo(*caminho).fileName(), .bytes = {}, .caminho = *caminho};
    QFile file(*caminho);
    // A file that cannot be opened still gives a result with its name and path, so to the caller
    // it looks the same as an empty file.
    if (file.open(QIODevice::ReadOnly)) {
        arquivo.bytes = file.readAll();
    }
    co_return arquivo;
}

QCoro::Task<std::optional<QString>> ArquivoPlataforma::escolherCaminho(QWidget *contexto, QString titulo,
                                                                       QStringList extensoes) {
    QWidget *janela = contexto ? contexto->window() : nullptr;
    // The parent window owns the dialog and may be destroyed during the wait; the QPointer then
    // turns null instead of dangling.
    QPointer<QFileDialog> dialogo = new QFileDialog(janela, titulo);
    dialogo->setObjectName(QStringLiteral("arquivoPlataformaAbrir"));
    // The dialog must outlive its own closing, because the selection is read from it after
    // finished has arrived.
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    dialogo->setAcceptMode(QFileDialog::AcceptOpen);
    dialogo->setFileMode(QFileDialog::ExistingFile);
    dialogo->setNameFilter(filtroDoDialogo(extensoes, Dialogo::abrir));
    dialogo->setDirectory(pastaInicialEscolher(extensoes));
    dialogo->setWindowModality(janela ? Qt::WindowModal : Qt::ApplicationModal);
    // open() returns at once, and the coroutine is suspended until finished delivers the result
    // code. The raw contexto pointer is not used after that point.
    dialogo->open();
    auto terminou = qCoro(dialogo.data(), &QFileDialog::finished);
    const int resultado = co_await std::move(terminou);
    if (!dialogo) {
        co_return std::nullopt;
    }
    const QStringList escolhidos = dialogo->selectedFiles();
    // Deletion is deferred because the coroutine may be running inside the dialog's own finished
    // signal. It comes before the result is checked, so a cancelled dialog is released too.
    dialogo->deleteLater();
    if (resultado != QDialog::Accepted || escolhidos.isEmpty() || escolhidos.first().trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    co_return escolhidos.first();
}

QCoro::Task<std::optional<QString>> ArquivoPlataforma::escolherOndeSalvar(QWidget *contexto, QString titulo,
                                                                          QString sugerido, QStringList extensoes) {
    QWidget *janela = contexto ? contexto->window() : nullptr;
    QPointer<QFileDialog> dialogo = new QFileDialog(janela, titulo);
    dialogo->setObjectName(QStringLiteral("arquivoPlataformaSalvar"));
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    dialogo->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, where the open dialog asks for an existing
    // file.
    dialogo->setFileMode(QFileDialog::AnyFile);
    dialogo->setNameFilter(filtroDoDialogo(extensoes, Dialogo::salvar));
    if (!extensoes.isEmpty()) {
        // Qt adds this to a name typed without any suffix; a name with some other suffix is left
        // to comExtensaoPermitida.
        dialogo->setDefaultSuffix(extensoes.first());
    }
    const QFileInfo oferecido(sugerido);
    // The folder is set first, since selectFile is given a bare name that is looked up in the
    // dialog's current directory.
    dialogo->setDirectory(oferecido.absolutePath());
    dialogo->selectFile(oferecido.fileName());
    dialogo->setWindowModality(janela ? Qt::WindowModal : Qt::ApplicationModal);
    dialogo->open();
    auto terminou = qCoro(dialogo.data(), &QFileDialog::finished);
    const int resultado = co_await std::move(terminou);
    if (!dialogo) {
        co_return std::nullopt;
    }
    const QStringList escolhidos = dialogo->selectedFiles();
    dialogo->deleteLater();
    if (resultado != QDialog::Accepted || escolhidos.isEmpty() || escolhidos.first().trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    co_return escolhidos.first();
}

namespace {

// The name a document is offered under: its own, never a path of its own
// that would leave the folder offered.
QString nomeOferecido(const QString &nome) {
    // "../x/nota.pdf" gives "nota.pdf", while "pasta/" has no file name and falls back to
    // "arquivo".
    const QString proprio = QFileInfo(nome).fileName().trimmed();
    return proprio.isEmpty() ? QStringLiteral("arquivo") : proprio;
}

}  // namespace

QCoro::Task<std::optional<QString>> ArquivoPlataforma::salvarNaPasta(QWidget *contexto, ArquivoParaSalvar arquivo,
                                                                     QString pasta) {
    const QString sugerido = QDir(pasta).filePath(nomeOferecido(arquivo.nomeArquivo));
    // The fields are copied, not moved, because the extensions are needed again after the wait.
    auto escolhendo = escolherOndeSalvar(contexto, arquivo.titulo, sugerido, arquivo.extensoes);
    const std::optional<QString> escolhido = co_await std::move(escolhendo);
    if (!escolhido) {
        co_return std::nullopt;
    }
    // The extension is settled before the write, so the path returned is the one actually written.
    const QString caminho = comExtensaoPermitida(*escolhido, arquivo.extensoes);
    gravar(caminho, arquivo.bytes);
    co_return caminho;
}

QCoro::Task<std::optional<QString>> ArquivoPlataforma::salvarArquivo(QWidget *contexto, ArquivoParaSalvar arquivo) {
    auto salvando = salvarNaPasta(contexto, std::move(arquivo), pastaInicialSalvar());
    co_return co_await std::move(salvando);
}

QCoro::Task<std::optional<QString>> ArquivoPlataforma::salvarDocumento(QWidget *contexto, ArquivoParaSalvar arquivo) {
    // Taken before the wait, because the screen may be closed while the dialog is open. The
    // document is still saved then and its path returned, just without the message.
    const QPointer<QWidget> tela(contexto);
    auto salvando = salvarNaPasta(contexto, std::move(arquivo), pastaDocumentos());
    const std::optional<QString> caminho = co_await std::move(salvando);
    if (caminho && tela) {
        // Not awaited, so the caller gets the path without waiting for the message to be closed.
        spawn(mostrarArquivoSalvo(tela, *caminho));
    }
    co_return caminho;
}

QCoro::Task<QString> ArquivoPlataforma::compartilharArquivo(QWidget *, ArquivoParaCompartilhar arquivo) {
    // Emptying has to come before the write, or it would delete the new file as well.
    const QDir dir(esvaziarPastaCompartilhamento());
    // The name is ours, but never let it leave the folder.
    const QString nome = QFileInfo(arquivo.nomeArquivo).fileName();
    const QString caminho = dir.absoluteFilePath(nome.isEmpty() ? QStringLiteral("arquivo") : nome);
    // A failure throws here, before the clipboard is touched.
    gravar(caminho, arquivo.bytes, true);
    auto *dados = new QMimeData;
    // This URL is what esvaziarAoSair looks for when it decides whether the file may still be
    // pasted.
    dados->setUrls({QUrl::fromLocalFile(caminho)});
    dados->setText(caminho);
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    QApplication::clipboard()->setMimeData(dados);
    co_return caminho;
}

}  // namespace qv
