/*
 * Drives the weighing tab through its real widgets against a fake HTTP service, then checks the
 * requests, messages, table rows, tickets and picture files that result. The fixture keeps the
 * service's operation in op; the route handlers change it and answer from it, so a test steers the
 * service by setting op's fields. Camera capture and ticket printing are replaced by fixture
 * coroutines that record their calls. Preferences and op are mostly set first, then openSection
 * builds the screen, digitar fills the fields and adicionarItemEmTempoReal runs the add. Tests
 * that play a restart delete the section, reset the state, sign in again and open a new section.
 */
#include "presentation/features/sales/balanceiro/view/balanceiro_marcacao_tab.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "support/async_helpers.h"
#include "support/feedback_recorder.h"
#include "support/form_parts.h"
#include "support/quarv_dialog_test_helpers.h"
#include "support/service_test_fixture.h"
#include "support/test_environment.h"
#include "support/timed_keys.h"
#include "support/widget_helpers.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"
#include "utils/preferences/balanceiro_printer_preferences.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace balanceiro_marcacao_tab_test {

// The unit is fixed and the status defaults to active, so a test entry needs a status only when it
// is to be inactive.
MaterialItem material(const QString &id, const QString &code, const QString &name, const QString &status = u"Ativo"_s) {
    MaterialItem item;
    item.id = id;
    item.code = code;
    item.name = name;
    item.unit = u"KG"_s;
    item.status = status;
    return item;
}

// One list feeds both the controller's state and the materials route, so the screen and the
// service agree on ids. Ferro is the inactive entry: neither its code nor its name may be accepted
// for a weighing.
const QList<MaterialItem> kCatalogue{material(u"1"_s, u"01"_s, u"Cobre"_s), material(u"2"_s, u"02"_s, u"Alumínio"_s),
                                     material(u"9"_s, u"09"_s, u"Ferro"_s, u"Inativo"_s)};

// The id goes out as a string here, while the item requests are checked for it as an integer.
QJsonObject materialJson(const MaterialItem &m) {
    return QJsonObject{{"id", m.id}, {"code", m.code}, {"name", m.name}, {"unit", m.unit}, {"status", m.status}};
}

// A file part yields its file name instead of its bytes, because the tests check names. A part
// that is not there gives a null string, which toLongLong turns into 0, an id that no stored item
// has.
QString partValue(const RecordedRequest &request, const QString &name) {
    for (const FormPart &part : formParts(request)) {
        if (part.name == name) {
            return part.isFile() ? part.fileName : QString::fromUtf8(part.value);
        }
    }
    return {};
}

// The service's side of one operation: its items, and how an add is answered.
struct OperacaoNoServico {
    // derrubaConexao: stored, the answer lost; perdeAntes: lost before it was stored.
    enum class Add { completo, semOperacao, derrubaConexao, perdeAntes, semId };
    // The routes for reading the operation are registered with this code spelled out in the path,
    // so a test that changes it must register a route for the new code too.
    QString codigo = u"AB12"_s;
    QString cliente;
    QJsonArray itens;
    // The first item added in a test gets id 40, which is why the picture checks look for "40".
    // Items that tests seed themselves use ids from 10 up, so the two ranges do not meet.
    qint64 proximoId = 40;
    Add add = Add::completo;
    bool fotosFalham = false;
    // Idempotency-Key -> the item stored under it.
    QMap<QByteArray, QJsonObject> porChave;

    // Built anew on each call, so an answer shows the items and the client as they are at that
    // moment. A copy taken before a change keeps the earlier values.
    QJsonObject registro() const {
        return QJsonObject{{"codigo_operacao", codigo}, {"finalizado", false}, {"status", "aberto"},
                           {"cliente_nome", cliente}, {"itens", itens}};
    }
};

// One printed ticket. The field order matters: imprimir fills the struct by position.
struct ImpressaoGravada {
    bool correcao = false;
    QString material;
    int numero = 0;
    double peso = 0;
};

class BalanceiroMarcacaoTabTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // Stops here if the base set-up failed; the lines below need its service and state.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // The value 1005 is also the key under which the tests look up the queue of unsent
        // pictures.
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        signIn();
        // Pictures are off unless a test turns them on before it opens the section, so a plain add
        // goes straight to the request.
        runTask(BalanceiroPrinterPreferences::setUseDvr(false));
        routes();
        controller = std::make_unique<SalesController>(SalesLocalDataSource());
        // Puts the catalogue straight into the state, so typed materials can be resolved without a
        // loading step first.
        controller->setState(controller->state().copyWith({.materials = kCatalogue}));
        host.resize(1200, 800);
        host.show();
        // Typed keys and mouse clicks need a window that is really on screen, so no test body
        // starts before that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        // Dialogs are closed before the section goes, so none of them outlives the screen that
        // opened it into the next test.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        // The section holds a raw pointer to the controller and is a child of host, so it is
        // deleted while both still exist. If a test has already deleted it, the QPointer is null
        // and the delete does nothing.
        delete section.data();
        pumpEvents();
        // Runs after each test, though one test attaches the guard: left attached, it would go on
        // filtering keys in the tests that follow.
        ScannerEnterGuard::detach();
    }

    // Waits up to a second for the window to become active. The result is not checked here;
    // digitar asserts afterwards that the field itself has the focus.
    static void focusWindow(QWidget *window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        waitUntil([window] { return QApplication::activeWindow() == window; }, std::chrono::milliseconds(1000));
    }

    // Writes the authenticated state straight into the controller, with no login request. Tests
    // that call restartState call this again before they open the section.
    static void signIn() {
        AuthState auth;
        auth.status = AuthStatus::authenticated;
        UserAccount user;
        user.userId = 7;
        user.usuarioLogin = u"balanca"_s;
        auth.user = user;
        AppScope::root().get<AuthController>().setState(auth);
    }

    // The handlers capture the fixture and read op when a request arrives, so a test may change op
    // between two requests without registering the routes again.
    void routes() {
        service.on(u"GET"_s, u"/api/balanceiro/operacao/open"_s,
                   [this](const RecordedRequest &) { return FakeReply::json(op.registro()); });
        service.on(u"GET"_s, u"/api/balanceiro/operacao/AB12"_s,
                   [this](const RecordedRequest &) { return FakeReply::json(op.registro()); });
        // Matches part of the name or code, or the whole label. "02 - alumínio" is found through
        // the label alone, since neither the name nor the code contains it. A request with no
        // search text matches all the entries its status filter lets through.
        service.on(u"GET"_s, u"/api/materials"_s, [](const RecordedRequest &request) {
            const QString search = request.query.queryItemValue(u"search"_s).toLower();
            const bool onlyActive = request.query.queryItemValue(u"status"_s) == u"ativo"_s;
            QJsonArray found;
            for (const MaterialItem &m : kCatalogue) {
                if (onlyActive && !m.isActive()) {
                    continue;
                }
                if (m.name.toLower().contains(search) || m.code.contains(search) ||
                    m.displayLabel().toLower() == search) {
                    found.append(materialJson(m));
                }
            }
            return FakeReply::json(found);
        });
        service.on(u"POST"_s, u"/api/balanceiro/item"_s, [this](const RecordedRequest &request) {
            // Returns before op is touched: the client sees a lost connection and a reload shows
            // no new item.
            if (op.add == OperacaoNoServico::Add::perdeAntes) {
                FakeReply dropped;
                dropped.dropConnection = true;
                return dropped;
            }
            // A success status whose item has no id. Nothing is added to op either, so a reload
            // would not supply one.
            if (op.add == OperacaoNoServico::Add::semId) {
                return FakeReply::json(QJsonObject{{"item", QJsonObject{{"peso", 1}}}}, 201);
            }
            const QByteArray key = request.header("Idempotency-Key");
            QJsonObject item;
            // A key seen before gets the stored item back and appends nothing, so repeating a
            // request with the same key cannot weigh the material twice.
            if (op.porChave.contains(key)) {
                item = op.porChave.value(key);
            } else {
                const QJsonObject body = request.json().toObject();
                // Weight and material are echoed from the request, so what the table shows after
                // an add is what the screen sent. The picture list starts empty and is filled by
                // the upload route.
                item = QJsonObject{{"id", op.proximoId++}, {"material_id", body.value("material_id")},
                                   {"peso", body.value("peso")}, {"imagens", QJsonArray{}}};
                op.itens.append(item);
                op.porChave.insert(key, item);
            }
            // The connection drops only after the item was appended, so the next read of the
            // operation contains it. This order is what sets this case apart from perdeAntes.
            if (op.add == OperacaoNoServico::Add::derrubaConexao) {
                FakeReply dropped;
                dropped.dropConnection = true;
                return dropped;
            }
            QJsonObject answer{{"item", item}};
            // With semOperacao the answer holds the item alone, so the client cannot tell from it
            // how many items the operation has.
            if (op.add == OperacaoNoServico::Add::completo) {
                answer.insert("operacao", op.registro());
            }
            return FakeReply::json(answer, 201);
        });
        // The id is the last part of the path: ".../item/12" gives 12. An id that is not in the
        // list changes nothing and still gets the operation as its answer.
        service.on(u"PUT"_s, u"/api/balanceiro/item/*"_s, [this](const RecordedRequest &request) {
            const qint64 id = request.path.section('/', -1).toLongLong();
            for (qsizetype at = 0; at < op.itens.size(); ++at) {
                QJsonObject item = op.itens.at(at).toObject();
                if (item.value("id").toInteger() == id) {
                    item.insert("peso", request.json().toObject().value("peso"));
                    item.insert("material_id", request.json().toObject().value("material_id"));
                    // at() gives a copy, so the changed object has to be put back into the array.
                    op.itens.replace(at, item);
                }
            }
            return FakeReply::json(QJsonObject{{"operacao", op.registro()}});
        });
        service.on(u"DELETE"_s, u"/api/balanceiro/item/*"_s, [this](const RecordedRequest &request) {
            const qint64 id = request.path.section('/', -1).toLongLong();
            // Runs from the end so that a removal does not shift the entries still to be visited.
            for (qsizetype at = op.itens.size() - 1; at >= 0; --at) {
                if (op.itens.at(at).toObject().value("id").toInteger() == id) {
                    op.itens.removeAt(at);
                }
            }
            return FakeReply::json(QJsonObject{{"operacao", op.registro()}});
        });
        service.on(u"POST"_s, u"/api/balanceiro/imagem"_s, [this](const RecordedRequest &request) {
            // The failing answer comes before anything is stored, but the request is still
            // counted: uploads() counts attempts, not stored pictures.
            if (op.fotosFalham) {
                return FakeReply::json(QJsonObject{{"error", "disco cheio"}}, 500);
            }
            const qint64 id = partValue(request, u"balanceiro_item_id"_s).toLongLong();
            const QJsonObject imagem{{"tipo", partValue(request, u"tipo"_s)}, {"balanceiro_item_id", id},
                                     {"content_url", u"/api/balanceiro/imagem/"_s + partValue(request, u"file"_s)}};
            // Files the picture under its item, so the next read of the operation lists it there.
            // The answer itself carries the picture alone, not the operation.
            for (qsizetype at = 0; at < op.itens.size(); ++at) {
                QJsonObject item = op.itens.at(at).toObject();
                if (item.value("id").toInteger() == id) {
                    QJsonArray imagens = item.value("imagens").toArray();
                    imagens.append(imagem);
                    item.insert("imagens", imagens);
                    op.itens.replace(at, item);
                }
            }
            return FakeReply::json(imagem, 201);
        });
    }

    // The section with this test's devices, open on the operation.
    void openSection() {
        BalanceiroSection::Content content;
        content.marcacaoTab = [this](BalanceiroSection &s) -> QWidget * {
            BalanceiroMarcacaoTab::Dependencias deps;
            // Both replacements are coroutines of the fixture, which outlives the section because
            // TearDown deletes the section first.
            deps.capturarFotos = [this](QWidget *) { return capturar(); };
            // The date is dropped on purpose of the checks: the record keeps the correction mark,
            // the material, the number and the weight.
            deps.imprimirItem = [this](bool correcao, QDateTime, QString nome, int numero, double peso) {
                return imprimir(correcao, std::move(nome), numero, peso);
            };
            // The section calls this factory and takes the widget; the fixture keeps a QPointer,
            // which turns null when the tab is destroyed.
            tab = new BalanceiroMarcacaoTab(s, deps);
            return tab;
        };
        section = new BalanceiroSection(controller.get(), content, SalesLocalDataSource(), &host);
        section->resize(host.size());
        section->show();
        // The operation arrives from the service after the section is shown. Typing before that
        // would start an add with no operation loaded.
        ASSERT_TRUE(waitUntil([this] { return tab && section->state().hasOperacao(); }));
        pumpEvents();
    }

    // Counts the call before it looks at the cancel switch, so cancelled captures are counted too.
    // A cancelled capture writes no file and returns no result; otherwise two real files are
    // written, because the code under test reads, sends and removes them.
    QCoro::Task<std::optional<BalanceiroDvrPerfilCapturaResult>> capturar() {
        ++capturas;
        if (cancelarCaptura) {
            co_return std::nullopt;
        }
        BalanceiroDvrPerfilCapturaResult result;
        result.perfil.id = u"perfil-1"_s;
        result.arquivoPainel = escrever(u"painel"_s);
        result.arquivoPlataforma = escrever(u"plataforma"_s);
        co_return result;
    }

    QString escrever(const QString &nome) {
        // The capture count keeps the files of separate captures apart: the first writes
        // balanceiro_painel_1.jpg and balanceiro_plataforma_1.jpg, the next would end in _2.
        const QString path = fotos.filePath(u"balanceiro_%1_%2.jpg"_s.arg(nome).arg(capturas));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\xFF\xD8\xFF") + nome.toUtf8());
        return path;
    }

    // Reports success without a printer. The parameters are taken by value so that they live in
    // the coroutine's own frame.
    QCoro::Task<bool> imprimir(bool correcao, QString nome, int numero, double peso) {
        impressos.append({correcao, nome, numero, peso});
        co_return true;
    }

    // Focus on a field, then keys at a person's pace to the window.
    void digitar(QLineEdit *field, const QString &text) {
        // The keys go to the window and not to the field, so the window must be active and the
        // field focused first. A failed assertion ends this helper alone; the test that called it
        // goes on.
        focusWindow(field->window());
        field->setFocus();
        ASSERT_TRUE(waitUntil([field] { return field->hasFocus(); }));
        // With the old text selected, the first key replaces it, so a field can be typed again
        // without clearing it.
        field->selectAll();
        TimedKeys keys;
        // Gaps of 150 ms keep the text clear of what the scanner guard takes for a scan.
        keys.type(text, 150ms);
        pumpEvents();
    }

    // Rows count from 0. The table returns no button when the row does not offer that action, and
    // the helper then fails without clicking. The rectangle is in the list's viewport, so the
    // click is sent there and not to the list.
    void clickRow(int row, LineRowAction action) {
        const std::optional<LineRow::Button> button = tab->linesTable()->button(row, action);
        ASSERT_TRUE(button);
        QTest::mouseClick(tab->linesTable()->listView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          button->rect.center());
    }

    // Gives an empty string when no message was shown, so a comparison fails in the normal way
    // instead of reading through a null pointer.
    static QString lastMessage() { return lastFeedback() ? lastFeedback()->message : QString(); }

    // Counts requests received, including those whose answer was dropped or that stored nothing.
    // Corrections use PUT and are not in it.
    int itemPosts() const { return service.count(u"POST"_s, u"/api/balanceiro/item"_s); }
    int uploads() const { return service.count(u"POST"_s, u"/api/balanceiro/imagem"_s); }

    OperacaoNoServico op;
    std::unique_ptr<SalesController> controller;
    // Declared after the controller and so destroyed before it, which matters for any child widget
    // that still refers to the controller.
    QWidget host;
    // Neither pointer owns its widget. They turn null on deletion, which lets tests delete the
    // section in the middle and open another.
    QPointer<BalanceiroSection> section;
    QPointer<BalanceiroMarcacaoTab> tab;
    // Holds the captured files. Several tests take an empty folder as proof that the pictures were
    // sent, queued or discarded.
    QTemporaryDir fotos;
    int capturas = 0;
    bool cancelarCaptura = false;
    QList<ImpressaoGravada> impressos;
};

