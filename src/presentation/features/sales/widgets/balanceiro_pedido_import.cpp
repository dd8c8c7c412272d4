/*
 * Turns a weighing operation received as JSON into lines of a sale or purchase order. The
 * operation is fetched by its code, its counterparty is matched and selected, its records are
 * resolved against the material catalogue, and the operator then sets the order and the prices
 * before the lines are added one by one with their pictures. The steps are coroutines that wait on
 * dialogs and on the data source, so the form and controller are held through guarded pointers and
 * checked again after waiting. Separate functions store the linked code in the preferences and
 * restore it later. Catalogue ids and names, not the JSON alone, decide which records can become
 * lines.
 */
#include "presentation/features/sales/widgets/balanceiro_pedido_import.h"

#include "core/utils/number_text.h"

#include "core/storage/key_value_preferences.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "domain/entities/contact_summary.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/features/sales/widgets/balanceiro_import_sheets.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QJsonArray>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace qv {

using namespace std::chrono_literals;

namespace {

// An absent or unreadable id becomes 0, which the callers treat as no id by testing for values
// above zero.
qint64 wholeNumber(const QJsonValue &value) { return jsonIdFromText(value).value_or(0); }

// Goes through the text form so that a weight sent as a number and one sent as text are read by
// the same parser. What does not parse becomes 0, and the record is then skipped.
double weightOf(const QJsonValue &value) {
    return tryParseServiceDecimal(QJsonValue(jsonTextForm(value))).value_or(0);
}

// Anything but an array gives an empty one, so callers can loop over a missing key without a
// check.
QJsonArray listOf(const QJsonValue &value) { return value.isArray() ? value.toArray() : QJsonArray(); }

QString flowWord(BalanceiroPedidoTipo tipo) {
    return tipo == BalanceiroPedidoTipo::venda ? QStringLiteral("venda") : QStringLiteral("compra");
}

QString counterpartyWord(BalanceiroPedidoTipo tipo) {
    return tipo == BalanceiroPedidoTipo::venda ? QStringLiteral("cliente") : QStringLiteral("fornecedor");
}

// An id that is not a whole number gives none, and the order line is then added with the
// material's name but without an id.
std::optional<qint64> materialIdOf(const MaterialItem &material) {
    bool ok = false;
    const qint64 id = material.id.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

enum class PriceAnswer { table, manual };

QCoro::Task<std::optional<PriceAnswer>> perguntarUsarTabelaPrecos(QWidget *context, BalanceiroPedidoTipo tipo) {
    QuarvDialogOptions options;
    options.barrierDismissible = false;
    options.message = QStringLiteral("Deseja usar os preços da tabela vinculada ao ") + counterpartyWord(tipo) +
                      QLatin1Char('?');
    options.actions = QList<QuarvDialogAction>{
        {.label = QStringLiteral("Cancelar"), .value = 0},
        {.label = QStringLiteral("Eu quero alterar os preços"), .value = 1},
        {.label = QStringLiteral("Sim"), .value = 2, .primary = true},
    };
    const QString title = QStringLiteral("Preços da tabela");
    auto asking = showQuarvDialogAs<int>(context, title, QuarvDialogType::price, std::move(options));
    const std::optional<int> answer = co_await std::move(asking);
    // The cancel button's 0 and a dialog closed without a value both end up as none, so the caller
    // has one case for stopping.
    if (answer == 2) {
        co_return PriceAnswer::table;
    }
    if (answer == 1) {
        co_return PriceAnswer::manual;
    }
    co_return std::nullopt;
}

// Makes up to four tries with growing pauses between them. If all fail, the pauses alone add 500 +
// 1000 + 1500 ms, 3 seconds for each picture, before none is returned.
QCoro::Task<std::optional<QByteArray>> baixarImagemComRetentativas(SalesLocalDataSource dataSource, QString path) {
    const std::chrono::milliseconds waits[] = {500ms, 1000ms, 1500ms};
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::optional<QByteArray> bytes;
        try {
            auto reading = dataSource.fetchBalanceiroImagemBytes(path);
            bytes = co_await std::move(reading);
        } catch (...) {
            // An exception counts as a failed try, just like an empty download, so it never leaves
            // this function and cannot stop the import.
            bytes.reset();
        }
        if (bytes && !bytes->isEmpty()) {
            co_return bytes;
        }
        // There are three pauses for four tries: after the last one, index 3 would lie past the
        // end of the array.
        if (attempt < 3) {
            co_await QCoro::sleepFor(waits[attempt]);
        }
    }
    co_return std::nullopt;
}

}  // namespace

