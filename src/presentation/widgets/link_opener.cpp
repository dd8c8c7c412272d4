#include "presentation/widgets/link_opener.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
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
        const QDir dir(ArquivoPlataforma::esvaziarPastaCompartilhamento());
        QSet<QString> usados;
        int indice = 0;
        for (const ArquivoParaCompartilhar &arquivo : std::as_const(conteudo.arquivos)) {
            ++indice;
            // The names are the caller's, but never let one leave the folder
            // or overwrite another of the same share.
            const QString proprio = QFileInfo(arquivo.nomeArquivo).fileName();
            const bool semNome = proprio.isEmpty() || proprio == QStringLiteral(".") || proprio == QStringLiteral("..");
            const QString base = semNome ? QStringLiteral("arquivo") : proprio;
            QString nome = base;
            for (int tentativa = indice; usados.contains(nome); ++tentativa) {
                nome = QString::number(tentativa) + QLatin1Char('_') + base;
            }
            usados.insert(nome);
            const QString caminho = dir.absoluteFilePath(nome);
            ArquivoPlataforma::gravar(caminho, arquivo.bytes, true);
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
