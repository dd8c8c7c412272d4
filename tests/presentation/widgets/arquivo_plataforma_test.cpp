// The save and open dialogs name their filters after what they take.
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_path_picker.h"

#include "core/async/spawn.h"
#include "presentation/widgets/arquivo_plataforma.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

// A dialog opens on its first filter. An open dialog that takes more than one
// kind opens on every allowed file at once, the kinds after it; a save dialog
// names the kinds only, the first given being the one the name gets.
TEST(ArquivoPlataformaFilters, TheLabelFollowsTheExtensionAndAnOpenDialogListsEveryAllowedFileFirst) {
    using Dialogo = ArquivoPlataforma::Dialogo;
    // Both expected texts are whole filter strings, with the kinds joined by ";;" as QFileDialog
    // takes them.
    struct Case {
        QStringList extensions;
        QString open;
        QString save;
    };
    // A kind stands where its first extension was given and gathers the later ones: in csv, png,
    // pdf, jpg the pictures come second and hold both png and jpg, ahead of PDF. Extensions are
    // trimmed, blanks and repeats dropped, and the letter case is kept in the pattern, so JPEG
    // counts as a picture yet stays "*.JPEG".
    const QList<Case> cases{
        {{u"pdf"_s}, u"PDF (*.pdf)"_s, u"PDF (*.pdf)"_s},
        {{u"zip"_s}, u"ZIP (*.zip)"_s, u"ZIP (*.zip)"_s},
        {{u"csv"_s}, u"CSV (*.csv)"_s, u"CSV (*.csv)"_s},
        // Pictures alone are one kind: nothing to put before them.
        {{u"png"_s, u"jpg"_s, u"JPEG"_s}, u"Imagens (*.png *.jpg *.JPEG)"_s, u"Imagens (*.png *.jpg *.JPEG)"_s},
        // An order's attachment, a payment proof, a cash desk's receipt.
        {{u"pdf"_s, u"jpg"_s, u"jpeg"_s, u"png"_s},
         u"Arquivos permitidos (*.pdf *.jpg *.jpeg *.png);;PDF (*.pdf);;Imagens (*.jpg *.jpeg *.png)"_s,
         u"PDF (*.pdf);;Imagens (*.jpg *.jpeg *.png)"_s},
        // A payee's document: the pictures given first.
        {{u"jpg"_s, u"jpeg"_s, u"png"_s, u"pdf"_s},
         u"Arquivos permitidos (*.jpg *.jpeg *.png *.pdf);;Imagens (*.jpg *.jpeg *.png);;PDF (*.pdf)"_s,
         u"Imagens (*.jpg *.jpeg *.png);;PDF (*.pdf)"_s},
        // The fiscal certificate: both of its names.
        {{u"pfx"_s, u"p12"_s}, u"Arquivos permitidos (*.pfx *.p12);;PFX (*.pfx);;P12 (*.p12)"_s,
         u"PFX (*.pfx);;P12 (*.p12)"_s},
        {{u"csv"_s, u"png"_s, u"pdf"_s, u"jpg"_s},
         u"Arquivos permitidos (*.csv *.png *.pdf *.jpg);;CSV (*.csv);;Imagens (*.png *.jpg);;PDF (*.pdf)"_s,
         u"CSV (*.csv);;Imagens (*.png *.jpg);;PDF (*.pdf)"_s},
        // One kind given twice is still one kind.
        {{u"pdf"_s, u" pdf "_s}, u"PDF (*.pdf)"_s, u"PDF (*.pdf)"_s},
        {{u"pfx"_s, u""_s, u"p12"_s, u"pfx"_s}, u"Arquivos permitidos (*.pfx *.p12);;PFX (*.pfx);;P12 (*.p12)"_s,
         u"PFX (*.pfx);;P12 (*.p12)"_s},
        {{}, u"Todos os arquivos (*)"_s, u"Todos os arquivos (*)"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extensions.join(u',').toStdString());
        EXPECT_EQ(ArquivoPlataforma::filtroDoDialogo(c.extensions, Dialogo::abrir), c.open);
        EXPECT_EQ(ArquivoPlataforma::filtroDoDialogo(c.extensions, Dialogo::salvar), c.save);
    }
}

