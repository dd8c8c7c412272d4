// The production history screen offscreen against the loopback fake service:
// its cards, the empty and failed reads, a failed reload that keeps the cards,
// a card's details (opened by a click or Enter, left by the back arrow), and
// the two forms by the window's width.
#include "async_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/inventory/controller/production_history_controller.h"
#include "presentation/features/inventory/state/production_history_rules.h"
#include "presentation/features/inventory/view/production_history_details_screen.h"
#include "presentation/features/inventory/view/production_history_screen.h"
#include "presentation/features/inventory/widgets/production_history_card.h"
#include "presentation/features/inventory/widgets/production_history_parts.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using ProdHistoryTexts = inventory::ProductionHistoryTexts;
const QString kProdHistoryScreenPath = u"/api/materials/production/history"_s;
// The money texts hold a no-break space between "R$" and the amount, so an expectation written
// with an ordinary space would never match.
const QString kProdHistoryScreenNbsp = QString(QChar(0x00A0));

// Text that does not parse gives a null document and so an empty object. A slip in one of the
// literals therefore turns up as a run without data, not as a parse error.
QJsonObject prodHistoryScreenRun(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// A press run with one output, and a bare dismantling run.
QJsonArray prodHistoryScreenRuns() {
    // The first run is numbered by "producao_id" and the second by "id", so both spellings pass
    // through the reader. The surname of blanks must vanish from the operator's name, and "prensa
    // x" must still count as a press run.
    return QJsonArray{
        prodHistoryScreenRun(R"({"producao_id": 12, "tipo_producao": "prensa x", "nome": "Ana", "sobrenome": "  ",
            "data_processo": "2025-03-05T14:30:00", "custo_producao_liquido": 230, "custo_total_insumos": 200,
            "source": {"name": "Latas", "code": "LT", "quantity": 100, "preco_venda": 3},
            "targets": [{"name": "Fardo", "code": "FD", "quantity": 10, "custo_rateado": 50, "preco_venda": 4}]})"),
        prodHistoryScreenRun(R"({"id": 7})"),
    };
}

// The fake service's handler reads `runs` and `status` at the moment a request arrives. A test can
// change them between reads and the next refresh() sees the new answer, while cards already listed
// stay as they are.
class ProductionHistoryScreenTest : public ServiceTestFixture {
protected:
    // The base set-up comes first because the session and the handler depend on it. A fatal
    // failure there ends this set-up too, before it touches a service that may not have started.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        service.on("GET", kProdHistoryScreenPath, [this](const RecordedRequest &) {
            if (status != 200) {
                return FakeReply::json(QJsonObject{{"message", "indisponível"}}, status);
            }
            return FakeReply::json(QJsonObject{{"ordens", runs}});
        });
    }
    // The screen is a child of the window and goes with it, so `screen` must not be used after
    // this.
    void TearDown() override { window.reset(); }

    // The screen alone in a shown window of that size, its first read done.
    ProductionHistoryScreen *open(QSize size = {900, 700}) {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        // Without margins the screen is exactly as wide as the window, which lets the width test
        // name the screen's own limit, 719 against 720.
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout hands the screen to the window as its parent. The raw pointer is only a way
        // to reach it and must not be deleted.
        screen = new ProductionHistoryScreen(SalesLocalDataSource{});
        layout->addWidget(screen);
        window->resize(size);
        window->show();
        // EXPECT and not ASSERT here: the ASSERT macros return without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitUntil([&] { return !screen->controller()->isLoading(); }));
        pumpEvents();
        return screen;
    }
    int reads() const { return service.count(u"GET"_s, kProdHistoryScreenPath); }
    void refresh() {
        const int before = reads();
        clickThroughWindow(screen->refreshButton());
        // Both halves are needed. The count alone rises when the request arrives, before its
        // answer is taken in, and the loading flag alone could still be false from before the
        // click.
        ASSERT_TRUE(waitUntil([&] { return reads() == before + 1 && !screen->controller()->isLoading(); }));
        pumpEvents();
    }
    // The click is aimed at the middle of the row's rectangle in the list, mapped from the
    // viewport to the window. Giving it to the window lets Qt find the receiver, so anything lying
    // over the card would take the click.
    void clickCard(int row) {
        QListView *view = screen->listView();
        const QModelIndex index = screen->listModel()->index(row, 0);
        // A row scrolled out of view has a rectangle outside the viewport, and a click there would
        // miss the card.
        view->scrollTo(index);
        const QPoint at = view->viewport()->mapTo(window.get(), view->visualRect(index).center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        pumpEvents();
    }
    // Hidden widgets can hold the text as well, so only a visible match counts. That is what lets
    // a test claim that the empty text is absent while the failure text is there.
    bool shows(const QString &text) {
        for (QWidget *found : findWidgetsWithText(window.get(), text)) {
            if (found->isVisible()) {
                return true;
            }
        }
        return false;
    }

    QJsonArray runs = prodHistoryScreenRuns();
    int status = 200;
    std::unique_ptr<QWidget> window;
    ProductionHistoryScreen *screen = nullptr;
};