// The comma is the decimal sign and the dot groups thousands, so "1.500" means 1500 and not 1.5.
// Zero and text with two commas are refused before a request is made. The row shows at least one
// decimal: 1500 becomes "1.500,0 kg".
TEST_F(BalanceiroMarcacaoTabTest, TypedWeightsAreReadAsThePurchaseFormReadsThem) {
    openSection();
    struct Case {
        QString typed;
        std::optional<double> stored;
        QString row;
    };
    const QList<Case> cases{{u"12,5"_s, 12.5, u"12,5 kg"_s},
                            {u"1.500"_s, 1500.0, u"1.500,0 kg"_s},
                            {u"1.234,5"_s, 1234.5, u"1.234,5 kg"_s},
                            {u"0"_s, std::nullopt, {}},
                            {u"12,5,3"_s, std::nullopt, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Taken anew in each round, so a refused weight must leave the count alone and an accepted
        // one must raise it by exactly one.
        const int posts = itemPosts();
        digitar(tab->materialField()->lineEdit(), u"Cobre"_s);
        digitar(tab->quantidadeField(), c.typed);
        runTask(tab->adicionarItemEmTempoReal());
        if (!c.stored) {
            ASSERT_EQ(lastMessage(), BalanceiroMarcacaoTab::kMsgPesoInvalido);
            EXPECT_EQ(itemPosts(), posts);
            continue;
        }
        ASSERT_EQ(lastMessage(), BalanceiroMarcacaoTab::kMsgSalvo);
        ASSERT_EQ(itemPosts(), posts + 1);
        const QJsonObject body = service.lastRequest(u"POST"_s, u"/api/balanceiro/item"_s).json().toObject();
        EXPECT_DOUBLE_EQ(body.value("peso").toDouble(), *c.stored);
        EXPECT_EQ(body.value("material_id").toInteger(), 1);
        EXPECT_EQ(body.value("codigo_operacao").toString(), u"AB12"_s);
        const QList<LineRowData> &rows = tab->linesTable()->rows();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.last().quantityText, c.row);
        EXPECT_EQ(rows.last().title, u"01 - Cobre"_s);
        EXPECT_TRUE(tab->quantidadeField()->text().isEmpty()) << "the form is cleared after the add";
    }
}