// Checks that the filter text reaches the dialog itself, by opening one, reading its filters and
// rejecting it.
TEST(ArquivoPlataformaFilters, ThePdfSaveDialogOffersPdf) {
    QWidget host;
    host.resize(600, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ArquivoPlataforma files;
    ArquivoParaSalvar file{.titulo = u"Salvar PDF"_s, .nomeArquivo = u"pedidos.pdf"_s, .extensoes = {u"pdf"_s}};
    bool finished = false;
    // The lambda captures nothing and takes what it needs as parameters. Parameters live in the
    // coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement. The references point to locals of the test, so the test may not return before
    // done is set.
    spawn([](ArquivoPlataforma &f, QWidget *parent, ArquivoParaSalvar what, bool &done) -> QCoro::Task<> {
        auto saving = f.salvarArquivo(parent, std::move(what));
        co_await std::move(saving);
        done = true;
    }(files, &host, file, finished));
    // Becomes null by itself if the dialog is deleted, so it never dangles.
    QPointer<QFileDialog> dialog;
    // The dialog comes up while the event loop runs, so the top-level widgets are polled until a
    // visible file dialog is among them.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible()) {
                dialog = d;
            }
        }
        return bool(dialog);
    }));
    EXPECT_EQ(dialog->nameFilters(), QStringList{u"PDF (*.pdf)"_s});
    // Rejecting lets the waiting coroutine go on; the wait after it keeps host, files and finished
    // alive until the coroutine has ended.
    dialog->reject();
    EXPECT_TRUE(waitUntil([&] { return finished; }));
}

// "Choose a file" opens where such files live, whatever folder the program
// was started from: pictures alone in Pictures, anything that takes a
// document (a PDF among pictures, a spreadsheet) in Documents.
TEST(ArquivoPlataformaPicks, ThePickerOpensInPicturesOrDocumentsNeverTheWorkingFolder) {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Stops the test before it creates a folder if either location lies outside the home folder.
    ASSERT_TRUE(pictures.startsWith(QDir::homePath()) && documents.startsWith(QDir::homePath()));
    ASSERT_TRUE(QDir().mkpath(pictures));
    QTemporaryDir startedFrom;
    ASSERT_TRUE(startedFrom.isValid());
    // The working folder belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const QString previous = QDir::currentPath();
    // A fresh temporary folder is neither Pictures nor Documents, so a dialog that fell back to
    // the working folder would show up in the comparison below.
    ASSERT_TRUE(QDir::setCurrent(startedFrom.path()));
    QWidget host;
    host.resize(600, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ArquivoPlataforma files;
    struct Case {
        QStringList extensions;
        QString folder;
    };
    // One extension that is no picture is enough for Documents, even among three that are. An
    // empty list, which takes any file, counts as documents too.
    const QList<Case> cases{
        {{u"png"_s, u"jpg"_s, u"jpeg"_s}, pictures},
        {{u"pdf"_s, u"jpg"_s, u"jpeg"_s, u"png"_s}, documents},
        {{u"csv"_s}, documents},
        {{}, documents},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extensions.join(u',').toStdString());
        bool finished = false;
        // Starts with a value so that the empty answer checked below can only come from the
        // coroutine; an optional that began empty would pass without being written.
        std::optional<QString> picked = u"none yet"_s;
        spawn([](ArquivoPlataforma &f, QWidget *parent, QStringList extensions, bool &done,
                 std::optional<QString> &out) -> QCoro::Task<> {
            auto asking = f.escolherCaminho(parent, u"Escolher"_s, std::move(extensions));
            out = co_await std::move(asking);
            done = true;
        }(files, &host, c.extensions, finished, picked));
        QPointer<QFileDialog> dialog;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                // The object name picks out the open dialog, so another visible file dialog is not
                // mistaken for it.
                if (auto *d = qobject_cast<QFileDialog *>(w);
                    d && d->isVisible() && d->objectName() == u"arquivoPlataformaAbrir"_s) {
                    dialog = d;
                }
            }
            return bool(dialog);
        }));
        // Both sides go through QDir, so the same folder is compared in the same form.
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(c.folder).absolutePath());
        EXPECT_NE(dialog->directory().absolutePath(), QDir(startedFrom.path()).absolutePath());
        dialog->reject();
        EXPECT_TRUE(waitUntil([&] { return finished; }));
        EXPECT_FALSE(picked);
        // Gives the event loop time to finish what closing this dialog left pending before the
        // next case looks for its own.
        pumpEvents(std::chrono::milliseconds(20));
    }
    // Done before startedFrom leaves the scope and deletes its folder, so the process does not
    // stay in a folder that is gone.
    QDir::setCurrent(previous);
}

