// The operation natures offscreen against the loopback fake service: the list
// and its marks, the form's creation and update, a blank name, and an
// inactive nature that stays inactive after an edit.
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "scripted_write_prompt.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/features/fiscal/state/fiscal_natureza_form.h"
#include "presentation/features/fiscal/view/fiscal_naturezas_screen.h"
#include "presentation/features/fiscal/widgets/fiscal_natureza_form_page.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace fiscal_naturezas_screen_test {

namespace Textos = fiscal_naturezas_texts;
const QString kPath = u"/api/fiscal/naturezas"_s;

// The naturezas array acts as the service's store: GET lists it, PUT replaces an entry and POST
// appends one. A test can therefore save through the form and then check the list the screen reads
// back. Tests that need other data or a failure change the array or set the route again before the
// request is made.
class FiscalNaturezasScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // Saves ask for confirmation through this prompt; the scripted one answers in its place,
        // so no dialog stops the test.
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(std::make_shared<ScriptedWritePrompt>(true));
        service.on(u"GET"_s, kPath, [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"items", naturezas}});
        });
        // The service stores what it is sent, as the form's answer and the next list.
        service.on(u"PUT"_s, kPath + u"/*"_s, [this](const RecordedRequest &request) {
            QJsonObject saved = request.json().toObject();
            // The id comes from the last part of the path: a PUT to /api/fiscal/naturezas/12
            // stores the number 12, even though the entry started with the text "12".
            saved.insert(u"id"_s, request.path.section(u'/', -1).toInt());
            for (qsizetype i = 0; i < naturezas.size(); ++i) {
                // Ids are compared as text because the store holds both forms, "12" as a string
                // and 3 as a number.
                if (naturezas.at(i).toObject().value(u"id"_s).toVariant().toString() ==
                    saved.value(u"id"_s).toVariant().toString()) {
                    // Replacing in place keeps the row order, so an edited first nature is still
                    // the first row after the reload. The entry becomes exactly what was sent, and
                    // a key the form leaves out is gone from the next list.
                    naturezas[i] = saved;
                }
            }
            return FakeReply::json(QJsonObject{{"item", saved}});
        });
        service.on(u"POST"_s, kPath, [this](const RecordedRequest &request) {
            QJsonObject saved = request.json().toObject();
            // The id is fixed, which is enough for one creation per test.
            saved.insert(u"id"_s, 99);
            naturezas.append(saved);
            return FakeReply::json(QJsonObject{{"item", saved}}, 201);
        });
    }
    // The window goes first and the queued events run after it; lista must not be used from here
    // on.
    void TearDown() override {
        window.reset();
        pumpEvents();
    }

    // Returns with the list loaded. Data or routes that should affect the first read have to be
    // set before this call.
    void abrir() {
        auto *screen = new FiscalNaturezasScreen;
        window = std::make_unique<RoutedWindow>(screen);
        window->resize(600, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        lista = screen;
        ASSERT_TRUE(waitUntil([&] { return !lista->isLoading(); }));
        pumpEvents();
    }
    // The rows as displayed, with the name and the line of codes separated by a newline.
    QStringList linhas() const {
        QStringList out;
        auto *list = lista->findChild<QListWidget *>(u"fiscalNaturezasList"_s);
        for (int i = 0; i < list->count(); ++i) {
            out.append(list->item(i)->text());
        }
        return out;
    }
    // Null when no form is open, which the tests use as the sign that a save or a pop has closed
    // it.
    FiscalNaturezaFormPage *formulario() const {
        // The pushed page lives until it is popped.
        return window->findChild<FiscalNaturezaFormPage *>();
    }
    // Field names are a fixed prefix plus the JSON key, so "p_icms" finds fiscalNatureza_p_icms. A
    // key without a field gives null.
    QLineEdit *campo(FiscalNaturezaFormPage *page, const char *key) const {
        return page->findChild<QLineEdit *>(u"fiscalNatureza_"_s + QString::fromLatin1(key));
    }

    // The two entries cover different shapes: the first has a text id, an explicit false in ativo
    // and a numeric rate, the second a numeric id and no ativo at all, which the list treats as
    // active.
    QJsonArray naturezas{
        QJsonObject{{"id", "12"}, {"nome", "Venda SN"}, {"cfop", "5102"}, {"csosn", "102"}, {"ativo", false},
                    {"p_icms", 18}},
        QJsonObject{{"id", 3}, {"nome", "Remessa"}, {"cst_ibs_cbs", "000"}},
    };
    std::unique_ptr<RoutedWindow> window;
    FiscalNaturezasScreen *lista = nullptr;
};

