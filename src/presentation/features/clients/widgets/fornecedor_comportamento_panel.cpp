/*
 * Builds the card once, in the constructor, from one JSON row and a list of monthly entries. The
 * status text is read first because its colour tints both the header icon and the status badge;
 * then header, status, value lines and chart are added to one column in that order. Widgets are
 * children of the panel, and the members only point at them for the read accessors. Optional parts
 * leave their pointer null, which the text accessors turn into an empty string. Nothing updates
 * the labels afterwards, so new data needs a new panel.
 */
#include "presentation/features/clients/widgets/fornecedor_comportamento_panel.h"

#include "core_ui/theme/app_colors.h"
#include "domain/services/fornecedor_comportamento_calculator.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/quarvex_series_line_chart.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace qv {

namespace {
namespace fcp {

using Calc = FornecedorComportamentoCalculator;
using Texts = FornecedorComportamentoPanelTexts;

// A number with at most two decimals, a decimal comma and no grouping.
QString upToTwoDecimals(double value) {
    // Format 'f' with precision 2 writes two decimals for any finite value, so the zero stripping
    // below stops at the point at the latest: 100 goes "100.00", "100.", "100" and keeps its own
    // zeros, while 12.5 ends as "12,5".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    // A tiny negative such as -0.001 rounds to "-0.00" and is stripped to "-0"; the sign is
    // dropped here.
    if (text == u"-0") {
        text = QStringLiteral("0");
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// A missing value gives "-", which keeps it apart from a real zero, shown as "0 dias".
QString daysText(const std::optional<double> &value) {
    return value ? upToTwoDecimals(*value) + QStringLiteral(" dias") : QStringLiteral("-");
}

// Days as the panel reads them: a number truncated, a text read as an integer;
// none when missing or unreadable.
std::optional<int> wholeDays(const QJsonValue &value) {
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (value.isDouble()) {
        return Calc::asInt(value);
    }
    bool ok = false;
    // The whole trimmed text must be an integer: " 12 " gives 12, while "12.5", an empty text or a
    // boolean gives none.
    const int parsed = value.toVariant().toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(parsed) : std::nullopt;
}

// Numbers and booleans are turned into text; null, missing, array and object values all become an
// empty string, so callers need to test only for emptiness.
QString plainText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble() || value.isBool()) {
        return value.toVariant().toString();
    }
    return QString();
}

QLabel *wrappedLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    // Some of these texts come straight from the row. Without the plain format QLabel would guess,
    // and text that looks like HTML would be rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace fcp
}  // namespace

// The callback must be stored before build runs, because buildHeader creates the refresh button
// only when m_onRefresh is set. The row and the series are read during build and not kept.
FornecedorComportamentoPanel::FornecedorComportamentoPanel(QJsonObject row, QList<QJsonObject> serie,
                                                           bool tendenciaReducao, bool compact,
                                                           std::function<void()> onRefresh, QWidget *parent)
    : QFrame(parent), m_compact(compact), m_onRefresh(std::move(onRefresh)) {
    setObjectName(QStringLiteral("fornecedorComportamentoPanel"));
    setFrameShape(QFrame::StyledPanel);
    build(row, serie, tendenciaReducao);
}

QColor FornecedorComportamentoPanel::statusColor(const QString &status) {
    const QString key = status.toLower();
    if (key == u"normal") {
        return QColor::fromRgba(0xFF22C55E);
    }
    if (key == u"atencao") {
        return QColor::fromRgba(0xFFEAB308);
    }
    if (key == u"risco") {
        return QColor::fromRgba(0xFFEF4444);
    }
    if (key == u"insuficiente") {
        return QColor::fromRgba(0xFF94A3B8);
    }
    // Also the colour of "sem_historico", which has no branch of its own here although statusLabel
    // names it, and of an empty or unknown status.
    return QColor::fromRgba(0xFF64748B);
}

QString FornecedorComportamentoPanel::statusLabel(const QString &status) {
    const QString key = status.toLower();
    if (key == u"normal") {
        return QStringLiteral("Normal");
    }
    if (key == u"atencao") {
        return QStringLiteral("Atencao");
    }
    if (key == u"risco") {
        return QStringLiteral("Em risco");
    }
    if (key == u"insuficiente") {
        return QStringLiteral("Historico insuficiente");
    }
    if (key == u"sem_historico") {
        return QStringLiteral("Sem historico");
    }
    // An unknown status is shown in its original case, not the lower-cased key, so a new value
    // from the service stays readable.
    return status.isEmpty() ? QStringLiteral("-") : status;
}

QString FornecedorComportamentoPanel::statusEmoji(const QString &status) {
    const QString key = status.toLower();
    if (key == u"normal") {
        return QStringLiteral("🟢");
    }
    if (key == u"atencao") {
        return QStringLiteral("🟡");
    }
    if (key == u"risco") {
        return QStringLiteral("🔴");
    }
    // "insuficiente", "sem_historico", empty and unknown statuses share this one, so only the
    // label beside it tells them apart.
    return QStringLiteral("⚫");
}

QString FornecedorComportamentoPanel::confLabel(const QString &confiabilidade) {
    const QString key = confiabilidade.toLower();
    if (key == u"alta") {
        return QStringLiteral("Alta");
    }
    if (key == u"media") {
        return QStringLiteral("Media");
    }
    if (key == u"baixa") {
        return QStringLiteral("Baixa");
    }
    if (key == u"nenhuma") {
        return QStringLiteral("Sem historico");
    }
    // Same fallback as statusLabel: "-" for an empty text, otherwise the text as received.
    return confiabilidade.isEmpty() ? QStringLiteral("-") : confiabilidade;
}

QString FornecedorComportamentoPanel::mesLabel(const QString &anoMes) {
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{4})-(\d{2})$)"));
    static const char *const months[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                         "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
    const QRegularExpressionMatch m = pattern.match(anoMes.trimmed());
    // Only the match uses the trimmed text; when it fails, the caller gets its input back with any
    // surrounding spaces.
    if (!m.hasMatch()) {
        return anoMes;
    }
    const int month = m.captured(2).toInt();
    // The pattern accepts any two digits, so "2024-00" and "2024-13" get this far. The check keeps
    // the index month - 1 within the twelve names.
    if (month < 1 || month > 12) {
        return anoMes;
    }
    return QString::fromLatin1(months[month - 1]) + QLatin1Char('/') + m.captured(1).right(2);
}

