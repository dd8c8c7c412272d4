// The issued documents list against the fake fiscal service: its rows through
// the model, the empty text for an empty or failed read, and a row opening
// the detail with the list read again once the detail closes.
#include "async_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "presentation/features/fiscal/state/fiscal_documentos_rules.h"
#include "presentation/features/fiscal/view/fiscal_documento_detail_screen.h"
#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"
#include "presentation/features/fiscal/widgets/fiscal_documento_list.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace fiscal_documentos_screen_test {

// Drives the list screen inside a routed window and checks it from two sides: the model roles and
// labels it shows, and the GETs the fake service counted. Each test registers its replies before
// open(), because the first read begins while the window opens and the fixture's fallback answers
// 404 to unregistered paths. After that the tests act through mouse clicks and the router, and
// wait for conditions, since every read is answered through the event loop.
const QString kList = u"/api/fiscal/ms/documentos"_s;

class FiscalDocumentosScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // A path that a test did not script gets a 404 with an empty object, so it is answered as
        // a failure and never passes for data.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
    }

    void TearDown() override {
        // The window goes while the fake service still exists. The 20 ms of event loop that follow
        // let work queued by the closing screens finish inside this test.
        window.reset();
        pumpEvents(20ms);
    }

    // Returns a raw pointer to a screen handed to the window, so it is good only while the window
    // member holds that window. The checks are EXPECT because the ASSERT macros need a function
    // returning void.
    FiscalDocumentosScreen *open() {
        auto *screen = new FiscalDocumentosScreen;
        window = std::make_unique<RoutedWindow>(screen);
        window->resize(900, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        pumpEvents();
        return screen;
    }

    std::unique_ptr<RoutedWindow> window;
};

TEST_F(FiscalDocumentosScreenTest, RowsKeepTheServiceOrderWithTheirMockTagAndOpenTheDetail) {
    // The ids come as 7 then 3, so sorting by ascending id would swap the rows and fail the
    // checks. The second document leaves out the series, the order, the key and the mock flag, to
    // cover the missing values.
    service.on("GET", kList,
               FakeReply::json(QJsonObject{
                   {"items", QJsonArray{QJsonObject{{"id", 7}, {"numero", 7}, {"serie", 1}, {"status", "autorizado"},
                                                    {"external_pedido_id", "90"}, {"chave_acesso", "3526"},
                                                    {"mock", true}},
                                        QJsonObject{{"id", 3}, {"numero", 3}, {"status", "rejeitado"}}}}}));
    service.on("GET", kList + u"/7"_s, FakeReply::json(QJsonObject{{"documento", QJsonObject{{"status", "autorizado"}}}}));
    FiscalDocumentosScreen *screen = open();
    ASSERT_EQ(screen->model()->rowCount(), 2);
    const QModelIndex first = screen->model()->index(0);
    EXPECT_EQ(first.data(Qt::DisplayRole).toString(), u"NF 7 · Série 1"_s);
    // The subtitle joins the order id and the access key with a line break.
    EXPECT_EQ(first.data(FiscalDocumentosModel::SubtitleRole).toString(), u"Pedido 90\n3526"_s);
    EXPECT_TRUE(first.data(FiscalDocumentosModel::MockRole).toBool());
    const QModelIndex second = screen->model()->index(1);
    // A missing series is shown as a dash, and a missing mock flag counts as false.
    EXPECT_EQ(second.data(Qt::DisplayRole).toString(), u"NF 3 · Série —"_s);
    EXPECT_FALSE(second.data(FiscalDocumentosModel::MockRole).toBool());
    EXPECT_EQ(second.data(FiscalDocumentosModel::ToneRole).toInt(), int(FiscalStatusTone::rejected));
    EXPECT_TRUE(screen->list()->isVisible());

    // Taken before the click, so the later check counts only the reads caused by closing the
    // detail.
    const int reads = service.count("GET", kList);
    // The click goes to the viewport because visualRect() gives viewport coordinates, not those of
    // the list widget.
    QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {},
                      screen->list()->visualRect(first).center());
    FiscalDocumentoDetailScreen *detail = nullptr;
    // The detail does not exist until the navigation has run, so it is looked up again at each try
    // and accepted once it is visible and its own read has ended.
    ASSERT_TRUE(waitUntil([&] {
        detail = window->findChild<FiscalDocumentoDetailScreen *>();
        return detail && detail->isVisible() && !detail->isLoading();
    }));
    EXPECT_EQ(detail->documentoId(), 7);
    window->router().pop();
    // Exactly one more read is expected: with 1 read on opening, the count has to be 2 after the
    // pop.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kList) == reads + 1 && !screen->isLoading(); }));
}