// A missing code shows as a dash, and the mark appears on the first row, whose ativo is false.
TEST_F(FiscalNaturezasScreenTest, ListsTheNaturesWithTheirCodesAndTheInactiveMark) {
    ASSERT_NO_FATAL_FAILURE(abrir());
    EXPECT_EQ(linhas(), (QStringList{u"Venda SN\nCFOP 5102 · CSOSN 102 · CST IBS — (inativo)"_s,
                                     u"Remessa\nCFOP — · CSOSN — · CST IBS 000"_s}));
}

TEST_F(FiscalNaturezasScreenTest, AnEmptyOrFailedListShowsTheInvitation) {
    // Emptied before the screen opens, because the route reads the array when the request arrives.
    naturezas = QJsonArray{};
    ASSERT_NO_FATAL_FAILURE(abrir());
    QLabel *vazio = findLabel(lista, Textos::kEmpty);
    ASSERT_TRUE(vazio);
    EXPECT_TRUE(vazio->isVisible());
}

// The inactive state has no step of its own in this test; the form has to carry it from the loaded
// entry into the request, or an edit would silently reactivate the nature.
TEST_F(FiscalNaturezasScreenTest, EditingAnInactiveNatureUpdatesItByItsIdAndKeepsItInactive) {
    ASSERT_NO_FATAL_FAILURE(abrir());
    clickListRow(lista->findChild<QListWidget *>(u"fiscalNaturezasList"_s), 0);
    ASSERT_TRUE(waitUntil([&] { return formulario() != nullptr; }));
    FiscalNaturezaFormPage *page = formulario();
    EXPECT_TRUE(findLabel(page, Textos::kEditTitle));
    EXPECT_EQ(campo(page, "p_icms")->text(), u"18"_s);
    // The decimal comma is accepted: "12,00" is sent as the number 12.
    campo(page, "p_icms")->setText(u"12,00"_s);
    campo(page, "p_pis")->setText(u""_s);

    // Counted before the save, so that the wait below needs a new read of the list and not the
    // opening one.
    const int listas = service.count(u"GET"_s, kPath);
    QPushButton *salvar = page->findChild<QPushButton *>(u"fiscalNaturezaSave"_s);
    // The click is delivered through the window at the button's position, so the button has to be
    // in the visible part of the form.
    scrollIntoView(salvar);
    clickThroughWindow(salvar);
    ASSERT_TRUE(waitUntil([&] { return formulario() == nullptr && service.count(u"GET"_s, kPath) > listas; }));
    ASSERT_TRUE(waitUntil([&] { return !lista->isLoading(); }));
    const RecordedRequest sent = service.lastRequest(u"PUT"_s, kPath + u"/12"_s);
    EXPECT_EQ(sent.path, kPath + u"/12"_s);
    const QJsonObject body = sent.json().toObject();
    EXPECT_EQ(body.value(u"p_icms"_s), 12.0);
    // A missing key would give an undefined value, which differs from null, so this also proves
    // that the blank rate is sent.
    EXPECT_EQ(body.value(u"p_pis"_s), QJsonValue());
    EXPECT_EQ(body.value(u"ativo"_s), false);
    EXPECT_EQ(body.value(u"nome"_s), u"Venda SN"_s);
    // Read from the reloaded list, so the mark reflects what the service stored.
    EXPECT_TRUE(linhas().first().endsWith(Textos::kInactiveMark));
}

// "18%" or "-5" typed in a rate refuses the save with the field named and
// nothing sent; blank, the rate is saved as null.
TEST_F(FiscalNaturezasScreenTest, AMistypedRateSendsNothingAndABlankOneSavesNull) {
    ASSERT_NO_FATAL_FAILURE(abrir());
    clickListRow(lista->findChild<QListWidget *>(u"fiscalNaturezasList"_s), 0);
    ASSERT_TRUE(waitUntil([&] { return formulario() != nullptr; }));
    FiscalNaturezaFormPage *page = formulario();
    QPushButton *salvar = page->findChild<QPushButton *>(u"fiscalNaturezaSave"_s);
    QLineEdit *icms = campo(page, "p_icms");
    for (const QString &typed : {u"18%"_s, u"-5"_s}) {
        scrollIntoView(icms);
        icms->setFocus();
        // Typing replaces the selection; without it "18%" would be added to the 18 already in the
        // field, and "-5" to the text left by the first round.
        icms->selectAll();
        // Typed as keys and not set with setText, which skips a field's validator. The check that
        // follows confirms that the whole text got in, so the refusal comes from the save.
        typeThroughWindow(window.get(), typed);
        ASSERT_EQ(icms->text(), typed);
        scrollIntoView(salvar);
        clickThroughWindow(salvar);
        ASSERT_TRUE(waitForSnack(u"pICMS: Valor inválido."_s)) << typed.toStdString();
        // The same page is still open, so the user can correct the rate.
        EXPECT_EQ(formulario(), page);
    }
    EXPECT_EQ(service.count(u"PUT"_s, kPath + u"/12"_s), 0);

    icms->clear();
    clickThroughWindow(salvar);
    // The two refused attempts sent nothing, so this is the first PUT.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"PUT"_s, kPath + u"/12"_s) == 1; }));
    const QJsonObject body = service.lastRequest(u"PUT"_s, kPath + u"/12"_s).json().toObject();
    EXPECT_TRUE(body.contains(u"p_icms"_s));
    EXPECT_TRUE(body.value(u"p_icms"_s).isNull());
}