QPixmap FornecedorComportamentoPanel::heartPixmap(int size, const QColor &color, bool monitor,
                                                  qreal devicePixelRatio) {
    // The pixmap is allocated in device pixels and then told its ratio, so the painter below works
    // in logical units. With size 22 and ratio 2 it holds 44 by 44 pixels but still takes 22 by 22
    // in a layout.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes below are drawn on a 24 by 24 grid and scaled to the requested size. The pen
    // scales too: at size 22 its width of 1.8 becomes 1.65 logical pixels.
    p.scale(size / 24.0, size / 24.0);
    QPainterPath heart;
    heart.moveTo(12, 21);
    heart.cubicTo(4, 15, 2, 11.5, 2, 8.5);
    heart.cubicTo(2, 5.5, 4.3, 3.5, 7, 3.5);
    heart.cubicTo(9, 3.5, 11, 4.8, 12, 6.6);
    heart.cubicTo(13, 4.8, 15, 3.5, 17, 3.5);
    heart.cubicTo(19.7, 3.5, 22, 5.5, 22, 8.5);
    heart.cubicTo(22, 11.5, 20, 15, 12, 21);
    heart.closeSubpath();
    QPen pen(color, 1.8);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(heart);
    // The pulse runs inside the outline, from x 3.5 to 20.5, and reuses the same pen, so both take
    // the status colour.
    if (monitor) {
        QPainterPath pulse;
        pulse.moveTo(3.5, 12);
        pulse.lineTo(8, 12);
        pulse.lineTo(10, 8.5);
        pulse.lineTo(12.5, 15);
        pulse.lineTo(14.5, 11);
        pulse.lineTo(20.5, 11);
        p.drawPath(pulse);
    }
    return pixmap;
}

