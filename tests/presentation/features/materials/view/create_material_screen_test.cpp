/*
 * Runs the material form in a real window against a scripted service, from opening it to the
 * request that a save sends. The fixture supplies the answers, a file picker with a preset path
 * and helpers that click and type through the window; each test opens the form, acts on it and
 * then waits for its task. The task finishes when the form closes, with true after a save and
 * false after a cancel. A test has to wait for the automatic code, a dialog or a message before
 * its next step, because these arrive through the event loop.
 */
#include "scripted_path_picker.h"
#include "form_parts.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/state/app_scope.h"
#include "presentation/features/materials/view/create_material_screen.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/form_text_field.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Builds the service's answer with one material per code and ids counted from 1; an empty list
// gives an empty array.
QJsonArray catalogueOf(const QStringList &codes) {
    QJsonArray list;
    int id = 0;
    for (const QString &code : codes) {
        list.append(QJsonObject{{"id", QString::number(++id)}, {"code", code}, {"name", "Material " + code}});
    }
    return list;
}

// Holds the window, the service answers and the running form task. A test sets the catalogue
// before it opens the form, and may change the save status between two tries.
class CreateMaterialScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base class returns only from its own function; the macro makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005");
        picker = &putInScope<ArquivoPlataforma, ScriptedPathPicker>();
        // The answers are built on each request from the fixture's current members, so values
        // assigned after this point still take effect.
        service.on("GET", "/api/materials", [this](const RecordedRequest &) { return FakeReply::json(catalogue); });
        service.on("POST", "/api/materials/create", [this](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"ok", true}}, createStatus); });
        host.resize(1200, 900);
        host.show();
        // Clicks and keys go through the window, so it must be on screen before a test begins.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override {
        // Closes dialogs that a failed assertion left open.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        // Lets the closing run its course while the window and the task still exist.
        pumpEvents();
    }

    // Opens the form for a new material when given none, otherwise for editing, and waits for the
    // dialog with the matching title. Returns null if that dialog does not appear, which is why
    // callers assert on the result.
    CreateMaterialScreen *open(std::optional<MaterialItem> material) {
        const bool editing = material.has_value();
        // The task is stored instead of awaited, because it stays unfinished while the form is
        // open and the test has to act in the meantime.
        task = showMaterialFormBottomSheet(&host, editing, std::move(material), {"Ativo", "Inativo"});
        QuarvDialogRoute *route = waitForRoute(editing ? "Editar material" : "Cadastrar material");
        return route ? route->findChild<CreateMaterialScreen *>() : nullptr;
    }

    static void typeInto(FormTextField *field, const QString &text) {
        QLineEdit *line = field->lineEdit();
        // Keys are sent to the window and reach whichever field has the focus. Selecting the old
        // text makes the new text replace it.
        line->setFocus();
        line->selectAll();
        typeThroughWindow(line->window(), text);
    }

    // Returns nothing because the assertions inside need a void function; callers wrap it so that
    // a failure here stops them too.
    void chooseFirstCategory(CreateMaterialScreen *form) {
        clickThroughWindow(findButton(form, "Escolher categoria"));
        // Inside this function the name stands for the category dialog and hides the fixture's
        // file picker.
        QuarvDialogRoute *picker = waitForRoute("Selecionar categoria");
        ASSERT_TRUE(picker);
        clickThroughWindow(findButton(picker, "Selecionar"));
        // The choice reaches the form only after the dialog has closed, so a test that went on at
        // once could save without a category.
        ASSERT_TRUE(waitUntil([&] { return form->categoryChoice().has_value(); }));
    }

    // Reads the body as JSON, which fits a save without a picture; with one, the request has to be
    // read as form parts.
    QJsonObject lastCreate() const { return service.lastRequest("POST", "/api/materials/create").json().toObject(); }

    QJsonArray catalogue;
    int createStatus = 200;
    ScriptedPathPicker *picker = nullptr;
    QWidget host;
    QTemporaryDir folder;
    // Declared last, so it is destroyed first, before the window that its form was opened on.
    QCoro::Task<bool> task;
};

TEST_F(CreateMaterialScreenTest, ANewMaterialGetsTheFirstFreeCodeOfTheWholeCatalogue) {
    QStringList codes;
    // The gap at 437 lies far beyond the first 250 entries; a form that read only those would
    // offer 251.
    for (int i = 1; i <= 600; ++i) {
        if (i != 437) {
            codes.append(i < 10 ? QStringLiteral("0%1").arg(i) : QString::number(i));
        }
    }
    catalogue = catalogueOf(codes);
    CreateMaterialScreen *form = open(std::nullopt);
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitUntil([&] { return form->codeField()->text() == "437"; }));
    EXPECT_GE(service.lastRequest("GET", "/api/materials").query.queryItemValue("limit").toInt(), 1000)
        << "the whole catalogue is read, not its first 250";
    // Fails only when the field is both enabled and writable, so a disabled field and a read-only
    // one are equally accepted.
    EXPECT_FALSE(form->codeField()->lineEdit()->isEnabled() && !form->codeField()->lineEdit()->isReadOnly())
        << "an automatic code is not typed";
    EXPECT_EQ(form->unitLabel()->text(), QString::fromUtf8("KG — Quilograma"));
    EXPECT_EQ(form->categoryLabel()->text(), "Selecione a categoria");

    // Unticking the box lets the code be typed.
    clickThroughWindow(form->findChild<QCheckBox *>("materialFormAutoCode"));
    EXPECT_TRUE(form->codeField()->lineEdit()->isEnabled());
    EXPECT_FALSE(form->codeField()->lineEdit()->isReadOnly());
    clickThroughWindow(findButton(form, "Cancelar"));
    // A cancelled form reports that nothing was saved.
    EXPECT_FALSE(runTask(std::move(task)));
}

