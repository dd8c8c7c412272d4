#pragma once

#include "presentation/widgets/arquivo_plataforma.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;

namespace qv {

class AppScope;

// A text handed on to another program together with files.
struct TextoComArquivos {
    QString texto;
    QString assunto;  // a subject, where the receiver has one
    QList<ArquivoParaCompartilhar> arquivos;
    // The share address to open with the text (a chat's send address), where
    // there is one.
    std::optional<QUrl> endereco;
};

// Opening web addresses in the system's browser (or the program registered
// for them) and handing a text with files on to another program. On the
// desktop, handing on writes the files under their own names in the user's
// shared-files folder (Documents/Quarvex/Compartilhados, the owner's alone),
// puts the text and the files on the clipboard together, so one paste into a
// chat carries both, opens the share address with the text where there is
// one, and says what was copied and where the files are, with "Abrir pasta".
//
// An entry of the state container: tests put a recorder in its place, so no
// test ever opens a real address.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    static std::shared_ptr<LinkOpener> createDefault(AppScope &scope);

    static inline const QString kTituloCompartilhado = QStringLiteral("Pronto para compartilhar");
    static inline const QString kEnderecoNaoAbriu =
        QStringLiteral("Não foi possível abrir o compartilhamento; cole o texto e anexe os arquivos na conversa.");

    // False when nothing took the address.
    virtual bool abrirUrl(const QUrl &url);
    // Failures are raised.
    virtual QCoro::Task<> compartilharTexto(QWidget *contexto, TextoComArquivos conteudo);

    // The folder the shared files are written to, made for its owner alone;
    // raises a UserFacingException when it cannot be made.
    static QString pastaArquivosCompartilhados();
    // What the message after a share with files says: what was copied and
    // where the files are.
    static QString textoCompartilhado(const QString &pasta, const QStringList &nomes, bool comTexto);
};

}  // namespace qv