// A code, a full label or a name in any case selects the material. "09" and "Ferro" belong to the
// inactive entry and must end in the message asking for a material, with no request sent.
TEST_F(BalanceiroMarcacaoTabTest, TypedMaterialIsResolvedOnlyAmongActiveMaterials) {
    openSection();
    const QList<std::pair<QString, std::optional<qint64>>> cases{
        {u"01"_s, 1}, {u"02 - Alumínio"_s, 2}, {u"cobre"_s, 1}, {u"09"_s, std::nullopt}, {u"Ferro"_s, std::nullopt}};
    for (const auto &[typed, id] : cases) {
        SCOPED_TRACE(typed.toStdString());
        const int posts = itemPosts();
        // A refused round leaves its fields filled, so they are emptied here to keep one case from
        // affecting the next.
        section->limparCamposItemAtual();
        digitar(tab->materialField()->lineEdit(), typed);
        digitar(tab->quantidadeField(), u"10"_s);
        runTask(tab->adicionarItemEmTempoReal());
        if (!id) {
            ASSERT_EQ(lastMessage(), BalanceiroMarcacaoTab::kMsgSelecioneMaterial);
            EXPECT_EQ(itemPosts(), posts);
            continue;
        }
        ASSERT_EQ(lastMessage(), BalanceiroMarcacaoTab::kMsgSalvo);
        EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/balanceiro/item"_s).json().toObject().value("material_id").toInteger(),
                  *id);
    }
}

TEST_F(BalanceiroMarcacaoTabTest, AScannerBurstEndingInEnterAddsNothingAndAPersonsEnterAdds) {
    // Attached before the section opens. TearDown detaches it again.
    ScannerEnterGuard::ensureAttached();
    openSection();
    digitar(tab->materialField()->lineEdit(), u"Cobre"_s);
    QLineEdit *quantidade = tab->quantidadeField();
    quantidade->setFocus();
    ASSERT_TRUE(waitUntil([quantidade] { return quantidade->hasFocus(); }));
    // The guard's block window runs on the clock: it moves with the keys.
    FakeClock clock;
    ScopedClock installed(&clock);
    TimedKeys keys(&clock);
    // Six digits and Enter, 10 ms apart, look like a scanner. The events then run for 200 ms, so
    // an add wrongly started by that Enter would have time to show up as a request.
    keys.type(u"789123"_s, 10ms);
    keys.press(Qt::Key_Return, 10ms);
    pumpEvents(200ms);
    EXPECT_EQ(itemPosts(), 0);

    // Moves the clock on by a second so that the guard's block has ended. At 150 ms a key, the
    // same Enter must now count as a person's.
    keys.wait(1000ms);
    quantidade->clear();
    keys.type(u"12,5"_s, 150ms);
    keys.press(Qt::Key_Return, 150ms);
    // The add is started by the key and not by runTask, so the test has to wait for its message.
    ASSERT_TRUE(waitForSnack(BalanceiroMarcacaoTab::kMsgSalvo));
    EXPECT_EQ(itemPosts(), 1);
    EXPECT_DOUBLE_EQ(service.lastRequest(u"POST"_s, u"/api/balanceiro/item"_s).json().toObject().value("peso").toDouble(),
                     12.5);
}

TEST_F(BalanceiroMarcacaoTabTest, AnAnswerWithoutTheOperationReloadsItBeforeTheTicketIsNumbered) {
    for (int n = 0; n < 2; ++n) {
        // Two older items, 10 and 11, make the new one the third of the operation. The short
        // answer does not tell that, so ticket number 3 can only come out right after a reload.
        op.itens.append(QJsonObject{{"id", 10 + n}, {"material_id", 2}, {"peso", 5}});
    }
    op.add = OperacaoNoServico::Add::semOperacao;
    openSection();
    // Counted after opening, so reads made by the opening itself do not hide or fake the one
    // reload expected from the add.
    const int reloads = service.count(u"GET"_s, u"/api/balanceiro/operacao/AB12"_s);
    digitar(tab->materialField()->lineEdit(), u"Cobre"_s);
    digitar(tab->quantidadeField(), u"7,5"_s);
    runTask(tab->adicionarItemEmTempoReal());
    ASSERT_EQ(lastMessage(), BalanceiroMarcacaoTab::kMsgSalvo);
    EXPECT_EQ(service.count(u"GET"_s, u"/api/balanceiro/operacao/AB12"_s), reloads + 1);
    // The ticket is waited for separately, since the add may report success before the printing
    // has run.
    ASSERT_TRUE(waitUntil([this] { return !impressos.isEmpty(); }));
    EXPECT_EQ(impressos.last().numero, 3);
    EXPECT_FALSE(impressos.last().correcao);
    EXPECT_EQ(impressos.last().material, u"Cobre"_s);
    EXPECT_DOUBLE_EQ(impressos.last().peso, 7.5);
}

TEST_F(BalanceiroMarcacaoTabTest, ACorrectionOfTheThirdItemPrintsNumberThreeMarkedAsCorrection) {
    for (int n = 0; n < 5; ++n) {
        // Ids 10 to 14 with weights 5 to 9. Row 2 is therefore id 12 with weight 7, which the
        // field shows as "7,0".
        op.itens.append(QJsonObject{{"id", 10 + n}, {"material_id", 2}, {"peso", 5 + n}});
    }
    openSection();
    ASSERT_EQ(tab->linesTable()->rows().size(), 5);
    clickRow(2, LineRowAction::edit);
    // The edit button asks first; the item is loaded into the form only after the dialog is
    // confirmed.
    QuarvDialogRoute *route = waitForRoute(u"Deseja editar este item?"_s);
    ASSERT_TRUE(route);
    click(findButton(route, u"Editar"_s));
    ASSERT_TRUE(waitUntil([this] { return section->state().editingItemId == 12; }));
    EXPECT_EQ(tab->quantidadeField()->text(), u"7,0"_s);
    EXPECT_EQ(tab->materialField()->text(), u"02 - Alumínio"_s);
    EXPECT_TRUE(tab->linesTable()->rows().at(2).isEditing);
    EXPECT_TRUE(findLabel(tab, BalanceiroMarcacaoTab::kChipEditando)->isVisible());

    digitar(tab->quantidadeField(), u"8,5"_s);
    // The same method serves adds and corrections. With editingItemId set it sends a PUT for that
    // item instead of storing a new one.
    runTask(tab->adicionarItemEmTempoReal());
    ASSERT_EQ(lastMessage(), BalanceiroMarcacaoTab::kMsgAtualizado);
    const RecordedRequest put = service.lastRequest(u"PUT"_s, u"/api/balanceiro/item/12"_s);
    EXPECT_DOUBLE_EQ(put.json().toObject().value("peso").toDouble(), 8.5);
    EXPECT_EQ(capturas, 0) << "no pictures for a correction";
    ASSERT_TRUE(waitUntil([this] { return !impressos.isEmpty(); }));
    // The ticket carries the item's place in the operation, 3, and not its id, 12.
    EXPECT_EQ(impressos.last().numero, 3);
    EXPECT_TRUE(impressos.last().correcao);
    EXPECT_FALSE(section->state().editingItemId);
    EXPECT_EQ(tab->linesTable()->rows().at(2).quantityText, u"8,5 kg"_s);

    // Deleting the item being corrected ends the correction.
    tab->carregarItemParaEdicao(op.itens.at(1).toObject());
    ASSERT_EQ(section->state().editingItemId, 11);
    runTask(tab->excluirItemBalanceiro(11));
    ASSERT_EQ(lastMessage(), BalanceiroMarcacaoTab::kMsgExcluido);
    EXPECT_FALSE(section->state().editingItemId);
    EXPECT_TRUE(tab->quantidadeField()->text().isEmpty());
    EXPECT_EQ(tab->linesTable()->rows().size(), 4);
}