// Without a new weight the item keeps its own. The source record travels along in the copy,
// because the picture step reads the ids from it after pricing.
BalanceiroItemImportavel BalanceiroItemImportavel::copyWith(double newUnitPrice,
                                                            std::optional<double> newWeight) const {
    BalanceiroItemImportavel copy = *this;
    copy.unitPrice = newUnitPrice;
    if (newWeight) {
        copy.weight = *newWeight;
    }
    return copy;
}

// Empty text counts as not identified. The whole trimmed text has to match, with or without
// accents, so a real name that merely contains one of these phrases is kept as a name.
bool isClienteBalanceiroNaoIdentificado(const QString &text) {
    const QString key = text.trimmed().toLower();
    return key.isEmpty() || key == QStringLiteral("usuário não identificado") ||
           key == QStringLiteral("usuario nao identificado") || key == QStringLiteral("não identificado") ||
           key == QStringLiteral("nao identificado");
}

// Prefers the operation's item list and falls back to the operation itself as a single weighing.
// The fallback also applies when the list holds no objects at all, and it needs a positive
// material id and weight.
QList<QJsonObject> extrairItensBalanceiroOperacao(const QJsonObject &operacao) {
    QList<QJsonObject> records;
    for (const QJsonValue &element : listOf(operacao.value(QStringLiteral("itens")))) {
        if (element.isObject()) {
            records.append(element.toObject());
        }
    }
    if (!records.isEmpty()) {
        return records;
    }
    const qint64 materialId = wholeNumber(operacao.value(QStringLiteral("material_id")));
    const double peso = weightOf(operacao.value(QStringLiteral("peso")));
    if (materialId > 0 && peso > 0) {
        records.append(QJsonObject{{QStringLiteral("material_id"), materialId},
                                   {QStringLiteral("peso"), peso},
                                   {QStringLiteral("material_nome"), operacao.value(QStringLiteral("material_nome"))}});
    }
    return records;
}

// Keeps the records' order and makes one item for each usable record, so a material weighed twice
// appears twice. Records that match nothing in the catalogue are left out without a message, and
// an empty result is left for the caller to report.
QList<BalanceiroItemImportavel> resolverItensBalanceiroImportaveis(const QList<MaterialItem> &catalogue,
                                                                   const QJsonObject &operacao) {
    QList<BalanceiroItemImportavel> items;
    for (const QJsonObject &record : extrairItensBalanceiroOperacao(operacao)) {
        const qint64 materialId = wholeNumber(record.value(QStringLiteral("material_id")));
        const double peso = weightOf(record.value(QStringLiteral("peso")));
        // A record without a positive id stops here even if it has a name; the search by name
        // below serves ids that the catalogue does not contain.
        if (materialId <= 0 || peso <= 0) {
            continue;
        }
        std::optional<MaterialItem> material;
        // Ids are compared as text: a catalogue id of " 7 " matches 7 after trimming, but "007"
        // does not.
        const QString idText = QString::number(materialId);
        for (const MaterialItem &candidate : catalogue) {
            if (candidate.id.trimmed() == idText) {
                material = candidate;
                break;
            }
        }
        const QString name = jsonTextForm(record.value(QStringLiteral("material_nome"))).trimmed();
        if (!material && !name.isEmpty()) {
            material = findMaterialByInput(catalogue, name);
        }
        if (!material) {
            continue;
        }
        // The price stays none until the operator chooses between the table and manual prices.
        items.append({.material = *material, .weight = peso, .record = record, .unitPrice = std::nullopt});
    }
    return items;
}

// Returns the list's own spelling of a name. An exact match, ignoring case and outer blanks, is
// sought through the whole list first: for "silva" in "Ana Silva", "Silva" the result is "Silva",
// although the containment pass alone would stop at "Ana Silva".
std::optional<QString> matchNomeNaLista(const QString &name, const QStringList &names) {
    const QString key = name.trimmed().toLower();
    if (key.isEmpty()) {
        return std::nullopt;
    }
    for (const QString &entry : names) {
        if (entry.trimmed().toLower() == key) {
            return entry;
        }
    }
    for (const QString &entry : names) {
        const QString folded = entry.trimmed().toLower();
        // Every string contains the empty one, so a blank entry would otherwise match any name.
        if (folded.isEmpty()) {
            continue;
        }
        // Containment counts in both directions, and the first such entry in list order wins, so
        // the order of the names matters here.
        if (folded.contains(key) || key.contains(folded)) {
            return entry;
        }
    }
    return std::nullopt;
}