TEST_F(ProductionHistoryScreenTest, ListsOneCardPerRunInTheServicesOrder) {
    open();
    EXPECT_EQ(reads(), 1) << "it reads as it opens";
    EXPECT_EQ(screen->titleBar()->titleLabel()->text(), ProdHistoryTexts::kTitle);
    ASSERT_EQ(screen->shownState(), u"list"_s);
    ASSERT_EQ(screen->listModel()->rowCount(), 2);

    // The expected texts are compared with what productionHistoryCardTexts() makes of the model's
    // summary, since a painted card has no labels to read.
    const ProductionHistoryCardTexts press = productionHistoryCardTexts(screen->listModel()->summaryAt(0));
    EXPECT_EQ(press.title, u"Produção #12"_s);
    // The card shows the net cost, 230, and not the 200 of the inputs.
    EXPECT_EQ(press.cost, u"R$"_s + kProdHistoryScreenNbsp + u"230,00"_s);
    EXPECT_EQ(press.tag, u"PRENSA"_s);
    EXPECT_EQ(press.material, u"Material: Latas (LT)"_s);
    EXPECT_EQ(press.date, u"Data: 05/03/2025 14:30"_s);
    EXPECT_EQ(press.op, u"Op: Ana"_s);
    const ProductionHistoryCardTexts bare = productionHistoryCardTexts(screen->listModel()->summaryAt(1));
    EXPECT_EQ(bare.title, u"Produção #7"_s);
    // A run that names no type is tagged as a dismantling, and each missing field becomes a dash
    // instead of an empty end of line.
    EXPECT_EQ(bare.tag, u"DESMANCHE"_s);
    EXPECT_EQ(bare.material, u"Material: —"_s);
    EXPECT_EQ(bare.date, u"Data: —"_s);
    EXPECT_EQ(bare.op, u"Op: —"_s);
    EXPECT_EQ(productionHistoryTypeColour(true), QColor(0x19, 0x76, 0xD2));
    EXPECT_NE(productionHistoryTypeColour(false), productionHistoryTypeColour(true));

    // Every card alike and painted on screen.
    const QRect first = screen->listView()->visualRect(screen->listModel()->index(0, 0));
    const QRect second = screen->listView()->visualRect(screen->listModel()->index(1, 0));
    // QRect::bottom() is top + height - 1. For a first row at top 0 and height h, bottom is h - 1
    // and the second row starts at h, so the rows touch without gap or overlap.
    EXPECT_EQ(first.height(), screen->cardDelegate()->rowHeight());
    EXPECT_EQ(second.top(), first.bottom() + 1);
    EXPECT_FALSE(screen->listView()->viewport()->grab().isNull());
}

// A failed read has two forms. With no cards yet it takes the whole page as the "failed" state;
// with cards listed, the state stays "list" and a failure line joins them.
TEST_F(ProductionHistoryScreenTest, AFailedReadShowsItsTextNotTheEmptyOneAndAReloadKeepsTheCards) {
    status = 500;
    open();
    EXPECT_EQ(screen->shownState(), u"failed"_s);
    EXPECT_TRUE(shows(ProdHistoryTexts::kLoadFailed));
    EXPECT_FALSE(shows(ProdHistoryTexts::kEmpty));

    status = 200;
    refresh();
    EXPECT_EQ(screen->shownState(), u"list"_s);
    EXPECT_FALSE(screen->showsFailureLine());
    ASSERT_EQ(screen->listModel()->rowCount(), 2);

    status = 500;
    refresh();
    EXPECT_EQ(screen->shownState(), u"list"_s) << "the cards from before stay";
    EXPECT_EQ(screen->listModel()->rowCount(), 2);
    EXPECT_TRUE(screen->showsFailureLine());
    EXPECT_TRUE(shows(ProdHistoryTexts::kLoadFailed));

    // An answer without runs is the empty history.
    status = 200;
    // A good answer without runs does replace the cards, unlike the failed one before it, and it
    // also clears the failure text.
    runs = QJsonArray{};
    refresh();
    EXPECT_EQ(screen->shownState(), u"empty"_s);
    EXPECT_TRUE(shows(ProdHistoryTexts::kEmpty));
    EXPECT_FALSE(shows(ProdHistoryTexts::kLoadFailed));
}

