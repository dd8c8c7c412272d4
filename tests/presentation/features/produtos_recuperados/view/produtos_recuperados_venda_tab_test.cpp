// The store's sale tab offscreen against the loopback fake service: lines of
// each sale mode through the add-item dialog into the sale's items, the
// dialog's refusals, the search's debounce on the program's clock, the client
// that some products require, the cancel, and the sale with its one key, its
// refusals and its receipt (to a loopback roll printer and in the A4 preview),
// and the product pictures the list, the dialog and the cart share.
#include "async_helpers.h"
#include "escpos_loopback_printer.h"
#include "feedback_recorder.h"
#include "loopback_address.h"
#include "pdf_tools.h"
#include "quarv_dialog_test_helpers.h"
#include "recording_raw_printer.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "test_environment.h"
#include "timed_keys.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"
#include "core/state/app_scope.h"
#include "presentation/features/produtos_recuperados/widgets/recuperados_catalogo_grid.h"
#include "presentation/features/produtos_recuperados/widgets/recuperados_venda_lista.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_venda_tab.h"
#include "presentation/features/produtos_recuperados/widgets/recuperado_adicionar_item_dialog.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "services/printing/escpos_transport.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/preferences/recuperados_carrinho_preferences.h"

#include <QApplication>
#include <QBuffer>
#include <QHelpEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace produtos_recuperados_venda_tab_test {

// Sales run here from the product list through the add-item dialog and the cart to the fake
// service, which numbers them by idempotency key and starts at 57. SetUp prepares the session, the
// handlers and the window; a test then adjusts the catalogue or the stored draft and calls
// abrirAba, which waits for the products. The helpers adicionar and finalizar carry most tests,
// and the derived fixtures add a preferences file that outlives the tab, a loopback roll printer,
// and products for checking the receipt's amounts. Results are read from the cart, the stored
// draft, the request bodies and the printed bytes.
const QString kProdutos = u"/api/produtos-recuperados"_s;
const QString kVenda = u"/api/produtos-recuperados/venda"_s;
// The key of the stored draft ends with the client code 1005, the one that SetUp saves in the
// session. If the two differ, the checks for a removed draft would pass without proving anything.
const QString kRascunho = u"recuperados_carrinho_temp_1005"_s;

QJsonObject produto(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// PNG keeps colours exactly, so the picture test can compare single pixels with this value and
// needs no tolerance.
const QRgb kFoto = qRgb(30, 140, 90);

QByteArray pngBytes(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kFoto);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One product of each sale mode, then one that requires a client.
QJsonArray catalogo() {
    // The order counts as well as the ids: duasPecasDeMotor takes the entry at index 3. Roda
    // brings a standard weight of 1.5 kg per piece, while Chapa has neither weight nor price, so
    // the dialog must be given both.
    return QJsonArray{
        produto(R"({"id": 1, "nome": "Oleo usado", "unidade_medida": "L", "tipo_estoque": "REVENDA",
                    "estoque_proprio": 10, "preco_sugerido": 4})"),
        produto(R"({"id": 2, "nome": "Bateria", "tipo_estoque": "REVENDA", "estoque_proprio": 3,
                    "preco_sugerido": 50})"),
        produto(R"({"id": 3, "nome": "Cobre", "unidade_medida": "KG", "material_origem_nome": "Cobre mel",
                    "preco_sugerido": 12.5})"),
        produto(R"({"id": 4, "nome": "Motor", "material_origem_unidade": "UN", "preco_sugerido": 30})"),
        produto(R"({"id": 5, "nome": "Roda", "material_origem_unidade": "KG", "peso_padrao": 1.5,
                    "preco_sugerido": 10})"),
        produto(R"({"id": 6, "nome": "Chapa", "material_origem_unidade": "KG"})"),
        produto(R"({"id": 7, "nome": "Bobina", "material_origem_unidade": "UN", "preco_sugerido": 8,
                    "exigir_cliente": true})"),
    };
}

// A cart line of two motors at R$ 30,00 as a stored draft holds it.
RecuperadoVendaLinha duasPecasDeMotor(const QString &id) {
    RecuperadoVendaLinha linha;
    linha.id = id;
    linha.produto = ProdutoRecuperado::fromJson(catalogo().at(3).toObject());
    // Motor is sold by the piece, so the origin amount equals the number of pieces: 2 and 2, at 30
    // each.
    linha.quantidade = linha.pesoOrigem = 2;
    linha.precoUnitario = 30;
    return linha;
}

// The amounts typed in the dialog; an empty text leaves the field as it opened.
struct Digitado {
    QString quantidade;
    QString medida;
    QString preco;
};

class ProdutosRecuperadosVendaTabTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        signInTestUser(3, u"ana.lima"_s, u"gerente"_s);
        // The answer is built from the member at the time of the request. A test that needs other
        // products changes the member before it opens the tab.
        service.on(u"GET"_s, kProdutos, [this](const RecordedRequest &) { return FakeReply::json(produtos); });
        // Sales by idempotency key: a repeat of one key is the same sale.
        service.on(u"POST"_s, kVenda, [this](const RecordedRequest &r) {
            // A prepared answer goes out before the key is looked at, so nothing is recorded in
            // vendas and no sale number is used up.
            if (resposta) {
                return *resposta;
            }
            const QByteArray key = r.header("Idempotency-Key");
            if (!vendas.contains(key)) {
                // The number follows from the count of keys seen so far: the first gets 56 + 0 + 1
                // = 57, the next new one 58. A repeated key skips the insert and gets its old
                // number back, which is how the tests tell a retry from a second sale.
                vendas.insert(key, 56 + static_cast<int>(vendas.size()) + 1);
            }
            return FakeReply::json(QJsonObject{{"orderNumber", vendas.value(key)}});
        });
        // The receipt's preview is a full page over the window's router.
        window = std::make_unique<RoutedWindow>();
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        host = window->stack()->currentWidget();
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            // Closes without an answer, so no dialog left open by a test starts a sale or a print
            // while the fixture is being taken down.
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        window.reset();
        pumpEvents(20ms);
    }

    ProdutosRecuperadosVendaTab *abrirAba() {
        tab = new ProdutosRecuperadosVendaTab(host);
        tab->resize(host->size());
        tab->show();
        // The tab counts as ready when the load has ended and it holds as many products as the
        // fixture. A test that changes the catalogue must therefore do it before this call, or the
        // sizes never meet.
        EXPECT_TRUE(waitUntil([&] { return !tab->isLoading() && tab->produtos().size() == produtos.size(); }));
        pumpEvents();
        return tab;
    }

    // The row in the list is the index in the catalogue, since the tests rely on the list showing
    // the products in the order answered. An unknown id gives -1, which makes an invalid model
    // index and so no dialog.
    int linhaDe(int produtoId) const {
        for (int i = 0; i < produtos.size(); ++i) {
            if (produtos.at(i).toObject().value("id").toInt() == produtoId) {
                return i;
            }
        }
        return -1;
    }

    RecuperadoAdicionarItemDialog *abrirDialog(int produtoId) {
        QListView *lista = tab->produtosView();
        const QModelIndex index = lista->model()->index(linhaDe(produtoId), 0);
        // A row outside the visible part has its rectangle outside the viewport, and a click there
        // would miss it. Scrolling first brings the centre of the row under the click.
        lista->scrollTo(index);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, lista->visualRect(index).center());
        RecuperadoAdicionarItemDialog *dialog = nullptr;
        waitUntil([&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if ((dialog = top->findChild<RecuperadoAdicionarItemDialog *>()) && dialog->isVisible()) {
                    return true;
                }
            }
            // The last lookup may have left a dialog that is not visible. Clearing the pointer
            // makes a timeout return null and not that dialog.
            dialog = nullptr;
            return false;
        });
        pumpEvents();
        return dialog;
    }

    static void digitar(QLineEdit *field, const QString &text) {
        // A null text, written {} in the cases, leaves the field as the dialog filled it. An empty
        // text that is not null, written as an empty literal, goes on and clears the field. A null
        // field is skipped too, so one Digitado serves sale modes with different fields.
        if (!field || text.isNull()) {
            return;
        }
        field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        // The field can open with a suggested value. Selecting it all makes the typed text replace
        // that value and not join it, and lets one Backspace empty the field.
        field->selectAll();
        if (text.isEmpty()) {
            pressKeyThroughWindow(field->window(), Qt::Key_Backspace);
        } else {
            typeThroughWindow(field->window(), text);
        }
        ASSERT_EQ(field->text(), text);
    }

    // Types the amounts and presses "Adicionar"; the dialog, still open or not.
    QPointer<RecuperadoAdicionarItemDialog> preencher(int produtoId, const Digitado &d) {
        QPointer<RecuperadoAdicionarItemDialog> dialog = abrirDialog(produtoId);
        EXPECT_TRUE(dialog);
        if (!dialog) {
            return dialog;
        }
        digitar(dialog->quantidadeField(), d.quantidade);
        digitar(dialog->medidaField(), d.medida);
        digitar(dialog->precoField(), d.preco);
        clickThroughWindow(dialog->findChild<QWidget *>(u"recuperadoAdicionarConfirmar"_s));
        pumpEvents(30ms);
        return dialog;
    }

    // For amounts the dialog is expected to accept; preencher alone serves the refusals. It waits
    // for the new line and then for the dialog to be gone, since an open dialog would take the
    // clicks meant for the next product.
    void adicionar(int produtoId, const Digitado &d) {
        const qsizetype antes = tab->carrinho().linhas().size();
        preencher(produtoId, d);
        ASSERT_TRUE(waitUntil([&] { return tab->carrinho().linhas().size() == antes + 1; })) << produtoId;
        ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));
    }

    // Presses the button and confirms the question, but does not wait for the sale's outcome.
    // Callers wait for the message or for the count of requests, which lets them lose or hold the
    // answer first.
    void finalizar() {
        clickThroughWindow(tab->finalizarButton());
        answerRoute(u"Deseja realmente registrar esta venda de recuperados?"_s, u"Sim, finalizar"_s);
    }

    QStringList colunaQtdPeso() const {
        QStringList out;
        for (int row = 0; row < tab->linhasTable()->rowCount(); ++row) {
            out.append(tab->linhasTable()->item(row, 1)->text());
        }
        return out;
    }

    // The "itens" list of the last sale exactly as sent.
    QByteArray itensEnviados() const {
        // The raw bytes are cut out because parsing would lose the order of the members and the
        // written form of the numbers. The searched text is 9 characters long, hence the offset of
        // 9 at both ends. The first closing bracket ends the list, which holds as long as no item
        // contains an array itself.
        const QByteArray body = service.lastRequest(u"POST"_s, kVenda).body;
        const qsizetype start = body.indexOf("\"itens\":[");
        const qsizetype end = body.indexOf("]", start);
        return start < 0 ? QByteArray() : body.mid(start + 9, end - start - 9);
    }

    static void save(const QString &key, const QString &value) { runTask(LocalAppConfigStore::writeString(key, value)); }

    // A sale whose answer is lost after the service stored it; the key it went under.
    QByteArray vendaSemResposta() {
        service.dropAnswers(u"POST"_s, kVenda);
        // Counting from here lets the helper be used after earlier sales: it waits for one request
        // more than before, and for the tab to have given up on its answer.
        const int antes = service.count(u"POST"_s, kVenda);
        finalizar();
        EXPECT_TRUE(waitUntil([&] { return service.count(u"POST"_s, kVenda) == antes + 1 && !tab->isFinalizando(); }));
        EXPECT_TRUE(waitUntil([&] { return tab->finalizarButton()->isEnabled(); }));
        return service.lastRequest(u"POST"_s, kVenda).header("Idempotency-Key");
    }

    QJsonArray produtos = catalogo();
    // Sale numbers by idempotency key. Its size is the number of distinct sales the service has
    // stored, whatever the number of requests.
    QHash<QByteArray, int> vendas;
    std::optional<FakeReply> resposta;
    std::unique_ptr<RoutedWindow> window;
    QWidget *host = nullptr;
    // Turns null when the tab is deleted, be it with the window or by matarEReabrir, so it never
    // points at a tab that is gone.
    QPointer<ProdutosRecuperadosVendaTab> tab;
};

// The plain preferences of the program, whose store a test changes under it:
// a real file, or one nobody reads.
class PreferenciasTrocaveis final : public KeyValuePreferences {
public:
    std::optional<QVariant> value(const QString &key) const override { return atual->value(key); }
    void setValue(const QString &key, const QVariant &value) override { atual->setValue(key, value); }
    void remove(const QString &key) override { atual->remove(key); }
    QStringList keys() const override { return atual->keys(); }
    bool writeChecked(const QString &key, const QVariant &value) override { return atual->writeChecked(key, value); }

    // The object in the scope stays the same while this pointer changes. Whoever already holds the
    // preferences therefore reads and writes the new store from the next call on.
    std::shared_ptr<KeyValuePreferences> atual = std::make_shared<InMemoryKeyValuePreferences>();
};

// The tab over preferences in a real file of the test's folder, and a start
// of the program after it was killed.
class ProdutosRecuperadosReinicioTest : public ProdutosRecuperadosVendaTabTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        ini = pasta.filePath(u"preferences.ini"_s);
        // The file and the override have to be in place before the base SetUp runs, so that what
        // it stores through the preferences lands in this file and is found again after the
        // restart.
        prefs->atual = std::make_shared<IniKeyValuePreferences>(ini);
        AppScope::root().overrideInstance<KeyValuePreferences>(prefs);
        ASSERT_NO_FATAL_FAILURE(ProdutosRecuperadosVendaTabTest::SetUp());
    }

    // The tab ends as a killed program does: its closing write lands in a
    // store nobody reads. Then a new start reads the file as it was left and
    // opens the tab again.
    void matarEReabrir() {
        // The order makes the kill: the store is swapped before the tab is deleted, so whatever
        // the tab writes while closing goes to memory and is lost. The file keeps the state from
        // before, as it would after a crash.
        prefs->atual = std::make_shared<InMemoryKeyValuePreferences>();
        delete tab.data();
        pumpEvents();
        prefs->atual = std::make_shared<IniKeyValuePreferences>(ini);
        abrirAba();
        // Waits for the restored cart, so a test may call this only when the file holds a draft
        // with at least one line.
        ASSERT_TRUE(waitUntil([&] { return !tab->carrinho().isEmpty(); }));
    }

    QTemporaryDir pasta;
    QString ini;
    std::shared_ptr<PreferenciasTrocaveis> prefs = std::make_shared<PreferenciasTrocaveis>();
};