TEST_F(BalanceiroMarcacaoTabTest, BothPicturesGoUpWithTheirKindsAndNamesAfterTheItemIsStored) {
    runTask(BalanceiroPrinterPreferences::setUseDvr(true));
    openSection();
    // The capture comes before the item request, so cancelling it must stop the add with nothing
    // stored and with the busy mark taken off again.
    cancelarCaptura = true;
    digitar(tab->materialField()->lineEdit(), u"Cobre"_s);
    digitar(tab->quantidadeField(), u"12,5"_s);
    runTask(tab->adicionarItemEmTempoReal());
    EXPECT_EQ(capturas, 1);
    EXPECT_EQ(itemPosts(), 0) << "a cancelled capture stores nothing";
    EXPECT_FALSE(section->state().busy);

    cancelarCaptura = false;
    // Nothing is typed again: a cancelled capture has to leave the form as it was.
    runTask(tab->adicionarItemEmTempoReal());
    ASSERT_EQ(lastMessage(), BalanceiroMarcacaoTab::kMsgSalvoComFotos);
    ASSERT_EQ(uploads(), 2);
    QMap<QString, QString> nomes;
    for (const RecordedRequest &request : service.requestsTo(u"POST"_s, u"/api/balanceiro/imagem"_s)) {
        // The upload names the item it belongs to, so it can go out only once the service has
        // answered with the id, here 40.
        EXPECT_EQ(partValue(request, u"balanceiro_item_id"_s), u"40"_s);
        nomes.insert(partValue(request, u"tipo"_s), partValue(request, u"file"_s));
    }
    EXPECT_TRUE(QRegularExpression(u"^material_AB12_40_\\d+\\.jpg$"_s).match(nomes.value(u"material"_s)).hasMatch());
    EXPECT_TRUE(QRegularExpression(u"^balanca_AB12_40_\\d+\\.jpg$"_s).match(nomes.value(u"balanca"_s)).hasMatch());
    // "material" is one letter longer than "balanca", hence the offsets 15 and 14. Both cuts leave
    // the last digit of the id, the underscore, the time digits and ".jpg", so equal text means
    // equal times.
    EXPECT_EQ(nomes.value(u"material"_s).mid(15), nomes.value(u"balanca"_s).mid(14)) << "the same time in both";
    EXPECT_TRUE(QDir(fotos.path()).isEmpty()) << "the captured files are deleted once sent";
    EXPECT_TRUE(tab->linesTable()->rows().at(0).hasPhotos);
}

TEST_F(BalanceiroMarcacaoTabTest, PicturesThatDoNotGoUpWaitInTheQueueUntilReenviarFotos) {
    // The pauses between upload attempts run on this clock, so the test can pass through them
    // without really waiting.
    FakeClock clock;
    ScopedClock installed(&clock);
    runTask(BalanceiroPrinterPreferences::setUseDvr(true));
    op.fotosFalham = true;
    openSection();
    digitar(tab->materialField()->lineEdit(), u"Cobre"_s);
    digitar(tab->quantidadeField(), u"12,5"_s);
    bool done = false;
    // Started in the background because the clock must be moved while the add is still waiting.
    // The pointers are passed as arguments, which the coroutine copies into its frame; captures
    // would die with the temporary lambda.
    spawn([](BalanceiroMarcacaoTab *t, bool *d) -> QCoro::Task<> {
        auto adding = t->adicionarItemEmTempoReal();
        co_await std::move(adding);
        *d = true;
    }(tab, &done));
    // At most 300 steps: 30 seconds on the fake clock in about 3 real ones. An add that never ends
    // fails the assertion below instead of hanging the test.
    for (int step = 0; step < 300 && !done; ++step) {
        pumpEvents(10ms);
        clock.advance(100ms);
    }
    ASSERT_TRUE(done);
    // Two pictures with three attempts each make 6. The item itself is stored, so the form is
    // emptied although no picture went up.
    EXPECT_EQ(uploads(), 6) << "three attempts each";
    EXPECT_EQ(lastFeedback()->message, BalanceiroMarcacaoTab::kMsgSalvoSemEnvio);
    EXPECT_TRUE(tab->quantidadeField()->text().isEmpty());
    EXPECT_TRUE(tab->materialField()->text().isEmpty());
    EXPECT_FALSE(section->state().materialSelecionado);
    EXPECT_TRUE(QDir(fotos.path()).isEmpty()) << "the files left the temporary folder";
    // The row offers to send again as long as pictures for its item are waiting.
    ASSERT_TRUE(tab->linesTable()->button(0, LineRowAction::resendPhotos));

    // Nothing typed: a second "Adicionar" stores nothing and takes no pictures.
    runTask(tab->adicionarItemEmTempoReal());
    EXPECT_EQ(lastFeedback()->message, BalanceiroMarcacaoTab::kMsgSelecioneMaterial);
    EXPECT_EQ(itemPosts(), 1);
    EXPECT_EQ(capturas, 1);

    op.fotosFalham = false;
    const int antes = uploads();
    // The service works again, so each picture needs one attempt: two more requests. mid(antes)
    // skips the failed ones when the new requests are checked.
    clickRow(0, LineRowAction::resendPhotos);
    ASSERT_TRUE(waitForSnack(BalanceiroMarcacaoTab::kMsgFotosReenviadas));
    ASSERT_EQ(uploads(), antes + 2);
    for (const RecordedRequest &request : service.requestsTo(u"POST"_s, u"/api/balanceiro/imagem"_s).mid(antes)) {
        EXPECT_EQ(partValue(request, u"balanceiro_item_id"_s), u"40"_s);
    }
    // A picture that went up must leave the queue, otherwise it would be sent again at the next
    // opening. The row's button disappears with it.
    EXPECT_TRUE(tab->filaFotos().entradas(u"1005"_s).isEmpty());
    EXPECT_FALSE(tab->linesTable()->button(0, LineRowAction::resendPhotos));
    EXPECT_TRUE(tab->linesTable()->rows().at(0).hasPhotos);
}

