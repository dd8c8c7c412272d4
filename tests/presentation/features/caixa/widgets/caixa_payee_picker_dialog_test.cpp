// The payee picker of the payment confirmation offscreen, against the fake
// service and the fake clock: the debounced search, late answers, a failed
// search and its retry, and a payee whose key choice is cancelled.
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "timed_keys.h"

#include "core/clock/clock.h"
#include "presentation/features/caixa/state/caixa_payee_picker_state.h"
#include "presentation/features/caixa/widgets/caixa_payee_picker_dialog.h"

#include <QJsonArray>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace caixa_payee_picker_dialog_test {

using Texts = CaixaPayeePickerTexts;

const QString kList = u"/api/usuarios-pagamento"_s;

// The total is independent of the rows, as it is in a filtered list: three rows with the default
// give "Exibindo 3 de 3 (total: 10)".
QJsonObject listAnswer(const QJsonArray &rows, int total = 10) {
    return QJsonObject{{"data", rows}, {"total_cadastros", total}, {"total_filtrados", rows.size()}};
}

// Keys and banks are plain text, with several keys separated by commas. Left out, both are empty,
// which the picker shows as a payee without key or account.
QJsonObject row(qint64 id, const QString &name, const QString &keys = {}, const QString &banks = {}) {
    return QJsonObject{{"id", id}, {"nome_completo", name}, {"cpf_cnpj", "111"}, {"telefone", "1199"},
                       {"chaves_pix", keys}, {"bancos", banks}};
}

// The rows the list shows now, by their first line.
QStringList shownRows(CaixaPayeePicker *picker) {
    // Only what a person could see counts: a hidden list gives no rows at all, and rows hidden by
    // the local filter are skipped. The name is the first line of an item's text, the keys and
    // banks come after it.
    QStringList out;
    QListWidget *list = picker->list();
    if (!list->isVisible()) {
        return out;
    }
    for (int i = 0; i < list->count(); ++i) {
        if (!list->isRowHidden(i)) {
            out << list->item(i)->text().section(u'\n', 0, 0);
        }
    }
    return out;
}

// Clicks the first row whose text starts with the title. A missing row is recorded as a failure
// without stopping the caller, so a later wait may fail as well.
void clickRow(CaixaPayeePicker *picker, const QString &title) {
    QListWidget *list = picker->list();
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().startsWith(title)) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
            return;
        }
    }
    ADD_FAILURE() << "no row " << title.toStdString();
}

bool labelShown(QWidget *root, const QString &text) {
    QLabel *label = findLabel(root, text);
    return label && label->isVisible();
}

// Keeps the task of the open picker next to the host window. A test starts it with open and, if it
// chooses something, collects the choice with result.
class CaixaPayeePickerDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        host.resize(1000, 900);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
    }

    // Starts the picker and stores its task, then finds the widget through the route that shows
    // the title given here. Null means that the route did not appear, so callers assert on it.
    CaixaPayeePicker *open(bool requirePaymentOption) {
        m_task.emplace(showUsuarioPagamentoPicker(&host, SalesLocalDataSource(), requirePaymentOption,
                                                  u"Quem trouxe (termo)"_s));
        QuarvDialogRoute *route = waitForRoute(u"Quem trouxe (termo)"_s);
        return route ? route->findChild<CaixaPayeePicker *>() : nullptr;
    }
    // Needs an earlier open, since it takes the stored task without checking. It runs that task to
    // its end, so it is called only after a click that closes the picker, and once for each open.
    std::optional<QJsonObject> result() {
        std::optional<QJsonObject> chosen = runTask(std::move(*m_task));
        m_task.reset();
        return chosen;
    }

    QWidget host;

private:
    // Tests that never choose a payee leave the task here, and TearDown closes the dialog behind
    // it.
    std::optional<QCoro::Task<std::optional<QJsonObject>>> m_task;
};

