/*
 * Drives a real MaterialsScreen through its window and checks what a person would see, against a
 * fake HTTP service whose answers the fixture's fields decide. A test fills the catalogue or price
 * tables, opens the screen, then types, clicks or right-clicks, and compares the model, labels and
 * messages with the requests the service recorded. The service handlers read the fixture's fields
 * at each request, so changing a field between two reads changes the next answer. Rights and
 * replies that matter to the first read have to be set before openScreen(). Card texts are checked
 * by painting a card onto a device that records words.
 */
#include "scripted_path_picker.h"
#include "form_parts.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/state/app_scope.h"
#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "utils/access/permission_service.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintEngine>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTextItem>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Gives each material a purchase price of 2.5 and a sale price of 3, the figures later tests
// expect when no price table applies. The status goes out in lower case; the model is expected to
// report it as "Ativo".
QJsonObject row(const QString &id, const QString &code, const QString &name, const QString &status = "ativo") {
    return {{"id", id}, {"code", code}, {"name", name}, {"status", status}, {"price", 2.5}, {"salePrice", 3}};
}

// A paint device that keeps the texts drawn on it: what a card of the list
// shows, read as words rather than pixels.
class TextRecordingDevice final : public QPaintDevice {
public:
    // Declared before m_engine, which keeps a reference to it, so the list is constructed first
    // and destroyed last.
    QStringList texts;

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // QPainter and the font code ask for these figures. 96 dpi is given for both logical and
    // physical resolution so that text isn't rescaled, and the 2000 by 2000 area is larger than
    // the test window.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The same ratio of 1 in Qt's fixed-point form; it has to agree with
            // PdmDevicePixelRatio above.
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine final : public QPaintEngine {
    public:
        // Claiming every feature leaves QPainter no reason to emulate an operation, which could
        // turn text into something other than a text item.
        explicit Engine(QStringList &texts) : QPaintEngine(QPaintEngine::AllFeatures), m_texts(texts) {}
        // Returning false would leave the QPainter inactive, and no text would arrive.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        // Adds one entry per text item, in drawing order. A later contains() compares whole
        // entries, so a label and its price match as one string only if they are drawn as one
        // item.
        void drawTextItem(const QPointF &, const QTextItem &item) override { m_texts.append(item.text()); }
        Type type() const override { return QPaintEngine::User; }

    private:
        QStringList &m_texts;
    };
    // Mutable because paintEngine() is const in QPaintDevice yet has to hand out a non-const
    // pointer.
    mutable Engine m_engine{texts};
};

class MaterialsScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp() returns from that function alone; the macro makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005");
        // Under these rights the tests find the delete, price and picture entries in the menu. A
        // test that needs narrower rights calls setFromLogin() again before opening the screen.
        permissionServiceProvider().setFromLogin(true, {}, true, QStringLiteral("master"));
        // The handler captures the fixture, not a copy of the list, so tests can switch
        // `answering` or replace `catalogue` between two reads.
        service.on("GET", "/api/materials", [this](const RecordedRequest &request) {
            if (!answering) {
                return FakeReply::empty(503);
            }
            // The limit is honoured so that a screen asking for too few is caught: with 601
            // entries and limit=250 it would receive 250. A missing or malformed limit becomes 0
            // and yields an empty list.
            const int limit = request.query.queryItemValue("limit").toInt();
            QJsonArray list;
            for (const QJsonValue &entry : catalogue) {
                if (list.size() < limit) {
                    list.append(entry);
                }
            }
            return FakeReply::json(list);
        });
        service.on("GET", "/api/price-tables", [this](const RecordedRequest &) {
            return tablesAnswering ? FakeReply::json(tables) : FakeReply::empty(503);
        });
        // The name carries outer blanks and a capital on purpose: the price table test looks it up
        // as "cliente 7". This reply is fixed once registered, unlike the two handlers above.
        service.on("GET", "/api/price-tables/assignments",
                   FakeReply::json(QJsonObject{{"assignments", QJsonObject{{" Cliente 7 ", "Atacado"}}}}));
    }

    void TearDown() override {
        // A test that stops at a failed assertion can leave dialogs open. They are closed while
        // the screen still exists, and the events pumped at the end let pending work finish before
        // the next test.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        screen.reset();
        pumpEvents();
    }

    // Returns once the first read has ended, whether it succeeded or not: the test with a 503
    // answer relies on `loaded` being emitted too. Price tables are not covered by this wait. The
    // checks are EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    MaterialsScreen *openScreen(QSize size = {1200, 800}) {
        screen = std::make_unique<MaterialsScreen>();
        bool loaded = false;
        // Connected before show(), so that a read that ends early isn't missed.
        QObject::connect(screen.get(), &MaterialsScreen::loaded, screen.get(), [&loaded] { loaded = true; });
        screen->resize(size);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        EXPECT_TRUE(waitUntil([&] { return loaded; }));
        // The lambda refers to a local variable of this function. Left connected, the next load()
        // would write to it after it is gone.
        QObject::disconnect(screen.get(), &MaterialsScreen::loaded, screen.get(), nullptr);
        pumpEvents();
        return screen.get();
    }

    // The right click on a listed material's card.
    QuarvDialogRoute *openActionsOf(int rowIndex) {
        QListView *list = screen->listView();
        // visualRect() is in viewport coordinates, which is why the event goes to the viewport and
        // not to the list itself. The row has to be laid out already, or the rectangle is empty
        // and the click misses the card.
        const QPoint at = list->visualRect(list->model()->index(rowIndex, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        return waitForRoute("Ações do material");
    }

    // A menu entry chosen as a person does: scrolled to, then clicked.
    static void choose(QuarvDialogRoute *menu, const QString &label) {
        QAbstractButton *entry = findButton(menu, label);
        // A fatal assertion here leaves choose() but not the calling test, which notices at its
        // next wait for a dialog.
        ASSERT_TRUE(entry) << label.toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        scrollIntoView(entry);
        // Gives the scrolling time to settle, since the click that follows depends on where the
        // entry lies.
        pumpEvents(std::chrono::milliseconds(60));
        clickThroughWindow(entry);
    }

    QJsonArray catalogue;
    bool answering = true;
    // "tables" lists each table's id and name; "materialTables" maps a table's name to its price
    // rows. Both are empty by default, so cards show the catalogue's prices.
    QJsonObject tables{{"tables", QJsonArray{}}, {"materialTables", QJsonObject{}}};
    bool tablesAnswering = true;
    std::unique_ptr<MaterialsScreen> screen;
};

TEST_F(MaterialsScreenTest, EveryMaterialIsListedAndTheListFollowsTheSearchText) {
    for (int i = 1; i <= 600; ++i) {
        catalogue.append(row(QString::number(i), QString::number(i), QStringLiteral("Material %1").arg(i)));
    }
    // The one entry whose name has "cob" in it; the other 600 are "Material 1" to "Material 600",
    // so the upper-case search below has to end at exactly one row.
    catalogue.append(row("cob", "C-1", "Cobre mel"));
    MaterialsScreen *shown = openScreen();
    EXPECT_EQ(shown->model()->rowCount(), 601) << "no 250-material cut";
    EXPECT_TRUE(shown->listView()->isVisible());

    shown->searchField()->setFocus();
    typeThroughWindow(shown, "COB");
    EXPECT_EQ(shown->model()->rowCount(), 1);
    EXPECT_EQ(shown->model()->materialAt(0)->name, "Cobre mel");
    // Cleared before each new text, as typing would otherwise add to the previous search.
    shown->searchField()->clear();
    typeThroughWindow(shown, "   ");
    EXPECT_EQ(shown->model()->rowCount(), 601) << "blanks show every material";
    shown->searchField()->clear();
    typeThroughWindow(shown, "zzz");
    EXPECT_EQ(shown->model()->rowCount(), 0);
    EXPECT_TRUE(findLabel(shown, "Nenhum material corresponde ao filtro.")->isVisible());
}

TEST_F(MaterialsScreenTest, ThePicturesNameAndCodeAreShownAsTextNeverAsMarkup) {
    catalogue.append(row("9", "<b>x</b>", "<b>x</b>"));
    MaterialsScreen *shown = openScreen();
    ASSERT_EQ(shown->model()->rowCount(), 1);
    // Works on a copy, so the picture address is given to the preview without changing the model's
    // entry.
    MaterialItem material = *shown->model()->materialAt(0);
    material.imageUrl = service.baseUrl() + QStringLiteral("/uploads/9.png");
    shown->showMaterialDetails(material);
    QLabel *title = nullptr;
    // The preview may take a few event rounds to appear, so the open dialogs are searched
    // repeatedly; the lambda leaves the label it found in `title`.
    ASSERT_TRUE(waitUntil([&] {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            title = route->findChild<QLabel *>(QStringLiteral("materialPreviewTitle"));
            if (title) {
                return true;
            }
        }
        return false;
    }));
    auto *code = title->parentWidget()->findChild<QLabel *>(QStringLiteral("materialPreviewCode"));
    ASSERT_TRUE(code);
    for (const QLabel *label : {static_cast<const QLabel *>(title), static_cast<const QLabel *>(code)}) {
        // This is the decisive check. QLabel's default AutoText would render "<b>x</b>" in bold,
        // while text() would still return the raw string and satisfy the next line.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(label->text().contains(QStringLiteral("<b>x</b>"))) << label->text().toStdString();
    }
}

