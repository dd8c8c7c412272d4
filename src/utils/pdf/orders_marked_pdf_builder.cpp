#include "utils/pdf/orders_marked_pdf_builder.h"

#include "core/utils/money_cents.h"

#include "core/utils/number_text.h"

#include "utils/pdf/pdf_writer.h"

#include "core/errors/user_facing_exception.h"

#include <QAtomicPointer>
#include <QJsonValue>
#include <QLocale>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

using namespace Qt::StringLiterals;

constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 24.0;
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
constexpr double kCellPadding = 3.0;
constexpr double kHeaderGray = 229.0 / 255.0;  // #E5E7EB
constexpr double kGridGray = 0.75;

QAtomicPointer<QThread> g_lastLayoutThread;


// The first key whose value is present (not null nor missing), as a number.
double firstPresentNumber(const QJsonObject &item, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue value = item.value(QLatin1StringView(key));
        if (!value.isUndefined() && !value.isNull()) {
            return parseServiceDecimal(value);
        }
    }
    return 0.0;
}

QString valueText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 15);
    }
    if (value.isBool()) {
        return value.toBool() ? u"true"_s : u"false"_s;
    }
    return {};
}

QString money(double value) { return brlCurrencyText(value); }

QString kg(double value) { return quantityText(value, 3); }

// A counted quantity with its unit: "22 UN", "2.500 CX".
QString markedPdfCounted(double value, const QString &unit) {
    QuantityTotals one;
    one.counted.append({unit, value});
    return one.countedText(QString(), 3);
}

QString markedPdfLineQuantity(const QJsonObject &item) {
    const QString unit = resolveMarkedPdfCountedUnit(item);
    const double quantity = resolveMarkedPdfQuantity(item);
    return unit.isEmpty() ? kg(quantity) : markedPdfCounted(quantity, unit);
}

// Draws blocks top to bottom, starting a new A4 page when the next one does
// not fit.
class Flow {
public:
    explicit Flow(PdfWriter &writer) : m_writer(writer) { newPage(); }

    void gap(double height) { m_y += height; }

    void ensure(double height) {
        if (m_y + height > kPageHeight - kMargin && m_y > kMargin + 0.5) {
            newPage();
        }
    }

    void text(const QString &text, double size, bool bold) {
        const PdfFace face = bold ? PdfFace::helveticaBold : PdfFace::helvetica;
        const QStringList lines = m_writer.wrapText(text, face, size, kContentWidth);
        const double lineHeight = m_writer.lineHeight(face, size) + 1.0;
        for (const QString &line : lines) {
            ensure(lineHeight);
            m_writer.drawText(kMargin, m_y, line, face, size);
            m_y += lineHeight;
        }
    }

    void notice(const QString &text) {
        const PdfFace face = PdfFace::helveticaBold;
        const double size = 8.0;
        const double padding = 8.0;
        const QStringList lines = m_writer.wrapText(text, face, size, kContentWidth - 2 * padding);
        const double lineHeight = m_writer.lineHeight(face, size) + 1.0;
        const double height = lines.size() * lineHeight + 2 * padding;
        ensure(height);
        const QRectF box(kMargin, m_y, kContentWidth, height);
        // #FFF3CD has no pure gray; its luminance is close to 0.95, the border's (#FFC107) to 0.75.
        m_writer.fillRect(box, 0.95);
        m_writer.strokeRect(box, 1.0, 0.7);
        double y = m_y + padding;
        for (const QString &line : lines) {
            m_writer.drawText(kMargin + padding, y, line, face, size);
            y += lineHeight;
        }
        m_y += height;
    }

    // Texts side by side, 12 points apart, wrapping into rows 6 points apart.
    void inlineTexts(const QStringList &texts, double size) {
        const PdfFace face = PdfFace::helvetica;
        const double lineHeight = m_writer.lineHeight(face, size);
        double x = kMargin;
        ensure(lineHeight);
        for (const QString &text : texts) {
            const double width = m_writer.textWidth(text, face, size);
            if (x > kMargin && x + width > kMargin + kContentWidth) {
                x = kMargin;
                m_y += lineHeight + 6.0;
                ensure(lineHeight);
            }
            m_writer.drawText(x, m_y, text, face, size);
            x += width + 12.0;
        }
        m_y += lineHeight;
    }

    // A table with a header row; the first column left-aligned, the others right.
    void table(const QStringList &header, const QList<double> &widths, const QList<QStringList> &rows) {
        drawRow(header, widths, true);
        for (const QStringList &row : rows) {
            drawRow(row, widths, false);
        }
    }

private:
    void newPage() {
        m_writer.addPage(QSizeF(kPageWidth, kPageHeight));
        m_y = kMargin;
    }