// The add fails to send its pictures as in the test before, but here the screen is closed and
// opened again, and nobody presses the button.
TEST_F(BalanceiroMarcacaoTabTest, QueuedPicturesGoUpWhenTheSectionOpensAfterARestart) {
    FakeClock clock;
    ScopedClock installed(&clock);
    runTask(BalanceiroPrinterPreferences::setUseDvr(true));
    op.fotosFalham = true;
    openSection();
    digitar(tab->materialField()->lineEdit(), u"Cobre"_s);
    digitar(tab->quantidadeField(), u"3"_s);
    bool done = false;
    spawn([](BalanceiroMarcacaoTab *t, bool *d) -> QCoro::Task<> {
        auto adding = t->adicionarItemEmTempoReal();
        co_await std::move(adding);
        *d = true;
    }(tab, &done));
    for (int step = 0; step < 300 && !done; ++step) {
        pumpEvents(10ms);
        clock.advance(100ms);
    }
    ASSERT_TRUE(done);
    // Both pictures of one item share a single queue entry; the two uploads after the restart come
    // from it.
    ASSERT_EQ(tab->filaFotos().entradas(u"1005"_s).size(), 1);

    // The old section goes first because it points to the controller that is replaced below.
    delete section.data();
    pumpEvents();
    restartState();
    signIn();
    // The service must be working before the section opens, since the opening itself starts the
    // sending.
    op.fotosFalham = false;
    const int antes = uploads();
    controller = std::make_unique<SalesController>(SalesLocalDataSource());
    controller->setState(controller->state().copyWith({.materials = kCatalogue}));
    openSection();
    // Waits for both conditions: a request is counted when it arrives, while the entry leaves the
    // queue only after the answer.
    ASSERT_TRUE(waitUntil([&] { return uploads() == antes + 2 && tab->filaFotos().entradas(u"1005"_s).isEmpty(); }));
    QStringList tipos;
    for (const RecordedRequest &request : service.requestsTo(u"POST"_s, u"/api/balanceiro/imagem"_s).mid(antes)) {
        EXPECT_EQ(partValue(request, u"balanceiro_item_id"_s), u"40"_s);
        tipos.append(partValue(request, u"tipo"_s));
    }
    // Sorted because the test does not care which picture goes first.
    tipos.sort();
    EXPECT_EQ(tipos, (QStringList{u"balanca"_s, u"material"_s}));
}

// The service stores item 40 and drops the connection. The tab must find the item by reading the
// operation again, then carry on as after a normal answer: one request, one row, ticket number 1
// and both pictures under id 40.
TEST_F(BalanceiroMarcacaoTabTest, ALostAnswerWhoseItemTheReloadShowsCountsAsStoredAndItsPicturesGoUp) {
    runTask(BalanceiroPrinterPreferences::setUseDvr(true));
    op.add = OperacaoNoServico::Add::derrubaConexao;
    openSection();
    digitar(tab->materialField()->lineEdit(), u"Cobre"_s);
    digitar(tab->quantidadeField(), u"12,5"_s);
    runTask(tab->adicionarItemEmTempoReal());
    ASSERT_EQ(itemPosts(), 1);
    ASSERT_EQ(lastMessage(), BalanceiroMarcacaoTab::kMsgSalvoComFotos);
    ASSERT_EQ(uploads(), 2);
    for (const RecordedRequest &request : service.requestsTo(u"POST"_s, u"/api/balanceiro/imagem"_s)) {
        EXPECT_EQ(partValue(request, u"balanceiro_item_id"_s), u"40"_s);
    }
    EXPECT_TRUE(QDir(fotos.path()).isEmpty()) << "the pictures are not left behind";
    EXPECT_TRUE(tab->quantidadeField()->text().isEmpty());
    ASSERT_EQ(tab->linesTable()->rows().size(), 1);
    EXPECT_TRUE(tab->linesTable()->rows().at(0).hasPhotos);
    ASSERT_TRUE(waitUntil([this] { return !impressos.isEmpty(); }));
    EXPECT_EQ(impressos.last().numero, 1);
    EXPECT_FALSE(section->state().busy);

    // The next weighing is a new add with a new key.
    digitar(tab->materialField()->lineEdit(), u"Cobre"_s);
    digitar(tab->quantidadeField(), u"12,5"_s);
    op.add = OperacaoNoServico::Add::completo;
    runTask(tab->adicionarItemEmTempoReal());
    const QList<RecordedRequest> posts = service.requestsTo(u"POST"_s, u"/api/balanceiro/item"_s);
    ASSERT_EQ(posts.size(), 2);
    // With the first key used again, the service would return item 40 and store nothing, and the
    // second weighing would be lost. Two rows show that it was stored.
    EXPECT_NE(posts.at(0).header("Idempotency-Key"), posts.at(1).header("Idempotency-Key"));
    EXPECT_EQ(tab->linesTable()->rows().size(), 2);
}

