// The materials' fiscal settings offscreen against the loopback fake service:
// the rows through the model, the filter that changes rows without a request,
// and the edit dialog's nature choice and body.
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_write_prompt.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/features/fiscal/state/fiscal_materiais_rules.h"
#include "presentation/features/fiscal/view/fiscal_materiais_screen.h"
#include "presentation/features/fiscal/widgets/fiscal_materiais_model.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace fiscal_materiais_screen_test {

namespace Textos = fiscal_materiais_texts;
// Opens the list from scripted materials and natures, then filters it or edits a row through the
// dialog that a click opens. The PUT handler echoes the body but leaves the fixture's rows as they
// are, so the reload after a save shows the same materials again. The tests recognise a finished
// save by the second GET of the materials, the first being the one made by abrir(). Row numbers
// mean positions among the rows the current filter shows.
const QString kMateriais = u"/api/fiscal/materiais"_s;
const QString kNaturezas = u"/api/fiscal/naturezas"_s;

class FiscalMateriaisScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(std::make_shared<ScriptedWritePrompt>(true));
        service.on(u"GET"_s, kMateriais, [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"items", rows}});
        });
        // Nature 7 and nature "9" have no active flag and still count as active; only 8 is
        // switched off. The id "9" is text, to cover both forms of an id.
        service.on(u"GET"_s, kNaturezas,
                   FakeReply::json(QJsonObject{{"items", QJsonArray{
                                                             QJsonObject{{"id", 7}, {"nome", "Venda SN"}},
                                                             QJsonObject{{"id", 8}, {"nome", "Antiga"}, {"ativo", false}},
                                                             QJsonObject{{"id", "9"}, {"nome", "Remessa"}},
                                                         }}}));
        // The wildcard covers the config path of each material, such as /1/config and /2/config.
        service.on(u"PUT"_s, kMateriais + u"/*"_s, [](const RecordedRequest &request) {
            return FakeReply::json(QJsonObject{{"config", request.json()}});
        });
    }
    void TearDown() override {
        // Closes dialogs that a failed assertion left open, with no result. The events run before
        // the screen is destroyed, so that the closing can finish while the screen still exists.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
        screen.reset();
        pumpEvents();
    }

    void abrir() {
        screen = std::make_unique<FiscalMateriaisScreen>();
        screen->resize(700, 700);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        pumpEvents();
    }
    // Reads the titles in model order, so one comparison checks the filter, the order and the
    // number of rows.
    QStringList titulos() const {
        QStringList out;
        for (int row = 0; row < screen->model()->rowCount(); ++row) {
            out.append(screen->model()->index(row, 0).data(FiscalMateriaisModel::TitleRole).toString());
        }
        return out;
    }
    // Opens the dialog of the shown row by a click on it.
    QuarvDialogRoute *abrirDialogo(int row, const QString &titulo) {
        QListView *list = screen->listView();
        // The row is counted after filtering: with the pending filter on, row 0 is Aluminio and
        // not Cobre.
        const QRect rect = list->visualRect(screen->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        return waitForRoute(titulo);
    }

    // Cobre holds its nature as text and Aluminio points to the inactive nature 8 by number. The
    // third has no name, no nature and no pending flag, so it is neither configured nor pending.
    QJsonArray rows{
        QJsonObject{{"material_id", 1}, {"codigo", "01"}, {"descricao", "Cobre"}, {"ncm", "74040000"},
                    {"natureza_id", "7"}, {"configurado", true}, {"pendente", false}, {"origem", 0}},
        QJsonObject{{"material_id", 2}, {"codigo", "02"}, {"descricao", "Aluminio"}, {"natureza_id", 8},
                    {"configurado", false}, {"pendente", true}, {"origem", 1}},
        QJsonObject{{"material_id", 3}, {"codigo", "03"}, {"configurado", false}},
    };
    std::unique_ptr<FiscalMateriaisScreen> screen;
};

TEST_F(FiscalMateriaisScreenTest, TheFilterChangesTheRowsWithoutARequest) {
    ASSERT_NO_FATAL_FAILURE(abrir());
    // The list leaves the title of a nameless material empty; only the dialog falls back to its
    // code.
    EXPECT_EQ(titulos(), (QStringList{u"Cobre"_s, u"Aluminio"_s, u""_s}));
    EXPECT_EQ(screen->model()->index(0, 0).data(FiscalMateriaisModel::SubtitleRole).toString(),
              u"Cod 01 · NCM 74040000 · perfil 7"_s);
    EXPECT_EQ(screen->naturezasAtivas().size(), 2);
    // The baseline after opening. It is compared again at the end, so a request made by any of the
    // filter changes would show.
    const int pedidos = static_cast<int>(service.requests().size());

    // The title bar's menu entries, as a person picks them.
    auto *menu = screen->findChild<QMenu *>(u"fiscalMateriaisFiltroMenu"_s);
    ASSERT_TRUE(menu);
    const QList<QPair<QString, QStringList>> cases{
        {u"Pendentes"_s, {u"Aluminio"_s}},
        {u"Configurados"_s, {u"Cobre"_s}},
        {u"Todos"_s, {u"Cobre"_s, u"Aluminio"_s, u""_s}},
    };
    for (const auto &[entry, expected] : cases) {
        QAction *action = nullptr;
        for (QAction *candidate : menu->actions()) {
            if (candidate->text() == entry) {
                action = candidate;
            }
        }
        ASSERT_TRUE(action) << entry.toStdString();
        action->trigger();
        // Read straight after the trigger with no event loop between, so the model has to change
        // its rows within the call.
        EXPECT_EQ(titulos(), expected) << entry.toStdString();
        EXPECT_TRUE(action->isChecked());
    }
    EXPECT_EQ(service.requests().size(), pedidos);
}

