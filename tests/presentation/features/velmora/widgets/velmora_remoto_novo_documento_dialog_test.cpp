// The new remote document dialog: the order of its refusals, the titles a
// type change sets, the material lines, the photos (six at most, every one
// held as a JPEG) and the write it hands the document to, which keeps the
// dialog open until it answers and keeps everything when it fails.
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/velmora/state/velmora_remoto_estrutura.h"
#include "presentation/features/velmora/widgets/velmora_remoto_novo_documento_dialog.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/form_text_field.h"
#include "utils/images/image_upload_compression.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using NovoTexts = VelmoraRemotoNovoDocumentoTexts;

namespace {

// Builds a picture file in memory. A plain fill compresses to very little, while noise hardly
// compresses, which lets a test steer the size of the file through width and height.
QByteArray encodedImage(int width, int height, const char *format, bool noise) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    if (noise) {
        // The fixed seed gives the same pixels on every run, so the size limits checked against
        // the encoded file do not vary by chance.
        QRandomGenerator random(7);
        for (int y = 0; y < height; ++y) {
            // The cast fits because Format_RGB32 stores each pixel as 32 bits, the size of a QRgb.
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                line[x] = qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
            }
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Hands out the next picture queued, or none (a cancelled pick).
class QueuedImagePicker final : public ArquivoPlataforma {
public:
    // Records the title even when nothing is queued. attach relies on that count to see that the
    // picker was asked, also for a cancelled pick.
    QCoro::Task<std::optional<ArquivoEscolhido>> escolherArquivo(QWidget *, QString title, QStringList) override {
        titles.append(title);
        std::optional<ArquivoEscolhido> next;
        if (!queue.isEmpty()) {
            next = queue.takeFirst();
        }
        co_return next;
    }
    QList<ArquivoEscolhido> queue;
    QStringList titles;
};

// Holds the state shared by the tests: the picker whose queue they fill, and the closed and
// written flags that the coroutine started by open sets when its dialog ends.
class VelmoraRemotoNovoDocumentoDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // The fixture keeps only a plain pointer for filling the queue and reading the titles, and
        // never deletes the picker.
        picker = &putInScope<ArquivoPlataforma, QueuedImagePicker>();
        host.resize(1366, 768);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // A dialog left open still has a coroutine that will write to closed and written. Closing it
    // here and pumping events lets that happen while the fixture exists.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Starts the dialog without waiting for its end and returns its widget, or null if the route
    // does not appear, so callers assert on it first. Close an earlier dialog before calling this
    // again, since the route is found by a title they all share.
    VelmoraRemotoNovoDocumentoDialog *open(VelmoraRemotoGerarDocumento gerar = {}) {
        // Reset before the start, so a test that opens the dialog twice does not read the flags of
        // the first one.
        closed = false;
        written = false;
        // No captures, because the closure is a temporary and the coroutine outlives it. The
        // pointers are copied into the frame and lead to fixture members.
        spawn([](QWidget *context, VelmoraRemotoGerarDocumento write, bool *closed, bool *written) -> QCoro::Task<> {
            auto showing = mostrarNovoDocumentoRemoto(context, std::move(write));
            *written = co_await std::move(showing);
            *closed = true;
        }(&host, std::move(gerar), &closed, &written));
        QuarvDialogRoute *route = waitForRoute(NovoTexts::kTitulo);
        return route ? route->findChild<VelmoraRemotoNovoDocumentoDialog *>() : nullptr;
    }

    // Fields are found by object name, so the names used in these tests must match those the
    // dialog gives its widgets.
    static FormTextField *field(QWidget *dialog, const QString &name) {
        return dialog->findChild<FormTextField *>(name);
    }
    static void set(QWidget *dialog, const QString &name, const QString &text) { field(dialog, name)->setText(text); }
    static void setText(QWidget *dialog, const QString &text) {
        dialog->findChild<QPlainTextEdit *>(u"texto"_s)->setPlainText(text);
    }
    static QList<QWidget *> materialRows(QWidget *dialog) {
        QList<QWidget *> rows;
        for (QWidget *row : dialog->findChildren<QWidget *>(u"materialLinha"_s)) {
            // isHidden tells whether the row itself was hidden, not whether it can be seen now, so
            // rows inside a hidden load section would still count.
            if (row->parentWidget() && !row->isHidden()) {
                rows.append(row);
            }
        }
        return rows;
    }
    // Leaves the unit alone, so it keeps the "kg" a new line starts with.
    static void fillMaterial(QWidget *row, const QString &descricao, const QString &quantidade) {
        row->findChild<QLineEdit *>(u"materialDescricao"_s)->setText(descricao);
        row->findChild<QLineEdit *>(u"materialQuantidade"_s)->setText(quantidade);
    }
    // A sale that passes every check.
    static void fillSale(VelmoraRemotoNovoDocumentoDialog *dialog) {
        // The type goes first: it shows the load section that the next values belong to and sets a
        // title long enough to pass.
        dialog->escolherTipo(VelmoraRemotoTexts::kTipoVendaMateriais);
        set(dialog, u"placa"_s, u"abc1d23"_s);
        set(dialog, u"motorista"_s, u"Joao Pereira"_s);
        fillMaterial(materialRows(dialog).first(), u"Cobre misto"_s, u"120,5"_s);
    }

    // Only queues the file. Nothing reaches the dialog until the attach button is clicked.
    void queueJpeg(const QString &name = u"foto.jpg"_s) {
        picker->queue.append({name, encodedImage(64, 48, "JPEG", false), {}});
    }
    // Needs a click that really opens the picker, otherwise the wait runs out.
    void attach(VelmoraRemotoNovoDocumentoDialog *dialog) {
        const qsizetype before = picker->titles.size();
        click(dialog->findChild<QPushButton *>(u"anexarImagem"_s));
        // Both conditions are needed. isAnexando alone may still be false right after the click,
        // and a new title alone only shows that the picker was asked, not that the picture has
        // been taken in.
        ASSERT_TRUE(waitUntil([&] { return picker->titles.size() > before && !dialog->isAnexando(); }));
    }

    QWidget host;
    QueuedImagePicker *picker = nullptr;
    bool closed = false;
    bool written = false;
};

}  // namespace

