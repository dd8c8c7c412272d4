#include "seeded_yard.h"

#include "seeded_day.h"
#include "seeded_yard_orders_analytics.h"
#include "seeded_yard_stock.h"
#include "seeded_yard_time_clocks.h"
#include "seeded_yard_velmora_remoto.h"
#include "seeded_yard_cacambas.h"
#include "seeded_yard_pesagem.h"
#include "seeded_yard_admin.h"
#include "seeded_yard_cash_desk.h"
#include "seeded_yard_company.h"
#include "seeded_yard_orders.h"
#include "seeded_yard_update_check.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace qv::test {

namespace {

QString today(int hour) {
    return seededMomentToday(hour, 15).toString(Qt::ISODate);
}

// The trading history of the client Metais Paraná Ltda (id 12): purchases and
// sales of the last months, each with its lines (unit prices in centavos). Its
// order of today, 5305, is the orders book's (seeded_yard_orders.h).
struct HistoryOrder {
    int number;
    const char *type;
    int daysAgo;
    QList<SeededLine> items;
};

const QList<HistoryOrder> &clientHistory() {
    static const QList<HistoryOrder> orders{
        {5290, "compra", 3, {{1, "Cobre misto", 12.5, 3600}, {4, "Bateria automotiva", 6, 2000, "UN"}}},
        {5271, "venda", 9, {{3, "Ferro pesado", 4800, 100}, {2, "Alumínio lata", 310, 730}}},
        {5244, "compra", 24, {{2, "Alumínio lata", 85, 600}}},
        {5213, "venda", 41, {{1, "Cobre misto", 95, 4550}}},
        {5180, "compra", 67, {{3, "Ferro pesado", 1350, 80}, {1, "Cobre misto", 8, 3700}}},
        {5102, "venda", 130, {{4, "Bateria automotiva", 40, 2600, "UN"}, {3, "Ferro pesado", 3100, 98}}},
        {4870, "venda", 410, {{1, "Cobre misto", 60, 4200}}},
    };
    return orders;
}

const HistoryOrder *historyOrder(const QString &number) {
    for (const HistoryOrder &order : clientHistory()) {
        if (QString::number(order.number) == number) {
            return &order;
        }
    }
    return nullptr;
}

QJsonArray itemsOf(const HistoryOrder &order) {
    QJsonArray items;
    int position = 0;
    for (const SeededLine &item : order.items) {
        ++position;
        items.append(seededLineItem(item, order.number * 10 + position, position));
    }
    return items;
}

double totalOf(const HistoryOrder &order) {
    qint64 cents = 0;
    for (const SeededLine &item : order.items) {
        cents += seededLineCents(item);
    }
    return static_cast<double>(cents) / 100.0;
}

// A history order as the order pages carry it.
QJsonObject historyRow(const HistoryOrder &order) {
    const QDate day = QDate::currentDate().addDays(-order.daysAgo);
    return QJsonObject{{"orderNumber", QString::number(order.number)},
                       {"clientName", QStringLiteral("Metais Paraná Ltda")},
                       {"cliente_id", 12},
                       {"type", QString::fromLatin1(order.type)},
                       {"total", totalOf(order)},
                       {"timestamp", QDateTime(day, QTime(14, 30)).toString(Qt::ISODate)},
                       {"statusPagamento", QStringLiteral("pago")},
                       {"pago", true}};
}

// The client's orders besides today's sale, as the order pages carry them.
QJsonArray historyRows() {
    QJsonArray rows;
    for (const HistoryOrder &order : clientHistory()) {
        rows.append(historyRow(order));
    }
    return rows;
}

// GET /api/orders/{n} and /details of a history order: its header with its
// lines, and its lines.
FakeReply historyOrderReply(const RecordedRequest &r) {
    const HistoryOrder *order = historyOrder(r.path.section(u'/', 3, 3));
    const QString below = r.path.section(u'/', 4);
    if (order && below.isEmpty()) {
        QJsonObject header = historyRow(*order);
        if (header.value("type").toString() == QLatin1String("compra")) {
            header.insert("supplier", header.value("clientName"));
        }
        header.insert("items", itemsOf(*order));
        return FakeReply::json(header);
    }
    if (below != QLatin1String("details")) {
        return FakeReply::json(QJsonObject{{"error", "not_found"}}, 404);
    }
    return FakeReply::json(order ? itemsOf(*order) : QJsonArray{});
}

QString daysAgoText(int days, int hour) {
    return QDateTime(QDate::currentDate().addDays(-days), QTime(hour, 0)).toString(Qt::ISODate);
}

// The current account of the supplier Sucataria Boa Vista (id 11): an advance
// of R$ 1.400,00 for a load still to come, nothing repaid yet; no credit
// profile of the service and no decisions.
FakeReply supplierCreditReply(const QString &below) {
    if (below == QStringLiteral("account-current")) {
        const QJsonArray movements{
            QJsonObject{{"id", 881}, {"tipo_movimento", "ADIANTAMENTO"}, {"valor", -1400.0},
                        {"saldo_apos", -1400.0}, {"data_movimento", daysAgoText(12, 8)}, {"status", "ATIVO"},
                        {"prazo_dias", 30}, {"observacao", "Adiantamento da carga de cobre"}},
        };
        return FakeReply::json(QJsonObject{{"cliente_id", 11}, {"nome", "Sucataria Boa Vista"},
                                           {"saldo_conta_corrente", -1400.0}, {"movimentos", movements}});
    }
    if (below == QStringLiteral("credito/eventos")) {
        return FakeReply::json(QJsonObject{
            {"eventos", QJsonArray{}}, {"resumo", QJsonObject{{"total", 0}, {"comSnapshot", 0}, {"quitadas", 0}}}});
    }
    return FakeReply::json(QJsonObject{{"error", "not_found"}}, 404);
}

// The current account of client 12: an advance repaid from two purchases, a
// barter still open, and the service's credit profile and decisions.
FakeReply clientCreditReply(const QString &key, const QString &below) {
    if (key == QStringLiteral("11")) {
        return supplierCreditReply(below);
    }
    if (key != QStringLiteral("12")) {
        return FakeReply::json(QJsonObject{{"eventos", QJsonArray{}}});
    }
    if (below == QStringLiteral("account-current")) {
        const QJsonArray movements{
            QJsonObject{{"id", 901}, {"tipo_movimento", "ADIANTAMENTO"}, {"valor", -600.0},
                        {"saldo_apos", -600.0}, {"data_movimento", daysAgoText(70, 9)}, {"status", "ATIVO"},
                        {"prazo_dias", 30}, {"observacao", "Adiantamento para frete"}},
            QJsonObject{{"id", 902}, {"tipo_movimento", "ABATIMENTO_DIVIDA"}, {"valor", 250.0},
                        {"saldo_apos", -350.0}, {"data_movimento", daysAgoText(67, 15)}, {"status", "ATIVO"},
                        {"pedido_id", 5180}, {"tipo_pedido", "COMPRA"}},
            QJsonObject{{"id", 903}, {"tipo_movimento", "PAGAMENTO_CLIENTE"}, {"valor", 350.0},
                        {"saldo_apos", 0.0}, {"data_movimento", daysAgoText(45, 11)}, {"status", "ATIVO"}},
            QJsonObject{{"id", 904}, {"tipo_movimento", "PERMUTA"}, {"valor", -180.0},
                        {"saldo_apos", -180.0}, {"data_movimento", daysAgoText(3, 10)}, {"status", "ATIVO"}},
        };
        return FakeReply::json(QJsonObject{{"cliente_id", 12}, {"nome", "Metais Paraná Ltda"},
                                           {"saldo_conta_corrente", -180.0}, {"movimentos", movements}});
    }
    if (below == QStringLiteral("credito/perfil")) {
        return FakeReply::json(QJsonObject{
            {"scores", QJsonObject{{"comercial", 71}, {"confianca", 64}, {"exposicao", 82}}},
            {"classificacaoRisco", "MODERADO"},
            {"limites", QJsonObject{{"calculadoV2", 1500.0}, {"calculadoLegado", 1200.0}}},
            {"indicadores", QJsonObject{{"saldoAtual", -180.0}, {"exposicaoFinanceira", 180.0},
                                        {"maiorCreditoQuitado", 600.0}, {"ciclosTotal", 2}, {"ciclosQuitados", 1},
                                        {"notaProvisoria", false}, {"tcdMedioPct", 34.5},
                                        {"abatePonderado12mPct", 41.0}, {"dividaRelativaMeses", 0.4},
                                        {"tendenciaComercialRotulo", "Estavel"}}}});
    }
    if (below == QStringLiteral("credito/eventos")) {
        const QJsonArray events{
            QJsonObject{{"eventoId", "ev-1"}, {"fonte", "solicitacao"}, {"tipoMovimento", "ADIANTAMENTO"},
                        {"valor", 600.0}, {"status", "QUITADO"}, {"temSnapshotPre", true},
                        {"dataEm", daysAgoText(70, 9)}, {"finalidade", "Frete"}, {"decisaoAlgoritmo", "APROVAR"},
                        {"classificacaoRisco", "MODERADO"}, {"limiteCalculado", 900.0},
                        {"scores", QJsonObject{{"comercial", 66}, {"confianca", 58}, {"exposicao", 90}}},
                        {"resultado", QJsonObject{{"quitou", true}, {"diasQuitacao", 25}, {"diasAtraso", 0}}},
                        {"usuarioNome", "Marta Lima"}},
            QJsonObject{{"eventoId", "ev-2"}, {"fonte", "solicitacao"}, {"tipoMovimento", "PERMUTA"},
                        {"valor", 180.0}, {"status", "ABERTO"}, {"temSnapshotPre", true},
                        {"dataEm", daysAgoText(3, 10)}, {"decisaoAlgoritmo", "REVISAO_MANUAL"},
                        {"usuarioNome", "Marta Lima"}},
        };
        return FakeReply::json(QJsonObject{
            {"eventos", events}, {"resumo", QJsonObject{{"total", 2}, {"comSnapshot", 2}, {"quitadas", 1}}}});
    }
    return FakeReply::json(QJsonObject{{"error", "not_found"}}, 404);
}

// One page of the orders list: the yard's orders, the newest first, of
// every kind or of one side ("purchase" or "sale", as the client history and
// the confidence score ask, with the client's history of that side), all on
// the first page.
QJsonArray orderPage(const SeededYardOrders &book, const QString &status, int offset) {
    if (offset > 0) {
        return {};
    }
    if (status != QLatin1String("purchase") && status != QLatin1String("sale")) {
        return book.rows();
    }
    const QString kind = status == QLatin1String("purchase") ? QStringLiteral("compra") : QStringLiteral("venda");
    QJsonArray rows = book.rows(kind);
    for (const QJsonValue &row : historyRows()) {
        if (row.toObject().value("type").toString() == kind) {
            rows.append(row);
        }
    }
    return rows;
}

QJsonArray people() {
    return QJsonArray{QJsonObject{{"id", 11}, {"nome", "Sucataria Boa Vista"}, {"name", "Sucataria Boa Vista"},
                                  {"codigo", "11"}, {"cpf_cnpj", "12.345.678/0001-95"}, {"tipo", "fornecedor"},
                                  {"saldo_conta_corrente", -1400.0}},
                      QJsonObject{{"id", 12}, {"nome", "Metais Paraná Ltda"}, {"name", "Metais Paraná Ltda"},
                                  {"codigo", "12"}, {"cpf_cnpj", "98.765.432/0001-10"}, {"tipo", "cliente"},
                                  {"saldo_conta_corrente", 120.5}}};
}

}  // namespace

