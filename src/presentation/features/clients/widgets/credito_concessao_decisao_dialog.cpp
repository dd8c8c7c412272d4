/*
 * Lays out a credit simulation as a read-only summary and asks the operator to confirm or cancel.
 * show() builds the widget, puts it into a critical confirm dialog as its details and awaits the
 * button's value as an optional bool. The constructor copies the figures into labels once, so the
 * widget does not follow later changes to the simulation. Purpose, conditions and reasons appear
 * when they have content, and the confirm button's text depends on the recommendation's code.
 */
#include "presentation/features/clients/widgets/credito_concessao_decisao_dialog.h"

#include "core/utils/money_cents.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

QString money(double value) {
    return brlCurrencyText(value);
}

QLabel *decisionTextLabel(const QString &text, QWidget *parent, int weight = QFont::Normal, qreal pointScale = 1.0) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Names, conditions and reasons come from data. With QLabel's automatic format, text that
    // looks like markup would be rendered as such instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setWeight(QFont::Weight(weight));
    // pointSizeF() is -1 for a font sized in pixels, and scaling that would set an invalid size,
    // so such a font keeps its size. A 10 pt font with 1.2 becomes 12 pt.
    if (pointScale != 1.0 && font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * pointScale);
    }
    label->setFont(font);
    return label;
}

// Label and value side by side: 5 parts for the label, 4 for the value.
QWidget *metricRow(const QString &label, const QString &value, QWidget *parent) {
    auto *row = new QWidget(parent);
    row->setObjectName(u"creditoMetricRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    QLabel *name = decisionTextLabel(label, row);
    QLabel *shown = decisionTextLabel(value, row, QFont::DemiBold);
    shown->setAlignment(Qt::AlignRight | Qt::AlignTop);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The layout alignment names the vertical side alone, so each label still fills its share of
    // the width and the value's right alignment reaches the row's edge. Both stay at the top when
    // the other one wraps onto more lines.
    layout->addWidget(name, 5, Qt::AlignTop);
    layout->addWidget(shown, 4, Qt::AlignTop);
    return row;
}

}  // namespace

CreditoConcessaoDecisaoDialog::CreditoConcessaoDecisaoDialog(const CreditoConcessaoSimulacao &s, QWidget *parent)
    : QWidget(parent) {
    setObjectName(u"creditoConcessaoDecisao"_s);
    setMinimumWidth(520);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(decisionTextLabel(s.nome, this, QFont::Bold, 1.2));
    column->addSpacing(8);
    column->addWidget(metricRow(u"Valor solicitado"_s, money(s.valorSolicitado), this));
    // A missing purpose and an empty one are treated alike: no row.
    const QString finalidade = s.finalidade.value_or(QString());
    if (!finalidade.isEmpty()) {
        column->addWidget(metricRow(u"Finalidade"_s, finalidade, this));
    }
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(20);
    column->addWidget(divider);
    column->addWidget(metricRow(u"Score comercial"_s, QString::number(s.scoreComercial), this));
    column->addWidget(metricRow(u"Score confianca"_s, QString::number(s.scoreConfianca), this));
    column->addWidget(metricRow(u"Exposicao (indice)"_s, QString::number(s.scoreExposicao), this));
    column->addWidget(metricRow(u"Exposicao financeira"_s, money(s.exposicaoFinanceira), this));
    column->addWidget(metricRow(u"Maior credito quitado"_s, money(s.maiorCreditoQuitado), this));
    // With 2 settled cycles out of 3 the value reads "2 quitado(s) / 3 total".
    column->addWidget(metricRow(u"Ciclos"_s,
                                QString::number(s.ciclosQuitados) + u" quitado(s) / "_s +
                                    QString::number(s.ciclosTotal) + u" total"_s,
                                this));
    column->addWidget(metricRow(u"Limite calculado"_s, money(s.limiteCalculado), this));
    column->addSpacing(12);

    auto *box = new QFrame(this);
    box->setObjectName(u"creditoDecisaoBox"_s);
    // The selector names this box, so the background and rounded corners are not passed on to the
    // labels inside it.
    box->setStyleSheet(u"#creditoDecisaoBox { background: %1; border-radius: 8px; }"_s.arg(
        AppColors::current().surfaceContainerHighest.name()));
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(12, 12, 12, 12);
    boxColumn->setSpacing(0);
    boxColumn->addWidget(decisionTextLabel(u"DECISAO: "_s + s.emoji + u" "_s + s.rotulo, box, QFont::Bold));
    boxColumn->addSpacing(4);
    boxColumn->addWidget(decisionTextLabel(u"Classificacao: "_s + s.classificacaoRisco, box));
    // The heading depends on the list, so an empty list leaves neither a heading nor its spacing.
    if (!s.condicoes.isEmpty()) {
        boxColumn->addSpacing(8);
        boxColumn->addWidget(decisionTextLabel(u"CONDICOES"_s, box, QFont::Medium));
        for (const QString &condicao : s.condicoes) {
            boxColumn->addWidget(decisionTextLabel(u"• "_s + condicao, box));
        }
    }
    if (!s.motivos.isEmpty()) {
        boxColumn->addSpacing(8);
        boxColumn->addWidget(decisionTextLabel(u"Motivos"_s, box, QFont::Medium));
        for (const QString &motivo : s.motivos) {
            // Reasons are set smaller than conditions: 9 pt where the base font is 10 pt.
            boxColumn->addWidget(decisionTextLabel(u"• "_s + motivo, box, QFont::Normal, 0.9));
        }
    }
    column->addWidget(box);
}

QString CreditoConcessaoDecisaoDialog::confirmLabel(const CreditoConcessaoSimulacao &simulacao) {
    // An exact, case-sensitive match on the code; any other code, an empty one included, gets the
    // normal confirm text.
    return simulacao.codigo == u"NEGAR"_s ? kConfirmOverride : kConfirm;
}

QCoro::Task<std::optional<bool>> CreditoConcessaoDecisaoDialog::show(QWidget *context,
                                                                    CreditoConcessaoSimulacao simulacao) {
    // The simulation is taken by value, so it lives in the coroutine's frame while the dialog is
    // open and does not depend on the caller's copy.
    QuarvDialogOptions options;
    options.barrierDismissible = false;
    options.priority = QuarvDialogPriority::critical;
    // Created without a parent and passed along inside the options. It has to be built before the
    // options are moved into the call below.
    options.details = new CreditoConcessaoDecisaoDialog(simulacao);
    // The values are what show() returns: false from the first button, true from the second.
    // Swapping them would turn a cancel into a confirmed grant.
    options.actions = QList<QuarvDialogAction>{
        {.label = kCancel, .value = false},
        {.label = confirmLabel(simulacao), .value = true, .primary = true},
    };
    auto showing = showQuarvDialog(context, kTitle, QuarvDialogType::confirm, std::move(options));
    const std::optional<QVariant> answer = co_await std::move(showing);
    co_return quarvValueAs<bool>(answer);
}

}  // namespace qv
