/*
 * Opens addresses through the desktop services and shares a text with files by way of the
 * clipboard. A share writes its files first, then fills the clipboard, then opens the address and
 * only then reports, so a folder that cannot be made stops it before the clipboard changes. The
 * report runs as a task of its own, which lets the share end while the message is still open.
 */
#include "presentation/widgets/link_opener.h"

#include "core/async/spawn.h"
#include "core/errors/user_facing_exception.h"
#include "core/state/app_scope.h"
#include "core/storage/app_paths.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_message_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QSet>

namespace qv {

std::shared_ptr<LinkOpener> LinkOpener::createDefault(AppScope &) {
    return std::make_shared<LinkOpener>();
}

bool LinkOpener::abrirUrl(const QUrl &url) {
    if (!url.isValid()) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

namespace {

// A name of the caller's kept inside the folder and never over an earlier
// file: "Operacao_GC-45.pdf", then "Operacao_GC-45 (2).pdf".
QString nomeLivre(const QDir &dir, const QString &pedido, QSet<QString> &usados) {
    // Only the last path component survives: "../x/nota.pdf" becomes "nota.pdf". An empty result,
    // "." or ".." falls back to "arquivo".
    const QString proprio = QFileInfo(pedido).fileName();
    const bool semNome = proprio.isEmpty() || proprio == QStringLiteral(".") || proprio == QStringLiteral("..");
    const QString base = semNome ? QStringLiteral("arquivo") : proprio;
    const QFileInfo info(base);
    // The split is at the last dot, so "a.tar.gz" is numbered as "a.tar (2).gz". A name like
    // ".env" has an empty base; it is kept whole as the root with no suffix, giving ".env (2)".
    const QString raiz = info.completeBaseName().isEmpty() ? base : info.completeBaseName();
    const QString sufixo = info.suffix().isEmpty() || info.completeBaseName().isEmpty() ? QString()
                                                                                          : QLatin1Char('.') + info.suffix();
    QString nome = base;
    // A name is taken if this share already handed it out or the folder holds it. With "x.pdf" and
    // "x (2).pdf" present, the loop ends at "x (3).pdf".
    for (int n = 2; usados.contains(nome) || QFileInfo::exists(dir.absoluteFilePath(nome)); ++n) {
        nome = raiz + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + sufixo;
    }
    usados.insert(nome);
    return nome;
}

// Where the files went, with their folder a click away; the share has ended
// by then and the message stays until the user closes it.
QCoro::Task<> mostrarCompartilhado(QPointer<QWidget> contexto, QString texto, QString pasta) {
    QList<QuarvDialogAction> acoes{{ArquivoPlataforma::kAbrirPasta, true, false, false},
                                   {ArquivoPlataforma::kFechar, false, true, false}};
    auto mostrando = showQuarvMessage(contexto.data(), LinkOpener::kTituloCompartilhado, QuarvDialogType::success,
                                      std::move(texto), std::move(acoes));
    const std::optional<QVariant> escolha = co_await std::move(mostrando);
    // A message closed without an answer and a false answer end the same way, with the folder left
    // unopened.
    if (!escolha || !escolha->toBool()) {
        co_return;
    }
    // The folder is opened even if the widget is gone by now; only the error snack needs it, so it
    // is checked again after the wait.
    if (!ArquivoPlataforma::abrirNoSistema(AppScope::root(), pasta) && contexto) {
        QuarvFeedback::showErrorSnack(contexto.data(), QStringLiteral("Não foi possível abrir: ") + pasta);
    }
}

}  // namespace

QString LinkOpener::pastaArquivosCompartilhados() {
    const QString pasta = QDir(ArquivoPlataforma::pastaDocumentos())
                              .absoluteFilePath(QStringLiteral("Quarvex/Compartilhados"));
    if (!makePrivateDir(pasta)) {
        throw UserFacingException(QStringLiteral("Não foi possível criar a pasta ") + QDir::toNativeSeparators(pasta));
    }
    return pasta;
}

// With a text and two files the first line reads "Copiados o texto e 2 arquivos: cole na
// conversa."; with one file and no text it starts "Copiado(s) 1 arquivo". The folder and one
// bullet per file follow.
QString LinkOpener::textoCompartilhado(const QString &pasta, const QStringList &nomes, bool comTexto) {
    const QString quantos = nomes.size() == 1 ? QStringLiteral("1 arquivo") : QString::number(nomes.size()) +
                                                                                  QStringLiteral(" arquivos");
    QString texto = (comTexto ? QStringLiteral("Copiados o texto e ") : QStringLiteral("Copiado(s) ")) + quantos +
                    QStringLiteral(": cole na conversa.\nOs arquivos estão em ") + QDir::toNativeSeparators(pasta) +
                    QLatin1Char(':');
    for (const QString &nome : nomes) {
        texto += QStringLiteral("\n• ") + nome;
    }
    return texto;
}

// Nothing is awaited in the body, so the steps run straight through; an exception is kept in the
// task and raised where it is awaited.
QCoro::Task<> LinkOpener::compartilharTexto(QWidget *contexto, TextoComArquivos conteudo) {
    const QPointer<QWidget> vivo(contexto);
    QList<QUrl> urls;
    QStringList nomes;
    QString pasta;
    if (!conteudo.arquivos.isEmpty()) {
        pasta = pastaArquivosCompartilhados();
        const QDir dir(pasta);
        QSet<QString> usados;
        for (const ArquivoParaCompartilhar &arquivo : std::as_const(conteudo.arquivos)) {
            // The names are the caller's, but never let one leave the folder
            // or overwrite another file.
            const QString nome = nomeLivre(dir, arquivo.nomeArquivo, usados);
            // Names are listed as actually written, numbering included, so the message matches the
            // folder.
            const QString caminho = dir.absoluteFilePath(nome);
            ArquivoPlataforma::gravar(caminho, arquivo.bytes, true);
            urls.append(QUrl::fromLocalFile(caminho));
            nomes.append(nome);
        }
    }
    auto *dados = new QMimeData;
    if (!urls.isEmpty()) {
        dados->setUrls(urls);
    }
    dados->setText(conteudo.texto);
    // The clipboard takes ownership of the mime data, which must not be deleted or used after this
    // call.
    QApplication::clipboard()->setMimeData(dados);
    // Starts true so that a share without an address does not count as a failed opening.
    bool enderecoAbriu = true;
    if (conteudo.endereco) {
        enderecoAbriu = abrirUrl(*conteudo.endereco);
    }
    // With files and a living widget, a failed address becomes an extra paragraph of the message.
    // Without either of them there is no message to carry it, so it is thrown instead.
    if (!nomes.isEmpty() && vivo) {
        QString texto = textoCompartilhado(pasta, nomes, !conteudo.texto.trimmed().isEmpty());
        if (!enderecoAbriu) {
            texto += QStringLiteral("\n\n") + kEnderecoNaoAbriu;
        }
        spawn(mostrarCompartilhado(vivo, std::move(texto), pasta));
    } else if (!enderecoAbriu) {
        throw UserFacingException(kEnderecoNaoAbriu);
    }
    co_return;
}

}  // namespace qv