TEST_F(BalanceiroMarcacaoTabTest, ALostAnswerOfAnUnstoredAddKeepsKeyAndPicturesForTheRetry) {
    runTask(BalanceiroPrinterPreferences::setUseDvr(true));
    // An older item of the same material and weight is not the lost one.
    op.itens.append(QJsonObject{{"id", 10}, {"material_id", 1}, {"peso", 12.5}});
    op.add = OperacaoNoServico::Add::perdeAntes;
    openSection();
    digitar(tab->materialField()->lineEdit(), u"Cobre"_s);
    digitar(tab->quantidadeField(), u"12,5"_s);
    runTask(tab->adicionarItemEmTempoReal());
    ASSERT_EQ(itemPosts(), 1);
    EXPECT_EQ(uploads(), 0);
    // Nothing is settled yet, so files and form stay as they were and no ticket is printed.
    EXPECT_EQ(QDir(fotos.path()).entryList(QDir::Files).size(), 2) << "the pictures are kept for the retry";
    EXPECT_EQ(tab->quantidadeField()->text(), u"12,5"_s);
    EXPECT_EQ(tab->linesTable()->rows().size(), 1);
    EXPECT_TRUE(impressos.isEmpty());
    EXPECT_FALSE(section->state().busy);

    op.add = OperacaoNoServico::Add::completo;
    runTask(tab->adicionarItemEmTempoReal());
    ASSERT_EQ(lastMessage(), BalanceiroMarcacaoTab::kMsgSalvoComFotos);
    const QList<RecordedRequest> posts = service.requestsTo(u"POST"_s, u"/api/balanceiro/item"_s);
    ASSERT_EQ(posts.size(), 2);
    EXPECT_FALSE(posts.at(0).header("Idempotency-Key").isEmpty());
    // The client cannot know whether the first request was stored. With the same key a repeat is
    // harmless either way: the service stores it now or returns the item it already has.
    EXPECT_EQ(posts.at(0).header("Idempotency-Key"), posts.at(1).header("Idempotency-Key"));
    EXPECT_EQ(capturas, 1) << "the retry uses the pictures already taken";
    // The older item and the retried one. The pictures belong to the new item 40 and not to item
    // 10.
    EXPECT_EQ(tab->linesTable()->rows().size(), 2);
    EXPECT_EQ(uploads(), 2);
    for (const RecordedRequest &request : service.requestsTo(u"POST"_s, u"/api/balanceiro/imagem"_s)) {
        EXPECT_EQ(partValue(request, u"balanceiro_item_id"_s), u"40"_s);
    }
}

TEST_F(BalanceiroMarcacaoTabTest, TheFieldsKeepTheirPlaceWhenTheFirstItemBringsTheLockButton) {
    // Set before the section opens, so that the lock button exists in the tab. It still stays
    // hidden while the operation has no items.
    permissionServiceProvider().setFromLogin(false, {u"balanceiro.trancar"_s}, true, std::nullopt);
    openSection();
    auto *trancar = tab->findChild<QWidget *>(u"balanceiroTrancar"_s);
    ASSERT_TRUE(trancar);
    EXPECT_FALSE(trancar->isVisible());
    QWidget *materialField = tab->materialField();
    // Measured within the tab, so a move of the window does not change it.
    const int antes = materialField->mapTo(tab, QPoint(0, 0)).y();

    digitar(tab->materialField()->lineEdit(), u"Cobre"_s);
    digitar(tab->quantidadeField(), u"10"_s);
    runTask(tab->adicionarItemEmTempoReal());
    ASSERT_EQ(lastMessage(), BalanceiroMarcacaoTab::kMsgSalvo);
    pumpEvents();
    EXPECT_TRUE(trancar->isVisible());
    // The same height before and after means the button's room is kept free while it is hidden.
    // Otherwise the fields would jump under the user's hand after the first weighing.
    EXPECT_EQ(materialField->mapTo(tab, QPoint(0, 0)).y(), antes);
    EXPECT_LT(trancar->mapTo(tab, QPoint(0, trancar->height())).y(), antes) << "the button stands above the fields";
}

TEST_F(BalanceiroMarcacaoTabTest, WithoutACameraProfileTheNoticeStaysBesideTheFormAndOpensTheSettings) {
    runTask(BalanceiroPrinterPreferences::setUseDvr(true));
    int aberturas = 0;
    BalanceiroSection::Content content;
    content.marcacaoTab = [this, &aberturas](BalanceiroSection &s) -> QWidget * {
        // Built here and not through openSection, because this test needs another set of
        // dependencies: capture and printing keep their defaults, and opening the settings is
        // counted.
        BalanceiroMarcacaoTab::Dependencias deps;
        deps.abrirConfiguracaoCameras = [&aberturas](QWidget *) { ++aberturas; };
        tab = new BalanceiroMarcacaoTab(s, deps);
        return tab;
    };
    section = new BalanceiroSection(controller.get(), content, SalesLocalDataSource(), &host);
    section->resize(host.size());
    section->show();
    ASSERT_TRUE(waitUntil([this] { return tab && section->state().hasOperacao(); }));
    ASSERT_TRUE(waitUntil([this] { return tab->avisoCameras()->isVisible(); }));
    // Places are read once the screen has settled: the notice shown and the
    // operation's buttons laid out, not while their layout is still pending.
    waitUntilQuiet([this] { return service.requests().size(); });
    EXPECT_TRUE(findLabel(tab, BalanceiroMarcacaoTab::kAvisoSemPerfilDvr));
    const int materialY = tab->materialField()->mapTo(tab, QPoint(0, 0)).y();
    EXPECT_GT(tab->avisoCameras()->mapTo(tab, QPoint(0, 0)).y(), materialY) << "below the fields";
    click(findButton(tab, BalanceiroMarcacaoTab::kAbrirConfiguracoes));
    EXPECT_EQ(aberturas, 1);
    pumpEvents(50ms);
    EXPECT_TRUE(tab->avisoCameras()->isVisible()) << "the notice stays";

    // Turned off, it goes; on again it comes back; a profile ends it.
    runTask(BalanceiroPrinterPreferences::setUseDvr(false));
    ASSERT_TRUE(waitUntil([this] { return !tab->avisoCameras()->isVisible(); }));
    runTask(BalanceiroPrinterPreferences::setUseDvr(true));
    ASSERT_TRUE(waitUntil([this] { return tab->avisoCameras()->isVisible(); }));
    // The result must convert to false for the save to count as done. The setting is still on, so
    // it is the new profile that removes the notice.
    ASSERT_FALSE(runTask(BalancaDvrPerfisPreferences::salvarPerfil(QString(), u"Patio"_s, 1, 2)));
    ASSERT_TRUE(waitUntil([this] { return !tab->avisoCameras()->isVisible(); }));
    waitUntilQuiet([this] { return service.requests().size(); });
    // The fields stand at the same height with the notice and without it.
    EXPECT_EQ(tab->materialField()->mapTo(tab, QPoint(0, 0)).y(), materialY);
}