// Covers the order of the checks and the limits of each one, first by reading the form directly
// and at the end through the button.
TEST_F(VelmoraRemotoNovoDocumentoDialogTest, RefusesInOrderUntilTheFormIsComplete) {
    VelmoraRemotoNovoDocumentoDialog *dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->tipo(), u"termo"_s);
    EXPECT_EQ(dialog->titulo(), NovoTexts::kTermoPadrao);
    // A new form starts as a term with the default title and a validity of 60 minutes.
    EXPECT_EQ(dialog->ttlMinutos(), 60);

    struct Case {
        const char *what;
        std::function<void(VelmoraRemotoNovoDocumentoDialog *)> fill;
        QString refusal;  // empty: accepted
    };
    // Lengths are counted after trimming. " ab " has two characters and is refused before the
    // equally short text "x" is looked at; "  123456789 " counts as nine and fails, while ten
    // characters pass.
    const QList<Case> cases = {
        {"a two-letter title before anything else",
         [](auto *d) {
             set(d, u"titulo"_s, u" ab "_s);
             setText(d, u"x"_s);
         },
         NovoTexts::kTituloCurto},
        {"a term of nine characters", [](auto *d) { setText(d, u"  123456789 "_s); }, NovoTexts::kTextoCurto},
        {"a term of ten characters", [](auto *d) { setText(d, u"1234567890"_s); }, {}},
        {"a sale without plate",
         [](auto *d) {
             // The sale cases start from a complete sale and spoil one field, so the refusal can
             // only come from that field.
             fillSale(d);
             set(d, u"placa"_s, u"  "_s);
         },
         NovoTexts::kSemPlaca},
        {"a sale whose driver has two letters",
         [](auto *d) {
             fillSale(d);
             set(d, u"motorista"_s, u"Jo"_s);
         },
         NovoTexts::kSemMotorista},
        {"a sale whose only line has a quantity but no description",
         [](auto *d) {
             fillSale(d);
             // A quantity alone does not make a material: without a description the line does not
             // count, and the sale has no other.
             fillMaterial(materialRows(d).first(), u"  "_s, u"10"_s);
         },
         NovoTexts::kSemMaterial},
        {"a sale with an unreadable value",
         [](auto *d) {
             // "12,3,4" has two commas and cannot be read as a number. The value is refused rather
             // than dropped, while an untouched value field passes in the other cases.
             fillSale(d);
             set(d, u"valorTotal"_s, u"12,3,4"_s);
         },
         NovoTexts::kValorInvalido},
        {"a sale with a grouped value", [](auto *d) {
             // The point groups thousands and the comma starts the decimals, so "1.234,56" is a
             // readable value.
             fillSale(d);
             set(d, u"valorTotal"_s, u"1.234,56"_s);
         },
         {}},
        // A value left in the hidden load section is not signed, so not read.
        {"a term after a sale with an unreadable value", [](auto *d) {
             fillSale(d);
             set(d, u"valorTotal"_s, u"abc"_s);
             d->escolherTipo(VelmoraRemotoTexts::kTipoTermo);
             setText(d, u"Texto do termo assinado."_s);
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case from a fresh form.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            // open finds its dialog by title, so the form of the previous case has to be gone
            // before the next one starts.
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        VelmoraRemotoNovoDocumentoDialog *form = open();
        ASSERT_TRUE(form);
        c.fill(form);
        // Reads and checks the form without sending anything. The result holds either a refusal or
        // a document, which the two checks below compare with each other.
        const VelmoraRemotoNovoDocumentoDialog::Leitura leitura = form->lerFormulario();
        EXPECT_EQ(leitura.recusa, c.refusal);
        EXPECT_EQ(leitura.documento.has_value(), c.refusal.isEmpty());
    }

    // The button shows the refusal and leaves the dialog open.
    VelmoraRemotoNovoDocumentoDialog *last = visibleRoutes().first()->findChild<VelmoraRemotoNovoDocumentoDialog *>();
    set(last, u"titulo"_s, u"ab"_s);
    // The form of the last case was complete, so the two-letter title is the only reason for this
    // refusal.
    click(last->findChild<QPushButton *>(u"gerarCodigo"_s));
    EXPECT_TRUE(waitForSnack(NovoTexts::kTituloCurto));
    EXPECT_FALSE(closed);
}

// A change of type replaces the default or a blank title and keeps other ones, except that
// choosing the sale puts its own title over whatever was typed.
TEST_F(VelmoraRemotoNovoDocumentoDialogTest, TypeChangesSetTheTitleAndKeepTheFields) {
    VelmoraRemotoNovoDocumentoDialog *dialog = open();
    ASSERT_TRUE(dialog);
    QWidget *carga = dialog->findChild<QWidget *>(u"dadosCarga"_s);
    EXPECT_TRUE(carga->isHidden());
    EXPECT_EQ(dialog->findChild<QLabel *>(u"dica"_s)->text(), NovoTexts::kDicaTexto);

    // The form still has the default title of a term, so it changes to "Recibo".
    dialog->escolherTipo(u"recibo"_s);
    EXPECT_EQ(dialog->titulo(), u"Recibo"_s);
    set(dialog, u"titulo"_s, u"Comprovante da carga"_s);
    // Choosing the type that is already set leaves the typed title as it is.
    dialog->escolherTipo(u"recibo"_s);
    EXPECT_EQ(dialog->titulo(), u"Comprovante da carga"_s);

    set(dialog, u"placa"_s, u"xyz9k88"_s);
    // The sale replaces even the typed "Comprovante da carga". This click also checks that the
    // button leads to the same change as escolherTipo.
    click(dialog->findChild<QPushButton *>(u"tipo_venda_materiais"_s));
    EXPECT_EQ(dialog->tipo(), u"venda_materiais"_s);
    EXPECT_EQ(dialog->titulo(), u"Venda / carga de materiais"_s);
    EXPECT_FALSE(carga->isHidden());
    EXPECT_EQ(dialog->findChild<QLabel *>(u"dica"_s)->text(), NovoTexts::kDicaVenda);

    // Going back to a term keeps the sale's title, since it is neither blank nor the default. The
    // load section is hidden but not cleared.
    dialog->escolherTipo(u"termo"_s);
    EXPECT_EQ(dialog->titulo(), u"Venda / carga de materiais"_s);
    EXPECT_TRUE(carga->isHidden());
    // The plate was typed in small letters, is held in capitals and survives the hiding of its
    // section.
    EXPECT_EQ(field(dialog, u"placa"_s)->text(), u"XYZ9K88"_s);
    set(dialog, u"titulo"_s, u"  "_s);
    // A blank title is filled with the default even though the type does not change.
    dialog->escolherTipo(u"termo"_s);
    EXPECT_EQ(dialog->titulo(), NovoTexts::kTermoPadrao);
    dialog->escolherTipo(u"recibo"_s);
    EXPECT_EQ(dialog->titulo(), u"Recibo"_s);
}

// Follows the lines as they are added, removed and read: numbers go by position, and there is
// always at least one line.
TEST_F(VelmoraRemotoNovoDocumentoDialogTest, MaterialLinesAreNumberedAndTheLastOneStays) {
    VelmoraRemotoNovoDocumentoDialog *dialog = open();
    ASSERT_TRUE(dialog);
    dialog->escolherTipo(u"venda_materiais"_s);
    ASSERT_EQ(materialRows(dialog).size(), 1);
    // With a single line its remove button is disabled, so the list cannot become empty.
    EXPECT_FALSE(materialRows(dialog).first()->findChild<QToolButton *>(u"removerMaterial"_s)->isEnabled());

    click(dialog->findChild<QPushButton *>(u"adicionarMaterial"_s));
    click(dialog->findChild<QPushButton *>(u"adicionarMaterial"_s));
    pumpEvents();
    QList<QWidget *> rows = materialRows(dialog);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(2)->findChild<QLineEdit *>(u"materialDescricao"_s)->placeholderText(), u"Material 3"_s);
    EXPECT_EQ(rows.at(2)->findChild<QLineEdit *>(u"materialUnidade"_s)->text(), u"kg"_s);
    for (QWidget *row : rows) {
        EXPECT_TRUE(row->findChild<QToolButton *>(u"removerMaterial"_s)->isEnabled());
    }
    fillMaterial(rows.at(0), u"Cobre"_s, u"1"_s);
    fillMaterial(rows.at(1), u"Latao"_s, u"2"_s);
    fillMaterial(rows.at(2), u"Ferro"_s, u"3"_s);
    // A unit of only spaces is read as "kg", as the structure shows further down.
    rows.at(2)->findChild<QLineEdit *>(u"materialUnidade"_s)->setText(u"  "_s);

    // Removes the middle line, so the one holding "Ferro" moves from third to second place.
    click(rows.at(1)->findChild<QToolButton *>(u"removerMaterial"_s));
    pumpEvents();
    // Fetched again because the old list still points to the removed row.
    rows = materialRows(dialog);
    ASSERT_EQ(dialog->materialCount(), 2);
    // The placeholder follows the new position, from "Material 3" to "Material 2", while the typed
    // text stays with its line.
    EXPECT_EQ(rows.at(1)->findChild<QLineEdit *>(u"materialDescricao"_s)->placeholderText(), u"Material 2"_s);

    set(dialog, u"placa"_s, u"abc1d23"_s);
    set(dialog, u"motorista"_s, u"Joao Pereira"_s);
    const auto leitura = dialog->lerFormulario();
    // On failure the refusal is printed, which tells which check stopped the form.
    ASSERT_TRUE(leitura.documento) << leitura.recusa.toStdString();
    const QJsonArray materiais = leitura.documento->estrutura.value(u"materiais"_s).toArray();
    ASSERT_EQ(materiais.size(), 2);
    EXPECT_EQ(materiais.at(0).toObject().value(u"descricao"_s).toString(), u"Cobre"_s);
    EXPECT_EQ(materiais.at(1).toObject().value(u"descricao"_s).toString(), u"Ferro"_s);
    EXPECT_EQ(materiais.at(1).toObject().value(u"unidade"_s).toString(), u"kg"_s);

    click(rows.at(0)->findChild<QToolButton *>(u"removerMaterial"_s));
    pumpEvents();
    EXPECT_EQ(dialog->materialCount(), 1);
    // Back at one line, the remove button is disabled again.
    EXPECT_FALSE(materialRows(dialog).first()->findChild<QToolButton *>(u"removerMaterial"_s)->isEnabled());
}

