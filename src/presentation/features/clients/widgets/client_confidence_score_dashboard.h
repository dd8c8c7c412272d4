#pragma once

// The display pieces of the confidence score tab: its fixed header, the
// collapsible block and metric grid its figures sit in, the 0..100 gauge of
// a sub-index and the recommendation card. Each shows what it is given and
// decides only its layout by width, its colours by value and its texts.
#include "presentation/features/clients/utils/client_confidence_score_analytics.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;

namespace qv {

// A bar with rounded ends filled to a fraction (0..1), in a colour over the
// same colour at 15 % (or the theme's track colour).
class ClientScoreFillBar : public QWidget {
    Q_OBJECT
public:
    ClientScoreFillBar(double fraction, QColor colour, int height, bool tintedTrack, QWidget *parent = nullptr);
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction;
    QColor m_colour;
    bool m_tintedTrack;
};

// What the executive header shows.
struct ClientScoreExecutiveHeaderData {
    int score = 0;
    QString classification;
    QString classificationEmoji;
    ClientScoreReliability reliability;
    QString context;
    double limit = 0;
    int avgSettlementDays = 0;
    double debt = 0;
    QString exposureText;
    QString exposureEmoji;
    QColor scoreColor;
};

struct ClientScoreHeaderTexts {
    static inline const QString kNotaPrefixo = QStringLiteral("Nota do cliente: ");
    static inline const QString kNotaSufixo = QStringLiteral(" de 1000");
    static inline const QString kConfiavel = QStringLiteral("Quão confiável é essa nota: ");
    static inline const QString kOrientacao = QStringLiteral("É só uma orientação. Quem decide o crédito é você.");
    static inline const QString kLimite = QStringLiteral("Limite sugerido");
    static inline const QString kTempo = QStringLiteral("Tempo médio para pagar");
    static inline const QString kTempoCurto = QStringLiteral("Tempo médio p/ pagar");
    static inline const QString kAberto = QStringLiteral("Valor em aberto");
    static inline const QString kAbertoCurto = QStringLiteral("Em aberto");
    static inline const QString kSituacao = QStringLiteral("Situação do crédito");
    static inline const QString kSituacaoCurta = QStringLiteral("Situação");
};

// The fixed header: the score badge and its lines, then the four key
// figures, in columns from a window 720 wide on, as chips below.
class ClientScoreExecutiveHeader : public QFrame {
    Q_OBJECT
public:
    explicit ClientScoreExecutiveHeader(ClientScoreExecutiveHeaderData data, QWidget *parent = nullptr);

    const ClientScoreExecutiveHeaderData &data() const { return m_data; }
    bool showsColumns() const;
    // The texts of the shown form: "label|value" per column, "label: value" per chip.
    QStringList figureTexts() const;
    // The colours of the column values (invalid where plain).
    QList<QColor> columnValueColours() const { return m_columnColours; }
    QLabel *classificationLabel() const { return m_classification; }
    double badgeFill() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyWindowWidth();

    ClientScoreExecutiveHeaderData m_data;
    QWidget *m_columns = nullptr;
    QWidget *m_chips = nullptr;
    QLabel *m_classification = nullptr;
    QStringList m_columnTexts;
    QStringList m_chipTexts;
    QList<QColor> m_columnColours;
    QPointer<QWidget> m_watchedWindow;
};

// A block with a title line that opens and closes its body.
class ClientScoreCollapsibleBlock : public QFrame {
    Q_OBJECT
public:
    ClientScoreCollapsibleBlock(const QString &title, QuarvIcon icon, QWidget *child, bool initiallyExpanded,
                                QWidget *parent = nullptr);

    QString title() const { return m_title; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    void toggle() { setExpanded(!m_expanded); }
    QPushButton *headerButton() const { return m_header; }
    QWidget *body() const { return m_body; }

Q_SIGNALS:
    void expandedChanged(bool expanded);

private:
    QString m_title;
    QPushButton *m_header = nullptr;
    QWidget *m_body = nullptr;
    bool m_expanded = false;
};

// One tile of a metric grid: a label over a bold value.
struct ClientScoreMetricItem {
    QString label;
    QString value;
    std::optional<QColor> valueColor;
    std::optional<QString> hint;  // the label's tooltip when it holds more than blanks
};

// Tiles 72 high in one column, or two from a width of 600 on; 8 apart.
class ClientScoreMetricGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTileHeight = 72;
    static constexpr int kGap = 8;

    explicit ClientScoreMetricGrid(QList<ClientScoreMetricItem> items, QWidget *parent = nullptr);

    const QList<ClientScoreMetricItem> &items() const { return m_items; }
    int columns() const { return m_columns; }
    QWidget *tile(int index) const { return m_tiles.value(index); }
    QLabel *tileLabel(int index) const;
    QLabel *tileValue(int index) const;
    // The value shown beside a label, or none.
    std::optional<QString> valueOf(const QString &label) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void arrange(int width);

    QList<ClientScoreMetricItem> m_items;
    QList<QWidget *> m_tiles;
    int m_columns = 0;
};

// A 0..100 sub-index: title, bar with "n/100", emoji and label, description.
class ClientScoreDisciplineGauge : public QWidget {
    Q_OBJECT
public:
    ClientScoreDisciplineGauge(ClientDisciplineIndex index, const QString &title, const QString &description,
                               QWidget *parent = nullptr);
    const ClientDisciplineIndex &index() const { return m_index; }
    ClientScoreFillBar *bar() const { return m_bar; }

private:
    ClientDisciplineIndex m_index;
    ClientScoreFillBar *m_bar = nullptr;
};

// The recommendation for the salesperson, in the colour of its level.
class ClientScoreRecommendationCard : public QFrame {
    Q_OBJECT
public:
    explicit ClientScoreRecommendationCard(ClientManagerialRecommendation recommendation, QWidget *parent = nullptr);
    const ClientManagerialRecommendation &recommendation() const { return m_recommendation; }
    QColor levelColour() const { return m_levelColour; }
    // The reason lines as shown, "✓ text" or "✗ text".
    QStringList reasonTexts() const;

private:
    ClientManagerialRecommendation m_recommendation;
    QColor m_levelColour;
    QStringList m_reasonTexts;
};

}  // namespace qv