TEST_F(ProdutosRecuperadosVendaTabTest, EachSaleModeGivesItsLineAndItsItemOfTheSale) {
    abrirAba();
    struct Case {
        int produtoId;
        Digitado digitado;
        // The text of the table's quantity column. A count and a measure can differ here: 2.5
        // litres show as "3 un • 2,500 L", and two pieces of Roda at 1.5 kg each as "2 un • 3,000
        // kg".
        const char *qtdPeso;
        // The item as it is sent, where amounts are not rounded to whole pieces: the 2.5 litres
        // stay 2.5. For pieces with a weight, quantidade counts the pieces and peso_origem holds
        // the kilograms, such as 2 × 0.75 = 1.5 for Chapa.
        const char *item;
    } cases[] = {
        {1, {{}, u"2,5"_s, {}}, "3 un • 2,500 L (estoque revenda)",
         R"({"produto_recuperado_id":1,"quantidade":2.5,"peso_origem":2.5,"valor":4,"unitPrice":4})"},
        {2, {u"5"_s, {}, {}}, "5 un • 5 un. (estoque revenda)",
         R"({"produto_recuperado_id":2,"quantidade":5,"peso_origem":5,"valor":50,"unitPrice":50})"},
        {3, {{}, u"2,5"_s, {}}, "2,500 kg",
         R"({"produto_recuperado_id":3,"quantidade":2.5,"peso_origem":2.5,"valor":12.5,"unitPrice":12.5})"},
        {4, {u"2"_s, {}, {}}, "2 peça(s)",
         R"({"produto_recuperado_id":4,"quantidade":2,"peso_origem":2,"valor":30,"unitPrice":30})"},
        {5, {u"2"_s, {}, {}}, "2 un • 3,000 kg",
         R"({"produto_recuperado_id":5,"quantidade":2,"peso_origem":3,"valor":10,"unitPrice":10})"},
        {6, {u"2"_s, u"0,75"_s, u"0"_s}, "2 un • 1,500 kg",
         R"({"produto_recuperado_id":6,"quantidade":2,"peso_origem":1.5,"valor":0,"unitPrice":0})"},
    };
    QStringList esperado;
    QByteArrayList itens;
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(adicionar(c.produtoId, c.digitado));
        esperado.append(QString::fromUtf8(c.qtdPeso));
        itens.append(c.item);
    }
    EXPECT_EQ(colunaQtdPeso(), esperado);
    EXPECT_EQ(tab->carrinho().linhas().last().id, u"linha-6"_s);
    // 2.5 × 4 + 5 × 50 + 2.5 × 12.5 + 2 × 30 + 2 × 10 + 0
    EXPECT_DOUBLE_EQ(tab->carrinho().total(), 371.25);
    // The formatted amount holds a no-break space after the currency sign. It is turned into a
    // plain one here, so that it matches the literal.
    EXPECT_EQ(tab->resumoTotalLabel()->text().replace(QChar(0x00A0), u' '), u"R$ 371,25"_s);

    finalizar();
    ASSERT_TRUE(waitForSnack(u"Venda #57 registrada!"_s));
    // Compared as bytes, so the order of the members and forms such as 4 instead of 4.0 count too,
    // and so does the order in which the lines were added.
    EXPECT_EQ(itensEnviados(), itens.join(','));
}

TEST_F(ProdutosRecuperadosVendaTabTest, APriceTypedWithAThousandsPointIsFifteenHundredReais) {
    produtos.append(produto(R"({"id": 8, "nome": "Oleo a granel", "unidade_medida": "L", "tipo_estoque": "REVENDA",
                                "estoque_proprio": 180, "preco_sugerido": 4.9})"));
    abrirAba();
    // The price opens as it reads back, with the decimal comma.
    QPointer<RecuperadoAdicionarItemDialog> dialog = abrirDialog(8);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->precoField()->text(), u"4,90"_s);
    // The dialog opens with a quantity of one, hence 1,000 L before anything was typed. The comma
    // is the decimal mark here, and the amounts carry three decimals.
    EXPECT_EQ(dialog->resumoLabel()->text(), u"Descontará 1,000 L do estoque de revenda (disponível: 180,000)."_s);
    digitar(dialog->precoField(), u"1.500"_s);
    EXPECT_EQ(dialog->totalLabel()->text().replace(QChar(0x00A0), u' '), u"R$ 1.500,00"_s);
    clickThroughWindow(dialog->findChild<QWidget *>(u"recuperadoAdicionarConfirmar"_s));
    ASSERT_TRUE(waitUntil([&] { return tab->carrinho().linhas().size() == 1; }));
    // The point groups thousands, so "1.500" is 1500 and not 1.5. One litre at that price makes
    // the same total, which ties the dialog, the line and the summary to one reading.
    EXPECT_DOUBLE_EQ(tab->carrinho().linhas().first().precoUnitario, 1500);
    EXPECT_DOUBLE_EQ(tab->carrinho().total(), 1500);
    EXPECT_EQ(tab->resumoTotalLabel()->text().replace(QChar(0x00A0), u' '), u"R$ 1.500,00"_s);
    EXPECT_EQ(colunaQtdPeso(), QStringList{u"1 un • 1,000 L (estoque revenda)"_s});
}

TEST_F(ProdutosRecuperadosVendaTabTest, TheDialogRefusesWithItsMessageAndKeepsWhatWasTyped) {
    abrirAba();
    struct Case {
        int produtoId;
        Digitado digitado;
        // A price of 0 is a readable price, so it passes the first check and fails on the total.
        // That holds for Cobre, sold by weight; the test of the sale modes above sells Chapa at 0.
        QString mensagem;
    } cases[] = {
        {3, {{}, u"2"_s, u""_s}, u"Informe o preço."_s},
        {3, {{}, u"2"_s, u"1e3"_s}, u"Informe o preço."_s},
        {3, {{}, u"2"_s, u"0,001"_s}, u"Informe o preço."_s},
        {3, {{}, u"2"_s, u"-5"_s}, u"Informe o preço."_s},
        {3, {{}, u"2"_s, u"0"_s}, u"Total inválido."_s},
        {6, {u"2"_s, u""_s, u"5"_s}, u"Informe o peso médio de cada peça (kg)."_s},
    };
    for (const Case &c : cases) {
        QPointer<RecuperadoAdicionarItemDialog> dialog = preencher(c.produtoId, c.digitado);
        ASSERT_TRUE(waitForSnack(c.mensagem)) << c.mensagem.toStdString();
        ASSERT_TRUE(dialog && dialog->isVisible()) << c.mensagem.toStdString();
        EXPECT_EQ(dialog->precoField()->text(), c.digitado.preco);
        // The refused dialog stays open, so it has to be closed before the next case can click on
        // the list again.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));
    }
    EXPECT_TRUE(tab->carrinho().isEmpty());
    EXPECT_FALSE(KeyValuePreferences::instance().contains(kRascunho));
}

TEST_F(ProdutosRecuperadosVendaTabTest, ThreeQuickLettersSendOneSearchAfterTheLast) {
    FakeClock clock;
    // The clock is installed before the tab is opened, so the tab's waits run on it from the start
    // and time passes only when the test moves it.
    ScopedClock installed(&clock);
    abrirAba();
    const int antes = service.count(u"GET"_s, kProdutos);
    tab->searchField()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return tab->searchField()->hasFocus(); }));
    TimedKeys keys(&clock);
    keys.type(u"cob"_s, 100ms);
    // Nothing may go out 349 ms after the typing, and one millisecond more releases the search.
    // The pumped 50 ms are real time: they give a request sent too early the chance to arrive and
    // be counted.
    keys.wait(349ms);
    pumpEvents(50ms);
    EXPECT_EQ(service.count(u"GET"_s, kProdutos), antes);
    keys.wait(1ms);
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kProdutos) == antes + 1; }));
    EXPECT_EQ(service.lastRequest(u"GET"_s, kProdutos).query.queryItemValue(u"q"_s), u"cob"_s);
    // A further second on the clock would release searches left over from the first two letters.
    // The count stays at one more than before the typing.
    keys.wait(1000ms);
    pumpEvents(50ms);
    EXPECT_EQ(service.count(u"GET"_s, kProdutos), antes + 1);
}