TEST_F(MaterialsScreenTest, AReadWithoutAnAnswerKeepsWhatTheScreenHadAndOffersARetry) {
    answering = false;
    MaterialsScreen *shown = openScreen();
    auto *page = shown->findChild<QWidget *>("materialsErrorPage");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(findLabel(page, "Não foi possível carregar os materiais."));
    EXPECT_TRUE(findButton(page, "Tentar de novo")->isVisible());
    // The empty-state label exists but stays hidden: a read that failed doesn't mean that there
    // are no materials.
    EXPECT_FALSE(findLabel(shown, "Nenhum material encontrado.")->isVisible());

    catalogue = {row("1", "01", "Ferro")};
    answering = true;
    clickThroughWindow(shown->findChild<QAbstractButton *>("materialsRetry"));
    // Waits for the load to end as well as for the row, so that errorText() is read in the final
    // state.
    ASSERT_TRUE(waitUntil([&] { return shown->model()->rowCount() == 1 && !shown->isLoading(); }));
    EXPECT_TRUE(shown->errorText().isEmpty());

    // A later read without an answer leaves the list in place, with the message.
    answering = false;
    // With a row already on screen the same 503 shows a banner above a list that stays, where the
    // first read, with nothing to keep, showed the full error page.
    runTask(shown->load());
    EXPECT_EQ(shown->model()->rowCount(), 1);
    EXPECT_TRUE(shown->listView()->isVisible());
    EXPECT_TRUE(shown->findChild<QWidget *>("materialsErrorBanner")->isVisible());

    // An answered empty catalogue is the empty state.
    catalogue = {};
    answering = true;
    runTask(shown->load());
    EXPECT_TRUE(findLabel(shown, "Nenhum material encontrado.")->isVisible());
    EXPECT_TRUE(findButton(shown, "Cadastrar material")->isVisible());
}

TEST_F(MaterialsScreenTest, DeletingAsksForTheCodeAndRemovesEveryMaterialOfThatCode) {
    catalogue = {row("1", "07", "Cobre"), row("2", "08", "Latão"), row("3", "07", "Cobre velho")};
    // The reply leaves `catalogue` with its three entries, so the drop to one row further down
    // cannot come from a fresh read; the screen has to remove both "07" rows itself.
    service.on("DELETE", "/api/materials/07", FakeReply::json(QJsonObject{{"ok", true}}));
    MaterialsScreen *shown = openScreen();
    ASSERT_EQ(shown->model()->rowCount(), 3);

    QuarvDialogRoute *menu = openActionsOf(0);
    ASSERT_TRUE(menu);
    choose(menu, "Excluir");
    QuarvDialogRoute *confirm = waitForRoute("Excluir material");
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(findLabel(confirm, "A remoção de Cobre (07) é permanente e afeta histórico de preços."));
    auto *field = confirm->findChild<QLineEdit *>("quarvConfirmCodeField");
    ASSERT_TRUE(field);
    field->setFocus();
    typeThroughWindow(confirm, "07");
    // The menu and the dialog both have an "Excluir" button, hence the search inside `confirm`.
    clickThroughWindow(findButton(confirm, "Excluir"));
    ASSERT_TRUE(waitForSnack("Material removido com sucesso."));

    const RecordedRequest sent = service.lastRequest("DELETE", "/api/materials/07");
    EXPECT_EQ(sent.json().toObject()["confirmation"].toString(), "07");
    ASSERT_EQ(shown->model()->rowCount(), 1);
    EXPECT_EQ(shown->model()->materialAt(0)->name, "Latão");
}

