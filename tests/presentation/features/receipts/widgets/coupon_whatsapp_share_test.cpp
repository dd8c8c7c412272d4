/*
 * Exercises sharing a coupon from the plain text and link builders up to the whole dialog flow.
 * The fixture puts a recording link opener and a scripted save picker in scope, then starts the
 * share as a coroutine that sets a shared flag when it ends. A test answers the dialogs in the
 * order they appear, waits for the flag, and then looks at the clipboard, the recorded calls and
 * the feedback. A derived fixture records only opened addresses, so the opener's own hand-over of
 * files runs for real.
 */
#include "quarv_dialog_test_helpers.h"
#include "scripted_path_picker.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "core/errors/user_facing_exception.h"
#include "presentation/features/receipts/widgets/coupon_whatsapp_share.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/link_opener.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace coupon_whatsapp_share_test {

// Records what would be opened or handed on; never opens anything.
class RecordingLinkOpener final : public LinkOpener {
public:
    bool abrirUrl(const QUrl &url) override {
        // The address is recorded before the failure is simulated, so an attempt that throws or is
        // refused is counted too.
        urls.append(url);
        // Throwing takes precedence: with this flag set, the value of opens is not looked at.
        if (throws) {
            throw UserFacingException(u"sem navegador"_s);
        }
        return opens;
    }
    // Replaces the whole hand-over of text and files: the content is kept for inspection, and no
    // file is written and no notice shown.
    QCoro::Task<> compartilharTexto(QWidget *, TextoComArquivos conteudo) override {
        shared.append(conteudo);
        co_return;
    }
    QList<QUrl> urls;
    QList<TextoComArquivos> shared;
    bool opens = true;
    bool throws = false;
};

CouponLine item(const QString &material, const QString &quantity, const QString &unit, const QString &total) {
    CouponLine line;
    line.material = material;
    line.quantity = quantity;
    line.unitPrice = unit;
    line.total = total;
    return line;
}

// The separator sits between two real lines and is not counted, so the item count is 2. The lines
// add up to 315,00 while the total is 1315,50, so a text that summed the lines instead of using
// the given total would be caught.
CouponData purchase() {
    CouponData data;
    data.companyName = u"Sucata Boa Vista"_s;
    data.operation = u"compra"_s;
    data.orderNumber = u"77"_s;
    data.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    data.counterpartyLabel = u"Fornecedor"_s;
    data.counterpartyValue = u"Ana Souza"_s;
    data.lines = {item(u"Cobre"_s, u"10,00 KG"_s, u"R$ 30,00"_s, u"R$ 300,00"_s), CouponLine::separator(),
                  item(u"Alumínio"_s, u"2,50 KG"_s, u"R$ 6,00"_s, u"R$ 15,00"_s)};
    data.itemCount = 2;
    data.total = 1315.5;
    return data;
}

// The expected text for purchase(). The separator leaves no line of its own, and a further blank
// line stands before the total. The amount goes through the same formatter as the product code, so
// its spacing matches exactly. As a namespace-scope constant it can be built before main runs, so
// the formatter must not need an application object.
const QString kPurchaseText = u"🧾 Pedido: 77\n"
                              u"🔁 Operação: Compra\n"
                              u"⏰ Data/Hora: 14/03/2026 09:26\n"
                              u"👤 Fornecedor: Ana Souza\n"
                              u"\n"
                              u"📦 Itens:\n"
                              u"*Cobre*\n"
                              u"10,00 KG x R$ 30,00\n"
                              u"R$ 300,00\n"
                              u"\n"
                              u"*Alumínio*\n"
                              u"2,50 KG x R$ 6,00\n"
                              u"R$ 15,00\n"
                              u"\n"
                              u"\n"
                              u"💰 Total: "_s +
                              formatCouponCurrency(1315.5) + u"\n"_s;

// The bytes of a picture: a PNG's signature and some filler.
QByteArray fakePng() { return QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(16, 'x'); }