TEST_F(ProdutosRecuperadosVendaTabTest, AProductThatNeedsAClientAsksForOneUntilItIsPicked) {
    service.on(u"GET"_s, u"/api/clients*"_s, FakeReply::json(QJsonArray{QJsonObject{{"id", 31}, {"nome", "Ana Lima"}}}));
    abrirAba();
    ASSERT_NO_FATAL_FAILURE(adicionar(7, {u"1"_s, {}, {}}));
    EXPECT_EQ(tab->clienteButton()->text(), u"Cliente *"_s);
    EXPECT_TRUE(tab->clienteObrigatorioLabel()->isVisible());
    EXPECT_FALSE(tab->limparClienteButton()->isEnabled());

    // Without the client the sale stops before its confirmation question: the message appears and
    // no dialog opens.
    clickThroughWindow(tab->finalizarButton());
    ASSERT_TRUE(waitForSnack(u"Selecione o cliente."_s));
    EXPECT_TRUE(visibleRoutes().isEmpty());

    clickThroughWindow(tab->clienteButton());
    ASSERT_TRUE(waitUntil([] { return !visibleRoutes().isEmpty(); }));
    auto *view = visibleRoutes().last()->findChild<SelectionDialogView *>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([view] { return !view->isWaiting() && view->pageLabels().contains(u"Ana Lima"_s); }));
    view->choosePageRow(static_cast<int>(view->pageLabels().indexOf(u"Ana Lima"_s)));
    ASSERT_TRUE(waitUntil([&] { return tab->carrinho().clienteNome() == u"Ana Lima"_s; }));
    EXPECT_EQ(tab->carrinho().clienteId(), 31);
    EXPECT_FALSE(tab->clienteObrigatorioLabel()->isVisible());
    EXPECT_TRUE(tab->limparClienteButton()->isEnabled());
    EXPECT_EQ(tab->resumoClienteLabel()->text(), u"Ana Lima"_s);
    // Reading the draft back shows that the choice of the client is stored at once and not only
    // when a line changes.
    const std::optional<RecuperadosCarrinhoRascunho> draft = RecuperadosCarrinhoPreferences::carregar(u"1005"_s);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->clienteId, 31);
}

TEST_F(ProdutosRecuperadosVendaTabTest, CancellingTheOperationEmptiesTheCartAndRemovesTheDraft) {
    abrirAba();
    ASSERT_NO_FATAL_FAILURE(adicionar(4, {u"2"_s, {}, {}}));
    ASSERT_TRUE(KeyValuePreferences::instance().contains(kRascunho));
    clickThroughWindow(tab->cancelarButton());
    answerRoute(u"Deseja cancelar esta venda em andamento?"_s, u"Cancelar operação"_s);
    ASSERT_TRUE(waitForSnack(u"Operação cancelada."_s));
    EXPECT_TRUE(tab->carrinho().isEmpty());
    EXPECT_FALSE(KeyValuePreferences::instance().contains(kRascunho));
    EXPECT_FALSE(tab->finalizarButton()->isEnabled());
    EXPECT_FALSE(tab->cancelarButton()->isEnabled());
    // The counter goes on.
    ASSERT_NO_FATAL_FAILURE(adicionar(4, {u"1"_s, {}, {}}));
    EXPECT_EQ(tab->carrinho().linhas().first().id, u"linha-2"_s);
}

TEST_F(ProdutosRecuperadosVendaTabTest, ARestoredDraftComesBackAfterTheCatalogueAndCountsOn) {
    const RecuperadoVendaLinha linha = duasPecasDeMotor(u"linha-4"_s);
    RecuperadosCarrinhoPreferences::salvar(u"1005"_s, 9, u"Bia"_s, {linha}, 4);
    // A second draft under another client code, with two lines. The message about one recovered
    // item proves that the tab read its own draft and not this one.
    RecuperadosCarrinhoPreferences::salvar(u"2002"_s, 9, u"Outra unidade"_s, {linha, linha}, 8);
    abrirAba();
    ASSERT_TRUE(waitForSnack(u"1 item(ns) do carrinho recuperado(s)."_s));
    EXPECT_EQ(tab->carrinho().clienteNome(), u"Bia"_s);
    ASSERT_NO_FATAL_FAILURE(adicionar(4, {u"1"_s, {}, {}}));
    // The stored counter was 4, so the next line is number 5. Starting again from 1 could give two
    // lines one id, and lines are removed by their id.
    EXPECT_EQ(tab->carrinho().linhas().last().id, u"linha-5"_s);
}

TEST_F(ProdutosRecuperadosVendaTabTest, ALostAnswerIsRetriedUnderTheSameKeyAndMakesOneSale) {
    abrirAba();
    ASSERT_NO_FATAL_FAILURE(adicionar(5, {u"2"_s, {}, {}}));
    // The request arrives and the service records the sale, but its answer gets lost. To the tab
    // this looks like any failed connection, so it cannot know that the sale exists.
    service.dropAnswers(u"POST"_s, kVenda);
    finalizar();
    ASSERT_TRUE(waitUntil([&] { return service.count(u"POST"_s, kVenda) == 1 && !tab->isFinalizando(); }));
    ASSERT_TRUE(waitUntil([&] { return lastFeedback().has_value(); }));
    EXPECT_EQ(tab->carrinho().linhas().size(), 1);
    EXPECT_TRUE(KeyValuePreferences::instance().contains(kRascunho));

    finalizar();
    // The number is still 57, because the repeated key found the stored sale. A new key would have
    // given 58 and sold the cart twice.
    ASSERT_TRUE(waitForSnack(u"Venda #57 registrada!"_s));
    const QList<RecordedRequest> posts = service.requestsTo(u"POST"_s, kVenda);
    ASSERT_EQ(posts.size(), 2);
    EXPECT_FALSE(posts.at(0).header("Idempotency-Key").isEmpty());
    EXPECT_EQ(posts.at(0).header("Idempotency-Key"), posts.at(1).header("Idempotency-Key"));
    EXPECT_EQ(vendas.size(), 1);
    EXPECT_TRUE(tab->carrinho().isEmpty());
    EXPECT_FALSE(KeyValuePreferences::instance().contains(kRascunho));
}

TEST_F(ProdutosRecuperadosReinicioTest, ASaleLeftWithoutAnAnswerGoesOnceAcrossARestart) {
    abrirAba();
    ASSERT_NO_FATAL_FAILURE(adicionar(5, {u"2"_s, {}, {}}));
    const QByteArray chave = vendaSemResposta();
    ASSERT_FALSE(chave.isEmpty());
    ASSERT_EQ(vendas.size(), 1) << "the service stored the sale";

    ASSERT_NO_FATAL_FAILURE(matarEReabrir());
    EXPECT_EQ(tab->carrinho().linhas().size(), 1);
    // The key came back from the file along with the lines. It has to be written before the answer
    // is known, otherwise the restarted program would send the cart under a fresh key.
    EXPECT_EQ(tab->carrinho().chaveAtual(), QString::fromLatin1(chave));
    EXPECT_TRUE(lastFeedback() && lastFeedback()->message.contains(u"ficou sem confirmação"_s));

    finalizar();
    ASSERT_TRUE(waitForSnack(u"Venda #57 registrada!"_s));
    EXPECT_EQ(service.lastRequest(u"POST"_s, kVenda).header("Idempotency-Key"), chave);
    EXPECT_EQ(vendas.size(), 1);
    // A new object reads the file itself, so this checks what is on disk and not what the running
    // preferences hold in memory.
    EXPECT_FALSE(IniKeyValuePreferences(ini).contains(kRascunho));
}