TEST_F(BalanceiroMarcacaoTabTest, AnAnsweredAddWithoutAValidItemIdLeavesNoPicturesBehind) {
    runTask(BalanceiroPrinterPreferences::setUseDvr(true));
    // The pictures are taken before the answer arrives. Without an id they can be neither sent nor
    // queued under an item, so they have to be deleted, and the busy mark must go.
    op.add = OperacaoNoServico::Add::semId;
    openSection();
    digitar(tab->materialField()->lineEdit(), u"Cobre"_s);
    digitar(tab->quantidadeField(), u"12,5"_s);
    runTask(tab->adicionarItemEmTempoReal());
    ASSERT_EQ(lastMessage(), BalanceiroMarcacaoTab::kMsgSemId);
    EXPECT_EQ(capturas, 1);
    EXPECT_EQ(uploads(), 0);
    EXPECT_TRUE(QDir(fotos.path()).isEmpty());
    EXPECT_FALSE(section->state().busy);
}

TEST_F(BalanceiroMarcacaoTabTest, AnAddCutShortByTheApplicationEndingOffersItsTicketAtTheNextOpening) {
    runTask(BalanceiroPrinterPreferences::setUseDvr(true));
    openSection();
    digitar(tab->materialField()->lineEdit(), u"Cobre"_s);
    digitar(tab->quantidadeField(), u"8,4"_s);
    // The service stores the item; the screen is gone before its answer.
    service.hold(u"/api/balanceiro/item"_s);
    // runTask would wait for an add that cannot finish while its answer is held, so it is spawned
    // instead.
    spawn(tab->adicionarItemEmTempoReal());
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(u"/api/balanceiro/item"_s) == 1; }));
    ASSERT_EQ(op.itens.size(), 1);
    // Deletes the screen in the middle of the add. The answer released afterwards finds no tab,
    // and no ticket may be printed from it.
    delete section.data();
    pumpEvents();
    service.release(u"/api/balanceiro/item"_s);
    pumpEvents();
    EXPECT_TRUE(impressos.isEmpty());

    restartState();
    signIn();
    controller = std::make_unique<SalesController>(SalesLocalDataSource());
    controller->setState(controller->state().copyWith({.materials = kCatalogue}));
    openSection();
    // The reopened tab finds the unfinished add among what it kept, matches it with the stored
    // item and offers the ticket: number 1, Cobre, 8.4 kg.
    QuarvDialogRoute *offer = waitForRoute(BalanceiroMarcacaoTab::kTituloTicketNaoImpresso);
    ASSERT_TRUE(offer);
    EXPECT_TRUE(routeShows(offer, u"A pesagem 1 (Cobre, 8,4 kg) foi salva, mas o ticket não foi impresso."_s));
    click(findButton(offer, BalanceiroMarcacaoTab::kImprimirTicket));
    ASSERT_TRUE(waitUntil([this] { return !impressos.isEmpty(); }));
    EXPECT_EQ(impressos.last().numero, 1);
    EXPECT_EQ(impressos.last().material, u"Cobre"_s);
    EXPECT_DOUBLE_EQ(impressos.last().peso, 8.4);
    EXPECT_FALSE(impressos.last().correcao);
    // Its pictures, kept since the capture, go up under the stored item.
    ASSERT_TRUE(waitUntil([this] { return uploads() == 2; }));
    for (const RecordedRequest &request : service.requestsTo(u"POST"_s, u"/api/balanceiro/imagem"_s)) {
        EXPECT_EQ(partValue(request, u"balanceiro_item_id"_s), u"40"_s);
    }

    // Offered once: the next opening asks nothing.
    delete section.data();
    pumpEvents();
    openSection();
    pumpEvents(100ms);
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_EQ(impressos.size(), 1);
}

TEST_F(BalanceiroMarcacaoTabTest, AClientChosenWithNoOperationOpenGoesWithTheOperationTheFirstWeighingOpens) {
    openSection();
    // The operation was cancelled ("Código ---"): the client is chosen before
    // any operation exists.
    section->esquecerOperacaoAtual();
    ASSERT_FALSE(section->state().hasOperacao());
    section->updateState([](BalanceiroSectionState &s) {
        s.clienteNaoIdentificado = false;
        s.clienteNomeText = u"Ana Souza"_s;
    });
    // Registered here because the other tests never open an operation. The new code is set before
    // the answer is built and the client after it, so the answer carries CD34 with an empty client
    // name.
    service.on(u"POST"_s, u"/api/balanceiro/operacao/open"_s, [this](const RecordedRequest &request) {
        // The answer to the open names no client yet; the operation keeps the
        // one it was opened with.
        op.codigo = u"CD34"_s;
        const QJsonObject answer = op.registro();
        op.cliente = request.json().toObject().value("cliente_nome").toString();
        return FakeReply::json(answer, 201);
    });
    service.on(u"GET"_s, u"/api/balanceiro/operacao/CD34"_s,
               [this](const RecordedRequest &) { return FakeReply::json(op.registro()); });

    digitar(tab->materialField()->lineEdit(), u"Cobre"_s);
    digitar(tab->quantidadeField(), u"12,5"_s);
    runTask(tab->adicionarItemEmTempoReal());

    ASSERT_EQ(service.count(u"POST"_s, u"/api/balanceiro/operacao/open"_s), 1);
    // The name must travel with the request that opens the operation; sent later with the item
    // alone, it would leave the operation itself stored without a client.
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/balanceiro/operacao/open"_s).json().toObject().value("cliente_nome"),
              QJsonValue(u"Ana Souza"_s))
        << "the new operation is stored with its client";
    ASSERT_EQ(itemPosts(), 1);
    const QJsonObject body = service.lastRequest(u"POST"_s, u"/api/balanceiro/item"_s).json().toObject();
    EXPECT_EQ(body.value("codigo_operacao").toString(), u"CD34"_s);
    EXPECT_EQ(body.value("cliente_nome").toString(), u"Ana Souza"_s);
    // The empty name in the answer must not overwrite the client that was chosen on the screen.
    EXPECT_EQ(section->nomeClienteAtual(), u"Ana Souza"_s);
}

}  // namespace balanceiro_marcacao_tab_test
