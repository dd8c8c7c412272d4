/*
 * Offers to price a purchase without a named supplier from the table of a client linked to the
 * chosen payee. oferecerTabelaDoPagamentoVinculado filters out the cases with nothing to offer,
 * fetches the linked clients and asks about a single one directly, or about several through
 * escolherClienteDaConta. Both paths end in confirmarPrecosDaTabela, which reads the table,
 * previews it and writes to the controller. The purchase lines live in the controller's state, and
 * this code changes nothing there until the preview is confirmed. The widget and the controller
 * may vanish during a wait, so the offer and the confirmation hold them in QPointers and test them
 * before going on.
 */
#include "presentation/features/sales/purchase/widgets/purchase_linked_table_offer.h"

#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_pricing.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"

#include <QJsonValue>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <cmath>

namespace qv {

namespace {

// The largest difference that still counts as the same price. Gaps are first rounded to four
// decimals, so 10.00 against 10.009 leaves the line alone, while 10.00 against 10.01 marks it.
constexpr double kApplyTolerance = 0.009;
// Answer values shared by the single-client question and the client choice. The code compares
// these values, so a button's label can change without touching the logic.
const QString kVoltar = QStringLiteral("voltar");
const QString kManter = QStringLiteral("manter");

// Reads the id from a JSON number or from text, so 42 and " 42 " both give 42. A missing or
// unreadable id becomes 0, which confirmarPrecosDaTabela turns away.
qint64 clientId(const QJsonObject &client) {
    const QJsonValue value = client.value(QLatin1String("clienteId"));
    if (value.isDouble()) {
        return jsonInteger(value).value_or(0);
    }
    bool ok = false;
    const qint64 id = value.toString().trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

// A missing key or a value that is not text gives an empty string, because QJsonValue::toString
// does not convert other types. Callers treat empty as "not given".
QString clientText(const QJsonObject &client, const char *key) {
    return client.value(QLatin1String(key)).toString().trimmed();
}

// Accepts a JSON boolean or the text "true" in any case. Anything else, a number 1 included, reads
// as empty text and counts as no table.
bool clientHasTable(const QJsonObject &client) {
    const QJsonValue value = client.value(QLatin1String("tabelaExiste"));
    return value.isBool() ? value.toBool() : value.toString().trimmed().toLower() == QLatin1String("true");
}

QWidget *detailRows(const QStringList &rows, const QString &rowName) {
    auto *details = new QWidget;
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const QString &row : rows) {
        auto *label = new QLabel(row, details);
        label->setObjectName(rowName);
        // The rows contain material names. With QLabel's automatic format, a name that looks like
        // markup would be rendered as rich text instead of being shown literally.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    return details;
}

}  // namespace

bool fornecedorCompraAusente(const std::optional<QString> &supplier) {
    const QString name = supplier.value_or(QString()).trimmed().toLower();
    // The accented spellings are QStringLiterals because a QLatin1String would read the UTF-8
    // bytes of "ã" as two characters and never match.
    return name.isEmpty() || name == QStringLiteral("não identificado") || name == QLatin1String("nao identificado") ||
           name == QStringLiteral("não_identificado") || name == QLatin1String("nao_identificado");
}

QCoro::Task<OfertaTabelaPagamento> oferecerTabelaDoPagamentoVinculado(QWidget *context, SalesController *controller,
                                                                      std::optional<qint64> pagamentoId,
                                                                      std::optional<QString> supplier) {
    // A missing or non-positive payee id, a supplier already named or no controller ends the offer
    // before any request is sent.
    if (!pagamentoId || *pagamentoId < 1 || !fornecedorCompraAusente(supplier) || !controller) {
        co_return OfertaTabelaPagamento::seguir;
    }
    const qint64 payee = *pagamentoId;
    QPointer<QWidget> section(context);
    QPointer<SalesController> operation(controller);
    const QList<QJsonObject> clients = co_await operation->fetchClientesTabelaDoPagamento(payee);
    // No linked client gives the same result as a screen closed during the request: finalizing
    // goes on and nothing is asked.
    if (!section || !operation || clients.isEmpty()) {
        co_return OfertaTabelaPagamento::seguir;
    }

    if (clients.size() == 1) {
        const QJsonObject client = clients.first();
        if (!clientHasTable(client)) {
            co_return OfertaTabelaPagamento::seguir;
        }
        QuarvDialogOptions options;
        options.accentColor = kPurchaseAccent;
        options.barrierDismissible = false;
        options.message = QStringLiteral("Esta Conta/PIX está ligada a ") + clientText(client, "nome") +
                          QStringLiteral(".\nA tabela cadastrada é ") + clientText(client, "tabelaNome") +
                          QStringLiteral(".");
        options.actions = QList<QuarvDialogAction>{
            {.label = QStringLiteral("Voltar"), .value = kVoltar},
            {.label = QStringLiteral("Manter como está"), .value = kManter},
            {.label = QStringLiteral("Aplicar"), .value = QStringLiteral("aplicar"), .primary = true},
        };
        const std::optional<QVariant> answer =
            co_await showQuarvDialog(section, kTabelaDesteClienteTitle, QuarvDialogType::confirm, std::move(options));
        const QString chosen = quarvValueAs<QString>(answer).value_or(QString());
        // Tested before the answer is looked at: once the section or the controller is gone, even
        // Voltar is reported as seguir.
        if (!section || !operation) {
            co_return OfertaTabelaPagamento::seguir;
        }
        if (chosen == kVoltar) {
            co_return OfertaTabelaPagamento::voltar;
        }
        // "Manter como está" and a dialog closed without an answer both land here, so the purchase
        // goes on with its present prices.
        if (chosen != QLatin1String("aplicar")) {
            co_return OfertaTabelaPagamento::seguir;
        }
        // The result is passed on unchanged, so cancelling the preview reaches the caller as
        // cancelada and not as seguir.
        const OfertaTabelaPagamento applied = co_await confirmarPrecosDaTabela(section, operation, client, payee);
        co_return applied;
    }

    const EscolhaClienteDaConta choice = co_await escolherClienteDaConta(section, clients);
    // voltar is also the default kind, so a choice closed without an answer goes back too. If the
    // section is gone, the next test turns it into seguir.
    if (choice.kind == EscolhaClienteDaConta::Kind::voltar && section) {
        co_return OfertaTabelaPagamento::voltar;
    }
    if (choice.kind != EscolhaClienteDaConta::Kind::cliente || !section || !operation) {
        co_return OfertaTabelaPagamento::seguir;
    }
    const OfertaTabelaPagamento applied = co_await confirmarPrecosDaTabela(section, operation, choice.client, payee);
    co_return applied;
}

// Shows one button per client. The list is taken by value and stays in the coroutine's frame, so
// the index sent by a row still refers to the same list after the wait.
QCoro::Task<EscolhaClienteDaConta> escolherClienteDaConta(QWidget *context, QList<QJsonObject> clients) {
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("linkedClientList"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QList<QPushButton *> rows;
    for (qsizetype i = 0; i < clients.size(); ++i) {
        const QJsonObject &client = clients.at(i);
        // A client needs both the flag and a table name to be selectable. The others are still
        // listed, but disabled and marked "Sem tabela cadastrada".
        const bool hasTable = clientHasTable(client) && !clientText(client, "tabelaNome").isEmpty();
        auto *row = new QPushButton(clientText(client, "nome") + QLatin1Char('\n') +
                                        (hasTable ? clientText(client, "tabelaNome")
                                                  : QStringLiteral("Sem tabela cadastrada")),
                                    list);
        row->setObjectName(QStringLiteral("linkedClient_%1").arg(i));
        row->setEnabled(hasTable);
        row->setStyleSheet(QStringLiteral("text-align: left; padding: 8px 12px;"));
        column->addWidget(row);
        rows.append(row);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The cast fixes the type inside the QVariant: the answer is recognised below by being
        // exactly a qint64.
        QObject::connect(rows.at(i), &QPushButton::clicked, list,
                         [list, i] { closeQuarvDialog(list, QVariant::fromValue(static_cast<qint64>(i))); });
    }
    auto showing = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::confirm,
         .title = kQualClienteTitle,
         .subtitle = QStringLiteral("Esta Conta/PIX está ligada a mais de um cliente. Escolha de quem é a "
                                    "tabela. Não há escolha automática."),
         .content = list,
         .accentColor = kPurchaseAccent,
         .maxWidth = 720,
         .maxHeightFactor = 0.88},
        {.buttons = {quarvEndingSecondary(QStringLiteral("Voltar"), kVoltar),
                     {.kind = QuarvEndingButton::Kind::primary,
                      .label = QStringLiteral("Manter como está"),
                      .value = kManter,
                      .accent = kPurchaseAccent}},
         .route = {.barrierDismissible = false}});
    const std::optional<QVariant> answer = co_await std::move(showing);
    // Starts as voltar, so "Voltar", a dismissed dialog and an index out of range all report going
    // back.
    EscolhaClienteDaConta choice;
    // The variant's type tells a row from a button: rows send a qint64, the ending buttons send
    // text. Clicking the second of three clients sends 1 and picks clients.at(1).
    if (answer && answer->metaType() == QMetaType::fromType<qint64>()) {
        const qint64 index = answer->toLongLong();
        if (index >= 0 && index < clients.size()) {
            choice.kind = EscolhaClienteDaConta::Kind::cliente;
            choice.client = clients.at(index);
        }
    } else if (quarvValueAs<QString>(answer) == kManter) {
        choice.kind = EscolhaClienteDaConta::Kind::manter;
    }
    co_return choice;
}

QCoro::Task<OfertaTabelaPagamento> confirmarPrecosDaTabela(QWidget *context, SalesController *controller,
                                                           QJsonObject client, qint64 pagamentoId) {
    const qint64 id = clientId(client);
    const QString name = clientText(client, "nome");
    const QString table = clientText(client, "tabelaNome");
    // Stops before any request or dialog when the client cannot serve as a supplier: no usable id,
    // or a blank name or table name.
    if (id < 1 || name.isEmpty() || table.isEmpty() || !controller) {
        co_return OfertaTabelaPagamento::seguir;
    }
    QPointer<QWidget> section(context);
    QPointer<SalesController> operation(controller);
    // Collects each material once, in line order. Lines with materials 7, 3, none and 7 ask for 7
    // and 3.
    QList<qint64> materialIds;
    QSet<qint64> seen;
    for (const PurchaseLine &line : controller->state().purchases) {
        if (line.materialId && *line.materialId > 0 && !seen.contains(*line.materialId)) {
            seen.insert(*line.materialId);
            materialIds.append(*line.materialId);
        }
    }

    SalesLocalDataSource::TablePrices prices;
    // The failure is only noted here, so that the test for a closed screen comes before any
    // message is shown on it.
    bool failed = false;
    try {
        auto reading = operation->fetchPrecosTabelaClientePagamento(id, materialIds, pagamentoId);
        prices = co_await std::move(reading);
    } catch (...) {
        failed = true;
    }
    if (!section || !operation) {
        co_return OfertaTabelaPagamento::cancelada;
    }
    if (failed) {
        QuarvFeedback::showInfoSnack(section, kTabelaPrecosIlegivel);
        co_return OfertaTabelaPagamento::cancelada;
    }

    QStringList preview;
    QList<QPair<QString, double>> marked;
    // Reads the lines again after the wait, since the state may have changed. A line whose
    // material was not requested or has no price in the table keeps its price, and the preview
    // says so.
    for (const PurchaseLine &line : operation->state().purchases) {
        const std::optional<double> price =
            line.materialId ? prices.value(*line.materialId, std::nullopt) : std::optional<double>();
        if (!price) {
            preview.append(line.material + QStringLiteral(": permanece ") + purchaseCurrencyText(line.unitPrice) +
                           QStringLiteral(" (sem preço nesta tabela)"));
            continue;
        }
        preview.append(line.material + QStringLiteral(": ") + purchaseCurrencyText(line.unitPrice) +
                       QStringLiteral(" → ") + purchaseCurrencyText(*price));
        // In whole ten-thousandths, as the divergence check measures.
        const double difference = std::round(std::abs(*price - line.unitPrice) * 10000.0) / 10000.0;
        // Only lines that really change are marked, by line id and not by position, so that they
        // can be found again after the dialog.
        if (difference > kApplyTolerance) {
            marked.append({line.id, *price});
        }
    }

    QuarvDialogOptions options;
    options.accentColor = kPurchaseAccent;
    options.barrierDismissible = false;
    options.message = QStringLiteral("Cliente: ") + name + QStringLiteral(". Confira o preço de cada item.");
    options.details = detailRows(preview, QStringLiteral("linkedTablePreviewRow"));
    options.actions = QList<QuarvDialogAction>{
        {.label = QStringLiteral("Cancelar"), .value = false},
        {.label = QStringLiteral("Aplicar preços"), .value = true, .primary = true},
    };
    const std::optional<QVariant> answer = co_await showQuarvDialog(section, QStringLiteral("Aplicar ") + table,
                                                                    QuarvDialogType::confirm, std::move(options));
    // Comparing the optional with true makes a dismissed dialog count as a refusal.
    if (quarvValueAs<bool>(answer) != true || !section || !operation) {
        co_return OfertaTabelaPagamento::cancelada;
    }

    // The first write to the purchase. It happens even when no line is marked, so confirming a
    // table with equal prices still sets the supplier and returns aplicada.
    operation->selecionarFornecedorCompraPorId(id, name, table);
    for (const auto &[lineId, price] : marked) {
        // Each update replaces the state: look the line up afresh every time.
        std::optional<PurchaseLine> current;
        for (const PurchaseLine &line : operation->state().purchases) {
            if (line.id == lineId) {
                current = line;
                break;
            }
        }
        // A line removed since the preview is skipped, and the remaining ones are still updated.
        if (!current) {
            continue;
        }
        // The update takes the whole line, so weight, discount, quantity and sale price are copied
        // from the current line and only the purchase price is new.
        const SalesLineDiscount discount{
            .pesoBruto = current->pesoBruto, .descontoPeso = current->descontoPeso, .tipoDesconto = current->tipoDesconto};
        operation->updatePurchaseLine(current->id, current->material, current->materialId, false, current->quantity,
                                      current->saleUnitPrice, price, discount);
    }
    co_return OfertaTabelaPagamento::aplicada;
}

}  // namespace qv