// Checks the two reactions to typing separately: rows already loaded are filtered with each key,
// while the service is asked once, after the keys have stopped.
TEST_F(CaixaPayeePickerDialogTest, FastKeysMakeOneSearchAndTheRowsFilterMeanwhile) {
    service.on("GET", kList, [](const RecordedRequest &request) {
        const QString q = request.query.queryItemValue(u"q"_s);
        if (q.isEmpty()) {
            return FakeReply::json(listAnswer({row(1, "Ana Souza", "ana@x.com"), row(2, "Bruno", {}, "Itaú"),
                                               row(3, "Bia Lima")}));
        }
        return FakeReply::json(listAnswer({row(3, "Bia Lima")}, 10));
    });
    FakeClock clock;
    // The fake clock is installed before the picker opens, so the picker's search delay runs on it
    // and passes only when the test moves it.
    ScopedClock scoped(&clock);
    CaixaPayeePicker *picker = open(false);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(waitUntil([&] { return shownRows(picker).size() == 3; }));
    EXPECT_EQ(service.count("GET", kList), 1);
    EXPECT_TRUE(labelShown(picker, u"Exibindo 3 de 3 (total: 10)"_s));
    // A row without keys shows its banks alone.
    EXPECT_EQ(picker->list()->item(1)->text(), u"Bruno\nBanco: Itaú"_s);
    // With neither keys nor banks, the second line says so instead of staying empty.
    EXPECT_EQ(picker->list()->item(2)->text(), u"Bia Lima\n"_s + Texts::kSemPixOuConta);
    EXPECT_TRUE(picker->searchField()->hasFocus());

    TimedKeys keys(&clock);
    // Keys 80 ms apart are closer together than the search delay, so each one restarts it and no
    // search for "b" or "bi" goes out.
    keys.type(u"bia"_s, 80ms);
    // Filtered at once, before any search.
    EXPECT_EQ(shownRows(picker), QStringList{u"Bia Lima"_s});
    EXPECT_EQ(service.count("GET", kList), 1);
    // Checks the delay at its edge: after 449 ms nothing has been sent, and one more makes 450 and
    // sends the search. The real 60 ms of event handling in between must not trigger it.
    keys.wait(449ms);
    pumpEvents(60ms);
    EXPECT_EQ(service.count("GET", kList), 1);
    keys.wait(1ms);
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kList) == 2; }));
    const RecordedRequest search = service.lastRequest("GET", kList);
    EXPECT_EQ(search.query.queryItemValue(u"q"_s), u"bia"_s);
    EXPECT_EQ(search.query.queryItemValue(u"limit"_s), u"300"_s);
    // Leaves time for a surplus request, so the count of two means the opening list and one
    // search.
    pumpEvents(100ms);
    EXPECT_EQ(service.count("GET", kList), 2);
}

TEST_F(CaixaPayeePickerDialogTest, ALateAnswerToAnOlderQueryIsDropped) {
    service.on("GET", kList, [](const RecordedRequest &request) {
        const QString q = request.query.queryItemValue(u"q"_s);
        if (q == u"an"_s) {
            return FakeReply::json(listAnswer({row(1, "Ana Souza")}));
        }
        if (q == u"a"_s) {
            return FakeReply::json(listAnswer({row(1, "Ana Souza"), row(5, "Caio Alves")}));
        }
        return FakeReply::json(listAnswer({}));
    });
    FakeClock clock;
    ScopedClock scoped(&clock);
    CaixaPayeePicker *picker = open(false);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(waitUntil([&] { return !picker->state().loading(); }));
    // Held only after the opening list has been answered, so the counts below are just the typed
    // searches.
    service.hold(kList);
    TimedKeys keys(&clock);
    keys.type(u"a"_s, 10ms);
    // Lets the full delay pass so that "a" is really sent. Otherwise "n" would merge both keys
    // into a single search and nothing could arrive late.
    keys.wait(450ms);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kList) == 1; }));
    keys.type(u"n"_s, 10ms);
    keys.wait(450ms);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kList) == 2; }));
    ASSERT_TRUE(service.releaseOne(kList, [](const RecordedRequest &r) {
        return r.query.queryItemValue(u"q"_s) == u"an"_s;
    }));
    ASSERT_TRUE(waitUntil([&] { return shownRows(picker) == QStringList{u"Ana Souza"_s}; }));
    // Lets go of what is still held, the older answer for "a" with its two rows.
    service.release(kList);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kList) == 0; }));
    pumpEvents(150ms);
    // The state is checked as well as the list: "Caio Alves" does not contain "an", so the local
    // filter could hide a wrongly accepted row from the list.
    EXPECT_EQ(picker->state().rows().size(), 1);
    EXPECT_EQ(shownRows(picker), QStringList{u"Ana Souza"_s});
}