// A picture of the order in the folder; its path, or nothing when it could not be written.
QString writePhoto(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    // A short write counts as a failure as well, so a returned path stands for a complete write.
    // The file is closed when the function returns.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    return path;
}

// Everything is taken by value, so the coroutine's frame keeps the share object, the data and the
// flag alive while dialogs are open. The context is a bare pointer and has to outlive the run. The
// flag is set only when the share returns normally; an exception that escapes it leaves the flag
// false, and the waiting test fails.
QCoro::Task<> runShare(std::shared_ptr<DialogCouponWhatsAppShare> share, QWidget *context, CouponData data,
                       QStringList attachments, std::optional<QString> forced, std::shared_ptr<bool> done) {
    auto sharing = share->share(context, std::move(data), std::move(attachments), std::move(forced));
    co_await std::move(sharing);
    *done = true;
}

class CouponWhatsAppShareTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base setup returns only from that function; this wrapper stops
        // the setup here as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // A virtual call, so a derived fixture can choose another opener. It comes before any test
        // starts a share.
        putOpener();
        files = &putInScope<ArquivoPlataforma, ScriptedSavePicker>();
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // A known text on the clipboard, so that a test can prove that nothing was copied.
        QApplication::clipboard()->setText(u"antes"_s);
    }

    // A test that stopped halfway can leave dialogs open. Closing them and pumping events lets the
    // waiting coroutines move on while the host widget still exists.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        pumpEvents();
    }

    // An override that puts another opener in scope leaves the opener field null, so tests on such
    // a fixture must not use it.
    virtual void putOpener() { opener = &putInScope<LinkOpener, RecordingLinkOpener>(); }

    // Starts a share without waiting for it and returns the flag that turns true at its end. With
    // no forced kind the share first asks for PDF or text; with one it skips that question.
    std::shared_ptr<bool> start(CouponData data, std::optional<QString> forced, QStringList attachments = {}) {
        auto done = std::make_shared<bool>(false);
        spawn(runShare(share, &host, std::move(data), std::move(attachments), std::move(forced), done));
        return done;
    }

    // Answers the text dialog with the button.
    void answerText(const QString &button) {
        // Waits for the dialog to open, since the share runs on its own and may not have reached
        // it yet. The assertions return from this helper alone, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        QuarvDialogRoute *route = waitForRoute(DialogCouponWhatsAppShare::kTextTitle);
        ASSERT_TRUE(route);
        ASSERT_TRUE(routeShows(route, u"Deseja compartilhar (WhatsApp) ou apenas copiar o texto?"_s));
        click(findButton(route, button));
    }

    // The weighing's picture, pesagem_1.png, written into the folder.
    static void writeWeighingPhoto(const QTemporaryDir &folder, QString &photo) {
        // The path goes out through a parameter because gtest's fatal assertions need a function
        // that returns void.
        ASSERT_TRUE(folder.isValid());
        photo = writePhoto(folder, u"pesagem_1.png"_s, fakePng());
        ASSERT_FALSE(photo.isEmpty());
    }

    // Shares the purchase as text with the attachments, "Compartilhar"
    // chosen, and waits until the share is over.
    void shareAsText(const QStringList &attachments) {
        // The purchase's text is fixed, so callers can compare the clipboard and the link with
        // kPurchaseText.
        std::shared_ptr<bool> done = start(purchase(), u"text"_s, attachments);
        ASSERT_NO_FATAL_FAILURE(answerText(u"Compartilhar"_s));
        ASSERT_TRUE(waitUntil([&] { return *done; }));
    }

    std::shared_ptr<DialogCouponWhatsAppShare> share = std::make_shared<DialogCouponWhatsAppShare>();
    // Points to the opener put in scope by putOpener(); it stays null in a fixture that overrides
    // that method.
    RecordingLinkOpener *opener = nullptr;
    ScriptedSavePicker *files = nullptr;
    QWidget host;
};

}  // namespace coupon_whatsapp_share_test

using namespace coupon_whatsapp_share_test;