TEST_F(CreateMaterialScreenTest, WithoutAnAnswerNoCodeIsGuessed) {
    // Stopped before the form opens, so the request for the catalogue gets no answer.
    service.stop();
    CreateMaterialScreen *form = open(std::nullopt);
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitForSnack("Não foi possível gerar o código automaticamente."));
    EXPECT_EQ(form->codeField()->text(), "");
    // The busy state must end after a failure too, not only when a code arrives.
    EXPECT_FALSE(form->isGenerating());
}

TEST_F(CreateMaterialScreenTest, TypedNumbersAreReadAsTheYardWritesThemAndBadOnesSendNothing) {
    catalogue = catalogueOf({"01"});
    CreateMaterialScreen *form = open(std::nullopt);
    ASSERT_TRUE(form);
    // Waits for the automatic code before typing; the same "02" is expected in the saved request.
    ASSERT_TRUE(waitUntil([&] { return form->codeField()->text() == "02"; }));
    typeInto(form->nameField(), "Cobre mel");
    ASSERT_NO_FATAL_FAILURE(chooseFirstCategory(form));

    struct Case {
        QString purchase;
        QString sale;
        QString refusal;  // empty: saved
    };
    // The second row has a valid purchase price, so its refusal can only come from the sale price.
    const QList<Case> refused = {
        {"abc", "", "Valor de compra inválido."},
        {"10", "1,2,3", "Valor de venda inválido."},
        {"-3", "", "Valor de compra inválido."},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.purchase.toStdString());
        typeInto(form->purchaseField(), c.purchase);
        typeInto(form->saleField(), c.sale);
        clickThroughWindow(findButton(form, "Salvar material"));
        ASSERT_TRUE(waitForSnack(c.refusal));
        // The numbers are checked before anything is sent, and the form stays open for the next
        // row to type over the fields.
        EXPECT_EQ(service.count("POST", "/api/materials/create"), 0);
    }

    // A refused save keeps the form open with what was typed.
    createStatus = 500;
    typeInto(form->purchaseField(), "1.234,56");
    typeInto(form->saleField(), "12,5");
    clickThroughWindow(findButton(form, "Salvar material"));
    ASSERT_TRUE(waitForSnack("Não foi possível salvar o material."));
    // The text stays exactly as typed, thousands dot included.
    EXPECT_EQ(form->purchaseField()->text(), "1.234,56");
    EXPECT_FALSE(form->isSaving());

    // The second try retypes nothing, so the numbers sent come from the text that survived the
    // failure.
    createStatus = 200;
    clickThroughWindow(findButton(form, "Salvar material"));
    EXPECT_TRUE(runTask(std::move(task)));
    const QJsonObject sent = lastCreate();
    EXPECT_DOUBLE_EQ(sent["preco"].toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(sent["preco_venda"].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(sent["quantidade"].toDouble(), 0) << "an empty stock is 0";
    EXPECT_EQ(sent["codigo_material"].toString(), "02");
    EXPECT_EQ(sent["unidade_medida"].toString(), "KG");
    // The path of the first category in the dialog, group and entry joined by " > ".
    EXPECT_EQ(sent["categoria"].toString(), "Papel e Papelão > Papel branco");
    EXPECT_EQ(sent["status"].toString(), "Ativo");
}

TEST_F(CreateMaterialScreenTest, AnEditedMaterialKeepsItsCategoryUnitAndStock) {
    struct Case {
        QString category;
        QString unit;
        QString shownCategory;
        QString shownUnit;
        QString savedUnit;
    };
    // "kg" belongs to the catalogue, so it is shown with its full label and saved as "KG". "Peça"
    // resolves to no unit and must be shown and saved unchanged, or an edit would alter it.
    const QList<Case> cases = {
        {QString::fromUtf8("Plásticos > PET"), "kg", QString::fromUtf8("Plásticos > PET"),
         QString::fromUtf8("KG — Quilograma"), "KG"},
        {"Sucata diversa", QString::fromUtf8("Peça"), "Sucata diversa", QString::fromUtf8("Peça"),
         QString::fromUtf8("Peça")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.category.toStdString());
        // Earlier rows have sent requests of their own; clearing them keeps the count at the end
        // to this row alone.
        service.clearLog();
        const MaterialItem material{.id = "9", .code = "07", .name = "PET cristal", .unit = c.unit,
                                    .status = "inativo", .category = c.category, .price = 1500, .salePrice = 1.5,
                                    .quantity = 3};
        CreateMaterialScreen *form = open(material);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->categoryLabel()->text(), c.shownCategory);
        EXPECT_EQ(form->unitLabel()->text(), c.shownUnit);
        EXPECT_EQ(form->purchaseField()->text(), "1500,00");
        EXPECT_EQ(form->statusField()->current(), "Inativo");
        // The stock can't be edited here, but the 3 of the material must still be in the request
        // below.
        EXPECT_FALSE(form->quantityField()->isVisible());
        EXPECT_FALSE(findButton(form, "Gerar código")->isEnabled());
        clickThroughWindow(findButton(form, "Salvar material"));
        EXPECT_TRUE(runTask(std::move(task)));
        const QJsonObject sent = lastCreate();
        EXPECT_EQ(sent["categoria"].toString(), c.category);
        EXPECT_EQ(sent["unidade_medida"].toString(), c.savedUnit);
        EXPECT_DOUBLE_EQ(sent["preco"].toDouble(), 1500) << "\"1500.00\" is not read as 1.5";
        EXPECT_DOUBLE_EQ(sent["quantidade"].toDouble(), 3);
        EXPECT_EQ(sent["codigo_material"].toString(), "07");
        EXPECT_EQ(service.count("GET", "/api/materials"), 0) << "no code is generated while editing";
    }
}

