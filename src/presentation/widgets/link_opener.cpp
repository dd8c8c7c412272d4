#include "presentation/widgets/link_opener.h"

#include "core/errors/user_facing_exception.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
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

QCoro::Task<> LinkOpener::compartilharTexto(QWidget *, TextoComArquivos conteudo) {
    QList<QUrl> urls;
    if (!conteudo.arquivos.isEmpty()) {
        const QString pasta = ArquivoPlataforma::pastaCompartilhamento();
        QDir dir(pasta);
        if (!dir.mkpath(QStringLiteral("."))) {
            throw UserFacingException(QStringLiteral("Nao foi possivel criar a pasta ") + pasta);
        }
        // Only what was handed on last is kept there.
        for (const QFileInfo &antigo : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
            QFile::remove(antigo.absoluteFilePath());
        }
        QSet<QString> usados;
        int indice = 0;
        for (const ArquivoParaCompartilhar &arquivo : std::as_const(conteudo.arquivos)) {
            ++indice;
            // The names are the caller's, but never let one leave the folder
            // or overwrite another of the same share.
            QString nome = QFileInfo(arquivo.nomeArquivo).fileName();
            if (nome.isEmpty()) {
                nome = QStringLiteral("arquivo");
            }
            if (usados.contains(nome)) {
                nome = QString::number(indice) + QLatin1Char('_') + nome;
            }
            usados.insert(nome);
            const QString caminho = dir.absoluteFilePath(nome);
            ArquivoPlataforma::gravar(caminho, arquivo.bytes);
            urls.append(QUrl::fromLocalFile(caminho));
        }
    }
    auto *dados = new QMimeData;
    if (!urls.isEmpty()) {
        dados->setUrls(urls);
    }
    dados->setText(conteudo.texto);
    QApplication::clipboard()->setMimeData(dados);
    co_return;
}

}  // namespace qv
