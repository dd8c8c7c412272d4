/*
 * Runs the supplies controller against a fake HTTP service to check when the predefined expense
 * categories are created. CategoriasDoServico plays the stored state: its handlers answer the list
 * from it and append each accepted create, so a second read shows what the creates did. The
 * fixture installs that store before it makes the controller; tests then alter the store, run one
 * operation and compare the logged requests and the rows returned. A recurring rule is that a
 * failed read is not an empty list, and leads to no creates.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/state/despesas_categorias_predefinidas.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The upsert path begins with this one, so the prefix test in pedidosDeCategorias catches both the
// reads and the creates.
const QString kPredefinidasCategoriasPath = u"/api/supplies/categories"_s;
const QString kPredefinidasUpsertPath = u"/api/supplies/categories/upsert"_s;

// The service's categories as a store: the upsert adds a record (with the next
// id) unless told to refuse, the list read answers the store unless told to fail.
struct CategoriasDoServico {
    QList<QJsonObject> categorias;
    int leiturasComFalha = 0;   // the next reads that answer 500
    bool recusarUpserts = false;

    // Pass the shared pointer that owns this same object. The handlers keep a copy of it, so the
    // store lives as long as they do, and they look at it on each request: a test can change
    // categories or flags afterwards without installing again.
    void instalar(FakeService &service, const std::shared_ptr<CategoriasDoServico> &self) {
        service.on(u"GET"_s, kPredefinidasCategoriasPath, [self](const RecordedRequest &) {
            // Each failing read uses up one of the count, after which the store answers normally
            // again.
            if (self->leiturasComFalha > 0) {
                --self->leiturasComFalha;
                return FakeReply::json(QJsonObject{{"error", "indisponivel"}}, 500);
            }
            QJsonArray lista;
            for (const QJsonObject &categoria : self->categorias) {
                lista.append(categoria);
            }
            return FakeReply::json(lista);
        });
        service.on(u"POST"_s, kPredefinidasUpsertPath, [self](const RecordedRequest &request) {
            // A refused create stores nothing, so its name is missing from the next read.
            if (self->recusarUpserts) {
                return FakeReply::json(QJsonObject{{"error", "x"}}, 500);
            }
            QJsonObject nova = request.json().toObject();
            // The id follows from the number stored before the insert: with 13 categories present
            // the new one gets 113.
            nova.insert(u"id"_s, 100 + self->categorias.size());
            self->categorias.append(nova);
            return FakeReply::json(QJsonObject{{"ok", true}});
        });
    }
};

// Taken from the table the application itself uses, so a changed name follows through here; the
// number 13 in the tests below does not.
QStringList nomesPredefinidos() {
    QStringList nomes;
    for (const CategoriaDespesaPredefinida &categoria : kCategoriasDespesaPredefinidas) {
        nomes.append(QString::fromUtf8(categoria.nome));
    }
    return nomes;
}

// In the order sent, one entry per request, so a name sent twice would show up twice.
QStringList nomesEnviados(const FakeService &service) {
    QStringList nomes;
    for (const RecordedRequest &request : service.requestsTo(u"POST"_s, kPredefinidasUpsertPath)) {
        nomes.append(request.json().toObject().value("nome"_L1).toString());
    }
    return nomes;
}

// The methods and paths of the category requests, in the order sent.
QStringList pedidosDeCategorias(const FakeService &service) {
    QStringList pedidos;
    for (const RecordedRequest &request : service.requests()) {
        if (request.path.startsWith(kPredefinidasCategoriasPath)) {
            pedidos.append(request.method + u' ' + request.path);
        }
    }
    return pedidos;
}

// toInteger() gives 0 for an id that is still text, so comparing these lists also checks that ids
// were turned into numbers.
QList<qint64> idsDasCategorias(const QList<QJsonObject> &categorias) {
    QList<qint64> ids;
    for (const QJsonObject &categoria : categorias) {
        ids.append(categoria.value("id"_L1).toInteger());
    }
    return ids;
}

}  // namespace

class SuppliesCategoriasPredefinidasTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A failed assertion in the base set-up would only leave that function; the wrapper stops
        // here as well, before a service that did not start is used.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        loja->instalar(service, loja);
        // The client takes the service's address when it is made.
        controllerSlot.emplace(SalesLocalDataSource());
    }

    // Every predefined name stored (ids 1 to 13), but "Tecnologia" under the given spelling.
    void guardarPredefinidasCom(const QString &tecnologia) {
        // Ids are stored as text on purpose, to check that the controller hands them out as
        // integers.
        qint64 id = 1;
        for (const QString &nome : nomesPredefinidos()) {
            loja->categorias.append(
                QJsonObject{{"id", QString::number(id++)}, {"nome", nome == u"Tecnologia"_s ? tecnologia : nome}});
        }
    }

    std::shared_ptr<CategoriasDoServico> loja = std::make_shared<CategoriasDoServico>();
    // Empty until SetUp fills it, because the controller cannot be made together with the
    // fixture's members; controller() must not be called before that.
    std::optional<SuppliesController> controllerSlot;
    SuppliesController &controller() { return *controllerSlot; }
};

TEST_F(SuppliesCategoriasPredefinidasTest, TheAnsweredReadTellsAFailureFromAnEmptyList) {
    SuppliesListRead read = runTask(controller().fetchCategoriesRead());
    // An empty list is an answer: the flag is what separates it from the failures further down,
    // which have no rows either.
    EXPECT_TRUE(read.answered);
    EXPECT_TRUE(read.rows.isEmpty());

    loja->categorias = {QJsonObject{{"id", 3}, {"nome", "Limpeza"}}};
    read = runTask(controller().fetchCategoriesRead());
    EXPECT_TRUE(read.answered);
    ASSERT_EQ(read.rows.size(), 1);
    EXPECT_EQ(read.rows.first().value("nome"_L1).toString(), u"Limpeza"_s);

    // The list under a key, as the client reads it.
    service.on(u"GET"_s, kPredefinidasCategoriasPath,
               FakeReply::json(QJsonObject{{"categorias", QJsonArray{QJsonObject{{"id", 4}, {"nome", "X"}}}}}));
    read = runTask(controller().fetchCategoriesRead());
    EXPECT_TRUE(read.answered);
    EXPECT_EQ(idsDasCategorias(read.rows), QList<qint64>{4});

    // What counts is both the status and the content: a list with status 404 is no answer, and
    // neither is a 200 without a list.
    const FakeReply unanswered[] = {
        FakeReply::json(QJsonObject{{"error", "x"}}, 500),
        FakeReply::json(QJsonObject{{"error", "x"}}),  // 200 without a list
        FakeReply::json(QJsonArray{}, 404),
        FakeReply::text("<html>", 200, "text/html"),
        FakeReply{.dropConnection = true},
    };
    for (const FakeReply &reply : unanswered) {
        // Replaces the handler of the store for this path, so each round sees just the reply under
        // test.
        service.on(u"GET"_s, kPredefinidasCategoriasPath, reply);
        read = runTask(controller().fetchCategoriesRead());
        EXPECT_FALSE(read.answered) << reply.status << ' ' << reply.body.toStdString();
        EXPECT_TRUE(read.rows.isEmpty());
        // The plain read keeps its fallback.
        EXPECT_TRUE(runTask(controller().fetchCategories()).isEmpty());
    }
}

TEST_F(SuppliesCategoriasPredefinidasTest, OnlyTheMissingNameIsCreatedAndAnotherSpellingDoesNotCount) {
    // One spelling contains the name and the other differs by case alone. Neither counts as
    // present, so the comparison is of the whole name, with case.
    for (const QString &tecnologia : {u"Sem tecnologia"_s, u"tecnologia"_s}) {
        SCOPED_TRACE(tecnologia.toStdString());
        // Both rounds share one fixture. Without emptying store and log, the second would find
        // "Tecnologia" already created and count the requests of the first.
        loja->categorias.clear();
        service.clearLog();
        guardarPredefinidasCom(tecnologia);

        const SuppliesListRead read = runTask(controller().garantirCategoriasPredefinidas());

        // The order matters: read to see what is missing, create, then read again to get the id
        // the service gave.
        EXPECT_EQ(pedidosDeCategorias(service),
                  (QStringList{u"GET "_s + kPredefinidasCategoriasPath, u"POST "_s + kPredefinidasUpsertPath,
                               u"GET "_s + kPredefinidasCategoriasPath}));
        const QList<RecordedRequest> upserts = service.requestsTo(u"POST"_s, kPredefinidasUpsertPath);
        ASSERT_EQ(upserts.size(), 1);
        EXPECT_EQ(upserts.first().json().toObject(),
                  (QJsonObject{{"nome", "Tecnologia"},
                               {"descricao", "Custos de tecnologia e infraestrutura TI"},
                               {"ativo", 1}}));
        EXPECT_TRUE(upserts.first().json().toObject().value("ativo"_L1).isDouble());

        // The answer is the second read's: the new category (id 113) is in it.
        EXPECT_TRUE(read.answered);
        // The 13 stored at first, the differently spelled one among them, plus the one just
        // created.
        ASSERT_EQ(read.rows.size(), 14);
        EXPECT_EQ(read.rows.last().value("nome"_L1).toString(), u"Tecnologia"_s);
        EXPECT_EQ(read.rows.last().value("id"_L1), QJsonValue(113));
        EXPECT_EQ(read.rows.first().value("id"_L1), QJsonValue(1));  // "1" as read, an integer now
    }
}

TEST_F(SuppliesCategoriasPredefinidasTest, EveryNamePresentSendsNothingAndAnswersTheActiveOnes) {
    // Blanks around a name are ignored when looking for it, unlike a difference in case.
    guardarPredefinidasCom(u"  Tecnologia "_s);
    // Rows 1 and 2 are inactive and left out of the answer, yet their names still count as
    // present, so no create is sent. The text "0" on row 3 does not make it inactive: id 3 is in
    // the expected list.
    loja->categorias[0].insert(u"ativo"_s, u"FALSE"_s);
    loja->categorias[1].insert(u"ativo"_s, 0);
    loja->categorias[2].insert(u"ativo"_s, u"0"_s);
    // Two more rows that must be dropped from the answer, for an id that is no number and an id of
    // zero.
    loja->categorias.append(QJsonObject{{"id", "abc"}, {"nome", "Outra"}});
    loja->categorias.append(QJsonObject{{"id", 0}, {"nome", "Zero"}});

    const SuppliesListRead read = runTask(controller().garantirCategoriasPredefinidas());

    EXPECT_EQ(pedidosDeCategorias(service), QStringList{u"GET "_s + kPredefinidasCategoriasPath});
    EXPECT_TRUE(read.answered);
    EXPECT_EQ(idsDasCategorias(read.rows), (QList<qint64>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST_F(SuppliesCategoriasPredefinidasTest, AnEmptyServiceGetsAllThirteenOneAtATimeAndRefusalsAreIgnored) {
    // Creates now wait until released, which lets the test look at the state between two of them.
    service.hold(kPredefinidasUpsertPath);
    std::optional<SuppliesListRead> resultado;
    // Controller and result are parameters, not captures: the lambda object is gone after this
    // statement, while the coroutine goes on and would reach its captures through it. Both
    // referenced objects outlive the loop, and rodando keeps the task.
    auto rodando = [](SuppliesController &c, std::optional<SuppliesListRead> &out) -> QCoro::Task<> {
        auto garantindo = c.garantirCategoriasPredefinidas();
        out = co_await std::move(garantindo);
    }(controller(), resultado);

    // Each create goes out only after the one before was answered.
    for (int enviados = 1; enviados <= 13; ++enviados) {
        ASSERT_TRUE(waitUntil([&] { return service.heldCount(kPredefinidasUpsertPath) == 1; })) << enviados;
        // Gives the controller the chance to send another create too early; without this turn of
        // the event loop the counts below could pass too soon.
        ASSERT_TRUE(waitForPostedEvents());
        EXPECT_EQ(service.count(u"POST"_s, kPredefinidasUpsertPath), enviados);
        EXPECT_EQ(service.heldCount(kPredefinidasUpsertPath), 1);
        // Still the first read alone: the second must wait for the last create.
        EXPECT_EQ(service.count(u"GET"_s, kPredefinidasCategoriasPath), 1);
        // The store answers a request when it arrives: the fifth create is refused; the rest still go out.
        loja->recusarUpserts = enviados == 4;
        // The flag has to be set before this release. Releasing the fourth answer is what makes
        // the fifth create arrive, and that one meets the refusal.
        ASSERT_TRUE(service.releaseOne(kPredefinidasUpsertPath));
    }
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));

    // All thirteen names were sent, in table order, although one was refused.
    EXPECT_EQ(nomesEnviados(service), nomesPredefinidos());
    EXPECT_EQ(service.count(u"GET"_s, kPredefinidasCategoriasPath), 2);
    ASSERT_TRUE(resultado->answered);
    // The second read shows what was stored: all but the refused one.
    QStringList guardados;
    for (const QJsonObject &categoria : resultado->rows) {
        guardados.append(categoria.value("nome"_L1).toString());
    }
    // Index 4 is the fifth name, the one refused; the others keep their order.
    QStringList esperados = nomesPredefinidos();
    esperados.removeAt(4);
    EXPECT_EQ(guardados, esperados);
}

TEST_F(SuppliesCategoriasPredefinidasTest, AReadThatFailedSeedsNothingBeforeTheWizardOrInIt) {
    // Both ways of creating the categories must obey the same rule, so each goes through the same
    // two failures.
    const std::function<QCoro::Task<SuppliesListRead>(SuppliesController &)> operations[] = {
        [](SuppliesController &c) { return c.garantirCategoriasPredefinidas(); },
        [](SuppliesController &c) { return c.semearCategoriasSeVazias(); },
    };
    for (const auto &operation : operations) {
        service.clearLog();
        // Just one read fails, so a second one would succeed. Finding a single GET in the log
        // proves that the operation stops instead of reading again.
        loja->leiturasComFalha = 1;
        SuppliesListRead read = runTask(operation(controller()));
        EXPECT_FALSE(read.answered);
        EXPECT_TRUE(read.rows.isEmpty());
        EXPECT_EQ(pedidosDeCategorias(service), QStringList{u"GET "_s + kPredefinidasCategoriasPath});

        // Unreachable service: the same.
        service.clearLog();
        service.on(u"GET"_s, kPredefinidasCategoriasPath, FakeReply{.dropConnection = true});
        read = runTask(operation(controller()));
        EXPECT_FALSE(read.answered);
        EXPECT_EQ(service.count(u"POST"_s, kPredefinidasUpsertPath), 0);
        // Puts the handlers of the store back for the next round, as the dropped connection had
        // replaced the one for reads.
        loja->instalar(service, loja);
    }

    // The read after the creates failing is reported as such too.
    service.clearLog();
    loja->categorias.clear();
    // The first read finds no create in the log and answers an empty list, which starts the
    // creates; the read after them fails. This works because the log was cleared just before.
    service.on(u"GET"_s, kPredefinidasCategoriasPath, [this](const RecordedRequest &) {
        if (service.count(u"POST"_s, kPredefinidasUpsertPath) > 0) {
            return FakeReply::json(QJsonObject{{"error", "x"}}, 500);
        }
        return FakeReply::json(QJsonArray{});
    });
    const SuppliesListRead read = runTask(controller().garantirCategoriasPredefinidas());
    // The creates did go out, but with the closing read failed the result is unanswered and has no
    // rows.
    EXPECT_EQ(service.count(u"POST"_s, kPredefinidasUpsertPath), 13);
    EXPECT_EQ(service.count(u"GET"_s, kPredefinidasCategoriasPath), 2);
    EXPECT_FALSE(read.answered);
    EXPECT_TRUE(read.rows.isEmpty());
}

TEST_F(SuppliesCategoriasPredefinidasTest, TheWizardSeedsOnlyAnEmptyService) {
    // One category of any kind, even inactive: nothing is created, the list is answered as read.
    loja->categorias = {QJsonObject{{"id", 7}, {"nome", "Aluguel"}, {"ativo", false}}};
    SuppliesListRead read = runTask(controller().semearCategoriasSeVazias());
    EXPECT_TRUE(read.answered);
    // The inactive category is kept in the answer, whereas garantirCategoriasPredefinidas leaves
    // inactive ones out.
    EXPECT_EQ(read.rows, loja->categorias);
    EXPECT_EQ(pedidosDeCategorias(service), QStringList{u"GET "_s + kPredefinidasCategoriasPath});

    service.clearLog();
    loja->categorias.clear();
    read = runTask(controller().semearCategoriasSeVazias());
    EXPECT_EQ(nomesEnviados(service), nomesPredefinidos());
    for (const RecordedRequest &upsert : service.requestsTo(u"POST"_s, kPredefinidasUpsertPath)) {
        EXPECT_EQ(upsert.json().toObject().value("ativo"_L1), QJsonValue(1));
    }
    EXPECT_EQ(pedidosDeCategorias(service).last(), u"GET "_s + kPredefinidasCategoriasPath);
    // One read to find the service empty and one after the creates to answer the stored rows.
    EXPECT_EQ(service.count(u"GET"_s, kPredefinidasCategoriasPath), 2);
    EXPECT_TRUE(read.answered);
    EXPECT_EQ(read.rows.size(), 13);
    EXPECT_EQ(read.rows.last().value("nome"_L1).toString(), u"Embalagens e Logística"_s);
}