TEST_F(MaterialsScreenTest, ARefusedDeleteLeavesTheListAsItWas) {
    catalogue = {row("1", "07", "Cobre")};
    service.on("DELETE", "/api/materials/07", FakeReply::empty(500));
    MaterialsScreen *shown = openScreen();
    QuarvDialogRoute *menu = openActionsOf(0);
    ASSERT_TRUE(menu);
    choose(menu, "Excluir");
    QuarvDialogRoute *confirm = waitForRoute("Excluir material");
    ASSERT_TRUE(confirm);
    confirm->findChild<QLineEdit *>("quarvConfirmCodeField")->setFocus();
    typeThroughWindow(confirm, "07");
    clickThroughWindow(findButton(confirm, "Excluir"));
    ASSERT_TRUE(waitForSnack("Não foi possível remover o material."));
    EXPECT_EQ(shown->model()->rowCount(), 1);
}

TEST_F(MaterialsScreenTest, ActionsTheRightsDoNotAllowAreNotOffered) {
    catalogue = {row("1", "07", "Cobre")};
    // Replaces the rights from SetUp() before the screen opens. Editing covers the status entry
    // too, but not deletion or registration.
    permissionServiceProvider().setFromLogin(false, {"materiais.listar", "materiais.editar"}, true, std::nullopt);
    MaterialsScreen *shown = openScreen();
    QuarvDialogRoute *menu = openActionsOf(0);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(findButton(menu, "Editar material"));
    EXPECT_TRUE(findButton(menu, "Marcar como Inativo"));
    // Entries without the right are absent from the menu, so findButton() gives null. The
    // "Cadastrar" button below is different: it exists and is hidden.
    EXPECT_FALSE(findButton(menu, "Excluir"));
    EXPECT_FALSE(findButton(menu, "Ver imagem")) << "no picture address";
    menu->closeWith(std::nullopt);
    EXPECT_FALSE(findButton(shown, "Cadastrar")->isVisible());

    permissionServiceProvider().setFromLogin(false, {"materiais.listar"}, true, std::nullopt);
    runTask(shown->load());
    QListView *list = shown->listView();
    // Reloading the model discards the list's layout, so the card's rectangle is valid only after
    // the view has laid it out again.
    ASSERT_TRUE(waitUntil([&] { return list->visualRect(list->model()->index(0, 0)).isValid(); }));
    const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    // Sent by hand because openActionsOf() would wait for a menu that must not come. The pause
    // after it gives a wrongly opened menu time to show up before its absence is checked.
    QApplication::sendEvent(list->viewport(), &event);
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "nothing to offer, no menu";
}

TEST_F(MaterialsScreenTest, AStatusChangeReachesOnlyTheSameMaterial) {
    // Without ids the same material is the one with the same code and name.
    catalogue = {row("", "07", "Cobre"), row("", "07", "Cobre velho")};
    // Both rows share code "07", and the reply doesn't alter `catalogue`. The new status on row 0
    // therefore comes from the screen's own update, which has to compare the name as well to spare
    // row 1.
    service.on("PUT", "/api/materials/status", FakeReply::json(QJsonObject{{"ok", true}}));
    MaterialsScreen *shown = openScreen();
    QuarvDialogRoute *menu = openActionsOf(0);
    ASSERT_TRUE(menu);
    choose(menu, "Marcar como Inativo");
    QuarvDialogRoute *confirm = waitForRoute("Alterar status do material");
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(findLabel(confirm, "Deseja alterar o status de Cobre para Inativo?"));
    clickThroughWindow(findButton(confirm, "Confirmar"));
    ASSERT_TRUE(waitForSnack("Status atualizado para Inativo."));
    const QJsonObject sent = service.lastRequest("PUT", "/api/materials/status").json().toObject();
    EXPECT_EQ(sent["status"].toString(), "Inativo");
    EXPECT_EQ(sent["code"].toString(), "07");
    EXPECT_EQ(shown->model()->materialAt(0)->status, "Inativo");
    EXPECT_EQ(shown->model()->materialAt(1)->status, "Ativo");
}