// The client id is tried before the recorded name, since it can give a current name even when the
// operation carries only a placeholder. None means there is nobody to select.
QCoro::Task<std::optional<QString>> resolverContraparteBalanceiro(SalesLocalDataSource dataSource, QStringList names,
                                                                  QJsonObject operacao) {
    const QString name = jsonTextForm(operacao.value(QStringLiteral("cliente_nome"))).trimmed();
    const bool semCliente = isClienteBalanceiroNaoIdentificado(name);
    const qint64 clienteId = wholeNumber(operacao.value(QStringLiteral("cliente_id")));
    if (semCliente && clienteId < 1) {
        co_return std::nullopt;
    }
    if (clienteId > 0) {
        try {
            SalesLocalDataSource::ClientSummaryQuery query;
            // Only the summaries returned under this limit are searched; an id that is not among
            // them falls through to the recorded name.
            query.limit = 500;
            auto fetching = dataSource.fetchClientSummaries(query);
            const QList<ContactSummary> summaries = co_await std::move(fetching);
            for (const ContactSummary &summary : summaries) {
                bool ok = false;
                const qint64 id = summary.id.value_or(QString()).trimmed().toLongLong(&ok);
                if (!ok || id != clienteId || summary.nome.trimmed().isEmpty()) {
                    continue;
                }
                const QString found = summary.nome.trimmed();
                // If the form's list does not know the client, the name from the summary is
                // returned as it is.
                co_return matchNomeNaLista(found, names).value_or(found);
            }
        } catch (...) {
            // The name recorded with the operation decides.
        }
    }
    // Reached when the id led to no client. Without this check the placeholder text itself would
    // be selected as a counterparty.
    if (semCliente) {
        co_return std::nullopt;
    }
    co_return matchNomeNaLista(name, names).value_or(name);
}

// An empty names callback is allowed: the list is then empty and the resolved name passes through
// unmatched.
QCoro::Task<> aplicarContraparteBalanceiroOperacao(SalesLocalDataSource dataSource,
                                                   std::function<QCoro::Task<QStringList>()> names,
                                                   QJsonObject operacao, std::function<void(QString)> select) {
    QStringList list;
    if (names) {
        auto fetching = names();
        list = co_await std::move(fetching);
    }
    auto resolving = resolverContraparteBalanceiro(dataSource, list, operacao);
    const std::optional<QString> chosen = co_await std::move(resolving);
    // When nobody was resolved, the callback is not called and the form keeps the counterparty it
    // had.
    if (chosen && !chosen->trimmed().isEmpty() && select) {
        select(chosen->trimmed());
    }
}

// Pictures attached to the item win over those of the operation, which are filtered by the item's
// id.
QList<QJsonObject> resolverImagensBalanceiroItem(std::optional<qint64> itemId, const QJsonArray &itemImagens,
                                                 const QJsonArray &operacaoImagens) {
    QList<QJsonObject> chosen;
    if (!itemImagens.isEmpty()) {
        for (const QJsonValue &value : itemImagens) {
            if (value.isObject()) {
                chosen.append(value.toObject());
            }
        }
        // A non-empty item list settles the choice even if none of its elements is an object; the
        // operation's pictures are not consulted then.
        return chosen;
    }
    // A picture without an item id reads as 0, so an item id of 0 would collect all the unassigned
    // pictures.
    if (!itemId || *itemId <= 0) {
        return chosen;
    }
    for (const QJsonValue &value : operacaoImagens) {
        if (value.isObject() && wholeNumber(value.toObject().value(QStringLiteral("balanceiro_item_id"))) == *itemId) {
            chosen.append(value.toObject());
        }
    }
    return chosen;
}

