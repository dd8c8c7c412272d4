/*
 * Builds the summary card once in the constructor and from then on changes it only through
 * setData, which compares the new data with the last and rewrites the labels when they differ. The
 * panel holds no visibility state of its own beyond that data: the eye button calls the owner's
 * callback, and the card changes when the owner passes new data. The right column holds two
 * blocks, the total and the hidden-values text, and the restricted flag decides which one shows.
 */
#include "presentation/features/offline/widgets/offline_summary_panel.h"

#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {
namespace {

QLabel *summaryCaption(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("offlineSummaryCaption"));
    return label;
}

// A pointSize of 0 keeps the label's own size and changes only the weight.
void setSummaryWeight(QLabel *label, int weight, int pointSize = 0) {
    QFont font = label->font();
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (pointSize > 0) {
        font.setPointSize(pointSize);
    }
    label->setFont(font);
}

}  // namespace

OfflineSummaryPanel::OfflineSummaryPanel(std::function<void()> onToggleValues, QWidget *parent)
    : QWidget(parent), m_onToggleValues(std::move(onToggleValues)) {
    setObjectName(QStringLiteral("offlineSummaryPanel"));
    // A plain QWidget subclass does not paint a style sheet's background and border unless this
    // attribute is set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(OfflineTheme::cardBorder(QStringLiteral("#offlineSummaryPanel")));
    auto *outer = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    outer->addLayout(top);

    auto *orderColumn = new QVBoxLayout;
    orderColumn->addWidget(summaryCaption(QStringLiteral("Pedido"), this));
    m_order = new QLabel(this);
    m_order->setObjectName(QStringLiteral("offlineSummaryOrder"));
    setSummaryWeight(m_order, QFont::ExtraBold, 18);
    orderColumn->addWidget(m_order);
    orderColumn->addStretch();

    auto *partyColumn = new QVBoxLayout;
    auto *partyCaption = summaryCaption(QStringLiteral("Fornecedor"), this);
    partyCaption->setAlignment(Qt::AlignHCenter);
    partyColumn->addWidget(partyCaption);
    m_party = new QLabel(this);
    m_party->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_party->setWordWrap(true);
    setSummaryWeight(m_party, QFont::Bold);
    partyColumn->addWidget(m_party);
    m_table = new QLabel(this);
    m_table->setAlignment(Qt::AlignHCenter);
    partyColumn->addWidget(m_table);
    partyColumn->addStretch();

    auto *valuesColumn = new QVBoxLayout;
    m_valuesBlock = new QWidget(this);
    auto *values = new QVBoxLayout(m_valuesBlock);
    values->setContentsMargins(0, 0, 0, 0);
    auto *eyeRow = new QHBoxLayout;
    eyeRow->addStretch();
    m_eye = new QToolButton(m_valuesBlock);
    m_eye->setAutoRaise(true);
    connect(m_eye, &QToolButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a panel built without a callback ignores the
        // click.
        if (m_onToggleValues) {
            m_onToggleValues();
        }
    });
    eyeRow->addWidget(m_eye);
    m_totalCaption = summaryCaption(QStringLiteral("Total"), m_valuesBlock);
    eyeRow->addWidget(m_totalCaption);
    values->addLayout(eyeRow);
    m_total = new QLabel(m_valuesBlock);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setSummaryWeight(m_total, QFont::ExtraBold, 18);
    values->addWidget(m_total);
    valuesColumn->addWidget(m_valuesBlock);

    m_hiddenBlock = new QWidget(this);
    auto *hidden = new QVBoxLayout(m_hiddenBlock);
    hidden->setContentsMargins(0, 0, 0, 0);
    m_hiddenCaption = new QLabel(QStringLiteral("Valores ocultos"), m_hiddenBlock);
    m_hiddenCaption->setAlignment(Qt::AlignRight);
    setSummaryWeight(m_hiddenCaption, QFont::Bold);
    m_hiddenHint = new QLabel(QStringLiteral("Ver no QR do cupom"), m_hiddenBlock);
    m_hiddenHint->setAlignment(Qt::AlignRight);
    hidden->addWidget(m_hiddenCaption);
    hidden->addWidget(m_hiddenHint);
    valuesColumn->addWidget(m_hiddenBlock);
    valuesColumn->addStretch();

    top->addLayout(orderColumn, 0, 0);
    top->addLayout(partyColumn, 0, 1);
    top->addLayout(valuesColumn, 0, 2);
    // Columns share the width as 2:3:2, roughly 200, 300 and 200 of 700. The bottom row repeats
    // these numbers and leaves its middle column empty, so that items and weight sit under the
    // order and the total.
    top->setColumnStretch(0, 2);
    top->setColumnStretch(1, 3);
    top->setColumnStretch(2, 2);

    auto *bottom = new QGridLayout;
    m_items = new QLabel(this);
    m_weight = new QLabel(this);
    m_weight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bottom->addWidget(m_items, 0, 0);
    bottom->addWidget(m_weight, 0, 2);
    bottom->setColumnStretch(0, 2);
    bottom->setColumnStretch(1, 3);
    bottom->setColumnStretch(2, 2);
    outer->addLayout(bottom);

    m_data.orderLabel = QStringLiteral("-");  // differs from any real data: the first setData applies
    // Fills the labels and hides one of the two value blocks before the owner sends its first
    // data.
    setData(OfflineSummaryData{});
}