TEST_F(MaterialsScreenTest, TheActiveTablesPricesShowOnTheCardsByIdOrCode) {
    catalogue = {row("1", "01", "Cobre"), row("", "02", "Latão"), row("3", "03", "Ferro")};
    // Atacado comes first in this reply, yet the screen is expected to list Padrão first and
    // select it. Padrão has no price rows, so under it each card keeps the catalogue's 2.5.
    tables = QJsonObject{
        {"tables", QJsonArray{QJsonObject{{"id", 5}, {"nome", "Atacado"}}, QJsonObject{{"id", 1}, {"nome", "Padrão"}}}},
        {"materialTables",
         QJsonObject{{"Atacado", QJsonArray{QJsonObject{{"materialId", "1"}, {"purchasePrice", 9.5}},
                                            QJsonObject{{"code", "02"}, {"purchasePrice", 4}},
                                            // A material with an id is never found by its code.
                                            QJsonObject{{"code", "03"}, {"purchasePrice", 77}}}}}},
    };
    MaterialsScreen *shown = openScreen();
    // openScreen() waits for the materials alone, so the tables need a wait of their own.
    ASSERT_TRUE(waitUntil([&] { return shown->priceTableNames().size() == 2; }));
    EXPECT_EQ(shown->priceTableNames(), QStringList({QString::fromUtf8("Padrão"), "Atacado"}));
    EXPECT_EQ(shown->selectedPriceTable(), QString::fromUtf8("Padrão"));
    EXPECT_EQ(shown->counterpartyAssignments().value("cliente 7"), "Atacado");
    const auto shownPrice = [&](int rowIndex) {
        return shown->model()->data(shown->model()->index(rowIndex), MaterialsListModel::PurchasePriceRole).toDouble();
    };
    EXPECT_DOUBLE_EQ(shownPrice(0), 2.5);

    // Chosen in the selector, as a person does.
    QComboBox *selector = shown->priceTableSelector();
    selector->setFocus();
    // One step down moves the selector from Padrão at index 0 to Atacado at index 1.
    pressKeyThroughWindow(shown, Qt::Key_Down);
    ASSERT_EQ(shown->selectedPriceTable(), "Atacado");
    // Row 0 has id "1" and finds 9.5 by materialId. Row 1 has no id and finds 4 by code "02". Row
    // 2 has id "3", so the 77 filed under code "03" is passed over and 2.5 remains.
    EXPECT_DOUBLE_EQ(shownPrice(0), 9.5);
    EXPECT_DOUBLE_EQ(shownPrice(1), 4) << "a material without an id is priced under its code";
    EXPECT_DOUBLE_EQ(shownPrice(2), 2.5) << "the catalogue's price, not the code's row";

    // A reload without an answer keeps the tables the screen had, and says so.
    tablesAnswering = false;
    runTask(shown->loadPriceTables());
    EXPECT_TRUE(waitForSnack("Não foi possível carregar as tabelas de preço."));
    EXPECT_EQ(shown->priceTableNames().size(), 2);
    EXPECT_EQ(shown->selectedPriceTable(), "Atacado");

    // An answered reload makes the default table active again.
    tablesAnswering = true;
    runTask(shown->loadPriceTables());
    EXPECT_EQ(shown->selectedPriceTable(), QString::fromUtf8("Padrão"));
    EXPECT_DOUBLE_EQ(shownPrice(0), 2.5);
}

// A material's price comes in Brazilian notation: "1.500" is fifteen hundred
// reais on its card.
TEST_F(MaterialsScreenTest, APriceWrittenWithAThousandsPointShowsAsFifteenHundredReais) {
    QJsonObject copper = row("1", "07", "Cobre");
    // Prices arrive as strings here, replacing the numbers from row(). Read with a decimal point,
    // "1.500" would be 1.5 and the card would show 1,50.
    copper.insert("price", "1.500");
    copper.insert("salePrice", "1.234,56");
    catalogue = {copper};
    MaterialsScreen *shown = openScreen();
    ASSERT_EQ(shown->model()->rowCount(), 1);
    QListView *list = shown->listView();
    const QModelIndex card = list->model()->index(0, 0);
    QStyleOptionViewItem option;
    // Takes font, palette and state from the viewport, as the delegate is called directly and no
    // view prepares the option. The rectangle is the card's real place in the list.
    option.initFrom(list->viewport());
    option.rect = list->visualRect(card);
    TextRecordingDevice device;
    {
        // The inner block ends the painter before the texts are read and before the device it
        // paints on is destroyed.
        QPainter painter(&device);
        list->itemDelegateForIndex(card)->paint(&painter, option, card);
    }
    // The card puts a no-break space between "R$" and the amount; an ordinary space in the
    // expected text would not match.
    const QString nbsp(QChar(0x00A0));
    EXPECT_TRUE(device.texts.contains(u"Compra: R$"_s + nbsp + u"1.500,00"_s)) << device.texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(device.texts.contains(u"Venda: R$"_s + nbsp + u"1.234,56"_s)) << device.texts.join(u" | "_s).toStdString();
}