TEST(CouponWhatsAppTextTest, SummarisesTheOrderLineByLine) {
    EXPECT_EQ(DialogCouponWhatsAppShare::buildText(purchase()), kPurchaseText);

    // A restricted purchase shows quantities only, and no total.
    CouponData restricted = purchase();
    // The restriction and the missing counterparty are tested together: prices, line totals and
    // the closing total vanish because of the first, and the "-" stands for the second.
    restricted.restrictedPurchase = true;
    restricted.counterpartyValue.reset();
    EXPECT_EQ(DialogCouponWhatsAppShare::buildText(restricted),
              u"🧾 Pedido: 77\n"
              u"🔁 Operação: Compra\n"
              u"⏰ Data/Hora: 14/03/2026 09:26\n"
              u"👤 Fornecedor: -\n"
              u"\n"
              u"📦 Itens:\n"
              u"*Cobre*\n"
              u"10,00 KG\n"
              u"\n"
              u"*Alumínio*\n"
              u"2,50 KG\n"
              u"\n"_s);
}

TEST(CouponWhatsAppTextTest, NamesTheOperationOnlyWhenItIsASaleOrAPurchase) {
    // The operation is matched regardless of case, in Portuguese and in English. A text that names
    // both, such as "compra e venda", counts as a sale, and one that names neither gets no line at
    // all.
    const struct {
        QString operation;
        QString line;  // empty: no operation line
    } cases[] = {
        {u"VENDA"_s, u"🔁 Operação: Venda\n"_s},
        {u"sale"_s, u"🔁 Operação: Venda\n"_s},
        {u"Purchase"_s, u"🔁 Operação: Compra\n"_s},
        {u"compra e venda"_s, u"🔁 Operação: Venda\n"_s},
        {u"transferência"_s, QString()},
    };
    for (const auto &c : cases) {
        CouponData data = purchase();
        data.operation = c.operation;
        const QString text = DialogCouponWhatsAppShare::buildText(data);
        const QStringList lines = text.split(u'\n');
        // The operation's place is the second line, index 1, right after the order number. When it
        // is left out, the time moves up into that place.
        if (c.line.isEmpty()) {
            EXPECT_FALSE(text.contains(u"Operação"_s)) << c.operation.toStdString();
            EXPECT_TRUE(lines.value(1).startsWith(u"⏰"_s)) << c.operation.toStdString();
        } else {
            // split() removed the line break, so it is put back before comparing with the expected
            // line.
            EXPECT_EQ(lines.value(1) + u"\n"_s, c.line) << c.operation.toStdString();
        }
    }
}

TEST(CouponWhatsAppTextTest, TheShareLinkCarriesTheWholeTextEncodedAsAComponent) {
    // The text holds "&" and "=" on purpose: unencoded, "7&x=1" would end the text after the 7 and
    // start a second parameter named x.
    const QUrl url = DialogCouponWhatsAppShare::shareUrl(u"https://api.whatsapp.com/send"_s,
                                                         u"🧾 Pedido: 7&x=1\n*Cobre* (ok)!"_s);
    EXPECT_EQ(url.toEncoded(),
              QByteArray("https://api.whatsapp.com/send?text=%F0%9F%A7%BE%20Pedido%3A%207%26x%3D1%0A*Cobre*%20(ok)!"));
    EXPECT_EQ(url.path(), u"/send"_s);
    // Decoding the parameter has to give back the whole text, line break and emoji included.
    EXPECT_EQ(QUrlQuery(url).queryItemValue(u"text"_s, QUrl::FullyDecoded), u"🧾 Pedido: 7&x=1\n*Cobre* (ok)!"_s);
}

TEST_F(CouponWhatsAppShareTest, AForcedTextGoesStraightToTheTextDialogAndCopies) {
    std::shared_ptr<bool> done = start(purchase(), u"text"_s);
    // The first dialog awaited is already the text dialog, so the forced kind has skipped the
    // choice of format.
    ASSERT_NO_FATAL_FAILURE(answerText(u"Copiar"_s));
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    EXPECT_EQ(QApplication::clipboard()->text(), kPurchaseText);
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, DialogCouponWhatsAppShare::kCopied);
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    // Copying alone opens no address and offers no file.
    EXPECT_TRUE(opener->urls.isEmpty());
    EXPECT_TRUE(files->offers.isEmpty());
}