QString OfflineSummaryPanel::formatTotalWeight(double weight) {
    // The locale is fixed, so the device's settings do not change the format: 0 reads "0,00 KG"
    // everywhere.
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale.toString(weight, 'f', 2) + QStringLiteral(" KG");
}

void OfflineSummaryPanel::setData(const OfflineSummaryData &data) {
    // Compares every field, so a change in any of them, even compact alone, rewrites the whole
    // card.
    if (data == m_data) {
        return;
    }
    m_data = data;
    const int spacing = data.compact ? 4 : 10;
    // The nested rows and columns set no spacing and inherit this one. Compact gives margins of 6
    // at the sides and 4 above and below; otherwise they are 12 and 10.
    layout()->setSpacing(spacing);
    layout()->setContentsMargins(spacing + 2, spacing, spacing + 2, spacing);
    m_order->setText(data.orderLabel);
    m_party->setText(data.partyName);
    // The optional is tested before it is read. An unset name, a blank one and "Padrão" hide the
    // line, with spaces around the name ignored; "Atacado" shows as "Tabela: Atacado". The match
    // is case-sensitive, so "padrão" would show.
    const bool showTable = data.priceTableName && !data.priceTableName->trimmed().isEmpty() &&
                           data.priceTableName->trimmed() != QStringLiteral("Padrão");
    m_table->setVisible(showTable);
    m_table->setText(showTable ? QStringLiteral("Tabela: ") + data.priceTableName->trimmed() : QString());
    m_valuesBlock->setVisible(!data.restricted);
    m_hiddenBlock->setVisible(data.restricted);
    // The icon shows the present state, while the tooltip names what a click will do.
    m_eye->setIcon(QuarvIcon(data.valuesVisible ? QuarvGlyph::visibility : QuarvGlyph::visibilityOff)
                       .toQIcon(18, QColor(Qt::white)));
    m_eye->setToolTip(data.valuesVisible ? QStringLiteral("Ocultar valores") : QStringLiteral("Mostrar valores"));
    // Hidden values replace only the total with dots; the item count and the weight stay readable.
    m_total->setText(data.valuesVisible ? data.totalText : QStringLiteral("....."));
    m_items->setText(QStringLiteral("Itens: ") + QString::number(data.itemCount));
    m_weight->setText(QStringLiteral("Peso Total: ") + formatTotalWeight(data.totalWeight));
}

}  // namespace qv