TEST_F(MaterialsScreenTest, TheSalePriceDialogRefusesASaleBelowThePurchaseAndWritesAfterAsking) {
    QJsonObject copper = row("1", "07", "Cobre");
    copper["price"] = 10;
    copper["salePrice"] = 12;
    catalogue = {copper};
    int priceStatus = 500;
    // Captures the status by reference, so the same route first fails with 500 and later succeeds
    // with 200.
    service.on("PUT", "/api/materials/07/price", [&priceStatus](const RecordedRequest &) {
        return FakeReply::json(QJsonObject{{"ok", priceStatus == 200}}, priceStatus);
    });
    MaterialsScreen *shown = openScreen();
    const auto openDialog = [&]() -> QuarvDialogRoute * {
        QuarvDialogRoute *menu = openActionsOf(0);
        if (!menu) {
            return nullptr;
        }
        choose(menu, "Alterar preço de venda");
        return waitForRoute("Preços de venda");
    };
    const auto typeSale = [](QuarvDialogRoute *route, const QString &text) {
        auto *field = route->findChild<QLineEdit *>("materialSalePriceField");
        field->setFocus();
        // The field opens with the current price, such as "12,00"; without selecting it the typed
        // text would be added to it.
        field->selectAll();
        typeThroughWindow(route, text);
    };

    // A QPointer becomes null when the dialog is deleted, so it can still be tested after closing,
    // as the last wait does.
    QPointer<QuarvDialogRoute> dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLineEdit *>("materialSalePriceField")->text(), "12,00");
    // With a purchase price of 10, 9,99 is 0.01 too low and is refused, while 9,9999 further down
    // is 0.0001 too low and is accepted. The two inputs bracket the tolerance.
    typeSale(dialog, "9,99");
    clickThroughWindow(findButton(dialog, "Salvar"));
    EXPECT_TRUE(findLabel(dialog, "Valor de compra não pode ser maior que o valor de venda.")->isVisible());
    ASSERT_TRUE(stillOpen(dialog));
    typeSale(dialog, "abc");
    clickThroughWindow(findButton(dialog, "Salvar"));
    EXPECT_TRUE(findLabel(dialog, "Valor de venda inválido.")->isVisible());
    ASSERT_TRUE(stillOpen(dialog));

    // A ten-thousandth below the purchase price passes; the change is confirmed first.
    typeSale(dialog, "9,9999");
    clickThroughWindow(findButton(dialog, "Salvar"));
    QuarvDialogRoute *confirm = waitForRoute("Alterar preço");
    ASSERT_TRUE(confirm);
    clickThroughWindow(findButton(confirm, "Continuar"));
    ASSERT_TRUE(waitForSnack("Não foi possível atualizar o preço."));
    // All four decimals reach the service, although the field shows prices with two.
    EXPECT_DOUBLE_EQ(service.lastRequest("PUT", "/api/materials/07/price").json().toObject()["salePrice"].toDouble(),
                     9.9999);
    EXPECT_DOUBLE_EQ(shown->model()->materialAt(0)->salePrice, 12) << "a failed write changes nothing";

    priceStatus = 200;
    // The service's copy gets the new price before the save, so a read after the write agrees with
    // it. The screen still holds 12, which is where the summary's "R$ 12,00" comes from.
    copper["salePrice"] = 15;
    catalogue = {copper};
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    typeSale(dialog, "15");
    clickThroughWindow(findButton(dialog, "Salvar"));
    confirm = waitForRoute("Alterar preço");
    ASSERT_TRUE(confirm);
    clickThroughWindow(findButton(confirm, "Continuar"));
    QuarvDialogRoute *summary = waitForRoute("Preço atualizado");
    ASSERT_TRUE(summary);
    EXPECT_TRUE(findLabel(summary, "1 material"));
    EXPECT_TRUE(findWidgetWithText(summary, QString::fromUtf8("R$ 12,00 → R$ 15,00")));
    EXPECT_DOUBLE_EQ(shown->model()->materialAt(0)->salePrice, 15);
    clickThroughWindow(findButton(summary, "OK"));

    // Cancelling after a change asks before the change is lost.
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    typeSale(dialog, "20");
    clickThroughWindow(findButton(dialog, "Cancelar"));
    QuarvDialogRoute *discard = waitForRoute("Cancelar alterações?");
    ASSERT_TRUE(discard);
    clickThroughWindow(findButton(discard, "Voltar"));
    ASSERT_TRUE(stillOpen(dialog));
    clickThroughWindow(findButton(dialog, "Cancelar"));
    discard = waitForRoute("Cancelar alterações?");
    ASSERT_TRUE(discard);
    clickThroughWindow(findButton(discard, "Sim, cancelar"));
    // Either outcome counts as closed: the dialog already deleted, or merely hidden.
    EXPECT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // One failed write and one that succeeded. The refused 9,99 and "abc" and the abandoned 20
    // sent nothing, and the 500 was not tried again, unlike a picture upload.
    EXPECT_EQ(service.count("PUT", "/api/materials/07/price"), 2);
}