// Fills at most two picture slots for an order line and stores them in one call under the line's
// id. The answer is true only when at least one picture was downloaded and the save completed.
QCoro::Task<bool> importarImagensBalanceiroParaLinhaPedido(std::optional<qint64> itemId,
                                                           SalesLocalDataSource dataSource, QJsonArray itemImagens,
                                                           QJsonArray operacaoImagens, QString lineId) {
    const QList<QJsonObject> pictures = resolverImagensBalanceiroItem(itemId, itemImagens, operacaoImagens);
    std::optional<QByteArray> painel;
    std::optional<QByteArray> plataforma;
    for (const QJsonObject &picture : pictures) {
        const QString kind = jsonTextForm(picture.value(QStringLiteral("tipo"))).trimmed().toLower();
        if (kind != QStringLiteral("material") && kind != QStringLiteral("balanca")) {
            continue;
        }
        // Either key may hold the reference, and the content address is preferred when both are
        // present. Both kinds are passed to the same fetch.
        const QJsonValue stored = jsonIsPresent(picture.value(QStringLiteral("content_url")))
                                      ? picture.value(QStringLiteral("content_url"))
                                      : picture.value(QStringLiteral("gdrive_file_id"));
        const QString path = jsonTextForm(stored).trimmed();
        if (path.isEmpty()) {
            continue;
        }
        auto downloading = baixarImagemComRetentativas(dataSource, path);
        std::optional<QByteArray> bytes = co_await std::move(downloading);
        // A failed download skips this picture only; the other slot can still be filled.
        if (!bytes) {
            continue;
        }
        // With several pictures of one kind the last one downloaded wins, and a later failure does
        // not erase an earlier success.
        if (kind == QStringLiteral("material")) {
            painel = std::move(bytes);
        } else {
            plataforma = std::move(bytes);
        }
    }
    if (!painel && !plataforma) {
        co_return false;
    }
    auto saving = ItemPedidoImagensPendentes::salvar(lineId, painel, plataforma);
    co_await std::move(saving);
    co_return true;
}