TEST_F(ProductionHistoryScreenTest, WhileAReadRunsTheRingShowsAndAClosedScreenDropsItsAnswer) {
    // The window is built by hand here because open() waits for the first read to end, which a
    // held answer prevents.
    service.hold(kProdHistoryScreenPath);
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    screen = new ProductionHistoryScreen(SalesLocalDataSource{});
    layout->addWidget(screen);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(screen->shownState(), u"loading"_s);
    EXPECT_FALSE(shows(ProdHistoryTexts::kEmpty));
    // The wait proves the request has reached the service, so the release answers this read.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kProdHistoryScreenPath) == 1; }));
    service.release(kProdHistoryScreenPath);
    ASSERT_TRUE(waitUntil([&] { return screen->shownState() == u"list"_s; }));

    // Closed before its answer: the answer finds nothing to update.
    service.hold(kProdHistoryScreenPath);
    clickThroughWindow(screen->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kProdHistoryScreenPath) == 1; }));
    // The window goes while the request is still held, and the pointer is cleared because the
    // screen went with it.
    window.reset();
    screen = nullptr;
    service.release(kProdHistoryScreenPath);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kProdHistoryScreenPath) == 0; }));
    // The late answer needs the event loop to be delivered. Pumping here makes a callback that
    // still reaches for the closed screen fail inside this test and not in a later one.
    pumpEvents();
    EXPECT_TRUE(waitForPostedEvents());
}

TEST_F(ProductionHistoryScreenTest, ACardOpensItsDetailsAndTheBackArrowReturns) {
    open();
    clickCard(0);
    ASSERT_TRUE(screen->details());
    ASSERT_TRUE(screen->details()->isVisible());
    EXPECT_EQ(screen->titleBar()->titleLabel()->text(), u"Produção #12"_s);
    EXPECT_FALSE(screen->refreshButton()->isVisible());
    const QString money = u"R$"_s + kProdHistoryScreenNbsp;
    // The cost per kg is the output's share over its weight, 50 / 10 = 5, with four decimals,
    // while the sale price keeps two.
    EXPECT_TRUE(shows(u"Custo OP "_s + money + u"5,0000/kg · Venda "_s + money + u"4,00/kg"_s));
    EXPECT_TRUE(shows(u"Latas (LT) → Fardo"_s));
    EXPECT_TRUE(shows(u"Operador: Ana"_s));

    clickThroughWindow(screen->titleBar()->backButton());
    ASSERT_TRUE(waitUntil([&] { return !screen->details(); }));
    EXPECT_EQ(screen->titleBar()->titleLabel()->text(), ProdHistoryTexts::kTitle);
    EXPECT_TRUE(screen->listView()->isVisible());

    // Enter on the current card, from the keyboard.
    screen->listView()->setFocus();
    // Enter acts on the current index, so it is set to the second row first. The title #7 then
    // proves that the key opened that card and not the one clicked before.
    screen->listView()->setCurrentIndex(screen->listModel()->index(1, 0));
    pressKeyThroughWindow(window.get(), Qt::Key_Return);
    ASSERT_TRUE(screen->details());
    EXPECT_EQ(screen->titleBar()->titleLabel()->text(), u"Produção #7"_s);

    // The back arrow on the list closes the screen (outside a dialog: it asks its owner).
    int closes = 0;
    QObject::connect(screen, &ProductionHistoryScreen::closeRequested, [&closes] { ++closes; });
    clickThroughWindow(screen->titleBar()->backButton());
    ASSERT_TRUE(waitUntil([&] { return !screen->details(); }));
    // The same arrow serves both levels. Leaving the details must not ask the owner to close; the
    // next press, on the list, asks exactly once.
    EXPECT_EQ(closes, 0);
    clickThroughWindow(screen->titleBar()->backButton());
    EXPECT_EQ(closes, 1);
}