TEST_F(CouponWhatsAppShareTest, SharingWithoutAttachmentsCopiesAndOpensTheLink) {
    // A link that is refused and one whose opening throws must end in the same message, while a
    // link that opens gives none.
    const struct {
        bool opens;
        bool throws;
        std::optional<QString> message;
    } cases[] = {
        {true, false, std::nullopt},
        {false, false, DialogCouponWhatsAppShare::kOpenFailed},
        {true, true, DialogCouponWhatsAppShare::kOpenFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.opens ? (c.throws ? "throws" : "opens") : "refuses");
        // The opener is shared by all cases of the loop, so its record is cleared to let the count
        // below refer to this case alone.
        opener->urls.clear();
        opener->opens = c.opens;
        opener->throws = c.throws;
        std::shared_ptr<bool> done = start(purchase(), u"texto"_s);  // anything but "pdf" is text
        ASSERT_NO_FATAL_FAILURE(answerText(u"Compartilhar"_s));
        ASSERT_TRUE(waitUntil([&] { return *done; }));
        // The text stays on the clipboard whatever the link did.
        EXPECT_EQ(QApplication::clipboard()->text(), kPurchaseText);
        ASSERT_EQ(opener->urls.size(), 1);
        // The link carries the same text that was put on the clipboard.
        EXPECT_EQ(opener->urls.first(),
                  DialogCouponWhatsAppShare::shareUrl(DialogCouponWhatsAppShare::kDefaultShareAddress, kPurchaseText));
        // The literal start of the address is compared too, so an error inside shareUrl() cannot
        // hide by appearing on both sides.
        EXPECT_TRUE(opener->urls.first().toEncoded().startsWith(
            "https://api.whatsapp.com/send?text=%F0%9F%A7%BE%20Pedido%3A%2077%0A"));
        EXPECT_TRUE(opener->shared.isEmpty());
        if (c.message) {
            ASSERT_TRUE(lastFeedback());
            EXPECT_EQ(lastFeedback()->message, *c.message);
            EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
        } else {
            EXPECT_FALSE(lastFeedback());
        }
    }
}

TEST_F(CouponWhatsAppShareTest, SharingWithAttachmentsHandsTheTextAndFilesOnInsteadOfTheLink) {
    QTemporaryDir folder;
    QString photo;
    // The picture is written first, because the share reads its bytes from the path it is given.
    ASSERT_NO_FATAL_FAILURE(writeWeighingPhoto(folder, photo));
    const QByteArray png = fakePng();

    ASSERT_NO_FATAL_FAILURE(shareAsText({photo}));
    // With files there is a single route out: the opener receives text, address and files
    // together, and abrirUrl() is not called separately.
    EXPECT_TRUE(opener->urls.isEmpty());
    ASSERT_EQ(opener->shared.size(), 1);
    // A reference into the recorder's list. It is used only before the next share, since a further
    // append could move the elements.
    const TextoComArquivos &shared = opener->shared.first();
    EXPECT_EQ(shared.texto, kPurchaseText);
    // The chat opens with the text, as it does without files.
    EXPECT_EQ(shared.endereco,
              DialogCouponWhatsAppShare::shareUrl(DialogCouponWhatsAppShare::kDefaultShareAddress, kPurchaseText));
    EXPECT_EQ(shared.assunto, u"Pedido 77"_s);
    ASSERT_EQ(shared.arquivos.size(), 1);
    // The file keeps its bare name without the folder, and the type matches the PNG it holds.
    EXPECT_EQ(shared.arquivos.first().nomeArquivo, u"pesagem_1.png"_s);
    EXPECT_EQ(shared.arquivos.first().tipoMime, u"image/png"_s);
    EXPECT_EQ(shared.arquivos.first().bytes, png);
    EXPECT_EQ(QApplication::clipboard()->text(), kPurchaseText);

    // An attachment that cannot be read ends in the text failure.
    ASSERT_NO_FATAL_FAILURE(shareAsText({folder.filePath(u"sumiu.png"_s)}));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, DialogCouponWhatsAppShare::kTextFailed);
    // Still the one entry from the first share: the unreadable file stopped the second before
    // anything was handed on.
    EXPECT_EQ(opener->shared.size(), 1);
}