TEST_F(FiscalMateriaisScreenTest, ANatureGivenAsTextOpensSelectedAndNenhumSendsNull) {
    ASSERT_NO_FATAL_FAILURE(abrir());
    QuarvDialogRoute *route = abrirDialogo(0, Textos::kNatureza);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, u"Cobre"_s));
    auto *natureza = route->findChild<QComboBox *>(u"fiscalMaterialNatureza"_s);
    ASSERT_TRUE(natureza);
    // The stored "7" is text and the nature's id is the number 7, yet the two have to match for
    // this entry to be selected.
    EXPECT_EQ(natureza->currentText(), u"Venda SN"_s);
    EXPECT_EQ(natureza->count(), 3) << "(nenhum) and the two active natures";
    natureza->setCurrentIndex(natureza->findText(Textos::kNenhum));
    route->findChild<QLineEdit *>(u"fiscalMaterialUnidade"_s)->setText(u" KG "_s);
    ASSERT_NO_FATAL_FAILURE(answerRoute(Textos::kNatureza, Textos::kSave));
    // A save is followed by a new read of the list: one GET from opening and one from the reload.
    // Waiting for it also guarantees that the PUT below has been recorded.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kMateriais) == 2 && !screen->isLoading(); }));
    // The whole object is compared, so an extra or missing key fails too. Fields the material
    // never had go as empty strings, " KG " is trimmed, the chosen "(nenhum)" becomes null, and
    // origin 0 is sent as a real value.
    EXPECT_EQ(service.lastRequest(u"PUT"_s, kMateriais + u"/1/config"_s).json().toObject(),
              (QJsonObject{{"ncm", "74040000"},
                           {"cfop_saida", ""},
                           {"csosn", ""},
                           {"unidade_fiscal", "KG"},
                           {"natureza_id", QJsonValue()},
                           {"origem", 0}}));
}

TEST_F(FiscalMateriaisScreenTest, AnInactiveNatureGoesBackUnchangedAndCancelarSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(abrir());
    screen->setFiltro(FiscalMateriaisFiltro::pendente);
    QuarvDialogRoute *route = abrirDialogo(0, Textos::kNatureza);
    ASSERT_TRUE(route);
    // Nature 8 is inactive and so not in the list. The box shows no selection, which is different
    // from having "(nenhum)" selected.
    EXPECT_EQ(route->findChild<QComboBox *>(u"fiscalMaterialNatureza"_s)->currentIndex(), -1);
    ASSERT_NO_FATAL_FAILURE(answerRoute(Textos::kNatureza, Textos::kSave));
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kMateriais) == 2 && !screen->isLoading(); }));
    const QJsonObject body = service.lastRequest(u"PUT"_s, kMateriais + u"/2/config"_s).json().toObject();
    // With nothing selected the stored nature goes back as it was. Sending null here would erase
    // it although the user never touched it.
    EXPECT_EQ(body.value(u"natureza_id"_s), 8);
    EXPECT_EQ(body.value(u"origem"_s), 1);
    EXPECT_EQ(screen->model()->filtro(), FiscalMateriaisFiltro::pendente) << "the reload keeps the filter";
    EXPECT_EQ(titulos(), (QStringList{u"Aluminio"_s}));

    // A row without a name is titled by its code; "Cancelar" sends nothing.
    screen->setFiltro(FiscalMateriaisFiltro::todos);
    // Row 2 exists only with the full list; under the pending filter there was a single row.
    ASSERT_TRUE(abrirDialogo(2, Textos::kNatureza));
    EXPECT_TRUE(routeShows(visibleRoutes().last(), u"03"_s));
    ASSERT_NO_FATAL_FAILURE(answerRoute(Textos::kNatureza, Textos::kCancel));
    // Gives a request started by the cancel time to show up before the counts are read.
    pumpEvents();
    EXPECT_EQ(service.count(u"PUT"_s, kMateriais + u"/3/config"_s), 0);
    // Still the one from opening and the one after the save, so a cancel does not reload the list.
    EXPECT_EQ(service.count(u"GET"_s, kMateriais), 2);
}

}  // namespace fiscal_materiais_screen_test
