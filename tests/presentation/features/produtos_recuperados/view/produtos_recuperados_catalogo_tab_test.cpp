// The store's catalogue offscreen against the fake service: the product form
// typed through its window (a new resale product, an edit through the write
// gate, a refused check), the stock entry under one key across a lost answer,
// the pictures fetched once per tab, and an online picture's upload form.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "scripted_write_prompt.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/features/produtos_recuperados/state/recuperado_produto_form_rules.h"
#include "presentation/features/produtos_recuperados/widgets/recuperados_catalogo_grid.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_catalogo_tab.h"
#include "presentation/features/produtos_recuperados/widgets/recuperado_produto_form_dialog.h"
#include "utils/access/permission_service.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QFile>
#include <QJsonArray>
#include <QListView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace produtos_recuperados_catalogo_tab_test {

using Texts = RecuperadoProdutoFormTexts;

const QString kProdutos = u"/api/produtos-recuperados"_s;
const QString kUpsert = u"/api/produtos-recuperados/upsert"_s;
const QString kImagem = u"/api/produtos-recuperados/imagem"_s;
const QString kEntrada = u"/api/produtos-recuperados/estoque/entrada"_s;

QByteArray pngBytes(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it is filled to give the same picture on every
    // run.
    image.fill(qRgb(30, 140, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each test runs the real tab and its dialogs against the fake service. SetUp registers the
// replies and the rights; a test then fills produtos, calls open() and works through the window
// with clicks and keys. What was sent is read back from the service's recorded requests.
class ProdutosRecuperadosCatalogoTabTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // Stops here if the base setup failed, because the lines below rely on the service it
        // prepares.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        // The fixture shares this prompt with the app scope, so a test can change its answer
        // midway and count how often it was asked. It agrees unless told otherwise.
        prompt = std::make_shared<ScriptedWritePrompt>(true);
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        signIn();
        // The list is built from produtos at the time of each request. A test has to fill it
        // before open() for the first load to see it, and a reload picks up later changes.
        service.on(u"GET"_s, kProdutos, [this](const RecordedRequest &) {
            QJsonArray list;
            for (const QJsonObject &produto : std::as_const(produtos)) {
                list.append(produto);
            }
            return FakeReply::json(list);
        });
        service.on(u"POST"_s, kUpsert, [this](const RecordedRequest &request) {
            const QJsonObject body = request.json().toObject();
            // An edit gets its own id back and a new product gets 77. The picture upload depends
            // on this id.
            return FakeReply::json(QJsonObject{{"id", body.contains("id") ? body.value("id") : QJsonValue(77)}});
        });
        service.on(u"POST"_s, kImagem, FakeReply::json(QJsonObject{{"ok", true}}));
        // The reply is fixed whatever quantity is sent; 14.5 agrees with the 12 in stock plus the
        // 2.5 entered in the stock test.
        service.on(u"POST"_s, kEntrada, FakeReply::json(QJsonObject{{"estoque_proprio", 14.5}}));
        service.on(u"GET"_s, u"/uploads/*"_s, [](const RecordedRequest &) {
            FakeReply reply;
            reply.body = pngBytes({64, 48});
            reply.contentType = "image/png";
            return reply;
        });
    }
    void TearDown() override {
        // Dialogs left open by a test, also by one that failed halfway, are closed while the
        // window still exists.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        window.reset();
    }

    void signIn() {
        // These rights cover viewing, creating, editing, stock entry and pictures. They must be in
        // place before open(), which takes the tab's configuration from the session.
        permissionServiceProvider().setFromLogin(
            false,
            {u"recuperados.catalogo.visualizar"_s, u"recuperados.catalogo.cadastrar"_s, u"recuperados.catalogo.editar"_s,
             u"recuperados.catalogo.estoque_entrada"_s, u"recuperados.catalogo.imagem"_s},
            true, u"operador"_s);
        signInTestUser(9, u"joana"_s, u"operador"_s);
    }

    // The tab with the session's rights; `picked` (when given) is what the
    // picture button answers.
    ProdutosRecuperadosCatalogoTab *open(std::optional<RecuperadoImagemSelecao> picked = std::nullopt,
                                         bool defaultConstructed = false) {
        // This branch uses the constructor without arguments, so the tab's own defaults are tested
        // too. `picked` has no effect here.
        if (defaultConstructed) {
            tab = new ProdutosRecuperadosCatalogoTab();
        } else {
            ProdutosRecuperadosCatalogoTab::Config config = ProdutosRecuperadosCatalogoTab::sessionConfig();
            // Capturing by value matters because the picker runs on a later click, when open() has
            // returned and its parameter is gone.
            config.picker = [picked](QWidget *, QString) -> QCoro::Task<std::optional<RecuperadoImagemSelecao>> {
                std::optional<RecuperadoImagemSelecao> answer = picked;  // a copy: every pick answers it
                co_return answer;
            };
            tab = new ProdutosRecuperadosCatalogoTab(std::move(config));
        }
        window = std::make_unique<RoutedWindow>(tab);
        window->resize(1000, 760);
        window->show();
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns a pointer. Waiting for the exposed window and the finished load means that
        // tests start with cards they can click.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitUntil([&] { return !tab->loading(); }));
        return tab;
    }

    void clickCard(int row) {
        QListView *grid = tab->grid();
        // The rectangle is in viewport coordinates, so its centre is mapped to the window before
        // the click. Sending the click to the window handle lets Qt find the widget under it, as
        // with a real mouse.
        const QRect rect = grid->visualRect(tab->model()->index(row, 0));
        const QPoint at = grid->viewport()->mapTo(window.get(), rect.center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The form of the open route showing `title`.
    RecuperadoProdutoForm *formOf(const QString &title) {
        // Besides returning the form, this stores the dialog in `route`, which save() searches for
        // its button. Call it before save(); it returns null if no such dialog appears.
        route = waitForRoute(title);
        return route ? route->findChild<RecuperadoProdutoForm *>() : nullptr;
    }

    // Focuses the field by a click through its window and types as a person.
    void type(QWidget *field, const QString &text) {
        scrollIntoView(field);
        clickThroughWindow(field);
        // Keys go to the widget with focus, so typing waits until the click has taken effect.
        EXPECT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        typeThroughWindow(field, text);
    }
    void press(QWidget *button) {
        scrollIntoView(button);
        clickThroughWindow(button);
        // Runs the events that the click has queued before the caller looks at the result.
        pumpEvents();
    }
    void toggle(QCheckBox *box) {
        scrollIntoView(box);
        // The box is switched with the keyboard: it takes focus and Space toggles it, so calling
        // this twice restores the first state.
        box->setFocus(Qt::TabFocusReason);
        pressKeyThroughWindow(box, Qt::Key_Space);
    }
    void save() { press(findButton(route, u"Salvar"_s)); }

    std::shared_ptr<ScriptedWritePrompt> prompt;
    QList<QJsonObject> produtos;
    std::unique_ptr<RoutedWindow> window;
    ProdutosRecuperadosCatalogoTab *tab = nullptr;
    // A QPointer turns null when the dialog is destroyed, which lets tests check that it closed
    // without touching a dead object.
    QPointer<QuarvDialogRoute> route;
};

QJsonObject reciclavel015() {
    // The spaces around the code are deliberate: the edit test expects them gone both from the
    // form and from the request.
    return QJsonObject{{"id", 42},
                       {"codigo", " 015 "},
                       {"nome", "Motor"},
                       {"tipo_estoque", "RECICLAVEL"},
                       {"material_origem_id", 12},
                       {"material_origem_nome", "Cobre mel"},
                       {"peso_padrao", 2.5},
                       {"unidade_medida", "UN"},
                       {"ativo", true}};
}

QJsonObject revenda50() {
    return QJsonObject{{"id", 50},      {"codigo", "020"},        {"nome", "Big bag"},
                       {"tipo_estoque", "REVENDA"}, {"preco_compra", 4}, {"preco_sugerido", 9.9},
                       {"estoque_proprio", 12},     {"unidade_medida", "KG"}, {"ativo", true}};
}

TEST_F(ProdutosRecuperadosCatalogoTabTest, ANewResaleKgProductIsTypedAndSentWithItsPricesAsReais) {
    open(std::nullopt, /*defaultConstructed=*/true);
    // The spy is attached after the first load, so that load cannot add to its count.
    QSignalSpy alterados(tab, &ProdutosRecuperadosCatalogoTab::produtosAlterados);
    ASSERT_TRUE(tab->novoButton());
    press(tab->novoButton());
    RecuperadoProdutoForm *form = formOf(u"Novo Produto Recuperado"_s);
    ASSERT_TRUE(form);
    // With an empty catalogue the preview starts at 001, and the label says that the final code is
    // given on saving.
    EXPECT_EQ(form->codigoLabel()->text(), u"001 (gerado ao salvar)"_s);

    type(form->nomeField(), u"Big bag"_s);
    toggle(form->revendaSwitch());
    ASSERT_TRUE(form->revendaSwitch()->isChecked());
    // This choice switches the product from pieces to a continuous measure. The price label then
    // speaks of kilograms, and "KG" goes out as the unit.
    press(form->continuaChoice());
    EXPECT_EQ(form->precoVendaLabel()->text(), u"Preço de venda por kg *"_s);
    type(form->precoCompraField(), u"3,5"_s);
    type(form->precoVendaField(), u"9,90"_s);
    save();

    // Saving is asynchronous, so the test waits for the request to be recorded before reading it.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"POST"_s, kUpsert) == 1; }));
    const QJsonObject expected{{"nome", "Big bag"},       {"descricao", ""},          {"tipo_estoque", "REVENDA"},
                               {"preco_compra", 3.5},     {"preco_sugerido", 9.9},    {"estoque_inicial", 0},
                               {"peso_padrao", QJsonValue::Null}, {"unidade_medida", "KG"},
                               {"exigir_cliente", false}, {"ativo", true}};
    const QJsonObject sent = service.lastRequest(u"POST"_s, kUpsert).json().toObject();
    EXPECT_EQ(sent, expected) << QJsonDocument(sent).toJson().toStdString();
    EXPECT_EQ(prompt->asked, 0) << "a new product asks no code";
    ASSERT_TRUE(waitForSnack(Texts::salvo));
    EXPECT_FALSE(route) << "the dialog closed";
    // One read comes from opening the tab and one from the reload after saving.
    EXPECT_EQ(service.count(u"GET"_s, kProdutos), 2) << "the catalogue read again";
    EXPECT_EQ(alterados.count(), 1) << "the store's other tabs are told";
    EXPECT_EQ(service.count(u"POST"_s, kImagem), 0);
}

TEST_F(ProdutosRecuperadosCatalogoTabTest, AnEditSendsTheTrimmedCodeAndIdOnlyOnceItsCodeIsGivenAndThenThePicture) {
    produtos = {reciclavel015()};
    RecuperadoImagemSelecao picked{.source = u"local"_s,
                                   .bytes = pngBytes({40, 30}),
                                   .fileName = u"foto.jpg"_s,
                                   .mimeType = u"image/jpeg"_s};
    open(picked);
    ASSERT_EQ(tab->model()->rowCount(), 1);
    clickCard(0);
    RecuperadoProdutoForm *form = formOf(u"Editar produto"_s);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->codigoLabel()->text(), u"015"_s);
    EXPECT_EQ(form->pesoPadraoField()->text(), u"2,500"_s) << "shown as it reads back";
    press(form->imagemButton());
    ASSERT_TRUE(waitUntil([&] { return form->imagemEscolhida().has_value(); }));

    // A declined code: nothing reaches the service, the dialog keeps the form.
    prompt->answer = false;
    // Declining the code ends in the same message as a failed save, and the form stays open with
    // its values, ready for another try.
    save();
    ASSERT_TRUE(waitUntil([&] { return prompt->asked == 1; }));
    ASSERT_TRUE(waitForSnack(Texts::falhaSalvar));
    EXPECT_EQ(service.count(u"POST"_s, kUpsert), 0);
    EXPECT_EQ(service.count(u"POST"_s, kImagem), 0) << "no picture without a saved id";
    EXPECT_TRUE(stillOpen(route));
    EXPECT_EQ(form->nomeField()->text(), u"Motor"_s);

    prompt->answer = true;
    // The same form is saved again without retyping, and the chosen picture is still held.
    save();
    // The picture goes out after the product because it needs the saved id, so once it has arrived
    // the product request can be read as well.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"POST"_s, kImagem) == 1; }));
    const QJsonObject sent = service.lastRequest(u"POST"_s, kUpsert).json().toObject();
    EXPECT_EQ(sent.value("codigo"), u"015"_s);
    EXPECT_EQ(sent.value("id"), 42);
    EXPECT_EQ(sent.value("material_origem_id"), 12);
    EXPECT_EQ(sent.value("peso_padrao"), 2.5) << "the weight shown reads back as stored";
    // One question per save: the refusal is not remembered, and the second attempt asks again.
    EXPECT_EQ(prompt->asked, 2);
    const QByteArray upload = service.lastRequest(u"POST"_s, kImagem).body;
    // In a multipart body a blank line separates a part's headers from its value, so this matches
    // the whole field: its name and the value 42.
    EXPECT_TRUE(upload.contains("name=\"produto_id\"\r\n\r\n42\r\n")) << upload.left(400).toStdString();
    ASSERT_TRUE(waitForSnack(Texts::salvo));
}

TEST_F(ProdutosRecuperadosCatalogoTabTest, ARefusedCheckKeepsTheDialogAndEverythingTyped) {
    open();
    press(tab->novoButton());
    RecuperadoProdutoForm *form = formOf(u"Novo Produto Recuperado"_s);
    ASSERT_TRUE(form);
    toggle(form->revendaSwitch());
    type(form->precoCompraField(), u"3,5"_s);
    type(form->precoVendaField(), u"9,90"_s);
    type(form->estoqueInicialField(), u"4"_s);
    // The name is the one thing left blank, so the refusal can be tied to it.
    save();
    ASSERT_TRUE(waitForSnack(Texts::nomeObrigatorio));
    EXPECT_TRUE(stillOpen(route));
    EXPECT_EQ(form->precoCompraField()->text(), u"3,5"_s);
    EXPECT_EQ(form->precoVendaField()->text(), u"9,90"_s);
    EXPECT_EQ(form->estoqueInicialField()->text(), u"4"_s);
    EXPECT_TRUE(form->revendaSwitch()->isChecked());

    // A recyclable product whose material was chosen and then cleared is refused.
    toggle(form->revendaSwitch());
    // With the name now filled in, the missing material is the next check to refuse the form.
    type(form->nomeField(), u"Motor"_s);
    MaterialItem cobre;
    cobre.id = u"12"_s;
    cobre.code = u"12"_s;
    cobre.name = u"Cobre mel"_s;
    form->materialField()->select(cobre);
    EXPECT_EQ(form->materialField()->text(), u"12 — Cobre mel"_s);
    // The picked item carries its id as text, and the form turns "12" into the number 12.
    EXPECT_EQ(form->values().materialOrigemId, 12);
    // Clearing through the field's own action has to drop the stored id as well as the text, or
    // the product would be saved with a material no longer shown.
    form->materialField()->clearAction()->trigger();
    save();
    ASSERT_TRUE(waitForSnack(Texts::materialObrigatorio));
    EXPECT_TRUE(stillOpen(route));
    // Both refusals come from the form's own checks, so nothing was sent in either attempt.
    EXPECT_EQ(service.count(u"POST"_s, kUpsert), 0);
}

TEST_F(ProdutosRecuperadosCatalogoTabTest, AStockEntryIsSentAsTypedAndItsRetryAfterALostAnswerKeepsItsKey) {
    produtos = {revenda50()};
    open();
    clickCard(0);
    RecuperadoProdutoForm *form = formOf(u"Editar produto"_s);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->precoCompraField()->text(), u"4,00"_s);
    QAbstractButton *entrada = findButton(route, u"Entrada estoque"_s);
    ASSERT_TRUE(entrada);
    press(entrada);
    // The stock dialog gets its own pointer, and `route` goes on pointing to the product form
    // beneath it.
    QPointer<QuarvDialogRoute> dialog = waitForRoute(u"Entrada de estoque"_s);
    ASSERT_TRUE(dialog);
    auto *quantidade = dialog->findChild<QLineEdit *>(u"quantidade"_s);
    auto *preco = dialog->findChild<QLineEdit *>(u"precoCompra"_s);
    ASSERT_TRUE(quantidade && preco);
    EXPECT_EQ(preco->text(), u"4,00"_s);
    type(quantidade, u"2,5"_s);
    // Typing nothing just gives the field focus. The prefilled 4,00 is then selected with Ctrl+A
    // so that the 0 replaces it instead of being added to it.
    type(preco, {});
    pressKeyThroughWindow(preco, Qt::Key_A, Qt::ControlModifier);
    typeThroughWindow(preco, u"0"_s);
    ASSERT_EQ(preco->text(), u"0"_s);

    // The request still reaches the service and is recorded, but its answer is lost. The client
    // cannot tell whether the entry was booked, which is the case the key exists for.
    service.dropAnswers(u"POST"_s, kEntrada);
    press(findButton(dialog, u"Registrar"_s));
    ASSERT_TRUE(waitForSnack(Texts::falhaEntrada));
    EXPECT_TRUE(stillOpen(dialog));
    press(findButton(dialog, u"Registrar"_s));
    // The pointer turns null once the second attempt is answered and the dialog is destroyed.
    ASSERT_TRUE(waitUntil([&] { return !dialog; }));

    const QList<RecordedRequest> posts = service.requestsTo(u"POST"_s, kEntrada);
    ASSERT_EQ(posts.size(), 2);
    const QJsonObject body = posts.last().json().toObject();
    EXPECT_EQ(body.value("produto_recuperado_id"), 50);
    EXPECT_EQ(body.value("quantidade"), 2.5);
    // A purchase price of 0 is a typed value and must be sent as such, not replaced by the
    // product's price of 4.
    EXPECT_EQ(body.value("preco_compra"), 0);
    const QByteArray key = posts.first().header("Idempotency-Key");
    EXPECT_FALSE(key.isEmpty());
    // An equal key on both requests lets a service recognise the repeat and avoid booking the 2.5
    // twice.
    EXPECT_EQ(posts.last().header("Idempotency-Key"), key) << "the retry is the same entry";
    ASSERT_TRUE(waitForSnack(u"Entrada registrada. Estoque: 14,5"_s));
    // Registering stock leaves the product itself alone: the form beneath is not saved along with
    // it.
    EXPECT_EQ(service.count(u"POST"_s, kUpsert), 0);
}

TEST_F(ProdutosRecuperadosCatalogoTabTest, PicturesAreFetchedOncePerTabAndInlineOnesNotAtAll) {
    const QString shared = service.baseUrl() + u"/uploads/a.png"_s;
    QJsonObject a = reciclavel015();
    a.insert("imagem_url", shared);
    QJsonObject b = revenda50();
    b.insert("imagem_url", shared);
    QJsonObject c = revenda50();
    c.insert("id", 51);
    // A data address carries the picture's bytes in itself, so there is nothing to fetch. The new
    // id keeps this card distinct from the other resale product.
    c.insert("imagem_url", u"data:image/png;base64,"_s + QString::fromLatin1(pngBytes({8, 8}).toBase64()));
    produtos = {a, b, c};
    const auto pictureGets = [&] {
        int n = 0;
        for (const RecordedRequest &request : service.requests()) {
            // The comparison yields a bool, which adds 1 for each matching request.
            n += request.method == u"GET"_s && request.path.startsWith(u"/uploads/"_s);
        }
        return n;
    };

    open();
    ASSERT_EQ(tab->model()->rowCount(), 3);
    // The address as the cards hold it (the client adds its own query).
    const QString card = tab->produtos().at(0).imagemUrl.value_or(QString());
    ASSERT_TRUE(card.startsWith(shared)) << card.toStdString();
    ASSERT_EQ(tab->produtos().at(1).imagemUrl, card);
    // request() reports the current state of an address, so it is polled until the picture has
    // arrived. Asking again must not start another fetch, as the count below confirms.
    ASSERT_TRUE(waitUntil([&] { return tab->pictures()->request(card) == CatalogoPictureStore::State::loaded; }));
    EXPECT_EQ(pictureGets(), 1) << "two cards, one address";
    EXPECT_EQ(tab->pictures()->request(tab->produtos().at(2).imagemUrl.value_or(QString())),
              CatalogoPictureStore::State::loaded);
    runTask(tab->reload());
    pumpEvents();
    EXPECT_EQ(pictureGets(), 1) << "a reload of the same tab asks nothing again";
    // Whatever remains after taking away the catalogue reads and picture fetches would be a
    // request that nobody expected.
    const int others = static_cast<int>(service.requests().size()) - service.count(u"GET"_s, kProdutos) - pictureGets();
    EXPECT_EQ(others, 0) << "the inline picture made no request";

    // The first tab goes away here, and its pictures with it. The service's records carry on, so
    // the new tab's single fetch brings the total to 2.
    window.reset();
    open();
    ASSERT_TRUE(waitUntil([&] { return pictureGets() == 2; })) << "a new tab fetches once more";
    // Allows a short time for a surplus fetch to show up before the count is checked again.
    pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(pictureGets(), 2);
}

TEST_F(ProdutosRecuperadosCatalogoTabTest, AnOnlinePickUploadsItsOriginAndNoFile) {
    produtos = {reciclavel015()};
    const std::optional<RecuperadoImagemSelecao> picked =
        selecaoOnlineRecuperado(QJsonObject{{"id", "ov-77"},
                                            {"url", service.baseUrl() + u"/uploads/full.jpg"_s},
                                            {"thumbnail", service.baseUrl() + u"/uploads/thumb.png"_s},
                                            {"title", "Motor velho"},
                                            {"license", "cc-by"}},
                                u"openverse"_s);
    // The selection is optional, so it is checked before it is handed to the picker.
    ASSERT_TRUE(picked);
    open(picked);
    clickCard(0);
    RecuperadoProdutoForm *form = formOf(u"Editar produto"_s);
    ASSERT_TRUE(form);
    press(form->imagemButton());
    ASSERT_TRUE(waitUntil([&] { return form->imagemEscolhida().has_value(); }));
    save();
    ASSERT_TRUE(waitUntil([&] { return service.count(u"POST"_s, kImagem) == 1; }));
    const RecordedRequest upload = service.lastRequest(u"POST"_s, kImagem);

    // Read back as a mail reader reads a multipart message.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(u"upload.eml"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The boundary between the parts is named in the Content-Type header, so that header is
    // written ahead of the body. The empty line ends the headers.
    file.write("Content-Type: " + upload.header("Content-Type") + "\r\nMIME-Version: 1.0\r\n\r\n" + upload.body);
    // Closing flushes the file, so the Python process reads it complete.
    file.close();
    QProcess python;
    // An independent parser checks the form, which needs python3 on the path. The script prints
    // each part by name, with its value if it has no file name; the file's path arrives as
    // sys.argv[1].
    python.start(u"python3"_s, {u"-c"_s, uR"(import email, email.policy, json, sys
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
out = {}
for part in m.iter_parts():
    name = part.get_param('name', header='content-disposition')
    out[name] = {'value': part.get_content() if part.get_filename() is None else None, 'file': part.get_filename()}
print(json.dumps({'multipart': m.is_multipart(), 'parts': out}))
)"_s, file.fileName()});
    // This is also false if the process could not start, so a machine without Python fails here.
    ASSERT_TRUE(python.waitForFinished(30'000));
    const QByteArray printed = python.readAllStandardOutput();
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject read = QJsonDocument::fromJson(printed).object();
    ASSERT_TRUE(read.value("multipart").toBool()) << printed.toStdString();
    const QJsonObject parts = read.value("parts").toObject();
    // A part that is missing gives an undefined value, which equals none of the expected texts, so
    // its check fails.
    const auto value = [&](const char *name) { return parts.value(QLatin1String(name)).toObject().value("value"); };
    EXPECT_EQ(value("produto_id"), u"42"_s);
    // The category sent is the product's name, not the title of the online picture.
    EXPECT_EQ(value("categoria"), u"Motor"_s);
    EXPECT_EQ(value("source"), u"openverse"_s);
    EXPECT_EQ(value("openverse_id"), u"ov-77"_s);
    // The address sent is that of the full picture, not of its thumbnail.
    EXPECT_EQ(value("openverse_url"), QJsonValue(service.baseUrl() + u"/uploads/full.jpg"_s));
    EXPECT_EQ(value("licenca"), u"cc-by"_s);
    EXPECT_FALSE(parts.contains("file")) << printed.toStdString();
    // A file name in any part would mean that picture bytes were attached, although an online pick
    // sends just its origin.
    for (const QJsonValue &part : parts) {
        EXPECT_TRUE(part.toObject().value("file").isNull()) << "no part carries a file";
    }
}

}  // namespace produtos_recuperados_catalogo_tab_test