// Returns the number of lines added. Nothing is added until the order and all prices are settled,
// so stopping in one of those dialogs gives 0; a stop during the adding loop keeps the lines
// already added and returns their count.
QCoro::Task<int> executarFluxoImportacaoBalanceiroPedido(QWidget *context, SalesController *controller,
                                                         QJsonObject operacao, SalesState state,
                                                         BalanceiroImportacaoContexto importacao) {
    // While a dialog or download is awaited the event loop runs and may destroy the form or the
    // controller. The guarded pointers turn null then, which is why they are tested after the
    // waits.
    const QPointer<QWidget> host(context);
    const QPointer<SalesController> alive(controller);
    // The reference stays valid across the waits because the captured parameter lives in the
    // coroutine's frame.
    const auto message = [&importacao](const QString &text) {
        if (importacao.showMessage) {
            importacao.showMessage(text);
        }
    };
    const BalanceiroPedidoTipo tipo = importacao.tipo;
    // The state is a copy taken at the start, so materials and counterparty stay the same for the
    // whole flow even if the form changes meanwhile.
    const QList<BalanceiroItemImportavel> importable = resolverItensBalanceiroImportaveis(state.materials, operacao);
    if (importable.isEmpty()) {
        message(QStringLiteral("O código informado não possui itens de pesagem para importar."));
        co_return 0;
    }
    auto ordering = showBalanceiroOrdenacaoSheet(context, importable, tipo);
    const std::optional<QList<BalanceiroItemImportavel>> ordered = co_await std::move(ordering);
    if (!ordered || !host || !alive) {
        co_return 0;
    }
    const std::optional<QString> counterparty =
        tipo == BalanceiroPedidoTipo::venda ? state.selectedClient : state.selectedSupplier;
    auto asking = perguntarUsarTabelaPrecos(context, tipo);
    const std::optional<PriceAnswer> answer = co_await std::move(asking);
    if (!answer || !host || !alive) {
        co_return 0;
    }
    QList<BalanceiroItemImportavel> items;
    if (*answer == PriceAnswer::table) {
        const QString table = importacao.tableName ? importacao.tableName(state, counterparty) : QString();
        QStringList missing;
        for (const BalanceiroItemImportavel &item : *ordered) {
            std::optional<double> price;
            if (importacao.unitPrice) {
                // The form's price lookup goes first; the material's own price is used only when
                // the callback is unset or gives none.
                price = importacao.unitPrice(state, item.material.name, materialIdOf(item.material), table);
            }
            if (!price) {
                price = tipo == BalanceiroPedidoTipo::compra
                            ? item.material.price
                            : (item.material.salePrice > 0 ? item.material.salePrice : 0.0);
            }
            // All prices are examined before anything is added, so one missing price stops the
            // import with no lines, and the message names all the materials concerned at once.
            if (!(*price > 0)) {
                missing.append(item.material.name);
            }
            items.append(item.copyWith(*price));
        }
        if (!missing.isEmpty()) {
            message(QStringLiteral("Alguns materiais não têm preço na tabela (") + missing.join(QStringLiteral(", ")) +
                    QStringLiteral("). Use \"Eu quero alterar os preços\" para informar manualmente."));
            co_return 0;
        }
    } else {
        auto editing = showBalanceiroEdicaoManualSheet(context, *ordered, importacao.showMessage);
        const std::optional<QList<BalanceiroItemEdicaoManual>> typed = co_await std::move(editing);
        // The typed rows are joined to the items by position, so both lists must have the same
        // length before the loop indexes them.
        if (!typed || typed->size() != ordered->size() || !host || !alive) {
            co_return 0;
        }
        for (qsizetype i = 0; i < ordered->size(); ++i) {
            items.append(ordered->at(i).copyWith(typed->at(i).unitPrice, typed->at(i).weight));
        }
    }

    const QJsonArray operacaoImagens = listOf(operacao.value(QStringLiteral("imagens")));
    int count = 0;
    for (const BalanceiroItemImportavel &item : items) {
        if (!alive) {
            co_return count;
        }
        const double price = item.unitPrice.value_or(0);
        // Leaves out an item without a positive price; it neither adds a line nor raises the
        // count.
        if (!(price > 0)) {
            continue;
        }
        // Asked before the line is added, so a refusal affects this item and those after it. If
        // the third of five is refused, two lines remain and 2 is returned.
        if (tipo == BalanceiroPedidoTipo::venda && importacao.confirmSaleBelowCost) {
            auto confirming = importacao.confirmSaleBelowCost(item.material, price);
            const bool confirmed = co_await std::move(confirming);
            if (!confirmed || !alive) {
                message(QStringLiteral("Importação interrompida: venda abaixo do custo médio em ") +
                        item.material.name + QLatin1Char('.'));
                co_return count;
            }
        }
        // This check answers at once, without a wait, so the controller needs no new test before
        // the line is added.
        if (tipo == BalanceiroPedidoTipo::compra && importacao.validatePurchasePricing &&
            !importacao.validatePurchasePricing(item.material, price)) {
            message(QStringLiteral("Importação interrompida por divergência de preço no material ") +
                    item.material.name + QLatin1Char('.'));
            co_return count;
        }
        QString lineId;
        if (tipo == BalanceiroPedidoTipo::venda) {
            lineId = alive->addSaleLine(item.material.name, materialIdOf(item.material), item.weight, price,
                                        {.pularCapturaDvr = true});
        } else {
            lineId = alive->addPurchaseLine(item.material.name, materialIdOf(item.material), item.weight, price,
                                            {.pularCapturaDvr = true});
        }
        const QJsonValue itemId = item.record.value(QStringLiteral("id"));
        // The weighing's own id selects its pictures, while the line id returned above is the key
        // they are stored under.
        const std::optional<qint64> weighingId = jsonIdFromText(itemId);
        auto photos = importarImagensBalanceiroParaLinhaPedido(
            weighingId, importacao.dataSource, listOf(item.record.value(QStringLiteral("imagens"))), operacaoImagens,
            lineId);
        co_await std::move(photos);
        // The controller may have gone during the downloads, although the line already exists. The
        // tick is raised on the controller's current state and not on the copy from the start,
        // which lacks the lines added since; it rises even when no picture was found.
        if (alive) {
            alive->setState(alive->state().copyWith({.offlineImagensTick = alive->state().offlineImagensTick + 1}));
        }
        // Counts lines, not pictures: a line whose downloads all failed still counts.
        ++count;
    }
    if (count < 1) {
        message(QStringLiteral("Nenhum item válido do balanceiro foi importado para a ") + flowWord(tipo) +
                QLatin1Char('.'));
    }
    co_return count;
}

// Stores the code trimmed and in capitals, so " a1b2c3 " is kept as "A1B2C3". None or a blank text
// removes the key instead of storing an empty value.
void persistirCodigoBalanceiro(const QString &preferenceKey, const std::optional<QString> &codigo) {
    try {
        const QString value = codigo.value_or(QString()).trimmed().toUpper();
        KeyValuePreferences &preferences = KeyValuePreferences::instance();
        if (value.isEmpty()) {
            preferences.remove(preferenceKey);
        } else {
            preferences.setString(preferenceKey, value);
        }
    } catch (...) {
        // The link on screen is what counts; the stored copy may lag.
    }
}