TEST_F(ProductionHistoryScreenTest, TheDetailsComparisonAndItsColours) {
    // The numbers fit together: 300 + 30 - 10 = 320 net cost, 40 × 10.5 + 55 × 0.2 = 431 of sales,
    // and 100 - 40 - 55 = 5 kg lost.
    runs = QJsonArray{prodHistoryScreenRun(R"({"producao_id": 40, "tipo_producao": "DESMANCHE",
        "custo_total_insumos": 300, "custo_total_adicionais": 30, "valor_recuperado_perda": 10,
        "custo_producao_liquido": 320, "qtd_perda": 5, "destino_perda": "VENDIDA",
        "custos_adicionais": [{"tipo": "MAO_OBRA", "descricao": "Ajudante", "valor": 30}],
        "source": {"name": "Motor", "code": "MT", "quantity": 100, "preco_venda": 2},
        "targets": [{"name": "Cobre", "code": "CU", "quantity": 40, "preco_venda": 10.5},
                    {"name": "Ferro", "code": "FE", "quantity": 55, "preco_venda": 0.2}]})")};
    open();
    clickCard(0);
    ProductionHistoryDetailsScreen *details = screen->details();
    ASSERT_TRUE(details);
    const QString money = u"R$"_s + kProdHistoryScreenNbsp;
    const auto value = [&](const QString &label) {
        // A label that is not there gives a text no expectation uses, so the check fails with a
        // readable message instead of reading through a null pointer.
        ProductionHistoryInfoRow *row = details->infoRow(label);
        return row ? row->value() : u"<none>"_s;
    };
    EXPECT_EQ(value(ProdHistoryTexts::kInputs), money + u"300,00"_s);
    EXPECT_EQ(value(ProdHistoryTexts::kTotalCost), money + u"320,00"_s);
    EXPECT_EQ(value(u"MAO_OBRA — Ajudante"_s), money + u"30,00"_s);
    EXPECT_EQ(value(u"Venda (100,00 kg × "_s + money + u"2,00/kg)"_s), money + u"200,00"_s);
    EXPECT_EQ(value(ProdHistoryTexts::kOutputsSale), money + u"431,00"_s);
    EXPECT_EQ(value(u"40,00 kg × "_s + money + u"10,50/kg"_s), money + u"420,00"_s);
    EXPECT_EQ(value(ProdHistoryTexts::kOutputsTotal), money + u"431,00"_s);
    // Without producing: 200 − 300 = −100 (red); with: 431 − 320 = 111 (green); gain 211.
    ProductionHistoryInfoRow *without = details->infoRow(ProdHistoryTexts::kProfitWithout);
    ASSERT_TRUE(without);
    // Only the digits are checked, which leaves the form of the minus sign open; the error colour
    // below marks the figure as a loss.
    EXPECT_TRUE(without->value().contains(u"100,00"_s));
    EXPECT_EQ(without->valueLabel()->palette().color(QPalette::WindowText), AppColors::current().error);
    ProductionHistoryInfoRow *gain = details->infoRow(ProdHistoryTexts::kGain);
    ASSERT_TRUE(gain);
    // The gain is the difference between the two profits, 111 - (-100) = 211, and it carries a
    // written plus sign.
    EXPECT_EQ(gain->value(), u"+"_s + money + u"211,00"_s);
    EXPECT_EQ(gain->valueLabel()->palette().color(QPalette::WindowText), QColor(0x38, 0x8E, 0x3C));
    EXPECT_TRUE(shows(u"Perda: 5,00 kg (VENDIDA)"_s));
    EXPECT_TRUE(shows(u"Valor recuperado "_s + money + u"10,00"_s));
}

TEST_F(ProductionHistoryScreenTest, TheFormFollowsTheWindowsWidth) {
    // 719 is the last compact width and 720 the first wide one, so the pair pins the limit from
    // both sides.
    open({719, 700});
    EXPECT_TRUE(screen->isCompact());
    clickCard(0);
    ASSERT_TRUE(screen->details());
    EXPECT_TRUE(screen->details()->isCompact());
    // Positions are mapped to the details screen because sections may sit in different parents,
    // whose own coordinates could not be compared.
    const auto sectionTop = [&](const QString &title) {
        for (auto *section : screen->details()->findChildren<ProductionHistorySection *>()) {
            if (section->title() == title) {
                return section->mapTo(screen->details(), QPoint(0, 0));
            }
        }
        return QPoint(-1, -1);
    };
    // One column: the comparison under the costs.
    EXPECT_GT(sectionTop(ProdHistoryTexts::kComparison).y(), sectionTop(ProdHistoryTexts::kProductionCost).y());
    EXPECT_EQ(sectionTop(ProdHistoryTexts::kComparison).x(), sectionTop(ProdHistoryTexts::kMaterials).x());

    // The window grows with the details open, so the list screen and the details must both change
    // form without being opened again.
    window->resize(720, 700);
    ASSERT_TRUE(waitUntil([&] { return !screen->isCompact(); }));
    EXPECT_FALSE(screen->details()->isCompact());
    // The form can change before the layout has placed the sections; their positions are read
    // after the pending events have run.
    pumpEvents();
    // Two columns: the comparison beside the materials.
    EXPECT_GT(sectionTop(ProdHistoryTexts::kComparison).x(), sectionTop(ProdHistoryTexts::kMaterials).x());
    EXPECT_EQ(sectionTop(ProdHistoryTexts::kComparison).y(), sectionTop(ProdHistoryTexts::kMaterials).y());
}

}  // namespace
