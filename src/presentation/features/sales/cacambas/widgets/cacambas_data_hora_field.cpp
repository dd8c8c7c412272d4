/*
 * Shows a date-time as a button and lets the user replace it through a day picker followed by a
 * time picker. A click spawns escolher, which awaits selecionarDataHoraPtBr and hands a result to
 * setValor, the one place that changes the value after construction, refreshes the text and emits
 * valorChanged. m_escolhendo keeps a second click from opening another pair of pickers.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_data_hora_field.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/date_picker/pt_br_time_picker.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QLabel>
#include <QPointer>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

QCoro::Task<std::optional<QDateTime>> selecionarDataHoraPtBr(QWidget *context, QDateTime atual) {
    using Texts = CacambasDataHoraTexts;
    const QPointer<QWidget> shown(context);
    // The pickers work in local time, and so does the result. Without a valid value they start
    // from the current moment.
    const QDateTime local = atual.isValid() ? atual.toLocalTime() : QDateTime::currentDateTime();
    PtBrDatePickerOptions dia;
    dia.helpText = Texts::kSelecionarData;
    dia.cancelText = Texts::kCancelar;
    dia.confirmText = Texts::kConfirmar;
    auto pickingDay = pickDate(context, local.date(), QDate(2020, 1, 1), QDate(2100, 1, 1), dia);
    const std::optional<QDate> data = co_await std::move(pickingDay);
    // The second picker needs the context as well, so it must have survived the first one.
    if (!data || !shown) {
        co_return std::nullopt;
    }
    PtBrTimePickerOptions hora;
    hora.helpText = Texts::kSelecionarHorario;
    hora.cancelText = Texts::kCancelar;
    hora.confirmText = Texts::kConfirmar;
    // Seconds are dropped here: cancelling the time after starting from 14:35:27 returns the
    // chosen day at 14:35:00.
    const QTime anterior(local.time().hour(), local.time().minute());
    auto pickingTime = pickTime(context, anterior, hora);
    const std::optional<QTime> horario = co_await std::move(pickingTime);
    const QTime escolhido = horario ? QTime(horario->hour(), horario->minute()) : anterior;
    co_return QDateTime(*data, escolhido);
}

CacambasDataHoraField::CacambasDataHoraField(QString rotulo, QDateTime valor, QWidget *parent)
    : QWidget(parent), m_valor(std::move(valor)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_rotulo = new QLabel(rotulo, this);
    m_botao = new QToolButton(this);
    m_botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_botao->setLayoutDirection(Qt::RightToLeft);  // the calendar icon at its end
    m_botao->setIcon(QIcon(QuarvIcon(QuarvGlyph::calendarToday).pixmap(18, palette().text().color())));
    m_botao->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_botao->setAccessibleName(rotulo);
    m_botao->setText(textoMostrado());
    layout->addWidget(m_rotulo);
    layout->addWidget(m_botao);
    connect(m_botao, &QToolButton::clicked, this, [this] {
        if (!m_escolhendo) {
            spawn(escolher());
        }
    });
}

QString CacambasDataHoraField::textoMostrado() const {
    return m_valor.isValid() ? cacambas::formatDateTimePtBr(m_valor) : QString();
}

void CacambasDataHoraField::setValor(const QDateTime &valor) {
    // Setting an equal value emits nothing, so a listener that writes the value back does not
    // start a loop.
    if (valor == m_valor) {
        return;
    }
    m_valor = valor;
    m_botao->setText(textoMostrado());
    Q_EMIT valorChanged(m_valor);
}

QCoro::Task<> CacambasDataHoraField::escolher() {
    // The field may be destroyed while a picker is open; members, m_escolhendo included, are
    // touched after the wait only if it still exists.
    const QPointer<CacambasDataHoraField> self(this);
    m_escolhendo = true;
    auto choosing = selecionarDataHoraPtBr(this, m_valor);
    const std::optional<QDateTime> escolhido = co_await std::move(choosing);
    if (!self) {
        co_return;
    }
    // Cleared before looking at the result, so a cancelled choice also makes the button usable
    // again.
    m_escolhendo = false;
    if (escolhido) {
        setValor(*escolhido);
    }
}

}  // namespace qv