// Installs the column as the panel's own layout, so it can run only once per panel. The order of
// the four steps is the order on screen.
void FornecedorComportamentoPanel::build(const QJsonObject &row, const QList<QJsonObject> &serie,
                                         bool tendenciaReducao) {
    const QString status = fcp::plainText(row.value(QStringLiteral("status")));
    const QColor color = statusColor(status);
    const int margin = m_compact ? 8 : 14;
    const int spacing = m_compact ? 6 : 10;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(spacing);

    buildHeader(column, color);
    buildStatus(column, row, status, color, tendenciaReducao);
    buildValueLines(column, row);
    buildSerieChart(column, serie);
}

void FornecedorComportamentoPanel::buildHeader(QVBoxLayout *column, const QColor &color) {
    using fcp::Texts;
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("fornecedorComportamentoIcon"));
    icon->setPixmap(heartPixmap(22, color, true, devicePixelRatioF()));
    header->addWidget(icon);
    auto *title = new QLabel(Texts::kTitle, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // The stretch gives the title all the spare width, which keeps the refresh button at the right
    // edge.
    header->addWidget(title, 1);
    if (m_onRefresh) {
        m_refresh = new QToolButton(this);
        m_refresh->setObjectName(QStringLiteral("fornecedorComportamentoRefresh"));
        m_refresh->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(20, palette().color(QPalette::WindowText)));
        m_refresh->setToolTip(Texts::kAtualizar);
        m_refresh->setAccessibleName(Texts::kAtualizar);
        m_refresh->setAutoRaise(true);
        connect(m_refresh, &QToolButton::clicked, this, [this] {
            if (m_onRefresh) {
                // The action may rebuild the card that holds this panel.
                const auto action = m_onRefresh;
                // Runs the local copy: if the action deletes this panel, m_onRefresh goes with it,
                // but the copy lives until the call returns. Nothing after this line may touch the
                // panel.
                action();
            }
        });
        header->addWidget(m_refresh);
    }
    column->addLayout(header);
}

void FornecedorComportamentoPanel::buildStatus(QVBoxLayout *column, const QJsonObject &row, const QString &status,
                                               const QColor &color, bool tendenciaReducao) {
    using fcp::Texts;
    m_status = new QLabel(statusEmoji(status) + QLatin1Char(' ') + statusLabel(status), this);
    m_status->setObjectName(QStringLiteral("fornecedorComportamentoStatus"));
    // The selector names the object set just above, so the two must change together or the badge
    // loses its style. The background is written as #AARRGGBB because it carries the opacity;
    // border and text are opaque.
    m_status->setStyleSheet(QStringLiteral("QLabel#fornecedorComportamentoStatus { background: %1; border: 1px solid "
                                           "%2; border-radius: 8px; padding: 6px 10px; color: %3; font-weight: 600; }")
                                .arg(withOpacity(color, 0.12).name(QColor::HexArgb), color.name(QColor::HexRgb),
                                     palette().color(QPalette::WindowText).name(QColor::HexRgb)));
    column->addWidget(m_status);

    // Either source is enough. The row's flag counts only as a JSON boolean: a text "true" or a
    // number 1 falls back to false.
    if (tendenciaReducao || row.value(QStringLiteral("tendenciaReducao")).toBool(false)) {
        m_tendencia = fcp::wrappedLabel(Texts::kTendencia, this);
        m_tendencia->setObjectName(QStringLiteral("fornecedorComportamentoTendencia"));
        const QColor amber = QColor::fromRgba(0xFFF59E0B);
        m_tendencia->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 8px; "
                                                  "padding: 6px 10px; }")
                                       .arg(withOpacity(amber, 0.12).name(QColor::HexArgb), amber.name()));
        column->addWidget(m_tendencia);
    }
}