TEST_F(MaterialsScreenTest, ANewPictureShowsAtOnceAndGoesOutInTheBackground) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage image(2000, 1000, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    ASSERT_TRUE(image.save(folder.filePath("nova.png"), "PNG"));
    // Put in scope before the screen opens, so that choosing a picture returns this path without a
    // system file dialog.
    auto &picker = putInScope<ArquivoPlataforma, ScriptedPathPicker>();
    picker.path = folder.filePath("nova.png");
    catalogue = {row("4", "04", "Bronze")};
    int uploadStatus = 500;
    service.on("POST", "/api/materials/image", [&uploadStatus](const RecordedRequest &) {
        return FakeReply::json(QJsonObject{{"ok", uploadStatus == 200}}, uploadStatus);
    });
    MaterialsScreen *shown = openScreen();
    const QModelIndex first = shown->model()->index(0);
    EXPECT_FALSE(shown->model()->data(first, MaterialsListModel::HasPictureRole).toBool());

    // A refused upload (tried again, then given up) takes the local picture away.
    service.hold("/api/materials/image");
    QuarvDialogRoute *menu = openActionsOf(0);
    ASSERT_TRUE(menu);
    choose(menu, "Alterar imagem");
    ASSERT_TRUE(waitForSnack("Imagem selecionada. Enviando em segundo plano..."));
    EXPECT_TRUE(shown->model()->data(first, MaterialsListModel::HasPictureRole).toBool()) << "shown at once";
    EXPECT_FALSE(shown->model()->data(first, MaterialsListModel::ThumbnailRole).value<QImage>().isNull());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount("/api/materials/image") == 1; }));
    service.release("/api/materials/image");
    // The longer limit leaves room for the repeated attempts: the message comes after the third
    // refusal.
    ASSERT_TRUE(waitUntil([] { return lastFeedback()->message == "Não foi possível atualizar a imagem do material."; },
                          std::chrono::milliseconds(10000)));
    EXPECT_EQ(service.count("POST", "/api/materials/image"), 3) << "a failure of the service is tried again";
    EXPECT_FALSE(shown->model()->data(first, MaterialsListModel::HasPictureRole).toBool());

    uploadStatus = 200;
    menu = openActionsOf(0);
    ASSERT_TRUE(menu);
    choose(menu, "Alterar imagem");
    // The earlier failure message is still the last feedback, so this waits for one that begins
    // differently. The prefix fits both the "selecionada" notice and a success message, because a
    // quick upload may already have replaced the notice.
    ASSERT_TRUE(waitUntil([&] { return lastFeedback() && lastFeedback()->message.startsWith("Imagem "); }));
    ASSERT_TRUE(waitUntil([&] {
        return lastFeedback()->message == "Imagem do material atualizada com sucesso." ||
               lastFeedback()->message.startsWith("Imagem atualizada com sucesso (");
    }));
    const QList<FormPart> parts = formParts(service.lastRequest("POST", "/api/materials/image"));
    const auto file = std::find_if(parts.begin(), parts.end(), [](const FormPart &part) { return part.name == "file"; });
    ASSERT_NE(file, parts.end());
    // The picture is sent as JPEG under a matching name and scaled down in proportion: 2000 by
    // 1000 times 0.64 gives 1280 by 640.
    EXPECT_EQ(file->fileName, "nova.jpg");
    EXPECT_EQ(QImage::fromData(file->value).size(), QSize(1280, 640));
    // The catalogue is read again before the local picture goes.
    ASSERT_TRUE(waitUntil([&] { return !shown->model()->data(first, MaterialsListModel::HasPictureRole).toBool(); }));
}

}  // namespace