// The detail names the invoice as the row did, not by the service's record
// id; a document the service gives no number is known by its id alone.
TEST_F(FiscalDocumentosScreenTest, TheDetailIsTitledAsItsRow) {
    // Number 12 differs from id 8 on purpose, so a title built from the wrong field shows. The
    // second document has no number in the list, and a null one in its detail.
    service.on("GET", kList,
               FakeReply::json(QJsonObject{
                   {"items", QJsonArray{QJsonObject{{"id", 8}, {"numero", 12}, {"serie", 1}, {"status", "autorizado"}},
                                        QJsonObject{{"id", 3}, {"status", "rejeitado"}}}}}));
    service.on("GET", kList + u"/8"_s,
               FakeReply::json(QJsonObject{{"documento", QJsonObject{{"id", 8}, {"numero", 12}, {"serie", 1},
                                                                     {"status", "autorizado"}}}}));
    service.on("GET", kList + u"/3"_s,
               FakeReply::json(QJsonObject{{"documento", QJsonObject{{"id", 3}, {"numero", QJsonValue::Null},
                                                                     {"status", "rejeitado"}}}}));
    FiscalDocumentosScreen *screen = open();
    ASSERT_EQ(screen->model()->rowCount(), 2);
    struct Case {
        int row;
        QString title;
    };
    for (const Case &c : {Case{0, u"NF 12 · Série 1"_s}, Case{1, u"NF-e #3"_s}}) {
        const QModelIndex index = screen->model()->index(c.row);
        // Only the numbered document is compared with its row; for row 1 the detail's title alone
        // is checked.
        if (c.row == 0) {
            EXPECT_EQ(index.data(Qt::DisplayRole).toString(), c.title);
        }
        QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {}, screen->list()->visualRect(index).center());
        // Looks at every detail under the window and takes the visible one, since a detail popped
        // in the previous round may still exist as a hidden child.
        const auto shownDetail = [&]() -> FiscalDocumentoDetailScreen * {
            for (auto *detail : window->findChildren<FiscalDocumentoDetailScreen *>()) {
                if (detail->isVisible()) {
                    return detail;
                }
            }
            return nullptr;
        };
        FiscalDocumentoDetailScreen *detail = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            detail = shownDetail();
            return detail && !detail->isLoading();
        }));
        auto *bar = detail->findChild<ScreenTitleBar *>(u"fiscalDocumentoTitleBar"_s);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->titleLabel()->text(), c.title);
        // For row 0 this is the title that the record id would have given in place of number 12.
        EXPECT_FALSE(findLabel(detail, u"NF-e #8"_s));
        window->router().pop();
        // The next round clicks the list again, so the old detail must be out of sight and the
        // list's new read finished. Otherwise the click could miss its row, or shownDetail could
        // return the old screen.
        ASSERT_TRUE(waitUntil([&] { return !shownDetail() && !screen->isLoading(); }));
    }
}

TEST_F(FiscalDocumentosScreenTest, AnEmptyOrFailedReadShowsTheEmptyText) {
    service.on("GET", kList, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    FiscalDocumentosScreen *screen = open();
    EXPECT_TRUE(screen->emptyLabel()->isVisible());
    EXPECT_EQ(screen->emptyLabel()->text(), u"Nenhum documento fiscal ainda."_s);

    // Set only after the screen has opened, so the first read succeeds with no items and the
    // refresh is the one that fails.
    service.refuseNext("GET", kList, 500);
    bool loaded = false;
    // The test waits for this signal and not for isLoading(), which may still be false just after
    // the click and would end the wait before the read began.
    QObject::connect(screen, &FiscalDocumentosScreen::loaded, screen, [&loaded] { loaded = true; });
    click(screen->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    EXPECT_TRUE(screen->emptyLabel()->isVisible());
}

}  // namespace fiscal_documentos_screen_test