TEST_F(ProdutosRecuperadosReinicioTest, ACartChangedAfterALostAnswerIsANewSaleTheOperatorConfirms) {
    abrirAba();
    ASSERT_NO_FATAL_FAILURE(adicionar(5, {u"2"_s, {}, {}}));
    const QByteArray primeira = vendaSemResposta();
    ASSERT_NO_FATAL_FAILURE(matarEReabrir());
    // With another line the cart is no longer the sale that went out, so its key cannot be used
    // again. From here on finalizing asks first about the unconfirmed sale.
    ASSERT_NO_FATAL_FAILURE(adicionar(4, {u"1"_s, {}, {}}));

    // "Voltar" sends nothing.
    clickThroughWindow(tab->finalizarButton());
    answerRoute(ProdutosRecuperadosVendaTab::kVendaAnteriorNaoConfirmada, u"Voltar"_s);
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_TRUE(visibleRoutes().isEmpty());
    // The one request is the sale whose answer was lost.
    EXPECT_EQ(service.count(u"POST"_s, kVenda), 1);

    // The question holds across another restart.
    ASSERT_NO_FATAL_FAILURE(matarEReabrir());
    EXPECT_TRUE(tab->carrinho().vendaNaoConfirmada());
    clickThroughWindow(tab->finalizarButton());
    answerRoute(ProdutosRecuperadosVendaTab::kVendaAnteriorNaoConfirmada, u"Vender de novo"_s);
    // Two questions follow one another: the first about the unconfirmed sale, the second the usual
    // confirmation. The sale goes out only after both, and gets number 58 because it is the second
    // key the service sees.
    answerRoute(u"Deseja realmente registrar esta venda de recuperados?"_s, u"Sim, finalizar"_s);
    ASSERT_TRUE(waitForSnack(u"Venda #58 registrada!"_s));
    const QByteArray segunda = service.lastRequest(u"POST"_s, kVenda).header("Idempotency-Key");
    EXPECT_FALSE(segunda.isEmpty());
    EXPECT_NE(segunda, primeira);
    EXPECT_EQ(vendas.size(), 2);

    // The next cart asks nothing more.
    answerRoute(u"Venda #58 registrada. Deseja imprimir o cupom?"_s, u"Fechar"_s);
    ASSERT_NO_FATAL_FAILURE(adicionar(4, {u"1"_s, {}, {}}));
    finalizar();
    ASSERT_TRUE(waitForSnack(u"Venda #59 registrada!"_s));
}

TEST_F(ProdutosRecuperadosVendaTabTest, ADraftOfTheOldFormGetsItsKeyAtItsFirstFinalize) {
    const RecuperadoVendaLinha linha = duasPecasDeMotor(u"linha-1"_s);
    // Written as before drafts kept a key: the four members only.
    KeyValuePreferences::instance().setString(
        kRascunho, QString::fromUtf8(RecuperadosCarrinhoPreferences::encode(std::nullopt, {}, {linha}, 1)));
    // Checks the premise: if encode began to write the key without being given one, the test would
    // no longer cover a draft without it.
    ASSERT_FALSE(KeyValuePreferences::instance().getString(kRascunho)->contains(u"chaveVenda"_s));
    abrirAba();
    ASSERT_TRUE(waitForSnack(u"1 item(ns) do carrinho recuperado(s)."_s));
    EXPECT_FALSE(tab->carrinho().chaveAtual().has_value());
    service.dropAnswers(u"POST"_s, kVenda);
    finalizar();
    ASSERT_TRUE(waitUntil([&] { return service.count(u"POST"_s, kVenda) == 1 && !tab->isFinalizando(); }));
    const std::optional<RecuperadosCarrinhoRascunho> draft = RecuperadosCarrinhoPreferences::carregar(u"1005"_s);
    ASSERT_TRUE(draft);
    // The key in the draft is the very one that was sent, so a retry after a restart would repeat
    // the same sale.
    EXPECT_EQ(draft->pendencia.chaveVenda,
              QString::fromLatin1(service.lastRequest(u"POST"_s, kVenda).header("Idempotency-Key")));
}

// Without a client code the session's unit names the draft; the draft the
// bare prefix held before comes back and moves under the unit.
TEST_F(ProdutosRecuperadosVendaTabTest, WithoutAClientCodeTheDraftIsTheSessionUnits) {
    AuthPreferences::saveCodigoCliente(std::nullopt);
    OrganizacaoUnidadePreferences::saveContexto(OrganizacaoContexto::emptyHome(std::nullopt, 7), 7);
    const QString antiga = u"recuperados_carrinho_temp_"_s;
    KeyValuePreferences::instance().setString(antiga, QString::fromUtf8(RecuperadosCarrinhoPreferences::encode(
                                                          std::nullopt, {}, {duasPecasDeMotor(u"linha-1"_s)}, 1)));
    abrirAba();
    ASSERT_TRUE(waitForSnack(u"1 item(ns) do carrinho recuperado(s)."_s));
    ASSERT_NO_FATAL_FAILURE(adicionar(4, {u"1"_s, {}, {}}));
    const std::optional<RecuperadosCarrinhoRascunho> draft =
        RecuperadosCarrinhoPreferences::carregar(KeyValuePreferences::instance(), u"unidade-7"_s);
    ASSERT_TRUE(draft);
    // One line from the old key and one added now. Together with the checks below this shows a
    // move and not a copy: the draft is under the unit's key and the bare prefix is gone.
    EXPECT_EQ(draft->linhas.size(), 2);
    EXPECT_TRUE(KeyValuePreferences::instance().contains(u"recuperados_carrinho_temp_unidade-7"_s));
    EXPECT_FALSE(KeyValuePreferences::instance().contains(antiga));
}

// The sold cart is emptied once the sale is registered: no line joins it
// while the sale is on its way.
TEST_F(ProdutosRecuperadosVendaTabTest, NoLineJoinsTheCartWhileItsSaleGoesOut) {
    abrirAba();
    ASSERT_NO_FATAL_FAILURE(adicionar(5, {u"2"_s, {}, {}}));
    // The hold is set before the sale is sent, so the request stays unanswered until the release.
    // In between, the tab is in the state that this test is about.
    service.hold(kVenda);
    finalizar();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kVenda) == 1; }));
    QListView *lista = tab->produtosView();
    const QModelIndex index = lista->model()->index(linhaDe(4), 0);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, lista->visualRect(index).center());
    ASSERT_TRUE(waitForSnack(u"Aguarde o registro da venda em andamento."_s));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    service.release(kVenda);
    ASSERT_TRUE(waitForSnack(u"Venda #57 registrada!"_s));
    EXPECT_TRUE(tab->carrinho().isEmpty());
}

TEST_F(ProdutosRecuperadosVendaTabTest, RefusedOrUnconfirmedSalesKeepTheCart) {
    abrirAba();
    ASSERT_NO_FATAL_FAILURE(adicionar(5, {u"2"_s, {}, {}}));
    // A refusal stores nothing under the key, so it goes; an answer that
    // leaves the outcome open keeps it in the draft.
    struct Case {
        FakeReply reply;
        QString mensagem;
        // Whether the key must outlive the answer. After the 422 it goes; after a 200 without a
        // readable sale, or a 500, the sale may have been stored, so the key stays for a retry.
        bool mantemChave;
    } cases[] = {
        {FakeReply::json(QJsonObject{{"error", "Estoque insuficiente"}}, 422), u"Estoque insuficiente"_s, false},
        {FakeReply::text("ok", 200),
         u"A venda não foi confirmada pelo servidor. Confira em Movimentações antes de tentar de novo."_s, true},
        {FakeReply::json(QJsonObject{{"error", "Falha interna"}}, 500), u"Falha interna"_s, true},
    };
    for (const Case &c : cases) {
        resposta = c.reply;
        finalizar();
        ASSERT_TRUE(waitForSnack(c.mensagem));
        EXPECT_EQ(tab->carrinho().linhas().size(), 1);
        EXPECT_TRUE(KeyValuePreferences::instance().contains(kRascunho));
        EXPECT_TRUE(waitUntil([&] { return tab->finalizarButton()->isEnabled(); }));
        const std::optional<RecuperadosCarrinhoRascunho> draft = RecuperadosCarrinhoPreferences::carregar(u"1005"_s);
        ASSERT_TRUE(draft);
        // The draft and the cart are checked separately, since a key dropped from only one of them
        // would come back, or be missing, after a restart.
        EXPECT_EQ(draft->pendencia.chaveVenda.has_value(), c.mantemChave) << c.mensagem.toStdString();
        EXPECT_EQ(tab->carrinho().chaveAtual().has_value(), c.mantemChave) << c.mensagem.toStdString();
        if (!c.mantemChave) {
            // Nothing was stored: a changed cart goes without the question.
            ASSERT_NO_FATAL_FAILURE(adicionar(4, {u"1"_s, {}, {}}));
            EXPECT_FALSE(tab->carrinho().vendaNaoConfirmada());
            // Takes the extra line out again, because the following cases expect a cart with a
            // single line.
            tab->removerLinha(tab->carrinho().linhas().last().id);
        }
    }
}