TEST_F(CaixaPayeePickerDialogTest, AFailedSearchSaysSoAndItsRetryListsTheRows) {
    int calls = 0;
    // Fails the first request only, so the retry gets a normal answer without the handler being
    // replaced.
    service.on("GET", kList, [&calls](const RecordedRequest &) {
        ++calls;
        if (calls == 1) {
            return FakeReply::json(QJsonObject{{"error", "boom"}}, 500);
        }
        return FakeReply::json(listAnswer({row(1, "Ana Souza")}));
    });
    CaixaPayeePicker *picker = open(false);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(waitUntil([&] { return labelShown(picker, Texts::kFalhou); }));
    // A failed search must not look like a search that found nobody.
    EXPECT_FALSE(labelShown(picker, Texts::kNenhum));
    QAbstractButton *retry = findButton(picker, Texts::kTentarNovamente);
    ASSERT_TRUE(retry && retry->isVisible());
    clickThroughWindow(retry);
    ASSERT_TRUE(waitUntil([&] { return shownRows(picker) == QStringList{u"Ana Souza"_s}; }));
    EXPECT_FALSE(labelShown(picker, Texts::kFalhou));
    EXPECT_EQ(service.count("GET", kList), 2);

    // Choosing who brought gives the row reduced, without asking for a key.
    clickRow(picker, u"Ana Souza"_s);
    const std::optional<QJsonObject> chosen = result();
    ASSERT_TRUE(chosen);
    // The keys and banks columns of the list row are left out of the result, and the request count
    // below shows that the payee's details were not fetched.
    EXPECT_EQ(*chosen, (QJsonObject{{"id", 1}, {"nome_completo", "Ana Souza"}, {"cpf_cnpj", "111"},
                                    {"telefone", "1199"}}));
    EXPECT_EQ(service.count("GET", u"/api/usuarios-pagamento/1"_s), 0);
}

// The payee has two keys, so choosing the row opens a second dialog. Cancelling that one must end
// the choice but not the picker.
TEST_F(CaixaPayeePickerDialogTest, CancellingAPayeesKeyChoiceKeepsThePickerOpen) {
    service.on("GET", kList, FakeReply::json(listAnswer({row(7, "Ana Souza", "a@b.com, c@d.com")})));
    service.on("GET", u"/api/usuarios-pagamento/7"_s,
               FakeReply::json(QJsonObject{{"data", QJsonObject{{"id", 7}, {"nome_completo", "Ana Souza"},
                   {"pix", QJsonArray{QJsonObject{{"id", 1}, {"chave_pix", "a@b.com"}},
                                      QJsonObject{{"id", 2}, {"chave_pix", "c@d.com"}}}}}}}));
    CaixaPayeePicker *picker = open(true);
    ASSERT_TRUE(picker);
    // Guarded, because the route could be deleted if the picker closed by mistake, and stillOpen
    // is asked about it later.
    QPointer<QuarvDialogRoute> pickerRoute = QuarvDialogRoute::enclosing(picker);
    ASSERT_TRUE(waitUntil([&] { return shownRows(picker).size() == 1; }));
    clickRow(picker, u"Ana Souza"_s);
    QuarvDialogRoute *choice = waitForRoute(u"Selecionar PIX ou conta de Ana Souza"_s);
    ASSERT_TRUE(choice);
    clickThroughWindow(findButton(choice, u"Cancelar"_s));
    // The message marks the end of the cancelled choice, so the next click on the row comes after
    // it.
    ASSERT_TRUE(waitForSnack(Texts::kCadastroSemPixOuConta));
    EXPECT_TRUE(stillOpen(pickerRoute));

    // The second time a key is chosen: the picker closes with that option.
    clickRow(picker, u"Ana Souza"_s);
    choice = waitForRoute(u"Selecionar PIX ou conta de Ana Souza"_s);
    ASSERT_TRUE(choice);
    clickThroughWindow(findButton(choice, u"PIX: c@d.com"_s));
    const std::optional<QJsonObject> option = result();
    ASSERT_TRUE(option);
    EXPECT_EQ(option->value(u"chave_pix"_s).toString(), u"c@d.com"_s);
    // The chosen key's own id, 2, comes back as pix_id and stays apart from the payee's id, 7.
    EXPECT_EQ(option->value(u"pix_id"_s).toInteger(), 2);
}

}  // namespace caixa_payee_picker_dialog_test