// The picker queue feeds the whole test in order, and a file that was not picked stays in it for a
// later attach.
TEST_F(VelmoraRemotoNovoDocumentoDialogTest, HoldsAtMostSixPhotosEachAsAJpeg) {
    VelmoraRemotoNovoDocumentoDialog *dialog = open();
    ASSERT_TRUE(dialog);

    // A cancelled pick holds nothing; an empty picked file is refused.
    attach(dialog);
    EXPECT_TRUE(dialog->fotos().isEmpty());
    // A file with a name but no bytes gets its own message, different from that of a picture that
    // cannot be decoded.
    picker->queue.append({u"vazio.jpg"_s, {}, {}});
    attach(dialog);
    EXPECT_TRUE(waitForSnack(NovoTexts::kCaminhoVazio));
    // Starts with a genuine PNG signature but holds no picture, so a look at the first bytes alone
    // would accept it. The length 20 is the 8 signature bytes, 11 characters of text and the
    // closing zero.
    picker->queue.append({u"quebrado.png"_s, QByteArray("\x89PNG\r\n\x1a\n not really", 20), {}});
    attach(dialog);
    EXPECT_TRUE(waitForSnack(NovoTexts::kFalhaAnexar));
    EXPECT_TRUE(dialog->fotos().isEmpty());

    // A PNG of about 100 KiB is held as a JPEG of the same size.
    const QByteArray png = encodedImage(190, 180, "PNG", true);
    // Noise barely compresses, so the file stays near its raw size of 190 x 180 x 3 = 102600
    // bytes. It lies under the upload target, which means the conversion to JPEG below does not
    // depend on the file being too large.
    ASSERT_GT(png.size(), 90 * 1024);
    ASSERT_LT(png.size(), kUploadImageTargetBytes);
    // The name is blank, so the photo is named after its position, foto_1.jpg.
    picker->queue.append({u"  "_s, png, {}});
    attach(dialog);
    ASSERT_EQ(dialog->fotos().size(), 1);
    const QByteArray held = dialog->fotos().first().bytes;
    // A JPEG starts with the bytes FF D8, whereas the picked file was a PNG.
    EXPECT_EQ(held.left(2), QByteArray("\xFF\xD8", 2));
    EXPECT_EQ(QImage::fromData(held).size(), QSize(190, 180));
    EXPECT_EQ(dialog->fotos().first().nome, u"foto_1.jpg"_s);
    EXPECT_EQ(picker->titles.last(), NovoTexts::kSelecionarImagem);

    // Five more photos bring the count from one to six. Their names are not blank and are kept.
    for (int i = 2; i <= 6; ++i) {
        queueJpeg(u"foto_%1.jpg"_s.arg(i));
        attach(dialog);
    }
    ASSERT_EQ(dialog->fotos().size(), 6);
    EXPECT_EQ(dialog->findChildren<QLabel *>(u"miniatura"_s).size(), 6);

    queueJpeg(u"setima.jpg"_s);
    // Clicked directly instead of through attach: at the limit the picker is not asked, so attach
    // would wait for a title that never comes. setima.jpg therefore stays in the queue.
    click(dialog->findChild<QPushButton *>(u"anexarImagem"_s));
    EXPECT_TRUE(waitForSnack(NovoTexts::kLimiteFotos));
    EXPECT_EQ(dialog->fotos().size(), 6);

    // Removing one makes room for another.
    QToolButton *remover = dialog->findChildren<QToolButton *>(u"removerFoto"_s).at(1);
    click(remover);
    pumpEvents();
    ASSERT_EQ(dialog->fotos().size(), 5);
    // Index 1 was foto_2.jpg, so foto_3.jpg moves up into its place.
    EXPECT_EQ(dialog->fotos().at(1).nome, u"foto_3.jpg"_s);
    // Nothing new is queued here. The picker hands out setima.jpg, left from the refused click.
    attach(dialog);
    ASSERT_EQ(dialog->fotos().size(), 6);
    EXPECT_EQ(dialog->fotos().last().nome, u"setima.jpg"_s);

    // The structure's entries hold those very bytes.
    setText(dialog, u"Termo com fotos anexadas."_s);
    const auto leitura = dialog->lerFormulario();
    ASSERT_TRUE(leitura.documento);
    const QJsonArray anexos = leitura.documento->estrutura.value(u"anexos"_s).toArray();
    ASSERT_EQ(anexos.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const QJsonObject anexo = anexos.at(i).toObject();
        EXPECT_EQ(anexo.value(u"mime"_s).toString(), u"image/jpeg"_s);
        // Entry i matches photo i, so the order is checked along with the content.
        EXPECT_EQ(QByteArray::fromBase64(anexo.value(u"base64"_s).toString().toLatin1()), dialog->fotos().at(i).bytes);
    }
    EXPECT_TRUE(leitura.documento->texto.contains(u"Fotos anexadas: 6"_s));
}