TEST_F(ProdutosRecuperadosVendaTabTest, PicturesAreFetchedOncePerAddressAndTheAddButtonOpensTheDialog) {
    service.on(u"GET"_s, u"/uploads/*"_s, [](const RecordedRequest &) {
        FakeReply reply;
        reply.body = pngBytes({64, 48});
        reply.contentType = "image/png";
        return reply;
    });
    const QString shared = service.baseUrl() + u"/uploads/a.png"_s;
    const QString inline_ = u"data:image/png;base64,"_s + QString::fromLatin1(pngBytes({8, 8}).toBase64());
    // Motor and Roda share one address, Cobre has its own, Bateria an inline
    // one and Chapa none.
    const QHash<int, QString> fotos = {
        {4, shared}, {5, shared}, {3, service.baseUrl() + u"/uploads/b.png"_s}, {2, inline_}};
    QJsonArray lista;
    for (const QJsonValue &value : catalogo()) {
        QJsonObject p = value.toObject();
        if (fotos.contains(p.value("id").toInt())) {
            p.insert("imagem_url", fotos.value(p.value("id").toInt()));
        }
        lista.append(p);
    }
    produtos = lista;
    // Counts the picture requests by adding the condition as 0 or 1 for each recorded request.
    const auto pictureGets = [&] {
        int n = 0;
        for (const RecordedRequest &request : service.requests()) {
            n += request.method == u"GET"_s && request.path.startsWith(u"/uploads/"_s);
        }
        return n;
    };
    // Holding the pictures before the tab opens keeps their answers back until the spy below is
    // watching, so no repaint is missed.
    service.hold(u"/uploads/*"_s);
    abrirAba();
    const auto urlDe = [&](int produtoId) { return tab->produtos().at(linhaDe(produtoId)).imagemUrl.value_or(QString()); };
    ASSERT_TRUE(urlDe(4).startsWith(shared)) << urlDe(4).toStdString();

    // The list asked each address once and repaints the rows of each as it
    // comes.
    ASSERT_TRUE(waitUntil([&] { return pictureGets() == 2; }));
    QListView *view = tab->produtosView();
    QSignalSpy changed(view->model(), &QAbstractItemModel::dataChanged);
    service.release(u"/uploads/*"_s);
    const QSet<int> esperadas = {linhaDe(4), linhaDe(5), linhaDe(3)};
    QSet<int> repintadas;
    ASSERT_TRUE(waitUntil([&] {
        for (const QList<QVariant> &args : std::as_const(changed)) {
            // The signals are gone through again at each poll, and the set makes the repeats
            // harmless. The comparison is exact: a changed row without a fetched picture fails it
            // as well as a missing one.
            repintadas.insert(args.at(0).toModelIndex().row());
        }
        return repintadas == esperadas;
    })) << repintadas.size();
    // Reads the pixel in the middle of a row's thumbnail, 8 from the left edge plus half its
    // width. The grabbed image is in device pixels, so the point is scaled by the device pixel
    // ratio; without that it would miss the picture on a scaled display.
    const auto thumbPixel = [&](int produtoId) {
        const QRect entry = view->visualRect(view->model()->index(linhaDe(produtoId), 0));
        const QPoint centre(entry.left() + 8 + VendaProdutoDelegate::kThumb / 2, entry.center().y());
        return view->viewport()->grab().toImage().pixel(centre * view->devicePixelRatioF());
    };
    for (const int id : {4, 5, 3, 2}) {
        ASSERT_TRUE(waitUntil([&] { return thumbPixel(id) == kFoto; })) << "product " << id;
    }
    EXPECT_NE(thumbPixel(6), kFoto) << "no address, no picture";
    EXPECT_EQ(tab->pictures()->requestsStarted(), 2) << "the inline picture is decoded here";
    EXPECT_EQ(static_cast<int>(service.requests().size()) - service.count(u"GET"_s, kProdutos), 2)
        << "nothing else was asked for";

    // The trailing button says what it does and opens the dialog, with the
    // product's picture from the same store.
    const QRect botao =
        VendaProdutoDelegate::adicionarRect(view->visualRect(view->model()->index(linhaDe(5), 0)));
    // The event is sent by hand, so the test does not depend on the pointer resting there for the
    // system's tooltip delay.
    QHelpEvent dica(QEvent::ToolTip, botao.center(), view->viewport()->mapToGlobal(botao.center()));
    QApplication::sendEvent(view->viewport(), &dica);
    EXPECT_EQ(QToolTip::text(), u"Adicionar"_s);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, botao.center());
    RecuperadoAdicionarItemDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if ((dialog = top->findChild<RecuperadoAdicionarItemDialog *>()) && dialog->isVisible()) {
                return true;
            }
        }
        return false;
    }));
    auto *foto = dialog->findChild<ProdutoRecuperadoThumb *>();
    ASSERT_TRUE(foto);
    EXPECT_EQ(foto->size(), QSize(96, 96));
    EXPECT_EQ(foto->url(), urlDe(5));
    ASSERT_TRUE(waitUntil([&] { return foto->isVisible(); }));
    EXPECT_EQ(foto->grab().toImage().pixel(QPoint(48, 48) * foto->devicePixelRatioF()), kFoto);
    digitar(dialog->quantidadeField(), u"2"_s);
    clickThroughWindow(dialog->findChild<QWidget *>(u"recuperadoAdicionarConfirmar"_s));
    ASSERT_TRUE(waitUntil([&] { return tab->carrinho().linhas().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().isEmpty(); }));

    // The cart's line shows it too, and still nothing was fetched again.
    QTableWidget *linhas = tab->linhasTable();
    EXPECT_EQ(linhas->item(0, 0)->data(VendaLinhaProdutoDelegate::imagemRole).toString(), urlDe(5));
    const QRect celula = linhas->visualRect(linhas->model()->index(0, 0));
    const QPoint centro(celula.left() + 4 + VendaLinhaProdutoDelegate::kThumb / 2, celula.center().y());
    EXPECT_EQ(linhas->viewport()->grab().toImage().pixel(centro * linhas->devicePixelRatioF()), kFoto);
    // Gives a late request the time to arrive, so that the count of 2 also covers the dialog and
    // the cart's line.
    pumpEvents(30ms);
    EXPECT_EQ(pictureGets(), 2);
}