namespace coupon_whatsapp_share_test {

// The desktop's hand-over itself, with only the opening of addresses recorded.
class AddressRecorder final : public LinkOpener {
public:
    // Only the opening of addresses is replaced. compartilharTexto() is not overridden, so the
    // base class's version copies the files, opens the chat and shows the notice.
    bool abrirUrl(const QUrl &url) override {
        urls.append(url);
        return true;
    }
    QList<QUrl> urls;
};

class CouponShareOnTheDesktopTest : public CouponWhatsAppShareTest {
protected:
    // Takes the place of the base fixture's recorder and leaves the inherited opener pointer null,
    // so tests here read addresses instead.
    void putOpener() override { addresses = &putInScope<LinkOpener, AddressRecorder>(); }
    AddressRecorder *addresses = nullptr;
};

}  // namespace coupon_whatsapp_share_test

TEST_F(CouponShareOnTheDesktopTest, AShareWithAPictureLeavesItUnderItsNameOpensTheChatAndSaysWhereItIs) {
    AddressRecorder &addresses = *this->addresses;
    QTemporaryDir folder;
    QString photo;
    ASSERT_NO_FATAL_FAILURE(writeWeighingPhoto(folder, photo));
    const QByteArray png = fakePng();

    // Returns once the share is over, while the notice about the files is still to be answered;
    // the share does not wait for it to be closed.
    ASSERT_NO_FATAL_FAILURE(shareAsText({photo}));

    // The file, under its own name, in the user's shared-files folder.
    const QString pasta = LinkOpener::pastaArquivosCompartilhados();
    // The folder lies under the user's documents folder, and the copy is found there by the
    // attachment's own name.
    EXPECT_TRUE(pasta.startsWith(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)))
        << pasta.toStdString();
    QFile kept(QDir(pasta).filePath(u"pesagem_1.png"_s));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The bytes are compared as well, since a file of the right name could still be empty or cut
    // short.
    EXPECT_EQ(kept.readAll(), png);
    // The chat opened with the text.
    ASSERT_EQ(addresses.urls.size(), 1);
    EXPECT_EQ(addresses.urls.first(),
              DialogCouponWhatsAppShare::shareUrl(DialogCouponWhatsAppShare::kDefaultShareAddress, kPurchaseText));
    // And the person is told what was copied and where the file is.
    QuarvDialogRoute *told = waitForRoute(LinkOpener::kTituloCompartilhado);
    ASSERT_TRUE(told);
    EXPECT_TRUE(routeShows(told, LinkOpener::textoCompartilhado(pasta, {u"pesagem_1.png"_s}, true)));
    EXPECT_TRUE(findButton(told, ArquivoPlataforma::kAbrirPasta));
    EXPECT_EQ(QApplication::clipboard()->text(), kPurchaseText);

    // The same picture shared again keeps the first copy and adds a second.
    click(findButton(told, ArquivoPlataforma::kFechar));
    ASSERT_NO_FATAL_FAILURE(shareAsText({photo}));
    // A name already taken gets a number before its extension, so pesagem_1.png is followed by
    // "pesagem_1 (2).png".
    EXPECT_TRUE(QFileInfo::exists(QDir(pasta).filePath(u"pesagem_1.png"_s)));
    EXPECT_TRUE(QFileInfo::exists(QDir(pasta).filePath(u"pesagem_1 (2).png"_s)));
}