// One label and value line: side by side with a fixed label column, or stacked.
void FornecedorComportamentoPanel::addValueLine(QGridLayout *grid, int &line, const QString &label,
                                                const QString &value) {
    // `line` is the next free grid row and is advanced for the caller. Starting at 2, the compact
    // form puts the label in row 2 and the value in row 3 and leaves 4; the wide form uses row 2
    // for both and leaves 3.
    auto *name = new QLabel(label, this);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    name->setFont(nameFont);
    auto *text = fcp::wrappedLabel(value, this);
    text->setObjectName(QStringLiteral("fornecedorComportamentoValor"));
    // The label text is the key lineValue searches by, so labels must differ across both grids of
    // the panel; a repeated one would hide the earlier value from that lookup.
    m_values.insert(label, text);
    if (m_compact) {
        grid->addWidget(name, line++, 0);
        grid->addWidget(text, line++, 0);
    } else {
        // The two grids are laid out separately, so the fixed width is what lines up their value
        // columns.
        name->setFixedWidth(190);
        grid->addWidget(name, line, 0, Qt::AlignTop);
        grid->addWidget(text, line++, 1);
    }
}

void FornecedorComportamentoPanel::buildValueLines(QVBoxLayout *column, const QJsonObject &row) {
    using fcp::Calc;
    using fcp::Texts;
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(m_compact ? 4 : 6);
    int line = 0;
    const QJsonValue mediana = row.value(QStringLiteral("freqMedianaDias"));
    // The median is preferred and the mean stands in only when the median is missing or null. The
    // expected-days line further down reads the median alone, so the two lines can differ.
    const QJsonValue frequencia = mediana.isUndefined() || mediana.isNull()
                                      ? row.value(QStringLiteral("freqMediaDias"))
                                      : mediana;
    addValueLine(grid, line, Texts::kFrequenciaMedia, fcp::daysText(Calc::asDouble(frequencia)));
    const std::optional<int> dias = fcp::wholeDays(row.value(QStringLiteral("diasSemNegociar")));
    addValueLine(grid, line, Texts::kUltimaCompra,
                 dias ? QStringLiteral("ha ") + QString::number(*dias) + QStringLiteral(" dia(s)") : QStringLiteral("-"));
    addValueLine(grid, line, Texts::kDiasEsperados, fcp::daysText(Calc::asDouble(mediana)));
    const std::optional<double> indice = Calc::asDouble(row.value(QStringLiteral("indiceComportamental")));
    addValueLine(grid, line, Texts::kIndice, indice ? fcp::upToTwoDecimals(*indice) : QStringLiteral("-"));
    column->addLayout(grid);

    m_explicacao = fcp::wrappedLabel(Calc::explicacaoIndiceFromRow(row), this);
    m_explicacao->setObjectName(QStringLiteral("fornecedorComportamentoExplicacao"));
    QFont small = m_explicacao->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_explicacao->setFont(small);
    column->addWidget(m_explicacao);

    // A second grid with its own row counter, because the explanation sits between the two groups
    // of lines.
    auto *more = new QGridLayout;
    more->setHorizontalSpacing(12);
    more->setVerticalSpacing(m_compact ? 4 : 6);
    int moreLine = 0;
    addValueLine(more, moreLine, Texts::kConfiabilidade,
                 confLabel(fcp::plainText(row.value(QStringLiteral("confiabilidade")))));
    // Brazilian format groups thousands, so 1234 reads "1.234", unlike the decimal values above,
    // which are not grouped.
    addValueLine(more, moreLine, Texts::kMovimentacoes,
                 QLocale(QLocale::Portuguese, QLocale::Brazil)
                     .toString(static_cast<qlonglong>(Calc::asInt(row.value(QStringLiteral("qtdComprasAnalisadas"))))));
    const QString primeira = fcp::plainText(row.value(QStringLiteral("primeiraCompra")));
    // The two date lines are left out when empty instead of showing "-", so lineValue returns an
    // empty text for them. A present date is shown exactly as the row has it.
    if (!primeira.isEmpty()) {
        addValueLine(more, moreLine, Texts::kPrimeiraCompra, primeira);
    }
    const QString ultima = fcp::plainText(row.value(QStringLiteral("ultimaCompra")));
    if (!ultima.isEmpty()) {
        addValueLine(more, moreLine, Texts::kUltimaCompraData, ultima);
    }
    column->addLayout(more);

    const QString alerta = fcp::plainText(row.value(QStringLiteral("alerta")));
    // A text of only spaces counts as no alert; otherwise it is shown untrimmed.
    if (!alerta.trimmed().isEmpty()) {
        m_alerta = fcp::wrappedLabel(alerta, this);
        m_alerta->setObjectName(QStringLiteral("fornecedorComportamentoAlerta"));
        QFont italic = m_alerta->font();
        italic.setItalic(true);
        m_alerta->setFont(italic);
        column->addWidget(m_alerta);
    }
}