class ProdutosRecuperadosCupomTest : public ProdutosRecuperadosVendaTabTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProdutosRecuperadosVendaTabTest::SetUp());
        // The recorder takes the place of the raw printer before the tab exists, so jobs end up in
        // its list and the tests can check that it stayed empty.
        raw = &putInScope<RawPrinter, RecordingRawPrinter>();
        auto settings = std::make_shared<EscPosNetworkSettings>();
        settings->connectTimeoutMs = 2000;
        settings->settleMs = 50;
        AppScope::root().overrideInstance<EscPosNetworkSettings>(settings);
    }

    // Sells two pieces of Roda and one Motor and returns with the receipt question open. The
    // calling test gives the answer, and has to set the printer preferences before this call.
    void venderRoda() {
        abrirAba();
        ASSERT_NO_FATAL_FAILURE(adicionar(5, {u"2"_s, {}, {}}));
        ASSERT_NO_FATAL_FAILURE(adicionar(4, {u"1"_s, {}, {}}));
        finalizar();
        ASSERT_TRUE(waitForSnack(u"Venda #57 registrada!"_s));
        EXPECT_TRUE(tab->carrinho().isEmpty());
        EXPECT_FALSE(KeyValuePreferences::instance().contains(kRascunho));
        ASSERT_TRUE(waitForRoute(u"Venda #57 registrada. Deseja imprimir o cupom?"_s));
    }

    // The 80 mm roll printer on the loopback, the one the receipt goes to.
    void usarImpressoraDeRolo() {
        // The listed printer and the network address are both set: the preferred printer is named
        // by its id, while the receipt's bytes arrive at the loopback printer through the stored
        // host and port.
        raw->available = {{u"POS80"_s, u"Termica do caixa"_s, false}};
        save(CouponPreferences::kEscPosHostKey, printer.address().toString());
        save(CouponPreferences::kEscPosPortKey, QString::number(printer.port()));
        save(CouponPreferences::kPreferredFormatKey, u"mm80"_s);
        save(CouponPreferences::kPreferredPrinterKey, u"POS80"_s);
    }

    RecordingRawPrinter *raw = nullptr;
    LoopbackEscPosPrinter printer{ownLoopbackAddress()};
};

TEST_F(ProdutosRecuperadosCupomTest, PrintReachesTheRollPrinter) {
    usarImpressoraDeRolo();
    ASSERT_NO_FATAL_FAILURE(venderRoda());
    answerRoute(u"Venda #57 registrada. Deseja imprimir o cupom?"_s, u"Imprimir"_s);
    ASSERT_TRUE(waitForSnack(u"Cupom enviado para impressão."_s));
    // The bytes come in over a socket and may lag behind the message, so both product names are
    // waited for and not checked once.
    ASSERT_TRUE(waitUntil([&] { return printer.received().contains("Roda") && printer.received().contains("Motor"); }))
        << printer.received().toStdString();
}

// Turns "R$ 35,00" into 3500. Unreadable text becomes -1, which no correct amount equals, so it
// fails the comparison instead of passing as zero. The text is copied first because remove changes
// the string it is called on.
qint64 centavosDe(const QString &money) { return readMoneyCents(QString(money).remove(u"R$"_s)).value_or(-1); }

class ProdutosRecuperadosMedidasTest : public ProdutosRecuperadosCupomTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProdutosRecuperadosCupomTest::SetUp());
        // Appended after the base SetUp and before any test opens the tab, so the two products are
        // part of the first load.
        produtos.append(produto(R"({"id": 8, "nome": "Big bag", "tipo_estoque": "REVENDA", "estoque_proprio": 10,
                                    "preco_sugerido": 35})"));
        produtos.append(produto(R"({"id": 9, "nome": "Aluminio", "unidade_medida": "KG",
                                    "material_origem_nome": "Aluminio", "preco_sugerido": 10})"));
        usarImpressoraDeRolo();
    }

    // Sells what is in the cart and prints its receipt; the printed lines.
    QStringList venderEImprimir(const QString &total) {
        // Meant for one call per test, since it waits for sale 57. The total is looked for in the
        // confirmation question, before the sale is sent, so the screen and the receipt can be
        // compared with the same text.
        clickThroughWindow(tab->finalizarButton());
        EXPECT_TRUE(waitForRoute(u"Total: "_s + total)) << "the confirmation says " << total.toStdString();
        answerRoute(u"Deseja realmente registrar esta venda de recuperados?"_s, u"Sim, finalizar"_s);
        EXPECT_TRUE(waitForSnack(u"Venda #57 registrada!"_s));
        answerRoute(u"Venda #57 registrada. Deseja imprimir o cupom?"_s, u"Imprimir"_s);
        EXPECT_TRUE(waitForSnack(u"Cupom enviado para impressão."_s));
        // The printer's side of the connection has to be closed before the bytes are read; until
        // then the receipt may be incomplete and its last lines, among them the total, missing.
        EXPECT_TRUE(waitUntil([&] { return printer.closed() >= 1; }));
        return printedTextLines(printer.received());
    }

    // Each item line after its name: quantity, unit, price, price unit, total.
    struct Item {
        QString quantidade;
        QString unidade;
        QString preco;
        QString total;
    };
    static QList<Item> itens(const QStringList &linhas) {
        // The groups are quantity, unit, price, the price's unit and the line's total. Lines of
        // another form are passed over in silence, so a caller must check the number of items it
        // gets.
        static const QRegularExpression item(
            uR"(^([0-9.,]+) (KG|UN|L) x (R\$ [0-9.,]+)/(kg|UN|L)\s+(R\$ [0-9.,]+)$)"_s);
        QList<Item> out;
        for (const QString &linha : linhas) {
            const QRegularExpressionMatch m = item.match(linha);
            if (m.hasMatch()) {
                // A quantity in one unit with a price in another would not multiply out. The case
                // is levelled because the receipt writes KG for the quantity and kg for the price.
                EXPECT_EQ(m.captured(2).toUpper(), m.captured(4).toUpper()) << linha.toStdString();
                out.append({m.captured(1), m.captured(2), m.captured(3), m.captured(5)});
            }
        }
        return out;
    }
};

TEST_F(ProdutosRecuperadosMedidasTest, EachLinePrintsInItsOwnUnitAndMultipliesOut) {
    abrirAba();
    ASSERT_NO_FATAL_FAILURE(adicionar(8, {u"3"_s, {}, {}}));
    ASSERT_NO_FATAL_FAILURE(adicionar(3, {{}, u"0,556"_s, u"38,50"_s}));
    ASSERT_NO_FATAL_FAILURE(adicionar(1, {{}, u"2,5"_s, u"4,90"_s}));
    const QStringList linhas = venderEImprimir(u"R$ 138,66"_s);
    const QList<Item> impressos = itens(linhas);
    ASSERT_EQ(impressos.size(), 3) << linhas.join(u'\n').toStdString();
    EXPECT_EQ(impressos.at(0).quantidade + u' ' + impressos.at(0).unidade, u"3 UN"_s);
    EXPECT_EQ(impressos.at(0).preco, u"R$ 35,00"_s);
    EXPECT_EQ(impressos.at(1).quantidade + u' ' + impressos.at(1).unidade, u"0,556 KG"_s);
    EXPECT_EQ(impressos.at(2).quantidade + u' ' + impressos.at(2).unidade, u"2,500 L"_s);
    qint64 soma = 0;
    for (const Item &i : impressos) {
        const double quantidade = parseToDouble(i.quantidade);
        // Multiplies the printed numbers themselves, as a customer would: 0,556 × 38,50 = 21,406,
        // which rounds to 21,41. Quantities printed with too few decimals would fail here.
        EXPECT_EQ(moneyCents(quantidade * static_cast<double>(centavosDe(i.preco)) / 100.0), centavosDe(i.total))
            << i.quantidade.toStdString() << " x " << i.preco.toStdString();
        soma += centavosDe(i.total);
    }
    const qsizetype total = linhas.indexOf(QRegularExpression(u"^Total: R\\$ [0-9.,]+$"_s));
    ASSERT_GE(total, 0) << linhas.join(u'\n').toStdString();
    // "Total: " is 7 characters long, so the rest is the amount. It must equal the rounded lines:
    // 105,00 + 21,41 + 12,25 = 138,66.
    EXPECT_EQ(centavosDe(linhas.at(total).mid(7)), soma);
    EXPECT_EQ(soma, 13866);
    // Only the copper is weight.
    EXPECT_TRUE(linhas.filter(u"Peso total: 0,556 KG"_s).size() == 1) << linhas.join(u'\n').toStdString();
}