TEST_F(CouponWhatsAppShareTest, ThePdfChoiceSavesTheA4ReceiptAsPedidoPdfInDocuments) {
    std::shared_ptr<bool> done = start(purchase(), std::nullopt);
    // No kind was forced, so the choice between PDF and text comes first.
    QuarvDialogRoute *choice = waitForRoute(DialogCouponWhatsAppShare::kChoiceTitle);
    ASSERT_TRUE(choice);
    // A click beside the dialog must not close it; leaving takes an explicit button.
    EXPECT_FALSE(choice->barrierDismissible());
    EXPECT_TRUE(routeShows(choice, u"Escolha o formato de compartilhamento:"_s));
    auto *pdf = choice->findChild<QToolButton *>(u"couponShareTilePdf"_s);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->text(), u"PDF"_s);
    click(pdf);
    // Building the PDF takes part of this wait, hence a limit of its own of 20 seconds.
    ASSERT_TRUE(waitUntil([&] { return *done; }, std::chrono::seconds(20)));
    ASSERT_EQ(files->offers.size(), 1);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(files->lastOfferedFolder(), QDir(documents).absolutePath());
    // The suggested name is made from the order number, 77.
    EXPECT_EQ(files->lastOfferedName(), u"Pedido_77.pdf"_s);
    EXPECT_EQ(files->offers.first().extensions, QStringList{u"pdf"_s});
    // The receipt is read back from the path that was offered, so this checks the file on disk and
    // not just the offer.
    QFile written(files->offers.first().path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The bytes are trimmed first, because a line break may follow the end marker of a PDF.
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    // The notice is found by its text, which includes the full path in the platform's own
    // notation.
    const QString said = ArquivoPlataforma::kArquivoSalvo + QDir::toNativeSeparators(files->offers.first().path);
    ASSERT_TRUE(waitForRoute(said));
    // The notice is closed here so that the check for remaining dialogs below holds.
    ASSERT_NO_FATAL_FAILURE(answerRoute(said, ArquivoPlataforma::kFechar));
    EXPECT_FALSE(lastFeedback());
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // A failed write says so.
    files->typed = QDir::home().filePath(u"nao-existe/Pedido_77.pdf"_s);
    // With "pdf" forced there is no choice dialog to answer; the share goes straight to saving.
    done = start(purchase(), u"pdf"_s);
    ASSERT_TRUE(waitUntil([&] { return *done; }, std::chrono::seconds(20)));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, DialogCouponWhatsAppShare::kPdfFailed);
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    // The path lies in a folder that does not exist, so the write fails and must not leave a file
    // behind.
    EXPECT_FALSE(QFileInfo::exists(*files->typed));
}

TEST_F(CouponWhatsAppShareTest, CancellingEitherDialogEndsSilently) {
    std::shared_ptr<bool> done = start(purchase(), std::nullopt);
    QuarvDialogRoute *choice = waitForRoute(DialogCouponWhatsAppShare::kChoiceTitle);
    ASSERT_TRUE(choice);
    // Cancelling the choice still ends the coroutine normally, so the flag is set just as after a
    // completed share.
    click(findButton(choice, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return *done; }));

    // Texto, then cancelling the text dialog.
    done = start(purchase(), std::nullopt);
    // The second run goes one dialog further, so cancelling is covered at both points where the
    // person is asked.
    choice = waitForRoute(DialogCouponWhatsAppShare::kChoiceTitle);
    ASSERT_TRUE(choice);
    click(choice->findChild<QToolButton *>(u"couponShareTileText"_s));
    ASSERT_NO_FATAL_FAILURE(answerText(u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return *done; }));

    // The text put there by the setup is still on the clipboard, so neither run copied anything
    // before it was cancelled.
    EXPECT_EQ(QApplication::clipboard()->text(), u"antes"_s);
    EXPECT_FALSE(lastFeedback());
    EXPECT_TRUE(opener->urls.isEmpty());
    EXPECT_TRUE(opener->shared.isEmpty());
    EXPECT_TRUE(files->offers.isEmpty());
}