// The monthly series, from the months that carry a mean interval.
void FornecedorComportamentoPanel::buildSerieChart(QVBoxLayout *column, const QList<QJsonObject> &serie) {
    using fcp::Calc;
    using fcp::Texts;
    QList<QuarvexLineChartPoint> points;
    for (const QJsonObject &month : serie) {
        const QJsonValue freq = month.value(QStringLiteral("freqMediaDias"));
        // A month without a mean is left out, not plotted as zero, which would read as purchases
        // with no days between them.
        if (freq.isUndefined() || freq.isNull()) {
            continue;
        }
        const QString label = mesLabel(fcp::plainText(month.value(QStringLiteral("anoMes"))));
        const double value = Calc::asDouble(freq).value_or(0.0);
        const int compras = Calc::asInt(month.value(QStringLiteral("qtdCompras")));
        // The third field is a three-line text, for example "Mar/24", "Frequencia media: 12,5
        // dias" and "Compras: 3" for a mean of 12.5 and three purchases. Points keep the order of
        // the series; nothing is sorted here.
        points.append({label, value,
                       label + QStringLiteral("\nFrequencia media: ") + fcp::upToTwoDecimals(value) +
                           QStringLiteral(" dias\nCompras: ") + QString::number(compras)});
    }
    // With no usable month neither title nor chart is created, and chart() stays null, so callers
    // must check it.
    if (!points.isEmpty()) {
        auto *serieTitle = new QLabel(Texts::kSerieTitle, this);
        serieTitle->setObjectName(QStringLiteral("fornecedorComportamentoSerieTitle"));
        QFont titleFont = serieTitle->font();
        titleFont.setBold(true);
        serieTitle->setFont(titleFont);
        column->addWidget(serieTitle);
        QuarvexSeriesLineChart::Config config;
        config.points = points;
        config.color = AppColors::current().primary;
        config.height = m_compact ? kChartHeightCompact : kChartHeight;
        config.emptyText = Texts::kSemSerie;
        config.maxPointsWithoutScroll = 8;
        config.minPointWidth = 56;
        m_chart = new QuarvexSeriesLineChart(std::move(config), this);
        m_chart->setObjectName(QStringLiteral("fornecedorComportamentoChart"));
        column->addWidget(m_chart);
    }
}

QString FornecedorComportamentoPanel::statusText() const { return m_status ? m_status->text() : QString(); }

QString FornecedorComportamentoPanel::lineValue(const QString &label) const {
    // QMap::value returns a null pointer for an unknown label and adds no entry, so asking for a
    // line that was not built is harmless.
    const QLabel *value = m_values.value(label);
    return value ? value->text() : QString();
}

QString FornecedorComportamentoPanel::explicacao() const { return m_explicacao ? m_explicacao->text() : QString(); }

// Empty when the row had no alert or a blank one, since the label is then never created.
QString FornecedorComportamentoPanel::alerta() const { return m_alerta ? m_alerta->text() : QString(); }

}  // namespace qv