FakeReply SeededYard::refusedLogin() {
    return FakeReply::json(QJsonObject{{"status", "error"}, {"message", QStringLiteral("Usuário ou senha inválidos.")}},
                           401);
}

void SeededYard::seed(FakeService &service, const QString &timeClockHost) {
    // The master's login, refused with another password or another name.
    service.on("POST", QStringLiteral("/acesso_remoto_login"), [](const RecordedRequest &r) {
        const QJsonObject body = r.json().toObject();
        if (body.value("usuario").toString().trimmed() != kLogin || body.value("senha").toString() != kPassword) {
            return SeededYard::refusedLogin();
        }
        return FakeReply::json(QJsonObject{{"status", "ok"},
                                           {"id", 42},
                                           {"usuario", kLogin},
                                           {"nome", "Marta"},
                                           {"sobrenome", "Lima"},
                                           {"privilegio", "master"},
                                           {"api_key", "chave"},
                                           {"token", "sessao"},
                                           {"permissoes", QJsonArray{}},
                                           {"unidade_atual", QJsonObject{{"tenant_id", 12}, {"codigo_cliente", "1012"}}}});
    });
    service.on("GET", QStringLiteral("/api/ping"), FakeReply::json(QJsonObject{{"status", "ok"}}));
    // The update check: the running version is the latest, nothing to install.
    seedYardUpdateCheck(service);

    // The yard's accounts; a new one whose login is taken is refused with
    // the service's own text.
    const QJsonArray accounts{
        QJsonObject{{"id", 42}, {"usuario", kLogin}, {"privilegio", "Master"}, {"nome", "Marta"}, {"sobrenome", "Lima"}},
        QJsonObject{{"id", 43}, {"usuario", "ana"}, {"privilegio", "User"}, {"nome", "Ana"}, {"sobrenome", "Costa"}},
    };
    service.on("GET", QStringLiteral("/user_management/users"), FakeReply::json(QJsonObject{{"users", accounts}}));
    service.on("POST", QStringLiteral("/user_management/users"), [accounts](const RecordedRequest &r) {
        const QString login = QJsonDocument::fromJson(r.body).object().value("usuario").toString().trimmed();
        for (const QJsonValue &account : accounts) {
            if (account.toObject().value("usuario").toString().compare(login, Qt::CaseInsensitive) == 0) {
                return FakeReply::json(QJsonObject{{"error", QStringLiteral("Já existe um usuário com o login %1.").arg(login)}},
                                       409);
            }
        }
        return FakeReply::json(QJsonObject{{"success", true}}, 201);
    });

    // Orders: the seeded ones and those it takes (seeded_yard_orders.h), one
    // page of every type; a page of one side holds the client history's
    // orders too.
    const auto book = seedYardOrders(service);
    service.on("GET", QStringLiteral("/api/orders"), [book](const RecordedRequest &r) {
        const QJsonArray rows = orderPage(*book, r.query.queryItemValue(QStringLiteral("status")),
                                          r.query.queryItemValue(QStringLiteral("offset")).toInt());
        return FakeReply::json(
            QJsonObject{{"data", rows}, {"meta", QJsonObject{{"has_more", false}}}, {"total", rows.size()}});
    });
    // The items of the orders, in a batch (the book's and the client history's)
    // and one order at a time.
    service.on("POST", QStringLiteral("/api/orders/items-batch"), [book](const RecordedRequest &r) {
        QJsonObject answer;
        for (const QJsonValue &asked : r.json().toObject().value("order_numbers").toArray()) {
            const QString number = asked.toVariant().toString();
            if (const YardOrder *order = book->byNumber(number)) {
                answer.insert(number, order->items);
            } else if (const HistoryOrder *order = historyOrder(number)) {
                answer.insert(number, itemsOf(*order));
            }
        }
        return FakeReply::json(answer);
    });
    // (A prefix route: the routes of single orders given later win over it.)
    service.on("GET", QStringLiteral("/api/orders/*"), [book](const RecordedRequest &r) {
        if (std::optional<FakeReply> answer = book->read(r)) {
            return *answer;
        }
        return historyOrderReply(r);
    });
    service.on("POST", QStringLiteral("/api/orders/finance-batch"), FakeReply::json(QJsonObject{}));

    // Materials with their stock, and the people of the yard.
    seedYardStock(service);
    // The time clocks and the punches uploaded from them.
    seedYardTimeClocks(service, timeClockHost);
    // The remote signing documents and their signed PDFs.
    seedYardVelmoraRemoto(service);
    // The dumpsters, their clients' addresses and the allocations.
    seedYardCacambas(service);
    service.on("GET", QStringLiteral("/api/price-tables"),
               FakeReply::json(QJsonObject{{"tables", QJsonArray{QJsonObject{{"id", 2}, {"nome", "Especial"}}}}}));
    service.on("GET", QStringLiteral("/api/price-tables/assignments"),
               FakeReply::json(QJsonObject{{"assignments", QJsonObject{}}}));
    service.on("GET", QStringLiteral("/api/orders/next-number"), [book](const RecordedRequest &) {
        return FakeReply::json(QJsonObject{{"nextNumber", book->nextNumber()}});
    });
    // The registry: the list, each person's record, the next free code, saves
    // and removals (a later route wins, so the record's prefix comes first).
    const auto registry = std::make_shared<QJsonArray>(people());
    service.on("GET", QStringLiteral("/api/clients"), [registry](const RecordedRequest &) {
        return FakeReply::json(*registry);
    });
    service.on("GET", QStringLiteral("/api/clients/*"), [registry](const RecordedRequest &r) {
        const QString key = r.path.section(u'/', 3, 3);
        // A person's current account and credit, for Sucataria Boa Vista (id
        // 11) and Metais Paraná (id 12).
        const QString below = r.path.section(u'/', 4);
        if (!below.isEmpty() && (key == QStringLiteral("11") || key == QStringLiteral("12") ||
                                 below == QStringLiteral("credito/eventos"))) {
            return clientCreditReply(key, below);
        }
        for (const QJsonValue &person : *registry) {
            QJsonObject record = person.toObject();
            if (record.value("codigo").toString() == key || QString::number(record.value("id").toInt()) == key) {
                record.insert("telefone", "41987654321");
                record.insert("email", "contato@exemplo.com.br");
                record.insert("cliente_desde", "2021-03-15");
                return FakeReply::json(record);
            }
        }
        return FakeReply::json(QJsonObject{{"error", "not_found"}}, 404);
    });
    service.on("GET", QStringLiteral("/api/clients/next-code"), FakeReply::json(QJsonObject{{"code", "13"}}));
    service.on("POST", QStringLiteral("/api/clients/upsert"), [registry](const RecordedRequest &r) {
        QJsonObject saved = r.json().toObject();
        if (!saved.contains("id")) {
            saved.insert("id", 100 + registry->size());
            registry->append(saved);
        }
        return FakeReply::json(QJsonObject{{"success", true}, {"id", saved.value("id")}});
    });
    service.on("GET", QStringLiteral("/api/usuarios-pagamento"),
               FakeReply::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 12}, {"nome_completo", "Marta Lima"}}}},
                                           {"total_cadastros", 1},
                                           {"total_filtrados", 1}}));
    service.on("DELETE", QStringLiteral("/api/clients/*"), FakeReply::json(QJsonObject{{"success", true}}));
    service.on("POST", QStringLiteral("/api/price-tables/assign"), FakeReply::json(QJsonObject{{"success", true}}));
    service.on("GET", QStringLiteral("/api/fornecedores/comportamento/*"),
               FakeReply::json(QJsonObject{{"status", "normal"}, {"total_compras", 8}, {"media_dias", 9.5},
                                           {"dias_desde_ultima", 6}}));
    // The orders' analytics tabs (after the behaviour prefix above, which its
    // supplier rows' routes must win over).
    seedYardOrdersAnalytics(service);

    // The cash desk: an open session, and its payments of the orders
    // (seeded_yard_cash_desk.h).
    service.on("GET", QStringLiteral("/api/caixa/session/status"),
               FakeReply::json(QJsonObject{{"hasOpenSession", true},
                                           {"id", 77},
                                           {"status", "aberto"},
                                           {"operatorName", "Marta"},
                                           {"saldo_inicial", 100},
                                           {"initialBalance", 100},
                                           {"openedAt", today(7).replace(u'T', u' ')}}));
    service.on("GET", QStringLiteral("/api/caixa/session/history"),
               FakeReply::json(QJsonArray{QJsonObject{{"id", 77}, {"userId", "42"}, {"initialBalance", 100},
                                                      {"status", "aberto"}, {"operatorName", "Marta"}}}));
    seedYardCashDesk(service, book);
    service.on("GET", QStringLiteral("/api/caixa/history"), FakeReply::json(QJsonArray{}));

    // The scale house: an open operation with two weighed items, none finished yet.
    service.on("GET", QStringLiteral("/api/balanceiro/operacao/open"),
               FakeReply::json(QJsonObject{{"codigo_operacao", "AB12"},
                                           {"status", "aberto"},
                                           {"itens", QJsonArray{QJsonObject{{"id", 1}, {"material_id", 1}, {"peso", 120.5}},
                                                                QJsonObject{{"id", 2}, {"material_id", 3}, {"peso", 860}}}}}));
    service.on("GET", QStringLiteral("/api/balanceiro/operacoes"), FakeReply::json(QJsonObject{{"operacoes", QJsonArray{}}}));
    service.on("GET", QStringLiteral("/api/balanceiro/saidas-carga"), FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));

    // Truck weighing: an open ticket with no weighing yet, and every write of
    // the weighing screen kept.
    seedYardPesagem(service);

    // The company on receipts and PDFs; the administration hub's profiles,
    // audit log and sharing between the units.
    seedYardCompany(service);
    seedYardAdmin(service);
}

}  // namespace qv::test