TEST_F(FiscalNaturezasScreenTest, ANewNatureIsPostedAndABlankNameSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(abrir());
    clickThroughWindow(lista->findChild<QPushButton *>(u"fiscalNaturezasAdd"_s));
    ASSERT_TRUE(waitUntil([&] { return formulario() != nullptr; }));
    FiscalNaturezaFormPage *page = formulario();
    EXPECT_TRUE(findLabel(page, Textos::kNewTitle));
    QPushButton *salvar = page->findChild<QPushButton *>(u"fiscalNaturezaSave"_s);

    // Spaces alone count as blank. The CFOP is filled in, so the form is not empty as a whole.
    campo(page, "nome")->setText(u"   "_s);
    campo(page, "cfop")->setText(u"5102"_s);
    scrollIntoView(salvar);
    clickThroughWindow(salvar);
    // A refused save gives no request to wait for, so the events are run and the count is then
    // checked.
    pumpEvents();
    EXPECT_EQ(service.count(u"POST"_s, kPath), 0);
    EXPECT_EQ(formulario(), page);

    campo(page, "nome")->setText(u" Venda SN "_s);
    clickThroughWindow(salvar);
    ASSERT_TRUE(waitUntil([&] { return formulario() == nullptr; }));
    // Three rows are the two initial natures plus the posted one.
    ASSERT_TRUE(waitUntil([&] { return !lista->isLoading() && linhas().size() == 3; }));
    const QJsonObject body = service.lastRequest(u"POST"_s, kPath).json().toObject();
    // The spaces around the name are trimmed before sending.
    EXPECT_EQ(body.value(u"nome"_s), u"Venda SN"_s);
    // A new nature starts active without the test touching anything.
    EXPECT_EQ(body.value(u"ativo"_s), true);
    EXPECT_EQ(body.value(u"p_icms"_s), QJsonValue());
    // The id is assigned by the service, so a creation must not carry one.
    EXPECT_FALSE(body.contains(u"id"_s));
}

TEST_F(FiscalNaturezasScreenTest, AFailedSaveKeepsTheFormOpenAndLeavingItReloadsNothing) {
    // Takes the place of the storing PUT route from SetUp.
    service.on(u"PUT"_s, kPath + u"/*"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    ASSERT_NO_FATAL_FAILURE(abrir());
    // Row 1 is the nature with id 3, hence the /3 in the path below.
    clickListRow(lista->findChild<QListWidget *>(u"fiscalNaturezasList"_s), 1);
    ASSERT_TRUE(waitUntil([&] { return formulario() != nullptr; }));
    FiscalNaturezaFormPage *page = formulario();
    campo(page, "cfop")->setText(u"5949"_s);
    QPushButton *salvar = page->findChild<QPushButton *>(u"fiscalNaturezaSave"_s);
    scrollIntoView(salvar);
    clickThroughWindow(salvar);
    // The request is counted when it reaches the service, before the form has handled the answer,
    // so the end of saving is awaited as well.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"PUT"_s, kPath + u"/3"_s) == 1 && !page->isSaving(); }));
    pumpEvents();
    EXPECT_EQ(formulario(), page);
    EXPECT_TRUE(salvar->isEnabled());
    // The typed value survives the failure and can be sent again.
    EXPECT_EQ(campo(page, "cfop")->text(), u"5949"_s);

    // Leaving without a successful save must not read the list again, so the count has to be the
    // same after the pop.
    const int listas = service.count(u"GET"_s, kPath);
    window->router().pop();
    ASSERT_TRUE(waitUntil([&] { return formulario() == nullptr; }));
    pumpEvents();
    EXPECT_EQ(service.count(u"GET"_s, kPath), listas);
}

}  // namespace fiscal_naturezas_screen_test