TEST_F(CreateMaterialScreenTest, APickedPictureIsSentAsASmallJpegPart) {
    // Larger than the sent picture on both sides and in a 4:3 ratio, so shrinking and proportions
    // can both be checked.
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(QColor(90, 120, 40));
    const QString path = folder.filePath("foto.png");
    ASSERT_TRUE(image.save(path, "PNG"));
    picker->path = path;

    // Already has a category, so the save needs no further choice.
    const MaterialItem material{.id = "3", .code = "03", .name = "Alumínio", .unit = "KG",
                                .category = QString::fromUtf8("Plásticos > PET")};
    CreateMaterialScreen *form = open(material);
    ASSERT_TRUE(form);
    EXPECT_TRUE(findLabel(form, "Nenhuma imagem selecionada."));
    clickThroughWindow(findButton(form, "Selecionar"));
    // Allows 30 seconds, as a picture of twelve million pixels has to be read and shrunk first.
    ASSERT_TRUE(waitUntil([&] { return form->pickedImage().has_value(); }, std::chrono::milliseconds(30000)));
    EXPECT_TRUE(findButton(form, "Trocar"));
    EXPECT_TRUE(findButton(form, "Desfazer seleção")->isVisible());
    clickThroughWindow(findButton(form, "Salvar material"));
    EXPECT_TRUE(runTask(std::move(task)));

    const QList<FormPart> parts = formParts(service.lastRequest("POST", "/api/materials/create"));
    // With a picture the save goes out as several form parts, and the picture is the one named
    // "file".
    const auto file = std::find_if(parts.begin(), parts.end(), [](const FormPart &part) { return part.name == "file"; });
    ASSERT_NE(file, parts.end());
    EXPECT_EQ(file->fileName, "foto.jpg");
    EXPECT_EQ(file->contentType, "image/jpeg");
    const QString sentPath = folder.filePath("sent.jpg");
    QFile sent(sentPath);
    ASSERT_TRUE(sent.open(QIODevice::WriteOnly));
    sent.write(file->value);
    // Closing writes out buffered bytes before another program reads the file.
    sent.close();
    QProcess identify;
    // Reads format and size from the bytes themselves, so a PNG merely labelled as a JPEG would be
    // noticed.
    identify.start("identify", {"-format", "%m %wx%h", sentPath});
    ASSERT_TRUE(identify.waitForFinished(20000));
    // The longer side is brought to 1280 and the other follows: 3000 × 1280 / 4000 = 960.
    EXPECT_EQ(QString::fromUtf8(identify.readAllStandardOutput()).trimmed(), "JPEG 1280x960");
}

TEST_F(CreateMaterialScreenTest, OnlyItsButtonsCloseTheForm) {
    catalogue = catalogueOf({});
    CreateMaterialScreen *form = open(std::nullopt);
    ASSERT_TRUE(form);
    // The guarded pointer turns null if the dialog is destroyed, so the check below does not touch
    // a dead object.
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(form);
    // Neither Escape nor a tap outside may close the form, which would lose what was typed.
    pressKeyThroughWindow(route, Qt::Key_Escape);
    tapBarrier(route);
    ASSERT_TRUE(stillOpen(route));
    typeInto(form->nameField(), "Sem categoria");
    clickThroughWindow(findButton(form, "Salvar material"));
    // A name alone is not enough: without a category the save is refused and the form stays open.
    ASSERT_TRUE(waitForSnack("Selecione a categoria do material."));
    clickThroughWindow(findButton(form, "Fechar"));
    // Closing by this button counts as not saved, just like a cancel.
    EXPECT_FALSE(runTask(std::move(task)));
}

}  // namespace