    void drawRow(const QStringList &cells, const QList<double> &fractions, bool header) {
        const PdfFace face = header ? PdfFace::helveticaBold : PdfFace::helvetica;
        const double size = header ? 8.0 : 7.0;
        const double lineHeight = m_writer.lineHeight(face, size) + 1.0;
        QList<QStringList> wrapped;
        qsizetype lines = 1;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const double width = fractions.value(i) * kContentWidth - 2 * kCellPadding;
            wrapped.append(m_writer.wrapText(cells.at(i), face, size, width));
            lines = std::max(lines, wrapped.last().size());
        }
        const double height = lines * lineHeight + 2 * kCellPadding;
        ensure(height);
        double x = kMargin;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const double width = fractions.value(i) * kContentWidth;
            const QRectF cell(x, m_y, width, height);
            if (header) {
                m_writer.fillRect(cell, kHeaderGray);
            }
            m_writer.strokeRect(cell, 0.5, kGridGray);
            double y = m_y + kCellPadding;
            for (const QString &line : wrapped.at(i)) {
                m_writer.drawTextAligned(x + kCellPadding, y, width - 2 * kCellPadding, line, face, size,
                                         i == 0 ? PdfAlign::left : PdfAlign::right);
                y += lineHeight;
            }
            x += width;
        }
        m_y += height;
    }

    PdfWriter &m_writer;
    double m_y = kMargin;
};

void materialSummary(Flow &flow, const QString &heading, const QList<MaterialAggregate> &aggregates,
                     const QString &totalsLabel, const MaterialSummaryTotals &totals) {
    flow.ensure(40);
    flow.text(heading, 12, true);
    flow.gap(8);
    if (aggregates.isEmpty()) {
        flow.text(u"Nenhum material agregado."_s, 8, false);
        return;
    }
    // Counted materials get a column of their own: the weight column holds kilograms only.
    const bool anyCounted = std::any_of(aggregates.begin(), aggregates.end(),
                                        [](const MaterialAggregate &a) { return !a.unit.isEmpty(); });
    QList<QStringList> rows;
    rows.reserve(aggregates.size());
    for (const MaterialAggregate &aggregate : aggregates) {
        if (!anyCounted) {
            rows.append({aggregate.name, kg(aggregate.quantity), money(aggregate.total)});
        } else if (aggregate.unit.isEmpty()) {
            rows.append({aggregate.name, kg(aggregate.quantity), u"-"_s, money(aggregate.total)});
        } else {
            rows.append({aggregate.name, u"-"_s, markedPdfCounted(aggregate.quantity, aggregate.unit),
                         money(aggregate.total)});
        }
    }
    if (anyCounted) {
        flow.table({u"Material"_s, u"Peso total (kg)"_s, u"Outras unidades"_s, u"Valor total"_s},
                   {0.4, 0.2, 0.2, 0.2}, rows);
    } else {
        flow.table({u"Material"_s, u"Peso total (kg)"_s, u"Valor total"_s}, {0.5, 0.25, 0.25}, rows);
    }
    flow.gap(8);
    QString totalsLine = totalsLabel + u": "_s + kg(totals.totalQuantity) + u" kg · "_s;
    if (!totals.counted.isEmpty()) {
        QuantityTotals countedTotals;
        countedTotals.counted = totals.counted;
        totalsLine += countedTotals.countedText(u" · "_s, 3) + u" · "_s;
    }
    flow.text(totalsLine + money(totals.totalValue), 9, true);
    flow.gap(16);
}

void orderSection(Flow &flow, const QString &dateTimeFormat, const MarkedOrderPdfEntry &entry) {
    flow.ensure(50);
    flow.text(u"Pedido "_s + entry.orderNumber, 11, true);
    flow.gap(4);
    const QString date = entry.timestamp ? entry.timestamp->toString(dateTimeFormat) : u"-"_s;
    flow.text(u"Data: "_s + date + u"  ·  Tipo: "_s + entry.typeLabel + u"  ·  Cliente/Fornecedor: "_s +
                  entry.clientName + u"  ·  Total: "_s + money(entry.total),
              8, false);
    flow.gap(6);
    if (entry.items.isEmpty()) {
        flow.text(u"Sem itens disponíveis."_s, 8, false);
    } else {
        QList<QStringList> rows;
        rows.reserve(entry.items.size());
        for (const QJsonObject &item : entry.items) {
            QString name = resolveMarkedPdfMaterialName(item);
            if (name.isEmpty()) {
                name = u"-"_s;
            }
            rows.append({name, markedPdfLineQuantity(item), money(resolveMarkedPdfUnitPrice(item)),
                         money(resolveMarkedPdfLineTotal(item))});
        }
        flow.table({u"Material"_s, u"Qtd"_s, u"Unit."_s, u"Subtotal"_s}, {0.46, 0.18, 0.18, 0.18}, rows);
    }
    flow.gap(14);
}

}  // namespace