// Pictures are saved from the Pictures folder, documents from Documents, each
// under its own name; a document saved says where and leaves every other file
// where it was; a cancelled dialog writes nothing.
TEST(ArquivoPlataformaSaves, PicturesAndDocumentsOpenInTheirOwnFoldersAndKeepEachOthersFiles) {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(pictures.startsWith(QDir::homePath()) && documents.startsWith(QDir::homePath()));
    ASSERT_TRUE(QDir().mkpath(pictures));
    QWidget host;
    host.resize(800, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Plays the person at the save dialog: it accepts the offered path, a path set in typed, or
    // gives up when cancel is set, and keeps the folder it was offered.
    ScriptedSavePicker picker;

    // salvarArquivo only answers the path; salvarDocumento, used further down, also shows a
    // message with it.
    const std::optional<QString> photo = runTask(picker.salvarArquivo(
        &host, {.titulo = u"Salvar foto"_s, .nomeArquivo = u"painel.png"_s, .extensoes = {u"png"_s}, .bytes = "foto"}));
    ASSERT_TRUE(photo);
    EXPECT_EQ(picker.lastOfferedFolder(), QDir(pictures).absolutePath());
    EXPECT_EQ(*photo, QDir(pictures).filePath(u"painel.png"_s));
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "a picture saved says nothing of its own";

    for (const QString &name : {u"danfe_3.pdf"_s, u"nfe_3.xml"_s}) {
        // The content is the file's own name, so a file overwritten with the other one's bytes
        // would be noticed when it is read back.
        const QByteArray bytes = name.toUtf8();
        // The task ends with the path while the message is still to be answered, so the message
        // has to be closed afterwards or it would still be there at the last check.
        const std::optional<QString> saved = runTask(picker.salvarDocumento(
            &host, {.titulo = u"Salvar"_s, .nomeArquivo = name, .extensoes = {QFileInfo(name).suffix()}, .bytes = bytes}));
        ASSERT_TRUE(saved);
        EXPECT_EQ(picker.lastOfferedFolder(), QDir(documents).absolutePath());
        EXPECT_EQ(*saved, QDir(documents).filePath(name));
        // The message shows the path with the platform's separators, backslashes on Windows, while
        // saved keeps Qt's forward slashes.
        const QString said = ArquivoPlataforma::kArquivoSalvo + QDir::toNativeSeparators(*saved);
        // A fatal failure inside a helper leaves only the helper; the macro makes it end this test
        // as well.
        ASSERT_NO_FATAL_FAILURE(answerRoute(said, ArquivoPlataforma::kFechar));
        QFile file(*saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
    // A name typed without its extension gets it.
    picker.typed = QDir(documents).filePath(u"tabela"_s);
    // The typed path wins over the offered name: "tabela" becomes "tabela.pdf" from the extension
    // list, and nothing named tabela_precos.pdf is written.
    const std::optional<QString> typed = runTask(picker.salvarDocumento(
        &host, {.titulo = u"Salvar"_s, .nomeArquivo = u"tabela_precos.pdf"_s, .extensoes = {u"pdf"_s}, .bytes = "t"}));
    ASSERT_TRUE(typed);
    EXPECT_EQ(*typed, QDir(documents).filePath(u"tabela.pdf"_s));
    ASSERT_NO_FATAL_FAILURE(
        answerRoute(ArquivoPlataforma::kArquivoSalvo + QDir::toNativeSeparators(*typed), ArquivoPlataforma::kFechar));

    picker.typed.reset();
    picker.cancel = true;
    EXPECT_FALSE(runTask(picker.salvarDocumento(
        &host, {.titulo = u"Salvar"_s, .nomeArquivo = u"outro.pdf"_s, .extensoes = {u"pdf"_s}, .bytes = "x"})));
    // The absence of a message cannot be waited for, so events run for a moment to let a late one
    // appear.
    pumpEvents(std::chrono::milliseconds(40));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    // entryList sorts by name, so the order is fixed. The exact list also shows that the cancelled
    // outro.pdf was not written, and it needs a Documents folder that held no other files before
    // the test.
    EXPECT_EQ(QDir(documents).entryList(QDir::Files), (QStringList{u"danfe_3.pdf"_s, u"nfe_3.xml"_s, u"tabela.pdf"_s}));
    EXPECT_TRUE(QFileInfo::exists(*photo));
}
