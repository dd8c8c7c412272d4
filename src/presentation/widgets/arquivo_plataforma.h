#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;

namespace qv {

class AppScope;

// A file the user saves where they choose.
struct ArquivoParaSalvar {
    QString titulo;       // the save dialog's title
    QString nomeArquivo;  // the name offered
    QStringList extensoes;  // the allowed extensions, without the dot; the first is the default
    QByteArray bytes;
};

// A file the user picked to open, with its content (empty when unreadable).
struct ArquivoEscolhido {
    QString nomeArquivo;
    QByteArray bytes;
    QString caminho;  // where it was picked; empty when the picker gives no path
};

// A file handed on to another program.
struct ArquivoParaCompartilhar {
    QByteArray bytes;
    QString tipoMime;
    QString nomeArquivo;
    QString texto;    // a caption to go with it
    QString assunto;  // a subject, where the receiver has one
};

// Saving a file through the system's save dialog and handing a file on to
// another program. A document handed to the user (a DANFE, an XML, a signed
// term, a price table, a receipt) is saved where they choose, the dialog
// opening in their Documents folder with the document's name, and a message
// names where it went, with a way to open that folder. Handing a picture on
// means leaving the file in the application's sharing folder and putting it
// on the clipboard (as the file and as its path), so it can be pasted into a
// chat, a mail or a folder.
// Receipts carry names, documents, keys and phones: the folder is the
// user's alone (0700) and its files too (0600). They stay only as long as a
// paste may still want them: until the next hand-over, or until the program
// ends while the clipboard no longer names them.
//
// An entry of the state container, so tests put a recorder in its place.
class ArquivoPlataforma {
public:
    static inline const QString kPastaCompartilhamento = QStringLiteral("compartilhar");

    virtual ~ArquivoPlataforma() = default;
    static std::shared_ptr<ArquivoPlataforma> createDefault(AppScope &scope);

    static inline const QString kArquivoSalvo = QStringLiteral("Arquivo salvo em ");
    static inline const QString kAbrirPasta = QStringLiteral("Abrir pasta");
    static inline const QString kFechar = QStringLiteral("Fechar");

    // Asks where to save and writes the bytes there; the path written, or none
    // when the user cancelled. A write failure is raised. The dialog opens in
    // the Pictures folder (the pictures of the gallery and the reports).
    virtual QCoro::Task<std::optional<QString>> salvarArquivo(QWidget *contexto, ArquivoParaSalvar arquivo);
    // A document handed to the user: the save dialog opens in the Documents
    // folder offering the document's name; the bytes are written where
    // chosen and "Arquivo salvo em <path>" is shown with "Abrir pasta". A
    // cancelled dialog writes and shows nothing (none). A write failure is
    // raised. Nothing else is touched: every document stays where it was saved.
    QCoro::Task<std::optional<QString>> salvarDocumento(QWidget *contexto, ArquivoParaSalvar arquivo);
    // The save dialog itself: opens in the folder of `sugerido` offering its
    // file name; the path chosen (as typed, the extension not yet added), or
    // none when cancelled. Tests answer it in place of the dialog.
    virtual QCoro::Task<std::optional<QString>> escolherOndeSalvar(QWidget *contexto, QString titulo,
                                                                   QString sugerido, QStringList extensoes);
    // Asks for one file of the given extensions (without the dot) and reads
    // it; none when the user cancelled. The picker opens in
    // pastaInicialEscolher(extensoes).
    virtual QCoro::Task<std::optional<ArquivoEscolhido>> escolherArquivo(QWidget *contexto, QString titulo,
                                                                         QStringList extensoes);
    // The same question without reading the file: the path picked, or none.
    // For files whose size decides whether they are read at all.
    virtual QCoro::Task<std::optional<QString>> escolherCaminho(QWidget *contexto, QString titulo,
                                                                QStringList extensoes);
    // Hands the file on; the path of the file left for it. Failures are raised.
    virtual QCoro::Task<QString> compartilharArquivo(QWidget *contexto, ArquivoParaCompartilhar arquivo);

    // Writes the bytes to the path at once (through a temporary file, so a
    // failed write leaves no half file); raises a UserFacingException on failure.
    // A private file is readable and writable by its owner only.
    static void gravar(const QString &caminho, const QByteArray &bytes, bool privado = false);
    // The chosen path with an allowed extension: the first one added when the
    // name has none of them.
    static QString comExtensaoPermitida(const QString &caminho, const QStringList &extensoes);
    // Which file dialog a filter is for.
    enum class Dialogo { abrir, salvar };
    static inline const QString kArquivosPermitidos = QStringLiteral("Arquivos permitidos");
    // The file dialog's filters for the extensions: "PDF (*.pdf)", "ZIP
    // (*.zip)", "CSV (*.csv)", the images together as "Imagens (*.png *.jpg)",
    // separated by ";;" in the order given; "Todos os arquivos (*)" for none.
    // A dialog opens on its first filter: where an open dialog takes more
    // than one kind, that first filter is "Arquivos permitidos (...)" with
    // every allowed extension, so every file it takes is listed at once; the
    // filters of each kind follow it. A save dialog names the kinds only,
    // the first the one the name gets.
    static QString filtroDoDialogo(const QStringList &extensoes, Dialogo dialogo);
    // The sharing folder in the application's cache folder.
    static QString pastaCompartilhamento();
    // The user's Documents folder (made when missing), else the home folder.
    static QString pastaDocumentos();
    // Where "choose a file" opens: the Pictures folder (as the pictures' save
    // dialog) when it takes pictures only, else the Documents folder; never
    // the folder the program was started from.
    static QString pastaInicialEscolher(const QStringList &extensoes);
    // Opens a folder or a file as the desktop does: the Windows explorer with
    // the path as its one argument, the link opener elsewhere; false when
    // nothing opened it.
    static bool abrirNoSistema(AppScope &scope, const QString &caminho);
    // The sharing folder, created (or closed) for its owner only and emptied
    // for a new hand-over (only what was handed on last is kept there); raises
    // a UserFacingException when it cannot be created. The first call of a run
    // also arranges the clean-up at exit.
    static QString esvaziarPastaCompartilhamento();
    // The clean-up at exit: empties the sharing folder unless the clipboard
    // still names one of its files (a paste, even after the program ends, may
    // still read it; the next hand-over removes it then).
    static void esvaziarAoSair();

private:
    // The save dialog offering the file's name in `pasta`, then the write.
    QCoro::Task<std::optional<QString>> salvarNaPasta(QWidget *contexto, ArquivoParaSalvar arquivo, QString pasta);
};

}  // namespace qv