TEST_F(VelmoraRemotoNovoDocumentoDialogTest, StaysOpenWhileTheWriteRunsAndKeepsEverythingWhenItFails) {
    QList<VelmoraRemotoDocumentoGerado> sent;
    // What the write answers: a text means it failed and is shown to the user, an empty optional
    // means it succeeded.
    std::optional<QString> answer = u"Falha ao criar documento remoto."_s;
    // Gate for the write: while false, the write hangs and the busy state of the dialog can be
    // examined.
    bool release = false;
    VelmoraRemotoNovoDocumentoDialog *dialog =
        open([&](VelmoraRemotoDocumentoGerado documento) -> QCoro::Task<std::optional<QString>> {
            sent.append(documento);
            const bool *go = &release;
            // Sleeping between looks hands control back to the event loop, so the dialog stays
            // responsive while the write is pending.
            while (!*go) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            }
            co_return answer;
        });
    ASSERT_TRUE(dialog);
    fillSale(dialog);
    set(dialog, u"valorTotal"_s, u"1.500"_s);
    queueJpeg();
    attach(dialog);
    // The fourth entry of the validity list, checked below as 240 minutes.
    dialog->findChild<QComboBox *>(u"validade"_s)->setCurrentIndex(3);

    auto *gerar = dialog->findChild<QuarvDialogPrimaryButton *>(u"gerarCodigo"_s);
    click(gerar);
    // The write has begun once the document is recorded, and it cannot end before release is set,
    // so the checks that follow see the dialog busy.
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 1; }));
    EXPECT_TRUE(dialog->isGerando());
    EXPECT_EQ(gerar->text(), NovoTexts::kGerando);
    EXPECT_FALSE(gerar->isEnabled());
    EXPECT_FALSE(dialog->findChild<QPushButton *>(u"anexarImagem"_s)->isEnabled());
    EXPECT_FALSE(dialog->findChild<QWidget *>(u"cancelar"_s)->isEnabled());
    // Escape does not leave while the write runs.
    pressEscape(dialog->window());
    pumpEvents();
    EXPECT_FALSE(closed);

    // A copy, since the second write appends to sent and may move its elements.
    const VelmoraRemotoDocumentoGerado first = sent.first();
    EXPECT_EQ(first.tipo, u"venda_materiais"_s);
    EXPECT_EQ(first.titulo, u"Venda / carga de materiais"_s);
    EXPECT_EQ(first.ttlMinutos, 240);
    // The typed "1.500" means one thousand five hundred, not one and a half: the text shows it
    // ungrouped as 1500,00 and the structure holds 1500.0.
    EXPECT_TRUE(first.texto.split(u'\n').contains(u"Valor total: R$ 1500,00"_s));
    EXPECT_EQ(first.estrutura.value(u"valorTotal"_s).toDouble(), 1500.0);

    release = true;
    EXPECT_TRUE(waitForSnack(u"Falha ao criar documento remoto."_s));
    // The message and the end of the busy state are waited for separately, so the test does not
    // depend on which comes first.
    ASSERT_TRUE(waitUntil([&] { return !dialog->isGerando(); }));
    EXPECT_FALSE(closed);
    EXPECT_EQ(dialog->fotos().size(), 1);
    EXPECT_EQ(field(dialog, u"placa"_s)->text(), u"ABC1D23"_s);
    EXPECT_EQ(gerar->text(), NovoTexts::kGerarCodigo);

    // The gate is closed again and the answer switched to success before the second click,
    // otherwise this write would run straight through or fail again.
    release = false;
    answer.reset();
    click(gerar);
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 2; }));
    // The second document equals the first, photo included, so a failed write loses nothing that
    // was entered.
    EXPECT_EQ(sent.at(1).texto, first.texto);
    EXPECT_EQ(sent.at(1).estrutura, first.estrutura);
    release = true;
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    // Only a write that succeeded makes the dialog end with true.
    EXPECT_TRUE(written);
}

// Both ways out are tried with the same write function, so the final count of zero covers the two
// of them.
TEST_F(VelmoraRemotoNovoDocumentoDialogTest, CancelAndTheCrossCloseWithoutWriting) {
    int writes = 0;
    auto write = [&](VelmoraRemotoDocumentoGerado) -> QCoro::Task<std::optional<QString>> {
        ++writes;
        // This write would succeed at once, so one started by mistake would show up in the count.
        co_return std::nullopt;
    };
    VelmoraRemotoNovoDocumentoDialog *dialog = open(write);
    ASSERT_TRUE(dialog);
    // The form is complete, so the lack of a write comes from the cancelling and not from a
    // refusal.
    setText(dialog, u"Texto suficiente para gerar."_s);
    click(dialog->findChild<QWidget *>(u"cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_FALSE(written);

    // Opening again also resets closed, so the wait below is for this second dialog.
    dialog = open(write);
    ASSERT_TRUE(dialog);
    click(dialog->findChild<QToolButton *>(u"quarvFormClose"_s));
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_FALSE(written);
    EXPECT_EQ(writes, 0);
}