TEST_F(ProdutosRecuperadosMedidasTest, TheTotalIsTheSumOfTheRoundedLinesAndTheWeightOnlyKilograms) {
    abrirAba();
    ASSERT_NO_FATAL_FAILURE(adicionar(1, {{}, u"2,5"_s, u"4,90"_s}));    // R$ 12,25
    ASSERT_NO_FATAL_FAILURE(adicionar(8, {u"3"_s, {}, {}}));              // R$ 105,00
    ASSERT_NO_FATAL_FAILURE(adicionar(3, {{}, u"0,556"_s, u"38,50"_s}));  // R$ 21,41 (21,406)
    ASSERT_NO_FATAL_FAILURE(adicionar(3, {{}, u"0,556"_s, u"38,50"_s}));  // R$ 21,41
    ASSERT_NO_FATAL_FAILURE(adicionar(9, {{}, u"9"_s, {}}));              // R$ 90,00
    ASSERT_NO_FATAL_FAILURE(adicionar(2, {u"2"_s, {}, u"80"_s}));         // R$ 160,00
    ASSERT_NO_FATAL_FAILURE(adicionar(4, {u"1"_s, {}, u"50"_s}));         // R$ 50,00
    // Chosen so that the order of rounding shows. The two copper lines are 21,406 each: rounded
    // first they add 42,82 and give 460,07, while rounding only the final sum would give 460,06.
    EXPECT_EQ(tab->resumoTotalLabel()->text(), u"R$ 460,07"_s);
    // Each unit is summed by itself: 0,556 + 0,556 + 9 = 10,112 kg, the 2,5 litres, and 3 + 2 + 1
    // = 6 pieces.
    EXPECT_EQ(tab->resumoPesoLabel()->text(), u"10,112 kg\n2,500 L · 6 un"_s);
    const QStringList linhas = venderEImprimir(u"R$ 460,07"_s);
    EXPECT_EQ(linhas.filter(QRegularExpression(u"^Total: R\\$ 460,07$"_s)).size(), 1) << linhas.join(u'\n').toStdString();
    EXPECT_EQ(linhas.filter(u"Peso total: 10,112 KG"_s).size(), 1) << linhas.join(u'\n').toStdString();
}

// A double click on "Sim, finalizar" whose sale is answered between its two
// halves: the receipt question opens under the pointer, and the second half,
// which lands on its "Imprimir", is no answer.
TEST_F(ProdutosRecuperadosCupomTest, ADoubleClickOnFinalizarMakesOneSaleAndPrintsNothing) {
    usarImpressoraDeRolo();
    abrirAba();
    ASSERT_NO_FATAL_FAILURE(adicionar(5, {u"2"_s, {}, {}}));
    clickThroughWindow(tab->finalizarButton());
    QPointer<QuarvDialogRoute> question = waitForRoute(u"Deseja realmente registrar esta venda de recuperados?"_s);
    ASSERT_TRUE(question);
    QAbstractButton *sim = findButton(question, u"Sim, finalizar"_s);
    ASSERT_TRUE(sim);
    // The program's clock stands still, so the receipt question shows "at
    // once" after the first press however long the sale takes here.
    FakeClock clock;
    ScopedClock installed(&clock);
    // The presses carry timestamps of their own, all counted from this one, so the gap between
    // them is set by the test and not by how long the sale takes.
    const int first = nextMouseTimestamp();
    clickThroughWindowAt(sim, first);
    QPointer<QuarvDialogRoute> cupom = waitForRoute(u"Venda #57 registrada. Deseja imprimir o cupom?"_s);
    ASSERT_TRUE(cupom) << "the receipt question is shown before the second half";
    QAbstractButton *imprimir = findButton(cupom, u"Imprimir"_s);
    ASSERT_TRUE(imprimir);
    EXPECT_TRUE(findButton(cupom, u"Fechar"_s));
    EXPECT_TRUE(findButton(cupom, u"Visualizar"_s));

    // 80 ms after the first press this counts as the second half of a double click, although it
    // lands on another dialog's button.
    clickThroughWindowAt(imprimir, first + 80);
    pumpEvents(100ms);
    EXPECT_TRUE(cupom && cupom->isVisible()) << "the second half answered the question";
    EXPECT_EQ(vendas.size(), 1);
    EXPECT_EQ(service.count(u"POST"_s, kVenda), 1);
    EXPECT_TRUE(raw->jobs.isEmpty());
    EXPECT_TRUE(printer.received().isEmpty());

    // 400 ms after the first press, a click is an answer again.
    clickThroughWindowAt(findButton(cupom, u"Fechar"_s), first + 400);
    ASSERT_TRUE(waitUntil([&] { return !cupom || !cupom->isVisible(); }));
    pumpEvents(50ms);
    EXPECT_TRUE(raw->jobs.isEmpty());
    EXPECT_TRUE(printer.received().isEmpty());
    EXPECT_EQ(vendas.size(), 1);
}

TEST_F(ProdutosRecuperadosCupomTest, WithoutARollPrinterThePrintFailureIsShownAndTheSaleStands) {
    // No printer is listed, and the stored port is one where no printer of this test listens, so
    // both ways of printing are closed.
    raw->available.clear();
    save(CouponPreferences::kEscPosHostKey, u"127.0.0.1"_s);
    save(CouponPreferences::kEscPosPortKey, u"1"_s);
    save(CouponPreferences::kPreferredFormatKey, u"mm80"_s);
    ASSERT_NO_FATAL_FAILURE(venderRoda());
    answerRoute(u"Venda #57 registrada. Deseja imprimir o cupom?"_s, u"Imprimir"_s);
    ASSERT_TRUE(waitUntil([&] {
        // The prefix is 22 characters long. A longer message means that a reason follows it and
        // the user is not left with the bare prefix.
        return lastFeedback() && lastFeedback()->message.startsWith(u"Falha ao gerar cupom: "_s) &&
               lastFeedback()->message.size() > 22;
    })) << (lastFeedback() ? lastFeedback()->message.toStdString() : std::string());
    // The failed print touches neither the sale nor the cart: the cart stays empty and no second
    // sale is made.
    EXPECT_TRUE(tab->carrinho().isEmpty());
    EXPECT_EQ(vendas.size(), 1);
}

TEST_F(ProdutosRecuperadosCupomTest, PreviewShowsTheSoldProductsOnA4) {
    if (!PdfTools::available(u"pdftotext"_s)) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    save(CouponPreferences::kPreferredFormatKey, u"mm80"_s);
    ASSERT_NO_FATAL_FAILURE(venderRoda());
    answerRoute(u"Venda #57 registrada. Deseja imprimir o cupom?"_s, u"Visualizar"_s);
    PdfPreviewScreen *preview = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if ((preview = top->findChild<PdfPreviewScreen *>()) && !preview->currentPdf().isEmpty()) {
                return true;
            }
        }
        return false;
    }, 20s));
    // The stored format is the 80 mm roll, and the preview still comes in A4: the preference
    // applies to printing and not to this screen.
    EXPECT_EQ(preview->currentFormat(), CouponFormat::a4);
    QTemporaryDir dir;
    const QString path = PdfTools::writeFile(dir.path(), u"cupom.pdf"_s, preview->currentPdf());
    const std::optional<QString> text = PdfTools::text(path);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(u"Roda"_s)) << text->toStdString();
    EXPECT_TRUE(text->contains(u"Motor"_s)) << text->toStdString();
    const std::optional<std::pair<double, double>> size = PdfTools::pageSize(path);
    ASSERT_TRUE(size);
    // The width of A4 in points is 210 mm / 25.4 × 72, about 595.3. The tolerance of 2 absorbs
    // rounding in the PDF.
    EXPECT_NEAR(size->first, 595, 2);
    preview->closeScreen();
    pumpEvents(50ms);
}

}  // namespace produtos_recuperados_venda_tab_test
