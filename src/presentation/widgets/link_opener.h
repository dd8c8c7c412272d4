#pragma once

#include "presentation/widgets/arquivo_plataforma.h"

#include <QList>
#include <QString>
#include <QUrl>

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
};

// Opening web addresses in the system's browser (or the program registered
// for them) and handing a text with files on to another program. On the
// desktop, handing on leaves the files in the application's sharing folder
// and puts the text and the files on the clipboard together, so one paste
// into a chat carries both.
//
// An entry of the state container: tests put a recorder in its place, so no
// test ever opens a real address.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    static std::shared_ptr<LinkOpener> createDefault(AppScope &scope);

    // False when nothing took the address.
    virtual bool abrirUrl(const QUrl &url);
    // Failures are raised.
    virtual QCoro::Task<> compartilharTexto(QWidget *contexto, TextoComArquivos conteudo);
};

}  // namespace qv
