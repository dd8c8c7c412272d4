/*
 * Asks for a start and an end day and answers the period only when it is applied. The form works
 * on its own copy of the period: each button opens a calendar on its day, and the picked day
 * replaces that end and is redrawn. The dialog function copies the form's period out when
 * "Aplicar" is pressed, since the form may be gone by the time the awaited route returns.
 */
#include "presentation/features/supplies/widgets/supplies_retiradas_periodo_dialog.h"

#include "core/async/spawn.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace qv {

namespace {

QToolButton *linhaDataPeriodoRetiradas(QWidget *parent, QVBoxLayout *layout, const QString &rotulo, const QString &objectName) {
    layout->addWidget(new QLabel(rotulo, parent));
    auto *botao = new QToolButton(parent);
    botao->setObjectName(objectName);
    // The button's visible text is only a date, so the accessible name tells which end of the
    // period it sets.
    botao->setAccessibleName(rotulo);
    botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    botao->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    botao->setIcon(QuarvIcon(QuarvGlyph::calendarToday).toQIcon(18, parent->palette().text().color()));
    botao->setCursor(Qt::PointingHandCursor);
    layout->addWidget(botao);
    return botao;
}

}  // namespace

SuppliesRetiradasPeriodoForm::SuppliesRetiradasPeriodoForm(PeriodoRetiradas periodo, QDate hoje, QWidget *parent)
    : QWidget(parent), m_periodo(std::move(periodo)), m_hoje(hoje) {
    setObjectName(QStringLiteral("suppliesRetiradasPeriodoForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_inicio = linhaDataPeriodoRetiradas(this, layout, RetiradasTexts::dataInicio, QStringLiteral("suppliesRetiradasDataInicio"));
    layout->addSpacing(6);
    m_fim = linhaDataPeriodoRetiradas(this, layout, RetiradasTexts::dataFim, QStringLiteral("suppliesRetiradasDataFim"));
    layout->addStretch(1);
    // Both buttons share m_escolhendo, so only one calendar is open at a time and a second press
    // on either does nothing.
    connect(m_inicio, &QToolButton::clicked, this, [this] {
        if (!m_escolhendo) {
            spawn(escolher(true));
        }
    });
    connect(m_fim, &QToolButton::clicked, this, [this] {
        if (!m_escolhendo) {
            spawn(escolher(false));
        }
    });
    // Writes the text of both buttons, so it has to come after they are created.
    mostrar();
}

void SuppliesRetiradasPeriodoForm::mostrar() {
    m_inicio->setText(m_periodo.inicio.date().toString(Qt::ISODate));
    m_fim->setText(m_periodo.fim.date().toString(Qt::ISODate));
}

// The flag inicio selects the end to change: true for the start, false for the end of the period.
// The same expression picks it for reading and for writing back.
QCoro::Task<> SuppliesRetiradasPeriodoForm::escolher(bool inicio) {
    const QPointer<SuppliesRetiradasPeriodoForm> self(this);
    m_escolhendo = true;
    const QDate atual = (inicio ? m_periodo.inicio : m_periodo.fim).date();
    auto picking = pickDate(this, atual, QDate(2000, 1, 1), m_hoje);
    const std::optional<QDate> escolhido = co_await std::move(picking);
    // The form can be destroyed while the calendar is open, so it is checked before any member is
    // used.
    if (!self) {
        co_return;
    }
    // Cleared before the test for a cancelled calendar; otherwise one cancel would leave both
    // buttons without effect.
    m_escolhendo = false;
    if (!escolhido) {
        co_return;
    }
    // Picking 5 March 2024 stores 2024-03-05 00:00 local time for either end, replacing the time
    // of day that end held before. An end that is never picked keeps its original time.
    const QDateTime meiaNoite(*escolhido, QTime(0, 0), Qt::LocalTime);
    (inicio ? m_periodo.inicio : m_periodo.fim) = meiaNoite;
    mostrar();
}

QCoro::Task<std::optional<PeriodoRetiradas>> selecionarPeriodoRetiradas(QWidget *context, PeriodoRetiradas atual,
                                                                        QDate hoje) {
    auto *form = new SuppliesRetiradasPeriodoForm(std::move(atual), hoje);
    const QPointer<SuppliesRetiradasPeriodoForm> held(form);
    // The period is copied at "Aplicar", before the route lets the form go.
    auto aplicado = std::make_shared<std::optional<PeriodoRetiradas>>();
    QuarvFormCancelSaveOptions buttons;
    buttons.saveLabel = RetiradasTexts::aplicar;
    buttons.saveIcon = QuarvIcon(QuarvGlyph::checkCircle);
    QuarvFormDialog::Config config{.type = QuarvDialogType::info,
                                   .title = RetiradasTexts::selecionarPeriodo,
                                   .content = form,
                                   .icon = QuarvIcon(QuarvGlyph::dateRange),
                                   .maxWidth = 480,
                                   .maxHeightFactor = 0.48,
                                   .onClose =
                                       [held] {
                                           if (held) {
                                               closeQuarvDialog(held);
                                           }
                                       },
                                   .showClose = true};
    // The copy is shared by this coroutine and the "Aplicar" callback, so either may finish first.
    // It is filled before the dialog is closed with true, in the same press.
    auto showing = showQuarvFormDialog(context, std::move(config),
                                       {.buttons = {quarvEndingCancel(), quarvEndingSave(
                                                                             [held, aplicado](QWidget *) {
                                                                                 if (held) {
                                                                                     *aplicado = held->periodo();
                                                                                     closeQuarvDialog(held, QVariant(true));
                                                                                 }
                                                                             },
                                                                             buttons)},
                                        .route = {.barrierDismissible = false}});
    const std::optional<QVariant> result = co_await std::move(showing);
    // A route closed without a value and one closed with false both mean no new period. Past this
    // test the copy has been filled.
    if (!result || !result->toBool()) {
        co_return std::nullopt;
    }
    co_return std::optional<PeriodoRetiradas>(*aplicado);
}

}  // namespace qv
