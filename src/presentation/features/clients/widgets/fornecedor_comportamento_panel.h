#pragma once

// The supplier-health card: one behaviour row of the service (refreshed by
// FornecedorComportamentoCalculator or as fetched) and its monthly series,
// read-only. The client profile tab shows it in full; the orders analytics
// shows it compact in a dialog and uses its label and colour helpers for its
// own list.

#include <QColor>
#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class QGridLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace qv {

class QuarvexSeriesLineChart;

struct FornecedorComportamentoPanelTexts {
    static inline const QString kTitle = QStringLiteral("Saude do fornecedor");
    static inline const QString kAtualizar = QStringLiteral("Atualizar");
    static inline const QString kTendencia = QStringLiteral("A frequencia de negociacao diminuiu nos ultimos meses.");
    static inline const QString kFrequenciaMedia = QStringLiteral("Frequencia media");
    static inline const QString kUltimaCompra = QStringLiteral("Ultima compra");
    static inline const QString kDiasEsperados = QStringLiteral("Dias esperados");
    static inline const QString kIndice = QStringLiteral("Indice comportamental");
    static inline const QString kConfiabilidade = QStringLiteral("Confiabilidade");
    static inline const QString kMovimentacoes = QStringLiteral("Movimentacoes analisadas");
    static inline const QString kPrimeiraCompra = QStringLiteral("Primeira compra");
    static inline const QString kUltimaCompraData = QStringLiteral("Ultima compra (data)");
    static inline const QString kSerieTitle = QStringLiteral("Evolucao da frequencia (dias entre compras)");
    static inline const QString kSemSerie = QStringLiteral("Sem serie mensal.");
};

class FornecedorComportamentoPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kChartHeightCompact = 180;
    static constexpr int kChartHeight = 220;

    // `tendenciaReducao` forces the falling-frequency note (the row's own flag
    // shows it too); `compact` tightens the layout for dialogs and narrow
    // screens; the refresh button is shown only with `onRefresh`.
    FornecedorComportamentoPanel(QJsonObject row, QList<QJsonObject> serie, bool tendenciaReducao, bool compact,
                                 std::function<void()> onRefresh = {}, QWidget *parent = nullptr);

    // By the lower-cased text.
    static QColor statusColor(const QString &status);
    static QString statusLabel(const QString &status);
    static QString statusEmoji(const QString &status);
    static QString confLabel(const QString &confiabilidade);
    // "2024-03" gives "Mar/24"; any other text comes back unchanged.
    static QString mesLabel(const QString &anoMes);
    // A heart in the colour (outlined, or with the pulse line of a heart
    // monitor), for the card titles that stand for a supplier's health.
    static QPixmap heartPixmap(int size, const QColor &color, bool monitor, qreal devicePixelRatio = 1.0);

    // What the panel shows, for its readers.
    QString statusText() const;
    bool showsTendencia() const { return m_tendencia != nullptr; }
    // The value beside a label ("-" when missing), or an empty text when the
    // line is not shown.
    QString lineValue(const QString &label) const;
    QString explicacao() const;
    QString alerta() const;
    QToolButton *refreshButton() const { return m_refresh; }
    QuarvexSeriesLineChart *chart() const { return m_chart; }
    bool isCompact() const { return m_compact; }

private:
    void build(const QJsonObject &row, const QList<QJsonObject> &serie, bool tendenciaReducao);
    // The steps of build, top to bottom.
    void buildHeader(QVBoxLayout *column, const QColor &color);
    void buildStatus(QVBoxLayout *column, const QJsonObject &row, const QString &status, const QColor &color,
                     bool tendenciaReducao);
    void addValueLine(QGridLayout *grid, int &line, const QString &label, const QString &value);
    void buildValueLines(QVBoxLayout *column, const QJsonObject &row);
    void buildSerieChart(QVBoxLayout *column, const QList<QJsonObject> &serie);

    bool m_compact = false;
    std::function<void()> m_onRefresh;
    QLabel *m_status = nullptr;
    QLabel *m_tendencia = nullptr;
    QLabel *m_explicacao = nullptr;
    QLabel *m_alerta = nullptr;
    QToolButton *m_refresh = nullptr;
    QuarvexSeriesLineChart *m_chart = nullptr;
    QMap<QString, QLabel *> m_values;
};

}  // namespace qv