QString resolveMarkedPdfMaterialName(const QJsonObject &item) {
    for (const char *key : {"material", "name", "descricao", "description", "nome_material", "material_nome"}) {
        const QString text = valueText(item.value(QLatin1StringView(key))).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

double resolveMarkedPdfQuantity(const QJsonObject &item) { return firstPresentNumber(item, {"quantity", "quantidade"}); }

double resolveMarkedPdfUnitPrice(const QJsonObject &item) {
    return firstPresentNumber(item, {"unitPrice", "unit_price", "valor", "valor_unitario", "preco_unitario", "preco"});
}

double resolveMarkedPdfLineTotal(const QJsonObject &item) {
    const double total = firstPresentNumber(item, {"total", "line_total", "valor_total"});
    if (total > 0) {
        return total;
    }
    return resolveMarkedPdfQuantity(item) * resolveMarkedPdfUnitPrice(item);
}

QString resolveMarkedPdfCountedUnit(const QJsonObject &item) {
    for (const char *key : {"unit", "unidade", "unidade_medida", "quantityUnit", "quantity_unit", "material_unit"}) {
        const QString text = valueText(item.value(QLatin1StringView(key))).trimmed();
        if (!text.isEmpty()) {
            return isKilogramUnit(text) ? QString() : countedUnitCode(text);
        }
    }
    return {};
}

QList<QJsonObject> itemsFromMarkedOrders(const QList<MarkedOrderPdfEntry> &entries) {
    QList<QJsonObject> items;
    for (const MarkedOrderPdfEntry &entry : entries) {
        items.append(entry.items);
    }
    return items;
}

QList<MaterialAggregate> aggregateMaterialsByName(const QList<QJsonObject> &items) {
    QList<MaterialAggregate> aggregates;
    QHash<std::pair<QString, QString>, qsizetype> byName;
    for (const QJsonObject &item : items) {
        const QString name = resolveMarkedPdfMaterialName(item);
        const double quantity = resolveMarkedPdfQuantity(item);
        if (name.isEmpty() || quantity <= 0) {
            continue;
        }
        const QString unit = resolveMarkedPdfCountedUnit(item);
        const auto found = byName.constFind({name, unit});
        if (found == byName.constEnd()) {
            byName.insert({name, unit}, aggregates.size());
            aggregates.append({name, quantity, resolveMarkedPdfLineTotal(item), unit});
        } else {
            aggregates[*found].quantity += quantity;
            aggregates[*found].total += resolveMarkedPdfLineTotal(item);
        }
    }
    std::stable_sort(aggregates.begin(), aggregates.end(), [](const MaterialAggregate &a, const MaterialAggregate &b) {
        return a.name.toLower() < b.name.toLower();
    });
    return aggregates;
}

MaterialSummaryTotals materialSummaryTotals(const QList<MaterialAggregate> &aggregates) {
    MaterialSummaryTotals totals;
    QuantityTotals quantities;
    for (const MaterialAggregate &aggregate : aggregates) {
        quantities.add(aggregate.unit, aggregate.quantity);
        totals.totalValue += aggregate.total;
    }
    totals.totalQuantity = quantities.kilograms;
    totals.counted = quantities.counted;
    return totals;
}

QByteArray layoutOrdersDetailedPdf(const std::optional<PdfReportCompanyBlock> &header, const QString &dateTimeFormat,
                                   const QList<MarkedOrderPdfEntry> &entries, const QString &title,
                                   const OrdersDetailedPdfOptions &options) {
    g_lastLayoutThread.storeRelease(QThread::currentThread());
    QList<MarkedOrderPdfEntry> purchases;
    QList<MarkedOrderPdfEntry> sales;
    double purchaseTotal = 0;
    double saleTotal = 0;
    for (const MarkedOrderPdfEntry &entry : entries) {
        if (entry.typeLabel == u"Compra"_s) {
            purchases.append(entry);
            purchaseTotal += entry.total;
        } else if (entry.typeLabel == u"Venda"_s) {
            sales.append(entry);
            saleTotal += entry.total;
        }
    }
    const bool mixed = !purchases.isEmpty() && !sales.isEmpty();

    PdfWriter writer;
    writer.setTitle(title);
    Flow flow(writer);
    if (header) {
        flow.gap(PdfReportCompanyHeader::draw(writer, *header, kMargin, kMargin) - kMargin);
        flow.gap(8);
    }
    flow.text(title, 18, true);
    if (!options.periodLabel.isEmpty()) {
        flow.gap(4);
        flow.text(u"Período: "_s + options.periodLabel, 10, false);
    }
    flow.gap(4);
    flow.text(u"Quantidade de pedidos: "_s + QString::number(entries.size()), 10, false);
    if (mixed) {
        flow.gap(4);
        flow.text(u"Compras: "_s + QString::number(purchases.size()) + u" pedido(s) · "_s + money(purchaseTotal), 9,
                  false);
        flow.text(u"Vendas: "_s + QString::number(sales.size()) + u" pedido(s) · "_s + money(saleTotal), 9, false);
        flow.gap(6);
        flow.notice(OrdersMarkedPdfTexts::kMixedNotice);
    }
    if (!options.summaryLines.isEmpty()) {
        flow.gap(8);
        flow.inlineTexts(options.summaryLines, 9);
    }
    flow.gap(12);
    if (mixed) {
        const QList<MaterialAggregate> purchaseMaterials = aggregateMaterialsByName(itemsFromMarkedOrders(purchases));
        const QList<MaterialAggregate> saleMaterials = aggregateMaterialsByName(itemsFromMarkedOrders(sales));
        materialSummary(flow, OrdersMarkedPdfTexts::kPurchaseSummary, purchaseMaterials, u"Totais das compras"_s,
                        materialSummaryTotals(purchaseMaterials));
        materialSummary(flow, OrdersMarkedPdfTexts::kSaleSummary, saleMaterials, u"Totais das vendas"_s,
                        materialSummaryTotals(saleMaterials));
    } else {
        const QList<MaterialAggregate> all = aggregateMaterialsByName(itemsFromMarkedOrders(entries));
        const bool anySale = !sales.isEmpty();
        materialSummary(flow, anySale ? OrdersMarkedPdfTexts::kSaleSummary : OrdersMarkedPdfTexts::kPurchaseSummary,
                        all, anySale ? u"Totais das vendas"_s : u"Totais das compras"_s, materialSummaryTotals(all));
    }
    flow.ensure(40);
    flow.text(OrdersMarkedPdfTexts::kDetails, 12, true);
    flow.gap(12);
    if (options.groupByTransactionType && mixed) {
        const std::pair<QString, const QList<MarkedOrderPdfEntry> *> groups[] = {{u"COMPRAS"_s, &purchases},
                                                                                 {u"VENDAS"_s, &sales}};
        for (const auto &[heading, group] : groups) {
            flow.ensure(60);
            flow.text(heading, 13, true);
            flow.gap(8);
            for (const MarkedOrderPdfEntry &entry : *group) {
                orderSection(flow, dateTimeFormat, entry);
            }
        }
    } else {
        for (const MarkedOrderPdfEntry &entry : entries) {
            orderSection(flow, dateTimeFormat, entry);
        }
    }
    return writer.save();
}

QCoro::Task<QByteArray> buildOrdersDetailedPdfDocument(QString dateTimeFormat, QList<MarkedOrderPdfEntry> entries,
                                                       QString title, OrdersDetailedPdfOptions options) {
    QCoro::Task<std::optional<CompanyProfile>> reading = PdfReportCompanyHeader::profileSeHabilitado();
    const std::optional<CompanyProfile> profile = co_await std::move(reading);
    std::optional<PdfReportCompanyBlock> header = PdfReportCompanyHeader::bloco(profile);
    // The worker hands back the failure's text; the user-facing failure is
    // raised here, on the caller's thread.
    QFuture<std::pair<QByteArray, QString>> laying = QtConcurrent::run(
        [header = std::move(header), dateTimeFormat = std::move(dateTimeFormat), entries = std::move(entries),
         title = std::move(title), options = std::move(options)]() -> std::pair<QByteArray, QString> {
            try {
                return {layoutOrdersDetailedPdf(header, dateTimeFormat, entries, title, options), QString()};
            } catch (const MessageError &error) {
                return {QByteArray(), error.message()};
            } catch (const std::exception &error) {
                return {QByteArray(), QString::fromUtf8(error.what())};
            }
        });
    std::pair<QByteArray, QString> laid = co_await laying;
    if (laid.first.isEmpty()) {
        QString failure = laid.second;
        if (failure.isEmpty()) {
            failure = u"Falha ao montar o PDF."_s;
        }
        throw UserFacingException(failure);
    }
    QByteArray bytes = std::move(laid.first);
    co_return bytes;
}

QCoro::Task<QByteArray> buildMarkedOrdersPdfDocument(QString dateTimeFormat, QList<MarkedOrderPdfEntry> entries) {
    OrdersDetailedPdfOptions options;
    options.groupByTransactionType = true;
    QCoro::Task<QByteArray> building = buildOrdersDetailedPdfDocument(
        std::move(dateTimeFormat), std::move(entries), OrdersMarkedPdfTexts::kMarkedTitle, std::move(options));
    QByteArray bytes = co_await std::move(building);
    co_return bytes;
}

QThread *ordersDetailedPdfLastLayoutThread() { return g_lastLayoutThread.loadAcquire(); }

}  // namespace qv
