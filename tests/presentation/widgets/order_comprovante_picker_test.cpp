// The proof of payment picked for a payment part: the question, the file
// (through a scripted file dialog, files in a temporary folder) and its type.
#include "quarv_dialog_test_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/widgets/order_comprovante_picker.h"
#include "presentation/widgets/arquivo_plataforma.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Answers the file dialog with a preset file, or with none for a cancelled dialog, and records the
// extensions asked for and how often it was opened.
class ScriptedFilePicker final : public ArquivoPlataforma {
public:
    QCoro::Task<std::optional<ArquivoEscolhido>> escolherArquivo(QWidget *, QString, QStringList extensions) override {
        asked = extensions;
        ++opened;
        // A copy: returning the member itself would move it out, and a
        // second pick would hand back an empty file.
        std::optional<ArquivoEscolhido> answer = file;
        co_return answer;
    }
    std::optional<ArquivoEscolhido> file;
    QStringList asked;
    int opened = 0;
};

class OrderComprovantePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A plain pointer to the picker placed in the scope. The fixture scripts it but does not
        // delete it.
        picker = &putInScope<ArquivoPlataforma, ScriptedFilePicker>();
        host.resize(800, 600);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ASSERT_TRUE(folder.isValid());
    }

    // A test that stops at a failed assertion can leave its dialog open. Closing the routes here
    // keeps it from being found by the next test.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
    }

    // The file is closed when out goes out of scope, so the bytes are on disk before the path is
    // used. EXPECT is used because ASSERT cannot appear in a function that returns a value.
    QString write(const QString &name, const QByteArray &bytes) {
        const QString path = folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    QWidget host;
    QTemporaryDir folder;
    ScriptedFilePicker *picker = nullptr;
};

TEST(OrderComprovanteTypeTest, TheTypeComesFromTheNamesLastEnding) {
    struct Case {
        const char *name;
        const char *mime;
    };
    // Letter case does not matter, and a name without a dot counts as PDF. "arquivo.pdf.gif" is
    // judged by gif alone, and an ending that is not listed gives image/jpeg.
    for (const Case &c : {Case{"recibo.PNG", "image/png"}, Case{"foto.JPEG", "image/jpeg"}, Case{"foto.jpg", "image/jpeg"},
                          Case{"extrato.pdf", "application/pdf"}, Case{"sem_ponto", "application/pdf"},
                          Case{"arquivo.pdf.gif", "image/jpeg"}}) {
        EXPECT_EQ(comprovanteMimeType(QString::fromUtf8(c.name)), QString::fromUtf8(c.mime)) << c.name;
    }
}

TEST_F(OrderComprovantePickerTest, TheQuestionAnswersYesNoOrNothing) {
    struct Case {
        std::optional<QString> button;  // none: a tap outside
        std::optional<bool> answer;
    };
    for (const Case &c : {Case{u"Sim, anexar"_s, true}, Case{u"Nao"_s, false}, Case{std::nullopt, std::nullopt}}) {
        // Starts as false so that, for the tap outside, the empty answer has to be written by the
        // task.
        std::optional<bool> answer = false;
        // The host and the result pointer are passed as parameters, which the coroutine copies
        // into its frame. Captures would live in the temporary lambda, gone before the dialog is
        // answered.
        auto task = [](QWidget *context, std::optional<bool> *out) -> QCoro::Task<> {
            auto asking = askWantComprovanteDialog(context, u"PIX"_s, u"R$ 50,00"_s);
            *out = co_await std::move(asking);
        }(&host, &answer);
        QuarvDialogRoute *route = waitForRoute(u"Deseja anexar comprovante para PIX (R$ 50,00)?"_s);
        ASSERT_NE(route, nullptr);
        EXPECT_TRUE(routeShows(route, u"Comprovante de pagamento"_s));
        if (c.button) {
            clickThroughWindow(findButton(route, *c.button));
        } else {
            tapBarrier(route);
        }
        runTask(std::move(task));
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(OrderComprovantePickerTest, APickedFileIsReadFromItsPathWhenTheDialogDidNotLoadIt) {
    const QString path = write(u"Recibo.PNG"_s, "\x89PNG-bytes");
    // Empty bytes with a path stand for a dialog that returned just the location, so the content
    // has to be read from disk.
    picker->file = ArquivoEscolhido{.nomeArquivo = u"Recibo.PNG"_s, .bytes = {}, .caminho = path};
    const std::optional<ComprovantePickResult> picked = runTask(pickComprovante(&host, u" 77 "_s));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->bytes, QByteArray("\x89PNG-bytes"));
    EXPECT_EQ(picked->fileName, u"Recibo.PNG"_s);
    EXPECT_EQ(picked->mimeType, u"image/png"_s);
    EXPECT_EQ(picker->asked, (QStringList{u"pdf"_s, u"jpg"_s, u"jpeg"_s, u"png"_s}));

    const CaixaPendingComprovante pending = toPendingComprovante(*picked, u"PIX"_s);
    // The payment method's label "PIX" becomes the lower-case key "pix".
    EXPECT_EQ(pending.methodKey, u"pix"_s);
    EXPECT_EQ(pending.contentType, u"image/png"_s);
}

TEST_F(OrderComprovantePickerTest, CancelledMissingOrEmptyFilesGiveNothing) {
    picker->file.reset();
    EXPECT_EQ(runTask(pickComprovante(&host, QString())), std::nullopt);

    // The path points into the valid temporary folder, but no such file was written, so reading it
    // fails.
    picker->file = ArquivoEscolhido{.nomeArquivo = u"x.pdf"_s, .bytes = {}, .caminho = folder.filePath(u"gone.pdf"_s)};
    EXPECT_EQ(runTask(pickComprovante(&host, QString())), std::nullopt);

    // This file exists and can be opened, yet zero bytes count as no pick.
    const QString empty = write(u"vazio.pdf"_s, QByteArray());
    picker->file = ArquivoEscolhido{.nomeArquivo = u"vazio.pdf"_s, .bytes = {}, .caminho = empty};
    EXPECT_EQ(runTask(pickComprovante(&host, QString())), std::nullopt);

    // A screen no longer shown opens no file dialog.
    const int opened = picker->opened;
    host.hide();
    // A file with loaded bytes would be accepted on a visible host, so the empty result comes from
    // hiding it. The unchanged counter shows the dialog was not opened at all.
    picker->file = ArquivoEscolhido{.nomeArquivo = u"a.pdf"_s, .bytes = "%PDF", .caminho = {}};
    EXPECT_EQ(runTask(pickComprovante(&host, QString())), std::nullopt);
    EXPECT_EQ(picker->opened, opened);
}

TEST(OrderComprovanteBytesTest, LoadedBytesWinOverThePath) {
    // The path does not exist, so the result can come from the loaded bytes alone.
    EXPECT_EQ(runTask(readPlatformFileBytes({.name = u"a.pdf"_s, .path = u"/nao/existe.pdf"_s, .bytes = "%PDF"})),
              QByteArray("%PDF"));
    // With no bytes, a path made of blanks is treated as no path.
    EXPECT_EQ(runTask(readPlatformFileBytes({.name = u"a.pdf"_s, .path = u"  "_s, .bytes = {}})), std::nullopt);
}

}  // namespace