// Brings a stored link back by looking the operation up again and reselecting its counterparty. It
// adds no order lines.
QCoro::Task<> restaurarCodigoBalanceiroPersistido(SalesLocalDataSource dataSource,
                                                  std::function<QCoro::Task<QStringList>()> names,
                                                  std::function<void(std::optional<QString>)> setCodigo,
                                                  QString preferenceKey, std::function<void(QString)> select) {
    QString codigo;
    try {
        codigo = KeyValuePreferences::instance().getString(preferenceKey).value_or(QString()).trimmed().toUpper();
    } catch (...) {
        // If the preferences cannot be read, the form is left as it is and the code callback is
        // not called.
        co_return;
    }
    if (codigo.isEmpty()) {
        co_return;
    }
    try {
        auto looking = dataSource.lookupBalanceiroOperacao(codigo);
        const SalesLocalDataSource::BalanceiroOperacaoLookup lookup = co_await std::move(looking);
        // Only an explicit not-found answer drops the link, both from the preferences and from the
        // form.
        if (lookup.naoEncontrada) {
            // The service says the operation is gone: the link ends.
            persistirCodigoBalanceiro(preferenceKey, std::nullopt);
            if (setCodigo) {
                setCodigo(std::nullopt);
            }
            co_return;
        }
        if (lookup.operacao) {
            // The counterparty is applied before the code is announced, so the code callback finds
            // the selection already made.
            auto applying = aplicarContraparteBalanceiroOperacao(dataSource, names, *lookup.operacao, select);
            co_await std::move(applying);
        }
        // Read or not (a network blip), the weighing stays linked.
        if (setCodigo) {
            setCodigo(codigo);
        }
    } catch (...) {
        // A failed lookup or selection still restores the code, as it says nothing about whether
        // the operation exists.
        if (setCodigo) {
            setCodigo(codigo);
        }
    }
}

// Outside the coroutine: GCC 12 mishandles braced temporaries inside one.
static std::optional<BalanceiroVinculoImportado> vinculoImportado(const QString &codigo, int added) {
    // Normalizes the code the same way as the stored copy, so the link shown and the one persisted
    // agree.
    return BalanceiroVinculoImportado{.codigo = codigo.trimmed().toUpper(), .itens = added};
}

// Runs the whole import for a typed code and returns the link only when at least one line was
// added. Cancelling, an unknown code and a closed form all give none.
QCoro::Task<std::optional<BalanceiroVinculoImportado>> importarBalanceiroPorCodigo(
    QWidget *context, SalesController *controller, QString codigo, std::function<QCoro::Task<QStringList>()> names,
    std::function<void(QString)> select, BalanceiroImportacaoContexto importacao) {
    const QPointer<QWidget> alive(context);
    const QPointer<SalesController> held(controller);
    const std::function<void(const QString &)> say = importacao.showMessage;
    SalesLocalDataSource dataSource = importacao.dataSource;
    std::optional<QJsonObject> operacao;
    try {
        auto fetching = dataSource.fetchBalanceiroOperacao(codigo, true);
        operacao = co_await std::move(fetching);
    } catch (const std::exception &error) {
        // A fetch that fails after the form was closed ends silently, because there is no longer a
        // form to show the message for.
        if (alive && say) {
            say(userFacingError(error));
        }
        co_return std::nullopt;
    }
    if (!alive || !held) {
        co_return std::nullopt;
    }
    if (!operacao) {
        if (say) {
            say(QStringLiteral("Código do balanceiro não encontrado: ") + codigo);
        }
        co_return std::nullopt;
    }
    auto applying = aplicarContraparteBalanceiroOperacao(dataSource, std::move(names), *operacao, std::move(select));
    co_await std::move(applying);
    if (!alive || !held) {
        co_return std::nullopt;
    }
    // The state is read here, after the counterparty was selected, so that the price table is
    // looked up for that client or supplier and not for the one selected before.
    auto importing =
        executarFluxoImportacaoBalanceiroPedido(alive, held, *operacao, held->state(), std::move(importacao));
    const int added = co_await std::move(importing);
    // A partly completed import still links: 2 lines out of 5 return the code with 2 items, while
    // 0 lines return none.
    if (!alive || added < 1) {
        co_return std::nullopt;
    }
    co_return vinculoImportado(codigo, added);
}

// For the code A1B2C3 with 3 lines the text reads "Balanceiro vinculado: A1B2C3 - 3 item(ns)
// importado(s)."
QString balanceiroVinculadoMessage(const BalanceiroVinculoImportado &vinculo) {
    return QStringLiteral("Balanceiro vinculado: ") + vinculo.codigo + QStringLiteral(" - ") +
           QString::number(vinculo.itens) + QStringLiteral(" item(ns) importado(s).");
}

}  // namespace qv
